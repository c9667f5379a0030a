/*
 * Builds a MIME message with a text part and attachments, and hands it out in pieces so
 * attachments are streamed from their files. The constructor opens every attachment first, then
 * lays out pieces_. These are text pieces of headers and boundaries, with one piece per file
 * between them standing for that file's Base64 lines; size_ is summed from the same layout. Read
 * copies from pending_, which FillPending refills with the next text piece or the next chunk of
 * the current file. The message can be read through only once: text pieces are moved out as they
 * are used, and each file is closed when done.
 */
#include "platform/mail/TMimeMessage.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/files/InputFile.h"
#include "base/files/PathNames.h"
#include "base/text/Ansi.h"
#include "base/text/Base64.h"
#include "base/text/GStrUtils.h"
#include "platform/mail/MailError.h"
#include "platform/mail/MailHeaders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>

namespace sg {

namespace {

// 57 bytes make exactly one Base64 line.
constexpr std::size_t kLineBytes = 57;  // 76 Base64 characters
// A chunk is 1024 lines, a multiple of 57 bytes, so no line straddles two chunks.
constexpr std::size_t kChunkLines = 1024;

std::string Czech(const char* utf8) { return Utf8ToAnsi(utf8); }

std::string RandomHex(int digits) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < digits; ++i) out += kHex[random() & 15];
    return out;
}

// tm_gmtoff is in seconds: an offset of 3600 gives "+0100", and one of -5400 gives "-0130".
std::string DateHeader(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const long offset = local.tm_gmtoff / 60;
    const long absolute = offset < 0 ? -offset : offset;
    return Format("%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                  kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', absolute / 60, absolute % 60);
}

// A file name as a header parameter: plain when it is simple ASCII, else in RFC 2231 form
// (UTF-8) beside an encoded-word form for older readers.
std::string NameParameters(const std::string& parameter, const std::string& name) {
    // A name of printable ASCII without a quote or backslash goes in as a quoted string. Any other
    // name is converted to UTF-8 and percent-encoded byte by byte, keeping letters, digits, ".",
    // "-" and "_", so "a b.pdf" becomes filename*=UTF-8''a%20b.pdf.
    const std::string safe = HeaderSafe(name);
    bool plain = true;
    for (const char c : safe) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E || c == '"' || c == '\\') plain = false;
    }
    if (plain) return parameter + "=\"" + safe + "\"";
    std::string encoded;
    for (const char c : AnsiToUtf8(safe)) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '.' || c == '-' ||
            c == '_') {
            encoded += c;
        } else {
            encoded += Format("%%%02X", u);
        }
    }
    return parameter + "*=UTF-8''" + encoded;
}

// The extension is compared in upper case, so ".pdf" and ".Pdf" both give application/pdf.
std::string ContentTypeOf(const std::string& name) {
    return SUpper(ExtractFileExt(name)) == ".PDF" ? "application/pdf" : "application/octet-stream";
}

// The domain goes into the Message-ID. A domain with any character besides letters, digits, "."
// and "-", or no domain at all, becomes "localhost".
std::string SenderDomain(const std::string& from) {
    const std::string address = AddressPart(HeaderSafe(from));
    const auto at = address.rfind('@');
    std::string domain = at == std::string::npos ? std::string() : address.substr(at + 1);
    for (const char c : domain)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return "localhost";
    return domain.empty() ? "localhost" : domain;
}

}  // namespace

// Gives the size of the Base64 lines FillPending writes for n bytes: 4 characters per started 3
// bytes, plus a CRLF per started line of 76. For 58 bytes that is 80 characters on 2 lines, 84 in
// all; for 0 bytes it is 0.
std::uint64_t Base64LinesSize(std::uint64_t n) {
    const std::uint64_t chars = (n + 2) / 3 * 4;
    return chars + (chars + 75) / 76 * 2;
}

