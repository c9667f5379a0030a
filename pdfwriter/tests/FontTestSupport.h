#pragma once

// Fonts for the TrueType tests (fonts-liberation2) and the fontTools check of written fonts.

#include "pdfwriter/fonts/TTrueTypeFileWriter.h"
#include "pdfwriter/fonts/TTrueTypeFont.h"
#include "pdfwriter/fonts/TrueTypeTables.h"
#include "pdfwriter/tests/ExternalTool.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sg::test {

inline std::string LiberationPath(const std::string& face) {
    return "/usr/share/fonts/truetype/liberation2/Liberation" + face + ".ttf";
}

inline bool HaveLiberation() { return std::filesystem::exists(LiberationPath("Sans-Regular")); }

#define SG_REQUIRE_LIBERATION() \
    if (!::sg::test::HaveLiberation()) SG_SKIP_MISSING_TOOL() << "fonts-liberation2 is not installed"

inline TTrueTypeFont LoadLiberation(const std::string& face) { return TTrueTypeFont::FromFile(LiberationPath(face)); }

inline std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

// The same font without some of its tables (an unhinted font lacks 'cvt ', 'fpgm' and 'prep').
inline std::vector<std::uint8_t> WithoutTables(const std::string& face, std::initializer_list<const char*> drop) {
    const TTrueTypeFont font = LoadLiberation(face);
    const auto file = font.FileBytes();
    TTrueTypeFileWriter writer;
    const std::uint32_t count = static_cast<std::uint32_t>(file[4] << 8 | file[5]);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto* r = file.data() + 12 + 16 * i;
        const std::uint32_t tag = static_cast<std::uint32_t>(r[0] << 24 | r[1] << 16 | r[2] << 8 | r[3]);
        bool keep = true;
        for (const char* d : drop) keep = keep && truetype::TagText(tag) != d;
        if (keep) writer.AddTable(tag, Bytes(*font.Table(tag)));
    }
    return writer.Write();
}

// What check_font.py reported about a font file.
struct FontCheck {
    int status = -1;
    std::string output;
    std::map<std::string, std::string> fields;        // first word -> rest of the line
    std::map<std::string, std::map<int, int>> cmaps;  // "3/1" -> code -> glyph
    std::map<int, std::string> names;                 // Windows name records
    std::vector<std::string> chars;                   // "char ..." lines, rest only

    std::vector<std::string> Words(const std::string& field) const {
        std::vector<std::string> words;
        std::istringstream in(fields.count(field) ? fields.at(field) : std::string());
        for (std::string w; in >> w;) words.push_back(w);
        return words;
    }
};

inline bool HaveFontTools() { return RunTool("/usr/bin/python3 -c 'import fontTools.ttLib'").status == 0; }

#define SG_REQUIRE_FONTTOOLS() \
    if (!::sg::test::HaveFontTools()) SG_SKIP_MISSING_TOOL() << "python3-fonttools is not installed"

// Writes the font and runs the fontTools check on it; `source` and `codes` compare the outlines
// of those characters with the source font's.
inline FontCheck CheckWithFontTools(const std::vector<std::uint8_t>& font, const std::string& source = {},
                                    const std::u16string& codes = {}) {
    ScratchFolder dir("fontcheck");
    WriteBytes(dir.Root() / "font.ttf", font);
    std::string command = "/usr/bin/python3 " SG_TEST_DATA_DIR "/check_font.py " + (dir.Root() / "font.ttf").string();
    if (!source.empty()) {
        command += " " + source;
        for (const char16_t c : codes) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " %04X", static_cast<unsigned>(c));
            command += hex;
        }
    }
    FontCheck check;
    const ToolResult result = RunTool(command);
    check.status = result.status;
    check.output = result.output;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (key == "char") {
            check.chars.push_back(rest);
        } else if (key == "cmap") {
            std::istringstream in(rest);
            std::string which, pair;
            in >> which;
            auto& map = check.cmaps[which];
            while (in >> pair)
                map[std::stoi(pair.substr(0, pair.find(':')))] = std::stoi(pair.substr(pair.find(':') + 1));
        } else if (key == "name") {
            const auto gap = rest.find(' ');
            check.names[std::stoi(rest.substr(0, gap))] = rest.substr(gap + 1);
        } else {
            check.fields[key] = rest;
        }
    }
    return check;
}

// A well-formed file as fontTools sees it: every table loads with its checksum, the directory is
// sorted and aligned, and the file sums to the magic value.
inline void ExpectWellFormed(const FontCheck& check) {
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.fields.count("directory") ? check.fields.at("directory") : "", "sorted aligned");
    EXPECT_EQ(check.fields.count("adjustment") ? check.fields.at("adjustment") : "", "ok");
}

}  // namespace sg::test
