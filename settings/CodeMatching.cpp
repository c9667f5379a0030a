/*
 * Finds which row of a control-code table matches the print-data bytes at a cursor, splits off the
 * row's parameter, turns it into a number and hands the result to a callback supplied by the
 * caller. LoopThrowControlList drives one step. MatchControlCode walks the list in order, uses
 * CodeApplies to skip rows of another control-code type, and returns the first hit from
 * MatchCodeRow, which reads either a fixed count of bytes or the bytes up to an end character.
 * RunCodeAction then calls the runner and turns a std::exception into a message for the reporter.
 * FindCodeByComment works the other way: it builds a sample byte sequence from the first row whose
 * comment holds a keyword.
 */
#include "settings/CodeMatching.h"

#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/CharTypes.h"
#include "settings/CodeActions.h"
#include "settings/CodeTableLists.h"

#include <algorithm>

namespace sg {
namespace {

// ParamEnd accepts this byte inside a numeric parameter, so an ESC before the end character does
// not cut the parameter short.
constexpr char kEsc = 27;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An end character outside 0..255 is no byte value, so nothing equals it and ParamEnd finds no
// end.
bool SameByteNoCase(char a, int endChar) {
    if (endChar < 0 || endChar > 255) return false;
    return CharEqualNoCase(a, static_cast<char>(endChar));
}

// Keeps parsed values within plus or minus MaxCodeParamValue: 5e12 becomes 1e9 and -3e10 becomes
// -1e9.
double Clamp(double v) { return std::clamp(v, -MaxCodeParamValue, MaxCodeParamValue); }

// Whether text begins with code. Codes are short and most share their first bytes, differing a
// byte or two later: a loop that stops at the first difference beats a call to compare them whole.
bool BeginsWith(std::string_view text, const std::string& code) {
    // Checking the size first lets the loop index text without running past its end.
    if (code.size() > text.size()) return false;
    for (size_t i = 0; i < code.size(); ++i)
        if (text[i] != code[i]) return false;
    return true;
}

}  // namespace

// value is written only on success and is left as it was on failure; MatchCodeRow sets its own
// fallback afterwards.
bool ParseCodeNumber(std::string_view text, double& value) {
    double v = 0;
    if (!TextToFloat(text, v, ',')) return false;
    value = Clamp(v);
    return true;
}

// Both types go through NormalizeControlCodeType, so 7 or -1 count as 0. Job 2 with row 1 gives
// false, job 0 with row 1 gives true, and job 2 with row 9 (read as 0) gives true.
bool CodeApplies(const TCodeRec& row, int codeMode) {
    int mode = NormalizeControlCodeType(codeMode);
    int type = NormalizeControlCodeType(row.ControlCodeType);
    return mode < 1 || type < 1 || mode == type;
}

// The end-character test runs before the digit test, so an end character that is a digit or "."
// ends the parameter at its first occurrence. With endChar 'D', "3.5dX" stops at i = 3 and returns
// 4, "3a" returns 0 at "a", and empty text returns 0.
size_t ParamEnd(std::string_view text, int endChar) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (SameByteNoCase(c, endChar)) return i + 1;
        if (!IsDigit(c) && c != '.' && c != ',' && c != kEsc) return 0;
    }
    return 0;
}

// Each step is capped at MaxCodeParamValue, so a long run of digits cannot overflow: "12mm" gives
// 12 and "abc" gives def.
float PictStrToSingle(std::string_view text, float def) {
    size_t n = 0;
    double v = 0;
    while (n < text.size() && IsDigit(text[n])) {
        v = std::min(v * 10 + (text[n] - '0'), MaxCodeParamValue);
        ++n;
    }
    return n == 0 ? def : static_cast<float>(v);
}

