#pragma once

#include "platform/messages/WindowMessages.h"
#include "settings/TPathRec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sg {

class TFileWriters;

// The Linux services the monitor's window uses: the single-instance lock, its entry in the
// programs' message layer, the watch of the print folders, and closing a running monitor. Each
// readable descriptor is handed to the window's event loop, which then calls the matching
// Dispatch function.
class TMonitorPlatform {
public:
    // folder: where the programs meet ("" for the per-user runtime folder; tests use their own).
    explicit TMonitorPlatform(std::string folder = {});
    ~TMonitorPlatform();
    TMonitorPlatform(const TMonitorPlatform&) = delete;
    TMonitorPlatform& operator=(const TMonitorPlatform&) = delete;

    // Registers the main window (class and title, Windows-1250). Raises sg::SpoolgateError when the
    // message layer cannot be used.
    void RegisterWindow(const std::string& className, const std::string& title);
    // Removes our window from the message layer.
    void UnregisterWindow();
    // Posts a message to the newest other window of that class and title; false when there is none.
    bool PostToRunning(const std::string& className, const std::string& title, std::uint32_t msg);
    // The window's handle, 0 before RegisterWindow.
    HWND WindowHandle() const;
    // Readable when messages wait; -1 without a window.
    int MessageFd() const;
    std::vector<TWindowMessage> ReadMessages();
    // Posts a message to our own window; false when that was not possible.
    bool PostToSelf(std::uint32_t msg, std::int64_t wParam = 0, std::int64_t lParam = 0);

    // Takes the instance lock named after the application title; true for the first instance,
    // which leaves the note in the lock for the instances started after it.
    bool TakeInstanceLock(const std::string& applicationTitle, const std::string& note = {});
    // Gives the instance lock up: the program ends without having run.
    void ReleaseInstanceLock();
    // The note of the instance that holds the lock; "" when it cannot be read.
    std::string RunningInstanceNote(const std::string& applicationTitle) const;

    // One watch per print folder (Status above 0, Path not empty), with its "KTISKU/". onChange
    // runs on the caller's thread from DispatchWatch, with the folder's index in paths; onError
    // with a Windows-1250 message.
    void WatchPrintFolders(const TPathList& paths, std::function<void(int pathIndex)> onChange,
                           std::function<void(const std::string&)> onError);
    // The descriptors of the current watches; readable when a change waits.
    std::vector<int> WatchFds() const;
    void DispatchWatch(int fd);
    // Whether the watch of the print folder (its index in the paths) and its "KTISKU/" runs now.
    bool Watching(int pathIndex) const;
    // What the watches of the print folders see of the writers of their files, for the
    // readiness check; kept up to date while the watches run.
    std::shared_ptr<const TFileWriters> Writers() const;

    // Posts WM_QUIT to the running monitor's window (by its class); false when there is none.
    static bool CloseSpoolgate(const std::string& className, const std::string& folder = {});

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

}  // namespace sg
