/*
 * Prefers "spoolgate/" inside the user's runtime folder. Without one, it uses the temporary folder
 * with the effective user ID in the name, so user 1000 gets "spoolgate-1000/". EnsurePrivateFolder
 * then creates or checks that folder.
 */
#include "platform/RuntimeFolder.h"

#include <unistd.h>

#include "base/Format.h"
#include "base/PathNames.h"
#include "base/UserFolders.h"

namespace sg {

std::string SpoolgateRuntimeFolder() {
    const std::string runtime = UserRuntimeFolder();
    if (!runtime.empty()) return EnsurePrivateFolder(runtime + "spoolgate/");
    return EnsurePrivateFolder(GetTempDir() + Format("spoolgate-%u/", static_cast<unsigned>(::geteuid())));
}

}  // namespace sg
