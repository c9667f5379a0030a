#pragma once

#include "base/drawing/Color.h"
#include "gui/controls/TGLabel.h"

#include <functional>
#include <string>

namespace sg {

enum TmxShadowLayout { slTopLeft, slTopRight, slBottomLeft, slBottomRight };
enum TGLinkLabelStyle { lsStandard, lsInternetLink, lsMailTo };

// A label that opens a web or mail address when clicked: underlined blue and a hand cursor while
// the mouse is over a link, an optional offset shadow. Only http, https, ftp and mailto addresses
// are handed to the desktop.
class TGLinkLabel : public TGLabel {
    Q_OBJECT
public:
    explicit TGLinkLabel(QWidget* parent = nullptr);

    TmxShadowLayout ShadowLayout() const { return shadowLayout_; }
    void SetShadowLayout(TmxShadowLayout layout);
    TColor ShadowColor = clBtnShadow;
    int ShadowSize() const { return shadowSize_; }
    // Above 5 becomes 5; a negative value is ignored.
    void SetShadowSize(int size);
    TGLinkLabelStyle LabelStyle = lsStandard;
    std::string Link;
    std::function<void()> OnClick;

    bool Hovering() const { return hovering_; }
    // The shadow's offset for the layout and size.
    static QPoint ShadowOffset(TmxShadowLayout layout, int size);
    // What a click opens: "" for none.
    std::string ClickTarget() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TmxShadowLayout shadowLayout_ = slBottomRight;
    int shadowSize_ = 0;
    bool hovering_ = false;
};

}  // namespace sg
