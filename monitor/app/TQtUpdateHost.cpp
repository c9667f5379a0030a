/*
 * Implements the update check's host calls with Qt dialogs: message boxes, the `TUpdateQuestion`
 * window, a progress dialog captioned from the main window, and errors handed to a callback. The
 * progress dialog lives from `ShowProgress` until `CloseProgress` or destruction, and
 * `UpdateDownloadProgress` pumps events so the stop button is read.
 */
#include "monitor/app/TQtUpdateHost.h"

#include "gui/QtText.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/TGFormProg.h"
#include "gui/dialogs/TGJvProgressDlg.h"
#include "monitor/app/TUpdateQuestion.h"

#include <QCoreApplication>
#include <QWidget>

namespace sg {

TQtUpdateHost::TQtUpdateHost(QWidget* mainForm, std::function<void(const std::string&)> reportError)
    : mainForm_(mainForm), reportError_(std::move(reportError)) {}

// A progress window still open when the host ends is closed.
TQtUpdateHost::~TQtUpdateHost() { CloseProgress(); }

void TQtUpdateHost::ShowMessage(const std::string& text) { OKMsgDlg(text); }

void TQtUpdateHost::ReportError(const std::string& text) {
    if (reportError_) reportError_(text);
}

bool TQtUpdateHost::AskUpdate(const std::string& question, const std::string& history) {
    return TUpdateQuestion::Ask(question, history);
}

void TQtUpdateHost::ShowProgress(const std::string& text) {
    // Each call replaces any earlier progress window.
    progress_ = std::make_unique<TGJvProgressDlg>();
    // `mainForm_` is a `QPointer`, so a destroyed main window leaves the caption unset.
    if (mainForm_) progress_->SetCaption(FromQString(mainForm_->windowTitle()));
    progress_->SetText(text);
    progress_->AutoTimeLeft = false;
    progress_->SetMin(0);
    progress_->SetMax(100);
    progress_->StartProgression();
    progress_->Show();
}

void TQtUpdateHost::SetProgressText(const std::string& text) {
    if (progress_) progress_->SetText(text);
}

bool TQtUpdateHost::UpdateDownloadProgress(int position) {
    // The value is set only when it changed; `ProcessMessages` still runs on every call.
    if (progress_ && position != progress_->Value()) progress_->SetValue(position);
    // Also while nothing arrives: the tray and the stop button keep answering.
    ProcessMessages();
    // True tells the caller the user asked to stop the download.
    return StopPressed();
}

// False when no progress window exists.
bool TQtUpdateHost::StopPressed() { return progress_ && progress_->Breaked; }

void TQtUpdateHost::CloseProgress() {
    if (!progress_) return;
    progress_->Close();
    progress_.reset();
}

void TQtUpdateHost::ProcessMessages() { QCoreApplication::processEvents(); }

}  // namespace sg
