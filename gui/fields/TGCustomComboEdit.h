#pragma once

#include "gui/UiBasics.h"
#include "gui/fields/TGCustomMaskEdit.h"

#include <QImage>

#include <functional>

class QToolButton;

namespace sg {

// The picture on the button of an edit with a button.
enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis, gkNone };

// The three dots of an ellipsis button of the given width: a one-bit picture max(1, width - 6)
// wide and 4 high with three 2 x 2 black dots on row 1.
QImage CreateEllipsisGlyph(int buttonWidth);

// A masked validating edit with a small button at its right edge. The button, F3 (ClickKey) and
// Alt+Down run ButtonClick, only while the text may be edited or AlwaysEnable is set. Without
// DirectInput the text cannot be typed, pasted or cut, but the button works.
class TGCustomComboEdit : public TGCustomMaskEdit {
    Q_OBJECT
public:
    explicit TGCustomComboEdit(QWidget* parent = nullptr);

    std::function<void(TGCustomComboEdit& sender)> OnButtonClick;
    TShortCut ClickKey = 114;  // F3
    bool AlwaysEnable = false;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool DirectInput() const { return directInput_; }
    void SetDirectInput(bool directInput);
    TGlyphKind GlyphKind() const { return glyphKind_; }
    void SetGlyphKind(TGlyphKind kind);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width);
    QToolButton* Button() const { return button_; }

    // Presses the button as a click of the user's would.
    void ClickButton();

protected:
    // What the button does: fires OnButtonClick; subclasses add their dialogs.
    virtual void ButtonClick();
    // The picture of gkDefault; none here.
    virtual QIcon GetDefaultBitmap() const;

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Layout();
    void UpdateGlyph();

    QToolButton* button_;
    bool readOnly_ = false;
    bool directInput_ = true;
    TGlyphKind glyphKind_ = gkCustom;
    int buttonWidth_ = 0;
};

}  // namespace sg
