#pragma once

#include <QLabel>

#include <string>

namespace sg {

// A label that never interprets rich text: a caption with tags (bold, italic, underline, colour)
// is drawn by our own tagged-text routines, any other caption as plain text with "&" shown as it
// is. Captions are Windows-1250; CR LF breaks lines.
class TGLabel : public QLabel {
    Q_OBJECT
public:
    explicit TGLabel(QWidget* parent = nullptr);

    void SetCaption(const std::string& caption);
    const std::string& Caption() const { return caption_; }
    // The size the caption needs: the tagged width of the widest line and one line height per line.
    QSize CaptionSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text without its tags, line breaks (CR LF) kept.
    static std::string PlainLines(const std::string& tagged);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string caption_;
};

}  // namespace sg
