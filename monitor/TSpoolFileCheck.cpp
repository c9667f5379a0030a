#include "monitor/TSpoolFileCheck.h"

#include <algorithm>
#include <cerrno>

namespace sg {

TSpoolCheck TSpoolFileCheck::Check(const std::string& path) {
    const TSpoolFileStatus status = readiness_.Check(path);
    switch (status.State) {
    case TSpoolFileState::Ready:
        return {TSpoolReadiness::Ready, 0, status.Unwatched};
    case TSpoolFileState::Settling:
        // At least a millisecond, so that a look again is always asked for.
        return {TSpoolReadiness::NotYet, std::max(1, static_cast<int>(status.RetryIn.count()))};
    case TSpoolFileState::InUse:
        return {TSpoolReadiness::NotYet, 0};  // its writer's close tells
    case TSpoolFileState::Unreadable:
        // Not ours to read: a chmod or a new file under the name changes that, nothing else.
        return {TSpoolReadiness::NotYet, 0, false, status.Error == EACCES || status.Error == EPERM};
    case TSpoolFileState::Gone:
        return {TSpoolReadiness::Gone, 0};
    case TSpoolFileState::Refused:
        return {TSpoolReadiness::Refused, 0, false, true};
    }
    return {TSpoolReadiness::Gone, 0};
}

}  // namespace sg
