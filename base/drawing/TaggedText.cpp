/*
 * Parses tagged text in one pass and draws or measures it on an ITextCanvas. THtRenderer walks the
 * text and gathers ordinary characters into a piece. Each recognised tag or CR LF first flushes
 * that piece: it is appended to the plain text and, when there is a canvas, drawn at the pen
 * position, with word wrap if asked for. Tags change the canvas's font style or colour directly,
 * so ItemHtDrawEx saves both beforehand and restores them afterwards. The public helpers differ
 * only in the options they pass and the part of the result they return.
 */
#include "base/drawing/TaggedText.h"

#include "base/text/CharTypes.h"
#include "base/text/GStrUtils.h"

#include <algorithm>
#include <array>

namespace sg {
namespace {

enum class TTag { Bold, BoldOff, Italic, ItalicOff, Underline, UnderlineOff, ColorOff, Color, Less };

struct TTagName {
    std::string_view text;  // what follows the "<", in lower case
    TTag tag;
};

// Every entry except "c:" includes the closing ">", because a colour tag's text runs up to the
// next ">". No entry is a prefix of another, so the order of the entries does not affect which one
// matches.
constexpr std::array<TTagName, 9> kTags = {{
    {"b>", TTag::Bold},
    {"/b>", TTag::BoldOff},
    {"i>", TTag::Italic},
    {"/i>", TTag::ItalicOff},
    {"u>", TTag::Underline},
    {"/u>", TTag::UnderlineOff},
    {"/c>", TTag::ColorOff},
    {"c:", TTag::Color},
    {"lt>", TTag::Less},
}};

// Only the characters of s are lowered, so prefix must already be lower case, as the kTags texts
// and "cl" are.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (CharLower(s[i]) != prefix[i]) return false;
    return true;
}

// The tag at text[at] (a "<"), if it is one of ours.
const TTagName* TagAt(std::string_view text, size_t at) {
    // text[at] exists, so at + 1 never exceeds the size and substr does not throw; for a "<" at
    // the very end, rest is empty and nothing matches.
    std::string_view rest = text.substr(at + 1);
    for (const auto& name : kTags)
        if (StartsWithNoCase(rest, name.text)) return &name;
    return nullptr;
}

// Reads the text of a colour tag: "$" and a number, or a colour name with or without "cl".
bool ReadTagColor(std::string_view text, TColor& color) {
    std::string name(text);
    // Example: "red" becomes "clred", which StringToColor accepts because it ignores case;
    // "$0000FF" and "clRed" pass unchanged.
    if (!name.starts_with('$') && !StartsWithNoCase(name, "cl")) name = "cl" + name;
    return StringToColor(name, color);
}

// One rendering pass. x_ and y_ are the pen position, maxX_ is the furthest right edge reached,
// piece_ holds characters not yet output and plain_ holds all the text so far without tags. Run
// moves plain_ out and resets no position, so each instance serves one call.
class THtRenderer {
public:
    THtRenderer(ITextCanvas* canvas, const TRect& rect, TOwnerDrawState state, const THtDrawOptions& options)
        : canvas_(canvas),
          rect_(rect),
          state_(state),
          options_(options),
          x_(rect.Left),
          y_(rect.Top),
          maxX_(rect.Left) {}

    THtDrawResult Run(std::string_view text) {
        if (canvas_) {
            // baseColor_ is read after this switch, so "</c>" returns to clWindowText rather than
            // to the caller's colour.
            if (options_.HideSelColor) canvas_->SetFontColor(clWindowText);
            if (!options_.MeasureOnly) {
                if (options_.HideSelColor) canvas_->SetBrushColor(clWindow);
                // The background is filled before any text is drawn, so the text lands on top of
                // it.
                canvas_->FillRect(rect_);
            }
            baseColor_ = canvas_->FontColor();
        }
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '<') {
                if (const TTagName* tag = TagAt(text, i)) {
                    FlushPiece();
                    // This skips the tag name. Together with the loop's ++i it moves past the ">",
                    // or, for "c:", leaves i on the ':' so the colour text starts at i + 1.
                    i += tag->text.size();
                    if (tag->tag == TTag::Less) {
                        piece_ += '<';
                    } else if (tag->tag == TTag::Color) {
                        // An unclosed colour tag takes the rest of the text as its colour.
                        // Example: for "<c:red>x", i is 2, close is 6 and the colour is "red"; i
                        // becomes 6, and the loop's ++i steps over the ">".
                        size_t close = text.find('>', i + 1);
                        size_t end = close == std::string_view::npos ? text.size() : close;
                        ApplyColor(text.substr(i + 1, end - i - 1));
                        i = end;
                    } else {
                        Apply(tag->tag);
                    }
                    continue;
                }
            } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                FlushPiece();
                NewLine();
                ++i;
                continue;
            }
            // An unrecognised "<" also ends up here and is kept as text.
            piece_ += c;
        }
        FlushPiece();

        THtDrawResult result;
        result.PlainText = std::move(plain_);
        result.Width = maxX_ - rect_.Left;
        // The height counts the last line too: one line gives LineHeight, and each CR LF or wrap
        // adds another. Without a canvas, both width and height are 0.
        result.Height = y_ - rect_.Top + LineHeight();
        return result;
    }

