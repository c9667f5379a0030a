/*
 * Holds the setup program's fixed UTF-8 texts for control-code types, input code pages and PDF
 * page formats, and hands them out as Windows-1250 strings through Utf8ToAnsi. The lookups by text
 * or by number scan the same small tables.
 */
#include "settings/CodeTableLists.h"

#include "base/text/Ansi.h"

#include <array>

namespace sg {
namespace {

// The index equals the control-code type value, so the order of entries must stay.
constexpr std::array<const char*, 6> kTypeNames = {
    "Všechny (PCL i Epson)",
    "PCL (obvykle pro inkoustové a laserové tiskárny)",
    "Epson (obvykle pro jehličkové tiskárny a tiskárny Canon)",
    "Uživatelská sada 1",
    "Uživatelská sada 2",
    "Uživatelská sada 3",
};

struct CodePageText {
    int codePage;
    const char* text;  // UTF-8
};

// Pairs each code-page number with its display text; both lookups below use this one table.
constexpr std::array<CodePageText, 3> kCodePages = {{
    {852, "852 Latin II"},
    {895, "895 Kamenický"},
    {1250, "1250 Windows Latin 2 Central Europe"},
}};

// An entry's position is the page-format value that gets stored, so "A4" at position 2 is stored
// as 2.
constexpr std::array<const char*, 20> kPdfPageFormats = {
    "Výchozí nastavení",
    "Letter",
    "A4",
    "A3",
    "Legal",
    "B5",
    "C5",
    "8x11",
    "B4",
    "A5",
    "Folio",
    "Executive",
    "Obálka B4",
    "Obálka B5",
    "Obálka C6",
    "Obálka DL",
    "Obálka Monarch",
    "Obálka č.9",
    "Obálka č.10",
    "Obálka č.11",
};

}  // namespace

const std::vector<std::string>& ControlCodeTypeNames() {
    // Built once on the first call and shared by all later callers; the returned reference stays
    // valid for the rest of the program.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const char* n : kTypeNames) v.push_back(Utf8ToAnsi(n));
        return v;
    }();
    return names;
}

void LoadCodePageToList(std::vector<std::string>& list) {
    list.clear();
    for (const CodePageText& c : kCodePages) list.push_back(Utf8ToAnsi(c.text));
}

int TxtCodePageToInt(std::string_view text) {
    // Each entry is converted again on every call and compared exactly, so a text that differs in
    // case or spacing gives 0.
    for (const CodePageText& c : kCodePages)
        if (Utf8ToAnsi(c.text) == text) return c.codePage;
    return 0;
}

std::string CodePageToStr(int codePage) {
    for (const CodePageText& c : kCodePages)
        if (c.codePage == codePage) return Utf8ToAnsi(c.text);
    return {};
}

void LoadPdfInternaPageFormats(std::vector<std::pair<std::string, int>>& list) {
    list.clear();
    for (size_t i = 0; i < kPdfPageFormats.size(); ++i)
        list.emplace_back(Utf8ToAnsi(kPdfPageFormats[i]), static_cast<int>(i));
}

std::string GetLoadHiString() { return "lh"; }

bool CanCapturePort() { return false; }

}  // namespace sg
