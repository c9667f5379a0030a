#pragma once

#include "engine/IPdfDelivery.h"

#include <functional>
#include <string>

namespace sg {

class TPrintObject;

// What becomes of a PDF the internal writer has finished: under which name and in which folder it
// is stored, whether it is signed, mailed and shown, or whether the user decides in the save
// dialog. The main settings' PDF keys and the PDF commands of the print data (the job's Out...,
// Mail... and Sign... fields) steer it.
//
// Stored PDFs are written under a temporary name in the target folder and renamed into place, so
// that a full disk never leaves half a PDF or destroys the one that was there.
class TPdfFinisher {
public:
    TPdfFinisher(TPrintObject& job, IPdfDelivery& delivery);

    // Delivers the finished PDF tempFile (a file-system name) and deletes it. Returns normally
    // only when the PDF was stored (or handed to the dialog or the mail), or when the user
    // cancelled the save dialog: the job is then done without a PDF, as the user decided.
    // Otherwise an exception says why, and the job's spool file stays for another try; a save
    // dialog that cannot be shown (no display) raises DeliveryUnavailableError. A mail that the
    // data's "{PDFOUTMAIL" asked for and that did not go raises MailNotSentError; the stored PDF
    // stays, and is remembered for the next try of the spool file (TUnsentMails).
    // Failures the job can live with (a viewer, or a mail the settings ask for after every save)
    // are reported through the job.
    void FinishPdfOutput(const std::string& tempFile);

    // Mails the PDF that an earlier job of the spool file, unchanged, stored and whose mail did not
    // go (the mail as that job made it), and forgets it when it went. False when there is none;
    // MailNotSentError when it did not go this time either.
    bool MailUnsentPdf();

    // The automatic name by PDFAutosaveNameType (Windows-1250); may be empty. A name with a number
    // takes the next one from the settings file, which holds the one after it from then on.
    std::string MakePdfFileName();
    // Stores ShowPDFAfterSave when it differs from the setting.
    void SetShowPdfAfterSave(bool value);
    // Whether a default signing setting is there (and, unless ignoreSignAfterSave, meant to sign
    // after every save).
    bool HasDefaultSigning(bool ignoreSignAfterSave) const;

private:
    // Whether the automatic names carry a number (PDFAutosaveNameType 2 and 3).
    bool NumberedNames() const;
    // Creates the numbered name (the automatic name with the number just taken, stored at
    // targetOf(name)) exclusively, empty, to be replaced by the PDF, in its folder reached without
    // another user's links. Where the name is taken, the first free number after it is claimed,
    // found with one look at the folder however many names others planted there, and name becomes
    // that one. The empty file made (an empty identity where the folder is behind another user's
    // link: nothing was made there, and the storing refuses it); IoError when no number is free.
    TFileIdentity ClaimNumberedName(std::string& name, const std::function<std::string(const std::string&)>& targetOf);
    // The name of the type; order: the number a numbered name carries, 0 to take one.
    std::string PdfFileName(int order);
    // The counter text of a numbered name: order, or the number taken from the settings file (at
    // least atLeast) when it is 0. Kept as order_.
    std::string PdfFileOrder(int order, int atLeast = 1);
    void CaseOutputCommands(const std::string& folder);
    void CaseAutoSave(std::string folder);
    void DoNormalDialog(const std::string& folder, const std::string& fileName, const std::string& recipient);
    // Hands the stored PDF (the file stored) to the mail; false when it did not go (the reason was
    // shown).
    bool DoSendMail(const std::string& recipient, const std::string& file, const TFileIdentity& stored) {
        return SendMail(MailOf(recipient, file, stored));
    }
    IPdfDelivery::TMail MailOf(const std::string& recipient, const std::string& file,
                               const TFileIdentity& stored) const;
    bool SendMail(const IPdfDelivery::TMail& mail);
    // The mail of the stored PDF that the job's data asked for did not go: the next job of the
    // same spool file, unchanged, mails this PDF instead of making another.
    void RememberUnsentMail(const IPdfDelivery::TMail& mail);
    // The failure of a mail that the data asked for.
    [[noreturn]] void MailNotSent(const std::string& pdf) const;
    // Copies the temporary PDF onto target, replacing it in one step; IoError when it cannot. The
    // file stored, as it was put in place.
    TFileIdentity Store(const std::string& target);
    // The PDF a signing just wrote in place of the stored one: a file of ours under the name,
    // never a link; empty (reported) when something else stands there.
    TFileIdentity SignedFile(const std::string& target);
    bool MakeFolder(const std::string& folder);
    bool Sign(const std::string& target, bool showDialogIfMissing);
    void Show(const std::string& target);

    TPrintObject& job_;
    IPdfDelivery& delivery_;
    std::string temp_;
    std::string name_;  // the name N of the PDF, for the mail subject
    int order_ = 0;     // the number of the last numbered name made
    bool delivered_ = false;
    bool answered_ = false;  // the save dialog was shown and closed, whatever the user chose
};

}  // namespace sg
