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

void TFileWriters::Store(std::string key, TEntry entry) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second = entry;
        return;
    }
    if (entries_.size() >= limit_) {
        // Closed files only make the wait shorter: they go first. A writer seen is never let go
        // for room: whoever makes files enough to fill the table (anyone who may write into a
        // print folder) would make a paused writer's file count as unwatched. A table full of
        // writers takes no new file, which then waits as a file nobody watched.
        std::erase_if(entries_, [](const auto& e) { return !e.second.Open; });
        if (entries_.size() >= limit_) return;
    }
    entries_.emplace(std::move(key), entry);
}

void TFileWriters::Created(const std::string& path) {
    std::lock_guard lock(mutex_);
    Store(Key(path), {true, false});
}

void TFileWriters::Modified(const std::string& path) {
    std::lock_guard lock(mutex_);
    Store(Key(path), {true, true});
}

void TFileWriters::Closed(const std::string& path) {
    std::lock_guard lock(mutex_);
    Store(Key(path), {false, true});
}

void TFileWriters::Removed(const std::string& path) {
    std::lock_guard lock(mutex_);
    entries_.erase(Key(path));
}

std::optional<TFileWriters::TEntry> TFileWriters::Take(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(Key(path));
    if (it == entries_.end()) return std::nullopt;
    const TEntry entry = it->second;
    entries_.erase(it);
    return entry;
}

void TFileWriters::Put(const std::string& path, TEntry entry) {
    std::lock_guard lock(mutex_);
    Store(Key(path), entry);
}

void TFileWriters::ForgetFolder(const std::string& folder) {
    const std::string key = Key(folder);
    const std::string prefix = key == "/" ? key : key + "/";
    std::lock_guard lock(mutex_);
    entries_.erase(entries_.lower_bound(prefix), entries_.lower_bound(prefix.substr(0, prefix.size() - 1) + '0'));
}

TWriteState TFileWriters::State(const std::string& path, off_t size) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(Key(path));
    if (it == entries_.end()) return TWriteState::Unknown;
    const TEntry& entry = it->second;
    if (!entry.Open) return TWriteState::Closed;
    // Made and not yet written: still empty while its maker is about to write. Content without a
    // write seen came another way (a hard link); its maker never held it open.
    if (!entry.Written && size > 0) return TWriteState::Unknown;
    return TWriteState::Writing;
}

bool TFileWriters::Known(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return entries_.contains(Key(path));
}

std::size_t TFileWriters::Size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace sg
