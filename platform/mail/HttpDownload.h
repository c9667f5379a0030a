#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sg {

// One file fetched by HTTPS GET (libcurl), on the caller's thread: the transfer runs in short
// turns, and between two turns the caller's Pump lets its own events run, so that a window stays
// answering while a server is slow. The server's certificate and host name are always checked.

struct THttpDownloadOptions {
    // A file of trusted certificates (PEM); "" trusts the system's store.
    std::string CaFile;
    // A connection (with its TLS handshake) not made within this fails.
    long ConnectTimeoutMs = 5000;
    // A transfer that receives nothing for this long fails (whole seconds, at least one).
    long StallTimeoutMs = 10000;
    // The whole transfer; 0 for no limit.
    long TotalTimeoutMs = 0;
    // More bytes than this end the transfer as too large; 0 for no limit.
    std::int64_t MaxBytes = 0;
    // Called between two turns (about every 50 ms) with the percent received so far (0 while the
    // server has not said how much it sends); true stops the transfer.
    std::function<bool(int percent)> Pump;
};

struct THttpDownloadResult {
    enum class TStatus {
        Ok,         // status 200 and every byte received
        NotFound,   // status 404
        HttpError,  // any other status
        TooLarge,   // more than MaxBytes
        Cancelled,  // Pump asked to stop
        Failed,     // no connection, time-out, certificate refused, disk error
    };
    TStatus Status = TStatus::Failed;
    long HttpCode = 0;
    // Why it failed, Windows-1250; empty on success.
    std::string Error;

    bool Ok() const { return Status == TStatus::Ok; }
};

// Fetches url (https only; at most three redirects, to https only) into fileName. The file is
// replaced only by a complete answer of status 200: the bytes go to a new file beside it, created
// exclusively and readable by the user alone, which is renamed over fileName at the end and
// deleted on any failure, so that a failed transfer never leaves a half file or destroys an old
// one. The target's folder is created when missing. Never raises.
THttpDownloadResult FTPFileReceive(const std::string& url, const std::string& fileName,
                                   const THttpDownloadOptions& options = {});

}  // namespace sg
