/*
 * Signs a PDF for a print job. SignPdf reads the source whole and inspects it, then loads the
 * setting's certificate. It builds a TPdfSignatureRequest from the setting and the arguments,
 * signs the bytes with a CMS signature that TimestampNeeded can time-stamp, and writes the result
 * atomically over the target. SignPdfBySetting and SignPdfToFolder only choose the setting or the
 * target before calling SignPdf, and ShowSignSaveDialog hands off to a dialog callback. Every
 * failure goes to the job's ReportError and answers false; LastSignError carries the time-stamp
 * failure text from TimestampNeeded to SignPdf's message, so each of them clears it first.
 */
#include "engine/delivery/TPdfSigning.h"

#include "base/Format.h"
#include "base/files/AtomicFile.h"
#include "base/files/FileOperations.h"
#include "base/files/InputFile.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/SignatureFont.h"
#include "engine/delivery/SigningPlacement.h"
#include "pdfsign/CmsSignature.h"
#include "pdfsign/PdfSignatures.h"
#include "pdfsign/SigningError.h"
#include "pdfsign/TCertificateStore.h"
#include "pdfsign/TGFileTSPClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <optional>

namespace sg {

namespace {

// Converts UTF-8 literals to the Windows-1250 text that messages use.
std::string Text(const char* utf8) { return Utf8ToAnsi(utf8); }
// Converts Windows-1250 names to UTF-8 for the file-system calls.
std::string Fs(const std::string& name) { return AnsiToUtf8(name); }

// Device and inode together name a file whatever path reaches it, so equal identities mean one
// file under two names.
struct TIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const TIdentity&) const = default;
};

// stat follows links, so a link and its target give the same identity; nullopt when the name
// cannot be stat'ed.
std::optional<TIdentity> IdentityOf(const std::string& fsName) {
    struct stat st {};
    if (::stat(fsName.c_str(), &st) != 0) return std::nullopt;
    return TIdentity{st.st_dev, st.st_ino};
}

// The whole file and its mode; nullopt when it cannot be read.
std::optional<std::string> ReadWhole(const std::string& fsName, mode_t& mode) {
    const detail::UniqueFd opened = OpenInputFile(fsName);
    if (!opened.Valid()) return std::nullopt;
    const int fd = opened.Get();
    struct stat st {};
    std::string data;
    bool ok = ::fstat(fd, &st) == 0;
    // Keeps the permission bits including setuid, setgid and sticky; SignPdf later masks them down
    // to 0777 for the signed file.
    mode = st.st_mode & 07777;
    char buffer[65536];
    ssize_t n = 0;
    while (ok && (n = ::read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(n));
    // A read error (n < 0) or a failed fstat answers nullopt rather than a truncated file.
    if (!ok || n < 0) return std::nullopt;
    return data;
}

// An id string as it can be shown: its non-empty parts between the bytes 3, joined by " / ".
std::string ShownId(const std::string& id) {
    std::string out, part;
    // The appended byte 3 flushes the last part through the same branch as the others. Example:
    // "A\x03 \x03B" gives "A / B", and the blank middle part is dropped.
    for (char c : STrim(id) + '\x03') {
        if (c != '\x03') {
            part += c;
            continue;
        }
        if (!STrim(part).empty()) out += (out.empty() ? "" : " / ") + STrim(part);
        part.clear();
    }
    return out;
}

// 1 is the last page, 2 is all pages, and any other value (0, 3, negative) is the first.
TPdfSignatureRequest::TPages PagesOf(int choice) {
    switch (choice) {
    case 1:
        return TPdfSignatureRequest::TPages::Last;
    case 2:
        return TPdfSignatureRequest::TPages::All;
    default:
        return TPdfSignatureRequest::TPages::First;
    }
}

}  // namespace

TPdfSigning::TPdfSigning(TPrintObject& job) : StoreFolder(TCertificateStore::DefaultFolder()), job_(job) {}

