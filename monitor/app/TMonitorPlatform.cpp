/*
 * Wraps the message window, the instance lock and the print-folder directory spies behind one
 * object whose state lives in `TImpl`, all tied to one meeting folder. The window and the lock are
 * created and dropped on request. `WatchPrintFolders` rebuilds the spies, `WatchFds` exposes their
 * descriptors, and `DispatchWatch` routes a readable descriptor back to its spy, whose callback
 * reports the print folder's index. The writer table is shared with every spy and handed out
 * read-only.
 */
#include "monitor/app/TMonitorPlatform.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

#include "platform/messages/TInstanceLock.h"
#include "platform/messages/TMessageWindow.h"
#include "platform/messages/WindowMessages.h"
#include "platform/spool/TFileWriters.h"
#include "platform/spool/TJvDirectorySpy.h"

namespace sg {

struct TMonitorPlatform::TImpl {
    std::string folder;
    std::unique_ptr<TMessageWindow> window;
    std::unique_ptr<TInstanceLock> lock;
    std::vector<std::unique_ptr<TJvDirectorySpy>> spies;
    // Kept parallel to `spies` (same length and order), because folders without a spy leave gaps
    // in the indices.
    std::vector<int> spyPaths;  // the index in the paths of each spy
    // One table is given to every spy through `SetWriters`, so `Writers()` sees what all watches
    // record.
    std::shared_ptr<TFileWriters> writers = std::make_shared<TFileWriters>();
};

TMonitorPlatform::TMonitorPlatform(std::string folder) : impl_(std::make_unique<TImpl>()) {
    impl_->folder = std::move(folder);
}
TMonitorPlatform::~TMonitorPlatform() = default;

void TMonitorPlatform::RegisterWindow(const std::string& className, const std::string& title) {
    impl_->window = std::make_unique<TMessageWindow>(className, title, impl_->folder);
}

void TMonitorPlatform::UnregisterWindow() { impl_->window.reset(); }

bool TMonitorPlatform::PostToRunning(const std::string& className, const std::string& title, std::uint32_t msg) {
    const HWND window = FindWindow(className, title, impl_->folder);
    // The own handle is excluded so that a registered monitor never posts to itself, and
    // `PostMessage` runs only when another window was found.
    return window != 0 && window != WindowHandle() && PostMessage(window, msg, 0, 0, impl_->folder);
}

HWND TMonitorPlatform::WindowHandle() const { return impl_->window ? impl_->window->Handle() : 0; }

int TMonitorPlatform::MessageFd() const { return impl_->window ? impl_->window->Fd() : -1; }

std::vector<TWindowMessage> TMonitorPlatform::ReadMessages() {
    return impl_->window ? impl_->window->ReadMessages() : std::vector<TWindowMessage>{};
}

bool TMonitorPlatform::PostToSelf(std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) {
    // Without a window it returns false and posts nothing.
    return impl_->window && PostMessage(impl_->window->Handle(), msg, wParam, lParam, impl_->folder);
}

bool TMonitorPlatform::TakeInstanceLock(const std::string& applicationTitle, const std::string& note) {
    // Each call replaces the previous lock. A lock that is not first stays held here until
    // `ReleaseInstanceLock` or destruction, and only the first instance writes its note.
    impl_->lock = std::make_unique<TInstanceLock>(applicationTitle, impl_->folder);
    if (!impl_->lock->IsFirst()) return false;
    impl_->lock->SetNote(note);
    return true;
}

void TMonitorPlatform::ReleaseInstanceLock() { impl_->lock.reset(); }

std::string TMonitorPlatform::RunningInstanceNote(const std::string& applicationTitle) const {
    return TInstanceLock::NoteOf(applicationTitle, impl_->folder);
}

void TMonitorPlatform::WatchPrintFolders(const TPathList& paths, std::function<void(int pathIndex)> onChange,
                                         std::function<void(const std::string&)> onError) {
    // All old watches are dropped before new ones are built, so indices from an earlier path list
    // do not survive.
    impl_->spies.clear();
    impl_->spyPaths.clear();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const TPathRec& path = paths[i];
        // Skipped entries leave gaps: for `Status` values 1, 0, 1, spies exist for indices 0 and
        // 2, `spyPaths` is {0, 2}, and `Watching(1)` returns false.
        if (path.Status <= 0 || path.Path.empty()) continue;
        auto spy = std::make_unique<TJvDirectorySpy>();
        spy->Name = "JvDirectorySpy" + std::to_string(i);
        spy->StringTag = path.FileSpec;
        spy->SetMask(DirMasks({dmLastWriteChange}));
        spy->SetSubFolder("KTISKU");
        spy->SetWriters(impl_->writers);
        // Each callback captures its own path index by value, so it reports the index in `paths`,
        // not the spy's position.
        spy->OnChange = [onChange, index = static_cast<int>(i)](TJvDirectorySpy&) { onChange(index); };
        spy->OnError = [onError](TJvDirectorySpy&, const EJvDirectoryError& e) { onError(e.what()); };
        spy->SetDirectory(AnsiToUtf8(path.Path));
        try {
            spy->SetActive(true);
        } catch (const SpoolgateError&) {
            spy->SetActive(false);
            spy->SetActive(true);
        }
        impl_->spies.push_back(std::move(spy));
        impl_->spyPaths.push_back(static_cast<int>(i));
    }
}

std::vector<int> TMonitorPlatform::WatchFds() const {
    std::vector<int> fds;
    // The descriptors come out in the same order as `spies`.
    for (const auto& spy : impl_->spies) fds.push_back(spy->Fd());
    return fds;
}

// Linear search; a descriptor of no current spy is ignored.
void TMonitorPlatform::DispatchWatch(int fd) {
    for (const auto& spy : impl_->spies) {
        if (spy->Fd() == fd) {
            spy->DispatchChanges();
            return;
        }
    }
}

bool TMonitorPlatform::Watching(int pathIndex) const {
    for (std::size_t i = 0; i < impl_->spies.size(); ++i)
        if (impl_->spyPaths[i] == pathIndex) return impl_->spies[i]->Watching();
    return false;
}

std::shared_ptr<const TFileWriters> TMonitorPlatform::Writers() const { return impl_->writers; }

// Static: it uses the given folder, so it works without any `TMonitorPlatform`.
bool TMonitorPlatform::CloseSpoolgate(const std::string& className, const std::string& folder) {
    const HWND window = FindWindow(className, "", folder);
    return window != 0 && PostMessage(window, WM_QUIT, 0, 0, folder);
}

}  // namespace sg
