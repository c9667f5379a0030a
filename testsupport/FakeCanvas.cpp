/*
 * Turns each drawing, clipping and mapping call into one text line appended to the call log. Each
 * line names the call's arguments and, where the call uses them, the current pen, brush, font and
 * text colour, all read from the base canvas at the moment of the call. Measuring goes to the
 * fixed measurer with the current font, and text is first passed through AnsiToUtf16. SaveDC and
 * RestoreDC also call PushTools and PopTools, so lines logged after a restore show whatever tools
 * those calls leave current. The helpers in the anonymous namespace format rects, points, floats
 * and style names so that tests can compare lines as plain strings.
 */
#include "testsupport/FakeCanvas.h"

#include "base/text/Ansi.h"
#include "platform/metafile/TDib.h"

#include <charconv>

namespace sg::test {

namespace {

// Gives Left,Top,Right,Bottom with no spaces; a rect from (0,0) to (10,10) gives "0,0,10,10".
std::string RectText(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

// Each point is "X,Y" and points are separated by single spaces; an empty span gives an empty
// string, so the log shows "Polyline()".
std::string PointsText(std::span<const TPoint> points) {
    std::string s;
    for (const TPoint& p : points) {
        // The separator goes in only before the second and later points, so there is never a
        // leading or trailing space.
        if (!s.empty()) s += " ";
        s += std::to_string(p.X) + "," + std::to_string(p.Y);
    }
    return s;
}

// The shortest form that reads back as the same float, whatever the process locale.
std::string Number(float v) {
    char buffer[32];
    // to_chars writes no terminator, so the string runs from buffer up to result.ptr; 32 bytes is
    // enough for any float in the shortest form.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// The six numbers appear in the order M11 M12 M21 M22 Dx Dy; the identity transform gives "1 0 0 1
// 0 0".
std::string XFormText(const TXForm& t) {
    return Number(t.M11) + " " + Number(t.M12) + " " + Number(t.M21) + " " + Number(t.M22) + " " + Number(t.Dx) + " " +
           Number(t.Dy);
}

// A value that matches no enumerator, for example one cast from an int, falls through the switch
// to "?".
const char* PenStyleName(TPenStyle style) {
    switch (style) {
    case TPenStyle::Solid:
        return "solid";
    case TPenStyle::Dash:
        return "dash";
    case TPenStyle::Dot:
        return "dot";
    case TPenStyle::DashDot:
        return "dashdot";
    case TPenStyle::DashDotDot:
        return "dashdotdot";
    case TPenStyle::Clear:
        return "clear";
    case TPenStyle::InsideFrame:
        return "insideframe";
    }
    return "?";
}

const char* BrushStyleName(TBrushStyle style) {
    switch (style) {
    case TBrushStyle::Solid:
        return "solid";
    case TBrushStyle::Clear:
        return "clear";
    case TBrushStyle::Horizontal:
        return "horizontal";
    case TBrushStyle::Vertical:
        return "vertical";
    case TBrushStyle::FDiagonal:
        return "fdiagonal";
    case TBrushStyle::BDiagonal:
        return "bdiagonal";
    case TBrushStyle::Cross:
        return "cross";
    case TBrushStyle::DiagCross:
        return "diagcross";
    }
    return "?";
}

}  // namespace

FakeCanvas::FakeCanvas(int pixelsPerInchX, int pixelsPerInchY, int width, int height)
    : ppiX_(pixelsPerInchX), ppiY_(pixelsPerInchY), width_(width), height_(height) {}

std::string FakeCanvas::PenText() const {
    return std::string("pen=") + PenStyleName(Pen().Style) + " " + std::to_string(Pen().Width) + " " +
           ColorToString(Pen().Color);
}

std::string FakeCanvas::BrushText() const {
    return std::string("brush=") + BrushStyleName(Brush().Style) + " " + ColorToString(Brush().Color);
}

// Italic, underline and strikeout appear only when set, and the escapement only when nonzero; an
// italic Arial of height 12, width 0, weight 700, charset 0 and escapement 900 gives "font=Arial
// 12/0 w700 italic cs0 esc900".
std::string FakeCanvas::FontText() const {
    const TLogFont& f = Font();
    std::string s = "font=" + f.FaceName + " " + std::to_string(f.Height) + "/" + std::to_string(f.Width) + " w" +
                    std::to_string(f.Weight);
    if (f.Italic) s += " italic";
    if (f.Underline) s += " underline";
    if (f.StrikeOut) s += " strikeout";
    s += " cs" + std::to_string(f.CharSet);
    if (f.Escapement) s += " esc" + std::to_string(f.Escapement);
    return s;
}

// Reads Font() on every call, so a font change between calls changes the metrics.
TTextMetric FakeCanvas::GetTextMetrics() { return measurer_.GetTextMetrics(Font()); }

// Returns one advance per UTF-16 unit of the converted text, not one per input byte.
std::vector<int> FakeCanvas::CharAdvances(std::string_view text) {
    return measurer_.CharAdvances(Font(), AnsiToUtf16(text));
}

// No pen is logged because MoveTo only moves the position and draws nothing.
void FakeCanvas::MoveTo(int x, int y) { Log("MoveTo(" + std::to_string(x) + "," + std::to_string(y) + ")"); }

void FakeCanvas::LineTo(int x, int y) {
    Log("LineTo(" + std::to_string(x) + "," + std::to_string(y) + ") " + PenText());
}

void FakeCanvas::Polyline(std::span<const TPoint> points) { Log("Polyline(" + PointsText(points) + ") " + PenText()); }

// Shapes that fill also log the brush, while lines and polylines log only the pen.
void FakeCanvas::Polygon(std::span<const TPoint> points) {
    Log("Polygon(" + PointsText(points) + ") " + PenText() + " " + BrushText());
}

void FakeCanvas::Rectangle(const TRect& rect) {
    Log("Rectangle(" + RectText(rect) + ") " + PenText() + " " + BrushText());
}

void FakeCanvas::Ellipse(const TRect& rect) { Log("Ellipse(" + RectText(rect) + ") " + PenText() + " " + BrushText()); }

// Logs only the brush, because FillRect draws no outline.
void FakeCanvas::FillRect(const TRect& rect) { Log("FillRect(" + RectText(rect) + ") " + BrushText()); }

// The text bytes are copied between the quotes as they are, without any conversion.
void FakeCanvas::ExtTextOut(int x, int y, std::string_view text, const TTextOptions& options) {
    std::string line = "TextOut(" + std::to_string(x) + "," + std::to_string(y) + ",\"" + std::string(text) + "\") " +
                       FontText() + " color=" + ColorToString(TextColor());
    // The brush colour is logged as the text background only when the brush is not Clear.
    if (Brush().Style != TBrushStyle::Clear) line += " bk=" + ColorToString(Brush().Color);
    // The advances are joined by commas, so {8,8,9} adds " adv=8,8,9".
    if (!options.Advances.empty()) {
        line += " adv=";
        for (std::size_t i = 0; i < options.Advances.size(); ++i)
            line += (i ? "," : "") + std::to_string(options.Advances[i]);
    }
    // The clipped and opaque flags are logged only when a rect is given; without a rect they do
    // not appear.
    if (options.Rect) {
        line += " rect=" + RectText(*options.Rect);
        if (options.Clipped) line += " clipped";
        if (options.Opaque) line += " opaque";
    }
    Log(line);
}

// Logs only the bitmap's size and bit depth, not its pixels; a 100 by 50 image at 24 bits gives
// "dib=100x50@24".
void FakeCanvas::StretchDraw(const TRect& rect, const TDib& dib) {
    Log("StretchDraw(" + RectText(rect) + ") dib=" + std::to_string(dib.Width()) + "x" + std::to_string(dib.Height()) +
        "@" + std::to_string(dib.BitCount()));
}

void FakeCanvas::IntersectClipRect(const TRect& rect) { Log("IntersectClipRect(" + RectText(rect) + ")"); }

void FakeCanvas::ResetClip() { Log("ResetClip()"); }

// The level that PushTools returns is logged and then returned to the caller.
int FakeCanvas::SaveDC() {
    int level = PushTools();
    Log("SaveDC()=" + std::to_string(level));
    return level;
}

// PopTools runs before the line is logged.
void FakeCanvas::RestoreDC(int level) {
    PopTools(level);
    Log("RestoreDC(" + std::to_string(level) + ")");
}

// The map mode is logged as its integer value, not as a name.
void FakeCanvas::SetMapMode(TMapMode mode) { Log("SetMapMode(" + std::to_string(static_cast<int>(mode)) + ")"); }

void FakeCanvas::SetWindowOrg(int x, int y) {
    Log("SetWindowOrg(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

void FakeCanvas::SetViewportOrg(int x, int y) {
    Log("SetViewportOrg(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

void FakeCanvas::SetWindowExt(int cx, int cy) {
    Log("SetWindowExt(" + std::to_string(cx) + "," + std::to_string(cy) + ")");
}

void FakeCanvas::SetViewportExt(int cx, int cy) {
    Log("SetViewportExt(" + std::to_string(cx) + "," + std::to_string(cy) + ")");
}

void FakeCanvas::SetWorldTransform(const TXForm& xform) { Log("SetWorldTransform(" + XFormText(xform) + ")"); }

// The mode follows the six matrix numbers as its integer value.
void FakeCanvas::ModifyWorldTransform(const TXForm& xform, TTransformMode mode) {
    Log("ModifyWorldTransform(" + XFormText(xform) + "," + std::to_string(static_cast<int>(mode)) + ")");
}

}  // namespace sg::test
