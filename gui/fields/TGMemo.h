#pragma once

#include "base/drawing/Color.h"

#include <QPlainTextEdit>

#include <string>

namespace sg {

// The multi-line edit of the forms: text in and out with CR LF line ends (Windows-1250), Enter as
// Tab unless EnterIsTab is turned off (Enter then starts a new line, or without WantReturns is
// left to the dialog's default button), the focused and required colours, and characters
// Windows-1250 cannot hold refused as they are typed or pasted.
class TGMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TGMemo(QWidget* parent = nullptr);

    bool EnterIsTab = true;
    bool WantReturns = true;

    std::string Text() const;
    void SetText(const std::string& text);

    bool Required() const { return required_; }
    void SetRequired(bool required);
    TColor FocusedColor = 12713983;
    TColor RequiredColor = 65535;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void ApplyColor();

    bool required_ = false;
};

}  // namespace sg
