#include "engine/FontCommands.h"

#include "base/ini/NumberText.h"
#include "base/text/GStrUtils.h"
#include "engine/PageMetrics.h"
#include "engine/TPageEngine.h"
#include "engine/TPrintObject.h"
#include "platform/metafile/TCanvas.h"
#include "settings/TIniPrint.h"

#include <algorithm>

namespace sg {

namespace {

// Font sizes that print data may ask for, in points.
constexpr int kMaxFontSize = 1000;

std::string Word(const std::vector<std::string>& words, size_t n) {
    return n < words.size() ? words[n] : std::string();
}

std::string ToWindows(TPageEngine& page, std::string text) {
    for (char& c : text) c = page.ToWindows(c);
    return text;
}

// The size of a size word that holds a plain number and no "AUTO"; 0 when there is none.
int SizeOf(const std::string& size) {
    int value = 0;
    if (size.empty() || size.find("AUTO") != std::string::npos || !TextToInt(size, value)) return 0;
    return std::clamp(value, 0, kMaxFontSize);
}

TFontStyles StyleOf(const std::string& attributes) {
    TFontStyles style;
    style.Bold = attributes.find("BOLD") != std::string::npos;
    style.Italic = attributes.find("ITALIC") != std::string::npos;
    style.Underline = attributes.find("UNDERLINE") != std::string::npos;
    style.StrikeOut = attributes.find("STRIKEOUT") != std::string::npos;
    return style;
}

// Shrinks the font a point at a time until its widest character and 2 pixels fit the cell at the
// current pitch. False when it reached one point without fitting.
bool ShrinkToCell(TPageEngine& page) {
    TFont& font = page.Job().Font;
    const int cell = static_cast<int>(PixelsPerChar(page.Canvas().PixelsPerInchX(), page.Cpi));
    while (page.MaxCharWidth() + 2 > cell) {
        if (font.Size() <= 1) return false;
        font.SetSize(font.Size() - 1);
        page.ApplyFont();
    }
    return true;
}

// Puts back the job's font, pitch and the canvas's tools as they were when it was made.
class TFontRestore {
public:
    explicit TFontRestore(TPageEngine& page)
        : page_(page),
          font_(page.Job().Font),
          cpi_(page.Cpi),
          pen_(page.Canvas().Pen()),
          brush_(page.Canvas().Brush()) {}
    ~TFontRestore() {
        page_.Job().Font = font_;
        page_.Cpi = cpi_;
        page_.Canvas().SetPen(pen_);
        page_.Canvas().SetBrush(brush_);
        try {
            page_.ApplyFont();
        } catch (...) {
            // Measuring failed; the next font action puts a font on the canvas again.
        }
    }
    TFontRestore(const TFontRestore&) = delete;
    TFontRestore& operator=(const TFontRestore&) = delete;

    TColor FontColor() const { return font_.Color; }

private:
    TPageEngine& page_;
    TFont font_;
    double cpi_;
    TLogPen pen_;
    TLogBrush brush_;
};

}  // namespace

std::vector<std::string> SplitCommandWords(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> words(1);
    for (char c : text) {
        if (delimiters.find(c) != std::string_view::npos) {
            words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    return words;
}

void SetFontCommand(TPageEngine& page, std::string_view param) {
    const std::vector<std::string> words = SplitCommandWords(STrim(param), std::string_view("\x02\t,;", 4));
    const std::string name = ToWindows(page, STrim(Word(words, 0)));
    const std::string size = SUpper(STrim(Word(words, 1)));
    const std::string attributes = SUpper(STrim(Word(words, 2)));
    if (name.empty()) return;
    TFont& font = page.Job().Font;
    const TFont before = font;
    const int widthBefore = page.WidthFactor;
    const bool reset = SUpper(name) == "RESET";
    const TFont& from = reset ? page.Settings().Font10CPI : font;
    TFontStyles style = from.Style;
    int points = from.Size();
    if (const int asked = SizeOf(size); asked > 0) points = asked;
    if (!attributes.empty()) style = StyleOf(attributes);
    if (reset) {
        page.WidthFactor = 1;
        font.Name = page.Settings().Font10CPI.Name;
    } else {
        font.Name = name;
    }
    font.Style = style;
    if (points > 0) font.SetSize(points);
    try {
        page.ApplyFont();
        if (size.find("AUTO") != std::string::npos) ShrinkToCell(page);
    } catch (...) {
        // A font that cannot be had fails this command alone: the caller reports it, and the
        // text goes on in the font it had, rather than failing at the next character.
        font = before;
        page.WidthFactor = widthBefore;
        page.ApplyFont();
        throw;
    }
}

void PrintTextCommand(TPageEngine& page, std::string_view param) {
    const std::vector<std::string> words = SplitCommandWords(param, std::string_view("\x02\t", 2));
    const std::string text = ToWindows(page, Word(words, 0));
    const std::string fontName = ToWindows(page, STrim(Word(words, 1)));
    const std::string size = SUpper(STrim(Word(words, 2)));
    const std::string attributes = SUpper(STrim(Word(words, 3)));
    if (text.empty()) return;

    const TFontRestore restore(page);
    TFont& font = page.Job().Font;
    if (!fontName.empty()) font.Name = fontName;
    if (const int asked = SizeOf(size); asked > 0) font.SetSize(asked);
    if (!attributes.empty()) font.Style = StyleOf(attributes);
    const bool inverse = attributes.find("INV") != std::string::npos;
    page.ApplyFont();
    if (size.find("AUTO") != std::string::npos && !ShrinkToCell(page)) return;

    page.Flush();
    page.ApplyFont();
    page.BeginDrawing();
    TCanvas& canvas = page.Canvas();
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    if (inverse) {
        canvas.SetTextColor(canvas.Brush().Color);
        canvas.SetBrush({TBrushStyle::Solid, restore.FontColor()});
        canvas.FillRect({page.CursorX - 1, page.CursorY - height - 1, page.CursorX + width + 1, page.CursorY + 1});
        canvas.SetBrush({TBrushStyle::Clear, canvas.Brush().Color});
    }
    const int left = page.CursorX + page.CellWidth / 2 - page.FontWidth / 2;
    const int top = page.CursorY + page.BaselineShift - (page.LineHeight - page.FontHeight) / 2 - height;
    canvas.TextOut(left, top, text);
    page.CountDrawn(static_cast<long long>(text.size()));
}

}  // namespace sg
