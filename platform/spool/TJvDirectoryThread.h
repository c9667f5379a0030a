#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "base/UniqueFd.h"
#include "platform/spool/TFileWriters.h"
#include "platform/spool/TJvDirectorySpy.h"

namespace sg {

// The worker of a directory spy: watches one folder (and the sub-folders the spy asks for) through
// inotify and calls Changed() from its own thread for each batch of changes that passes the mask.
// It waits in steps of one second, looking again for a watched folder that was removed; asked to
// end, it ends at once. Failed() gets the text of an error that stops the watch or a part of it.
// With Writers it reports there who writes which file; whatever it cannot have seen (before it
// watched, after it ended, events the kernel dropped) it reports as unknown. Where it lost sight of
// writers it followed (events the kernel dropped, a watched folder moved away and back) Failed()
// hears it once, with the reason; where one user's open files crowd the table, it hears that once,
// naming him.
class TJvDirectoryThread {
public:
    struct TSettings {
        std::string Directory;
        TJvDirMasks Mask;
        bool Recursive = false;
        std::string SubFolder;
        // Where to report the writers of the watched files (none: not followed).
        std::shared_ptr<TFileWriters> Writers;
    };

    // Sets the watch up and starts the thread; changes made once the constructor has returned are
    // seen. Without a folder to watch no thread runs. changed and failed are called on the watch
    // thread (failed also from the constructor).
    TJvDirectoryThread(TSettings settings, std::function<void()> changed,
                       std::function<void(const std::string&)> failed);
    // Asks the thread to end and waits for it.
    ~TJvDirectoryThread();
    TJvDirectoryThread(const TJvDirectoryThread&) = delete;
    TJvDirectoryThread& operator=(const TJvDirectoryThread&) = delete;

    void Terminate();
    // Whether the folder is watched now, and its sub-folder (SubFolder) when there is one: a change
    // there is reported. A watch lost and taken up again reports a change.
    bool Watching() const { return watching_; }

private:
    void UpdateWatching();
    // The kernel gave up the watch wd (its folder went).
    void RemoveWatch(int wd);
    bool Start();
    void Execute();
    bool AddRoot();
    void AddFolder(const std::string& path, bool walk);
    void RemoveFolder(const std::string& path);
    void DropAll();
    bool WantsSubFolder(const std::string& parent, const std::string& name) const;
    // Handles the events waiting in the inotify queue; true when one of them is a change to report.
    bool ReadEvents();
    void Fail(const char* utf8Format, const std::string& path, int error);
    // Whether an opening or a closing after reading (mask) can tell Writers anything now.
    bool WritersMayCare(std::uint32_t mask) const;
    // Passes a file's event on to Writers; true when it may have made the file ready.
    bool TrackWriter(std::uint32_t mask, std::uint32_t cookie, const std::string& path);
    // The watch can no longer tell who writes some files: said once (utf8Reason, with the folder
    // concerned for its "%s").
    void LostSight(const char* utf8Reason, const std::string& folder = {});
    // The files of owner crowd the full writers table: his newcomers are not followed (or others
    // of his were let go for another owner's). Said once, naming him.
    void Crowded(uid_t owner);

    TSettings settings_;
    std::function<void()> changed_;
    std::function<void(const std::string&)> failed_;
    detail::UniqueFd stop_;  // an eventfd: written once to end the thread
    detail::UniqueFd inotify_;
    int rootWatch_ = -1;
    std::map<int, std::string> folders_;  // watch descriptor -> folder path, without trailing "/"
    std::atomic<bool> watching_{false};
    bool reportedRootFailure_ = false;
    bool reportedLostSight_ = false;
    bool reportedCrowding_ = false;
    // Watched folders that went away (moved or removed): coming back, whatever happened in them
    // meanwhile went unseen.
    std::set<std::string> gone_;
    // Files renamed away, until their new name arrives: the cookie and what Writers knew.
    std::deque<std::pair<std::uint32_t, TFileWriters::TEntry>> moving_;
    std::thread thread_;
};

}  // namespace sg
