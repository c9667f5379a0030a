#pragma once

#include "base/trust/TTrustedFile.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sg {

// A settings file is used whole or not at all. It is used only when its owner is the user, root,
// or an owner the user named in her own per-user Config.ini, and nobody else may change it (by
// mode, group, ACL, a folder or link on its way: TTrustedFile). What the programs read of it comes
// from the descriptor that was judged.

// Where the per-user Config.ini names the owners whose settings files the user trusts: section
// [Trust], key "TrustedOwners", user names or numbers separated by ",".
constexpr const char* kTrustSection = "Trust";
constexpr const char* kTrustedOwnersKey = "TrustedOwners";

// The owners named in the user's Config.ini. A Config.ini that someone else may change names
// nobody.
std::vector<uid_t> ReadTrustedOwners(const std::filesystem::path& configFile);

// Opens and judges the settings file. configFile: the user's Config.ini, which names the owners
// she trusts. Raises UntrustedFileError (DistrustText) when someone else may change the file,
// IoError when it cannot be opened; a missing file comes back Missing().
TTrustedFile OpenSettingsFile(const std::filesystem::path& iniFile, const std::filesystem::path& configFile);
// The same, answering an untrusted file as it is (for the setup program, which shows it to its
// owner).
TTrustedFile JudgeSettingsFile(const std::filesystem::path& iniFile, const std::filesystem::path& configFile);

// Why the judged settings file is not used, in Czech (Windows-1250): the file, who else may change
// it and how, and the commands (or the Config.ini line) that mend it.
std::string DistrustText(const std::filesystem::path& iniFile, const TTrustedFile& judged,
                         const std::filesystem::path& configFile);

// Whether a save by the file's owner can mend what DistrustText names about the file itself: its
// mode, group or ACL lets others write it (the folders on its way and its owner stay as they are).
bool SaveMendsFile(const TTrustedFile& judged);
// The mode a save gives a file that st describes: what it has, less the write of group and others
// when others may write it by them.
mode_t SafeMode(const TTrustedFile& judged);

}  // namespace sg
