#include "engine/input/SpoolFile.h"
#include "engine/input/TLineReader.h"

#include "base/SpoolgateError.h"
#include "testsupport/SettingsFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace sg {
namespace {

using ::testing::ElementsAreArray;

std::vector<std::string> Lines(std::string_view data) {
    std::vector<std::string> lines;
    TLineReader reader(data);
    while (reader.HasData()) lines.emplace_back(reader.GetLine());
    return lines;
}

struct LineCase {
    std::string data;
    std::vector<std::string> lines;
};

TEST(LineReader, SplitsAsThePageEngineExpects) {
    const std::vector<LineCase> cases = {
        {"A\fB", {"A\f", "B"}},            // FF ends the line and stays in it
        {"A\r\nB\n\rC", {"A", "B", "C"}},  // CR LF and LF CR are dropped
        {"A\rB\nC", {"A\rB\nC"}},          // lone CR and LF stay inside
        {"A\r\n", {"A"}},                  // no empty line after the last end
        {"\f\f\r\n\r\n", {"\f", "\f", "", ""}},
        {"A\n\r\nB", {"A", "\nB"}},  // the earliest end wins
        {"x\r\f\ny", {"x\r\f", "\ny"}},
        {std::string("\0\r\n\xff", 4), {std::string(1, '\0'), "\xff"}},
        {"", {}},
    };
    for (const LineCase& c : cases) {
        EXPECT_THAT(Lines(c.data), ElementsAreArray(c.lines)) << ::testing::PrintToString(c.data);
    }
}

// The data of a picture, and the parameters of every Epson command, end no line, whatever bytes
// they hold; without the dialect their bytes are line ends as any others.
TEST(LineReader, KeepsACommandWithItsDataInOneLine) {
    const std::string logo = std::string("\x1bK\x06\x00\r\n\f\n\r\x1b", 10);
    const std::string raster = "\x1b*b4W\f\r\n\x1b";
    const std::string pageLength = std::string("\x1b(C\x02\x00\x0c\x0d", 7);
    const std::string tabStops = std::string(
        "\x1b"
        "D\x05\x0a\x0d\x14\x00",
        7);
    const std::string pageFormat = std::string("\x1b(c\x04\x00\x1b\x0d\x0a\x0c", 9);
    const std::vector<std::pair<TDataDialects, LineCase>> cases = {
        {TDataDialects::Epson, {"A" + logo + "B\r\nC", {"A" + logo + "B", "C"}}},
        {TDataDialects::Both, {"A" + logo + "B\r\nC", {"A" + logo + "B", "C"}}},
        {TDataDialects::Epson,
         {"Faktura c. 2026/0417 " + logo + logo + "B\r\nC", {"Faktura c. 2026/0417 " + logo + logo + "B", "C"}}},
        {TDataDialects::Pcl,
         {"A" + logo + "B\r\nC",
          {std::string("A\x1bK\x06\x00", 5), "\f", "",
           "\x1b"
           "B",
           "C"}}},
        {TDataDialects::Pcl, {raster + "\r\n" + raster, {raster, raster}}},
        {TDataDialects::Epson, {"\x1b*!\xff\xff\r\nA\fB", {"\x1b*!\xff\xff\r\nA\fB"}}},  // past the end
        // the parameters of every Epson command: a page length of FF CR, tab stops at columns 10
        // and 13 (LF CR), an escape as a byte of the page format
        {TDataDialects::Epson, {"A" + pageLength + "B\r\nC", {"A" + pageLength + "B", "C"}}},
        {TDataDialects::Both, {tabStops + "A\tB\r\nC", {tabStops + "A\tB", "C"}}},
        {TDataDialects::Epson, {pageFormat + "\r\n" + pageFormat, {pageFormat, pageFormat}}},
        {TDataDialects::None, {"A" + pageLength + "B", {"A\x1b(C\x02" + std::string(1, '\0') + "\f", "\rB"}}},
    };
    for (const auto& [dialects, c] : cases) {
        std::vector<std::string> lines;
        TLineReader reader(c.data, dialects);
        while (reader.HasData()) lines.emplace_back(reader.GetLine());
        EXPECT_THAT(lines, ElementsAreArray(c.lines)) << ::testing::PrintToString(c.data);
    }
}

// Long lines are looked at eight bytes at a time: ends at every place in and across those eight
// bytes, lone CRs and LFs and the bytes next to 13 in long runs of text split as a plain reading
// of each byte splits them.
TEST(LineReader, LongLinesSplitAsEachByteReadAloneSplitsThem) {
    const auto byteByByte = [](std::string_view data) {
        std::vector<std::string> lines;
        std::size_t start = 0, i = 0;
        for (; i < data.size(); ++i) {
            const char c = data[i];
            const char next = i + 1 < data.size() ? data[i + 1] : '\0';
            if (c == '\f') {
                lines.emplace_back(data.substr(start, i + 1 - start));
                start = i + 1;
            } else if (i + 1 < data.size() && ((c == '\r' && next == '\n') || (c == '\n' && next == '\r'))) {
                lines.emplace_back(data.substr(start, i - start));
                start = ++i + 1;
            }
        }
        if (start < data.size()) lines.emplace_back(data.substr(start));
        return lines;
    };
    const std::string alphabet("\r\n\f\x0e\x0b\x00\xff\x1a\x1cA ", 11);
    std::mt19937 random(5);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string data;
        const int length = static_cast<int>(random() % 200);
        for (int k = 0; k < length; ++k) {
            data += random() % 8 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>('a' + random() % 26);
        }
        ASSERT_THAT(Lines(data), ElementsAreArray(byteByByte(data))) << ::testing::PrintToString(data);
    }
}

