#pragma once

#include "gui/dialogs/GDialogs.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QPushButton;

namespace sg {

class TGLabel;

// The message window of GMessageBox and its kin (see gui/dialogs/GDialogs.h), built in code: icon
// "Image", label "Message", the buttons named after their kind, check box "CheckBox1". Esc
// presses the cancel button (and does nothing without one), the close box ends with IDCANCEL,
// Ctrl+C copies the window as text.
class TMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageForm(const TMessageDlgPar& par);
    ~TMessageForm() override;

    TMsgDlgKind Kind() const { return kind_; }
    const std::vector<QPushButton*>& Buttons() const { return buttons_; }
    QPushButton* DefaultButton() const { return default_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The button that takes the focus when shown, or null.
    QPushButton* FocusButton() const;
    QCheckBox* CheckBox() const { return checkBox_; }
    TGLabel* Message() const { return message_; }
    // The part of the help page the Help button opens; 0 for the start of the page.
    int HelpContext = 0;

    // What Ctrl+C puts on the clipboard (Windows-1250, CR LF).
    std::string ClipboardText() const;
    // Where nobody can answer: the line written instead, and the answer taken (the focused
    // button's, else the default one's).
    std::string HeadlessText() const;
    int HeadlessResult() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CopyToClipboard();

    TMsgDlgKind kind_;
    std::string msg_;
    int focused_;
    std::vector<QPushButton*> buttons_;
    QPushButton* default_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* checkBox_ = nullptr;
    TGLabel* message_ = nullptr;
};

}  // namespace sg
