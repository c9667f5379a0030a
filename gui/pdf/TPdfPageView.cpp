/*
 * Lays the pages of a QPdfDocument out in rows of one or two, renders them on demand at the
 * current zoom, and paints only the rows that meet the exposed area. Layout is the centre of it
 * all: it refits the zoom when a fit mode is on, rebuilds rows_ and the content size, sets the
 * scroll ranges and repaints. The setters, Reload and resizes all end in Layout. Rendered images
 * are cached per page and dropped whenever the zoom may have changed. The current page follows the
 * vertical scroll position through UpdateCurrent, which emits PageChanged only on a change.
 */
#include "gui/pdf/TPdfPageView.h"

#include "gui/pdf/PdfRendering.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
constexpr double kZoomStep = 1.25;

}  // namespace

TPdfPageView::TPdfPageView(QPdfDocument& document, QWidget* parent) : QAbstractScrollArea(parent), document_(document) {
    setObjectName(QStringLiteral("PdfPageView"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // Each status change (a load finishing, failing or closing) empties the cache and lays the
    // pages out again.
    connect(&document_, &QPdfDocument::statusChanged, this, [this] { Reload(); });
}

int TPdfPageView::PageCount() const {
    // Until the document is Ready it has no pages here, so nothing is laid out or painted.
    return document_.status() == QPdfDocument::Status::Ready ? document_.pageCount() : 0;
}

// An explicit zoom always ends fitting. The clamp means ZoomOut at 0.1 stays at 0.1.
void TPdfPageView::SetZoom(double zoom) {
    fit_ = TFit::None;
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    Layout();
}

void TPdfPageView::ZoomIn() { SetZoom(zoom_ * kZoomStep); }
void TPdfPageView::ZoomOut() { SetZoom(zoom_ / kZoomStep); }

void TPdfPageView::SetFit(TFit fit) {
    fit_ = fit;
    Layout();
}

void TPdfPageView::SetTwoPages(bool two) {
    twoPages_ = two;
    Layout();
}

void TPdfPageView::Reload() {
    cache_.clear();
    Layout();
    UpdateCurrent();
}

QSize TPdfPageView::PageSize(int page) const {
    const QSizeF points = document_.pagePointSize(page);
    // Example: an A4 page of 595 x 842 points at 100 % becomes 793 x 1123 pixels (793.3 and 1122.7
    // rounded). Each side is at least 1 pixel.
    return QSize(std::max(1, static_cast<int>(std::lround(points.width() * kBaseScale * zoom_))),
                 std::max(1, static_cast<int>(std::lround(points.height() * kBaseScale * zoom_))));
}

// Measures at 100 %, with rows built as Layout builds them and a kGap between the pages of a row.
// A kGap margin is kept on each side of the viewport.
double TPdfPageView::FitZoom() const {
    // The widest row and the tallest page at 100 % decide.
    double width = 0, height = 0;
    const int pages = PageCount();
    const int step = twoPages_ ? 2 : 1;
    for (int first = 0; first < pages; first += step) {
        double rowWidth = 0;
        for (int page = first; page < std::min(pages, first + step); ++page) {
            const QSizeF size = document_.pagePointSize(page) * kBaseScale;
            rowWidth += size.width() + (page > first ? kGap : 0);
            height = std::max(height, size.height());
        }
        width = std::max(width, rowWidth);
    }
    // No pages, or pages of no size, leave the zoom as it is.
    if (width <= 0 || height <= 0) return zoom_;
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    // Example: a 1000-pixel-wide viewport gives room 984, and one A4 page of 793.3 pixels gives
    // 1.24. max(1, ...) keeps a tiny viewport from giving zero or a negative zoom.
    const double byWidth = std::max(1, room.width()) / width;
    if (fit_ == TFit::Width) return byWidth;
    // Page fit takes the smaller of the two ratios, so the widest row and the tallest page both
    // fit. With room 684 high, A4 gives 684 / 1122.7 = 0.61.
    return std::min(byWidth, std::max(1, room.height()) / height);
}

void TPdfPageView::Layout() {
    const int pages = PageCount();
    // With pages and a fit mode, the cache survives only when the fitted zoom stays the same. A
    // height change under width fitting therefore renders nothing again.
    if (fit_ != TFit::None && pages > 0) {
        const double zoom = std::clamp(FitZoom(), kMinZoom, kMaxZoom);
        if (std::abs(zoom - zoom_) > 1e-6) cache_.clear();
        zoom_ = zoom;
    } else {
        // Without fitting, the zoom may have just been set, so the images are always dropped.
        cache_.clear();
    }
    rows_.clear();
    contentWidth_ = 0;
    int top = kGap;
    const int step = twoPages_ ? 2 : 1;
    for (int first = 0; first < pages; first += step) {
        TRow row;
        row.First = first;
        // With an odd page count in two-page mode, the last row holds one page.
        row.Count = std::min(step, pages - first);
        row.Top = top;
        for (int page = first; page < first + row.Count; ++page) {
            const QSize size = PageSize(page);
            row.Width += size.width() + (page > first ? kGap : 0);
            row.Height = std::max(row.Height, size.height());
        }
        rows_.push_back(row);
        // The content is the widest row plus a gap on each side, and all rows with gaps above,
        // between and below them. An empty document has height 0.
        contentWidth_ = std::max(contentWidth_, row.Width + 2 * kGap);
        top += row.Height + kGap;
    }
    contentHeight_ = pages > 0 ? top : 0;
    const QSize room = viewport()->size();
    // The ranges cover only the content beyond the viewport, so content smaller than the view does
    // not scroll.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - room.height()));
    verticalScrollBar()->setPageStep(room.height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    horizontalScrollBar()->setSingleStep(20);
    viewport()->update();
}

QRect TPdfPageView::PageRect(int page) const {
    // Rows are centred in the wider of the content and the viewport, and pages are centred
    // vertically in their row. A page that is not in any row gives an empty rect.
    const int roomWidth = std::max(contentWidth_, viewport()->width());
    for (const TRow& row : rows_) {
        if (page < row.First || page >= row.First + row.Count) continue;
        int x = (roomWidth - row.Width) / 2;
        for (int p = row.First; p < page; ++p) x += PageSize(p).width() + kGap;
        const QSize size = PageSize(page);
        return QRect(QPoint(x, row.Top + (row.Height - size.height()) / 2), size);
    }
    return {};
}

// Renders a page at its current pixel size only on first use after the cache was emptied. The
// reference points into cache_, so it is used before the next insert.
const QImage& TPdfPageView::Rendered(int page) {
    auto found = cache_.find(page);
    if (found == cache_.end()) {
        QImage image = RenderPdfPage(document_, page, PageSize(page));
        found = cache_.insert(page, std::move(image));
    }
    return *found;
}

void TPdfPageView::SetNotice(const QString& text) {
    notice_ = text;
    viewport()->update();
}

void TPdfPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // The notice appears only while no rows exist. It is inset by twice the gap and word-wrapped.
    if (rows_.isEmpty() && !notice_.isEmpty()) {
        painter.setPen(Qt::black);  // on the grey around the pages
        painter.drawText(viewport()->rect().adjusted(kGap * 2, kGap * 2, -kGap * 2, -kGap * 2),
                         Qt::AlignCenter | Qt::TextWordWrap, notice_);
        return;
    }
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The exposed rectangle in content coordinates. Rows outside it are skipped, so their pages
    // are never rendered.
    const QRect visible = event->rect().translated(offset);
    for (const TRow& row : rows_) {
        if (row.Top > visible.bottom() || row.Top + row.Height < visible.top()) continue;
        for (int page = row.First; page < row.First + row.Count; ++page) {
            const QRect rect = PageRect(page);
            // A translucent shadow offset 2 pixels down and right goes first, then a white page
            // under the image. A null image still shows a blank page.
            painter.fillRect(rect.translated(-offset).adjusted(2, 2, 2, 2), QColor(0, 0, 0, 80));
            const QImage& image = Rendered(page);
            painter.fillRect(rect.translated(-offset), Qt::white);
            if (!image.isNull()) painter.drawImage(rect.translated(-offset), image);
        }
    }
}

void TPdfPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Layout();
    UpdateCurrent();
}

// Scrolling only repaints and rechecks the current page, because painting reads the scroll bar
// values itself.
void TPdfPageView::scrollContentsBy(int, int) {
    viewport()->update();
    UpdateCurrent();
}

void TPdfPageView::UpdateCurrent() {
    int page = -1;
    const int top = verticalScrollBar()->value();
    for (const TRow& row : rows_) {
        page = row.First;
        // The first row that still shows more than half of itself.
        if (row.Top + row.Height / 2 >= top) break;
    }
    if (page != current_) {
        current_ = page;
        emit PageChanged(page);
    }
}

void TPdfPageView::GoToPage(int page) {
    // Without pages nothing changes. Pages out of range are clamped, so NextPage on the last page
    // stays there.
    if (PageCount() == 0) return;
    page = std::clamp(page, 0, PageCount() - 1);
    const QRect rect = PageRect(page);
    // Leaves the row's gap above the page. setValue clamps to the range and may already run
    // UpdateCurrent through scrollContentsBy, which the check below overrides.
    verticalScrollBar()->setValue(rect.top() - kGap);
    // The last rows may not reach the top of the view: the page is still the one asked for.
    if (current_ != page) {
        current_ = page;
        emit PageChanged(page);
    }
}

// In two-page mode a step moves by a whole row.
void TPdfPageView::NextPage() { GoToPage(current_ + (twoPages_ ? 2 : 1)); }
void TPdfPageView::PreviousPage() { GoToPage(current_ - (twoPages_ ? 2 : 1)); }

std::optional<TPdfPageView::TPagePoint> TPdfPageView::PointAt(QPoint viewportPoint) const {
    const QPoint content = viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (int page = 0; page < PageCount(); ++page) {
        const QRect rect = PageRect(page);
        if (!rect.contains(content)) continue;
        TPagePoint point;
        point.Page = page;
        // Percent is measured from the page's top-left corner. Example: 100 pixels into a
        // 793-pixel-wide page gives 12.6. Points in the gaps match no page.
        point.Percent = QPointF(100.0 * (content.x() - rect.left()) / rect.width(),
                                100.0 * (content.y() - rect.top()) / rect.height());
        return point;
    }
    return std::nullopt;
}

QPoint TPdfPageView::ScrollPosition() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

// The scroll bars clamp the position to their current ranges, so it should be set after Layout has
// sized them for the document.
void TPdfPageView::SetScrollPosition(QPoint position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
    UpdateCurrent();
}

}  // namespace sg
