#include "platform/spool/TJvDirectoryThread.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/trust/Accounts.h"
#include "platform/spool/TSpoolFileReadiness.h"

namespace sg {
namespace {

constexpr int kStepMs = 1000;

// What the kernel reports for each member of the mask: the events, and whether they count for
// entries that are files, folders or both.
struct TMaskEvents {
    std::uint32_t Events;
    bool Files;
    bool Folders;
};
constexpr TMaskEvents kMaskEvents[] = {
    /* dmFileNameChange   */ {IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO, true, false},
    /* dmDirnameChange    */ {IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO, false, true},
    /* dmAttributesChange */ {IN_ATTRIB, true, true},
    /* dmSizeChange       */ {IN_MODIFY | IN_CLOSE_WRITE, true, false},
    /* dmLastWriteChange  */ {IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO, true, false},
    /* dmSecurityChange   */ {IN_ATTRIB, true, true},
};
static_assert(std::size(kMaskEvents) == TJvDirMasks().size());

// Events that keep the list of watched sub-folders right, asked for whatever the mask.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// Events that tell who writes a file, asked for when the writers are followed. The openings and
// the closings after reading tell a file made by an open from one made by mknod or a link, and
// one made only to be closed again unwritten.
constexpr std::uint32_t kWriterEvents =
    IN_CREATE | IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::size_t kMaxMoving = 64;

constexpr const char* kFolderWasAway = "složka [%s] byla mezitím přesunuta nebo odstraněna";

std::uint32_t WatchedEvents(const TJvDirMasks& mask, bool writers) {
    std::uint32_t events = kFolderEvents | (writers ? kWriterEvents : 0);
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) events |= kMaskEvents[i].Events;
    return events | IN_ONLYDIR;
}

bool Reports(const TJvDirMasks& mask, std::uint32_t event) {
    const bool folder = (event & IN_ISDIR) != 0;
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i] && (event & kMaskEvents[i].Events) && (folder ? kMaskEvents[i].Folders : kMaskEvents[i].Files))
            return true;
    return false;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameAsciiNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

TJvDirectoryThread::TJvDirectoryThread(TSettings settings, std::function<void()> changed,
                                       std::function<void(const std::string&)> failed)
    : settings_(std::move(settings)),
      changed_(std::move(changed)),
      failed_(std::move(failed)),
      stop_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    settings_.Directory = WithoutSlash(settings_.Directory);
    // The watch is set up before the constructor returns, so that every change made after it is
    // seen; only the waiting runs on the thread.
    if (Start())
        thread_ = std::thread([this] {
            Execute();
            watching_ = false;
        });
}

TJvDirectoryThread::~TJvDirectoryThread() {
    Terminate();
    if (thread_.joinable()) thread_.join();
    // Nobody watches any more: what was seen may be out of date from now on.
    if (settings_.Writers) settings_.Writers->ForgetFolder(settings_.Directory);
}

void TJvDirectoryThread::Terminate() {
    const std::uint64_t one = 1;
    if (stop_.Valid()) [[maybe_unused]]
        auto n = ::write(stop_.Get(), &one, sizeof one);
}

void TJvDirectoryThread::Fail(const char* utf8Format, const std::string& path, int error) {
    if (failed_) failed_(Format(Utf8ToAnsi(utf8Format).c_str(), Utf8ToAnsi(path)) + Format(" (%s)", ErrnoText(error)));
}

void TJvDirectoryThread::LostSight(const char* utf8Reason, const std::string& folder) {
    if (reportedLostSight_) return;
    reportedLostSight_ = true;
    gone_.clear();
    if (!failed_) return;
    failed_(Format(Utf8ToAnsi("Sledování složky [%s] ztratilo přehled o tom, kdo do jejích souborů ještě zapisuje: "
                              "%s. Cizí soubory, jejichž zápis nemohlo sledovat, se vytisknou, ale smažou se až "
                              "poté, co po vytištění zůstanou %s beze změny.")
                       .c_str(),
                   Utf8ToAnsi(settings_.Directory), Format(Utf8ToAnsi(utf8Reason).c_str(), Utf8ToAnsi(folder)),
                   UnwatchedHoldText()));
}

bool TJvDirectoryThread::Start() {
    if (!stop_.Valid() || settings_.Directory.empty() || !IsFolder(settings_.Directory)) return false;
    inotify_.Reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify_.Valid()) {
        Fail("Složku [%s] nelze sledovat", settings_.Directory, errno);
        return false;
    }
    return AddRoot();
}

