/*
 * Builds the folder names, file lists, messages and code page that the setup program needs for an
 * accounting folder. Paths arrive in Windows-1250 and are turned into UTF-8 before they reach the
 * file system, then turned back before they are returned, so callers only see the settings'
 * encoding. GetExistsName finds the fixed names KTISKU and CONFIG.FP as the folder spells them.
 * The refusal and the question share AccountingFolderExpectation, so both describe the folder in
 * the same words.
 */
#include "setup/AccountingFolder.h"

#include "base/ErrnoText.h"
#include "base/SpoolgateError.h"
#include "base/files/FileMask.h"
#include "base/files/LongShortNames.h"
#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sg {

namespace fs = std::filesystem;

namespace {

// Adds the slash only when it is missing, so "A" and "A/" both give "A/", and an empty folder
// gives "/".
std::string WithSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

std::string SpoolFolderOf(const std::string& folder) {
    const std::string utf8 = GetExistsName(AnsiToUtf8(WithSlash(folder) + "KTISKU"));
    return WithSlash(Utf8ToAnsi(utf8));
}

std::vector<std::string> ListSpoolFiles(const std::string& spoolFolder, const std::string& masks) {
    const std::string mask = masks.empty() ? std::string("*.*") : AnsiToUtf8(masks);
    std::vector<std::string> names;
    std::error_code ec;
    // Errors end the loop without throwing. A folder that cannot be opened leaves ec set and
    // yields no names, while an error during a step keeps the names collected so far.
    for (fs::directory_iterator it(AnsiToUtf8(spoolFolder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // A failed type check counts as "not a regular file", so that entry is skipped rather than
        // stopping the listing.
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (MatchesAnyMask(name, mask)) names.push_back(name);
    }
    // Sorting is done on the UTF-8 names, before they are converted back, so CompareFileNames
    // compares the file system's own text.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareFileNames(a, b) < 0; });
    for (std::string& name : names) name = Utf8ToAnsi(name);
    return names;
}

std::string SpoolFilesQuestion(const std::string& spoolFolder, const std::vector<std::string>& names) {
    const std::string indent = "\r\n          ";
    std::string listing;
    // Stops after nine names: with twelve files, nine lines are listed and then "...", while the
    // count in the text still says 12.
    for (size_t i = 0; i < names.size() && i < 9; ++i) {
        std::string shown = names[i];
        std::replace(shown.begin(), shown.end(), '<', '\x8B');
        listing += indent + shown;
    }
    if (names.size() > 9) listing += indent + "...";
    return Utf8ToAnsi("V adresáři [") + spoolFolder + Utf8ToAnsi("]\r\nnalezeno ") + std::to_string(names.size()) +
           Utf8ToAnsi(" souborů, které budou vytištěny a poté vymazány.") + listing + Utf8ToAnsi("\r\nV pořádku?");
}

std::string AccountingFolderExpectation() {
    return Utf8ToAnsi(
        "Adresář s účetnictvím Abacor obsahuje soubor CONFIG.FP, podle jehož řádku CODEPAGE= se řídí "
        "kódová stránka tisku, a podadresář KTISKU, do kterého účetnictví ukládá soubory pro tisk.");
}

std::string UnreadableConfigMessage(const std::string& folder, const std::string& reason) {
    return Utf8ToAnsi("V adresáři [") + folder + Utf8ToAnsi("] nelze přečíst soubor CONFIG.FP (") + reason + ").\r\n" +
           AccountingFolderExpectation();
}

std::string MissingSpoolFolderQuestion(const std::string& folder) {
    return Utf8ToAnsi("V adresáři [") + folder + Utf8ToAnsi("] chybí podadresář KTISKU.\r\n") +
           AccountingFolderExpectation() + Utf8ToAnsi("\r\nMá se podadresář KTISKU vytvořit?");
}

int ReadAccountingCodePage(const std::string& folder) {
    const std::string file = GetExistsName(AnsiToUtf8(WithSlash(folder)) + "CONFIG.FP");
    std::ifstream in(file, std::ios::binary);
    // errno is taken at once, before any other call can change it, so the IoError carries the open
    // failure's own code.
    if (!in) {
        const int error = errno;
        throw IoError(Utf8ToAnsi("Nelze přečíst soubor [") + Utf8ToAnsi(file) + "]: " + ErrnoText(error), file, error);
    }
    std::string line;
    int codePage = 0;
    while (std::getline(in, line)) {
        // Blanks, tabs and CR are removed from the whole line, so " codepage = 852\r" becomes
        // "codepage=852", its key reads "CODEPAGE" after upper-casing, and the value is 852.
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\r' || c == '\t'; }),
                   line.end());
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        std::transform(key.begin(), key.end(), key.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        if (key != "CODEPAGE") continue;
        int value = 0;
        // A value that TextToInt refuses gives 0, and the loop still stops here, so a later valid
        // entry of the same name is not used.
        codePage = TextToInt(line.substr(eq + 1), value) ? value : 0;
        break;  // the first entry of the name counts
    }
    // Only bad() is checked, because reaching the end of the file sets eof and fail, which is the
    // normal way the loop ends.
    if (in.bad()) throw IoError(Utf8ToAnsi("Nelze přečíst soubor [") + Utf8ToAnsi(file) + "]", file);
    return codePage;
}

}  // namespace sg
