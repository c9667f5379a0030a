#include "base/files/SessionFolders.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/UniqueFd.h"
#include "base/files/FileErrors.h"
#include "base/files/FileOperations.h"
#include "base/files/PathNames.h"
#include "base/files/UserFolders.h"
#include "base/text/Ansi.h"
#include "base/trust/Accounts.h"
#include "base/trust/FileTrust.h"
#include "base/trust/PathWalk.h"
#include "base/trust/PosixAcl.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace sg {
namespace {

using detail::UniqueFd;

// How many of the numbered folders are tried at most, and how often a name taken in the moment
// between a look and a mkdir sends the search back to the look.
constexpr unsigned kLastNumber = 100000;
constexpr int kTries = 64;

std::string SessionFolderLeaf(const std::string& name) {
    return Format("%s-%u", name.c_str(), static_cast<unsigned>(::geteuid()));
}

std::string StateSessionFolder(const std::string& name) { return UserStateFolder() + SessionFolderLeaf(name) + "/"; }

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(RemoveBackSlash(path).c_str(), &st) == 0;
}

// Whether nobody but the user and root may replace the names in folder, nor the folders on its
// way: the trust in files decides (owner, mode, group, ACL; a sticky folder only by its owner).
bool NobodyElseReplacesNamesIn(const std::string& folder) {
    std::vector<TTrustFault> faults;
    TWalkRules rules;
    rules.Folder = [&](const TWalkEntry& entry) {
        TPosixAcl acl;
        const TAclState state = ReadAccessAcl(entry.Fd, true, acl);
        JudgeWriters(entry.Stat, state, acl, TTrustFault::TPlace::Folder, entry.Path, {}, faults);
    };
    rules.Link = [&](const TWalkEntry& link) {
        JudgeWriters(link.Stat, TAclState::None, {}, TTrustFault::TPlace::Link, link.Path, {}, faults);
    };
    const TWalkEnd end = WalkPath(RemoveBackSlash(folder), rules);
    return end.State == TWalkEnd::TState::Reached && S_ISDIR(end.Stat.st_mode) && faults.empty();
}

// The value of TMPDIR when it names a folder (absolute), else "".
std::string TmpDirVariable() {
    const char* value = std::getenv("TMPDIR");
    return value != nullptr && value[0] == '/' ? NormalDir(value) : std::string();
}

// A folder entry opened as a folder without following a link, with its state as opened.
struct TOpened {
    UniqueFd Fd;
    struct stat Stat {};
    int Error = 0;
};

TOpened OpenFolder(int parent, const std::string& name) {
    TOpened opened;
    opened.Fd.Reset(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.Fd.Valid() || ::fstat(opened.Fd.Get(), &opened.Stat) != 0) {
        opened.Error = errno;
        opened.Fd.Reset();
    }
    return opened;
}

// Why the folder as opened is no private folder of the user's ("" when it is): another user's, or
// one somebody else may write into (by its mode, a group, an ACL), so may have put something in.
std::string NotPrivate(const TOpened& folder, const std::string& path) {
    if (folder.Stat.st_uid != ::geteuid())
        return Format(Utf8ToAnsi("Složka [%s] patří uživateli %s").c_str(), Utf8ToAnsi(path),
                      Utf8ToAnsi(UserName(folder.Stat.st_uid)));
    // The sticky bit keeps nobody from adding names: here it counts for nothing.
    struct stat judged = folder.Stat;
    judged.st_mode &= ~S_ISVTX;
    TPosixAcl acl;
    const TAclState state = ReadAccessAcl(folder.Fd.Get(), false, acl);
    std::vector<TTrustFault> faults;
    JudgeWriters(judged, state, acl, TTrustFault::TPlace::Folder, path, {}, faults);
    if (faults.empty()) return {};
    return Format(Utf8ToAnsi("Do složky [%s] mohou zapisovat i jiní uživatelé").c_str(), Utf8ToAnsi(path));
}

