#pragma once

#include <string>

namespace sg {

// Opening a shared library while the program runs, for the libraries that only some jobs need
// (the CUPS client, libcurl): a program that links them starts noticeably slower, since they pull
// in dozens of libraries of their own. The library stays open for the rest of the process.

// Opens the library file (a soname such as "libcurl.so.4", found as the dynamic loader finds
// libraries, or a path) with every symbol bound at once, kept to itself. Raises SpoolgateError
// "Knihovnu [file] nelze načíst: ..." with the loader's reason.
void* OpenSharedLibrary(const std::string& file);

// The address of a function of the library opened from file; the same error when it is missing.
void* SharedLibrarySymbol(void* library, const std::string& file, const char* name);

}  // namespace sg
