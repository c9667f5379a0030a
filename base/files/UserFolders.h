#pragma once

#include <string>

namespace sg {

// The user's folders as the XDG base-directory rules give them. Every folder text ends in "/".
// The environment decides (HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, TMPDIR), so
// that tests and users can move them.

// $HOME when it is an absolute path, else the home folder of the user's account, else "/".
std::string HomeFolder();
// $XDG_DATA_HOME when absolute, else ~/.local/share/.
std::string UserDataFolder();
// $XDG_CONFIG_HOME when absolute, else ~/.config/.
std::string UserConfigFolder();
// XDG_DOCUMENTS_DIR of user-dirs.dirs in the config folder, else ~/Documents/.
std::string UserDocumentsFolder();
// $XDG_RUNTIME_DIR when it is a folder of this user that no one else may enter; "" otherwise.
std::string UserRuntimeFolder();
// $XDG_STATE_HOME when absolute, else ~/.local/state/.
std::string UserStateFolder();

// Makes sure that path is a folder of this user that only the user may enter: creates it with
// mode 0700 when missing (its parent must exist), tightens the mode of an existing folder of ours,
// and refuses (IoError) a symbolic link, something that is not a folder, or another user's folder.
// Returns the folder with its trailing "/".
std::string EnsurePrivateFolder(const std::string& path);

}  // namespace sg
