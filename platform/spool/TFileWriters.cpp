#include "platform/spool/TFileWriters.h"

#include <algorithm>
#include <iterator>

namespace sg {

TFileWriters::TFileWriters(std::size_t limit) : limit_(limit == 0 ? 1 : limit) {}

std::string TFileWriters::Key(const std::string& path) {
    std::string key;
    key.reserve(path.size());
    for (char c : path)
        if (c != '/' || key.empty() || key.back() != '/') key += c;
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

namespace {

bool Unwritten(const TFileWriters::TEntry& entry) { return entry.Open && !entry.Written; }

}  // namespace

void TFileWriters::Count(const TEntry& entry, int change) {
    if (Unwritten(entry)) unwritten_ += change;
    if (!entry.Open) return;
    open_ += change;
    std::size_t& held = openBy_[entry.Owner];
    held += change;
    if (held == 0) openBy_.erase(entry.Owner);
}

void TFileWriters::Erase(TEntries::iterator it) {
    Count(it->second, -1);
    entries_.erase(it);
}

std::size_t TFileWriters::ShareLocked(uid_t asking) const {
    const std::size_t owners = openBy_.size() + (openBy_.contains(asking) ? 0 : 1);
    return std::max<std::size_t>(1, limit_ / owners);
}

std::size_t TFileWriters::Share(uid_t asking) const {
    std::lock_guard lock(mutex_);
    return ShareLocked(asking);
}

bool TFileWriters::MakeRoom(const TEntry& entry, TPlace& place) {
    // Closed files only make the wait shorter: they go first.
    if (open_ < entries_.size()) std::erase_if(entries_, [](const auto& e) { return !e.second.Open; });
    if (entries_.size() < limit_) return true;
    place.Taken = false;
    if (!entry.Open) return false;  // a closed file is not worth a writer's place
    const uid_t owner = entry.Owner;
    // Full of open files. A writer seen is let go only for the file of an owner below his share,
    // and only a file of the owner holding the most, who is above his: whoever holds files open
    // enough to fill the table (anyone who may write into a print folder) crowds out only his
    // own, and a paused writer of another user stays followed.
    const std::size_t share = ShareLocked(owner);
    const auto held = openBy_.find(owner);
    const auto most = std::max_element(openBy_.begin(), openBy_.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (held != openBy_.end() && held->second >= share) {
        place.Crowding = owner;
        return false;
    }
    if (most->second <= share) {
        place.Crowding = most->first;  // shared fairly already: the one holding the most is named
        return false;
    }
    // Of his files, one made and opened but never written goes first: it may well be held only
    // for reading.
    const uid_t crowding = most->first;
    auto victim = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!it->second.Open || it->second.Owner != crowding) continue;
        victim = it;
        if (!it->second.Written) break;
    }
    Erase(victim);
    place = {true, crowding};
    return true;
}

TFileWriters::TPlace TFileWriters::Store(std::string key, TEntry entry) {
    TPlace place;
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // It holds its place already, whatever it now is.
        Count(it->second, -1);
        it->second = entry;
        Count(entry, +1);
        return place;
    }
    if (entries_.size() >= limit_ && !MakeRoom(entry, place)) return place;
    Count(entry, +1);
    entries_.emplace(std::move(key), entry);
    return place;
}

std::optional<uid_t> TFileWriters::Unmade(const std::string& key) {
    const auto it = madeAt_.find(key);
    if (it == madeAt_.end()) return std::nullopt;
    const uid_t owner = it->second->second;
    made_.erase(it->second);
    madeAt_.erase(it);
    madeCount_ = made_.size();
    return owner;
}

void TFileWriters::Created(const std::string& path, uid_t owner) {
    std::string key = Key(path);
    std::lock_guard lock(mutex_);
    // Made again under a name the table knows: what was known is of the file before.
    if (const auto it = entries_.find(key); it != entries_.end()) Erase(it);
    Unmade(key);
    if (made_.size() >= limit_) {
        madeAt_.erase(made_.front().first);
        made_.pop_front();
    }
    made_.emplace_back(key, owner);
    madeAt_.emplace(std::move(key), std::prev(made_.end()));
    madeCount_ = made_.size();
}

TFileWriters::TPlace TFileWriters::Opened(const std::string& path) {
    const std::string key = Key(path);
    std::lock_guard lock(mutex_);
    const std::optional<uid_t> maker = Unmade(key);
    if (!maker) return {};  // a file there before: its opener's mode is not told
    return Store(key, {true, false, *maker});
}

TFileWriters::TPlace TFileWriters::Modified(const std::string& path, std::optional<uid_t> owner) {
    std::string key = Key(path);
    std::lock_guard lock(mutex_);
    const std::optional<uid_t> maker = Unmade(key);
    if (const auto it = entries_.find(key); it != entries_.end()) owner = it->second.Owner;
    return Store(std::move(key), {true, true, owner.value_or(maker.value_or(0))});
}

void TFileWriters::Closed(const std::string& path) {
    std::string key = Key(path);
    std::lock_guard lock(mutex_);
    Unmade(key);
    const auto it = entries_.find(key);
    Store(std::move(key), {false, true, it != entries_.end() ? it->second.Owner : 0});
}

void TFileWriters::ClosedReading(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(Key(path));
    if (it != entries_.end() && it->second.Open && !it->second.Written) Erase(it);
}

void TFileWriters::Removed(const std::string& path) {
    const std::string key = Key(path);
    std::lock_guard lock(mutex_);
    Unmade(key);
    if (const auto it = entries_.find(key); it != entries_.end()) Erase(it);
}

std::optional<TFileWriters::TEntry> TFileWriters::Take(const std::string& path) {
    const std::string key = Key(path);
    std::lock_guard lock(mutex_);
    Unmade(key);
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    const TEntry entry = it->second;
    Erase(it);
    return entry;
}

TFileWriters::TPlace TFileWriters::Put(const std::string& path, TEntry entry) {
    std::string key = Key(path);
    std::lock_guard lock(mutex_);
    Unmade(key);
    TPlace place = Store(std::move(key), entry);
    if (!entry.Open) place.Taken = true;  // a closed file not kept only waits a moment longer
    return place;
}

void TFileWriters::ForgetFolder(const std::string& folder) {
    const std::string key = Key(folder);
    const std::string prefix = key == "/" ? key : key + "/";
    std::lock_guard lock(mutex_);
    for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.starts_with(prefix);) Erase(it++);
    for (auto it = made_.begin(); it != made_.end();) {
        if (it->first.starts_with(prefix)) {
            madeAt_.erase(it->first);
            it = made_.erase(it);
        } else {
            ++it;
        }
    }
    madeCount_ = made_.size();
}

std::optional<TFileWriters::TEntry> TFileWriters::Find(const std::string& path) const {
    const std::string key = Key(path);
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

TWriteState TFileWriters::StateOf(const std::optional<TEntry>& entry, off_t size) {
    if (!entry) return TWriteState::Unknown;
    if (!entry->Open) return TWriteState::Closed;
    // Made and not yet written: still empty while its maker is about to write. Content without a
    // write seen came another way (a hard link); its maker never held it open.
    if (!entry->Written && size > 0) return TWriteState::Unknown;
    return TWriteState::Writing;
}

std::size_t TFileWriters::Size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace sg
