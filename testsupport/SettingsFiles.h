#pragma once

#include "testsupport/ScratchFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sg::test {

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& data) {
    std::ofstream(file, std::ios::binary) << data;
}

inline std::string DataFile(const std::string& name) {
    return ReadBytes(std::filesystem::path(SG_TEST_DATA_DIR) / name);
}

// Runs a shell command and returns what it printed.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Decrypts a stored password with the openssl command-line tool alone: the key is the SHA-256
// of the passphrase's bytes, the vector zero.
inline std::string OpenSslDecrypt(const std::string& base64, const std::string& passphrase) {
    ScratchFolder dir("openssl");
    WriteBytes(dir / "phrase", passphrase);
    WriteBytes(dir / "stored", base64);
    const std::string& d = dir.Path();
    const std::string key = RunCommand("openssl dgst -sha256 -hex < '" + d + "phrase' | sed 's/.*= *//' | tr -d '\\n'");
    if (key.size() != 64) return "(no key: " + key + ")";
    return RunCommand("openssl enc -d -aes-256-cbc -K " + key + " -iv 00000000000000000000000000000000 -a -A -in '" +
                      d + "stored'");
}

}  // namespace sg::test
