#pragma once

#include "base/files/TFileIdentity.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace sg {

// Something kept about files by name, each for the file as it stood when it was kept: its
// identity (device, inode, size, time of the last change). It holds while the file stays so; once
// the file changed, was replaced or went, it is as if nothing was kept (a notice is said again, a
// pause is over). Value is what is kept for a file.
template <typename Value>
class TFilesAsTheyStand {
public:
    // What is kept for the file as it stands now; nullptr when nothing is, or it was kept for the
    // file as it was before a change.
    // The name is looked up first: a file nothing is kept for costs no stat().
    Value* Find(const std::string& file) { return const_cast<Value*>(std::as_const(*this).Find(file)); }
    const Value* Find(const std::string& file) const {
        const auto kept = files_.find(file);
        return kept != files_.end() && kept->second.Identity == TFileIdentity::Of(file) ? &kept->second.Kept : nullptr;
    }
    Value* Find(const std::string& file, const TFileIdentity& now) {
        return const_cast<Value*>(std::as_const(*this).Find(file, now));
    }
    const Value* Find(const std::string& file, const TFileIdentity& now) const {
        const auto kept = files_.find(file);
        return kept != files_.end() && kept->second.Identity == now ? &kept->second.Kept : nullptr;
    }

    // What is kept for the file as it stands now (its identity now), kept anew (Value{}) when
    // nothing was, or the file changed since.
    Value& Keep(const std::string& file) { return Keep(file, TFileIdentity::Of(file)); }
    Value& Keep(const std::string& file, const TFileIdentity& now) {
        TEntry& entry = files_[file];
        if (!(entry.Identity == now)) entry = TEntry{now, Value{}};
        return entry.Kept;
    }

    void Forget(const std::string& file) { files_.erase(file); }
    void Clear() { files_.clear(); }
    // Forgets every file for which pick answers true.
    void ForgetIf(const std::function<bool(const std::string& file)>& pick) {
        std::erase_if(files_, [&pick](const auto& entry) { return pick(entry.first); });
    }
    // Forgets the files that are gone.
    void ForgetGone() {
        ForgetIf([](const std::string& file) { return TFileIdentity::Of(file).Empty(); });
    }
    // Forgets the files that changed, were replaced or went since.
    void ForgetChanged() {
        std::erase_if(files_,
                      [](const auto& entry) { return !(TFileIdentity::Of(entry.first) == entry.second.Identity); });
    }

private:
    struct TEntry {
        TFileIdentity Identity;  // the file as it stood when Kept was kept
        Value Kept{};
    };
    std::map<std::string, TEntry> files_;
};

}  // namespace sg
