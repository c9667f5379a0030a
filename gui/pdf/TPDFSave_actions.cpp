// The save dialog's buttons: saving, signing, mail, the viewer, the password, and the per-user
// settings it keeps.
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/FileOperations.h"
#include "base/files/PathNames.h"
#include "base/files/TReplacementFile.h"
#include "base/files/TempFiles.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/text/TCharSet.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/PlacementScreen.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/pdf/PdfShow.h"
#include "gui/pdf/TControlPDFViewer.h"
#include "gui/pdf/TPDFSave.h"
#include "gui/pdf/TPdfPageView.h"
#include "gui/pdf/TPdfPasswordDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace sg {

namespace {

std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }

// Takes a Windows-1250 name and converts it to UTF-8 for stat. An empty name counts as absent
// without calling stat, and any entry stat finds counts, a folder included.
bool Exists(const std::string& ansiName) {
    struct stat st {};
    return !ansiName.empty() && ::stat(AnsiToUtf8(ansiName).c_str(), &st) == 0;
}

// Reads the whole file, in binary, into one string. fsName is already a file-system (UTF-8) name.
// A stream left in a failed state, or never opened, becomes an IoError rather than a short result.
std::string ReadAll(const std::string& fsName) {
    std::ifstream in(fsName, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    if (!in && !in.eof()) throw IoError("Cannot read the file", fsName);
    if (!in.is_open()) throw IoError("Cannot open the file", fsName);
    return data.str();
}

// The wait cursor for the time of a step.
class TWaitCursorScope {
public:
    // Keeps the wait cursor until the scope ends, so early returns and exceptions restore it too.
    // Copying is deleted so each set cursor is paired with exactly one restore.
    TWaitCursorScope() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursorScope() { QApplication::restoreOverrideCursor(); }
    TWaitCursorScope(const TWaitCursorScope&) = delete;
    TWaitCursorScope& operator=(const TWaitCursorScope&) = delete;
};

// The ini section that holds ShowPreview, WinSizePos and SaveAsPath in the per-user configuration
// file.
constexpr const char* kSection = "PDFSave";

}  // namespace

void TPDFSave::Warn(const std::string& text) { ExclMsgDlg(text); }

// The job's own error reporting comes first. Without a job, an exception's text is appended on a
// new line in a stop box; otherwise a plain warning is shown.
void TPDFSave::Error(const std::string& text, const std::exception* error) {
    if (job_ != nullptr) {
        job_->ReportError(text, error);
    } else if (error != nullptr) {
        StopMsgDlg(text + "\r\n" + error->what());
    } else {
        ExclMsgDlg(text);
    }
}

// ---------------------------------------------------------------- saving

