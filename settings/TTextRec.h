#pragma once

#include <string>
#include <vector>

namespace sg {

// A text that can be printed on a page, selected by its ID or printed automatically.
struct TTextRec {
    int ID = 0;
    std::string Name;
    std::string Text;      // line breaks held as "#CRLF#", "#CR#" and "#LF#"
    int PositionType = 0;  // 0 at the control code or searched text, 1 fixed, 2 relative
    int PositionX = 0;     // millimetres
    int PositionY = 0;
    int SizeType = 0;  // in memory only; never stored
    int SizeWidth = 0;
    int SizeHeight = 0;
    int Font = 0;              // 0 default, 1 to 5 the pitch fonts 10 to 20 cpi
    int FontAttributes = 0;    // 0 default, 1 normal, 2 bold, 3 italic, 4 bold italic
    int AutomatPrintText = 0;  // 0 never, 1 first page, 2 every page, 3 after a text
    std::string AutomatPrintTextAfterText;
    std::string Comment;

    bool operator==(const TTextRec&) const = default;
};

using TTextList = std::vector<TTextRec>;

}  // namespace sg
