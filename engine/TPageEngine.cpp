#include "engine/TPageEngine.h"

#include "base/text/CodePage.h"
#include "engine/ActionExecutor.h"
#include "engine/EngineNumbers.h"
#include "engine/IPageSurface.h"
#include "engine/PageMetrics.h"
#include "engine/PageStamps.h"
#include "engine/TPrintObject.h"
#include "engine/input/ControlChars.h"
#include "engine/semigraphics/SemigraphicRenderer.h"
#include "engine/semigraphics/TCanvasCellAdapter.h"
#include "platform/metafile/CanvasFont.h"
#include "platform/metafile/TCanvas.h"
#include "platform/metafile/TDib.h"
#include "settings/TIniPrint.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sg {

namespace {

// GDI's font request values for the font the engine makes itself.
constexpr std::uint8_t kOutTrueTypeOnly = 7;
constexpr std::uint8_t kProofQuality = 2;
constexpr std::uint8_t kVariablePitch = 2;

int CanvasDescent(TCanvas& canvas) { return canvas.GetTextMetrics().descent; }

int CellSize(double value) { return static_cast<int>(ClampValue(value, 0, MaxPageCellSize)); }

// The job's font on the canvas, at the canvas's resolution, with its colour as the text colour.
void PutFontOnCanvas(TCanvas& canvas, const TFont& font) {
    TFont scaled = font;
    scaled.SetPixelsPerInch(canvas.PixelsPerInchY());
    canvas.SetFont(ToLogFont(scaled));
    canvas.SetTextColor(font.Color);
}

const TFont* PitchFont(const TIniPrint& ini, int pitch, double& cpi) {
    switch (pitch) {
    case 10:
        cpi = ini.CharPerInch10CPI;
        return &ini.Font10CPI;
    case 12:
        cpi = ini.CharPerInch12CPI;
        return &ini.Font12CPI;
    case 15:
        cpi = ini.CharPerInch15CPI;
        return &ini.Font15CPI;
    case 17:
        cpi = ini.CharPerInch17CPI;
        return &ini.Font17CPI;
    case 20:
        cpi = ini.CharPerInch20CPI;
        return &ini.Font20CPI;
    default:
        return nullptr;
    }
}

// The most glyphs a plain run hands to the canvas at once.
constexpr std::size_t kRunPiece = 1024;

int DefaultPitch(int defaultFont) {
    switch (defaultFont) {
    case 2:
        return 12;
    case 3:
        return 15;
    case 4:
        return 17;
    case 5:
        return 20;
    default:
        return 10;
    }
}

}  // namespace

TPageEngine::TPageEngine(TPrintObject& job, IPageSurface& surface) : job_(job), surface_(surface) {}

TCanvas& TPageEngine::Canvas() { return surface_.Canvas(); }

const TIniPrint& TPageEngine::Settings() const { return job_.JobSettings(); }

bool TPageEngine::Landscape() const { return surface_.IsLandscape(); }

int TPageEngine::PageHeight() { return Canvas().Height(); }

int TPageEngine::PageWidth() { return Canvas().Width(); }

// Metrics.

double TPageEngine::PixelsPerChar() { return sg::PixelsPerChar(Canvas().PixelsPerInchX(), Cpi); }

void TPageEngine::CalcCharWidth() {
    CellWidthExact = std::min(PixelsPerChar() * WidthFactor, double{MaxPageCellSize});
    CellWidth = static_cast<int>(CellWidthExact);
}

void TPageEngine::CalcLineHeight() {
    const double line = Settings().RowSizeByFont ? TextHeightN() : LineHeightFromLpi(Canvas().PixelsPerInchY(), Lpi);
    LineHeightExact = std::min(line * HeightFactor, double{MaxPageCellSize});
    LineHeight = static_cast<int>(LineHeightExact);
}

void TPageEngine::SetLinesPerInch(double lpi) {
    Lpi = ClampValue(lpi, MinLinesPerInch, MaxLinesPerInch);
    CalcLineHeight();
    ApplyFont();
}

