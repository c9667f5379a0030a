#pragma once

// Shared pieces of the PDF writer's tests: a pinned clock and random source, and small readers
// of the files the writer makes.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFEnvironment.h"
#include "pdfwriter/tests/ExternalTool.h"
#include "testsupport/FixedPdfEnvironment.h"
#include "testsupport/SkipRules.h"

namespace sg::test {

inline std::string ReadFile(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The offsets of the cross-reference table by object number, as the file states them.
inline std::map<int, std::uint64_t> XrefOffsets(const std::string& pdf) {
    std::map<int, std::uint64_t> offsets;
    const std::size_t start = pdf.rfind("\r\nxref\r\n");
    if (start == std::string::npos) return offsets;
    std::size_t pos = pdf.find("\r\n", start + 8);  // the "0 N" line
    const int count = std::stoi(pdf.substr(start + 10, pos - start - 10));
    pos += 2 + 20;  // entry 0
    for (int n = 1; n < count; ++n, pos += 20) offsets[n] = std::stoull(pdf.substr(pos, 10));
    return offsets;
}

// The text of object `number` from its "N 0 obj" line up to "endobj".
inline std::string ObjectText(const std::string& pdf, int number) {
    const auto offsets = XrefOffsets(pdf);
    const auto it = offsets.find(number);
    if (it == offsets.end()) return {};
    const std::size_t end = pdf.find("endobj\r\n", it->second);
    return pdf.substr(it->second, end == std::string::npos ? std::string::npos : end + 8 - it->second);
}

// The message of the writer's exception that the action raises.
template <typename F>
std::string PdfErrorOf(F&& action) {
    try {
        action();
    } catch (const TPDFException& e) { return e.what(); }
    return "(no TPDFException)";
}

inline std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace sg::test

// Skips the test when an outside program is not installed.
#define SG_REQUIRE_TOOL(program)                                                                     \
    do {                                                                                             \
        if (!::sg::test::ToolExists(program)) SG_SKIP_MISSING_TOOL() << program " is not installed"; \
    } while (false)
