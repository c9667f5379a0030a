/*
 * Supplies the files for test prints. A kind number picks the file name, and the file is read from
 * the program folder. The character-table kind gets its code page written into a placeholder. The
 * text is then written to a fresh temporary copy, whose name is returned.
 */
#include "monitor/TestPrintFiles.h"

#include "base/ErrnoText.h"
#include "base/SpoolgateError.h"
#include "base/files/FileOperations.h"
#include "base/files/InputFile.h"
#include "base/files/TempFiles.h"
#include "base/text/CodePage.h"

#include <cerrno>
#include <fstream>
#include <optional>

namespace sg {
namespace {

std::optional<std::string> ReadFile(const std::string& file) {
    std::string text;
    if (!ReadInputFile(file, text)) return std::nullopt;
    return text;
}

}  // namespace

// tpBasic has no case of its own; it and any unknown number fall to the default.
const char* TestPrintFileName(long long kind) {
    switch (kind) {
    case tpPictures:
        return "TestImage.TXT";
    case tpBarCodes:
        return "TestBarCode.TXT";
    case tpQRCodes:
        return "TestQRCode.TXT";
    case tpCharTable:
        return "TestChar.TXT";
    default:
        return "Test.TXT";
    }
}

std::string FillCodePageLine(std::string_view text, int codePage) {
    // The name is built before the search, so an unknown code page raises even when the text has
    // no placeholder. Only the first "{%s}" is replaced; for page 852 it becomes "852 " followed
    // by the page's name.
    const std::string name = std::to_string(codePage) + " " + GetNameOfCodePage(codePage);
    std::string result(text);
    const std::size_t at = result.find("{%s}");
    if (at != std::string::npos) result.replace(at, 4, name);
    return result;
}

std::string PrepareTestPrintFile(const std::string& programFolder, long long kind, int codePage,
                                 const std::string& tempFolder) {
    std::string folder = programFolder;
    // An empty folder stays empty, so the file name is then looked up relative to the working
    // directory.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::optional<std::string> text = ReadFile(folder + TestPrintFileName(kind));
    if (!text) return {};
    const std::string content = kind == tpCharTable ? FillCodePageLine(*text, codePage) : *text;
    const std::string copy = GetTempFileName(tempFolder, "tst", "TXT");
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
        // close() flushes before the stream state is tested, so a failed write or flush lands
        // here. errno is saved before DeleteFile can change it, so the report carries the write's
        // own error.
        const int error = errno;
        DeleteFile(copy);
        throw IoError("Nelze zapsat soubor " + copy + ": " + ErrnoText(error), copy, error);
    }
    return copy;
}

}  // namespace sg
