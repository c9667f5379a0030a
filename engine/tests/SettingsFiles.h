/*
 * Test file helpers. TempDir gives each object its own folder under the system temp directory and
 * deletes it when destroyed. The byte functions read or write whole files in binary mode, and
 * DataFile reads from the folder named by SG_TEST_DATA_DIR.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sg::test {

// A fresh folder for one test, removed at the end.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // The process id keeps test processes apart, and the counter keeps objects within one
        // process apart.
        path_ = std::filesystem::temp_directory_path() /
                ("sg-settings-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Clears any leftover folder of the same name from an earlier run, so every test starts
        // empty.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Without copies, only one object owns the folder and removes it once.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& data) {
    std::ofstream(file, std::ios::binary) << data;
}

inline std::string DataFile(const std::string& name) { return ReadBytes(std::filesystem::path(SG_TEST_DATA_DIR) / name); }

}  // namespace sg::test