bool TPDFSave::DoSave() {
    // In place, the source is its own target: the overwrite question is skipped and the file is
    // replaced by its own signed bytes.
    std::string target = inPlace_ ? source_ : CurrentTarget();
    if (target.empty()) {
        Warn(U("Zadejte název a umístění PDF souboru!"));
        edtName_->setFocus();
        return false;
    }
    const std::string folder = ExtractFilePath(target);
    // Creates the target's folder, missing parents included, after dropping its trailing
    // backslash; a folderless name needs nothing created.
    if (!folder.empty() && !ForceDirectories(AnsiToUtf8(RemoveBackSlash(folder)))) {
        Warn(Format(U("Nelze založit adresář [%s]!").c_str(), folder));
        return false;
    }
    // Only an existing target outside in-place mode asks; answering No ends the save with nothing
    // written.
    if (!inPlace_ && Exists(target)) {
        if (!YesNoMsgDlg(Format(U("Přepsat existující soubor [%s]?").c_str(), target))) return false;
    }
    TWaitCursorScope wait;
    std::string bytes;
    try {
        // The source is read whole before anything is written. A read failure is reported as the
        // target not being creatable.
        bytes = ReadAll(AnsiToUtf8(source_));
    } catch (const SpoolgateError&) {
        Warn(Format(U("Soubor [%s] nelze vytvořit!").c_str(), target));
        return false;
    }
    // Without a job the PDF is written unsigned, even when signing applies.
    if (SignApplies() && job_ != nullptr) {
        // Signed in a copy of its own: a signing that fails leaves the target as it was.
        std::string work;
        try {
            // The work copy lies in the preview folder, or else the system temp folder. Mode 0600
            // leaves it readable by its owner only.
            work = GetTempFileName(tempFolder_.empty() ? GetTempDir() : tempFolder_, "", "PDF");
            TReplacementFile copy(work, 0600);
            copy.Write(bytes);
            copy.Commit();
        } catch (const SpoolgateError&) {
            // The work name is removed only if it was obtained before the failure.
            if (!work.empty()) ::unlink(work.c_str());
            Warn(Format(U("Soubor [%s] nelze vytvořit!").c_str(), target));
            return false;
        }
        // The job signs the copy in place. The request's file is converted to Windows-1250, and
        // preview false means a time stamp is required.
        const bool signedOk = job_->SignPdf(SignRequest(Utf8ToAnsi(work), false));
        if (signedOk) {
            try {
                // The signed bytes replace the source bytes that are written to the target below.
                bytes = ReadAll(work);
            } catch (const SpoolgateError&) {
                ::unlink(work.c_str());
                Warn(Format(U("Soubor [%s] nelze vytvořit!").c_str(), target));
                return false;
            }
        }
        ::unlink(work.c_str());
        if (!signedOk) {
            const std::string timestamp = job_->TimestampError();
            // Without a time-stamp error, the message suggests the PDF may be open in a viewer.
            // Otherwise the time-stamp error follows after a line break.
            Warn(timestamp.empty() ? Format(U("Soubor [%s] nelze podepsat!\r\nPřekontrolujte, zda PDF soubor není "
                                              "otevřen v prohlížeči.")
                                                .c_str(),
                                            target)
                                   : Format(U("Soubor [%s] nelze podepsat!\r\n").c_str(), target) + timestamp);
            return false;
        }
    }
    try {
        // PDF folders are often shared: a link planted under the name is replaced, never
        // written through.
        TReplacementFile file(AnsiToUtf8(target), std::nullopt, TLinkPolicy::ReplaceName);
        file.Write(bytes);
        // Commit publishes the whole file at once; a failure before it leaves the old target
        // untouched.
        file.Commit();
    } catch (const SpoolgateError&) {
        Warn(Format(U("Soubor [%s] nelze vytvořit!").c_str(), target));
        return false;
    }
    // target_ changes only after a successful write, so TargetFile keeps the previous value after
    // any failed attempt.
    target_ = target;
    UpdateFileExists();
    return true;
}

bool TPDFSave::ShowFile(const std::string& file, const std::string& name) {
    // Passes the dialog's password so a protected PDF opens. A true result is taken by callers as
    // another program's window being opened.
    return PDFShow(file, password_, configFile_, toolMode_, internalViewer_, name);
}

// The dialog closes even when showing fails: the error is reported, then accept runs. reactivate_
// 0 is what OpenedOtherWindow reports.
void TPDFSave::Save() {
    if (!DoSave()) return;
    if (GetShowAfterSave()) {
        try {
            if (ShowFile(target_)) reactivate_ = 0;
        } catch (const std::exception& error) {
            Error(Format(U("Nelze zobrazit PDF soubor [%s] v prohlížeči!").c_str(), target_), &error);
        }
    }
    accept();
}

void TPDFSave::SaveAs() {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Save;
    request.Title = U("Uložit PDF dokument jako ...");
    request.Filter = "PDF (*.pdf);;" + U("Všechny soubory (*)");
    request.DefaultSuffix = "pdf";
    request.Owner = this;
    const std::string current = CurrentTarget();
    // The folder of the last Save-as comes first, else the folder of the current target; the file
    // name stays the current one.
    request.InitialDir = !saveAsPath_.empty() ? saveAsPath_ : ExtractFilePath(current);
    request.FileName = NormalDir(request.InitialDir) + ExtractFileName(current);
    const std::optional<QStringList> chosen = UiServices().RunFileDialog(request);
    // A cancelled dialog or an empty selection leaves everything as it was.
    if (!chosen || chosen->isEmpty()) return;
    const std::string name = FromQString(chosen->front());
    const std::string folder = ExtractFilePath(name);
    // The configuration file is written only when the chosen folder differs from the stored one.
    if (folder != saveAsPath_) {
        saveAsPath_ = folder;
        SaveOtherSettings();
    }
    // The name goes through the field and FileNameChanged before Save, so CurrentTarget, read by
    // DoSave, returns it.
    edtFileName_->SetFileName(name);
    FileNameChanged();
    Save();
}

