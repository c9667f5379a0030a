/*
 * Downloads an HTTPS address into a file. The body goes into a temporary file in the target's
 * folder, which is renamed over the target only after a 200 answer, fsync and close, so a failed
 * or cancelled download leaves the target untouched and the temporary file is unlinked. The
 * libcurl multi interface drives the transfer in a loop that polls in 50 ms steps and hands the
 * caller's Pump a percentage, letting it cancel. The callbacks share a TTransfer with that loop,
 * and every outcome becomes a status, the HTTP code and a Czech reason converted to ANSI.
 */
#include "platform/mail/HttpDownload.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/UniqueFd.h"
#include "base/files/FileOperations.h"
#include "base/files/PathNames.h"
#include "base/process/TCurlLibrary.h"
#include "base/text/Ansi.h"
#include "platform/mail/CurlFailure.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace sg {
namespace {

using TStatus = THttpDownloadResult::TStatus;

// Lets unique_ptr free handles through the loaded library's cleanup functions.
struct TEasyFree {
    void operator()(CURL* c) const { Curl().easy_cleanup(c); }
};
struct TMultiFree {
    void operator()(CURLM* m) const { Curl().multi_cleanup(m); }
};

// What the transfer's callbacks share with the loop.
struct TTransfer {
    // Not owned: the descriptor belongs to the UniqueFd in FTPFileReceive.
    int fd = -1;
    // Counts every byte offered, including a chunk that was refused for overrunning maxBytes.
    std::int64_t received = 0;
    // Zero or less means no limit.
    std::int64_t maxBytes = 0;
    bool tooLarge = false;
    int writeErrno = 0;
    // Zero when the server sent no length.
    curl_off_t total = 0;
    curl_off_t now = 0;
};

// Any return other than the chunk's length makes libcurl abort the transfer. Example: maxBytes
// 1000 and two 600-byte chunks; the second brings received to 1200, so it is dropped unwritten and
// tooLarge is set.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<TTransfer*>(user);
    const std::size_t length = size * count;
    t->received += static_cast<std::int64_t>(length);
    if (t->maxBytes > 0 && t->received > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    std::size_t done = 0;
    // write may store fewer bytes than asked, and a signal can interrupt it, so it is retried
    // until the whole chunk is written.
    while (done < length) {
        const ssize_t n = ::write(t->fd, data + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            t->writeErrno = errno;
            return 0;
        }
        done += static_cast<std::size_t>(n);
    }
    return length;
}

int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* t = static_cast<TTransfer*>(user);
    t->total = dlTotal;
    t->now = dlNow;
    return 0;
}

// Example: 512 of 2048 bytes gives 25. An unknown total gives 0, and the clamp caps the value at
// 100 should now pass total.
int Percent(const TTransfer& t) {
    if (t.total <= 0) return 0;
    return static_cast<int>(std::clamp<curl_off_t>(t.now * 100 / t.total, 0, 100));
}

THttpDownloadResult Fail(TStatus status, std::string utf8Reason, long code = 0) {
    return {status, code, Utf8ToAnsi(utf8Reason)};
}

// Removes the partial file unless it was renamed into place.
struct TPartFile {
    std::string name;
    ~TPartFile() {
        if (!name.empty()) ::unlink(name.c_str());
    }
};

}  // namespace

