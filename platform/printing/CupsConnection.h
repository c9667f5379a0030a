#pragma once

// Private to the CUPS printer layer: a connection to the scheduler and the layer's messages.

#include "platform/printing/TCupsLibrary.h"

#include <cups/cups.h>

#include <memory>
#include <string>

namespace sg::cups {

struct TWaitState;
struct HttpCloser {
    // The silence count of the connection's waits (CupsConnection.cpp), kept as long as it is.
    std::shared_ptr<TWaitState> wait;
    void operator()(http_t* http) const { Cups().httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { Cups().ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

// A new connection to the scheduler (the one at the address SchedulerAddress gave, when one is
// given); a PrinterError when it cannot be reached. (The library
// ignores SIGPIPE once it connects, so a scheduler that goes away in the middle of a job makes
// writes fail rather than ending the process.)
Connection Connect(const std::string& printer = {}, const std::string& scheduler = {});

// The address of the scheduler that Connect reaches: "host:port", or the path of a local socket.
std::string SchedulerAddress();

// The client library's account of its last failure, as Windows-1250 text.
std::string LastError();

// Whether the last request of this thread went without an answer: the wait for the scheduler was
// given up, or the connection broke first. What it asked for may have happened or not.
bool Unanswered();

// Forgets how the waits of this thread ended so far: a call of the layer begins on it.
void ForgetLastWait();

// Whether a wait of this thread's last request was given up (the scheduler was silent, or the
// call's caller no longer waits): the status the library answers then is not the scheduler's.
bool WaitGivenUp();

// Whether an IPP status is a success.
bool Succeeded(ipp_status_t status);

// A PrinterError for the queue: the Czech message (UTF-8 format with one "%s" for the queue)
// followed by the library's account of the failure. A queue the scheduler does not know gets
// the message that says so instead.
[[noreturn]] void Fail(const char* message, const std::string& queue);

}  // namespace sg::cups
