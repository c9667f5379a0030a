#pragma once

#include "base/drawing/Color.h"
#include "gui/controls/IGValidating.h"
#include "gui/controls/TGLeaveProtocol.h"
#include "gui/controls/ValidationProtocol.h"

#include <QCheckBox>

#include <functional>
#include <string>

namespace sg {

// Unchecked 0, checked 1, grayed -1; and back: 1 checked, 0 unchecked, anything else grayed.
int CheckBoxStateToInt(Qt::CheckState state);
Qt::CheckState IntToCheckBoxState(int value);

// The check box of the forms with the edits' conventions: its value as an integer, checked when
// it is left (WhenValid; a refusal is reported through OnError or a message box and keeps the
// focus), Esc brings back the last accepted state, Enter moves on like Tab (OnTabExit after a Tab
// or Enter exit), and its background shows the focus (FocusedColor). OnChange comes before
// OnClick, also when the state is set back by Esc.
class TGCheckBox : public QCheckBox, public IGValidating {
    Q_OBJECT
public:
    explicit TGCheckBox(QWidget* parent = nullptr);

    bool EnterIsTab = true;
    TGWhenValid WhenValid = wvOnExit;
    // value in and out; set error (or throw) to refuse it.
    std::function<void(TGCheckBox& sender, int& value, std::string& errorText, bool& error)> OnValidate;
    // Reports a refused state in place of the built-in message.
    std::function<void(TGCheckBox& sender, int value, const std::string& errorText)> OnError;
    std::function<void(TGCheckBox& sender)> OnChange;
    std::function<void(TGCheckBox& sender)> OnClick;
    std::function<void(TGCheckBox& sender, Qt::KeyboardModifiers shift)> OnTabExit;
    // Having the focus while the application is active has changed.
    std::function<void(TGCheckBox& sender)> OnFocusChanged;

    int Value() const { return CheckBoxStateToInt(checkState()); }
    // Set by the program: no OnChange, and the accepted value.
    void SetValue(int value);
    int OrigValue() const { return origValue_; }
    bool DoTabExit() const { return leave_.DoTabExit(); }

    // The background while the box has the focus; otherwise it shows its parent's.
    TColor FocusedColor() const { return focusedColor_; }
    void SetFocusedColor(TColor color);
    // The background shown now: FocusedColor, or clDefault for the parent's.
    TColor CurrentColor() const { return hasFocus() ? focusedColor_ : clDefault; }

    bool Validate() override;
    bool ValidateOnExit() override { return true; }  // a check box has no check of its own on leaving
    bool NeedValidate() override;
    bool TryLeave() override { return leave_.CheckLeaving(); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void StateChanged();
    void ApplyColor(bool focused);
    void ReportFocus();

    int origValue_ = 0;
    bool setting_ = false;
    TColor focusedColor_ = 12713983;
    TGLeaveProtocol leave_{*this, *this};
};

}  // namespace sg
