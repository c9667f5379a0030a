#pragma once

#include <atomic>
#include <bitset>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/SpoolgateError.h"
#include "base/UniqueFd.h"

namespace sg {

class TFileWriters;
class TJvDirectoryThread;

// What a directory spy reports.
enum TJvDirMask : unsigned {
    dmFileNameChange,    // a file appears, disappears or is renamed
    dmDirnameChange,     // the same for a folder
    dmAttributesChange,  // mode or times set
    dmSizeChange,        // a file is written to
    dmLastWriteChange,   // a file is written to, or arrives (created or moved in)
    dmSecurityChange,    // owner or mode set
};
using TJvDirMasks = std::bitset<6>;
TJvDirMasks DirMasks(std::initializer_list<TJvDirMask> members);

// A folder that cannot be watched; the message is Windows-1250 text with the system's reason.
class EJvDirectoryError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "EJvDirectoryError"; }
};

// Watches one folder and reports its changes as events on the owner's thread. A watch thread
// (TJvDirectoryThread) waits for the kernel's change notices; the spy's Fd() turns readable when
// it saw something, and DispatchChanges(), called by the owner when it is, runs OnChange (and
// OnError) on the owner's thread, so the owner needs no locks. Several quick changes may give one
// event or several: an event only means "look again".
//
// Besides the folder itself, the spy watches its sub-folder SubFolder (when set; its name compared
// ignoring ASCII case), also when that sub-folder is made, removed or made again after the watch
// began; with Recursive it watches every sub-folder. A watched folder that is removed is watched
// again once it is back. Folders are file-system names (UTF-8).
//
// The spy and its settings belong to one thread (the owner's); only the watch thread runs
// elsewhere, and it ends within a moment when the spy is deactivated, changed or destroyed.
class TJvDirectorySpy {
public:
    using TNotifyEvent = std::function<void(TJvDirectorySpy& sender)>;
    using TErrorEvent = std::function<void(TJvDirectorySpy& sender, const EJvDirectoryError& error)>;

    TJvDirectorySpy();
    ~TJvDirectorySpy();
    TJvDirectorySpy(const TJvDirectorySpy&) = delete;
    TJvDirectorySpy& operator=(const TJvDirectorySpy&) = delete;

    // Every setter of a watched value replaces a running watch thread, so the change holds at once.
    const TJvDirMasks& Mask() const { return mask_; }
    void SetMask(const TJvDirMasks& mask);
    bool Active() const { return active_; }
    void SetActive(bool active);
    const std::string& Directory() const { return directory_; }
    void SetDirectory(const std::string& directory);
    bool Recursive() const { return recursive_; }
    void SetRecursive(bool recursive);
    const std::string& SubFolder() const { return subFolder_; }
    void SetSubFolder(const std::string& subFolder);
    // Where the watch reports who writes which of the watched files (none: not followed).
    const std::shared_ptr<TFileWriters>& Writers() const { return writers_; }
    void SetWriters(std::shared_ptr<TFileWriters> writers);

    std::string Name;       // free for the owner (shown with errors)
    std::string StringTag;  // free for the owner
    TNotifyEvent OnChange;
    // A folder that cannot be watched (the watch ends, or goes on without a sub-folder). Without a
    // handler the error is kept in LastError() only.
    TErrorEvent OnError;

    // Readable (poll, select, QSocketNotifier) when changes or errors wait to be dispatched.
    int Fd() const { return signal_.Get(); }
    // Runs OnError for each error and OnChange once when anything changed since the last call.
    // Never waits. The handlers must not destroy the spy.
    void DispatchChanges();
    // Waits until Fd() is readable or timeoutMs passes (-1: no limit), then dispatches; true when
    // something was waiting.
    bool WaitForChanges(int timeoutMs);
    // Calls OnChange with the spy as sender.
    void DoChange();
    // The text of the last error the watch met, "" when none.
    std::string LastError() const;
    // Whether the watch runs on the folder and its sub-folder (when set) now: a change there is
    // reported (TJvDirectoryThread::Watching).
    bool Watching() const;

private:
    // Sets one of the watch's settings; a change restarts the watch with it.
    template <typename T>
    void Change(T& setting, T value) {
        if (value == setting) return;
        setting = std::move(value);
        RestartThread();
    }
    void RestartThread();
    void StopThread();
    void ThreadChanged();
    void ThreadFailed(const std::string& message);

    TJvDirMasks mask_;
    bool active_ = false;
    std::string directory_;
    bool recursive_ = false;
    std::string subFolder_;
    std::shared_ptr<TFileWriters> writers_;

    detail::UniqueFd signal_;  // an eventfd the watch thread counts up
    std::atomic<bool> changed_{false};
    mutable std::mutex errorMutex_;
    std::vector<std::string> errors_;
    std::string lastError_;
    std::unique_ptr<TJvDirectoryThread> thread_;
};

}  // namespace sg