// Why the entry name of the folder parent is no private folder of the user's ("" when it is, and
// is left with mode 0700).
std::string Unusable(int parent, const std::string& folder, const std::string& name) {
    const std::string path = folder + name;
    TOpened opened = OpenFolder(parent, name);
    if (!opened.Fd.Valid()) {
        struct stat st {};
        if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return Format(Utf8ToAnsi("Složka [%s] je symbolický odkaz").c_str(), Utf8ToAnsi(path));
        if (opened.Error == ENOTDIR) return Format(Utf8ToAnsi("[%s] není složka").c_str(), Utf8ToAnsi(path));
        return detail::FileError("Složku [%s] nelze otevřít", path, opened.Error).Message();
    }
    if (std::string why = NotPrivate(opened, path); !why.empty()) return why;
    if ((opened.Stat.st_mode & 07777) != 0700 && ::fchmod(opened.Fd.Get(), 0700) != 0)
        return detail::FileError("Nelze nastavit práva složky [%s]", path, errno).Message();
    return {};
}

// The number of the folder name in the series leaf, leaf.1, leaf.2 ...; nullopt for another name.
std::optional<unsigned> NumberIn(const std::string& entry, const std::string& leaf) {
    if (entry == leaf) return 0;
    if (entry.size() <= leaf.size() + 1 || entry.compare(0, leaf.size(), leaf) != 0 || entry[leaf.size()] != '.')
        return std::nullopt;
    const std::string digits = entry.substr(leaf.size() + 1);
    if (digits.size() > 6 || digits[0] == '0') return std::nullopt;
    unsigned number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return number <= kLastNumber ? std::optional<unsigned>(number) : std::nullopt;
}

std::string NumberedName(const std::string& leaf, unsigned number) {
    return number == 0 ? leaf : leaf + "." + std::to_string(number);
}

// The series in the temporary folder as one look at it finds it.
struct TSeries {
    std::optional<unsigned> Ours;  // the lowest number that is a private folder of the user's
    std::vector<bool> Taken;       // by number: some entry has the name
    unsigned FirstFree() const {
        unsigned number = 0;
        while (number < Taken.size() && Taken[number]) ++number;
        return number;
    }
};

