/*
 * Implements the edit with a button at its right edge. The constructor makes a tool button that
 * takes no focus, and ButtonWidth, GlyphKind, ReadOnly and DirectInput each update the button or
 * the edit's own read-only state. Layout places the button inside the right frame and reserves
 * text margin for it after every resize. Clicks, Alt+Down and ClickKey all go through ClickButton,
 * which respects ReadOnly unless AlwaysEnable is set and shows any std::exception from ButtonClick
 * as a message.
 */
#include "gui/fields/TGCustomComboEdit.h"

#include "gui/IUiServices.h"

#include <QKeyEvent>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <exception>

namespace sg {

QImage CreateEllipsisGlyph(int buttonWidth) {
    // Example for width 16: the picture is 10 wide, gap clamp((10-6)/2, 1, 3) = 2, first
    // (10-6-4)/2 = 0, so the dots cover x 0-1, 4-5 and 8-9.
    const int width = std::max(1, buttonWidth - 6);
    QImage image(width, 4, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Colour index 0 is white, so fill(0) clears the picture to white before the dots are set.
    image.fill(0);
    const int gap = std::clamp((width - 6) / 2, 1, 3);
    const int first = (width - 6 - 2 * gap) / 2;
    for (int x0 : {first, first + gap + 2, first + 2 * gap + 4})
        for (int x = x0; x < x0 + 2; ++x)
            for (int y = 1; y < 3; ++y)
                if (x >= 0 && x < width) image.setPixel(x, y, 1);
    return image;
}

TGCustomComboEdit::TGCustomComboEdit(QWidget* parent) : TGCustomMaskEdit(parent), button_(new QToolButton(this)) {
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    button_->setAutoRaise(false);
    connect(button_, &QToolButton::clicked, this, [this] { ClickButton(); });
    SetButtonWidth(16);
}

void TGCustomComboEdit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    // The edit is read-only when ReadOnly is set or DirectInput is off; readOnly_ alone decides
    // whether the button works.
    setReadOnly(readOnly_ || !directInput_);
}

void TGCustomComboEdit::SetDirectInput(bool directInput) {
    directInput_ = directInput;
    setReadOnly(readOnly_ || !directInput_);
}

void TGCustomComboEdit::SetGlyphKind(TGlyphKind kind) {
    glyphKind_ = kind;
    switch (kind) {
    case gkNone:
        SetButtonWidth(0);
        break;
    case gkDropDown:
        SetButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
        break;
    default:
        // A width already set is kept; only a zero width gets the default of 16.
        if (buttonWidth_ == 0) SetButtonWidth(16);
        break;
    }
    UpdateGlyph();
}

void TGCustomComboEdit::SetButtonWidth(int width) {
    buttonWidth_ = std::max(0, width);
    // A width of 0 or 1 hides the button, and Layout then reserves no margin for it.
    button_->setVisible(buttonWidth_ > 1);
    Layout();
    UpdateGlyph();
}

QIcon TGCustomComboEdit::GetDefaultBitmap() const { return {}; }

void TGCustomComboEdit::UpdateGlyph() {
    switch (glyphKind_) {
    case gkDefault:
        button_->setIcon(GetDefaultBitmap());
        break;
    case gkDropDown:
        button_->setIcon(QIcon());
        button_->setArrowType(Qt::DownArrow);
        // Returns early so that the down arrow stays; every other kind clears the arrow below.
        return;
    case gkEllipsis:
        button_->setIcon(QIcon(QPixmap::fromImage(CreateEllipsisGlyph(buttonWidth_))));
        button_->setIconSize(QSize(std::max(1, buttonWidth_ - 6), 4));
        break;
    case gkNone:
        button_->setIcon(QIcon());
        break;
    case gkCustom:
        // gkCustom keeps whatever icon was set from outside.
        break;
    }
    button_->setArrowType(Qt::NoArrow);
}

void TGCustomComboEdit::Layout() {
    const QRect r = rect();
    const int frame = 2;
    // The button sits 2 pixels inside the right, top and bottom edges: in a 100 x 22 edit a
    // 16-wide button covers x 82-97 and y 2-19.
    button_->setGeometry(r.width() - buttonWidth_ - frame, frame, buttonWidth_, std::max(0, r.height() - 2 * frame));
    // The text stops 2 pixels before a visible button.
    setTextMargins(0, 0, buttonWidth_ > 1 ? buttonWidth_ + 2 : 0, 0);
}

void TGCustomComboEdit::resizeEvent(QResizeEvent* event) {
    TGCustomMaskEdit::resizeEvent(event);
    Layout();
}

void TGCustomComboEdit::changeEvent(QEvent* event) {
    TGCustomMaskEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) button_->setEnabled(isEnabled());
}

void TGCustomComboEdit::ClickButton() {
    // ReadOnly blocks the button unless AlwaysEnable is set; DirectInput has no effect here.
    if (readOnly_ && !AlwaysEnable) return;
    try {
        ButtonClick();
    } catch (const std::exception& e) { UiServices().ShowMessage(e.what()); }
}

void TGCustomComboEdit::ButtonClick() {
    if (OnButtonClick) OnButtonClick(*this);
}

void TGCustomComboEdit::keyPressEvent(QKeyEvent* e) {
    const QKeyCombination pressed = e->keyCombination();
    const bool altDown = pressed == QKeyCombination(Qt::AltModifier, Qt::Key_Down);
    const QKeySequence click = ToKeySequence(ClickKey);
    // Only the first key of ClickKey's sequence is compared with the pressed combination.
    const bool clickKey = !click.isEmpty() && click[0] == pressed;
    // With a button width of 0, Alt+Down and ClickKey pass on to the masked edit.
    if ((altDown || clickKey) && buttonWidth_ > 0) {
        ClickButton();
        e->accept();
        return;
    }
    // Without DirectInput the paste and cut shortcuts are swallowed here; other keys go on to the
    // masked edit.
    if (!directInput_ && (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut))) {
        e->accept();
        return;
    }
    // Enter goes on to the dialog's default button, as in the plain edit.
    TGCustomMaskEdit::keyPressEvent(e);
}

}  // namespace sg
