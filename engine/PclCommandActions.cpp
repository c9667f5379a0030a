#include "engine/PclCommandActions.h"

#include "engine/TPageEngine.h"
#include "engine/TPrintObject.h"
#include "platform/metafile/TCanvas.h"
#include "settings/CodeMatching.h"

#include <algorithm>
#include <string>

namespace sg {

namespace {

constexpr double kDefaultUnitsPerInch = 300;
constexpr double kMaxUnitsPerInch = 7200;
constexpr double kDecipointsPerInch = 720;

void KeepUnits(TPageEngine& page, const TPclSingle& single) {
    if (single.Parameterised == 0 && single.Parameter == 'E') {
        page.PclUnitsPerInch = kDefaultUnitsPerInch;
    } else if (single.Is('&', 'u', 'D') && single.Number() > 0) {
        page.PclUnitsPerInch = std::min(single.Number(), kMaxUnitsPerInch);
    }
}

// The PCL cursor on the engine's page. PCL places text from the point (0,0) at the left edge of
// its logical page and the top margin, by the baseline of the characters. The engine's origin
// stands for that point: the left and top margins of the settings, where the first line of a page
// starts (on a PDF with its extra spaces, in the orientation of the page); a printer's logical page
// lies about a quarter of an inch inside the sheet and its top margin half an inch below, and the
// margins of a print folder for PCL data are set to match. Vertical positions are baselines: the
// line cell of the engine goes where its glyphs stand on that baseline. Moves outside the page
// stop at its edge, as PCL's stop at the edge of the logical page.
void MoveX(TPageEngine& page, const TPclSingle& single, double pixelsPerUnit) {
    const double distance = single.Number() * pixelsPerUnit;
    page.Flush();
    page.SetCursorX(single.Relative() ? page.CursorXExact + distance : page.LeftEdge() + distance);
}

void MoveY(TPageEngine& page, const TPclSingle& single, double pixelsPerUnit) {
    const double distance = single.Number() * pixelsPerUnit;
    page.Flush();
    page.SetCursorY(single.Relative() ? page.CursorYExact + distance
                                      : page.TopEdge() + distance + page.BaselineAboveCellBottom());
}

// A single command that no row matched.
void RunUnmatched(TPageEngine& page, const TPclSingle& single) {
    TCanvas& canvas = page.Canvas();
    if (single.Is('*', 'p', 'X')) {
        MoveX(page, single, canvas.PixelsPerInchX() / page.PclUnitsPerInch);
    } else if (single.Is('*', 'p', 'Y')) {
        MoveY(page, single, canvas.PixelsPerInchY() / page.PclUnitsPerInch);
    } else if (single.Is('&', 'a', 'H')) {
        MoveX(page, single, canvas.PixelsPerInchX() / kDecipointsPerInch);
    } else if (single.Is('&', 'a', 'V')) {
        MoveY(page, single, canvas.PixelsPerInchY() / kDecipointsPerInch);
    } else if (single.Is('&', 'a', 'C')) {
        MoveX(page, single, page.CellWidthExact);
    } else if (single.Is('&', 'a', 'R')) {
        MoveY(page, single, page.LineHeightExact);
    }
}

}  // namespace

void KeepPclUnits(TPageEngine& page, std::string_view line, std::size_t pos, TPclReading reading) {
    ForEachPclSingle(line, pos, reading, [&page](const TPclSingle& single) { KeepUnits(page, single); });
}

void RunPclCommand(TPageEngine& page, std::string_view line, std::size_t pos, TPclReading reading) {
    const TPrintObject& job = page.Job();
    const int codeMode = static_cast<int>(job.Request.CodeMode);
    std::string alone;
    ForEachPclSingle(line, pos, reading, [&](const TPclSingle& single) {
        KeepUnits(page, single);
        if (job.Request.Cancelled) return;
        alone.clear();
        single.AppendText(alone);
        if (const std::optional<TCodeMatch> match = page.Codes().Match(codeMode, alone, 0)) {
            page.RunCode(*match);
            return;
        }
        RunUnmatched(page, single);
    });
}

}  // namespace sg
