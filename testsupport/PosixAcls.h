#pragma once

#include "testsupport/SettingsFiles.h"

#include <filesystem>
#include <string>

namespace sg::test {

// POSIX ACLs set with the system's setfacl (package acl), an oracle independent of our reader.

// Why ACLs cannot be set under folder ("" when they can): setfacl missing, or a file system
// without them.
inline std::string WhyNoAcls(const std::filesystem::path& folder) {
    if (RunCommand("command -v setfacl").empty()) return "setfacl is not installed (package acl)";
    const std::filesystem::path probe = folder / ".acl-probe";
    WriteBytes(probe, "");
    const bool set = RunCommand("setfacl -m u:4322:r '" + probe.string() + "' 2>&1 && echo ok") == "ok\n";
    std::filesystem::remove(probe);
    return set ? std::string() : "the file system of " + folder.string() + " takes no ACLs";
}

// Adds entries ("u:4322:rw", "m::r", "d:u:4322:rwx") to the ACL of path; true when setfacl took them.
inline bool SetAcl(const std::filesystem::path& path, const std::string& entries) {
    return RunCommand("setfacl -m '" + entries + "' '" + path.string() + "' 2>&1 && echo ok") == "ok\n";
}

}  // namespace sg::test
