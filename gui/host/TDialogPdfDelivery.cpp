/*
 * Shows the finished PDF's save dialog, the viewer and the sign-only save dialog. Each dialog is
 * built on a TPdfSaveJob that sends the dialog's mail to head_ and signs with the job's settings.
 * Both dialogs go through Prepare first, which points them at the per-user config file and temp
 * folder before the dialog loads its PDF settings; after that, SaveDialog fills in the request and
 * ShowSignSaveDialog fills in the existing file. SaveDialog throws when its dialog cannot be
 * shown, while the sign-only dialog falls back to a rejection.
 */
#include "gui/host/TDialogPdfDelivery.h"

#include "base/Format.h"
#include "base/files/FileOperations.h"
#include "base/files/PathNames.h"
#include "base/text/Ansi.h"
#include "engine/DeliveryUnavailableError.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/SigningPlacement.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/host/TPdfSaveJob.h"
#include "gui/pdf/PdfShow.h"
#include "gui/pdf/TPDFSave.h"
#include "settings/ProductFolders.h"

#include <sys/stat.h>

namespace sg {

namespace {

// True only when both names stat successfully and share device and inode, so two spellings or hard
// links of one file compare equal; a missing file on either side gives false.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(AnsiToUtf8(a).c_str(), &sa) == 0 && ::stat(AnsiToUtf8(b).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Exists(const std::string& ansiName) {
    struct stat st {};
    return ::stat(AnsiToUtf8(ansiName).c_str(), &st) == 0;
}

}  // namespace

// The lambda holds this delivery and the job by reference, so neither may be destroyed while the
// job's SignDialog can still be called.
void TDialogPdfDelivery::InstallSignDialog(TPrintObject& job) {
    job.Request.SignDialog = [this, &job](const std::string& fileName, const std::string& folder, bool hideMail,
                                          const std::string& settingName) {
        ShowSignSaveDialog(job, fileName, folder, hideMail, settingName);
    };
}

std::string TDialogPdfDelivery::UserConfigFile() const {
    return !ConfigFile.empty() ? ConfigFile : GetAppDataConfigFile();
}

void TDialogPdfDelivery::Prepare(TPDFSave& dialog, TPrintObject& job) {
    const TIniPrint& ini = job.JobSettings();
    dialog.SetConfigFile(UserConfigFile());
    dialog.SetTempFolder(!TempFolder.empty() ? TempFolder : GetSpoolgateTempDir());
    dialog.SetViewer(ini.UseInternalPDFViewer, job.Request.ToolMode);
    dialog.LoadPDFIniSettings();
}

bool TDialogPdfDelivery::SaveDialog(TPrintObject& job, const TDialogRequest& request, bool& showAfterSave,
                                    bool& reactivate) {
    const TIniPrint& ini = job.JobSettings();
    // The save job mails through head_, so a decorator set with SetChainHead receives the dialog's
    // mail.
    TPdfSaveJob saveJob(job, *head_);
    saveJob.StoreFolder = StoreFolder;
    TPDFSave dialog;
    dialog.SetJob(&saveJob, ini.PDFPasswordProtected);
    Prepare(dialog, job);
    dialog.SetFolder(request.Folder);
    dialog.SetFileName(request.FileName);
    dialog.SetPassword(request.Password);
    dialog.SetMail(request.Recipient, request.Subject, request.Body);
    dialog.SetShowAfterSave(showAfterSave);
    dialog.SetSigningList(TPdfSaveJob::SignChoices(job));
    // The default setting is applied before LoadOtherSettings, and a requested sign setting below
    // replaces it only when it has a name.
    dialog.SetSignSetting(ini.DefaultSignSetting);
    dialog.LoadOtherSettings();
    if (job.State.SignRequested) {
        if (!job.State.SignSettingName.empty()) dialog.SetSignSetting(job.State.SignSettingName);
        // A position counts as given only when both coordinates are non-negative: (-1, 40) is
        // still passed on but marked not given.
        dialog.SetPositionGiven(job.State.SignPosX >= 0 && job.State.SignPosY >= 0);
        dialog.SetSignPosition(job.State.SignPosX, job.State.SignPosY);
        dialog.SetSignChecked(true);
    }
    dialog.SetSourceFile(request.SourceFile);
    // Nobody saw it, so nobody decided: the PDF is not saved, and its spool file stays. The job
    // says so, once for the file, rather than a line at every try.
    const int result = UiServices().ExecModal(dialog, {}, kModalNotShown);
    if (result == kModalNotShown) {
        throw DeliveryUnavailableError(Format(
            Utf8ToAnsi("Dialog pro uložení PDF souboru [%s] nelze zobrazit: není k dispozici obrazovka.").c_str(),
            request.FileName));
    }
    // Reached only when the dialog was shown; otherwise reactivate and showAfterSave keep what the
    // caller passed in.
    reactivate = dialog.OpenedOtherWindow();
    showAfterSave = dialog.GetShowAfterSave();
    return result == QDialog::Accepted;
}

void TDialogPdfDelivery::Show(TPrintObject& job, const std::string& file, const std::string& password) {
    const TIniPrint& ini = job.JobSettings();
    // The viewer's place is the user's own: it goes to the per-user file, as the save dialog's
    // does, never into the settings file that several users may share.
    PDFShow(file, password, UserConfigFile(), job.Request.ToolMode, ini.UseInternalPDFViewer);
}

void TDialogPdfDelivery::ShowSignSaveDialog(TPrintObject& job, const std::string& fileName, const std::string& folder,
                                            bool hideMail, const std::string& settingName) {
    const TIniPrint& ini = job.JobSettings();
    // An empty folder means signing in place: SetSaveMode gets it, and the source file is then
    // never deleted.
    const bool inPlace = folder.empty();
    TPdfSaveJob saveJob(job, *head_);
    saveJob.StoreFolder = StoreFolder;
    TPDFSave dialog;
    dialog.SetJob(&saveJob, ini.PDFPasswordProtected);
    Prepare(dialog, job);
    dialog.SetFolder(ExtractFilePath(CombinePath(fileName, folder)));
    dialog.SetFileName(ExtractFileName(fileName));
    dialog.SetPassword("");
    dialog.SetShowAfterSave(ini.ShowPDFAfterSave);
    dialog.SetSigningList(TPdfSaveJob::SignChoices(job));
    dialog.SetSignSetting(settingName);
    dialog.SetSignChecked(true);
    dialog.SetSourceFile(fileName);
    dialog.SetSaveMode(false, inPlace);
    if (hideMail) dialog.SetMailVisible(false);
    // This text is what ExecModal uses when the dialog cannot be shown; the result is then
    // Rejected, so unlike SaveDialog nothing is thrown and nothing is deleted.
    const std::string headless = FromQString(dialog.windowTitle()) + ": " + fileName;
    const int result = UiServices().ExecModal(dialog, headless, QDialog::Rejected);
    // OR'd in so that a reactivation the job already asked for is not cleared by this dialog.
    job.ReactivateWindow = job.ReactivateWindow || dialog.OpenedOtherWindow();
    // Signed into another folder: the file has moved there. Never when the target is the file
    // itself under another name.
    if (!inPlace && result == QDialog::Accepted && Exists(fileName) && !dialog.TargetFile().empty() &&
        !SameFile(fileName, dialog.TargetFile())) {
        DeleteFile(AnsiToUtf8(fileName));
    }
}

}  // namespace sg
