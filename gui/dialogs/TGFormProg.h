#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace sg {

// The progress window driven by TGJvProgressDlg: a text, a bar, the time left and the stop button
// "Přerušit" with its question.
class TGFormProg : public QDialog {
    Q_OBJECT
public:
    explicit TGFormProg(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* lblTimeLeft = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnStop = nullptr;

    bool Broken = false;
    bool QuestionOnBreak = true;
    std::string MessageOnBreak;
    // Called once the stop is confirmed.
    std::function<void()> OnBreak;

    void btnStopClick();
    // Whether the stop button's handler runs now (its question, OnBreak): the window must not be
    // deleted under it.
    bool Stopping() const { return stopping_ > 0; }

protected:
    // The close box asks the stop question where the work can be stopped, instead of hiding the
    // only stop button while the work goes on; Close() of the component hides the window without
    // a close event.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int stopping_ = 0;
};

}  // namespace sg
