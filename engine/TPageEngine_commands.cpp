// The page engine's control sequences: the rows of the code table and the commands of the printer
// languages, read as ReadControlSequence reads them.
#include "engine/TPageEngine.h"

#include "engine/EngineNumbers.h"
#include "engine/PageMetrics.h"
#include "engine/PclCommandActions.h"
#include "engine/TPrintObject.h"
#include "engine/input/ControlChars.h"
#include "platform/metafile/TCanvas.h"

namespace sg {

bool TPageEngine::HandleSequence() {
    const TControlSequence sequence =
        ReadControlSequence(Line, Column, codes_, static_cast<int>(job_.Request.CodeMode));
    const std::size_t start = Column;
    const std::size_t length = sequence.Length();
    if (length == 0) return false;
    // Past the whole sequence first: an action may restart the output, which keeps Column.
    Column += length;
    if (sequence.Pcl && !sequence.Row) {
        RunPclCommand(*this, Line, start, sequence.PclReading);
    } else if (sequence.RowActs()) {
        if (sequence.Pcl) KeepPclUnits(*this, Line, start, sequence.PclReading);
        RunCode(*sequence.Row);
    } else if (sequence.Epson) {
        ApplyEpsonCommand(*sequence.Epson, Line.substr(start, sequence.Epson->Length));
    }
    return true;
}

void TPageEngine::ApplyEpsonCommand(const TEpsonCommand& command, std::string_view bytes) {
    switch (command.Effect) {
    case TEpsonEffect::Initialize:
        tabs_.Reset();
        break;
    case TEpsonEffect::HorizontalTabs:
        tabs_.SetHorizontal(EpsonTabStops(bytes), PixelsPerChar());
        break;
    case TEpsonEffect::VerticalTabs:
        tabs_.SetVertical(EpsonTabStops(bytes), LineHeightExact);
        break;
    case TEpsonEffect::HorizontalTab:
        HorizontalTab();
        break;
    case TEpsonEffect::VerticalTab:
        VerticalTab();
        break;
    case TEpsonEffect::None:
        break;
    }
    if (command.Advance > 0) {
        // The dots of a picture are left out, but the printer's head moves across them: what
        // follows on the line stands where the printer puts it.
        Flush();
        CursorXExact = ClampValue(CursorXExact + command.Advance * Canvas().PixelsPerInchX(), -MaxPageCoordinate,
                                  MaxPageCoordinate);
        CursorX = TruncCoordinate(CursorXExact);
    }
}

void TPageEngine::HorizontalTab() {
    // A pending line end first: the tab moves along the line it is on.
    Flush();
    const int left = LeftEdge();
    const std::optional<double> stop = tabs_.NextHorizontal(CursorXExact - left, PixelsPerChar());
    // No stop right of the cursor: the printer ignores the tab.
    if (!stop) return;
    CursorXExact = ClampValue(left + *stop, -MaxPageCoordinate, MaxPageCoordinate);
    CursorX = TruncCoordinate(CursorXExact);
}

void TPageEngine::VerticalTab() {
    if (!tabs_.HasVertical()) {
        // Without vertical stops VT is a line feed.
        if (LineFeedPending) LineFeed();
        LineFeedPending = true;
        return;
    }
    Flush();
    const int top = TopEdge();
    const std::optional<double> stop = tabs_.NextVertical(CursorYExact - top);
    if (!stop) {
        // No stop below the line: the top of the next page, as a form feed.
        NewPagePending = true;
        return;
    }
    CursorYExact = ClampValue(top + *stop, -MaxPageCoordinate, MaxPageCoordinate);
    CursorY = TruncCoordinate(CursorYExact);
    CarriageReturn();
    if (CursorY > PageHeight()) NewPagePending = true;
}

}  // namespace sg
