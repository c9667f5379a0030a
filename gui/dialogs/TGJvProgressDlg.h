#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

namespace sg {

class TGFormProg;

// The progress of a long loop on the GUI thread: create, set Caption, Text, Min and Max, call
// StartProgression and Show, then set Value (and Text) as the work proceeds and read Breaked after
// each step; finally Close. Shown while a modal window is open, the window is modal itself, so
// that its stop button takes the user's click and Esc. A Value change estimates the time left and
// lets events run at most every 500 ms, so that the stop button and repainting work; callers must
// expect their own handlers to run inside a Value change. Texts are Windows-1250; the clock is the
// UI services'.
class TGJvProgressDlg : public QObject {
    Q_OBJECT
public:
    explicit TGJvProgressDlg(QObject* parent = nullptr);
    ~TGJvProgressDlg() override;

    int Max() const { return max_; }
    void SetMax(int value);
    int Min() const { return min_; }
    void SetMin(int value);
    int Value() const { return value_; }
    void SetValue(int value);
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool StayOnTop() const { return stayOnTop_; }
    void SetStayOnTop(bool value);
    bool BreakBtnVisible() const { return breakBtnVisible_; }
    void SetBreakBtnVisible(bool value);

    bool Breaked = false;
    bool QuestionOnBreak = true;
    std::string MessageOnBreak;
    bool AutoTimeLeft = true;
    std::function<void()> OnBreak;

    void Show();
    void Close();
    void StartProgression();

    TGFormProg* Form() const { return form_; }

private:
    void Broken();

    QPointer<TGFormProg> form_;
    int max_ = 100;
    int min_ = 0;
    int value_ = 0;
    std::string text_;
    std::string caption_;
    bool stayOnTop_ = true;
    bool breakBtnVisible_ = true;
    std::int64_t startMs_ = 0;
    std::int64_t lastLeftMs_ = 0;
    bool leftShown_ = false;
    std::int64_t lastPumpMs_ = 0;
};

// The time-left text: "zbývá: hh:nn:ss s" below a day, "zbývá: <days> dnů" and hh:nn:ss from a
// day up (Windows-1250). leftMs is rounded to whole seconds downwards.
std::string TimeLeftText(std::int64_t leftMs);

}  // namespace sg
