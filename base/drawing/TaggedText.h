#pragma once

#include "base/drawing/ITextCanvas.h"
#include "base/drawing/TRect.h"

#include <string>
#include <string_view>

namespace sg {

// Text with simple tags, as labels, list items and message boxes show it: <b> </b>, <i> </i>,
// <u> </u> switch bold, italic and underline; <c:colour> sets the font colour ("red", "clRed" or
// "$0000FF") and </c> ends it; <lt> stands for a "<"; a CR LF pair starts a new line. Tags are recognised without
// regard to case; any other "<" is an ordinary character.

// The drawing state of a list item.
enum TOwnerDrawFlag : unsigned {
    odSelected = 0x0001,
    odGrayed = 0x0002,
    odDisabled = 0x0004,
    odChecked = 0x0008,
    odFocused = 0x0010,
};
using TOwnerDrawState = unsigned;

struct THtDrawOptions {
    // Draw a selected item in the window colours and let its colour tags act.
    bool HideSelColor = false;
    // Measure only: nothing is drawn and the rectangle is not filled.
    bool MeasureOnly = false;
    // Break lines at blanks to stay within the rectangle's right edge (when that is above 0).
    bool WordWrap = false;
};

struct THtDrawResult {
    // The text without tags and without line breaks.
    std::string PlainText;
    // The extent of the text from the rectangle's left and top edges.
    int Width = 0;
    int Height = 0;
};

// Draws or measures tagged text in rect. Without a canvas only the plain text is produced. The
// canvas's font style and colour are restored afterwards, also when drawing fails.
THtDrawResult ItemHtDrawEx(ITextCanvas* canvas, const TRect& rect, TOwnerDrawState state, std::string_view text,
                           const THtDrawOptions& options);

void ItemHtDraw(ITextCanvas& canvas, const TRect& rect, TOwnerDrawState state, std::string_view text, bool hideSelColor,
                bool wordWrap);
// The width of the text, measured without drawing and without word wrap.
int ItemHtWidth(ITextCanvas& canvas, const TRect& rect, TOwnerDrawState state, std::string_view text,
                bool hideSelColor);
// The rectangle the text takes: rect's left and top, with the measured width and height.
TRect ItemHtRect(ITextCanvas& canvas, const TRect& rect, TOwnerDrawState state, std::string_view text,
                 bool hideSelColor, bool wordWrap);
// The text with the recognised tags and the CR LF pairs removed.
std::string ItemHtPlain(std::string_view text);
// Any text (a file name, a message from outside) made safe to put into tagged text: it is shown
// as it is, with no tag in it acting and no line break.
std::string EscapeTags(std::string_view text);
// True when the text may hold tags ("<B", "<I", "<U" or "<C:" in any case); callers draw with the
// routines above only then.
bool ContHtmlSyntax(std::string_view text);

}  // namespace sg
