#pragma once

#include "base/drawing/Color.h"
#include "gui/controls/IGValidating.h"
#include "gui/controls/TGFieldColorProperties.h"
#include "gui/controls/TGFieldColors.h"
#include "gui/controls/TGLeaveProtocol.h"
#include "gui/controls/ValidationProtocol.h"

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
// required empty value and the disabled state. Items may carry drawing tags (HtmlTextDraw), the
// drop-down list may be wider than the control (DropWidth), and it drops below the control with
// at most DropDownCount rows, whatever the desktop's style.
class TGCustomComboBox : public QComboBox, public IGValidating, public TGFieldColorProperties<TGCustomComboBox> {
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
    // Runs when the list is about to drop down (the form may select the entry to show).
    TNotify OnDropDown;

    bool DoTabExit() const { return leave_.DoTabExit(); }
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

    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int rows) { setMaxVisibleItems(rows); }
    int DropWidth() const { return dropWidth_; }
    void SetDropWidth(int width);
    bool HtmlTextDraw() const { return htmlTextDraw_; }
    void SetHtmlTextDraw(bool on);
    bool HideSel() const { return hideSel_; }
    void SetHideSel(bool on);

    bool Validate() override;
    virtual bool GetValue(std::string& value, std::string& errorText);
    bool ValidateOnExit() override;
    virtual bool DoExitValidate(std::string& errorText);
    virtual bool DoValidate(std::string& errorText);
    bool NeedValidate() override;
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
    // Reports a refused value; always false.
    bool Refuse(const std::string& errorText);
    void ApplyColor(TColor color);
    void Changed();
    void ReportFocus();

    TGHtItemDelegate* delegate_;
    int settingText_ = 0;
    std::optional<std::string> origValue_;
    int dropWidth_ = 0;
    bool htmlTextDraw_ = false;
    bool hideSel_ = false;
    TGLeaveProtocol leave_{*this, *this};
    friend class TGFieldColorProperties<TGCustomComboBox>;
    TGFieldColors colors_{*this, [this](TColor color) { ApplyColor(color); },
                          [this] { return currentText().isEmpty(); }};
};

}  // namespace sg