private:
    // Measured in the font current at that moment, so a style tag can change the spacing of later
    // lines.
    int LineHeight() { return canvas_ ? canvas_->TextHeight("W") : 0; }

    void NewLine() {
        x_ = rect_.Left;
        y_ += LineHeight();
    }

    // This is the only path from piece_ to plain_ and to the canvas; plain_ is filled even without
    // a canvas.
    void FlushPiece() {
        plain_ += piece_;
        if (canvas_ && !piece_.empty()) Output(piece_);
        piece_.clear();
    }

    // This needs a canvas; it is reached only from Output, which runs only with one.
    bool Fits(std::string_view part) { return x_ + canvas_->TextWidth(part) <= rect_.Right; }

    // Draws a piece at the current position, breaking it over lines when word wrap asks for it.
    void Output(std::string part) {
        for (;;) {
            std::string rest;
            bool broken = false;
            // Wrapping is tried only when the whole piece overshoots the right edge; a right edge
            // of 0 or less turns it off.
            if (options_.WordWrap && rect_.Right > 0 && !Fits(part)) {
                size_t cut = std::string::npos;
                // Tries blanks from the last one backwards and keeps the longest prefix that fits.
                // Example with 10-pixel characters, Left 0 and Right 50: "aa bb cc" is 80 wide, so
                // the cut falls at 5. "aa bb" is drawn, and "cc" goes onto the next line.
                for (size_t blank = part.rfind(' '); blank != std::string::npos;
                     blank = blank == 0 ? std::string::npos : part.rfind(' ', blank - 1)) {
                    if (Fits(std::string_view(part).substr(0, blank))) {
                        cut = blank;
                        break;
                    }
                }
                // No cut here means not even the first word fits on what is left of the line.
                if (cut == std::string::npos && prevEndedWithBlank_ && x_ != rect_.Left) {
                    // The piece starts a new word: move it whole to the next line. A piece that
                    // already starts a line stays, since moving it would only leave a blank line.
                    rest = std::move(part);
                    part.clear();
                    broken = true;
                } else {
                    // Nothing fits, so the piece breaks after its first word, and that word
                    // overflows alone. A piece without blanks is drawn whole, past the edge.
                    if (cut == std::string::npos) cut = part.find(' ');
                    if (cut != std::string::npos) {
                        rest = part.substr(cut + 1);
                        part.resize(cut);
                        broken = true;
                    }
                }
            }
            if (!options_.MeasureOnly && !part.empty()) canvas_->TextOut(x_, y_, part);
            // The width is added even when only measuring, so x_ and maxX_ track the text exactly
            // as drawing would.
            x_ += canvas_->TextWidth(part);
            maxX_ = std::max(maxX_, x_);
            // This tells the next piece whether it begins a new word, which decides above whether
            // it may move whole to the next line.
            prevEndedWithBlank_ = !part.empty() && part.back() == ' ';
            if (!broken) return;
            // When nothing is left after SRTrim, no new line is started, so a break at a trailing
            // blank adds no empty line.
            part = SRTrim(rest);
            if (part.empty()) return;
            NewLine();
        }
    }

    void Apply(TTag tag) {
        if (!canvas_) return;
        // "</c>" returns to the colour Run recorded at the start, not to the one before the last
        // colour tag, so colour tags do not nest.
        if (tag == TTag::ColorOff) {
            canvas_->SetFontColor(baseColor_);
            return;
        }
        // Only one flag is changed on the current style, so repeated tags do not stack: in
        // "<b><b>x</b>y", y is no longer bold.
        TFontStyles style = canvas_->FontStyle();
        switch (tag) {
        case TTag::Bold:
            style.Bold = true;
            break;
        case TTag::BoldOff:
            style.Bold = false;
            break;
        case TTag::Italic:
            style.Italic = true;
            break;
        case TTag::ItalicOff:
            style.Italic = false;
            break;
        case TTag::Underline:
            style.Underline = true;
            break;
        case TTag::UnderlineOff:
            style.Underline = false;
            break;
        case TTag::ColorOff:
        case TTag::Color:
        case TTag::Less:
            return;
        }
        canvas_->SetFontStyle(style);
    }

    void ApplyColor(std::string_view name) {
        if (!canvas_) return;
        // On a selected item, colour tags are ignored unless HideSelColor is set, so the colour
        // the caller set stays.
        if (!options_.HideSelColor && (state_ & odSelected)) return;
        TColor color;
        // An unreadable colour name is ignored, and the current colour stays.
        if (ReadTagColor(name, color)) canvas_->SetFontColor(color);
    }

    ITextCanvas* canvas_;
    TRect rect_;
    TOwnerDrawState state_;
    THtDrawOptions options_;
    int x_, y_, maxX_;
    bool prevEndedWithBlank_ = false;
    TColor baseColor_ = clWindowText;
    std::string piece_, plain_;
};

}  // namespace

