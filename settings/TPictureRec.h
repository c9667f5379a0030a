#pragma once

#include <string>
#include <vector>

namespace sg {

// A picture that can be printed on a page, selected by its ID or printed automatically.
struct TPictureRec {
    int ID = 0;
    std::string FileName;
    int PositionType = 0;  // 0 at the control code, 1 fixed, 2 relative to the control code
    int PositionX = 0;     // millimetres
    int PositionY = 0;
    int SizeType = 0;  // 0 the picture's own size, 1 SizeWidth x SizeHeight
    int SizeWidth = 0;
    int SizeHeight = 0;
    int Transparent = 0;
    int AutomatPrintPicture = 0;  // 0 never, 1 first page, 2 every page, 3 after a text
    std::string AutomatPrintPictureAfterText;
    std::string Comment;

    bool operator==(const TPictureRec&) const = default;
};

using TPictureList = std::vector<TPictureRec>;

}  // namespace sg