const TSigningRec* TPdfSigning::FindSigningSetting(const std::string& name) const {
    const std::string wanted = SUpperCase(STrim(name));
    if (wanted.empty() || job_.Request.SigningList == nullptr) return nullptr;
    for (const TSigningRec& rec : *job_.Request.SigningList) {
        if (SUpperCase(STrim(rec.Name)) == wanted) return &rec;
    }
    return nullptr;
}

// Any SigningError from the TSA client is rethrown unchanged, after its text, prefixed with the
// server's name, is kept in LastSignError for SignPdf's message.
std::string TPdfSigning::TimestampNeeded(const TSigningRec& setting, std::string_view signatureValue) {
    LastSignError.clear();
    try {
        return TGFileTSPClient(Fs(STrim(setting.TSAServerHTTP)), TimestampTimeoutMs).Timestamp(signatureValue);
    } catch (const SigningError& e) {
        LastSignError =
            Format(Text("Časovou značku PDF podpisu nelze načíst ze serveru [%s].").c_str(), setting.TSAServerHTTP) +
            " " + e.what();
        throw;
    }
}

bool TPdfSigning::SignPdf(const std::string& source, const std::string& target, const TSigningRec& setting,
                          const std::string& reason, const std::string& contactInfo, const std::string& location, int x,
                          int y, int pageIndex, int pageChoice) {
    LastSignError.clear();
    const std::string sourceFs = Fs(STrim(source)), targetFs = Fs(STrim(target));
    mode_t mode = 0600;
    // The identity is taken before the read, so that later the source can be recognised as still
    // the file that was signed.
    const std::optional<TIdentity> sourceId = IdentityOf(sourceFs);
    const std::optional<std::string> original = ReadWhole(sourceFs, mode);
    if (!original || !sourceId) {
        job_.ReportError(Text("Nelze vytvořit pracovní soubor pro podepsání PDF!"), nullptr);
        return false;
    }

    TPdfFacts facts;
    try {
        // facts.Pages bounds the single-page choice below; an encrypted file gets its own message.
        facts = InspectPdf(*original);
    } catch (const SigningError& e) {
        if (e.Kind() == SigningError::TKind::Encrypted) {
            job_.ReportError(Text("Nelze podepsat zaheslovaný soubor PDF!"), nullptr);
        } else {
            job_.ReportError(Text("V průběhu podepisování vznikla chyba."), &e);
        }
        return false;
    }

    TSigningIdentity identity;
    try {
        // A certificate that is absent from the store and one whose lookup throws share the first
        // line of the message; only the second line differs.
        if (!TCertificateStore(StoreFolder).FindCertificate(setting.Certificate, identity)) {
            job_.ReportError(Format(Text("Nelze načíst certifikát [%s].").c_str(), ShownId(setting.Certificate)) +
                                 "\r\n" +
                                 Format(Text("V úložišti certifikátů [%s] takový certifikát není.").c_str(),
                                        Utf8ToAnsi(StoreFolder)),
                             nullptr);
            return false;
        }
    } catch (const SigningError& e) {
        job_.ReportError(
            Format(Text("Nelze načíst certifikát [%s].").c_str(), ShownId(setting.Certificate)) + "\r\n" + e.what(),
            nullptr);
        return false;
    }

    TPdfSignatureRequest request;
    request.SigningTime = std::time(nullptr);
    // Falls back to the whole subject when the certificate has no common name.
    request.Name = identity.Info.CommonName.empty() ? identity.Info.Subject : identity.Info.CommonName;
    request.Reason = reason;
    request.ContactInfo = contactInfo;
    request.Location = location;
    // Example with 5 pages: pageChoice 3 and pageIndex 4 signs page 4 only; pageChoice 3 and
    // pageIndex 7 falls back to setting.SignOnPage; pageChoice -1 also uses SignOnPage; pageChoice
    // 1 signs the last page.
    if (pageChoice == 3 && pageIndex >= 0 && pageIndex < facts.Pages) {
        request.Pages = TPdfSignatureRequest::TPages::One;
        request.PageIndex = pageIndex;
    } else {
        request.Pages = PagesOf(pageChoice >= 0 && pageChoice != 3 ? pageChoice : setting.SignOnPage);
    }
    // A position is set when the setting has a preset or when both coordinates are given; x and y
    // pass through ApplySignPositionPreset before they are stored.
    if (setting.SignPosition != 0 || (x >= 0 && y >= 0)) {
        ApplySignPositionPreset(setting, x, y);
        request.X = x, request.Y = y;
    }
    const std::string ico = STrim(job_.Ini.SignIco);
    // An icon whose file is absent is skipped without a message. One that exists but fails the
    // checks below is reported, and the signing goes on without a background.
    if (!ico.empty() && ::access(Fs(ico).c_str(), F_OK) == 0) {
        const std::size_t dot = ico.rfind('.');
        // Example: "sig.jp2" gives ".JP2" and is accepted; a name without a dot gives an empty
        // extension and is reported.
        const std::string ext = SUpperCase(dot == std::string::npos ? std::string() : ico.substr(dot));
        mode_t unused = 0;
        // The mode is not needed here; the bytes are checked for a JPEG 2000 size and then
        // embedded.
        const std::optional<std::string> picture = ReadWhole(Fs(ico), unused);
        int width = 0, height = 0;
        if (ext != ".JP2" && ext != ".J2K" && ext != ".JPX" && ext != ".JPF" && ext != ".J2C") {
            job_.ReportError(Format(Text("Obrázek [%s] pro pozadí podpisu není typu JPEG2000").c_str(), ico), nullptr);
        } else if (!picture || !JpxImageSize(*picture, width, height)) {
            job_.ReportError(Format(Text("Nelze načíst obrázek [%s] pro pozadí podpisu").c_str(), ico), nullptr);
        } else {
            request.BackgroundJpx = *picture;
        }
    }
    // 1 is visible, 2 is certification, and any other value is invisible.
    switch (setting.DoSignType) {
    case 1:
        request.Type = TPdfSignatureRequest::TType::Visible;
        break;
    case 2:
        request.Type = TPdfSignatureRequest::TType::Certification;
        break;
    default:
        request.Type = TPdfSignatureRequest::TType::Invisible;
        break;
    }
    if (request.Type != TPdfSignatureRequest::TType::Invisible) {
        request.FontName = job_.Ini.SignFontPostCriptName;
        // The text's letters travel with it: a standard font that is not embedded need not hold
        // "ě" or "ů", and some readers then leave them out.
        if (IFontService* fonts = job_.Fonts()) {
            // The font is built for each text by this lambda, and only when the job has a font
            // service; the pointer and the name are captured by value.
            request.EmbeddedFont = [fonts, name = request.FontName](const std::string& text) {
                return MakeSignatureFont(*fonts, name, text);
            };
        }
    }

    TTimestampSource timestamp;
    if (setting.NeedTSAServer) {
        const std::string url = SUpperCase(STrim(setting.TSAServerHTTP));
        // The check ignores case. A server without an http or https scheme is reported, but the
        // signing goes on with timestamp left empty.
        if (url.rfind("HTTP://", 0) == 0 || url.rfind("HTTPS://", 0) == 0) {
            // Captures setting and this by reference; the lambda is used only inside SignPdfBytes
            // below, while both still live.
            timestamp = [&](std::string_view value) { return TimestampNeeded(setting, value); };
        } else {
            job_.ReportError(
                Format(Text("Časovou značku PDF podpisu nelze načíst ze serveru [%s].").c_str(), setting.TSAServerHTTP),
                nullptr);
        }
    }

    std::string signedPdf;
    try {
        signedPdf = SignPdfBytes(*original, request, [&](std::string_view data) {
            // The CMS covers the bytes that SignPdfBytes hands in, with the same SigningTime the
            // request carries.
            return MakeCmsSignature(identity, data, request.SigningTime, timestamp);
        });
    } catch (const std::exception& e) {
        std::string message = Text("V průběhu podepisování vznikla chyba.");
        // A time-stamp failure leaves its server-specific text in LastSignError, which is shown in
        // preference to the bare exception text.
        if (!LastSignError.empty())
            message += "\r\n" + LastSignError;
        else
            message += "\r\n" + std::string(e.what());
        job_.ReportError(message, &e);
        return false;
    }

    // The same file under another spelling (or through a link) is signed in place, and kept.
    const std::optional<TIdentity> targetId = IdentityOf(targetFs);
    // The comparison is made before writing, because after the atomic replace the target has a new
    // inode.
    const bool inPlace = targetId && *targetId == *sourceId;
    try {
        // The signed file gets the source's permissions without the setuid, setgid and sticky
        // bits.
        WriteFileAtomically(targetFs, signedPdf, mode & 0777);
    } catch (const std::exception& e) {
        job_.ReportError(Format(Text("Nelze překopírovat pracovní podepsaný soubor PDF do [%s].").c_str(), target), &e);
        return false;
    }
    // The source is deleted only when it is another file and still has the identity that was read,
    // so a source replaced meanwhile stays. Example: signing a.pdf into b.pdf deletes a.pdf;
    // signing it through a link to a.pdf keeps it.
    if (!inPlace && IdentityOf(sourceFs) == sourceId) DeleteFile(sourceFs);
    return true;
}

