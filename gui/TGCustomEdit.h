#pragma once

#include "base/Color.h"
#include "gui/IGLeaveCheck.h"

#include <QLineEdit>

#include <functional>
#include <optional>
#include <string>

namespace sg {

// When a validating control checks its value.
enum TGWhenValid { wvAlways, wvOnEditing, wvOnEdit, wvOnExit, wvNone };

class TGCustomEdit;

// value and errorText in and out; set error (or throw) to refuse the value.
using TGEditValidateEvent =
    std::function<void(TGCustomEdit& sender, std::string& value, std::string& errorText, bool& error)>;
using TGExitValidateEvent = std::function<void(TGCustomEdit& sender, std::string& errorText, bool& error)>;
// Reports a refused value in place of the built-in message.
using TGErrorEvent = std::function<void(TGCustomEdit& sender, const std::string& value, const std::string& errorText)>;
using TTabExitEvent = std::function<void(TGCustomEdit& sender, Qt::KeyboardModifiers shift)>;
using TGNotifyEvent = std::function<void(TGCustomEdit& sender)>;

// The validating edit of the forms. Texts are Windows-1250; a character Windows-1250 cannot hold
// is refused as it is typed. The value is checked when the control is left (WhenValid): a refused
// value keeps the focus and is reported through OnError or a message box, Esc brings back the
// last accepted value, and Enter moves on like Tab (EnterIsTab). The background shows the focus,
// a required empty value and the disabled state in the stored colours.
class TGCustomEdit : public QLineEdit, public IGLeaveCheck {
    Q_OBJECT
public:
    explicit TGCustomEdit(QWidget* parent = nullptr);

    bool EnterIsTab = true;
    TTabExitEvent OnTabExit;
    TGWhenValid WhenValid = wvOnExit;
    TGEditValidateEvent OnValidate;
    TGExitValidateEvent OnExitValidate;
    TGErrorEvent OnError;
    TGNotifyEvent OnChange;
    TGNotifyEvent OnExit;
    TGNotifyEvent OnFocusChanged;

    bool DoTabExit() const { return doTabExit_; }
    const std::optional<std::string>& OrigValue() const { return origValue_; }

    // The text; setting it is no change of the user's and becomes the accepted value.
    std::string Text() const;
    void SetText(const std::string& text);
    void SetTextValue(const std::string& text, bool saveAsOrig);

    TColor FocusedColor() const { return focusedColor_; }
    void SetFocusedColor(TColor color);
    bool Required() const { return required_; }
    void SetRequired(bool required);
    TColor RequiredColor() const { return requiredColor_; }
    void SetRequiredColor(TColor color);
    TColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TColor color);
    // The background shown now.
    TColor CurrentColor() const { return color_; }

    // The protocol, for subclasses with typed values.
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

protected:
    // Reports a refused value (OnError or the plain message box) and keeps the focus here.
    void Report(const std::string& errorText);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyColor(TColor color);
    void ColorOnFocusLoss();
    void TextChanged();
    void ReportFocus();
    // Moves on after Tab or Enter once the value was accepted.
    void TabExit(bool backward);

    bool doTabExit_ = false;
    bool leaveChecked_ = false;
    bool settingText_ = false;
    int nesting_ = 0;
    bool reportedFocus_ = false;
    Qt::KeyboardModifiers shift_ = Qt::NoModifier;
    std::optional<std::string> origValue_;
    TColor normalColor_ = clWindow;
    TColor color_ = clWindow;
    TColor focusedColor_ = 12713983;
    bool required_ = false;
    TColor requiredColor_ = 65535;
    TColor disabledColor_ = clSilver;
};

}  // namespace sg
