/*
 * Both folders come from the session-folder helpers under the name "spoolgate".
 */
#include "platform/messages/RuntimeFolder.h"

#include "base/files/SessionFolders.h"

namespace sg {

std::string SpoolgateRuntimeFolder() { return PrivateSessionFolder("spoolgate"); }

std::string PassedOverRuntimeFolder() { return PassedOverSessionFolder("spoolgate"); }

}  // namespace sg
