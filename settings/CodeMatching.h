#pragma once

#include "settings/TCodeRec.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sg {

// Recognising control codes in print data: which row of the code table matches the bytes at
// the cursor, what its parameter is and how far the cursor moves past the sequence.

// Numbers read from a code's parameter never exceed this in size, so that an action can turn
// them into integers without overflow whatever the print data holds.
inline constexpr double MaxCodeParamValue = 1e9;

struct TCodeMatch {
    const TCodeRec* Row = nullptr;
    std::string Param;  // the parameter bytes, without the end character
    double Value = 0;   // the parameter as a number; see MatchControlCode
    size_t Length = 0;  // bytes of the sequence: code, parameter and end character
};

// A row applies to a job when the job's control-code type or the row's is 0, or the two are
// equal. Types outside 0..5 read as 0.
bool CodeApplies(const TCodeRec& row, int codeMode);

// The first row of the list, in list order, that applies and matches the bytes of the line at
// pos (0-based):
// - without an end character the parameter is the next CharsAfterCode bytes (fewer at the end of
//   the line), its value the number it reads as (0 when none; for "LineHeightN/..." the code of
//   its first byte), and Length counts CharsAfterCode bytes even beyond the line's end;
// - with an end character a text action's parameter runs to the first byte equal to it, a
//   numeric parameter to the end character (either letter case) with only digits, ".", "," and
//   ESC before it, and must read as a number above 0; the value is -1 when the text is no
//   number ("PrintPicture" takes the number its text starts with).
// Rows whose parameter finds no end are passed over, and so are rows whose sequence would be
// shorter than minLength (a row for a part of a command where the whole is asked for).
std::optional<TCodeMatch> MatchControlCode(const TCodeList& list, int codeMode, std::string_view line, size_t pos,
                                           size_t minLength = 0);

// Whether one row matches the bytes at the start of at, as MatchControlCode matches it (whether
// it applies to the job aside).
std::optional<TCodeMatch> MatchCodeRow(const TCodeRec& row, std::string_view at, size_t minLength = 0);

using TCodeActionRunner = std::function<void(const TCodeRec& row, const std::string& param, double value)>;
using TCodeErrorReporter = std::function<void(const std::string& message, const std::exception& error)>;

// Runs the action of the matched row. An exception out of the action goes to the reporter as
// "Chyba při vykonání příkazu <Name>" CR LF <message>.
void RunCodeAction(const TCodeMatch& match, const TCodeActionRunner& runAction, const TCodeErrorReporter& reportError);

// Matches at column; on a match moves column past the sequence, runs the row's action unless
// checkOnly (RunCodeAction), and answers true; the sequence counts as consumed also when the action
// failed.
bool LoopThrowControlList(const TCodeList& list, int codeMode, std::string_view line, size_t& column, bool checkOnly,
                          const TCodeActionRunner& runAction, const TCodeErrorReporter& reportError);

// The bytes of the first applicable row whose comment, upper-cased and without blanks, holds the
// keyword, followed by CharsAfterCode digits "0" and the end character; empty when none.
std::string FindCodeByComment(const TCodeList& list, int codeMode, std::string_view keyword);

// 1-based position of the end character in text when only digits, ".", "," and ESC come before
// it (letter case ignored); 0 otherwise.
size_t ParamEnd(std::string_view text, int endChar);

// The number formed by the leading decimal digits of text; def when there are none.
float PictStrToSingle(std::string_view text, float def);

// A number as print data writes it: optional blanks and sign, digits with "," or "." as the
// decimal separator, an optional exponent. Clamped to +-MaxCodeParamValue. False when the text
// is not such a number or too large for a double.
bool ParseCodeNumber(std::string_view text, double& value);

}  // namespace sg
