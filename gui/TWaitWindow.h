#pragma once

#include <QWidget>

#include <string>

class QLabel;

namespace sg {

// The small modeless window "Čekejte prosím..." shown while a long job runs: no frame, above
// the other windows, a text that a second Show replaces. Texts are Windows-1250.
class TWaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit TWaitWindow(QWidget* parent = nullptr);

    // Shows the window with text ("Čekejte prosím..." when empty) and paints it at once, as the
    // job that follows keeps the event loop busy.
    void ShowText(const std::string& text);
    // The text shown (Windows-1250).
    std::string Text() const;

private:
    QLabel* label_;
};

}  // namespace sg