std::string QuotedPrintable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::string line;
    // A hard end closes a line of the text with CRLF. A soft end adds "=" first, which the reader
    // removes when it joins the lines.
    const auto endLine = [&](bool hard) {
        // A blank or tab at the end of a line would be lost on the way.
        if (hard && !line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            const char last = line.back();
            line.pop_back();
            line += '=';
            line += kHex[static_cast<unsigned char>(last) >> 4];
            line += kHex[static_cast<unsigned char>(last) & 15];
        }
        out += line;
        out += hard ? "\r\n" : "=\r\n";
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CRLF, a lone CR and a lone LF each end one line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endLine(true);
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        std::string piece;
        if ((u >= 33 && u <= 126 && c != '=') || c == ' ' || c == '\t') {
            // A "." opening a line is left to the SMTP layer, which doubles it.
            piece = c;
        } else {
            piece = {'=', kHex[u >> 4], kHex[u & 15]};
        }
        // A line is broken before it would pass 75 characters, so with the "=" of the soft break
        // it stays within 76. An "=XX" triplet is never split.
        if (line.size() + piece.size() > 75) endLine(false);
        line += piece;
    }
    // A text that does not end in a line break still ends with CRLF; an empty text gives "".
    if (!line.empty()) endLine(true);
    return out;
}

// All attachments are opened and checked before any part is built, so a missing or replaced file
// raises MailError before anything is read.
TMimeMessage::TMimeMessage(const TMailContent& content, std::time_t date) {
    for (const std::string& file : content.Attachments) {
        // The file is opened now, so that the one checked is the one sent.
        const auto pinned = content.Pinned.find(file);
        const bool isPinned = pinned != content.Pinned.end();
        detail::UniqueFd fd = OpenInputFile(file, isPinned ? O_NOFOLLOW : 0);
        // errno is kept at once, because the fstat below may change it.
        const int openError = errno;
        struct stat info {};
        // For a pinned file, a different device and inode, or any open failure other than ENOENT,
        // counts as a replaced file. A pinned file that is simply gone falls through to the
        // missing-file message.
        if (isPinned &&
            (fd.Valid() ? ::fstat(fd.Get(), &info) != 0 || !pinned->second.SameFile(TFileIdentity::From(info))
                        : openError != ENOENT)) {
            // Somebody put another file (or a link) under the name since it was stored: what it
            // stands for now is never sent.
            throw MailError(Format(Czech("Soubor přílohy [%s] byl mezitím nahrazen jiným souborem!\r\nOdesílání "
                                         "mailu je zrušeno.")
                                       .c_str(),
                                   Utf8ToAnsi(file)));
        }
        if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0) {
            throw MailError(Format(Czech("Neexistuje soubor přílohy [%s]!\r\nOdesílání mailu je zrušeno.").c_str(),
                                   Utf8ToAnsi(file)));
        }
        // The size is taken now, and FillPending reads exactly that many bytes.
        files_.push_back({Utf8ToAnsi(ExtractFileName(file)), std::move(fd), static_cast<std::uint64_t>(info.st_size)});
    }

    // In a boundary, "=" followed by "_" cannot occur in quoted-printable text, where "=" is
    // always followed by hex digits or a line break, nor in Base64 lines.
    const std::string outer = "=_SG_" + RandomHex(24);
    std::string head;
    head += "From: " + FormatAddressHeader(content.From) + "\r\n";
    head += "To: " + FormatAddressHeader(SStrTran(content.To, ";", ",")) + "\r\n";
    head += "Subject: " + EncodeHeaderText(STrim(content.Subject), 9) + "\r\n";
    // A date of 0 means the current time.
    head += "Date: " + DateHeader(date != 0 ? date : std::time(nullptr)) + "\r\n";
    head += "Message-ID: <" + RandomHex(16) + "." + RandomHex(16) + "@" + SenderDomain(content.From) + ">\r\n";
    head += "MIME-Version: 1.0\r\n";
    head += "X-Mailer: Spoolgate\r\n";
    head += "Content-Type: multipart/mixed; boundary=\"" + outer + "\"\r\n";
    head += "\r\nThis is a multi-part message in MIME format.\r\n";
    if (!STrim(content.Body).empty()) {
        head += "\r\n--" + outer + "\r\n";
        head += "Content-Type: text/plain; charset=\"windows-1250\"\r\n";
        head += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        head += QuotedPrintable(content.Body);
    }
    pieces_.push_back({std::move(head)});
    // Each attachment sits in a multipart/mixed part of its own: header text, then the file's
    // lines, then the inner closing boundary.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const std::string inner = "=_SG_" + RandomHex(24);
        std::string part = "\r\n--" + outer + "\r\n";
        part += "Content-Type: multipart/mixed; boundary=\"" + inner + "\"\r\n\r\n";
        part += "--" + inner + "\r\n";
        part +=
            "Content-Type: " + ContentTypeOf(files_[i].Name) + "; " + NameParameters("name", files_[i].Name) + "\r\n";
        part += "Content-Transfer-Encoding: base64\r\n";
        part += "Content-Disposition: attachment; " + NameParameters("filename", files_[i].Name) + "\r\n\r\n";
        pieces_.push_back({std::move(part)});
        // A piece with no text and File set to the attachment's index stands for that file's
        // Base64 lines.
        pieces_.push_back({{}, static_cast<int>(i)});
        pieces_.push_back({"--" + inner + "--\r\n"});
    }
    pieces_.push_back({"\r\n--" + outer + "--\r\n"});

    // size_ equals what Read hands out, because Base64LinesSize counts the same 57-byte lines that
    // FillPending writes.
    for (const TPiece& piece : pieces_)
        size_ +=
            piece.File < 0 ? piece.Text.size() : Base64LinesSize(files_[static_cast<std::size_t>(piece.File)].Bytes);
}

