#include "platform/spool/TFileWriters.h"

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

void TFileWriters::Erase(TEntries::iterator it) {
    if (it->second.Open) --open_;
    if (Unwritten(it->second)) --unwritten_;
    entries_.erase(it);
}

bool TFileWriters::Store(std::string key, TEntry entry) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        open_ = open_ - it->second.Open + entry.Open;
        unwritten_ = unwritten_ - Unwritten(it->second) + Unwritten(entry);
        it->second = entry;
        return true;
    }
    if (entries_.size() >= limit_) {
        // Closed files only make the wait shorter: they go first. A writer seen is never let go
        // for room: whoever makes files enough to fill the table (anyone who may write into a
        // print folder) would make a paused writer's file count as unwatched. A table full of
        // writers takes no new file, which then waits as a file nobody watched.
        if (open_ < entries_.size()) std::erase_if(entries_, [](const auto& e) { return !e.second.Open; });
        if (entries_.size() >= limit_) return false;
    }
    entries_.emplace(std::move(key), entry);
    open_ += entry.Open;
    unwritten_ += Unwritten(entry);
    return true;
}

void TFileWriters::Unmade(const std::string& key) {
    if (const auto it = madeAt_.find(key); it != madeAt_.end()) {
        made_.erase(it->second);
        madeAt_.erase(it);
        madeCount_ = made_.size();
    }
}

void TFileWriters::Created(const std::string& path) {
    std::string key = Key(path);
    std::lock_guard lock(mutex_);
    // Made again under a name the table knows: what was known is of the file before.
    if (const auto it = entries_.find(key); it != entries_.end()) Erase(it);
    Unmade(key);
    if (made_.size() >= limit_) {
        madeAt_.erase(made_.front());
        made_.pop_front();
    }
    made_.push_back(key);
    madeAt_.emplace(std::move(key), std::prev(made_.end()));
    madeCount_ = made_.size();
}

bool TFileWriters::Opened(const std::string& path) {
    const std::string key = Key(path);
    std::lock_guard lock(mutex_);
    if (!madeAt_.contains(key)) return true;  // a file there before: its opener's mode is not told
    Unmade(key);
    return Store(key, {true, false});
}

bool TFileWriters::Modified(const std::string& path) {
    std::string key = Key(path);
    std::lock_guard lock(mutex_);
    Unmade(key);
    return Store(std::move(key), {true, true});
}

void TFileWriters::Closed(const std::string& path) {
    std::string key = Key(path);
    std::lock_guard lock(mutex_);
    Unmade(key);
    Store(std::move(key), {false, true});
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

bool TFileWriters::Put(const std::string& path, TEntry entry) {
    std::string key = Key(path);
    std::lock_guard lock(mutex_);
    Unmade(key);
    return Store(std::move(key), entry) || !entry.Open;
}

void TFileWriters::ForgetFolder(const std::string& folder) {
    const std::string key = Key(folder);
    const std::string prefix = key == "/" ? key : key + "/";
    std::lock_guard lock(mutex_);
    for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.starts_with(prefix);) Erase(it++);
    for (auto it = made_.begin(); it != made_.end();) {
        if (it->starts_with(prefix)) {
            madeAt_.erase(*it);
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
