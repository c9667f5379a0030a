/*
 * Runs one pass over the auto-sign folders, signing each ready PDF or offering it in a dialog
 * through the print engine, which it marks busy for the pass. AutoSignPass guards and resets the
 * flags, SignAllAutoSignPaths walks a copy of the folder list, SignAutoSignDirectory picks the
 * files, and SignFile signs one and records the outcome. Between passes it remembers refused
 * folders, the files the user decided on in the dialog (declined_), and failed files with their
 * pauses (retries_). AutoSignRetry and NextTryInMs tell the caller when to look again, and
 * SettingsLoaded clears the refusals and pauses after a reload.
 */
#include "monitor/TAutoSignPass.h"

#include "base/Format.h"
#include "base/files/FileMask.h"
#include "base/text/Ansi.h"
#include "base/text/FileNameText.h"
#include "base/text/GStrUtils.h"
#include "engine/FileList.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/SigningPlacement.h"
#include "engine/delivery/TPdfSigning.h"
#include "pdfsign/PdfSignatures.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace sg {

namespace {

// The path is trimmed, converted from Windows-1250 and ended with '/', but an empty path stays
// empty.
std::string FolderOf(const TAutoSignPathRec& record) {
    std::string folder = AnsiToUtf8(STrim(record.Path));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// A PDF's name in a message. Auto-sign folders name no code page: a name that is not UTF-8 (a DOS
// program's) is read in 852, the DOS code page a print job starts in.
std::string NameText(const std::string& file) { return ShownFileName(file, 852); }

}  // namespace

TAutoSignPass::TAutoSignPass(TPrintObject& engine, ISpoolFileCheck& check, TReport report)
    : engine_(engine), check_(check), report_(std::move(report)) {}

bool TAutoSignPass::AutoSignPass() {
    AutoSignRescanRequested = false;
    // Returning true here asks for another pass, and leaves AutoSignRetry and NextTryInMs as an
    // earlier pass set them.
    if (AutoSignBusy || engine_.Busy) return true;  // the engine is taken: try again soon
    // These are cleared for this pass only: each folder's files that are not ready yet, and each
    // pause still running, set them again.
    AutoSignRetry = false;
    NextTryInMs = 0;
    AutoSignBusy = true;
    engine_.Busy = true;
    try {
        SignAllAutoSignPaths();
    } catch (const std::exception& e) { report_(e.what()); }
    // The result is read before the reset so the caller still learns of files that were not ready.
    // The busy flags are cleared even after a caught exception, so the engine is not left taken.
    const bool retry = AutoSignRetry;
    engine_.Busy = false;
    AutoSignBusy = false;
    AutoSignRetry = false;
    return retry;
}

void TAutoSignPass::SignAllAutoSignPaths() {
    // With no folders set, the pass does nothing and says nothing.
    if (engine_.Request.AutoSignPathList == nullptr || engine_.Request.AutoSignPathList->empty()) return;
    if (engine_.Request.SigningList == nullptr || engine_.Request.SigningList->empty()) {
        // The warning is said once, until signing settings appear or the settings are loaded
        // again, not on every pass.
        if (!noSettingsReported_) {
            report_(Utf8ToAnsi(
                "Chcete automaticky podepsat PDF dokumenty,\r\nale není zadáno žádné nastavení pro podpis."));
        }
        noSettingsReported_ = true;
        return;
    }
    noSettingsReported_ = false;
    // A reload may replace the list between two files: work on copies.
    const TAutoSignPathList folders = *engine_.Request.AutoSignPathList;
    // refusedNow_ collects this pass's refusals; copying it into refusedFolders_ afterwards drops
    // folders that are set right now.
    refusedNow_.clear();
    for (const TAutoSignPathRec& record : folders) {
        if (record.State > 0 && !STrim(record.Path).empty()) SignAutoSignDirectory(FolderOf(record), record);
    }
    // A folder set right is reported again should it go wrong once more.
    refusedFolders_ = refusedNow_;
    declined_.ForgetChanged();
    // Files gone (signed by hand, removed) are forgotten.
    retries_.ForgetGone();
}

void TAutoSignPass::SettingsLoaded() {
    retries_.Clear();
    refusedFolders_.clear();
    noSettingsReported_ = false;
}

bool TAutoSignPass::SignAutoSignDirectory(const std::string& folderName, const TAutoSignPathRec& record) {
    std::string folder = folderName;
    // folder.back() needs a name that is not empty; both callers here pass FolderOf of a path that
    // is not blank.
    if (folder.back() != '/') folder += '/';
    if (SignsIntoItself(Utf8ToAnsi(folder), record.DirectoryAfterSign)) {
        refusedNow_.insert(folder);
        // insert returns true only when the folder was not already refused on the previous pass,
        // so the message comes once until the folder is set right.
        if (refusedFolders_.insert(folder).second) {
            report_(Format(Utf8ToAnsi("Adresář [%s] pro podepsané soubory je týž jako adresář [%s], jehož PDF soubory "
                                      "se podepisují: podepisovaly by se stále znovu. PDF soubory v něm se "
                                      "nepodepíší, dokud nezadáte jiný adresář pro podepsané soubory.")
                               .c_str(),
                           STrim(record.DirectoryAfterSign), Utf8ToAnsi(folder)));
        }
        return true;
    }
    std::vector<std::string> masks = SplitMasks(record.FileSpec);
    // A record without masks signs every "*.PDF" file.
    if (masks.empty()) masks.push_back("*.PDF");
    TFileList files;
    for (const std::string& mask : masks) BuildFileList(folder, mask, faAnyFile & ~faDirectory, files, false);
    auto& inProgress = engine_.FilesInProgress;
    for (const TFileEntry& entry : files) {
        const std::string file = folder + entry.Name;
        // A file another job of the engine is working on is left alone for this pass.
        if (std::find(inProgress.begin(), inProgress.end(), file) != inProgress.end()) continue;
        if (declined_.Find(file) != nullptr) continue;  // the user's answer stands until the file changes
        if (WaitingForRetry(file)) continue;
        const TSpoolCheck ready = check_.Check(file);
        // A file still being written asks for another pass soon, while Gone and Refused files are
        // passed over silently.
        if (ready.State == TSpoolReadiness::NotYet) AutoSignRetry = true;
        if (ready.State != TSpoolReadiness::Ready) continue;
        SignFile(file, record);
    }
    return true;
}

void TAutoSignPass::SignFile(const std::string& file, const TAutoSignPathRec& record) {
    // The engine's reports about the file, as the pass's own, are said once while it stays as it is.
    const TPrintObject::TReportScope reports(engine_, file, TReportedFile::TKind::Pdf);
    auto& inProgress = engine_.FilesInProgress;
    bool done = true;
    try {
        // With no folder for signed files, a PDF that is already signed counts as done without
        // being touched, such as one signed in place on an earlier pass.
        if (!STrim(record.DirectoryAfterSign).empty() || !IsSignedPDF(file)) {
            // The name stays in FilesInProgress only while it is being signed. It is removed on
            // both the normal path and the exception path, so later passes do not skip it for
            // good.
            inProgress.push_back(file);
            try {
                done = SignQueuedPDF(file, record);
            } catch (...) {
                inProgress.erase(std::find(inProgress.begin(), inProgress.end(), file));
                throw;
            }
            inProgress.erase(std::find(inProgress.begin(), inProgress.end(), file));
        }
    } catch (const std::exception& e) {
        // An exception counts as a failure, and its message goes out once per file through Tell.
        done = false;
        Tell(file,
             Format(Utf8ToAnsi("Chyba při podepisování PDF souboru [%s] :: [%s]").c_str(), NameText(file), e.what()));
    }
    if (done) {
        retries_.Forget(file);
        engine_.Notices().Done(file);
    } else {
        // Recording the failure time makes WaitingForRetry skip the file until its pause ends.
        retries_.Failed(file, Now());
        WaitingForRetry(file);  // the pause counts toward the next pass
    }
}

bool TAutoSignPass::WaitingForRetry(const std::string& file) {
    const std::optional<std::chrono::milliseconds> wait = retries_.WaitLeft(file, Now());
    if (!wait) return false;
    const int ms = static_cast<int>(wait->count());
    // This keeps the shortest wait of the pass, with 0 meaning none yet: waits of 500 ms and 200
    // ms give 200.
    if (NextTryInMs == 0 || ms < NextTryInMs) NextTryInMs = ms;
    return true;
}

void TAutoSignPass::Tell(const std::string& file, const std::string& text) {
    // Notices decides whether this text about the file is new, so the same message for an
    // unchanged file is not reported again.
    if (engine_.Notices().Give(file, text)) report_(text);
}

bool TAutoSignPass::SignQueuedPDF(const std::string& fileName, const TAutoSignPathRec& record) {
    TPdfSigning signing(engine_);
    // An empty StoreFolder keeps the folder TPdfSigning chose itself.
    if (!StoreFolder.empty()) signing.StoreFolder = StoreFolder;
    const TSigningRec* setting = signing.FindSigningSetting(record.SignSettingName);
    if (setting == nullptr) {
        Tell(fileName,
             Format(
                 Utf8ToAnsi("PDF soubor [%s] nelze podepsat, nebylo nalezeno nastavení [%s] pro podepisování!").c_str(),
                 NameText(fileName), record.SignSettingName));
        // Returning false puts the file on retry, so a missing setting is tried again after the
        // pause but reported only once.
        return false;
    }
    if (record.SignMode == 1) {
        signing.ShowSignSaveDialog(Utf8ToAnsi(fileName), record.DirectoryAfterSign, false, setting->Name);
        // What is left under the name is what the user decided on (closed without signing, or
        // signed in place): not asked about again until it changes.
        const TFileIdentity after = TFileIdentity::Of(fileName);
        if (!after.Empty()) declined_.Keep(fileName, after) = true;
        // The dialog counts as done whatever the user chose, so it does not go on retry.
        return true;
    }
    // Signing works on a copy, so the record stays valid even if the list it came from is replaced
    // meanwhile.
    const TSigningRec copy = *setting;
    return signing.SignPdfToFolder(Utf8ToAnsi(fileName), copy, record.DirectoryAfterSign, -1, -1);
}

std::vector<std::string> TAutoSignPass::WatchedFolders() const {
    std::vector<std::string> out;
    if (engine_.Request.AutoSignPathList == nullptr) return out;
    for (const TAutoSignPathRec& record : *engine_.Request.AutoSignPathList) {
        // This uses the same filter as the pass, so the folders watched are exactly the folders
        // signed.
        if (record.State > 0 && !STrim(record.Path).empty()) out.push_back(FolderOf(record));
    }
    return out;
}

}  // namespace sg