THtDrawResult ItemHtDrawEx(ITextCanvas* canvas, const TRect& rect, TOwnerDrawState state, std::string_view text,
                           const THtDrawOptions& options) {
    THtRenderer renderer(canvas, rect, state, options);
    // Even without a canvas, the text goes through Run, which then only builds the plain text.
    if (!canvas) return renderer.Run(text);
    TFontStyles savedStyle = canvas->FontStyle();
    TColor savedColor = canvas->FontColor();
    // The style and colour are put back both after success and before rethrowing, since tags
    // change the caller's canvas.
    auto restore = [&] {
        canvas->SetFontStyle(savedStyle);
        canvas->SetFontColor(savedColor);
    };
    THtDrawResult result;
    try {
        result = renderer.Run(text);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

void ItemHtDraw(ITextCanvas& canvas, const TRect& rect, TOwnerDrawState state, std::string_view text, bool hideSelColor,
                bool wordWrap) {
    // The fields go in order HideSelColor, MeasureOnly, WordWrap; this call draws for real.
    ItemHtDrawEx(&canvas, rect, state, text, {hideSelColor, false, wordWrap});
}

int ItemHtWidth(ITextCanvas& canvas, const TRect& rect, TOwnerDrawState state, std::string_view text,
                bool hideSelColor) {
    // Wrap is off, so Width is the widest line as only CR LF pairs break it.
    return ItemHtDrawEx(&canvas, rect, state, text, {hideSelColor, true, false}).Width;
}

TRect ItemHtRect(ITextCanvas& canvas, const TRect& rect, TOwnerDrawState state, std::string_view text,
                 bool hideSelColor, bool wordWrap) {
    THtDrawResult r = ItemHtDrawEx(&canvas, rect, state, text, {hideSelColor, true, wordWrap});
    return {rect.Left, rect.Top, rect.Left + r.Width, rect.Top + r.Height};
}

// Uses no canvas, an empty rectangle, no state and default options; only the plain text is wanted.
std::string ItemHtPlain(std::string_view text) { return ItemHtDrawEx(nullptr, {}, 0, text, {}).PlainText; }

std::string EscapeTags(std::string_view text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            // The renderer reads "<lt>" back as "<". Example: "a<b>" becomes "a<lt>b>" and shows
            // as typed.
            escaped += "<lt>";
        } else if (c == '\r' || c == '\n') {
            // A CR, an LF and a CR LF pair each become a single blank, so no line break reaches
            // the renderer.
            escaped += ' ';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

bool ContHtmlSyntax(std::string_view text) {
    // This is a loose test: "<Bob" or "<Index" also give true, and case is ignored by comparing
    // upper-case copies.
    std::string upper = SUpper(text);
    for (std::string_view tag : {"<B", "<I", "<U", "<C:"})
        if (upper.find(tag) != std::string::npos) return true;
    return false;
}

}  // namespace sg