int TPageEngine::TextHeightN() { return CellSize(Canvas().TextHeight("N")); }

void TPageEngine::CalcFontHeight(bool withFactor) { FontHeight = TextHeightN() * (withFactor ? HeightFactor : 1); }

int TPageEngine::MaxCharWidth() {
    static const std::string all = [] {
        std::string s;
        for (int c = 32; c < 256; ++c) s += static_cast<char>(c);
        return s;
    }();
    const std::vector<int> advances = Canvas().CharAdvances(all);
    const auto widest = std::max_element(advances.begin(), advances.end());
    return widest == advances.end() ? 0 : CellSize(*widest);
}

void TPageEngine::CalcFontWidth() { FontWidth = CellSize(Canvas().TextWidth("M")) * WidthFactor; }

// The width of the font that ApplyFont makes. A font's width is its average character width, so
// the made font keeps the canvas font's character widths at its new height. For a fixed-pitch
// face that is the width of "M" (FontWidth); a proportional face asked for at the width of its
// "M" would come out about twice its width, each glyph spilling far over its neighbours' cells.
int TPageEngine::MadeFontWidth() {
    const TTextMetric metric = Canvas().GetTextMetrics();
    if (metric.fixedPitch) return FontWidth;
    return CellSize(static_cast<double>(metric.aveCharWidth) * WidthFactor);
}

int TPageEngine::CalcPenWidth() {
    if (!Settings().AutoLineSettings) return std::clamp(Settings().LineWidth, 0, MaxPageCellSize);
    return static_cast<int>(MyRound(Canvas().TextWidth("n") / 12.0 + 0.5));
}

int TPageEngine::CalcLineDistance() {
    if (!Settings().AutoLineSettings) return std::clamp(Settings().LineDistanc, 0, MaxPageCellSize);
    return static_cast<int>(MyRound(Canvas().TextWidth("n") / 6.0 + 0.5));
}

// Fonts.

void TPageEngine::ApplyFont() {
    const TFont& font = job_.Font;
    DrawSpaces = font.Style.Underline || font.Style.StrikeOut;
    TCanvas& canvas = Canvas();
    PutFontOnCanvas(canvas, font);
    CalcCharWidth();
    CalcFontWidth();
    CalcFontHeight(true);
    if (Settings().RowSizeByFont) CalcLineHeight();
    BaselineShift = 0;
    const int plainDescent = HeightFactor != 1 ? CanvasDescent(canvas) : 0;
    LineDistance = CalcLineDistance();
    TLogPen pen = canvas.Pen();
    pen.Color = font.Color;
    canvas.SetPen(pen);

    if (Settings().StaticHeight || WidthFactor != 1 || HeightFactor != 1) {
        TLogFont made;
        made.FaceName = font.Name;
        made.Height = Settings().StaticHeight ? BaseFontHeight * HeightFactor : FontHeight;
        made.Width = MadeFontWidth();
        made.Weight = font.Style.Bold ? 700 : 400;
        made.Italic = font.Style.Italic;
        made.Underline = font.Style.Underline;
        made.StrikeOut = font.Style.StrikeOut;
        made.CharSet = static_cast<std::uint8_t>(font.Charset);
        made.OutPrecision = kOutTrueTypeOnly;
        made.Quality = kProofQuality;
        made.PitchAndFamily = kVariablePitch;
        canvas.SetFont(made);
        CalcFontHeight(false);
        if (HeightFactor != 1) BaselineShift = CanvasDescent(canvas) - plainDescent;
    }
}

void TPageEngine::SetPitch(int pitch, bool keepStyle) {
    Pitch = pitch;
    double cpi = 0;
    const TFont* font = PitchFont(Settings(), pitch, cpi);
    if (font == nullptr) {
        SetCharsPerInch(pitch);
        return;
    }
    const TFontStyles style = job_.Font.Style;
    job_.Font = *font;
    Cpi = cpi;
    if (Settings().RespectFontAttribOnFontChange || keepStyle) job_.Font.Style = style;
    ApplyFont();
}

