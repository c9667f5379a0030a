/*
 * Builds header values that never carry a CR or LF. HeaderSafe cleans each text first.
 * EncodeHeaderText turns a subject into folded RFC 2047 encoded words when needed.
 * FormatAddressHeader splits an address list with SplitAddressList and AddressPart, then rebuilds
 * each item with its name quoted or encoded.
 */
#include "platform/mail/MailHeaders.h"

#include "base/text/Base64.h"
#include "base/text/GStrUtils.h"

namespace sg {

namespace {

// Accepts printable ASCII only, from the blank to the tilde.
bool PlainAscii(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) return false;
    }
    return true;
}

// Encoded words of at most 75 characters, each holding whole bytes of the text.
std::vector<std::string> EncodedWords(std::string_view text) {
    // 48 Base64 characters + "=?windows-1250?B?" + "?=": 67, which fits after "Subject: ".
    constexpr std::size_t kBytesPerWord = 36;
    std::vector<std::string> words;
    // Windows-1250 uses one byte per character, so cutting every 36 bytes never splits a
    // character.
    for (std::size_t i = 0; i < text.size(); i += kBytesPerWord)
        words.push_back("=?windows-1250?B?" + Base64Encode(text.substr(i, kBytesPerWord)) + "?=");
    return words;
}

}  // namespace

std::string HeaderSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\r' || c == '\n') continue;
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    return out;
}

std::string EncodeHeaderText(std::string_view text, std::size_t nameLength) {
    const std::string safe = HeaderSafe(text);
    // A plain subject that fits on the header line is kept as it stands.
    if (PlainAscii(safe) && nameLength + safe.size() <= 78) return safe;
    std::string out;
    std::size_t line = nameLength;
    for (const std::string& word : EncodedWords(safe)) {
        if (!out.empty()) {
            // Each word after the first gets a blank before it. When the word would pass 78, a
            // CRLF comes first, so the new line starts with that blank, as folding requires. After
            // "Subject: " (9) the first word ends at 76, and each further word takes a line of 68.
            if (line + 1 + word.size() > 78) {
                out += "\r\n";
                line = 0;
            }
            out += ' ';
            ++line;
        }
        out += word;
        line += word.size();
    }
    return out;
}

std::vector<std::string> SplitAddressList(std::string_view list) {
    std::vector<std::string> items;
    std::string current;
    bool quoted = false;
    const auto flush = [&] {
        std::string item = STrim(current);
        if (!item.empty()) items.push_back(std::move(item));
        current.clear();
    };
    for (const char c : list) {
        // A quote toggles before the comma test, so in "\"Novák, Jan\" <j@x>, k@x" the first comma
        // stays inside its item.
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return items;
}

std::string AddressPart(std::string_view item) {
    // The last "<" is taken, and a missing ">" takes the rest of the item.
    const auto open = item.rfind('<');
    if (open == std::string_view::npos) return STrim(item);
    const auto close = item.find('>', open);
    return STrim(item.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

std::string FormatAddressHeader(std::string_view list) {
    std::string out;
    for (const std::string& raw : SplitAddressList(HeaderSafe(list))) {
        std::string item;
        const std::string address = AddressPart(raw);
        const auto open = raw.rfind('<');
        std::string name = open == std::string::npos ? std::string() : STrim(raw.substr(0, open));
        // A name already in quotes loses them here, and below it is either quoted again or
        // encoded.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        if (name.empty()) {
            item = address;
        } else if (PlainAscii(name) && name.find_first_of("\"\\") == std::string::npos) {
            item = "\"" + name + "\" <" + address + ">";
        } else {
            std::string words;
            for (const std::string& word : EncodedWords(name)) words += (words.empty() ? "" : " ") + word;
            item = words + " <" + address + ">";
        }
        // Each item after the first starts on a folded line of its own.
        if (!out.empty()) out += ",\r\n ";
        out += item;
    }
    return out;
}

}  // namespace sg
