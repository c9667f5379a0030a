#pragma once

#include "base/UniqueFd.h"
#include "base/files/TFileIdentity.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace sg {

// What a mail says. Texts are Windows-1250; attachments are file-system names.
struct TMailContent {
    std::string From;     // the sender, "address" or "name <address>"
    std::string To;       // the recipients for the header, separated by "," (or ";")
    std::string Subject;  // trimmed for the header
    std::string Body;     // lines separated by CR LF, LF or CR; a blank body gives no text part
    std::vector<std::string> Attachments;
    // Attachments that must be one particular file (a PDF a job stored in a folder others may
    // write to): the name is opened without following a link, and anything but that file (device
    // and inode) under it stops the mail. Keyed by the name as Attachments gives it.
    std::map<std::string, TFileIdentity> Pinned;
};

// A mail as one MIME message, read out piece by piece so that a large PDF is never held in
// memory: a "multipart/mixed" main part; the body as a "text/plain" part in windows-1250,
// quoted-printable; each attachment in a "multipart/mixed" part of its own that holds the file in
// Base64. The subject and names go into the header as RFC 2047 encoded words; CR and LF from the
// texts never reach the header.
//
// The attachments are opened when the message is made (MailError with the message of a missing
// attachment, or of a pinned one that is no longer the file it was); their size then fixes
// Size(), which is the exact number of bytes Read gives.
class TMimeMessage {
public:
    // date: the Date header's time; 0 takes the clock. The boundaries and the Message-ID are
    // random.
    explicit TMimeMessage(const TMailContent& content, std::time_t date = 0);

    std::uint64_t Size() const { return size_; }
    // Copies the next bytes into buffer; 0 at the end. IoError when an attachment cannot be read
    // or changed its size meanwhile.
    std::size_t Read(char* buffer, std::size_t size);
    // The whole message (for tests and small mails).
    std::string Text();

private:
    struct TPiece {
        std::string Text;  // literal bytes, or
        int File = -1;     // the index of an attachment whose Base64 lines come here
    };
    struct TAttachment {
        std::string Name;
        detail::UniqueFd Fd;
        std::uint64_t Bytes = 0;
    };

    bool FillPending();

    std::vector<TPiece> pieces_;
    std::vector<TAttachment> files_;
    std::uint64_t size_ = 0;
    std::size_t piece_ = 0;
    std::uint64_t fileRead_ = 0;  // bytes of the current attachment read so far
    std::string pending_;
    std::size_t pendingPos_ = 0;
};

// The number of bytes the Base64 lines (76 characters and CR LF each) of n bytes take.
std::uint64_t Base64LinesSize(std::uint64_t n);

// The text as quoted-printable lines (RFC 2045), line breaks as CR LF.
std::string QuotedPrintable(std::string_view text);

}  // namespace sg