TEST(LineReader, LongLineWithoutEndsComesWholeAndRewinds) {
    std::string data(5'000'000, 'x');
    data += "\r\nend";
    TLineReader reader(data);
    EXPECT_EQ(reader.GetLine().size(), 5'000'000u);
    EXPECT_EQ(reader.GetLine(), "end");
    EXPECT_FALSE(reader.HasData());
    EXPECT_EQ(reader.GetLine(), "");
    reader.Rewind();
    EXPECT_EQ(reader.GetLine().size(), 5'000'000u);
}

TEST(SpoolFile, ReadsEveryByteOfARegularFile) {
    test::ScratchFolder dir;
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    test::WriteBytes(dir.Root() / "A.TXT", bytes);
    test::WriteBytes(dir.Root() / "EMPTY.TXT", "");
    EXPECT_EQ(ReadSpoolFile(dir.Root() / "A.TXT"), bytes);
    EXPECT_EQ(ReadSpoolFile(dir.Root() / "EMPTY.TXT"), "");
}

// Whether the system gives huge pages to memory that asks for them (or to all memory).
bool HugePagesOffered() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(setting, modes);
    return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

// The THPeligible line of the mapping that holds the address in /proc/self/smaps; empty when the
// kernel does not tell.
std::string HugePageEligibility(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        unsigned long long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2 && line.find(' ') > line.find('-')) {
            inside = from <= at && at < to;
        } else if (inside && line.rfind("THPeligible:", 0) == 0) {
            return line;
        }
    }
    return "";
}

// A report of megabytes is read into memory asked for in huge pages: each small page of fresh
// memory costs a fault when first written, 1,500 of them for these 6 MB.
TEST(SpoolFile, ReadsReportsOfMegabytesIntoHugePages) {
    if (!HugePagesOffered()) GTEST_SKIP() << "the system offers no huge pages";
    test::ScratchFolder dir;
    test::WriteBytes(dir.Root() / "BIG.TXT", std::string(std::size_t{6} << 20, 'x'));
    const std::string data = ReadSpoolFile(dir.Root() / "BIG.TXT");
    ASSERT_EQ(data.size(), std::size_t{6} << 20);
    const std::string eligibility = HugePageEligibility(data.data() + data.size() / 2);
    if (eligibility.empty()) GTEST_SKIP() << "the kernel does not tell which memory may take huge pages";
    EXPECT_EQ(eligibility.substr(eligibility.find_last_of(' ') + 1), "1") << eligibility;
}

// Read for a file that was checked: the name must still lead to that file.
TEST(SpoolFile, ReadsOnlyTheFileExpected) {
    test::ScratchFolder dir;
    test::WriteBytes(dir.Root() / "A.TXT", "spool");
    test::WriteBytes(dir.Root() / "B.TXT", "private");
    const std::string file = dir.Root() / "A.TXT";
    EXPECT_EQ(ReadSpoolFile(file, TFileIdentity::Of(file)), "spool");
    try {
        ReadSpoolFile(file, TFileIdentity::Of(dir.Root() / "B.TXT"));
        ADD_FAILURE() << "another file was read";
    } catch (const IoError& error) { EXPECT_EQ(error.Message(), SpoolFileReplacedText(file)); }
}

TEST(SpoolFile, RefusesLinksFoldersPipesAndMissingFiles) {
    test::ScratchFolder dir;
    test::WriteBytes(dir.Root() / "secret", "private");
    ASSERT_EQ(::symlink((dir.Root() / "secret").c_str(), (dir.Root() / "LINK.TXT").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir.Root() / "PIPE.TXT").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Root() / "DIR.TXT");
    for (const char* name : {"LINK.TXT", "PIPE.TXT", "DIR.TXT", "MISSING.TXT"}) {
        EXPECT_THROW(ReadSpoolFile(dir.Root() / name), IoError) << name;
    }
}

}  // namespace
}  // namespace sg
