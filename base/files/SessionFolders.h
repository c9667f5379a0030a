#pragma once

#include <string>

namespace sg {

// Private folders of the user for what lasts no longer than a session (the programs' meeting
// place, the product's temporary folder): "<name>/" in the runtime folder (UserRuntimeFolder)
// when there is one, else "<name>-<user id>/" in the temporary folder.
//
// Anybody may make names in a shared temporary folder first. A folder is taken only when it is
// the user's own and nobody else may have put anything into it (owner and mode checked on the
// descriptor, never through a link): one there that is not (a link, no folder, another user's
// folder, one others may write into) is never used or written into. Then "<name>-<user id>/" in
// the state folder stands in where it can be made (once it exists every program of the user keeps
// to it); where it cannot (an account without a home), the first of "<name>-<user id>.1/",
// "<name>-<user id>.2/" ... in the temporary folder that is the user's own or can be made, so that
// the programs of the user, walking the same names, all meet in the one of the lowest number that
// is theirs. The temporary folder is $TMPDIR only where nobody but the user and root may replace
// names in it (nor the folders on its way); else /tmp.
//
// Raises IoError when no such folder can be had.
std::string PrivateSessionFolder(const std::string& name);
// Where PrivateSessionFolder(name) lies, without making anything (for a message about it).
std::string PrivateSessionFolderName(const std::string& name);
// Why the temporary folder's "<name>-<user id>/" was passed over, naming whose it is
// (Windows-1250 text); "" when it was not (it is the user's, or free, or a runtime folder serves).
std::string PassedOverSessionFolder(const std::string& name);
// Why the folder $TMPDIR names is not the temporary folder of the session folders (others may
// replace names in it), Windows-1250 text; "" when it is, or no runtime folder is needed.
std::string PassedOverTempFolder();
// The temporary folder the session folders lie in ($TMPDIR or /tmp/, with a trailing "/").
std::string SessionTempFolder();

}  // namespace sg
