#pragma once

#include "settings/TSigningRec.h"

#include <functional>
#include <string>
#include <string_view>

namespace sg {

class TPrintObject;

// Signing of PDF files for a job: with a named signing setting of the job's signing list and a
// certificate of the user's store, as an incremental update that keeps the file's bytes and its
// earlier signatures, optionally with a time stamp. Every failure is reported through the job's
// ReportError with its Czech message and answers false.
//
// File names are Windows-1250 text. The signed file is written to a new file beside the target
// and renamed over it, so the target is either the old file or the whole signed one; the source
// goes (when signing into another file) only after that, and never when the target is the source
// itself under another name (compared by file identity, not by spelling).
class TPdfSigning {
public:
    // The save dialog in sign-only mode (file, folder, hide mail, setting name); the programs
    // provide it with their dialogs. Answers whether the dialog moved the file.
    using TSignDialog = std::function<void(const std::string& fileName, const std::string& folder, bool hideMail,
                                           const std::string& settingName)>;

    explicit TPdfSigning(TPrintObject& job);

    // The first setting of the job's signing list whose name equals name ignoring case and
    // surrounding blanks; null for an empty name or none.
    const TSigningRec* FindSigningSetting(const std::string& name) const;

    // Signs source into target (they may be one file). x, y: the widget's place in percent, or
    // negative; pageChoice -1 takes the setting's page, 3 with a valid pageIndex (from 0) that page.
    bool SignPdf(const std::string& source, const std::string& target, const TSigningRec& setting,
                 const std::string& reason, const std::string& contactInfo, const std::string& location, int x, int y,
                 int pageIndex, int pageChoice);
    // Signs fileName in place with the setting of that name.
    bool SignPdfBySetting(const std::string& fileName, const std::string& settingName, int x, int y,
                          bool showDialogIfMissing, bool showDialog, bool hideMail);
    // Signs fileName into folder (empty: "podepsane"; relative: below the file's folder) and so
    // moves it there.
    bool SignPdfToFolder(const std::string& fileName, const TSigningRec& setting, const std::string& folder, int x,
                         int y);
    // The save dialog in sign-only mode, through SignDialog or else the job's; reported as missing
    // without either.
    void ShowSignSaveDialog(const std::string& fileName, const std::string& folder, bool hideMail,
                            const std::string& settingName);

    // Fetches the time-stamp token over a signature value from the setting's server; on failure
    // LastSignError holds the reason and SigningError is raised.
    std::string TimestampNeeded(const TSigningRec& setting, std::string_view signatureValue);

    std::string LastSignError;
    std::string StoreFolder;          // the "My" store; the user's own by default
    long TimestampTimeoutMs = 10000;  // the time-stamp server's time-out
    TSignDialog SignDialog;

private:
    TPrintObject& job_;
};

}  // namespace sg