void TJvDirectoryThread::Execute() {
    pollfd fds[2] = {{stop_.Get(), POLLIN, 0}, {inotify_.Get(), POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, kStepMs);
        if (n < 0 && errno != EINTR) return Fail("Složku [%s] nelze sledovat", settings_.Directory, errno);
        if (fds[0].revents) return;
        bool changed = false;
        if (n > 0 && fds[1].revents) changed = ReadEvents();
        // The folder was removed or moved away: it is watched again once it is back, and whatever
        // came with it counts as a change.
        if (rootWatch_ < 0 && IsFolder(settings_.Directory)) changed = AddRoot() || changed;
        if (changed && changed_) changed_();
    }
}

bool TJvDirectoryThread::AddRoot() {
    // What was seen before this watch began (a former watch, or before the folder went) is stale.
    if (settings_.Writers) settings_.Writers->ForgetFolder(settings_.Directory);
    const int wd = ::inotify_add_watch(inotify_.Get(), settings_.Directory.c_str(),
                                       WatchedEvents(settings_.Mask, settings_.Writers != nullptr));
    if (wd < 0) {
        // Reported once; a folder that went away and came back unreadable is tried again quietly.
        if (!reportedRootFailure_) Fail("Složku [%s] nelze sledovat", settings_.Directory, errno);
        reportedRootFailure_ = true;
        return false;
    }
    reportedRootFailure_ = false;
    if (gone_.erase(settings_.Directory)) LostSight(kFolderWasAway, settings_.Directory);
    rootWatch_ = wd;
    folders_[wd] = settings_.Directory;
    AddFolder(settings_.Directory, false);
    UpdateWatching();
    return true;
}

void TJvDirectoryThread::RemoveWatch(int wd) {
    folders_.erase(wd);
    UpdateWatching();
}

void TJvDirectoryThread::UpdateWatching() {
    bool sub = settings_.SubFolder.empty();
    for (const auto& [wd, path] : folders_) {
        const std::size_t slash = path.rfind('/');
        if (sub || slash == std::string::npos) continue;
        sub = path.substr(0, slash) == settings_.Directory &&
              SameAsciiNoCase(path.substr(slash + 1), settings_.SubFolder);
    }
    watching_ = rootWatch_ >= 0 && sub;
}

bool TJvDirectoryThread::WantsSubFolder(const std::string& parent, const std::string& name) const {
    if (name == "." || name == "..") return false;
    if (settings_.Recursive) return true;
    return parent == settings_.Directory && !settings_.SubFolder.empty() && SameAsciiNoCase(name, settings_.SubFolder);
}

// Watches the wanted sub-folders of path (path itself too, unless it is the root that AddRoot
// watches already), and with walk every wanted folder below them.
void TJvDirectoryThread::AddFolder(const std::string& path, bool walk) {
    if (walk) {
        const int wd = ::inotify_add_watch(inotify_.Get(), path.c_str(),
                                           WatchedEvents(settings_.Mask, settings_.Writers != nullptr));
        if (wd < 0) {
            if (errno != ENOENT && errno != ENOTDIR) Fail("Složku [%s] nelze sledovat", path, errno);
            return;
        }
        // A folder met twice (through a link, or a link back up the tree) is watched once.
        if (!folders_.emplace(wd, path).second) return;
        if (gone_.erase(path)) LostSight(kFolderWasAway, path);
    }
    DIR* d = ::opendir(path.c_str());
    if (!d) return;
    std::vector<std::string> subFolders;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (WantsSubFolder(path, name) && IsFolder(path + "/" + name)) subFolders.push_back(path + "/" + name);
    }
    ::closedir(d);
    for (const std::string& sub : subFolders) AddFolder(sub, true);
    UpdateWatching();
}

