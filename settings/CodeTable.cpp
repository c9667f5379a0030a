/*
 * Turns table rows into list records, computing each record's VisualCode from its bytes. It
 * appends rows unless the same code and action are already present, and orders the list by
 * VisualCode with a stable sort.
 */
#include "settings/CodeTable.h"

#include "settings/VisualCode.h"

#include <algorithm>

namespace sg {
namespace {

// Only ASCII A-Z are folded; every other byte compares unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// VisualCode holds digits and blanks; letters, if a user typed any, compare without case.
bool LessNoCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Bytes compare as unsigned, so bytes above 127 sort after ASCII.
        return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
    });
}

}  // namespace

void AddCode(TCodeList& list, const TCodeRow& row) {
    TCodeRec rec;
    rec.Code = row.Code;
    rec.VisualCode = CodeToVisualCode(row.Code);
    rec.Name = row.Name;
    rec.Action = row.Action;
    rec.ActAddInfo = row.ActAddInfo;
    rec.CharsAfterCode = row.CharsAfterCode;
    rec.EndChar = row.EndChar;
    rec.ControlCodeType = row.ControlCodeType;
    rec.Comment = row.Comment;
    list.push_back(std::move(rec));
}

bool ChceckCode(TCodeList& list, const TCodeRow& row) {
    // A linear scan. ControlCodeType is not compared, so a row that differs only in type is still
    // rejected.
    for (const TCodeRec& rec : list)
        if (rec.Code == row.Code && rec.Action == row.Action) return false;
    AddCode(list, row);
    return true;
}

void SortprintCodes(TCodeList& list, bool ascending) {
    // The descending order swaps the arguments rather than negating the result, so equal codes
    // still compare as equal and stable_sort keeps their table order.
    if (ascending)
        std::stable_sort(list.begin(), list.end(),
                         [](const TCodeRec& a, const TCodeRec& b) { return LessNoCase(a.VisualCode, b.VisualCode); });
    else
        std::stable_sort(list.begin(), list.end(),
                         [](const TCodeRec& a, const TCodeRec& b) { return LessNoCase(b.VisualCode, a.VisualCode); });
}

}  // namespace sg