// Returns false only when every piece has been handed out. A text piece is moved out whole. A file
// piece gives at most one chunk per call and stays current until fileRead_ reaches the file's
// size.
bool TMimeMessage::FillPending() {
    pending_.clear();
    pendingPos_ = 0;
    while (piece_ < pieces_.size()) {
        TPiece& piece = pieces_[piece_];
        if (piece.File < 0) {
            pending_ = std::move(piece.Text);
            ++piece_;
            return true;
        }
        TAttachment& file = files_[static_cast<std::size_t>(piece.File)];
        if (fileRead_ < file.Bytes) {
            const std::uint64_t want = std::min<std::uint64_t>(kLineBytes * kChunkLines, file.Bytes - fileRead_);
            std::string bytes(static_cast<std::size_t>(want), '\0');
            std::size_t got = 0;
            while (got < bytes.size()) {
                const ssize_t n =
                    ::pread(file.Fd.Get(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(fileRead_ + got));
                if (n < 0 && errno == EINTR) continue;
                // An end of file before the stored size (error 0) means the file shrank; that and
                // a read error both raise IoError.
                if (n <= 0) {
                    const int error = n < 0 ? errno : 0;
                    throw IoError(Format(Czech("Soubor přílohy [%s] nelze přečíst. %s").c_str(), file.Name,
                                         error != 0 ? std::string(ErrnoText(error))
                                                    : Czech("Soubor se během odesílání zkrátil.")),
                                  file.Name, error);
                }
                got += static_cast<std::size_t>(n);
            }
            fileRead_ += got;
            for (std::size_t at = 0; at < got; at += kLineBytes) {
                AppendBase64(pending_, std::string_view(bytes).substr(at, kLineBytes));
                pending_ += "\r\n";
            }
            return true;
        }
        // The file is closed as soon as its lines are out, and fileRead_ starts again at 0 for the
        // next file.
        file.Fd.Reset();
        fileRead_ = 0;
        ++piece_;
    }
    return false;
}

// Fills the buffer across piece boundaries and returns less than size only at the end; 0 means
// nothing is left.
std::size_t TMimeMessage::Read(char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (pendingPos_ >= pending_.size() && !FillPending()) break;
        const std::size_t n = std::min(size - done, pending_.size() - pendingPos_);
        pending_.copy(buffer + done, n, pendingPos_);
        pendingPos_ += n;
        done += n;
    }
    return done;
}

// Reads the rest of the message into one string; once the message has been read through, it
// returns "".
std::string TMimeMessage::Text() {
    std::string out;
    char buffer[65536];
    while (const std::size_t n = Read(buffer, sizeof buffer)) out.append(buffer, n);
    return out;
}

}  // namespace sg
