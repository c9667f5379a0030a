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

// A private folder of this user for what lasts no longer than a session: "<name>/" in the runtime
// folder (UserRuntimeFolder) when there is one, else "<name>-<user id>/" in the temporary folder.
// Anybody may make that name in a shared temporary folder first: one there that is not ours (a
// symbolic link, not a folder, another user's folder) is never used or written into; then
// "<name>-<user id>/" in the state folder stands in, and once it exists every program of the user
// keeps to it, so that they all find one another there. Created as EnsurePrivateFolder does (the
// state folder's missing parents with mode 0700); raises IoError when neither can be had.
std::string PrivateSessionFolder(const std::string& name);
// Where PrivateSessionFolder(name) lies, without making anything (for a message about it).
std::string PrivateSessionFolderName(const std::string& name);
// Why the temporary folder's "<name>-<user id>/" was passed over for the state folder's (Windows-1250
// text, as IoError gives it); "" when it was not.
std::string PassedOverSessionFolder(const std::string& name);

}  // namespace sg