bool TPdfSigning::SignPdfBySetting(const std::string& fileName, const std::string& settingName, int x, int y,
                                   bool showDialogIfMissing, bool showDialog, bool hideMail) {
    const TSigningRec* setting = FindSigningSetting(settingName);
    // With showDialog the dialog takes over, nothing is signed here, and the answer is false.
    if (setting != nullptr && showDialog) {
        ShowSignSaveDialog(fileName, "", hideMail, settingName);
        return false;
    }
    if (setting != nullptr) {
        const TSigningRec copy = *setting;
        // Source and target are one name, and pageChoice -1 takes the setting's page.
        return SignPdf(fileName, fileName, copy, copy.Reason, copy.ContactInfo, copy.Location, x, y, -1, -1);
    }
    // A missing setting is reported every time; the dialog follows only when asked for.
    job_.ReportError(
        Format(Text("Nastavení [%s] pro podepsání PDF nebylo nalezeno. PDF nelze podepsat.").c_str(), settingName),
        nullptr);
    if (showDialogIfMissing) ShowSignSaveDialog(fileName, "", hideMail, settingName);
    return false;
}

bool TPdfSigning::SignPdfToFolder(const std::string& fileName, const TSigningRec& setting, const std::string& folder,
                                  int x, int y) {
    const std::string target = SignedFileName(fileName, folder);
    // When there is no '/', npos + 1 wraps to 0, which gives an empty folder and skips the
    // creation.
    const std::string targetFolder = target.substr(0, target.rfind('/') + 1);
    // A folder that is there but may not be written through (a link of another user) is not
    // "missing": the signing says why it cannot be written.
    struct stat st {};
    // A failed ForceDirectories is reported only when no directory stands there; either way
    // SignPdf runs and reports its own write failure.
    if (!targetFolder.empty() && !ForceDirectories(Fs(targetFolder)) &&
        !(::stat(Fs(targetFolder).c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        job_.ReportError(Format(Text("Nelze založit adresář [%s]!").c_str(), targetFolder), nullptr);
    }
    return SignPdf(fileName, target, setting, setting.Reason, setting.ContactInfo, setting.Location, x, y, -1, -1);
}

void TPdfSigning::ShowSignSaveDialog(const std::string& fileName, const std::string& folder, bool hideMail,
                                     const std::string& settingName) {
    // The object's own SignDialog is used before the job request's.
    if (SignDialog) {
        SignDialog(fileName, folder, hideMail, settingName);
        return;
    }
    if (job_.Request.SignDialog) {
        job_.Request.SignDialog(fileName, folder, hideMail, settingName);
        return;
    }
    job_.ReportError(Text("Dialog pro podepsání PDF souboru zatím není k dispozici."), nullptr);
}

}  // namespace sg
