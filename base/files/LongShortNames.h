#pragma once

#include <string>
#include <string_view>

namespace sg {

// Long names in their true letter case, and DOS 8.3 forms of names. Linux keeps no short names,
// so the system's short form is always empty and the 8.3 forms are built by DosFileName alone.
// Paths are file-system names (UTF-8 bytes).

// The folder part of file plus the name as the folder lists it: the name itself when it exists,
// else the entry that equals it without regard to case (the first in listing order), else the
// input unchanged.
std::string GetExistsName(const std::string& file);

// The last element of path in the letter case the folder lists it, after the folder part; a
// trailing "/" stays. When nothing is found, notFound is set and the input comes back.
std::string GetLongName(const std::string& path, bool& notFound);

// Every element of name in its listed letter case, from the left; the input unchanged when an
// element is not found.
std::string ShortToLongFileName(const std::string& name);

// "", "/" and server shares come back unchanged. Otherwise the long form of the folder part, a
// "/", and the last element as listed ("" when it is not found).
std::string ShortToLongPath(const std::string& path);

// An 8.3 name: letters, digits and "~", "-", "_" are kept (and the first "." unless noExtension,
// and "*" with allowWildcard), everything else is dropped; the name part keeps eight characters,
// the extension three. Only ASCII characters are kept: a DOS program cannot rely on others.
// Letter case stays as it is.
std::string DosFileName(std::string_view name, bool allowWildcard = false, bool noExtension = false);

// The system's short form of an existing path: always "" here.
std::string ShortFileName(const std::string& name);

// The 8.3 form of a file name and of a folder path (the latter ends in "/"); "" for a blank input.
std::string LongToShortFileName(const std::string& file);
std::string LongToShortPath(const std::string& dir);

}  // namespace sg
