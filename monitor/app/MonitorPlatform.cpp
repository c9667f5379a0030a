/*
 * Puts the platform's message window, single-instance lock and folder watchers behind
 * TMonitorPlatform, in one of two builds chosen at compile time. With the message layer, TImpl
 * owns the window, the lock and one directory spy per active print path. The caller polls
 * MessageFd and WatchFds and hands ready descriptors back to ReadMessages and DispatchWatch.
 * Without the layer every member does nothing: there are no descriptors or messages, posts fail,
 * and the lock always reports the first instance.
 */
#include "monitor/app/MonitorPlatform.h"

#include "base/Ansi.h"
#include "base/Exception.h"

// The message layer, the instance lock and the folder watch of platform/. While they are not part
// of the tree, the monitor runs without them: no other program can reach it, and every instance
// counts as the first.
#if __has_include("platform/MessageWindow.h")
#define SG_HAVE_MESSAGE_LAYER 1
#include "platform/InstanceLock.h"
#include "platform/JvDirectorySpy.h"
#include "platform/MessageWindow.h"
#include "platform/WindowMessages.h"
#else
#define SG_HAVE_MESSAGE_LAYER 0
#endif

namespace sg {

#if SG_HAVE_MESSAGE_LAYER

// The message numbers come from the layer's own definitions.
const std::uint32_t TMonitorPlatform::kQuit = WM_QUIT;
const std::uint32_t TMonitorPlatform::kStartForm = WM_STARTFORM;
const std::uint32_t TMonitorPlatform::kReloadSettings = WM_RELOADSETTINGS;

struct TMonitorPlatform::TImpl {
    std::unique_ptr<TMessageWindow> window;
    std::unique_ptr<TInstanceLock> lock;
    std::vector<std::unique_ptr<TJvDirectorySpy>> spies;
};

TMonitorPlatform::TMonitorPlatform() : impl_(std::make_unique<TImpl>()) {}
TMonitorPlatform::~TMonitorPlatform() = default;

void TMonitorPlatform::RegisterWindow(const std::string& className, const std::string& title) {
    impl_->window = std::make_unique<TMessageWindow>(className, title);
}

// -1 until RegisterWindow has created the window.
int TMonitorPlatform::MessageFd() const {
    return impl_->window ? impl_->window->Fd() : -1;
}

std::vector<TMonitorPlatform::TMessage> TMonitorPlatform::ReadMessages() {
    std::vector<TMessage> out;
    if (!impl_->window) return out;
    // Messages are copied into the layer-free TMessage, so callers need no platform header.
    for (const TWindowMessage& m : impl_->window->ReadMessages()) out.push_back({m.Msg, m.WParam, m.LParam});
    return out;
}

bool TMonitorPlatform::PostToSelf(std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) {
    return impl_->window && PostMessage(impl_->window->Handle(), msg, wParam, lParam);
}

bool TMonitorPlatform::TakeInstanceLock(const std::string& applicationTitle) {
    impl_->lock = std::make_unique<TInstanceLock>(applicationTitle);
    // The lock object stays in impl_, so it lives as long as the platform does; a second call
    // replaces it.
    return impl_->lock->IsFirst();
}

void TMonitorPlatform::WatchPrintFolders(const TPathList& paths, std::function<void()> onChange,
                                         std::function<void(const std::string&)> onError) {
    // Each call replaces the previous spies, so calling again with new settings ends the old
    // watches.
    impl_->spies.clear();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const TPathRec& path = paths[i];
        // Paths with Status 0 or below, or with no folder, are skipped. i still counts them, so a
        // spy's name keeps the path's position in the list.
        if (path.Status <= 0 || path.Path.empty()) continue;
        auto spy = std::make_unique<TJvDirectorySpy>();
        spy->Name = "JvDirectorySpy" + std::to_string(i);
        spy->StringTag = path.FileSpec;
        spy->SetMask(DirMasks({dmLastWriteChange}));
        // The spy watches last-write changes in the KTISKU subfolder of the path.
        spy->SetSubFolder("KTISKU");
        // Each spy holds its own copies of the callbacks, so they stay valid after this call
        // returns.
        spy->OnChange = [onChange](TJvDirectorySpy&) { onChange(); };
        spy->OnError = [onError](TJvDirectorySpy&, const EJvDirectoryError& e) { onError(e.what()); };
        // Paths are held in ANSI; the spy takes UTF-8.
        spy->SetDirectory(AnsiToUtf8(path.Path));
        try {
            // When the first activation throws, the spy is deactivated and activated once more. An
            // exception from that retry leaves this method, and the spy is not kept.
            spy->SetActive(true);
        } catch (const Exception&) {
            spy->SetActive(false);
            spy->SetActive(true);
        }
        impl_->spies.push_back(std::move(spy));
    }
}

std::vector<int> TMonitorPlatform::WatchFds() const {
    std::vector<int> fds;
    // One descriptor per spy, in the spies' order.
    for (const auto& spy : impl_->spies) fds.push_back(spy->Fd());
    return fds;
}

void TMonitorPlatform::DispatchWatch(int fd) {
    for (const auto& spy : impl_->spies) {
        // A descriptor that matches no spy is ignored.
        if (spy->Fd() == fd) {
            spy->DispatchChanges();
            return;
        }
    }
}

bool TMonitorPlatform::CloseSpoolgate(const std::string& className) {
    const HWND window = FindWindow(className, "");
    // Finds the other program's window by class name and posts it the quit message; false when no
    // window is found or posting fails.
    return window != 0 && PostMessage(window, WM_QUIT);
}

#else

// Plain numbers, so this build defines the same constants without the layer's headers.
const std::uint32_t TMonitorPlatform::kQuit = 0x0012;
const std::uint32_t TMonitorPlatform::kStartForm = 0x0400 + 204;
const std::uint32_t TMonitorPlatform::kReloadSettings = 0x0400 + 200;

struct TMonitorPlatform::TImpl {
    std::vector<TMessage> queue;
};

TMonitorPlatform::TMonitorPlatform() : impl_(std::make_unique<TImpl>()) {}
TMonitorPlatform::~TMonitorPlatform() = default;
void TMonitorPlatform::RegisterWindow(const std::string&, const std::string&) {}
int TMonitorPlatform::MessageFd() const { return -1; }
// Nothing in this build adds to the queue, so this returns an empty list.
std::vector<TMonitorPlatform::TMessage> TMonitorPlatform::ReadMessages() { return std::move(impl_->queue); }
bool TMonitorPlatform::PostToSelf(std::uint32_t, std::int64_t, std::int64_t) { return false; }
bool TMonitorPlatform::TakeInstanceLock(const std::string&) { return true; }
void TMonitorPlatform::WatchPrintFolders(const TPathList&, std::function<void()>,
                                         std::function<void(const std::string&)>) {}
std::vector<int> TMonitorPlatform::WatchFds() const { return {}; }
void TMonitorPlatform::DispatchWatch(int) {}
bool TMonitorPlatform::CloseSpoolgate(const std::string&) { return false; }

#endif

}  // namespace sg
