#pragma once

#include <QWidget>

#include <string>

class QLabel;

namespace sg {

// The one borderless wait window "Čekejte prosím..." shown around slow steps: black, nearly
// opaque, a title strip "Spoolgate" and the text. The user cannot close it; HideWaitForm removes
// it. Texts are Windows-1250.
class TWaitForm : public QWidget {
    Q_OBJECT
public:
    // Creates the window on first use, sets its text unless text is blank (a new window says
    // "Čekejte prosím..."), shows it and paints it at once.
    static void ShowWaitForm(const std::string& text);
    // Destroys the window when there is one.
    static void HideWaitForm();
    // The window, or null.
    static TWaitForm* Instance();

    // The text shown (Windows-1250, CR LF as LF).
    std::string Text() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TWaitForm();

    QLabel* lblCaption_;
};

}  // namespace sg
