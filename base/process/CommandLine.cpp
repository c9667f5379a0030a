/*
 * Splits a command-line text by chained calls to GetParamStr. Each call skips separators and empty
 * quote pairs, gathers one parameter and returns the position where it stopped. The counting,
 * indexing and splitting routines repeat those calls from position 0 until one yields an empty
 * parameter. SplitCommandLine quotes parameters again, so the joined text splits back the same
 * way.
 */
#include "base/process/CommandLine.h"

#include <algorithm>

namespace sg {
namespace {

// The blank and every control byte separate, so a tab or CR acts like a space; byte 0 is left out
// because the parameter loop treats it as the end of the line.
bool IsSeparator(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x01 && b <= 0x20;
}

}  // namespace

std::size_t GetParamStr(std::string_view line, std::size_t pos, std::string& param) {
    param.clear();
    while (true) {
        while (pos < line.size() && IsSeparator(line[pos])) ++pos;
        // Each "" between parameters is skipped and the separator scan repeats, so `a "" b` gives
        // a then b rather than an empty parameter that would read as the end of the line.
        if (pos + 1 < line.size() && line[pos] == '"' && line[pos + 1] == '"') {
            pos += 2;
            continue;
        }
        break;
    }
    // Quoted runs and plain bytes may alternate inside one parameter: `ab"c d"e` gives `abc de`. A
    // quote left open runs to the end of the line.
    while (pos < line.size() && line[pos] != '\0' && !IsSeparator(line[pos])) {
        if (line[pos] == '"') {
            ++pos;
            while (pos < line.size() && line[pos] != '\0' && line[pos] != '"') param += line[pos++];
            if (pos < line.size() && line[pos] == '"') ++pos;
        } else {
            param += line[pos++];
        }
    }
    return pos;
}

int ParamCountFromCommandLine(std::string_view line) {
    std::string param;
    // This first call consumes the program, so only the parameters after it are counted.
    std::size_t pos = GetParamStr(line, 0, param);
    int count = 0;
    while (true) {
        pos = GetParamStr(line, pos, param);
        if (param.empty()) return count;
        ++count;
    }
}

std::string ParamStrFromCommandLine(std::string_view line, int i) {
    std::string param;
    std::size_t pos = 0;
    // n runs from 0 to i, so i = 2 takes three calls; an empty result before that means the line
    // holds fewer parameters.
    for (int n = 0; n <= i; ++n) {
        pos = GetParamStr(line, pos, param);
        if (param.empty()) return {};
    }
    return param;
}

void SplitCommandLine(std::string_view line, std::string& program, std::string& parameters) {
    parameters.clear();
    std::size_t pos = GetParamStr(line, 0, program);
    std::string param;
    while (true) {
        pos = GetParamStr(line, pos, param);
        if (param.empty()) break;
        if (!parameters.empty()) parameters += ' ';
        // Quoting a parameter that holds any separator lets GetParamStr read it back as one
        // parameter.
        const bool quote = std::any_of(param.begin(), param.end(), IsSeparator);
        parameters += quote ? "\"" + param + "\"" : param;
    }
}

std::string StrToSafeParam(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), ' ', '\xFF');
    return out;
}

std::string SafeParamToStr(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\xFF', ' ');
    return out;
}

}  // namespace sg