void TPageEngine::SetCharsPerInch(double cpi) {
    cpi = ClampValue(cpi, MinCharsPerInch, MaxCharsPerInch);
    WidthFactor = HeightFactor = 1;
    const int nearest = cpi < 11 ? 10 : cpi < 13 ? 12 : cpi < 16 ? 15 : cpi < 18 ? 17 : 20;
    SetPitch(nearest, true);
    const double size = ClampValue(static_cast<double>(MyRound(job_.Font.Size() * nearest / cpi)), 1, 4000);
    job_.Font.SetSize(static_cast<int>(size));
    Cpi = cpi;
    ApplyFont();
}

void TPageEngine::ResetFont() {
    const TIniPrint& ini = Settings();
    WidthFactor = HeightFactor = 1;
    Pitch = 0;
    Lpi = ClampValue(ini.LinesPerInch, MinLinesPerInch, MaxLinesPerInch);
    job_.Font = ini.Font10CPI;
    TCanvas& canvas = Canvas();
    PutFontOnCanvas(canvas, job_.Font);
    DrawSpaces = job_.Font.Style.Underline || job_.Font.Style.StrikeOut;
    BaseFontHeight = TextHeightN();
    CalcLineHeight();
    CalcCharWidth();
    CalcFontHeight(true);
    CalcFontWidth();
    BoldToggle = ItalicToggle = UnderlineToggle = DoubleWidthToggle = DoubleSizeToggle = EliteToggle = false;
    PenWidth = CalcPenWidth();
    LineDistance = CalcLineDistance();
    SetPitch(DefaultPitch(ini.DefaultFont), false);
    TLogPen pen = canvas.Pen();
    pen.Width = PenWidth;
    canvas.SetPen(pen);
    canvas.SetBrush({TBrushStyle::Clear, clWhite});
}

void TPageEngine::ResetDoubleSize() {
    WidthFactor = 1;
    DoubleWidthToggle = DoubleSizeToggle = false;
}

void TPageEngine::SetColor(TColor color) {
    job_.Font.Color = color;
    Canvas().SetTextColor(color);
}

// Layout.

void TPageEngine::InitLayout(bool resetFont) {
    const TIniPrint& ini = Settings();
    TCanvas& canvas = Canvas();
    const double kx = KoefX(canvas.PixelsPerInchX());
    const double ky = KoefY(canvas.PixelsPerInchY());
    LeftMargin = TruncCoordinate(kx * ini.DeltaX);
    TopMargin = TruncCoordinate(ky * ini.DeltaY);
    LeftMarginLandscape = TruncCoordinate(ky * ini.DeltaXLandscape);
    TopMarginLandscape = TruncCoordinate(kx * ini.DeltaYLandscape);
    PdfLeftSpace = TruncCoordinate(kx * ini.PDFLeftSpace);
    PdfTopSpace = TruncCoordinate(ky * ini.PDFTopSpace);
    PageNumber = 0;
    BaselineShift = 0;
    NewPagePending = LineFeedPending = false;
    codes_ = TCodeMatcher(job_.Request.CodeList);
    if (resetFont) {
        ResetFont();
        tabs_.Reset();
        PclUnitsPerInch = 300;
    }
    if (job_.State.PcFandLeftMargin >= 0)
        LeftMargin = TruncCoordinate(static_cast<double>(job_.State.PcFandLeftMargin) * FontWidth);
    sheetStamped_ = sheetPending_ = false;
    StartPage(true);
    job_.Busy = true;
    DocChars = PageChars = JobChars = 0;
}

int TPageEngine::TopEdge() const {
    const bool pdf = surface_.IsPdf();
    return Landscape() ? TopMarginLandscape + (pdf ? PdfLeftSpace : 0) : TopMargin + (pdf ? PdfTopSpace : 0);
}

