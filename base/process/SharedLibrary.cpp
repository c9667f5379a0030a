/*
 * Wraps dlopen and dlsym so that any failure becomes a SpoolgateError carrying the loader's own
 * reason from dlerror.
 */
#include "base/process/SharedLibrary.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

#include <dlfcn.h>

namespace sg {
namespace {

[[noreturn]] void Fail(const std::string& file) {
    const char* reason = ::dlerror();
    throw SpoolgateError(Format(Utf8ToAnsi("Knihovnu [%s] nelze načíst: %s").c_str(), Utf8ToAnsi(file),
                                Utf8ToAnsi(reason != nullptr ? reason : "?")));
}

}  // namespace

void* OpenSharedLibrary(const std::string& file) {
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) Fail(file);
    return library;
}

void* SharedLibrarySymbol(void* library, const std::string& file, const char* name) {
    ::dlerror();
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) Fail(file);
    return symbol;
}

}  // namespace sg
