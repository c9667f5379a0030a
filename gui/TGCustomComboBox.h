#pragma once

#include "base/Color.h"
#include "gui/IGLeaveCheck.h"
#include "gui/TGCustomEdit.h"

#include <QComboBox>

#include <functional>
#include <optional>
#include <string>

namespace sg {

class TGCustomComboBox;
class TGHtItemDelegate;

// The combo box's styles: a typed text with a list, or a choice from the list only.
enum TComboBoxStyle { csDropDown, csDropDownList };

// The validating combo box of the forms, the same protocol as TGCustomEdit: the value (the text,
// Windows-1250) is checked when the control is left, a refused value keeps the focus, Esc brings
// back the last accepted value, Enter moves on like Tab, and the background shows the focus, a
// required empty value and the disabled state. Items may carry drawing tags (HtmlTextDraw), and
// the drop-down list may be wider than the control (DropWidth).
class TGCustomComboBox : public QComboBox, public IGLeaveCheck {
    Q_OBJECT
public:
    explicit TGCustomComboBox(QWidget* parent = nullptr);

    using TNotify = std::function<void(TGCustomComboBox& sender)>;

    bool EnterIsTab = true;
    std::function<void(TGCustomComboBox& sender, Qt::KeyboardModifiers shift)> OnTabExit;
    TGWhenValid WhenValid = wvOnExit;
    std::function<void(TGCustomComboBox& sender, std::string& value, std::string& errorText, bool& error)> OnValidate;
    std::function<void(TGCustomComboBox& sender, std::string& errorText, bool& error)> OnExitValidate;
    std::function<void(TGCustomComboBox& sender, const std::string& value, const std::string& errorText)> OnError;
    TNotify OnChange;
    TNotify OnFocusChanged;

    bool DoTabExit() const { return doTabExit_; }
    const std::optional<std::string>& OrigValue() const { return origValue_; }

    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle style);
    // Adds an item (Windows-1250); no change of the user's.
    void AddItem(const std::string& text);

    // The text; with csDropDownList setting it selects the first item equal to it (none for an
    // unknown or empty text). Either way it becomes the accepted value.
    std::string Text() const;
    void SetText(const std::string& text);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    int DropWidth() const { return dropWidth_; }
    void SetDropWidth(int width);
    bool HtmlTextDraw() const { return htmlTextDraw_; }
    void SetHtmlTextDraw(bool on);
    bool HideSel() const { return hideSel_; }
    void SetHideSel(bool on);

    TColor FocusedColor() const { return focusedColor_; }
    void SetFocusedColor(TColor color);
    bool Required() const { return required_; }
    void SetRequired(bool required);
    TColor RequiredColor() const { return requiredColor_; }
    void SetRequiredColor(TColor color);
    TColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TColor color);
    TColor CurrentColor() const { return color_; }

    virtual bool Validate();
    virtual bool GetValue(std::string& value, std::string& errorText);
    virtual bool ValidateOnExit();
    virtual bool DoExitValidate(std::string& errorText);
    virtual bool DoValidate(std::string& errorText);
    virtual bool NeedValidate();
    virtual void SaveOrigValue();
    virtual void RestoreOrigValue();
    virtual bool ValueChanged(bool esc);

    bool TryLeave() override;

    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Report(const std::string& errorText);
    void ApplyColor(TColor color);
    void ColorOnFocusLoss();
    void Changed();
    void ReportFocus();
    void TabExit(bool backward);

    TGHtItemDelegate* delegate_;
    bool doTabExit_ = false;
    bool leaveChecked_ = false;
    int settingText_ = 0;
    int nesting_ = 0;
    bool reportedFocus_ = false;
    Qt::KeyboardModifiers shift_ = Qt::NoModifier;
    std::optional<std::string> origValue_;
    int dropWidth_ = 0;
    bool htmlTextDraw_ = false;
    bool hideSel_ = false;
    TColor normalColor_ = clWindow;
    TColor color_ = clWindow;
    TColor focusedColor_ = 12713983;
    bool required_ = false;
    TColor requiredColor_ = 65535;
    TColor disabledColor_ = clSilver;
};

}  // namespace sg
