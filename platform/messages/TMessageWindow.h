#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "base/UniqueFd.h"
#include "platform/messages/WindowMessages.h"

namespace sg {

// A window that other processes of the same user can find by class and title and post messages
// to (see WindowMessages.h). It exists from construction to destruction; when the process dies
// without destroying it, the next FindWindow or PostMessage that meets it removes what is left.
//
// The window never blocks: Fd() turns readable when messages may be waiting (a QSocketNotifier
// can watch it), and ReadMessages() then takes every message that has arrived. Messages from
// another user are dropped unread, as are records that are not messages.
class TMessageWindow {
public:
    // Registers a window. className and title are Windows-1250 texts without NUL bytes.
    // Raises SpoolgateError for such a byte, IoError when the folder or the socket cannot be used.
    TMessageWindow(std::string className, std::string title, const std::string& folder = {});
    ~TMessageWindow();
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;

    HWND Handle() const { return handle_; }
    const std::string& ClassName() const { return className_; }
    const std::string& Title() const { return title_; }

    // Readable (poll, select, QSocketNotifier) while something waits to be read.
    int Fd() const { return epoll_.Get(); }
    // The messages that have arrived, oldest first; empty when none. Never waits.
    std::vector<TWindowMessage> ReadMessages();
    // Waits until Fd() is readable or timeoutMs passes (-1: no limit); true when readable.
    bool WaitForMessages(int timeoutMs) const;

private:
    void AcceptConnections(std::vector<TWindowMessage>& out);
    // Reads the one record of a connection; false while it has not arrived yet.
    bool ReadRecord(int fd, pid_t pid, std::vector<TWindowMessage>& out);
    void DropPending(int fd);

    std::string folder_;
    std::string className_;
    std::string title_;
    HWND handle_ = 0;
    detail::UniqueFd listener_;
    detail::UniqueFd info_;   // holds the lock that tells others this window lives
    detail::UniqueFd epoll_;  // the listener and the connections whose record has not arrived yet
    struct TPending {
        detail::UniqueFd Fd;
        pid_t Pid;
    };
    std::vector<TPending> pending_;  // oldest first
};

}  // namespace sg
