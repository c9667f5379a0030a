/*
 * Prints text records from the job's request at their own position and pitch through the page's
 * glyph drawing, and TLayoutKeeper puts the page's font layout back afterwards.
 * PrintListTextCommand prints the first record with a given ID. PrintAutomaticStamps prints the
 * pictures and texts marked for every page or for the first page only; an exception from one stamp
 * is reported and the others still print.
 */
#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/EngineNumbers.h"
#include "engine/IPageSurface.h"
#include "engine/PageMetrics.h"
#include "engine/PageStamps.h"
#include "engine/TPageEngine.h"
#include "engine/TPrintObject.h"
#include "engine/input/CommandParams.h"
#include "platform/metafile/TCanvas.h"
#include "settings/RecordEntries.h"

#include <cmath>
#include <string>

namespace sg {

namespace {

// A record's Font from 1 to 5 picks a pitch by index: Font 3 gives 15.
constexpr int kPitches[] = {10, 12, 15, 17, 20};

// Keeps the layout's whole font state (font, pitch, characters per inch, factors, cell and line
// sizes) and the canvas's tools, and puts them back: a stamp in its own pitch must not leave the
// rest of the page in a rounded one.
class TLayoutKeeper {
public:
    // The snapshot is taken at construction, so the keeper must exist before SetPitch or ApplyFont
    // changes anything.
    explicit TLayoutKeeper(TPageEngine& page)
        : page_(page),
          font_(page.Job().Font),
          pitch_(page.Pitch),
          cpi_(page.Cpi),
          widthFactor_(page.WidthFactor),
          heightFactor_(page.HeightFactor),
          cellWidthExact_(page.CellWidthExact),
          lineHeightExact_(page.LineHeightExact),
          cellWidth_(page.CellWidth),
          lineHeight_(page.LineHeight),
          fontWidth_(page.FontWidth),
          fontHeight_(page.FontHeight),
          baseFontHeight_(page.BaseFontHeight),
          baselineShift_(page.BaselineShift),
          pen_(page.Canvas().Pen()),
          brush_(page.Canvas().Brush()) {}
    // The font settings are restored first and applied, and then every measured value is
    // overwritten with its saved copy, so the exact cell and line sizes come back even if
    // ApplyFont measures them differently. An ApplyFont failure is swallowed because a destructor
    // must not throw.
    ~TLayoutKeeper() {
        page_.Job().Font = font_;
        page_.Pitch = pitch_;
        page_.Cpi = cpi_;
        page_.WidthFactor = widthFactor_;
        page_.HeightFactor = heightFactor_;
        try {
            page_.ApplyFont();
        } catch (...) {  // NOLINT(bugprone-empty-catch): the next font action measures again
        }
        page_.CellWidthExact = cellWidthExact_;
        page_.LineHeightExact = lineHeightExact_;
        page_.CellWidth = cellWidth_;
        page_.LineHeight = lineHeight_;
        page_.FontWidth = fontWidth_;
        page_.FontHeight = fontHeight_;
        page_.BaseFontHeight = baseFontHeight_;
        page_.BaselineShift = baselineShift_;
        page_.Canvas().SetPen(pen_);
        page_.Canvas().SetBrush(brush_);
    }
    TLayoutKeeper(const TLayoutKeeper&) = delete;
    TLayoutKeeper& operator=(const TLayoutKeeper&) = delete;

private:
    TPageEngine& page_;
    TFont font_;
    int pitch_;
    double cpi_;
    int widthFactor_, heightFactor_;
    double cellWidthExact_, lineHeightExact_;
    int cellWidth_, lineHeight_, fontWidth_, fontHeight_, baseFontHeight_, baselineShift_;
    TLogPen pen_;
    TLogBrush brush_;
};

// CR LF pairs as single LF.
std::string WithLineFeeds(std::string_view text) {
    // Only a CR directly followed by LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR in
    // "a\rb" stays.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace

void PrintListTextCommand(TPageEngine& page, std::string_view text) {
    // If no record has this ID, or there is no text list, the missing ID is reported to the job
    // and nothing is printed.
    const int id = GetParamInt(text, 1);
    if (const TTextList* texts = page.Job().Request.TextList) {
        for (const TTextRec& rec : *texts) {
            if (rec.ID == id) {
                PrintTextRec(page, rec);
                return;
            }
        }
    }
    page.Job().ReportError(Format(Utf8ToAnsi("Text k vytištění s ID [%s] neexistuje").c_str(), std::to_string(id)),
                           nullptr);
}

void PrintTextRec(TPageEngine& page, const TTextRec& rec) {
    TCanvas& canvas = page.Canvas();
    const double kx = KoefX(canvas.PixelsPerInchX());
    const double ky = KoefY(canvas.PixelsPerInchY());
    const bool pdf = page.Surface().IsPdf();
    int x0 = page.CursorX, y0 = page.CursorY;
    // Position types work as for pictures: 1 places the text on the page, where a negative
    // coordinate keeps the cursor's; 2 moves it from the cursor, where zero keeps it.
    if (rec.PositionType == 1) {
        if (rec.PositionX >= 0) x0 = TruncCoordinate(kx * rec.PositionX + (pdf ? page.PdfLeftSpace : 0));
        if (rec.PositionY >= 0) y0 = TruncCoordinate(ky * rec.PositionY + (pdf ? page.PdfTopSpace : 0));
    } else if (rec.PositionType == 2) {
        if (rec.PositionX != 0) x0 = TruncCoordinate(x0 + TruncCoordinate(kx * rec.PositionX));
        if (rec.PositionY != 0) y0 = TruncCoordinate(y0 + TruncCoordinate(ky * rec.PositionY));
    }
    // -1 means no wrapping width and no clipping height.
    const int wrap = rec.SizeWidth > 0 ? TruncCoordinate(kx * rec.SizeWidth) : -1;
    const int clip = rec.SizeHeight > 0 ? TruncCoordinate(ky * rec.SizeHeight) : -1;
    const std::string text = WithLineFeeds(IniStrToString(rec.Text));

    // The keeper is declared before the pitch and style change, and its destructor restores them
    // on return or on an exception.
    const TLayoutKeeper keep(page);
    if (rec.Font >= 1 && rec.Font <= 5) page.SetPitch(kPitches[rec.Font - 1], false);
    // FontAttributes 1 is plain, 2 bold, 3 italic and 4 both; any other value keeps the current
    // style.
    if (rec.FontAttributes >= 1 && rec.FontAttributes <= 4) {
        TFontStyles& style = page.Job().Font.Style;
        style.Bold = rec.FontAttributes == 2 || rec.FontAttributes == 4;
        style.Italic = rec.FontAttributes == 3 || rec.FontAttributes == 4;
        page.ApplyFont();
    }

    // Characters stand in cells of the layout's exact width and lines of its exact height, as
    // the character loop places them; line ends are breaks, never glyphs.
    const double cell = page.CellWidthExact, line = page.LineHeightExact;
    double column = 0, row = 0;
    int x = x0, y = y0;
    for (const char c : text) {
        // Cancellation is checked before each character, so a long text stops part way.
        if (page.Job().Request.Cancelled) break;
        if (c != '\n' && c != '\r') { page.DrawGlyphAt(x, y, c); }
        ++column;
        // x comes from the column count times the exact cell width rather than from adding rounded
        // steps, so errors do not build up: with a cell of 25.4, column 3 is 76.2, truncated to
        // 76.
        x = TruncCoordinate(x0 + std::trunc(column * cell));
        // The character that crossed the wrapping width has already been drawn, and the next one
        // starts a new line.
        if (c == '\n' || (wrap >= 0 && x0 + wrap < x)) {
            column = 0;
            ++row;
            x = x0;
            y = TruncCoordinate(y0 + std::trunc(row * line));
        }
        // The text stops at the first line that begins below the clipping height.
        if (clip >= 0 && y0 + clip < y) break;
    }
}

void PrintAutomaticStamps(TPageEngine& page) {
    TPrintObject& job = page.Job();
    // AutomatPrint 2 prints on every page, and 1 on the first page only.
    const auto wanted = [&page](int automat) { return automat == 2 || (automat == 1 && page.PageNumber == 1); };
    // Only std::exception is caught and reported; anything else leaves the loop.
    const auto guarded = [&job](const auto& draw) {
        try {
            draw();
        } catch (const std::exception& error) { job.ReportError(error.what(), &error); }
    };
    if (job.Request.PictureList != nullptr) {
        for (const TPictureRec& rec : *job.Request.PictureList) {
            // Empty parameters, so only the record's own position and size apply.
            if (wanted(rec.AutomatPrintPicture)) guarded([&] { PrintPictureRec(page, rec, {}); });
        }
    }
    if (job.Request.TextList != nullptr) {
        for (const TTextRec& rec : *job.Request.TextList) {
            if (wanted(rec.AutomatPrintText)) guarded([&] { PrintTextRec(page, rec); });
        }
    }
}

}  // namespace sg
