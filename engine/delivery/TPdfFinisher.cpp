#include "engine/delivery/TPdfFinisher.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/UniqueFd.h"
#include "base/files/FileErrors.h"
#include "base/files/FreeNames.h"
#include "base/files/PathNames.h"
#include "base/files/TReplacementFile.h"
#include "base/files/TempFiles.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/trust/TrustedLinks.h"
#include "engine/DeliveryUnavailableError.h"
#include "engine/IPdfDelivery.h"
#include "engine/MailNotSentError.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/PdfFileNames.h"
#include "engine/delivery/TUnsentMails.h"
#include "settings/ProductFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

namespace sg {

namespace {

std::string Text(const char* utf8) { return Utf8ToAnsi(utf8); }

// Names inside the system are Windows-1250; the file system wants UTF-8.
std::string Fs(const std::string& name) { return AnsiToUtf8(name); }

// The folder of a file (a file-system name), reached without another user's links: invalid where
// one is on the way, which the storing that follows refuses with its name.
detail::UniqueFd TrustedFolderOf(const std::string& path) {
    const std::string folder = ExtractFilePath(path);
    std::string refusedLink;
    return OpenTrustedFolder(folder.empty() ? "." : folder, refusedLink);
}

// Behind another user's link nothing counts as there.
bool Exists(const std::string& name) {
    const std::string path = Fs(name);
    const detail::UniqueFd folder = TrustedFolderOf(path);
    struct stat info {};
    return folder.Valid() && ::fstatat(folder.Get(), ExtractFileName(path).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// A name claimed for a PDF that could not be stored goes again, only while it is still the empty
// file made for it, and only in its folder reached without another user's links.
void ForgetClaim(const std::string& name, const TFileIdentity& made) {
    if (made.Empty()) return;
    const std::string path = Fs(name);
    const detail::UniqueFd folder = TrustedFolderOf(path);
    const std::string file = ExtractFileName(path);
    if (folder.Valid() && TFileIdentity::In(folder.Get(), file) == made) ::unlinkat(folder.Get(), file.c_str(), 0);
}

std::string WithoutPdfExtension(const std::string& name) {
    const std::string ext = ExtractFileExt(name);
    return SUpper(ext) == ".PDF" ? name.substr(0, name.size() - ext.size()) : name;
}

// A file that already stands under a PDF's name is replaced only when it is a PDF, or empty (a
// unique name claimed for it): a name from the print data or the settings never takes the place
// of another of the user's documents. A link there is no matter: the name is replaced, never the
// file behind it.
void RefuseToReplaceAnythingButAPdf(const std::string& target) {
    const std::string path = Fs(target);
    const std::string name = ExtractFileName(path);
    const detail::UniqueFd folder = TrustedFolderOf(path);
    struct stat info {};
    if (!folder.Valid() || ::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISLNK(info.st_mode))
        return;
    if (S_ISREG(info.st_mode)) {
        if (info.st_size == 0) return;
        const detail::UniqueFd fd(::openat(folder.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        char head[5] = {};
        if (fd.Valid() && ::pread(fd.Get(), head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
            std::memcmp(head, "%PDF-", sizeof head) == 0)
            return;
    }
    throw IoError(Format(Text("Soubor [%s] nelze nahradit: není to PDF soubor.").c_str(), target), path, EEXIST);
}

// Deletes the temporary PDF however finishing ends.
class TTempRemover {
public:
    TTempRemover(TPrintObject& job, const std::string& file) : job_(job), file_(file) {}
    ~TTempRemover() {
        if (::unlink(file_.c_str()) == 0 || errno == ENOENT) return;
        const int error = errno;
        try {
            const IoError failure(ErrnoText(error), file_, error);
            job_.ReportError(Format(Text("Nelze odstranit pracovní soubor [%s]!").c_str(), Utf8ToAnsi(file_)),
                             &failure);
        } catch (...) {
            // A report that fails must not replace the finishing's own outcome.
        }
    }
    TTempRemover(const TTempRemover&) = delete;
    TTempRemover& operator=(const TTempRemover&) = delete;

private:
    TPrintObject& job_;
    std::string file_;
};

}  // namespace

TPdfFinisher::TPdfFinisher(TPrintObject& job, IPdfDelivery& delivery) : job_(job), delivery_(delivery) {}

void TPdfFinisher::FinishPdfOutput(const std::string& tempFile) {
    const TIniPrint& ini = job_.JobSettings();
    temp_ = tempFile;
    delivered_ = false;
    answered_ = false;
    name_.clear();
    std::string folder = ini.PDFFilePath.empty() ? Utf8ToAnsi(GetSpoolgatePDFDir()) : ini.PDFFilePath;

    struct stat info {};
    if (::stat(temp_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw IoError(Format(Text("Vytvořený PDF soubor [%s] nebyl nalezen").c_str(), Utf8ToAnsi(temp_)), temp_, errno);
    }
    TTempRemover remover(job_, temp_);

    if (job_.State.OutMail || job_.State.OutFile || job_.State.OutView || job_.State.OutForm) {
        CaseOutputCommands(folder);
    } else if (ini.PDFAutoSave) {
        CaseAutoSave(folder);
    } else {
        std::string name = !job_.State.PdfFileName.empty() ? WithPdfExtension(ConfinedDataName(job_.State.PdfFileName))
                                                           : ChangeFileExt(ExtractFileName(job_.InputFileText()), "");
        name_ = name;
        if (IncludePath(name)) {
            folder = NormalDir(folder) + ExtractFilePath(name);
            name = ExtractFileName(name);
        }
        DoNormalDialog(folder, name, job_.State.MailTo);
    }
    // A dialog that asked for the PDF to be made again with a new password delivers it then; one
    // the user cancelled ("Storno") is the user's answer, and the job ends without a PDF.
    if (!delivered_ && !answered_ && job_.Request.CallerMode != TPrintObject::TCallerMode::RecreateAsked) {
        throw SpoolgateError(Format(Text("PDF soubor z [%s] nebyl uložen").c_str(), job_.ShownInputFile()));
    }
}

void TPdfFinisher::CaseOutputCommands(const std::string& folder) {
    std::string name = !job_.State.OutFileName.empty()   ? WithPdfExtension(ConfinedDataName(job_.State.OutFileName))
                       : !job_.State.PdfFileName.empty() ? WithPdfExtension(ConfinedDataName(job_.State.PdfFileName))
                                                         : MakePdfFileName();
    if (name.empty()) name = WithPdfExtension(ExtractFileName(job_.InputFileText()));
    name_ = name;
    std::string target = NormalDir(folder) + name;
    if (job_.State.OutMailTo.empty()) job_.State.OutMailTo = job_.State.MailTo;

    const bool view = job_.State.OutView && !job_.State.OutViewOff;
    TFileIdentity stored;
    if (job_.State.OutFile || job_.State.OutMail || view) {
        MakeFolder(ExtractFilePath(target));
        const bool numbered = job_.State.OutFileName.empty() && job_.State.PdfFileName.empty() && NumberedNames();
        TFileIdentity claim;  // the empty file made under a numbered name
        if (numbered) {
            // A numbered name never takes the place of a file: the next free number is claimed.
            claim = ClaimNumberedName(name_, [&](const std::string& n) { return NormalDir(folder) + n; });
            target = NormalDir(folder) + name_;
        }
        try {
            stored = Store(target);  // a PDF the data asked for and that cannot be stored fails the job
        } catch (...) {
            ForgetClaim(target, claim);
            throw;
        }
        delivered_ = true;
    }
    bool mailed = true;
    IPdfDelivery::TMail mail;
    if (job_.State.OutMail) {
        if ((job_.State.SignRequested || HasDefaultSigning(true)) && Sign(target, true)) stored = SignedFile(target);
        mail = MailOf(job_.State.OutMailTo, target, stored);
        mailed = !stored.Empty() && SendMail(mail);
        job_.ReactivateWindow = false;
    }
    if (view) {
        Show(target);
        job_.ReactivateWindow = false;
    }
    if (job_.State.OutForm) {
        try {
            DoNormalDialog(ExtractFilePath(target), ExtractFileName(target), job_.State.OutMailTo);
        } catch (const std::exception& error) {
            if (!delivered_) throw;
            job_.ReportError(error.what(), &error);
        }
    }
    if (!mailed) {
        // The data asked for the mail: the stored PDF stays where it is, and the spool file waits
        // for another try, which mails this PDF (signed as it is) instead of making another.
        RememberUnsentMail(mail);
        MailNotSent(target);
    }
}

bool TPdfFinisher::MailUnsentPdf() {
    TUnsentMails unsent(job_.Request.UnsentMailFolder);
    const std::optional<TUnsentMails::TEntry> entry = unsent.Find(job_.SpoolFileRead());
    if (!entry) return false;
    IPdfDelivery::TMail mail;
    mail.Recipient = entry->Recipient;
    mail.Subject = entry->Subject;
    mail.Body = entry->Body;
    mail.File = entry->Pdf;
    mail.Stored = entry->Stored;
    const bool mailed = SendMail(mail);
    job_.ReactivateWindow = false;
    if (!mailed) MailNotSent(mail.File);
    unsent.Forget(job_.SpoolFileRead());
    return true;
}

void TPdfFinisher::RememberUnsentMail(const IPdfDelivery::TMail& mail) {
    TUnsentMails::TEntry entry;
    entry.SpoolFile = job_.State.InputFileName;
    entry.Read = job_.SpoolFileRead();
    entry.Pdf = mail.File;
    // The PDF the job stored; another file under its name since then is never mailed.
    entry.Stored = mail.Stored;
    entry.Recipient = mail.Recipient;
    entry.Subject = mail.Subject;
    entry.Body = mail.Body;
    // Unremembered (no runtime folder), the next try makes and stores the PDF again: a second
    // copy, nothing lost.
    if (entry.Stored.Empty() || !(TFileIdentity::Of(job_.State.InputFileName) == entry.Read)) return;
    TUnsentMails(job_.Request.UnsentMailFolder).Remember(entry);
}

void TPdfFinisher::MailNotSent(const std::string& pdf) const {
    throw MailNotSentError(Format(Text("PDF soubor [%s] nebyl odeslán mailem, soubor [%s] zůstává k tisku.").c_str(),
                                  pdf, job_.ShownInputFile()));
}

void TPdfFinisher::CaseAutoSave(std::string folder) {
    const TIniPrint& ini = job_.JobSettings();
    std::string name = !job_.State.PdfFileName.empty() ? WithPdfExtension(ConfinedDataName(job_.State.PdfFileName))
                                                       : MakePdfFileName();
    name_ = name;
    if (name.empty() || (folder.empty() && !IncludePath(name))) {
        DoNormalDialog(folder, name, job_.State.MailTo);
        return;
    }
    const std::string base = folder;
    const auto folderOf = [&](const std::string& n) {
        return NormalDir(IncludePath(n) ? NormalDir(base) + ExtractFilePath(n) : base);
    };
    const auto targetOf = [&](const std::string& n) { return folderOf(n) + ExtractFileName(n); };
    std::string target;
    const auto place = [&](const std::string& n) {
        name_ = n;  // what a mail without a subject is called after
        folder = folderOf(n);
        name = ExtractFileName(n);
        target = folder + name;
    };
    place(name);
    MakeFolder(folder);

    const int action = ini.PDFExistsFileAction == 1 || ini.PDFExistsFileAction == 2 ? ini.PDFExistsFileAction : 0;
    bool claimed = false;  // the unique name was created for us, empty
    TFileIdentity claim;   // that empty file
    bool mayStore = true;
    std::string notStored;      // why the dialog stands in for the automatic save (the cause told once)
    std::optional<bool> found;  // whether a file stands under target, where it was looked for
    if (job_.State.PdfFileName.empty() && NumberedNames()) {
        // A numbered name never takes the place of a file: the next free number is claimed.
        try {
            std::string numbered = name_;
            claim = ClaimNumberedName(numbered, targetOf);
            place(numbered);
            claimed = true;
        } catch (const SpoolgateError& error) {
            job_.ReportError(error.Message(), &error);
            mayStore = false;
            notStored = error.Message();  // names no number, which each try takes anew
        }
    } else if (action == 1 && *(found = Exists(target))) {
        // Claimed in the folder looked at, and found with one look at it however many names of
        // the series others planted there.
        const std::string path = Fs(target);
        const detail::UniqueFd dir = TrustedFolderOf(path);
        try {
            const std::optional<TClaimedName> unique =
                dir.Valid() ? ClaimUniqueFileName(dir.Get(), ExtractFilePath(path), Fs(ChangeFileExt(name, "")), ".PDF")
                            : std::nullopt;
            if (unique) {
                name = Utf8ToAnsi(unique->Name);
                target = folder + name;
                claimed = true;
                claim = unique->Made;
            } else if (dir.Valid()) {
                job_.ReportError(Format(Text("Ve složce [%s] není volný název souboru").c_str(), folder), nullptr);
            }
        } catch (const SpoolgateError& error) { job_.ReportError(error.Message(), &error); }
    }

    bool stored = false;
    TFileIdentity file;  // the PDF stored
    if (!mayStore) {
        // said above
    } else if (claimed || action == 2 || !(found ? *found : Exists(target))) {
        try {
            file = Store(target);
            stored = true;
        } catch (const SpoolgateError& error) {
            ForgetClaim(target, claim);
            job_.ReportError(error.Message(), &error);
            notStored = Format(Text("PDF soubor [%s] nebyl uložen automaticky.").c_str(), target);
        }
    } else {
        notStored = Format(Text("Soubor [%s] již existuje.").c_str(), target);
    }
    if (stored) {
        delivered_ = true;
        bool signedOk = true;
        if (job_.State.SignRequested || HasDefaultSigning(false)) {
            signedOk = Sign(target, false);
            if (signedOk) file = SignedFile(target);
        }
        if (!signedOk || (ini.OpenAfterSave && !job_.State.OutViewOff)) {
            Show(target);
            job_.ReactivateWindow = false;
        }
        // Only a PDF that was stored can go by mail.
        if (ini.PDFSendMailAfterSave && !file.Empty()) DoSendMail(job_.State.MailTo, target, file);
        return;
    }
    try {
        DoNormalDialog(folder, name, job_.State.MailTo);
    } catch (const DeliveryUnavailableError& error) {
        // Where nobody can answer the dialog, the job's failure says first what it stood in for.
        if (notStored.empty()) throw;
        throw DeliveryUnavailableError(notStored + " " + error.what());
    }
}

void TPdfFinisher::DoNormalDialog(const std::string& folder, const std::string& fileName,
                                  const std::string& recipient) {
    IPdfDelivery::TDialogRequest request;
    request.Folder = folder;
    request.FileName = WithoutPdfExtension(fileName);
    request.Password = job_.State.PdfPassword;
    request.Recipient = recipient;
    request.Subject = job_.State.MailSubject;
    request.Body = job_.State.MailBody;
    request.SourceFile = Utf8ToAnsi(temp_);
    bool showAfterSave = job_.JobSettings().ShowPDFAfterSave;
    bool reactivate = false;
    if (delivery_.SaveDialog(job_, request, showAfterSave, reactivate)) delivered_ = true;
    answered_ = true;
    job_.ReactivateWindow = job_.ReactivateWindow || reactivate;
    SetShowPdfAfterSave(showAfterSave);
}

IPdfDelivery::TMail TPdfFinisher::MailOf(const std::string& recipient, const std::string& file,
                                         const TFileIdentity& stored) const {
    IPdfDelivery::TMail mail;
    mail.Recipient = recipient;
    mail.Subject = STrim(job_.State.MailSubject);
    if (mail.Subject.empty()) mail.Subject = WithoutPdfExtension(name_);
    mail.Body = job_.State.MailBody;
    mail.File = file;
    mail.Stored = stored;
    return mail;
}

bool TPdfFinisher::SendMail(const IPdfDelivery::TMail& mail) {
    const std::string& file = mail.File;
    try {
        delivery_.SendMail(job_, mail);
        return true;
    } catch (const MailNotSentError&) {
        return false;  // the mail routines have said why
    } catch (const std::exception& error) {
        job_.ReportError(Format(Text("Nelze odeslat PDF soubor [%s] mailem!").c_str(), file), &error);
        return false;
    }
}

TFileIdentity TPdfFinisher::Store(const std::string& target) {
    RefuseToReplaceAnythingButAPdf(target);
    bool readable = ::access(temp_.c_str(), R_OK) == 0;
    TFileIdentity stored;
    if (readable) {
        try {
            // PDF folders are often shared: a link planted under the PDF's name is replaced, never
            // written through. Copied by the kernel or in blocks: a long report's PDF never sits
            // in memory whole.
            TReplacementFile file(Fs(target), std::nullopt, TLinkPolicy::ReplaceName);
            readable = file.WriteFromFile(temp_);
            if (readable) {
                file.Commit(job_.Request.SyncBatch);
                stored = file.Written();
            }  // else dropped; an old one stays
        } catch (const SpoolgateError& error) {
            // A reason that names the file says all; another is told which file it stopped.
            const std::string reason = error.Message();
            throw IoError(reason.find("[" + target + "]") != std::string::npos
                              ? reason
                              : Format(Text("Soubor [%s] nelze vytvořit! %s").c_str(), target, reason),
                          Fs(target));
        }
    }
    if (!readable) {
        throw IoError(Format(Text("Vytvořený PDF soubor [%s] nelze přečíst").c_str(), Utf8ToAnsi(temp_)), temp_);
    }
    return stored;
}

TFileIdentity TPdfFinisher::SignedFile(const std::string& target) {
    const detail::UniqueFd fd(::open(Fs(target).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.Valid() && ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
        return TFileIdentity::From(info);
    job_.ReportError(Format(Text("Podepsaný PDF soubor [%s] byl mezitím nahrazen jiným souborem, mailem se "
                                 "neodesílá.")
                                .c_str(),
                            target),
                     nullptr);
    return {};
}

bool TPdfFinisher::MakeFolder(const std::string& folder) {
    if (folder.empty()) return true;
    // Made folder by folder in the folders checked on the way: a link another user planted where
    // a sub-folder goes is refused, and the storing that follows says so with the file's name.
    std::string refusedLink;
    if (OpenTrustedFolder(Fs(RemoveBackSlash(folder)), refusedLink, 0777).Valid()) return true;
    if (refusedLink.empty()) job_.ReportError(Format(Text("Nelze založit adresář [%s]!").c_str(), folder), nullptr);
    return false;
}

bool TPdfFinisher::Sign(const std::string& target, bool showDialogIfMissing) {
    const TIniPrint& ini = job_.JobSettings();
    const bool own = job_.State.SignRequested;
    const std::string setting =
        own && !job_.State.SignSettingName.empty() ? job_.State.SignSettingName : ini.DefaultSignSetting;
    try {
        return delivery_.Sign(job_, target, setting, own ? job_.State.SignPosX : -1, own ? job_.State.SignPosY : -1,
                              showDialogIfMissing);
    } catch (const std::exception& error) {
        job_.ReportError(error.what(), &error);
        return false;
    }
}

void TPdfFinisher::Show(const std::string& target) {
    try {
        delivery_.Show(job_, target, job_.State.PdfPassword);
    } catch (const std::exception& error) {
        job_.ReportError(Format(Text("Nelze zobrazit PDF soubor [%s] v prohlížeči!").c_str(), target), &error);
    }
}

std::string TPdfFinisher::MakePdfFileName() { return PdfFileName(0); }

std::string TPdfFinisher::PdfFileName(int order) {
    const TIniPrint& ini = job_.JobSettings();
    const std::string constant = STrim(ini.PDFConstFileName);
    const auto date = [&ini](const char* fallback) {
        return FormatDateTimePattern(ini.PDFFileDateFormat.empty() ? fallback : ini.PDFFileDateFormat,
                                     std::chrono::system_clock::now());
    };
    std::string name;
    switch (ini.PDFAutosaveNameType) {
    case 1:
        name = constant + date("yyyymmdd-hh_nn_ss_zz");
        break;
    case 2:
        name = constant + PdfFileOrder(order);
        break;
    case 3: {
        name = constant + PdfFileOrder(order) + "-" + date("yyyymmdd-hh_nn_ss");
        break;
    }
    case 4:
        name = ini.PDFConstFileName;
        break;
    default:
        // Values beyond the list would name the PDF after the spool file in its own folder,
        // where the next pass would print it: they name it like 0.
        name = ExtractFileName(job_.InputFileText());
        break;
    }
    // A folder in the settings' constant name is made below the PDF folder, like one the data
    // name, and never leads out of it.
    return WithPdfExtension(ConfinedDataName(name));
}

bool TPdfFinisher::NumberedNames() const {
    const std::uint8_t type = job_.JobSettings().PDFAutosaveNameType;
    return type == 2 || type == 3;
}

TFileIdentity TPdfFinisher::ClaimNumberedName(std::string& name,
                                              const std::function<std::string(const std::string&)>& targetOf) {
    const std::string path = Fs(targetOf(name));
    const std::string folderName = ExtractFilePath(path);
    const detail::UniqueFd folder = TrustedFolderOf(path);
    if (!folder.Valid()) return {};
    // Another program (another user's, or one whose counter could not be stored) may have used
    // the number: the counter moves on to the first number whose name is free. The numbers after
    // the one taken are tried without asking the settings file each time; the one claimed is
    // taken from it once at the end, so that the counter goes on after it.
    const int first = order_;
    std::string candidate = name;
    const auto nameOf = [&](std::uint64_t index) -> std::string {
        if (index == 0) return ExtractFileName(path);
        const std::uint64_t order = std::min<std::uint64_t>(static_cast<std::uint64_t>(first) + index, INT_MAX);
        candidate = PdfFileName(static_cast<int>(order));
        // A number that would lead into another folder (a date format with "/") is no name here.
        const std::string file = Fs(targetOf(candidate));
        return ExtractFilePath(file) == folderName ? ExtractFileName(file) : std::string();
    };
    const std::optional<TClaimedName> claim = ClaimFirstFreeName(folder.Get(), folderName, nameOf, 0666);
    if (!claim) {
        // Said the same at every try of the file: the folder, not a number, which each try takes
        // anew.
        throw IoError(
            Format(Text("Ve složce [%s] se pro PDF soubor nenašlo volné číslo.").c_str(), Utf8ToAnsi(folderName)),
            folderName, EEXIST);
    }
    name = candidate;
    if (claim->Index > 0) PdfFileOrder(0, order_);
    return claim->Made;
}

std::string TPdfFinisher::PdfFileOrder(int order, int atLeast) {
    if (order == 0) {
        // A number that cannot be stored fails no job: said once, and the PDF is made.
        std::string notStored;
        order = job_.Ini.TakePDFFileOrder(&notStored, atLeast);
        if (!notStored.empty()) job_.ReportError(notStored, nullptr);
    }
    order_ = order;
    const std::string text = std::to_string(order);
    return job_.JobSettings().PDFFileOrderFillZero ? SPadL(text, 8, '0') : text;
}

void TPdfFinisher::SetShowPdfAfterSave(bool value) {
    if (job_.Ini.ShowPDFAfterSave == value) return;
    // The PDF is saved by now: a choice that cannot be stored (another user's shared settings
    // file) is said, and the job stays done.
    try {
        job_.Ini.SaveShowPDFAfterSave(value);
    } catch (const IoError& error) {
        job_.Ini.ShowPDFAfterSave = value;
        job_.ReportError(error.Message(), nullptr);
    }
}

bool TPdfFinisher::HasDefaultSigning(bool ignoreSignAfterSave) const {
    const TIniPrint& ini = job_.JobSettings();
    return !ini.DefaultSignSetting.empty() && (ignoreSignAfterSave || ini.PDFSignAfterSave);
}

}  // namespace sg