// Saves first. The dialog stays open when there is no job, or the job returns false or throws.
void TPDFSave::SendMail() {
    if (!DoSave()) return;
    std::string subject = subject_;
    // With no subject given, the trimmed report name serves as the subject.
    if (subject.empty()) subject = STrim(edtName_->Text());
    try {
        if (job_ != nullptr && job_->SendMail(target_, recipient_, subject, body_)) {
            reactivate_ = 0;
            accept();
        }
    } catch (const std::exception& error) {
        Error(Format(U("Nelze odeslat PDF soubor [%s] mailem!").c_str(), target_), &error);
    }
}

void TPDFSave::Show() {
    if (!Exists(source_)) return;
    // A signed preview copy, when there is one, is shown in place of the source.
    const std::string file = previewFile_.empty() ? source_ : previewFile_;
    // With the internal viewer in tool mode the dialog hides while the viewer runs. It is shown
    // again even after an error, since the catch comes before show.
    const bool hideDialog = internalViewer_ && toolMode_;
    if (hideDialog) hide();
    try {
        // The file is the job's temporary PDF (or its signed copy): the viewer names the report.
        if (ShowFile(file, STrim(edtName_->Text()))) reactivate_ = 0;
    } catch (const std::exception& error) {
        Error(Format(U("Nelze zobrazit PDF soubor [%s] v prohlížeči!").c_str(), file), &error);
    }
    if (hideDialog) show();
}

void TPDFSave::ProtectByPassword() {
    const std::optional<std::string> typed = TPdfPasswordDialog::Ask(CurrentTarget(), password_, this);
    // Cancel returns no value. Comparing trimmed texts, an unchanged password does nothing.
    if (!typed || STrim(*typed) == STrim(password_)) return;
    SetPassword(STrim(*typed));
    if (job_ != nullptr) job_->RecreateWithPassword(password_);
    // The job makes the PDF again with the new password and opens the dialog anew.
    reject();
}

// ---------------------------------------------------------------- the preview

void TPDFSave::RefreshPreview() {
    // Runs only with the preview checked; the null check covers calls made before the form exists.
    if (chkPreview_ == nullptr || !chkPreview_->isChecked() || source_.empty()) return;
    std::string file = source_;
    if (SignApplies() && job_ != nullptr) {
        // A signed copy shows where the signature goes; the source stays as it is.
        const std::string folder = tempFolder_.empty() ? GetTempDir() : tempFolder_;
        std::string copy;
        try {
            copy = GetTempFileName(folder, "", "PDF");
            TReplacementFile out(copy, 0600);
            out.Write(ReadAll(AnsiToUtf8(source_)));
            out.Commit();
        } catch (const SpoolgateError& error) {
            if (!copy.empty()) ::unlink(copy.c_str());
            Error(error.Message(), &error);
            return;
        }
        {
            TWaitCursorScope wait;
            if (job_->SignPdf(SignRequest(Utf8ToAnsi(copy), true))) {
                // The old signed copy is deleted only once a new one is signed, and never when it
                // is the source.
                if (!previewFile_.empty() && previewFile_ != source_) ::unlink(AnsiToUtf8(previewFile_).c_str());
                file = Utf8ToAnsi(copy);
            } else {
                ::unlink(copy.c_str());
            }
        }
    } else if (!previewFile_.empty() && previewFile_ != source_) {
        ::unlink(AnsiToUtf8(previewFile_).c_str());
    }
    previewFile_ = file;
    // Each signed copy gets a fresh temp name, so it always reloads. Only the source, already
    // shown, is skipped.
    if (file == shownPreview_ && file == source_) return;  // the same file: nothing to reload
    TWaitCursorScope wait;
    const QPoint scroll = viewer_->View().ScrollPosition();
    // The scroll position is restored on reloads but not on the first load, which has none to
    // keep.
    const bool again = !shownPreview_.empty();
    viewer_->LoadFile(file, password_);
    if (again) viewer_->View().SetScrollPosition(scroll);
    shownPreview_ = file;
}

