/*
 * Each setter that changes a value stops any TJvDirectoryThread and starts a new one with the
 * current settings. That thread reports through ThreadChanged or ThreadFailed, which set the
 * atomic changed_ flag or queue a message under errorMutex_, then count up the eventfd. The owner,
 * once Fd() is readable, calls DispatchChanges or WaitForChanges, which drain the count and run
 * the handlers on its own thread.
 */
#include "platform/spool/TJvDirectorySpy.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "platform/spool/TJvDirectoryThread.h"

namespace sg {

// Sets one bit per listed member; {dmFileNameChange, dmSizeChange} gives bits 0 and 3.
TJvDirMasks DirMasks(std::initializer_list<TJvDirMask> members) {
    TJvDirMasks masks;
    for (TJvDirMask m : members) masks.set(m);
    return masks;
}

TJvDirectorySpy::TJvDirectorySpy()
    : mask_(DirMasks({dmFileNameChange, dmDirnameChange, dmAttributesChange, dmSizeChange, dmLastWriteChange})),
      signal_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (!signal_.Valid()) throw EJvDirectoryError(Format("eventfd (%s)", ErrnoText(errno)));
}

TJvDirectorySpy::~TJvDirectorySpy() { StopThread(); }

void TJvDirectorySpy::SetMask(const TJvDirMasks& mask) { Change(mask_, mask); }

void TJvDirectorySpy::SetActive(bool active) { Change(active_, active); }

void TJvDirectorySpy::SetDirectory(const std::string& directory) { Change(directory_, directory); }

void TJvDirectorySpy::SetRecursive(bool recursive) { Change(recursive_, recursive); }

void TJvDirectorySpy::SetSubFolder(const std::string& subFolder) { Change(subFolder_, subFolder); }

void TJvDirectorySpy::SetWriters(std::shared_ptr<TFileWriters> writers) { Change(writers_, std::move(writers)); }

bool TJvDirectorySpy::Watching() const { return thread_ && thread_->Watching(); }

void TJvDirectorySpy::StopThread() {
    thread_.reset();  // asks the thread to end and waits; it ends at once
}

void TJvDirectorySpy::RestartThread() {
    StopThread();
    // The old thread is ended first; inactive, or with no folder, no thread runs at all.
    if (!active_ || directory_.empty()) return;
    thread_ = std::make_unique<TJvDirectoryThread>(
        TJvDirectoryThread::TSettings{directory_, mask_, recursive_, subFolder_, writers_}, [this] { ThreadChanged(); },
        [this](const std::string& message) { ThreadFailed(message); });
}

void TJvDirectorySpy::ThreadChanged() {
    changed_ = true;
    const std::uint64_t one = 1;
    // Each write adds 1 to the eventfd counter, so five quick changes before a dispatch still make
    // one readable state.
    [[maybe_unused]] auto n = ::write(signal_.Get(), &one, sizeof one);
}

void TJvDirectorySpy::ThreadFailed(const std::string& message) {
    {
        std::lock_guard lock(errorMutex_);
        errors_.push_back(message);
        lastError_ = message;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(signal_.Get(), &one, sizeof one);
}

void TJvDirectorySpy::DispatchChanges() {
    std::uint64_t count = 0;
    // One read returns the whole count and resets it to zero; with nothing waiting the nonblocking
    // read fails at once.
    while (::read(signal_.Get(), &count, sizeof count) < 0 && errno == EINTR) {}
    std::vector<std::string> errors;
    {
        std::lock_guard lock(errorMutex_);
        // The handlers run outside the lock, so the thread can queue more errors meanwhile.
        errors.swap(errors_);
    }
    for (const std::string& message : errors)
        if (OnError) OnError(*this, EJvDirectoryError(message));
    // A change signalled after this exchange leaves the fd readable for the next dispatch.
    if (changed_.exchange(false)) DoChange();
}

bool TJvDirectorySpy::WaitForChanges(int timeoutMs) {
    pollfd p{signal_.Get(), POLLIN, 0};
    int n;
    do n = ::poll(&p, 1, timeoutMs);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    DispatchChanges();
    return true;
}

void TJvDirectorySpy::DoChange() {
    if (OnChange) OnChange(*this);
}

std::string TJvDirectorySpy::LastError() const {
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

}  // namespace sg
