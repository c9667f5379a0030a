/*
 * Compares printer names in the Windows-1250 code page. Surrounding blanks are ignored, '_' counts
 * as a space, and letters are upper-cased, Central European ones included. " hp_LaserJet " and "HP
 * LASERJET" give the same key. FindPrinterQueue converts the UTF-8 queue names and descriptions to
 * ANSI before comparing.
 */
#include "platform/PrinterNames.h"

#include "base/Ansi.h"

namespace sg {
namespace {

// Upper case of a Windows-1250 byte.
char UpperAnsi(char c) {
    const auto b = static_cast<unsigned char>(c);
    // ASCII letters move down by 0x20.
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
    switch (b) {
        case 0x9A: case 0x9C: case 0x9D: case 0x9E: case 0x9F:  // š ś ť ž ź
            return static_cast<char>(b - 0x10);
        case 0xB3: return static_cast<char>(0xA3);  // ł
        case 0xB9: return static_cast<char>(0xA5);  // ą
        case 0xBA: return static_cast<char>(0xAA);  // ş
        case 0xBE: return static_cast<char>(0xBC);  // ľ
        case 0xBF: return static_cast<char>(0xAF);  // ż
        default: break;
    }
    // In 0xE0–0xFE, lower-case letters sit 0x20 above their capitals. 0xF7 is the division sign,
    // which has no capital.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);  // not ÷
    return c;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string PrinterNameKey(std::string_view name) {
    while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    std::string key;
    key.reserve(name.size());
    for (const char c : name) key += c == '_' ? ' ' : UpperAnsi(c);
    return key;
}

bool SamePrinterName(std::string_view a, std::string_view b) {
    return PrinterNameKey(a) == PrinterNameKey(b);
}

int FindPrinterQueue(const std::vector<PrinterQueue>& queues, std::string_view name) {
    const std::string key = PrinterNameKey(name);
    // A name that is empty or all blanks never matches a queue.
    if (key.empty()) return -1;
    for (size_t i = 0; i < queues.size(); ++i) {
        if (PrinterNameKey(Utf8ToAnsi(queues[i].name)) == key) return static_cast<int>(i);
    }
    // Descriptions are tried only after no queue name matched. A name match therefore wins even
    // when an earlier queue's description also matches.
    for (size_t i = 0; i < queues.size(); ++i) {
        if (PrinterNameKey(Utf8ToAnsi(queues[i].description)) == key) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace sg
