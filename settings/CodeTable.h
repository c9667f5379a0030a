#pragma once

#include "settings/TCodeRec.h"

#include <string>
#include <string_view>

namespace sg {

// Arguments of AddCode and ChceckCode: one row of the control-code table. Texts are Windows-1250.
struct TCodeRow {
    std::string Code;  // the bytes
    std::string Name;
    int ControlCodeType = 0;
    std::string Action;
    std::string ActAddInfo;
    std::string Comment;
    int CharsAfterCode = 0;
    int EndChar = 0;
};

// Appends the row, its VisualCode made from its bytes.
void AddCode(TCodeList& list, const TCodeRow& row);

// Appends the row unless the list already holds one with the same bytes and the same action
// (exact comparison). True when it was appended.
bool ChceckCode(TCodeList& list, const TCodeRow& row);

// Sorts by VisualCode, ignoring letter case, ascending or descending. Rows with equal codes keep
// their order, so which of them the matcher meets first is decided by the table, never by the
// sort: in descending order every code comes before each shorter code that is its prefix.
void SortprintCodes(TCodeList& list, bool ascending);

}  // namespace sg
