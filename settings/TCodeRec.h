#pragma once

#include <string>
#include <vector>

namespace sg {

// One printer control code of the editable code table: which bytes it is, how its parameter is
// delimited, which printer family it belongs to and which action it triggers.
struct TCodeRec {
    std::string Code;        // the code's bytes, made from VisualCode on loading; never stored
    std::string VisualCode;  // the bytes as three-digit decimal numbers: "027 069"
    std::string Name;
    std::string Action;  // one of the action names of CodeActions.h
    std::string ActAddInfo;
    int CharsAfterCode = 0;   // fixed number of parameter bytes after the code
    int EndChar = 0;          // byte that ends the parameter; 0 none
    int ControlCodeType = 0;  // 0 all printers, 1 PCL, 2 Epson, 3 to 5 the user's sets 1 to 3
    std::string Comment;

    bool operator==(const TCodeRec&) const = default;
};

using TCodeList = std::vector<TCodeRec>;

}  // namespace sg
