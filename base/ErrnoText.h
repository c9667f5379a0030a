#pragma once

namespace sg {

// Why a system call failed, for a message to the user (Windows-1250): the common causes of a
// failed file operation in Czech (a file that does not exist, no access, a part of the path that
// is no folder, a full disk, a file system only for reading, a quota, too many links, a name that
// exists, a folder where a file was meant); any other error number in the C library's short
// English description, the same in every locale ("unknown error" for one it does not know).
const char* ErrnoText(int error);

}  // namespace sg
