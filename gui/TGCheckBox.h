#pragma once

#include "gui/IGLeaveCheck.h"
#include "gui/TGCustomEdit.h"

#include <QCheckBox>

#include <functional>
#include <string>

namespace sg {

// Unchecked 0, checked 1, grayed -1; and back: 1 checked, 0 unchecked, anything else grayed.
int CheckBoxStateToInt(Qt::CheckState state);
Qt::CheckState IntToCheckBoxState(int value);

// The check box of the forms with the edits' conventions: its value as an integer, checked when
// it is left (WhenValid), Esc brings back the last accepted state, Enter moves on like Tab.
// OnChange comes before OnClick, also when the state is set back by Esc.
class TGCheckBox : public QCheckBox, public IGLeaveCheck {
    Q_OBJECT
public:
    explicit TGCheckBox(QWidget* parent = nullptr);

    bool EnterIsTab = true;
    TGWhenValid WhenValid = wvOnExit;
    // value in and out; set error (or throw) to refuse it.
    std::function<void(TGCheckBox& sender, int& value, std::string& errorText, bool& error)> OnValidate;
    std::function<void(TGCheckBox& sender)> OnChange;
    std::function<void(TGCheckBox& sender)> OnClick;

    int Value() const { return CheckBoxStateToInt(checkState()); }
    // Set by the program: no OnChange, and the accepted value.
    void SetValue(int value);
    int OrigValue() const { return origValue_; }

    bool Validate();
    bool TryLeave() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void StateChanged();

    int origValue_ = 0;
    bool setting_ = false;
    bool leaveChecked_ = false;
};

}  // namespace sg
