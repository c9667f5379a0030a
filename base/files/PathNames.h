#pragma once

#include <string>
#include <string_view>

namespace sg {

// Folder and file-name texts. The separator is "/"; a folder text ends with one, as the system
// has always written folders ("KTISKU/"). Names are file-system names (UTF-8 bytes).

// The system's temporary folder ($TMPDIR when it names a folder, else /tmp), ending in "/".
// Files the programs place there are created exclusively and readable only by the user.
std::string GetTempDir();

// "" stays ""; a text ending in "/" is unchanged; anything else gets "/" appended.
std::string NormalDir(std::string_view dir);
// Removes one trailing "/" unless the text is "/" alone.
std::string RemoveBackSlash(std::string_view dir);

// False for "" and for a name holding any of < > " [ ] |. A check of names typed by the user, not
// a confinement of names that come from print data.
bool ValidFileName(std::string_view name);
// True when text holds any one of chars.
bool HasAny(std::string_view text, std::string_view chars);
// Number of "/" in path.
int CountPathDelims(std::string_view path);
// A server share written "//server/share": starts with two "/" and has three in all.
bool IsServerName(std::string_view path);

// Parts of a path: the folder part with its "/" (empty when there is none), the name after the
// last "/", the extension with its "." (of the name part only), and the path with its extension
// replaced (ext is "" or starts with ".").
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// Whether the name part ends in an extension: a "." and one to four letters and digits with a
// letter among them ("FAKTURA.TXT", "logo.jp2"). A dot inside a report's name ("Faktura č. 7",
// "Výpis 2024.01") starts none.
bool HasFileExtension(std::string_view path);
// The name as another program must be given it, which may take "-..." for an option and "x:..."
// for a link: absolute (the current folder before a relative one, "./" when that cannot be
// known); "" stays "".
std::string ExpandFileName(std::string_view path);

}  // namespace sg