int TPageEngine::LeftEdge() const {
    const bool pdf = surface_.IsPdf();
    return Landscape() ? LeftMarginLandscape + (pdf ? PdfTopSpace : 0) : LeftMargin + (pdf ? PdfLeftSpace : 0);
}

void TPageEngine::SetTopPosition() {
    const int top = TopEdge();
    CarriageReturn();
    CursorY = TruncCoordinate(static_cast<double>(top) + LineHeight);
    CursorYExact = ClampValue(top + LineHeightExact, -MaxPageCoordinate, MaxPageCoordinate);
}

void TPageEngine::CarriageReturn() {
    CursorX = TruncCoordinate(LeftEdge());
    CursorXExact = CursorX;
    ColumnCount = 0;
}

void TPageEngine::StartPage(bool countPage) {
    SetTopPosition();
    if (countPage) ++PageNumber;
    NewPagePending = LineFeedPending = false;
    PageChars = 0;
    CarriageReturn();
    if (!sheetPending_) StampSheet();
}

void TPageEngine::StampSheet() {
    // The stored pictures and texts of every page (or of the first) go on each sheet once: a
    // page start that found nothing printed stays on the same sheet. They are not content of
    // the page, so that a page holding nothing else is not printed for them.
    if (sheetStamped_) return;
    sheetStamped_ = true;
    const long long pageChars = PageChars, docChars = DocChars, jobChars = JobChars;
    PrintAutomaticStamps(*this);
    PageChars = pageChars;
    DocChars = docChars;
    JobChars = jobChars;
}

void TPageEngine::BeginDrawing() {
    if (!sheetPending_) return;
    sheetPending_ = false;
    surface_.NewSheet();
    StampSheet();
}

void TPageEngine::SetCursorX(double x) {
    const double right = PageWidth() > 0 ? PageWidth() : MaxPageCoordinate;
    CursorXExact = ClampValue(x, 0, right);
    CursorX = TruncCoordinate(CursorXExact);
}

void TPageEngine::SetCursorY(double y) {
    const double bottom = PageHeight() > 0 ? PageHeight() : MaxPageCoordinate;
    CursorYExact = ClampValue(y, 0, bottom);
    CursorY = TruncCoordinate(CursorYExact);
}

int TPageEngine::BaselineAboveCellBottom() {
    // DrawText puts the top of a glyph at CursorY + BaselineShift - LineHeight/2 - FontHeight/2.
    return LineHeight / 2 + FontHeight / 2 - BaselineShift - Canvas().GetTextMetrics().ascent;
}

void TPageEngine::AdvanceX() {
    ++ColumnCount;
    CursorXExact = ClampValue(CursorXExact + CellWidthExact, -MaxPageCoordinate, MaxPageCoordinate);
    CursorX = TruncCoordinate(CursorXExact);
}

void TPageEngine::AdvanceY() {
    ++LineCount;
    CursorYExact = ClampValue(CursorYExact + LineHeightExact, -MaxPageCoordinate, MaxPageCoordinate);
    CursorY = TruncCoordinate(CursorYExact);
    if (CursorY > PageHeight()) NewPagePending = true;
}

void TPageEngine::LineFeed() {
    LineFeedPending = false;
    if (!NewPagePending) {
        AdvanceY();
        CarriageReturn();
    }
    if (NewPagePending) NewPage();
}

void TPageEngine::NewPage() {
    const bool content = PageChars > 0;
    if (content) {
        // The sheet starts with the first thing drawn on it: a page break at the end of the data
        // (blank lines past the last page, a form feed) leaves no empty sheet behind.
        sheetPending_ = true;
        sheetStamped_ = false;
    }
    NewPagePending = false;
    StartPage(content);
}

void TPageEngine::Flush() {
    if (LineFeedPending && !NewPagePending) LineFeed();
    if (NewPagePending) NewPage();
}