// ---------------------------------------------------------------- per-user settings

void TPDFSave::LoadPDFIniSettings() {
    if (configFile_.empty()) return;
    bool show = false;
    try {
        TGIniFile ini(configFile_);
        show = ini.ReadBool(kSection, "ShowPreview", false);
        // Only the place stored for this screen at this scale: elsewhere the window opens centred.
        const std::string text = ReadScreenPlace(ini, kSection, "WinSizePos", PlacementScreenOf(*this));
        int values[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            // WinSizePos holds "width#height#x#y#". Each '#'-separated word must be a whole
            // integer; an empty or partly numeric word stays 0. Example: "800#600#10#20#" gives
            // QRect(10, 20, 800, 600).
            const std::string word = SExtractWord(i + 1, text, TCharSet{'#'}, true, false);
            char* end = nullptr;
            const long value = std::strtol(word.c_str(), &end, 10);
            if (!word.empty() && end != nullptr && *end == '\0') values[i] = static_cast<int>(value);
        }
        placement_ = QRect(values[2], values[3], values[0], values[1]);
    } catch (const std::exception& error) {
        UiServices().ShowMessage(U("Nelze načíst nastavení formuláře z konfiguračního souboru!") + "\r\n" +
                                 error.what());
        return;
    }
    if (show) {
        // Checks the preview and runs its handler as if the user had checked it.
        chkPreview_->SetValue(1);
        PreviewToggled();
    }
}

void TPDFSave::LoadOtherSettings() {
    if (configFile_.empty()) return;
    try {
        // On failure saveAsPath_ keeps its previous value and a message is shown.
        saveAsPath_ = TGIniFile(configFile_).ReadString(kSection, "SaveAsPath", "");
    } catch (const std::exception& error) {
        UiServices().ShowMessage(U("Nelze načíst nastavení formuláře z konfiguračního souboru!") + "\r\n" +
                                 error.what());
    }
}

void TPDFSave::SaveOtherSettings() {
    if (configFile_.empty()) return;
    try {
        ForceDirectories(ExtractFilePath(configFile_));
        // Creates the configuration file's folder first, then writes the single key.
        TGIniFile::WriteSingleKey(configFile_, kSection, "SaveAsPath", saveAsPath_);
    } catch (const std::exception& error) {
        UiServices().ShowMessage(U("Nelze uložit nastavení formuláře do konfiguračního souboru!") + "\r\n" +
                                 error.what());
    }
}

void TPDFSave::SavePlacement() {
    if (configFile_.empty()) return;
    // With the preview checked the current geometry is stored. Without it, the place loaded
    // earlier is written back unchanged, and nothing is written when there was none.
    if (chkPreview_->isChecked()) placement_ = geometry();
    if (placement_.isNull() && !chkPreview_->isChecked()) return;
    // The same format LoadPDFIniSettings parses: 800 by 600 at 10, 20 gives "800#600#10#20#".
    const std::string text = std::to_string(placement_.width()) + "#" + std::to_string(placement_.height()) + "#" +
                             std::to_string(placement_.x()) + "#" + std::to_string(placement_.y()) + "#";
    const bool preview = chkPreview_->isChecked();
    try {
        ForceDirectories(ExtractFilePath(configFile_));
        // Both keys are written in one update under TGIniFile::UpdateLocked, tied to the screen
        // the dialog is on.
        TGIniFile::UpdateLocked(configFile_, [&](TGIniFile& ini) {
            ini.WriteBool(kSection, "ShowPreview", preview);
            WriteScreenPlace(ini, kSection, "WinSizePos", text, PlacementScreenOf(*this));
        });
    } catch (const std::exception& error) {
        UiServices().ShowMessage(U("Nelze uložit nastavení formuláře do konfiguračního souboru!") + "\r\n" +
                                 error.what());
    }
}

}  // namespace sg
