#pragma once

#include "base/drawing/Color.h"
#include "engine/IPageEngine.h"
#include "engine/input/TTabStops.h"
#include "settings/TCodeMatcher.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

class TCanvas;
class TIniPrint;
class IPageSurface;
class TPrintObject;
struct TCodeMatch;
struct TEpsonCommand;
struct TOutputChange;

// The page and character engine: a DOS printer's character-cell cursor over the canvas of the
// job's output. Cells and lines come from the pitch (characters per inch), the line spacing
// (lines per inch), the width and height factors and the font; each byte of a line is drawn as a
// glyph centred in its cell or as a box-drawing figure, control bytes go to the code table, and a
// page breaks when the next line would fall below the printable height.
//
// The job (TPrintObject) holds the font, the code page, the code table and the requests of the
// data; this object holds the cursor and the page. Lengths are device pixels of the canvas.
class TPageEngine : public IPageEngine {
public:
    TPageEngine(TPrintObject& job, IPageSurface& surface);

    // IPageEngine.
    void InitLayout(bool resetFont) override;
    void PrintLine(std::string_view line) override;
    long long DocCharCount() const override { return DocChars; }
    long long JobCharCount() const override { return JobChars; }

    TPrintObject& Job() { return job_; }
    IPageSurface& Surface() { return surface_; }
    TCanvas& Canvas();
    const TIniPrint& Settings() const;

    // Fonts and metrics.
    void ApplyFont();
    void SetPitch(int pitch, bool keepStyle);
    void SetCharsPerInch(double cpi);
    void ResetFont();
    void ResetDoubleSize();
    void SetColor(TColor color);
    void CalcCharWidth();
    void CalcLineHeight();
    // Sets Lpi (clamped to what a page can hold) and recomputes the line and the font.
    void SetLinesPerInch(double lpi);
    // The widest character of the canvas font, codes 32 to 255.
    int MaxCharWidth();
    int TextHeightN();

    // Layout.
    void SetTopPosition();
    void CarriageReturn();
    void StartPage(bool countPage);
    void AdvanceX();
    void AdvanceY();
    void LineFeed();
    void NewPage();
    // Executes a pending line feed (unless a page break is pending), then a pending page break.
    void Flush();
    // Hands a change of the output to the surface; after a restart lays out a fresh page with the
    // font kept or reset, at the same column of the line.
    void ChangeOutput(const TOutputChange& change, bool resetFont);
    int PageHeight();
    int PageWidth();
    bool Landscape() const;
    // Counts glyphs drawn outside the character loop (text commands).
    void CountDrawn(long long glyphs);
    // To be called before anything is drawn on the page: a sheet that a page break left waiting
    // starts now, with its stamps.
    void BeginDrawing();
    // A byte of the print data in the Windows code page of its input code page.
    char ToWindows(char byte);
    // The cursor's cell lies wholly right of the page: what is drawn there cannot be seen.
    bool BeyondRightEdge();
    // Draws a Windows-1250 character as the character loop does, in the cell whose left edge is
    // x and whose bottom is y; the cursor stays.
    void DrawGlyphAt(int x, int y, char windowsByte);
    // The job's code table, as made ready when the layout began; and the action of a row of it
    // that matched run, a failure reported, not thrown.
    const TCodeMatcher& Codes() const { return codes_; }
    void RunCode(const TCodeMatch& match);

    // Where lines start on the page, for its orientation and output.
    int TopEdge() const;
    int LeftEdge() const;
    // The cursor placed on the page (clamped to it): the left edge of the next cell, the bottom
    // of the line cell.
    void SetCursorX(double x);
    void SetCursorY(double y);
    // How far the baseline of the glyphs drawn in a line cell lies above its bottom, in the
    // current font.
    int BaselineAboveCellBottom();

    // The line being printed and the 0-based index of its next byte.
    std::string_view Line;
    std::size_t Column = 0;

    // Cursor: left edge of the cell, bottom of the line cell.
    int CursorX = 0, CursorY = 0;
    double CursorXExact = 0, CursorYExact = 0;
    long long ColumnCount = 0, LineCount = 0;
    double CellWidthExact = 0;
    int CellWidth = 0;
    double LineHeightExact = 0;
    int LineHeight = 0;

    int Pitch = 10;
    double Cpi = 10, Lpi = 6;
    int WidthFactor = 1, HeightFactor = 1;
    int FontWidth = 0, FontHeight = 0, BaseFontHeight = 0, BaselineShift = 0;
    bool DrawSpaces = false;

    int LeftMargin = 0, TopMargin = 0, LeftMarginLandscape = 0, TopMarginLandscape = 0;
    int PdfLeftSpace = 0, PdfTopSpace = 0;
    int PenWidth = 1, LineDistance = 1;

    bool NewPagePending = false, LineFeedPending = false;
    // Glyphs drawn in the document, on the page, and in the whole job over every restart of the
    // output.
    long long DocChars = 0, PageChars = 0, JobChars = 0;
    int PageNumber = 0;
    bool BoldToggle = false, ItalicToggle = false, UnderlineToggle = false, DoubleWidthToggle = false,
         DoubleSizeToggle = false, EliteToggle = false;

    // PCL units an inch of the cursor moves in PCL units (ESC&u#D); back to 300 with the font reset.
    double PclUnitsPerInch = 300;

private:
    void PrintNextChar();
    bool PrintPlainRun();
    // The bytes printed as glyphs of the font and nothing else, for the current code page.
    const std::array<bool, 256>& PlainBytes();
    bool HandleControlChar();
    // A control sequence of the code table or the printer languages at Column (TControlSequence):
    // taken whole and executed; false when nothing reads a sequence there.
    bool HandleSequence();
    // What an Epson command does by itself; bytes are the command's.
    void ApplyEpsonCommand(const TEpsonCommand& command, std::string_view bytes);
    // HT and VT to the next tab stop.
    void HorizontalTab();
    void VerticalTab();
    void DrawText(char windowsByte);
    bool DrawSemigraphicAtCursor(char byte);
    void CalcFontWidth();
    int MadeFontWidth();
    void CalcFontHeight(bool withFactor);
    int CalcPenWidth();
    int CalcLineDistance();
    double PixelsPerChar();

    TPrintObject& job_;
    IPageSurface& surface_;
    TCodeMatcher codes_;
    int tableCodePage_ = 0;
    std::array<char, 128> toWindows_{};
    // PlainBytes for this code page and alternative escape byte.
    int plainCodePage_ = 0, plainAltEscape_ = -1;
    std::array<bool, 256> plain_{};
    // The characters of a plain run and the left edges of their glyphs.
    std::string runGlyphs_;
    std::vector<int> runLefts_;
    // Draws the stamps of the page start on the sheet, once.
    void StampSheet();

    // The stamps of the page start are on the sheet being drawn.
    bool sheetStamped_ = false;
    // A page break happened and the next sheet is not started yet (BeginDrawing).
    bool sheetPending_ = false;
    TTabStops tabs_;
};

}  // namespace sg