THttpDownloadResult FTPFileReceive(const std::string& url, const std::string& fileName,
                                   const THttpDownloadOptions& options) {
    if (url.empty()) return Fail(TStatus::Failed, "Adresa souboru není zadána.");
    const std::string folder = ExtractFilePath(fileName);
    if (!folder.empty() && !ForceDirectories(folder)) {
        return Fail(TStatus::Failed, Format("Nelze založit adresář [%s].", folder));
    }
    // mkostemp replaces the XXXXXX in place, so name ends up holding the file actually created.
    // The same folder keeps the final rename within one filesystem.
    TPartFile part{NormalDir(folder.empty() ? "." : folder) + "." + ExtractFileName(fileName) + ".XXXXXX"};
    detail::UniqueFd fd(::mkostemp(part.name.data(), O_CLOEXEC));  // mode 0600, created exclusively
    if (!fd.Valid()) {
        const int error = errno;
        // Nothing was created, so there is nothing to unlink.
        part.name.clear();
        return Fail(TStatus::Failed,
                    Format("Nelze vytvořit soubor [%s] (%s).", fileName, AnsiToUtf8(ErrnoText(error))));
    }

    TTransfer transfer;
    transfer.fd = fd.Get();
    transfer.maxBytes = options.MaxBytes;
    // Declared before the easy handle so it is destroyed after it.
    char errorBuffer[CURL_ERROR_SIZE] = {};  // outlives the handle that writes into it
    try {
        // Any SpoolgateError that Curl() throws here becomes a Failed result instead of escaping.
        Curl();
    } catch (const SpoolgateError& e) { return Fail(TStatus::Failed, AnsiToUtf8(e.what())); }
    std::unique_ptr<CURL, TEasyFree> easy(Curl().easy_init());
    // Declared after the easy handle, so the multi handle is cleaned up first.
    std::unique_ptr<CURLM, TMultiFree> multi(Curl().multi_init());
    if (!easy || !multi) return Fail(TStatus::Failed, "Nelze spustit HTTP klienta.");
    CURL* c = easy.get();
    Curl().easy_setopt(c, CURLOPT_URL, url.c_str());
    // Plain HTTP would let anyone on the way swap what arrives.
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    Curl().easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    Curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.CaFile.empty()) Curl().easy_setopt(c, CURLOPT_CAINFO, options.CaFile.c_str());
    // An empty proxy string makes libcurl ignore proxy environment variables as well.
    Curl().easy_setopt(c, CURLOPT_PROXY, "");  // straight to the server, as the callers ask
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // At least 1 ms, because zero would mean libcurl's own default.
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::max(options.ConnectTimeoutMs, 1L));
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Slower than 1 byte a second for this long aborts the transfer; milliseconds round up to
    // whole seconds, so 2500 ms gives 3 s and zero gives 1 s.
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max((options.StallTimeoutMs + 999) / 1000, 1L));
    if (options.TotalTimeoutMs > 0) Curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, options.TotalTimeoutMs);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    Curl().easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // Enables the progress callback that feeds Percent.
    Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    Curl().easy_setopt(c, CURLOPT_USERAGENT, "Spoolgate");

    Curl().multi_add_handle(multi.get(), c);
    int running = 1;
    bool cancelled = false;
    CURLcode result = CURLE_OK;
    while (true) {
        // A multi failure maps to CURLE_FAILED_INIT, which CurlFailureText answers with the
        // library's own text.
        if (Curl().multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = Curl().multi_info_read(multi.get(), &left)) {
                if (message->msg == CURLMSG_DONE) result = message->data.result;
            }
            break;
        }
        // Pump returning true cancels; it is called once per turn of the loop.
        if (options.Pump && options.Pump(Percent(transfer))) {
            cancelled = true;
            break;
        }
        Curl().multi_poll(multi.get(), nullptr, 0, 50, nullptr);
    }
    // The handle leaves the multi handle before its response code is read and before either is
    // freed.
    Curl().multi_remove_handle(multi.get(), c);

    long code = 0;
    Curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    // Cancel, size overrun and write errors come before the curl result: they cause a generic
    // write failure there, or none at all when cancelled.
    if (cancelled) return Fail(TStatus::Cancelled, "Stahování bylo přerušeno.", code);
    if (transfer.tooLarge) return Fail(TStatus::TooLarge, "Soubor na serveru je větší, než má být.", code);
    if (transfer.writeErrno != 0) {
        return Fail(TStatus::Failed,
                    Format("Nelze zapsat soubor [%s] (%s).", fileName, AnsiToUtf8(ErrnoText(transfer.writeErrno))),
                    code);
    }
    if (result != CURLE_OK) {
        return Fail(TStatus::Failed, "Soubor ze serveru nelze stáhnout: " + CurlFailureText(result, errorBuffer) + ".",
                    code);
    }
    if (code == 404) return Fail(TStatus::NotFound, "Soubor na serveru není (HTTP 404).", code);
    // HTTP errors still leave the curl result OK, so the status code is checked separately.
    if (code != 200) return Fail(TStatus::HttpError, Format("Server odpověděl chybou HTTP %d.", int(code)), code);
    // The data must be on disk and the descriptor closed before the rename makes the file visible
    // under its name.
    if (::fsync(fd.Get()) != 0 || !fd.Close()) {
        return Fail(TStatus::Failed, Format("Nelze zapsat soubor [%s] (%s).", fileName, AnsiToUtf8(ErrnoText(errno))),
                    code);
    }
    if (::rename(part.name.c_str(), fileName.c_str()) != 0) {
        return Fail(TStatus::Failed, Format("Nelze vytvořit soubor [%s] (%s).", fileName, AnsiToUtf8(ErrnoText(errno))),
                    code);
    }
    // Keeps TPartFile from unlinking the file now in place.
    part.name.clear();
    return {TStatus::Ok, code, {}};
}

}  // namespace sg
