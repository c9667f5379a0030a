/*
 * Maps priority classes 0, 1 and 2 to nice values 0, -5 and -10 and applies the value to the
 * calling process with setpriority.
 */
#include "base/process/ProcessPriority.h"

#include <sys/resource.h>

namespace sg {

bool SetProcessPriorityClass(int priorityClass) {
    int nice = 0;
    switch (priorityClass) {
    case 0:
        nice = 0;
        break;
    case 1:
        nice = -5;
        break;
    case 2:
        nice = -10;
        break;
    default:
        return false;
    }
    return ::setpriority(PRIO_PROCESS, 0, nice) == 0;
}

}  // namespace sg
