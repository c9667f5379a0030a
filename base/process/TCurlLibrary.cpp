#include "base/process/TCurlLibrary.h"

#include "base/process/SharedLibrary.h"

namespace sg {
namespace {

TCurlLibrary Load() {
    void* library = OpenSharedLibrary(kCurlLibraryFile);
    TCurlLibrary curl;
#define SG_CURL_LOAD(name) \
    curl.name = reinterpret_cast<decltype(curl.name)>(SharedLibrarySymbol(library, kCurlLibraryFile, "curl_" #name));
    SG_CURL_FUNCTIONS(SG_CURL_LOAD)
#undef SG_CURL_LOAD
    // Once per process, before any handle: the library's own lazy setup is not thread-safe.
    curl.global_init(CURL_GLOBAL_DEFAULT);
    return curl;
}

}  // namespace

const TCurlLibrary& Curl() {
    // A static's first initialisation runs once even when threads race for it, and runs again
    // on the next call when it failed.
    static const TCurlLibrary curl = Load();
    return curl;
}

}  // namespace sg
