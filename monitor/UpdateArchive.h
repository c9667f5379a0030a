#pragma once

#include <string>

namespace sg {

// Accepting an update on Linux: the verified update archive (tar with gzip) holds the program
// folder's files at its top level, among them the program "spoolgate" and a file "VERSION" with
// the version it carries. It is unpacked into a new folder beside the installation, named after
// the program folder and the version ("/opt/spoolgate" -> "/opt/spoolgate-2.1.0/", then
// "-2.1.0-2/" ... when taken); the installation itself is not touched, and nothing of the
// archive is run. The user switches over by hand (docs/install.md, "Updates").

// Unpacks archive into that folder and returns it (ending in "/"). The files go to a hidden
// folder first and are renamed into place only when the archive unpacked completely, holds only
// files, folders and links that stay inside it, carries "spoolgate" and names version in
// "VERSION". Where the installation's parent folder takes no new folder, the new folder goes to
// fallbackParent (created with mode 0700 when missing). Raises sg::SpoolgateError, leaving nothing
// behind, when any of this fails.
std::string UnpackUpdateArchive(const std::string& archive, const std::string& programFolder,
                                const std::string& version, const std::string& fallbackParent);

}  // namespace sg
