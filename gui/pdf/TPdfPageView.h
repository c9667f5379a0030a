#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointF>

#include <optional>

class QPdfDocument;

namespace sg {

// The pages of a PDF document under each other (or two side by side), rendered at the zoom
// asked for, in a scrolling area. The current page is the one at the top of the view. Links are
// not followed: a PDF is only looked at here.
class TPdfPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class TFit { None, Width, Page };

    explicit TPdfPageView(QPdfDocument& document, QWidget* parent = nullptr);

    // Pixels per PDF point at 100 %.
    static constexpr double kBaseScale = 96.0 / 72.0;

    double Zoom() const { return zoom_; }  // 1.0 is 100 %
    void SetZoom(double zoom);
    void ZoomIn();
    void ZoomOut();
    TFit Fit() const { return fit_; }
    void SetFit(TFit fit);
    bool TwoPages() const { return twoPages_; }
    void SetTwoPages(bool two);

    int PageCount() const;
    // The current page, from 0; -1 without a document.
    int CurrentPage() const { return current_; }
    void GoToPage(int page);
    void FirstPage() { GoToPage(0); }
    void LastPage() { GoToPage(PageCount() - 1); }
    void NextPage();
    void PreviousPage();

    // The page under a point of the viewport and the point in percent of that page's width (from
    // the left) and height (from the top); nothing off the pages.
    struct TPagePoint {
        int Page = -1;
        QPointF Percent;
    };
    std::optional<TPagePoint> PointAt(QPoint viewportPoint) const;

    // The scroll position, to be kept over a reload of the same document.
    QPoint ScrollPosition() const;
    void SetScrollPosition(QPoint position);

    // Forgets the rendered pages and lays the document out again (after a load).
    void Reload();

    // What the view says in place of pages while the document has none (why it could not be
    // shown); empty for nothing.
    void SetNotice(const QString& text);
    const QString& Notice() const { return notice_; }

signals:
    // The current page changed (from 0), or the document's page count.
    void PageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct TRow {
        int First = 0;
        int Count = 0;
        int Top = 0;
        int Width = 0;
        int Height = 0;
    };
    void Layout();
    QRect PageRect(int page) const;  // in content coordinates
    QSize PageSize(int page) const;  // in pixels at the zoom
    double FitZoom() const;
    void UpdateCurrent();
    const QImage& Rendered(int page);

    QPdfDocument& document_;
    double zoom_ = 1.0;
    TFit fit_ = TFit::Width;
    bool twoPages_ = false;
    int current_ = -1;
    QVector<TRow> rows_;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
    QHash<int, QImage> cache_;
    QString notice_;

    static constexpr int kGap = 8;
};

}  // namespace sg
