#include "platform/printing/TCupsLibrary.h"

#include "base/process/SharedLibrary.h"

namespace sg {
namespace {

TCupsLibrary Load() {
    void* library = OpenSharedLibrary(kCupsLibraryFile);
    TCupsLibrary cups;
#define SG_CUPS_LOAD(name) \
    cups.name = reinterpret_cast<decltype(cups.name)>(SharedLibrarySymbol(library, kCupsLibraryFile, #name));
    SG_CUPS_FUNCTIONS(SG_CUPS_LOAD)
#undef SG_CUPS_LOAD
    return cups;
}

}  // namespace

const TCupsLibrary& Cups() {
    // A static's first initialisation runs once even when threads race for it, and runs again
    // on the next call when it failed.
    static const TCupsLibrary cups = Load();
    return cups;
}

}  // namespace sg
