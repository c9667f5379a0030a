#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sg {

// Files written in a row that must reach the disk before something else happens (a spool file
// is deleted only once its PDF is safe), made durable together: the writing of every file is
// started first, then each is waited for, and each folder that got a new name is synced once.
// One journal commit for the batch, not one per file: a burst of small files costs the disk
// what one file costs.
class TSyncBatch {
public:
    TSyncBatch() = default;
    ~TSyncBatch();
    TSyncBatch(const TSyncBatch&) = delete;
    TSyncBatch& operator=(const TSyncBatch&) = delete;

    // Takes over an open descriptor of a file written and renamed into its folder.
    void Add(int fd, const std::string& folder);
    // Told just before a file of the batch takes its name (the name, the open file), and after each
    // Add, the moment it has it: whoever waits for the batch can note which file is about to stand
    // under the name, and then that the output is in place, before anything else happens.
    std::function<void(const std::string& target, int fd)> OnNaming;
    std::function<void()> OnAdd;
    // Told when a file of the batch that replaces another has its temporary name in the folder,
    // just before the rename puts it in place: the step a kill may leave a temporary name at.
    std::function<void()> OnRenaming;
    std::size_t Size() const { return files_.size(); }

    // Makes every file and folder of the batch durable and empties it. Raises IoError (naming
    // the file's folder) when one could not be synced: its data may then be lost by a crash.
    void Flush();

private:
    struct TFile {
        int Fd;
        std::string Folder;
    };
    void Close() noexcept;

    std::vector<TFile> files_;
};

}  // namespace sg
