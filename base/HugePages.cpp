#include "base/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace sg {

void ReserveInHugePages(std::string& text, std::size_t size) {
    if (size < HugePageSize) {
        text.reserve(size);
        return;
    }
    text.reserve(size + HugePageSize);
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t mask = HugePageSize - 1;
    const std::uintptr_t from = (begin + mask) & ~mask;
    const std::uintptr_t to = (begin + size + mask) & ~mask;
    // A system without huge pages for such memory refuses or ignores the advice: the memory is
    // the same either way.
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace sg