std::optional<TCodeMatch> MatchCodeRow(const TCodeRec& row, std::string_view at, size_t minLength) {
    // A row with an empty Code is rejected at once; otherwise it would match at every position.
    if (row.Code.empty() || !BeginsWith(at, row.Code)) return std::nullopt;
    const std::string_view rest = at.substr(row.Code.size());
    TCodeMatch m;
    m.Row = &row;
    // An EndChar below 1 means a fixed-length parameter, and a negative CharsAfterCode counts as
    // 0.
    if (row.EndChar < 1) {
        const size_t after = row.CharsAfterCode > 0 ? static_cast<size_t>(row.CharsAfterCode) : 0;
        // The length test uses the nominal length of the sequence, not the bytes left in the line.
        if (row.Code.size() + after < minLength) return std::nullopt;
        // At the end of the line the parameter is cut to the bytes present: CharsAfterCode 2 with
        // one byte left gives a one-byte Param.
        m.Param = std::string(rest.substr(0, std::min(after, rest.size())));
        // The byte is read as unsigned, so a byte above 127 yields 128..255 rather than a negative
        // value.
        if (row.Action.starts_with("LineHeightN/"))
            m.Value = m.Param.empty() ? 0 : static_cast<unsigned char>(m.Param[0]);
        else if (!ParseCodeNumber(m.Param, m.Value))
            m.Value = 0;
        m.Length = row.Code.size() + after;
        return m;
    }
    // A text action searches for the raw end byte with its case kept. An EndChar above 255 leaves
    // end at 0, and the row does not match.
    const bool text = IsTextAction(row.Action);
    size_t end = 0;  // 1-based position of the end character in rest
    if (text) {
        if (row.EndChar <= 255) {
            size_t p = rest.find(static_cast<char>(row.EndChar));
            if (p != std::string_view::npos) end = p + 1;
        }
    } else {
        end = ParamEnd(rest, row.EndChar);
    }
    // end is 1-based, so code size plus end already counts the end character: a 3-byte code
    // followed by "12X" gives Length 6.
    if (end == 0 || row.Code.size() + end < minLength) return std::nullopt;
    m.Param = std::string(rest.substr(0, end - 1));
    if (!ParseCodeNumber(m.Param, m.Value)) m.Value = -1;
    // A numeric row needs a value above 0. "0X", or an end byte directly after the code, rejects
    // this row, and the search moves on to the next row.
    if (!text && !(m.Value > 0)) return std::nullopt;
    // Param "25x10" is not a number, so the value becomes 25.
    if (row.Action == "PrintPicture" && m.Value == -1) m.Value = PictStrToSingle(m.Param, -1);
    m.Length = row.Code.size() + end;
    return m;
}

std::optional<TCodeMatch> MatchControlCode(const TCodeList& list, int codeMode, std::string_view line, size_t pos,
                                           size_t minLength) {
    // Any pos at or past the line's end gives no match, and so does every pos on an empty line.
    // The first matching row in list order wins, so the list's order decides between rows that
    // both match.
    if (pos >= line.size()) return std::nullopt;
    const std::string_view at = line.substr(pos);
    for (const TCodeRec& row : list) {
        if (!CodeApplies(row, codeMode)) continue;
        if (std::optional<TCodeMatch> m = MatchCodeRow(row, at, minLength)) return m;
    }
    return std::nullopt;
}

bool LoopThrowControlList(const TCodeList& list, int codeMode, std::string_view line, size_t& column, bool checkOnly,
                          const TCodeActionRunner& runAction, const TCodeErrorReporter& reportError) {
    std::optional<TCodeMatch> m = MatchControlCode(list, codeMode, line, column);
    if (!m) return false;
    // For a fixed-length row this can move column past the line's size; the next call then finds
    // no match.
    column += m->Length;
    // With checkOnly the cursor still moves, so a caller can step over codes without running their
    // actions.
    if (!checkOnly) RunCodeAction(*m, runAction, reportError);
    return true;
}

void RunCodeAction(const TCodeMatch& match, const TCodeActionRunner& runAction, const TCodeErrorReporter& reportError) {
    // With no runner, nothing runs and nothing is reported. Only std::exception is caught; any
    // other exception reaches the caller.
    if (!runAction) return;
    try {
        runAction(*match.Row, match.Param, match.Value);
    } catch (const std::exception& e) {
        if (reportError)
            reportError(Utf8ToAnsi("Chyba při vykonání příkazu ") + match.Row->Name + "\r\n" + e.what(), e);
    }
}

std::string FindCodeByComment(const TCodeList& list, int codeMode, std::string_view keyword) {
    // No parameter of a real code is this long; a damaged row must not make a huge placeholder.
    constexpr int kMaxPlaceholder = 1024;
    // The keyword itself is not upper-cased or stripped, so it must come upper-case and without
    // blanks: "TISK" finds the comment "Tisk textu", but "TISK TEXTU" does not.
    if (keyword.empty()) return {};
    for (const TCodeRec& row : list) {
        if (!CodeApplies(row, codeMode)) continue;
        std::string comment;
        for (char c : row.Comment)
            if (c != ' ') comment += CharUpper(c);
        if (comment.find(keyword) == std::string::npos) continue;
        std::string out = row.Code;
        // CharsAfterCode 2 appends "00"; a negative count appends nothing, and a count above 1024
        // appends 1024 zeros.
        out.append(static_cast<size_t>(std::clamp(row.CharsAfterCode, 0, kMaxPlaceholder)), '0');
        // Only the low byte of EndChar is appended, so an EndChar of 300 adds byte 44.
        if (row.EndChar > 0) out += static_cast<char>(row.EndChar & 0xFF);
        return out;
    }
    return {};
}

}  // namespace sg
