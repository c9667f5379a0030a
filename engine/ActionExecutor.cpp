/*
 * Turns the action name of a matched control-code row into a change on the page engine. A table of
 * handlers, keyed by exact name and built once on the first call, is searched by ExecuteAction;
 * names it lacks go on to ExecuteOutputAction. Font handlers write the job's font or the engine's
 * width and height factors, recalculate the cell or line with CalcCharWidth or CalcLineHeight, and
 * then call ApplyFont so the canvas carries the new font. Handlers that move the cursor or draw
 * call Flush first, so text already queued lands before the change.
 */
#include "engine/ActionExecutor.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "engine/EngineNumbers.h"
#include "engine/FontCommands.h"
#include "engine/OutputActions.h"
#include "engine/PageMetrics.h"
#include "engine/PageStamps.h"
#include "engine/TPageEngine.h"
#include "engine/TPrintObject.h"
#include "platform/metafile/TCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace sg {

namespace {

using TAction = std::function<void(TPageEngine&, const std::string& param, double value)>;
using TScriptMode = TPrintObject::TScriptMode;

// The pitches StepPitch walks, kept in ascending order because its two loops depend on it. Pitch
// 23, which FontSize23CPI can set, is not among them: from 23 ReduceFont finds nothing larger and
// leaves it, while IncreaseFont steps to 20.
constexpr std::array<int, 5> kPitches = {10, 12, 15, 17, 20};

// The most cells a horizontal position may skip: more than any page is wide.
constexpr double kMaxHorizontalCells = 4096;
// Upper bounds for the numbers of print data. They are applied before each multiplication and
// integer conversion, so a huge value cannot overflow TruncCoordinate or MyRound.
constexpr double kMaxMarginMillimetres = 10000;
constexpr double kMaxMarginLines = 1000;
// In decipoints, which DecipointForwardY counts at 720 to the inch: 1000 inches.
constexpr double kMaxDecipoints = 720.0 * 1000;
// The ceiling of Copies; its floor is 1.
constexpr double kMaxCopies = 999;

// The style is addressed by member pointer, so one function serves bold, italic and underline;
// ApplyFont afterwards puts the changed style on the canvas.
void SetStyle(TPageEngine& page, bool TFontStyles::*style, bool on) {
    page.Job().Font.Style.*style = on;
    page.ApplyFont();
}

// The new style is the inverse of the toggle, not of the current style, so the toggle decides even
// after FontBoldOn or FontBoldOff changed the style. Example: with the toggle false, bold goes on
// and the toggle becomes true, whatever the style was.
void ToggleStyle(TPageEngine& page, bool TFontStyles::*style, bool& toggle) {
    page.Job().Font.Style.*style = !toggle;
    toggle = !toggle;
    page.ApplyFont();
}

// The cell width depends on the factor, so it is recalculated before ApplyFont.
void SetWidthFactor(TPageEngine& page, int factor) {
    page.WidthFactor = factor;
    page.CalcCharWidth();
    page.ApplyFont();
}

// As SetWidthFactor, but the factor feeds the line height.
void SetHeightFactor(TPageEngine& page, int factor) {
    page.HeightFactor = factor;
    page.CalcLineHeight();
    page.ApplyFont();
}

// One step along the five pitches: up (a smaller font) or down; a pitch between them steps to its
// neighbour in that direction.
void StepPitch(TPageEngine& page, bool smaller) {
    // Starting from the current pitch means nothing changes at either end of the list. Examples:
    // 12 made smaller gives 15; 13 made larger gives 12; 20 made smaller stays 20.
    int next = page.Pitch;
    if (smaller) {
        for (int p : kPitches)
            if (p > page.Pitch) {
                next = p;
                break;
            }
    } else {
        for (auto it = kPitches.rbegin(); it != kPitches.rend(); ++it)
            if (*it < page.Pitch) {
                next = *it;
                break;
            }
    }
    // SetPitch is called only on a real change.
    if (next != page.Pitch) page.SetPitch(next, false);
}

// The master select of Epson printers: one byte of bits.
void BitFont(TPageEngine& page, const std::string& param) {
    // An empty parameter reads as all bits clear: pitch 10, no style, single width. Only the first
    // byte counts.
    const unsigned bits = param.empty() ? 0U : static_cast<unsigned char>(param[0]);
    const auto bit = [bits](int n) { return ((bits >> n) & 1U) != 0; };
    // Bit 2 picks the condensed pair and bit 0 the finer pitch of the pair: 0x05 gives 20, 0x04
    // gives 17, 0x01 gives 12, 0x00 gives 10.
    const int pitch = bit(2) ? (bit(0) ? 20 : 17) : (bit(0) ? 12 : 10);
    page.SetPitch(pitch, false);
    TFontStyles& style = page.Job().Font.Style;
    // Bit 4 is double strike, which a laser page shows as bold; it does not double the height.
    style.Bold = bit(3) || bit(4);
    // Bold, italic and underline are each written, so a clear bit turns that style off rather than
    // leaving it as it was.
    style.Italic = bit(6);
    style.Underline = bit(7);
    page.WidthFactor = bit(5) ? 2 : 1;
    // Both measurements are redone after the pitch and width change, before the font is applied.
    page.CalcCharWidth();
    page.CalcLineHeight();
    page.ApplyFont();
}

// The position moves the cursor of the line that follows a line end: the pending end goes first,
// or it would take the text back to the margin (or the line above) when it is executed.
void HorizontalPosition(TPageEngine& page, double value) {
    page.Flush();
    page.CarriageReturn();
    // Cells that fit across the page, plus one; with no cell width yet the limit is 1. Example: a
    // page 800 pixels wide with 10-pixel cells gives 81, so a value of 200 advances 81 cells.
    const double fit = page.CellWidthExact > 0 ? page.PageWidth() / page.CellWidthExact + 1 : 1;
    // MyRound rounds halves to even, so 2.5 cells advance 2.
    const auto cells = static_cast<long long>(MyRound(ClampValue(value, 0, std::min(fit, kMaxHorizontalCells))));
    for (long long i = 0; i < cells; ++i) page.AdvanceX();
}

void DecipointForwardY(TPageEngine& page, double value) {
    page.Flush();
    // Decipoints become pixels at 720 to the inch. Example: 360 at 300 pixels per inch gives 150
    // pixels.
    const double pixels = ClampValue(value, 0, kMaxDecipoints) * page.Canvas().PixelsPerInchY() / 720;
    // The exact position is clamped before truncation, so a long run of moves cannot overflow the
    // integer cursor.
    page.CursorYExact = ClampValue(page.CursorYExact + pixels, -MaxPageCoordinate, MaxPageCoordinate);
    page.CursorY = TruncCoordinate(page.CursorYExact);
    // Passing the page foot only marks a new page as pending; no page is started here.
    if (page.CursorY > page.PageHeight()) page.NewPagePending = true;
}

void SetTopMargin(TPageEngine& page, double value) {
    const double mm = ClampValue(value, 0, kMaxMarginMillimetres);
    // Each orientation keeps its own margin: the landscape top margin uses the horizontal
    // resolution and the landscape left margin the vertical one, as the page axes swap.
    page.TopMargin = TruncCoordinate(mm * KoefY(page.Canvas().PixelsPerInchY()));
    page.TopMarginLandscape = TruncCoordinate(mm * KoefX(page.Canvas().PixelsPerInchX()));
    page.SetTopPosition();
}

void SetLeftMargin(TPageEngine& page, double value) {
    const double mm = ClampValue(value, 0, kMaxMarginMillimetres);
    page.LeftMargin = TruncCoordinate(mm * KoefX(page.Canvas().PixelsPerInchX()));
    page.LeftMarginLandscape = TruncCoordinate(mm * KoefY(page.Canvas().PixelsPerInchY()));
    page.CarriageReturn();
}

// The top margin in lines. On a page that already holds text it holds from the next page on:
// moving the cursor back to the top would print over that text.
void PageTopMargin(TPageEngine& page, double value) {
    // The margin is a whole number of line heights at the current spacing, rounded. Example: 3
    // lines at a line height of 50 pixels give 150.
    const int margin =
        TruncCoordinate(static_cast<double>(MyRound(ClampValue(value, 0, kMaxMarginLines) * page.LineHeight)));
    (page.Landscape() ? page.TopMarginLandscape : page.TopMargin) = margin;
    if (page.PageChars == 0) page.StartPage(false);
}

void Copies(TPageEngine& page, double value) {
    TPrintObject& job = page.Job();
    // Only the first Copies action of a job counts: once CopiesLeft is 1 or more, it is left as it
    // stands.
    if (job.Request.CopiesLeft < 1)
        job.Request.CopiesLeft = static_cast<int>(MyRound(ClampValue(value, 1, kMaxCopies)));
}

// The control-code set of the job: "HP" or "1" PCL, "EP" or "2" Epson, a digit 0 to 5 that set
// (the user's sets 3 to 5 included); without a text the number.
void CodeMode(TPageEngine& page, const std::string& param, double value) {
    // A text that is none of the known forms gives mode 0: "PCL" gives 0 and "3" gives 3. A number
    // is clamped and then rounded, so 7.4 gives 5.
    int mode = 0;
    if (param.empty()) {
        mode = static_cast<int>(MyRound(ClampValue(value, 0, 5)));
    } else if (param == "HP") {
        mode = 1;
    } else if (param == "EP") {
        mode = 2;
    } else if (param.size() == 1 && param[0] >= '0' && param[0] <= '5') {
        mode = param[0] - '0';
    }
    page.Job().Request.CodeMode = static_cast<TPrintObject::TCodeMode>(mode);
}

// Print data colours as RGB; TColor keeps them as BGR.
constexpr TColor Rgb(unsigned rgb) {
    // The red and blue bytes swap places and green stays: 0xFF0000 becomes 0x0000FF.
    return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

const std::map<std::string, TAction, std::less<>>& Actions() {
    // Built once, on the first call, inside a lambda so the table can be const; C++ initializes a
    // function-local static only once, even when several threads call.
    static const std::map<std::string, TAction, std::less<>> actions = [] {
        std::map<std::string, TAction, std::less<>> a;
        // The factories below return handlers with their argument bound, so each table entry takes
        // one line.
        const auto pitch = [](int p) {
            return [p](TPageEngine& page, const std::string&, double) { page.SetPitch(p, false); };
        };
        const auto resetWidth = [](int p) {
            return [p](TPageEngine& page, const std::string&, double) {
                page.ResetDoubleSize();
                page.SetPitch(p, false);
            };
        };
        const auto lpi = [](double l) {
            return [l](TPageEngine& page, const std::string&, double) { page.SetLinesPerInch(l); };
        };
        // For spacing given as N units of 1/units inch, lines per inch is units / N. Example:
        // LineHeightN/180 with 30 gives 6. An N of 0 or below is ignored, which also keeps the
        // division away from zero.
        const auto lpiOf = [](double units) {
            return [units](TPageEngine& page, const std::string&, double v) {
                if (v > 0) page.SetLinesPerInch(units / v);
            };
        };
        const auto color = [](TColor c) {
            return [c](TPageEngine& page, const std::string&, double) { page.SetColor(c); };
        };
        const auto script = [](TScriptMode mode) {
            return [mode](TPageEngine& page, const std::string&, double) { page.Job().State.ScriptMode = mode; };
        };
        const auto style = [](bool TFontStyles::*s, bool on) {
            return [s, on](TPageEngine& page, const std::string&, double) { SetStyle(page, s, on); };
        };
        // Wraps a helper that takes a number so it runs only for a value above 0. A value of 0
        // does nothing at all, so HorizontalPosition 0 does not even return the carriage.
        const auto numeric = [](void (*f)(TPageEngine&, double)) {
            return [f](TPageEngine& page, const std::string&, double v) {
                if (v > 0) f(page, v);
            };
        };

        a["NoAction"] = [](TPageEngine&, const std::string&, double) {};
        a["FontSize10CPI"] = pitch(10);
        a["FontSize12CPI"] = pitch(12);
        a["FontSize15CPI"] = pitch(15);
        a["FontSize17CPI"] = pitch(17);
        a["FontSize20CPI"] = pitch(20);
        a["FontSize23CPI"] = pitch(23);
        // Resets the whole font, not just double size, before going to pitch 10.
        a["10CPI+RESET"] = [](TPageEngine& page, const std::string&, double) {
            page.ResetFont();
            page.SetPitch(10, false);
        };
        // These drop double width and height first, then set the pitch.
        a["10CPI+RESETWIDTH"] = resetWidth(10);
        a["12CPI+RESETWIDTH"] = resetWidth(12);
        a["15CPI+RESETWIDTH"] = resetWidth(15);
        a["17CPI+RESETWIDTH"] = resetWidth(17);
        a["20CPI+RESETWIDTH"] = resetWidth(20);
        // Condensed applies only from 10 or 12; any other pitch is left as it is.
        a["CondensedOn"] = [](TPageEngine& page, const std::string&, double) {
            if (page.Pitch == 10)
                page.SetPitch(17, false);
            else if (page.Pitch == 12)
                page.SetPitch(20, false);
        };
        // Also clears double width. Pitch 20 goes back to 12 and every other pitch to 10, so 15
        // ends at 10.
        a["CondensedOff"] = [](TPageEngine& page, const std::string&, double) {
            page.WidthFactor = 1;
            page.CalcCharWidth();
            page.SetPitch(page.Pitch == 20 ? 12 : 10, false);
        };
        a["ReduceFont"] = [](TPageEngine& page, const std::string&, double) { StepPitch(page, true); };
        a["IncreaseFont"] = [](TPageEngine& page, const std::string&, double) { StepPitch(page, false); };
        a["FontBoldOn"] = style(&TFontStyles::Bold, true);
        a["FontBoldOff"] = style(&TFontStyles::Bold, false);
        a["FontUnderlineOn"] = style(&TFontStyles::Underline, true);
        a["FontUnderlineOff"] = style(&TFontStyles::Underline, false);
        a["FontItalicOn"] = style(&TFontStyles::Italic, true);
        a["FontItalicOff"] = style(&TFontStyles::Italic, false);
        a["ChangeBoldOnOff"] = [](TPageEngine& page, const std::string&, double) {
            ToggleStyle(page, &TFontStyles::Bold, page.BoldToggle);
        };
        a["ChangeItalicOnOff"] = [](TPageEngine& page, const std::string&, double) {
            ToggleStyle(page, &TFontStyles::Italic, page.ItalicToggle);
        };
        a["ChangeUnderlineOnOff"] = [](TPageEngine& page, const std::string&, double) {
            ToggleStyle(page, &TFontStyles::Underline, page.UnderlineToggle);
        };
        // The toggle decides, not the current pitch: the first use, with the toggle false, goes to
        // 12, and the next goes to 10.
        a["ChangeEliteOnOff"] = [](TPageEngine& page, const std::string&, double) {
            page.SetPitch(page.EliteToggle ? 10 : 12, false);
            page.EliteToggle = !page.EliteToggle;
        };
        a["Change17CPI10CPI"] = [](TPageEngine& page, const std::string&, double) {
            // From 10 to 17; any other pitch goes to 10.
            page.SetPitch(page.Pitch == 10 ? 17 : 10, false);
        };
        a["DoubleWidthOn"] = [](TPageEngine& page, const std::string&, double) { SetWidthFactor(page, 2); };
        a["DoubleWidthOff"] = [](TPageEngine& page, const std::string&, double) { SetWidthFactor(page, 1); };
        a["DoubleHeightOn"] = [](TPageEngine& page, const std::string&, double) { SetHeightFactor(page, 2); };
        a["DoubleHeightOff"] = [](TPageEngine& page, const std::string&, double) { SetHeightFactor(page, 1); };
        // Follows DoubleWidthToggle rather than the width factor, so DoubleWidthOn and
        // DoubleWidthOff do not change what the next toggle does.
        a["ChangeDoubleWidth"] = [](TPageEngine& page, const std::string&, double) {
            page.WidthFactor = page.DoubleWidthToggle ? 1 : 2;
            page.DoubleWidthToggle = !page.DoubleWidthToggle;
            page.CalcCharWidth();
            page.ApplyFont();
        };
        // One toggle drives both factors, so here they are always set equal.
        a["ChangeDoubleSize"] = [](TPageEngine& page, const std::string&, double) {
            const int factor = page.DoubleSizeToggle ? 1 : 2;
            page.WidthFactor = page.HeightFactor = factor;
            page.DoubleSizeToggle = !page.DoubleSizeToggle;
            page.CalcCharWidth();
            page.CalcLineHeight();
            page.ApplyFont();
        };
        a["BitFont"] = [](TPageEngine& page, const std::string& param, double) { BitFont(page, param); };
        a["Reset"] = [](TPageEngine& page, const std::string&, double) { page.ResetFont(); };
        a["CharsPerInch"] = [](TPageEngine& page, const std::string&, double v) {
            if (v > 0) page.SetCharsPerInch(v);
        };
        // Spacing of 1/N inch is N lines per inch; 7/72 gives about 10.29.
        a["LineHeight1/24"] = lpi(24);
        a["LineHeight1/12"] = lpi(12);
        a["LineHeight1/8"] = lpi(8);
        a["LineHeight1/6"] = lpi(6);
        a["LineHeight1/4"] = lpi(4);
        a["LineHeight7/72"] = lpi(72.0 / 7);
        a["LineHeightN/180"] = lpiOf(180);
        a["LineHeightN/60"] = lpiOf(60);
        a["LineHeightN/360"] = lpiOf(360);
        a["LinesPerInch"] = [](TPageEngine& page, const std::string&, double v) {
            if (v > 0) page.SetLinesPerInch(v);
        };
        // Spacing in units of 1/48 inch, handled like the other N/units codes.
        a["VerticalMotionIndex"] = lpiOf(48);
        a["UpperIndexOnOff"] = [](TPageEngine& page, const std::string&, double) {
            TScriptMode& mode = page.Job().State.ScriptMode;
            // From subscript this goes to normal, not to superscript.
            mode = mode == TScriptMode::Normal ? TScriptMode::Superscript : TScriptMode::Normal;
        };
        a["UpperIndexOn"] = script(TScriptMode::Superscript);
        a["DownIndexOn"] = script(TScriptMode::Subscript);
        a["IndexOff"] = script(TScriptMode::Normal);
        a["ColorWhite"] = color(Rgb(0xFFFFFF));
        a["ColorBlack"] = color(Rgb(0x000000));
        a["ColorPurple"] = color(Rgb(0x800080));
        a["ColorMagenta"] = color(Rgb(0xFF00FF));
        a["ColorBlue"] = color(Rgb(0x0000FF));
        a["ColorYellow"] = color(Rgb(0xFFFF00));
        a["ColorRed"] = color(Rgb(0xFF0000));
        a["ColorCyan"] = color(Rgb(0x00FFFF));
        a["ColorGreen"] = color(Rgb(0x008000));
        a["InpCode895"] = [](TPageEngine& page, const std::string&, double) { page.Job().Request.InputCodePage = 895; };
        a["InpCode852"] = [](TPageEngine& page, const std::string&, double) { page.Job().Request.InputCodePage = 852; };
        a["SetFont"] = [](TPageEngine& page, const std::string& param, double) { SetFontCommand(page, param); };
        a["PrintText"] = [](TPageEngine& page, const std::string& param, double) { PrintTextCommand(page, param); };

        // Only marks a page break as pending.
        a["NewPage"] = [](TPageEngine& page, const std::string&, double) { page.NewPagePending = true; };
        a["HorizontalPosition"] = numeric(&HorizontalPosition);
        a["DecipointForwardY"] = numeric(&DecipointForwardY);
        a["SetTopMargin"] = numeric(&SetTopMargin);
        a["SetLeftMargin"] = numeric(&SetLeftMargin);
        a["PageTopMargin"] = numeric(&PageTopMargin);
        a["Copies"] = numeric(&Copies);
        a["CodeMode"] = [](TPageEngine& page, const std::string& param, double v) {
            // Runs for a number above 0 or for any text. A bare 0 does nothing, so mode 0 comes
            // only from the text "0" or from an unknown text.
            if (v > 0 || !param.empty()) CodeMode(page, param, v);
        };

        a["BarCode"] = [](TPageEngine& page, const std::string& param, double) {
            // Queued text is flushed first so it lands before the barcode.
            page.Flush();
            PrintBarcode(page, param);
        };
        a["QRCode"] = [](TPageEngine& page, const std::string& param, double) {
            page.Flush();
            PrintQRCode(page, param);
        };
        a["PrintPicture"] = [](TPageEngine& page, const std::string& param, double value) {
            page.Flush();
            // A number from 0 to 1000 selects pictures of the job's list by ID, and every record
            // with that ID is printed; without a list nothing prints. Any other number, including
            // -1 for a text, passes the parameter to PrintPictureCommand.
            if (value >= 0 && value <= 1000) {
                if (const TPictureList* pictures = page.Job().Request.PictureList) {
                    for (const TPictureRec& rec : *pictures) {
                        // The ID is compared with the double as given, so a value with a fraction
                        // matches no record.
                        if (rec.ID == value) PrintPictureRec(page, rec, param);
                    }
                }
            } else {
                PrintPictureCommand(page, param);
            }
        };
        a["PrintListText"] = [](TPageEngine& page, const std::string& param, double) {
            PrintListTextCommand(page, param);
        };
        return a;
    }();
    return actions;
}

}  // namespace

// The search is by exact, case-sensitive name.
void ExecuteAction(TPageEngine& page, const TCodeRec& row, const std::string& param, double value) {
    const auto& actions = Actions();
    if (const auto it = actions.find(row.Action); it != actions.end()) {
        it->second(page, param, value);
        return;
    }
    ExecuteOutputAction(page, row.Action, param, value);
}

}  // namespace sg
