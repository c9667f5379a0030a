#include "monitor/TSpoolFileCheck.h"

#include <algorithm>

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
    case TSpoolFileState::Unreadable:
        return {TSpoolReadiness::NotYet, 0};  // its writer's close tells
    case TSpoolFileState::Gone:
        return {TSpoolReadiness::Gone, 0};
    case TSpoolFileState::Refused:
        return {TSpoolReadiness::Refused, 0};
    }
    return {TSpoolReadiness::Gone, 0};
}

}  // namespace sg