void TJvDirectoryThread::RemoveFolder(const std::string& path) {
    for (auto it = folders_.begin(); it != folders_.end();) {
        const bool below = it->second == path || it->second.starts_with(path + "/");
        if (below && it->first != rootWatch_) {
            if (settings_.Writers) {
                settings_.Writers->ForgetFolder(it->second);
                if (!reportedLostSight_) gone_.insert(it->second);
            }
            ::inotify_rm_watch(inotify_.Get(), it->first);
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
    UpdateWatching();
}

void TJvDirectoryThread::DropAll() {
    if (settings_.Writers) {
        settings_.Writers->ForgetFolder(settings_.Directory);
        if (!reportedLostSight_) gone_.insert(settings_.Directory);
    }
    for (const auto& [wd, path] : folders_) ::inotify_rm_watch(inotify_.Get(), wd);
    folders_.clear();
    rootWatch_ = -1;
    UpdateWatching();
}

bool TJvDirectoryThread::ReadEvents() {
    bool changed = false;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(inotify_.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return changed;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: look again, and nothing known of the writers holds any more.
                if (settings_.Writers) {
                    settings_.Writers->ForgetFolder(settings_.Directory);
                    LostSight("systém nestačil hlásit všechny změny a část hlášení zahodil");
                }
                moving_.clear();
                changed = true;
                continue;
            }
            if (!(event->mask & ~(IN_OPEN | IN_CLOSE_NOWRITE | IN_ISDIR)) && !WritersMayCare(event->mask)) continue;
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end()) continue;  // a watch already given up
            const std::string path = folder->second;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                if (event->wd == rootWatch_)
                    DropAll();
                else if (event->mask & IN_IGNORED)
                    RemoveWatch(event->wd);
                continue;
            }
            const std::string name = event->len ? std::string(event->name) : std::string();
            if (!name.empty() && WantsSubFolder(path, name)) {
                // A sub-folder came (made, moved in, or a link to one) or went. One that came may
                // hold files already, which counts as a change.
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    if (IsFolder(path + "/" + name)) {
                        AddFolder(path + "/" + name, true);
                        changed = true;
                    }
                } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                    RemoveFolder(path + "/" + name);
                }
            }
            if (!name.empty() && !(event->mask & IN_ISDIR) && settings_.Writers &&
                TrackWriter(event->mask, event->cookie, path + "/" + name)) {
                changed = true;
            }
            if (Reports(settings_.Mask, event->mask)) changed = true;
        }
    }
}

bool TJvDirectoryThread::WritersMayCare(std::uint32_t mask) const {
    // Every reader of the folder (our own looks at the files among them) opens and closes: that
    // matters only for a file made a moment ago, and costs nothing more while there is none.
    if (!settings_.Writers || (mask & IN_ISDIR)) return false;
    return (mask & IN_OPEN) ? settings_.Writers->AnyMade() : settings_.Writers->AnyUnwritten();
}

bool TJvDirectoryThread::TrackWriter(std::uint32_t mask, std::uint32_t cookie, const std::string& file) {
    TFileWriters& writers = *settings_.Writers;
    // Links, pipes and the like take no place in the table: only a file has a writer to wait
    // for, and a table filled with links would crowd out the files.
    const auto regularOwner = [&file]() -> std::optional<uid_t> {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        return st.st_uid;
    };
    // A writer the full table cannot take is not followed: its file counts as one nobody watched.
    std::optional<uid_t> crowding;
    const auto placed = [&crowding](const TFileWriters::TPlace& place) {
        if (place.Crowding) crowding = place.Crowding;
    };
    if (mask & IN_CREATE) {
        if (const std::optional<uid_t> owner = regularOwner()) writers.Created(file, *owner);
    }
    if (mask & IN_OPEN) placed(writers.Opened(file));
    if (mask & IN_MODIFY) {
        if (writers.Known(file))
            placed(writers.Modified(file));
        else if (const std::optional<uid_t> owner = regularOwner())
            placed(writers.Modified(file, owner));
    }
    if (mask & IN_CLOSE_NOWRITE) writers.ClosedReading(file);
    if (mask & IN_DELETE) writers.Removed(file);
    if (mask & IN_MOVED_FROM) {
        if (const auto entry = writers.Take(file)) {
            moving_.emplace_back(cookie, *entry);
            // One whose new name never comes was moved out of sight.
            if (moving_.size() > kMaxMoving) moving_.pop_front();
        }
    }
    if (mask & IN_MOVED_TO) {
        const auto moved =
            std::find_if(moving_.begin(), moving_.end(), [&](const auto& m) { return m.first == cookie; });
        if (moved != moving_.end() && regularOwner()) {
            placed(writers.Put(file, moved->second));
            moving_.erase(moved);
        } else {
            writers.Removed(file);  // moved in from elsewhere: nothing known
        }
    }
    if (crowding) Crowded(*crowding);
    if (mask & IN_CLOSE_WRITE) {
        writers.Closed(file);
        return true;  // a file left waiting for its writer may be ready now
    }
    return false;
}

void TJvDirectoryThread::Crowded(uid_t owner) {
    if (reportedCrowding_) return;
    reportedCrowding_ = true;
    if (!failed_) return;
    const TFileWriters& writers = *settings_.Writers;
    failed_(Format(Utf8ToAnsi("Sledování složky [%s] nesleduje zápis všech souborů uživatele %s: ten drží otevřených "
                              "(třeba jen ke čtení) víc souborů, než kolik jich lze sledovat pro jednoho uživatele "
                              "(%zu míst z celkových %zu). Jeho soubory, jejichž zápis nemohlo sledovat, se vytisknou, "
                              "ale smažou se až poté, co po vytištění zůstanou %s beze změny.")
                       .c_str(),
                   Utf8ToAnsi(settings_.Directory), Utf8ToAnsi(UserName(owner)), writers.Share(owner), writers.Limit(),
                   UnwatchedHoldText()));
}

}  // namespace sg
