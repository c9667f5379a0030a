#pragma once

#include "monitor/IUpdateHost.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace sg {

class TGJvProgressDlg;

// The update check's windows in the monitor: its message boxes, the question window
// (TUpdateQuestion), the progress window (TGJvProgressDlg) with the main window's caption, and
// the error list through the main window.
class TQtUpdateHost : public IUpdateHost {
public:
    TQtUpdateHost(QWidget* mainForm, std::function<void(const std::string&)> reportError);
    ~TQtUpdateHost() override;

    void ShowMessage(const std::string& text) override;
    void ReportError(const std::string& text) override;
    bool AskUpdate(const std::string& question, const std::string& history) override;
    void ShowProgress(const std::string& text) override;
    void SetProgressText(const std::string& text) override;
    bool UpdateDownloadProgress(int position) override;
    bool StopPressed() override;
    void CloseProgress() override;
    void ProcessMessages() override;

    TGJvProgressDlg* Progress() const { return progress_.get(); }

private:
    QPointer<QWidget> mainForm_;
    std::function<void(const std::string&)> reportError_;
    std::unique_ptr<TGJvProgressDlg> progress_;
};

}  // namespace sg
