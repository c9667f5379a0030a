#pragma once

#include "base/drawing/Color.h"
#include "gui/controls/IGValidating.h"
#include "gui/controls/TGFieldColorProperties.h"
#include "gui/controls/TGFieldColors.h"
#include "gui/controls/TGLeaveProtocol.h"
#include "gui/controls/ValidationProtocol.h"

#include <QLineEdit>

#include <functional>
#include <optional>
#include <string>

namespace sg {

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
class TGCustomEdit : public QLineEdit, public IGValidating, public TGFieldColorProperties<TGCustomEdit> {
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

    bool DoTabExit() const { return leave_.DoTabExit(); }
    const std::optional<std::string>& OrigValue() const { return origValue_; }

    // The text; setting it is no change of the user's and becomes the accepted value.
    std::string Text() const;
    void SetText(const std::string& text);
    void SetTextValue(const std::string& text, bool saveAsOrig);

    // The protocol, for subclasses with typed values.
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

protected:
    // Reports a refused value (OnError or the plain message box) and keeps the focus here.
    void Report(const std::string& errorText);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Reports a refused value; always false.
    bool Refuse(const std::string& errorText);
    void ApplyColor(TColor color);
    void TextChanged();
    void ReportFocus();

    bool settingText_ = false;
    std::optional<std::string> origValue_;
    TGLeaveProtocol leave_{*this, *this};
    friend class TGFieldColorProperties<TGCustomEdit>;
    TGFieldColors colors_{*this, [this](TColor color) { ApplyColor(color); }, [this] { return text().isEmpty(); }};
};

}  // namespace sg
