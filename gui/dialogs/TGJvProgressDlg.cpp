#include "gui/dialogs/TGJvProgressDlg.h"

#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/dialogs/TGFormProg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sg {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr std::int64_t kPumpMs = 500;

}  // namespace

std::string TimeLeftText(std::int64_t leftMs) {
    if (leftMs < 0) leftMs = 0;
    const std::int64_t days = leftMs / kDayMs;
    const std::int64_t seconds = leftMs / 1000;
    char time[32];
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", static_cast<long long>((seconds / 3600) % 24),
                  static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
    if (days == 0) return Utf8ToAnsi("zbývá: ") + time + " s";
    return Utf8ToAnsi("zbývá: ") + std::to_string(days) + Utf8ToAnsi(" dnů") + time;
}

TGJvProgressDlg::TGJvProgressDlg(QObject* parent)
    : QObject(parent), form_(new TGFormProg), text_(Utf8ToAnsi("Průběh")) {
    MessageOnBreak = Utf8ToAnsi("Opravdu přerušit?");
    form_->OnBreak = [this] { Broken(); };
    form_->ProgressBar1->setRange(min_, max_);
    startMs_ = lastPumpMs_ = UiServices().NowMs();
}

TGJvProgressDlg::~TGJvProgressDlg() {
    if (!form_) return;
    form_->OnBreak = nullptr;
    form_->hide();
    // Deleted now, with its window's picture: a program that works in one long pass (the
    // monitor sending mail after mail) may not come back to its event loop for a long time, and
    // a deferred deletion would keep every window until then. Deferred only when the window's
    // own stop handler runs this destructor.
    if (form_->Stopping()) {
        form_->deleteLater();
    } else {
        delete form_.data();
    }
}

void TGJvProgressDlg::SetMax(int value) {
    max_ = value;
    if (form_) form_->ProgressBar1->setMaximum(value);
    startMs_ = UiServices().NowMs();
}

void TGJvProgressDlg::SetMin(int value) {
    min_ = value;
    if (form_) form_->ProgressBar1->setMinimum(value);
    startMs_ = UiServices().NowMs();
}

void TGJvProgressDlg::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (form_) form_->setWindowTitle(ToQString(caption));
}

void TGJvProgressDlg::SetStayOnTop(bool value) {
    stayOnTop_ = value;
    if (!form_) return;
    const bool visible = form_->isVisible();
    form_->setWindowFlag(Qt::WindowStaysOnTopHint, value);
    if (visible) form_->show();  // a flag change hides the window
}

void TGJvProgressDlg::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    if (!form_) return;
    form_->Label1->setText(ToQString(text).remove(QLatin1Char('\r')));
    if (form_->isVisible()) form_->Label1->repaint();
}

void TGJvProgressDlg::SetBreakBtnVisible(bool value) {
    if (value == breakBtnVisible_) return;
    breakBtnVisible_ = value;
    if (form_) form_->btnStop->setVisible(value);
}

void TGJvProgressDlg::SetValue(int value) {
    if (value == value_) return;
    value_ = value;
    if (!form_) return;
    // Kept inside the bar's range: the estimate reads the position.
    const int position = std::max(min_, std::min(value, max_));
    form_->ProgressBar1->setValue(position);
    if (position == 0 || position == min_) return;
    IUiServices& ui = UiServices();
    const std::int64_t now = ui.NowMs();
    if (AutoTimeLeft) {
        const double elapsed = static_cast<double>(now - startMs_);
        const double total = elapsed / (position - min_) * (max_ - min_);
        const auto left = static_cast<std::int64_t>(std::llround(total - elapsed));
        if (!leftShown_ || std::llabs(lastLeftMs_ - left) > 1000) {
            leftShown_ = true;
            lastLeftMs_ = left;
            form_->lblTimeLeft->setText(ToQString(TimeLeftText(left)));
            form_->lblTimeLeft->show();
        }
    }
    if (now - lastPumpMs_ > kPumpMs) {
        lastPumpMs_ = now;
        ui.ProcessEvents();
    }
}

void TGJvProgressDlg::Show() {
    if (!form_) return;
    form_->setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop_);
    form_->Label1->setText(ToQString(text_).remove(QLatin1Char('\r')));
    form_->btnStop->setVisible(breakBtnVisible_);
    form_->QuestionOnBreak = QuestionOnBreak;
    form_->MessageOnBreak = MessageOnBreak;
    if (!form_->isVisible()) {
        // Above a modal window (the dialog whose button started the work) the progress window is
        // modal too: that dialog would otherwise keep every click and key, the stop button's too.
        QWidget* modal = QApplication::activeModalWidget();
        form_->setWindowModality(modal != nullptr && modal != form_ ? Qt::ApplicationModal : Qt::NonModal);
    }
    form_->show();
    form_->repaint();
}

void TGJvProgressDlg::Close() {
    if (form_) form_->hide();
}

void TGJvProgressDlg::StartProgression() {
    startMs_ = UiServices().NowMs();
    Breaked = false;
    value_ = min_;
    leftShown_ = false;
    if (!form_) return;
    form_->ProgressBar1->setValue(min_);
    form_->Broken = false;
    lastPumpMs_ = startMs_;
    form_->btnStop->setEnabled(true);
}

void TGJvProgressDlg::Broken() {
    Breaked = form_ && form_->Broken;
    // A copy: the handler may end this component.
    if (const std::function<void()> onBreak = Breaked ? OnBreak : nullptr) onBreak();
}

}  // namespace sg