void TPageEngine::ChangeOutput(const TOutputChange& change, bool resetFont) {
    // The PDF writer turns or sizes its current page: that must be the page drawn next.
    if (surface_.IsPdf() && !change.ToPdf && !change.Printer) BeginDrawing();
    const int left = LeftEdge(), top = TopEdge();
    if (!surface_.ChangeOutput(change, DocChars > 0)) {
        // The document goes on: the PDF writer may have turned its page. A page that holds
        // nothing yet starts as a page of its orientation does: the cursor keeps its place from
        // the margins, now those of that orientation.
        if (PageChars == 0) {
            const int dx = LeftEdge() - left, dy = TopEdge() - top;
            CursorX = TruncCoordinate(static_cast<double>(CursorX) + dx);
            CursorXExact = ClampValue(CursorXExact + dx, -MaxPageCoordinate, MaxPageCoordinate);
            CursorY = TruncCoordinate(static_cast<double>(CursorY) + dy);
            CursorYExact = ClampValue(CursorYExact + dy, -MaxPageCoordinate, MaxPageCoordinate);
        }
        return;
    }
    const std::size_t column = Column;
    const long long jobChars = JobChars;
    InitLayout(resetFont);
    Column = column;
    JobChars = jobChars;
}

void TPageEngine::CountDrawn(long long glyphs) {
    if (glyphs <= 0) return;
    BeginDrawing();
    DocChars += glyphs;
    PageChars += glyphs;
    JobChars += glyphs;
}

// Characters.

void TPageEngine::PrintLine(std::string_view line) {
    Line = line;
    Column = 0;
    while (Column < Line.size() && !job_.Request.Cancelled) {
        if (!PrintPlainRun()) PrintNextChar();
    }
    if (LineFeedPending && !NewPagePending) LineFeed();
    LineFeedPending = true;
}

void TPageEngine::PrintNextChar() {
    const auto byte = static_cast<unsigned char>(Line[Column]);
    if (IsControlChar(byte, Settings().AltEscape) && HandleControlChar()) return;
    if (job_.Request.Cancelled) return;
    if (!TakesCell(byte, job_.Request.InputCodePage)) {
        // A control byte that no code consumed has no glyph to print: it takes no cell.
        ++Column;
        return;
    }
    const bool semigraphic = (byte > 126 || byte == 24 || byte == 25) && job_.Request.InputCodePage != 1250;
    if (LineFeedPending) LineFeed();
    if (NewPagePending) NewPage();
    if (BeyondRightEdge()) {
        // Nothing of it would show: counted as drawn, not recorded. A line without end (a
        // report of one long line) so costs no memory past the edge of the page.
        if (byte >= 32 ? byte != ' ' || DrawSpaces : semigraphic) CountDrawn(1);
        AdvanceX();
        ++Column;
        return;
    }
    if (semigraphic && DrawSemigraphicAtCursor(static_cast<char>(byte))) {
        AdvanceX();
        ++Column;
        CountDrawn(1);
        return;
    }
    if (byte >= 32) DrawText(ToWindows(static_cast<char>(byte)));
    AdvanceX();
    ++Column;
}

// No control byte and no box-drawing figure: the glyph is all there is to a plain byte.
const std::array<bool, 256>& TPageEngine::PlainBytes() {
    const int altEscape = Settings().AltEscape;
    const int codePage = job_.Request.InputCodePage;
    if (plainCodePage_ != codePage || plainAltEscape_ != altEscape) {
        plainCodePage_ = codePage;
        plainAltEscape_ = altEscape;
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            plain_[byte] = !IsControlChar(byte, altEscape) &&
                           (byte <= 126 || codePage == 1250 || !IsSemigraphicByte(static_cast<char>(byte), codePage));
        }
    }
    return plain_;
}

