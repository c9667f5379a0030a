/*
 * Connects the PDF save dialog to a print job. Signing looks up the chosen setting by name in the
 * job's signing list and signs the file in place. Mail is wrapped as a TMail and sent through the
 * IPdfDelivery given at construction. Settings the dialog changes are written back to the job's
 * settings file, and timestampError_ holds the last signing failure until the next SignPdf clears
 * it.
 */
#include "gui/host/TPdfSaveJob.h"

#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/IPdfDelivery.h"
#include "engine/MailNotSentError.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/TPdfSigning.h"
#include "settings/SettingsLists.h"

#include <cmath>

namespace sg {

namespace {

// Compares trimmed, upper-cased names, so " firma " finds "Firma"; the first match wins among
// duplicates, and an empty or blank name finds nothing.
const TSigningRec* FindByName(const TSigningList& list, const std::string& name) {
    const std::string wanted = SUpper(STrim(name));
    for (const TSigningRec& record : list) {
        if (!wanted.empty() && SUpper(STrim(record.Name)) == wanted) return &record;
    }
    return nullptr;
}

}  // namespace

std::vector<TPdfSignChoice> TPdfSaveJob::SignChoices(const TPrintObject& job) {
    std::vector<TPdfSignChoice> choices;
    // No signing list gives an empty offer rather than an error.
    if (job.Request.SigningList == nullptr) return choices;
    for (const TSigningRec& record : *job.Request.SigningList) {
        TPdfSignChoice choice;
        choice.Name = record.Name;
        choice.Reason = record.Reason;
        choice.ContactInfo = record.ContactInfo;
        choice.Location = record.Location;
        choice.DoSignType = record.DoSignType;
        choice.SignOnPage = record.SignOnPage;
        choice.SignPosition = record.SignPosition;
        choice.LeftMargin = record.LeftMargin;
        choice.BottomMargin = record.BottomMargin;
        choices.push_back(choice);
    }
    return choices;
}

bool TPdfSaveJob::SignPdf(const TPdfSignRequest& request) {
    // Cleared first, so a failure from an earlier call is never reported for this one; a setting
    // that is not found leaves it empty.
    timestampError_.clear();
    TPdfSigning signing(job_);
    if (!StoreFolder.empty()) signing.StoreFolder = StoreFolder;
    const TSigningRec* found =
        job_.Request.SigningList ? FindByName(*job_.Request.SigningList, request.Setting.Name) : nullptr;
    if (found == nullptr) {
        job_.ReportError(Utf8ToAnsi("Nastavení [") + request.Setting.Name +
                             Utf8ToAnsi("] pro podepsání PDF nebylo nalezeno. PDF nelze podepsat."),
                         nullptr);
        return false;
    }
    // A copy, so switching off the time-stamp server for the preview leaves the job's list
    // unchanged.
    TSigningRec setting = *found;
    // The preview only shows where the signature goes: no time-stamp server is asked for it.
    if (request.Preview) setting.NeedTSAServer = false;
    // The same name is both source and target: the file is signed where it lies.
    const bool ok = signing.SignPdf(request.File, request.File, setting, request.Reason, request.ContactInfo,
                                    request.Location, request.X, request.Y, request.PageIndex, request.PageChoice);
    if (!ok) timestampError_ = signing.LastSignError;
    return ok;
}

bool TPdfSaveJob::SendMail(const std::string& file, const std::string& recipient, const std::string& subject,
                           const std::string& body) {
    IPdfDelivery::TMail mail;
    mail.Recipient = recipient;
    mail.Subject = subject;
    mail.Body = body;
    mail.File = file;
    try {
        // Only MailNotSentError turns into false; any other exception leaves this method.
        mail_.SendMail(job_, mail);
    } catch (const MailNotSentError&) {
        return false;  // its reason was shown already; the dialog stays open
    }
    return true;
}

void TPdfSaveJob::RecreateWithPassword(const std::string& password) {
    // Only marks the request and keeps the password; nothing is printed again here.
    job_.Request.CallerMode = TPrintObject::TCallerMode::RecreateAsked;
    job_.Request.RecreatePassword = password;
}

void TPdfSaveJob::StoreSignPosition(const std::string& settingName, int type, int x, int y) {
    // The one record, changed in the section as the file holds it now: what another program saved
    // meanwhile stays.
    TGIniFile::UpdateLocked(job_.Ini.IniFileName, [&](TGIniFile& ini) {
        TSigningList list;
        ReadSigningFromIni(list, ini);
        const TSigningRec* found = FindByName(list, settingName);
        if (found == nullptr) return;
        // found points into list, so its offset from list.data() is the index of a record that can
        // be changed.
        TSigningRec& record = list[static_cast<size_t>(found - list.data())];
        // type is narrowed to 8 bits, and the margins take x and y as floats.
        record.SignPosition = static_cast<std::uint8_t>(type);
        record.LeftMargin = static_cast<float>(x);
        record.BottomMargin = static_cast<float>(y);
        SaveSigningToIni(list, ini);
    });
}

void TPdfSaveJob::StorePasswordHidden(bool hidden) {
    // Both the stored key and the in-memory setting change, so later reads in this run agree with
    // the file.
    job_.Ini.StoreWorkingKey("PDFPasswordProtected", hidden ? "1" : "0");
    job_.Ini.PDFPasswordProtected = hidden;
}

void TPdfSaveJob::ReportError(const std::string& message, const std::exception* error) {
    job_.ReportError(message, error);
}

}  // namespace sg