TSeries LookAtSeries(int parent, const std::string& folder, const std::string& leaf) {
    TSeries series;
    const int listing = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (dir == nullptr) {
        if (listing >= 0) ::close(listing);
        return series;
    }
    std::vector<unsigned> found;
    while (const dirent* entry = ::readdir(dir)) {
        if (const std::optional<unsigned> number = NumberIn(entry->d_name, leaf)) found.push_back(*number);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    for (const unsigned number : found) {
        if (number >= series.Taken.size()) series.Taken.resize(number + 1, false);
        series.Taken[number] = true;
        if (!series.Ours && Unusable(parent, folder, NumberedName(leaf, number)).empty()) series.Ours = number;
    }
    return series;
}

// The state folder's "<name>-<user id>/", made (its missing parents with mode 0700) when it can be.
std::optional<std::string> StateFolder(const std::string& name) {
    if (!ForceDirectories(UserStateFolder(), 0700)) return std::nullopt;
    try {
        return EnsurePrivateFolder(StateSessionFolder(name));
    } catch (const IoError&) { return std::nullopt; }
}

// The folders of the series found before, by session folder name: a program keeps to its own as
// long as it stays private, without a look at the whole temporary folder each time.
std::mutex foundMutex;
std::map<std::string, std::string> found;

// The session folder in the temporary folder: the fixed name when it is the user's; else the
// lowest numbered folder of the series that is the user's, or with make the first free one made
// (the fixed name itself when it is free), or the state folder's where it can be made and the fixed
// name is another user's. Without make, the name it would have ("" when make must decide).
std::string TempSessionFolder(const std::string& name, bool make) {
    const std::string folder = SessionTempFolder();
    const std::string leaf = SessionFolderLeaf(name);
    const UniqueFd parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.Valid()) throw detail::FileError("Nelze vytvořit složku ve složce [%s]", folder, errno);
    // The usual case, one look: the fixed name is the user's.
    if (Unusable(parent.Get(), folder, leaf).empty()) return folder + leaf + "/";
    {
        std::lock_guard lock(foundMutex);
        const auto known = found.find(folder + leaf);
        if (known != found.end() &&
            Unusable(parent.Get(), folder,
                     known->second.substr(folder.size(), known->second.size() - folder.size() - 1))
                .empty())
            return known->second;
    }
    struct stat st {};
    const bool fixedTaken = ::fstatat(parent.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    for (int tries = 0; tries < kTries; ++tries) {
        const TSeries series = LookAtSeries(parent.Get(), folder, leaf);
        if (series.Ours) {
            const std::string ours = folder + NumberedName(leaf, *series.Ours) + "/";
            std::lock_guard lock(foundMutex);
            found[folder + leaf] = ours;
            return ours;
        }
        if (!make) return folder + leaf + "/";
        // Another user's folder (or link) under the name: a folder of the user's own stands in.
        if (fixedTaken) {
            if (const std::optional<std::string> own = StateFolder(name)) return *own;
        }
        const unsigned number = series.FirstFree();
        if (number > kLastNumber) break;
        const std::string made = NumberedName(leaf, number);
        if (::mkdirat(parent.Get(), made.c_str(), 0700) != 0 && errno != EEXIST)
            throw detail::FileError("Nelze vytvořit složku [%s]", folder + made, errno);
        // Made, or taken in the moment (by another program of the user, maybe): the next look
        // tells. Another program of the user may have made a lower one meanwhile: all keep to the
        // lowest.
    }
    throw detail::FileError("Ve složce [%s] nelze vytvořit soukromou složku programů", folder);
}

// Why the temporary folder's fixed name is not the user's ("" when it is, or is free).
std::string FixedNameTaken(const std::string& name) {
    const std::string folder = SessionTempFolder();
    const UniqueFd parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string leaf = SessionFolderLeaf(name);
    struct stat st {};
    if (!parent.Valid() || ::fstatat(parent.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return Unusable(parent.Get(), folder, leaf);
}

}  // namespace

std::string PrivateSessionFolderName(const std::string& name) {
    const std::string runtime = UserRuntimeFolder();
    if (!runtime.empty()) return runtime + name + "/";
    const std::string state = StateSessionFolder(name);
    if (Exists(state)) return state;
    try {
        return TempSessionFolder(name, false);
    } catch (const IoError&) { return SessionTempFolder() + SessionFolderLeaf(name) + "/"; }
}

std::string PrivateSessionFolder(const std::string& name) {
    const std::string runtime = UserRuntimeFolder();
    if (!runtime.empty()) return EnsurePrivateFolder(runtime + name + "/");
    const std::string state = StateSessionFolder(name);
    if (Exists(state)) return EnsurePrivateFolder(state);
    return TempSessionFolder(name, true);
}

std::string PassedOverSessionFolder(const std::string& name) {
    if (!UserRuntimeFolder().empty()) return {};
    return FixedNameTaken(name);
}

std::string PassedOverTempFolder() {
    if (!UserRuntimeFolder().empty()) return {};
    const std::string variable = TmpDirVariable();
    if (variable.empty() || NobodyElseReplacesNamesIn(variable)) return {};
    return Format(Utf8ToAnsi("Dočasnou složku [%s] (proměnná TMPDIR) mohou měnit i jiní uživatelé").c_str(),
                  Utf8ToAnsi(variable));
}

std::string SessionTempFolder() {
    const std::string variable = TmpDirVariable();
    if (!variable.empty() && NobodyElseReplacesNamesIn(variable)) return variable;
    return "/tmp/";
}

}  // namespace sg