// Prints the plain bytes from Column on as one line of cells, each glyph where the character
// loop would put it: a line of text costs one call to the canvas, not one per character. False
// when the byte at Column is not plain or raised or lowered script is on.
bool TPageEngine::PrintPlainRun() {
    if (job_.State.ScriptMode != TPrintObject::TScriptMode::Normal ||
        !PlainBytes()[static_cast<unsigned char>(Line[Column])])
        return false;
    if (LineFeedPending) LineFeed();
    if (NewPagePending) NewPage();
    if (job_.State.ScriptMode != TPrintObject::TScriptMode::Normal) return false;
    const std::array<bool, 256>& plain = PlainBytes();
    // The line and the column in locals: the loops below call nothing that moves them.
    const std::string_view line = Line;
    std::size_t column = Column;
    std::size_t end = column + 1;
    while (end < line.size() && plain[static_cast<unsigned char>(line[end])]) ++end;

    TCanvas& canvas = Canvas();
    const int pageWidth = PageWidth();
    const bool upright = canvas.Font().Escapement % 3600 == 0;
    const int top = CursorY + BaselineShift - LineHeight / 2 - FontHeight / 2;
    const int glyphOffset = CellWidth / 2 - FontWidth / 2;
    // The cursor moves as AdvanceX moves it, cell by cell, kept in locals for the run.
    double cursorExact = CursorXExact;
    int cursor = CursorX;
    const double cellWidth = CellWidthExact;
    const bool drawSpaces = DrawSpaces;
    // Where the whole run stays far inside the coordinates a page may take (every line of a
    // page does), clamping the cursor would change nothing and is left out.
    const bool withinPage =
        std::isfinite(cursorExact) && cellWidth >= 0 && cellWidth <= MaxPageCellSize &&
        std::fabs(cursorExact) + 2.0 * static_cast<double>(end - column) * cellWidth < MaxPageCoordinate;
    // The glyphs go to the canvas in pieces of at most kRunPiece, which it joins into one line
    // again: a line without end (a report of one long line) takes no memory beyond one piece.
    const std::size_t cells = end - column;
    const std::size_t room = std::min(cells, kRunPiece);
    runGlyphs_.resize(room);
    runLefts_.resize(room);
    char* const glyphs = runGlyphs_.data();
    int* const lefts = runLefts_.data();
    const auto drawPiece = [&](std::size_t count) {
        BeginDrawing();
        canvas.TextOutCells(top, std::string_view(glyphs, count), std::span<const int>(lefts, count));
    };
    std::size_t drawn = 0;
    long long pieces = 0, hidden = 0;
    for (; column < end; ++column) {
        const char byte = line[column];
        const int left = cursor + glyphOffset;
        if (upright && std::min(cursor, left) > pageWidth) {
            // Wholly right of the page: counted as drawn, not recorded (BeyondRightEdge).
            if (byte != ' ' || drawSpaces) ++hidden;
        } else if (const char glyph = static_cast<unsigned char>(byte) < 128 ? byte : ToWindows(byte);
                   glyph != ' ' || drawSpaces) {
            if (drawn == room) {
                drawPiece(drawn);
                pieces += static_cast<long long>(drawn);
                drawn = 0;
            }
            glyphs[drawn] = glyph;
            lefts[drawn] = left;
            ++drawn;
        }
        cursorExact = withinPage ? cursorExact + cellWidth
                                 : ClampValue(cursorExact + cellWidth, -MaxPageCoordinate, MaxPageCoordinate);
        cursor = static_cast<int>(cursorExact);  // TruncCoordinate of a value clamped already
    }
    Column = column;
    ColumnCount += static_cast<long long>(cells);
    CursorXExact = cursorExact;
    CursorX = cursor;
    if (drawn > 0) drawPiece(drawn);
    CountDrawn(pieces + static_cast<long long>(drawn) + hidden);
    return true;
}

bool TPageEngine::HandleControlChar() {
    switch (Line[Column]) {
    case 0:
        break;
    case '\f':
        if (NewPagePending) NewPage();
        NewPagePending = true;
        break;
    case '\r':
        CarriageReturn();
        break;
    case '\n':
        if (LineFeedPending) LineFeed();
        LineFeedPending = true;
        break;
    case 24:
    case 25:
        return false;
    default:
        return HandleSequence();
    }
    ++Column;
    return true;
}

bool TPageEngine::BeyondRightEdge() {
    // A cell whose left edge lies past the page, drawn upright: its glyph cannot reach back.
    const int left = std::min(CursorX, CursorX + CellWidth / 2 - FontWidth / 2);
    return left > PageWidth() && Canvas().Font().Escapement % 3600 == 0 &&
           job_.State.ScriptMode == TPrintObject::TScriptMode::Normal;
}

char TPageEngine::ToWindows(char byte) {
    if (static_cast<unsigned char>(byte) < 128) return byte;
    if (tableCodePage_ != job_.Request.InputCodePage) {
        tableCodePage_ = job_.Request.InputCodePage;
        for (int i = 0; i < 128; ++i) {
            const char c = static_cast<char>(128 + i);
            try {
                toWindows_[static_cast<std::size_t>(i)] =
                    ConvertToWinCodePage(std::string_view(&c, 1), tableCodePage_)[0];
            } catch (const std::exception&) {
                // A code page without a table: the bytes print as they are.
                toWindows_[static_cast<std::size_t>(i)] = c;
            }
        }
    }
    return toWindows_[static_cast<std::size_t>(static_cast<unsigned char>(byte) - 128)];
}

void TPageEngine::DrawGlyphAt(int x, int y, char windowsByte) {
    const int keepX = CursorX, keepY = CursorY;
    CursorX = x;
    CursorY = y;
    try {
        DrawText(windowsByte);
    } catch (...) {
        CursorX = keepX;
        CursorY = keepY;
        throw;
    }
    CursorX = keepX;
    CursorY = keepY;
}

void TPageEngine::RunCode(const TCodeMatch& match) {
    RunCodeAction(
        match,
        [this](const TCodeRec& row, const std::string& param, double value) {
            ExecuteAction(*this, row, param, value);
        },
        [this](const std::string& message, const std::exception& error) { job_.ReportError(message, &error); });
}

void TPageEngine::DrawText(char windowsByte) {
    if (windowsByte == ' ' && !DrawSpaces) return;
    BeginDrawing();
    TCanvas& canvas = Canvas();
    const int left = CursorX + CellWidth / 2 - FontWidth / 2;
    const int middle = CursorY + BaselineShift - LineHeight / 2;
    const std::string_view text(&windowsByte, 1);
    using TScriptMode = TPrintObject::TScriptMode;
    if (const TScriptMode script = job_.State.ScriptMode; script != TScriptMode::Normal) {
        const TLogFont font = canvas.Font();
        TLogFont small = font;
        small.Height = font.Height * 2 / 3;
        small.Width = font.Width * 2 / 3;
        canvas.SetFont(small);
        canvas.TextOut(left, script == TScriptMode::Superscript ? middle - FontHeight / 2 : middle, text);
        canvas.SetFont(font);
    } else {
        canvas.TextOut(left, middle - FontHeight / 2, text);
    }
    CountDrawn(1);
}

bool TPageEngine::DrawSemigraphicAtCursor(char byte) {
    BeginDrawing();
    TCanvasCellAdapter<TCanvas, TDib> adapter(Canvas());
    TSemigraphicCell cell;
    cell.X = CursorX;
    cell.Y = CursorY - LineHeight;
    cell.W = CellWidth;
    cell.H = LineHeight;
    cell.LineDistance = LineDistance;
    cell.FontWidth = FontWidth;
    cell.FontHeight = FontHeight;
    cell.BaselineShift = BaselineShift;
    cell.NotPrintFillChars = Settings().NotPrintFillChars;
    try {
        return DrawSemigraphicByte(adapter, byte, job_.Request.InputCodePage, cell);
    } catch (const std::exception&) {
        // A code page without a table has no box-drawing characters.
        return false;
    }
}

}  // namespace sg
