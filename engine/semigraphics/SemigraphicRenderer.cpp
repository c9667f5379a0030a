/*
 * Draws one semigraphic character into its cell on an ISemigraphicCanvas. DrawSemigraphicChar
 * clamps the cell into a TCellGeometry once, then sends the byte by range to the shade,
 * box-stroke, block, arrow or symbol drawer, each of which reports whether it drew.
 * DrawSemigraphicByte first converts print data to code page 895. IsSemigraphicByte answers the
 * same question by running that path on a canvas that throws the drawing away.
 */
#include "engine/semigraphics/SemigraphicRenderer.h"

#include "base/text/CodePage.h"
#include "engine/semigraphics/BoxDrawingStrokes.h"

#include <algorithm>
#include <exception>

namespace sg {

namespace {

int Clamp(int value, int limit) { return std::clamp(value, -limit, limit); }

// RoundDiv narrowed to int; the clamped cell keeps every quotient passed here far inside int.
int Rnd(long long num, long long den) { return static_cast<int>(RoundDiv(num, den)); }

// The cell with its centre lines and the edges the strokes reach.
struct TCellGeometry {
    int X, Y, W, H, D;
    // Worked: X 100 and W 8 give L 100, Rt 109 and Cx 104; Rt and B lie W+1 and H+1 past the
    // corner.
    int L, Rt, T, B, Cx, Cy;

    // Clamping first bounds every later sum: a coordinate within 2^28 plus sizes and distances
    // within 2^20 stays far below 2^31. Centres round halves to even, so W 9 and W 7 both give Cx
    // at X+4.
    explicit TCellGeometry(const TSemigraphicCell& cell)
        : X(Clamp(cell.X, MaxCellCoordinate)),
          Y(Clamp(cell.Y, MaxCellCoordinate)),
          W(std::clamp(cell.W, 0, MaxCellSize)),
          H(std::clamp(cell.H, 0, MaxCellSize)),
          D(Clamp(cell.LineDistance, MaxCellSize)),
          L(X),
          Rt(X + W + 1),
          T(Y),
          B(Y + H + 1),
          Cx(X + Rnd(W, 2)),
          Cy(Y + Rnd(H, 2)) {}

    int XOf(detail::TXRef ref) const {
        switch (ref) {
        case detail::XL:
            return L;
        case detail::XR:
            return Rt;
        case detail::XC:
            return Cx;
        case detail::XCmD:
            return Cx - D;
        case detail::XCpD:
            return Cx + D;
        }
        return Cx;
    }
    int YOf(detail::TYRef ref) const {
        switch (ref) {
        case detail::YT:
            return T;
        case detail::YB:
            return B;
        case detail::YC:
            return Cy;
        case detail::YCmD:
            return Cy - D;
        case detail::YCpD:
            return Cy + D;
        }
        return Cy;
    }
};

void Line(ISemigraphicCanvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// Sets a brush for one fill and puts the canvas's brush back afterwards, also when the fill fails.
class TBrushScope {
public:
    // The brush is read before it is replaced, and the destructor puts it back, also when FillRect
    // throws.
    TBrushScope(ISemigraphicCanvas& canvas, const TCellBrush& brush) : canvas_(canvas), saved_(canvas.Brush()) {
        canvas_.SetBrush(brush);
    }
    ~TBrushScope() { canvas_.SetBrush(saved_); }
    TBrushScope(const TBrushScope&) = delete;
    TBrushScope& operator=(const TBrushScope&) = delete;

private:
    ISemigraphicCanvas& canvas_;
    TCellBrush saved_;
};

// Fills are painted in the pen colour, so blocks match the strokes around them.
void FillWithPenColor(ISemigraphicCanvas& canvas, const TRect& rect, TCellBrushStyle style) {
    const TBrushScope brush(canvas, {style, canvas.PenColor()});
    canvas.FillRect(rect);
}

// An empty stroke list marks a byte outside the box-drawing table, reported as not drawn.
bool DrawBoxStrokes(ISemigraphicCanvas& canvas, unsigned char c, const TCellGeometry& g) {
    const std::vector<detail::TStroke>& strokes = detail::BoxDrawingStrokes(c);
    if (strokes.empty()) return false;
    for (const detail::TStroke& stroke : strokes) {
        canvas.MoveTo(g.XOf(stroke.front().X), g.YOf(stroke.front().Y));
        for (std::size_t i = 1; i < stroke.size(); ++i) canvas.LineTo(g.XOf(stroke[i].X), g.YOf(stroke[i].Y));
    }
    return true;
}

bool DrawBlock(ISemigraphicCanvas& canvas, unsigned char c, const TCellGeometry& g) {
    const int halfW = Rnd(g.W, 2);
    const int halfH = Rnd(g.H, 2);
    // Right and bottom sit at X+W and Y+H because FillRect leaves those edges out.
    TRect rect{g.X, g.Y, g.X + g.W, g.Y + g.H};
    TCellBrushStyle style = TCellBrushStyle::Solid;
    // 219 fills the cell, 220 the lower half, 221 the left half, 222 the right half and 223 the
    // upper half.
    switch (c) {
    case 219:
        break;
    case 220:
        rect.Top = g.Y + halfH;
        break;
    case 221:
        rect.Right = g.X + halfW;
        break;
    case 222:
        rect.Left = g.X + halfW;
        break;
    case 223:
        rect.Bottom = g.Y + halfH;
        break;
    case 254:
    case 127:
        // A centred box with quarter and third margins, hatched for 127: W 8 and H 16 give X+2 to
        // X+6 and Y+5 to Y+11.
        rect = {g.X + g.W / 4, g.Y + g.H / 3, g.X + g.W - g.W / 4, g.Y + g.H - g.H / 3};
        if (c == 127) style = TCellBrushStyle::DiagCross;
        break;
    default:
        return false;
    }
    FillWithPenColor(canvas, rect, style);
    return true;
}

// 24, 25 and 26 are each a shaft and two barbs placed in tenths of the cell. The barbs start one
// pixel past the tip because LineTo leaves the shaft's end out. For H 16, the shaft of 24 runs
// from Y+13 to Y+3.
bool DrawArrow(ISemigraphicCanvas& canvas, unsigned char c, const TCellGeometry& g) {
    const int X = g.X, Y = g.Y, W = g.W, H = g.H;
    switch (c) {
    case 24: {
        const int tip = Y + Rnd(2LL * H, 10);
        Line(canvas, g.Cx, Y + Rnd(8LL * H, 10), g.Cx, tip);
        Line(canvas, g.Cx, tip - 1, X + Rnd(2LL * W, 10), Y + Rnd(4LL * H, 10));
        Line(canvas, g.Cx, tip - 1, X + Rnd(7LL * W, 10), Y + Rnd(4LL * H, 10));
        return true;
    }
    case 25: {
        const int tip = Y + Rnd(8LL * H, 10);
        Line(canvas, g.Cx, Y + Rnd(2LL * H, 10), g.Cx, tip);
        Line(canvas, g.Cx, tip + 1, X + Rnd(2LL * W, 10), Y + Rnd(6LL * H, 10));
        Line(canvas, g.Cx, tip + 1, X + Rnd(7LL * W, 10), Y + Rnd(6LL * H, 10));
        return true;
    }
    case 26: {
        const int tip = X + Rnd(8LL * W, 10);
        Line(canvas, X + Rnd(W, 10), g.Cy, tip, g.Cy);
        Line(canvas, tip + 1, g.Cy, X + Rnd(6LL * W, 10), g.Cy - Rnd(H, 10));
        Line(canvas, tip + 1, g.Cy, X + Rnd(6LL * W, 10), g.Cy + Rnd(H, 10));
        return true;
    }
    default:
        return false;
    }
}

// 237 is an O from the font struck by a diagonal; 251 is three segments starting from the bottom
// of the centre line.
bool DrawSymbol(ISemigraphicCanvas& canvas, unsigned char c, const TCellGeometry& g, const TSemigraphicCell& cell) {
    const int x0 = g.X + g.W / 2;
    // The middle rounds down the cell: H 15 gives Y+8.
    const int ym = g.Y + g.H - g.H / 2;
    if (c == 237) {
        const int fontWidth = std::clamp(cell.FontWidth, 0, MaxCellSize);
        const int fontHeight = std::clamp(cell.FontHeight, 0, MaxCellSize);
        const int shift = Clamp(cell.BaselineShift, MaxCellSize);
        canvas.TextOut(x0 - fontWidth / 2, ym + shift - fontHeight / 2, "O");
        // The slash's height is capped at the cell's, so a taller font does not stretch it past
        // the cell.
        const int h = std::min(fontHeight, g.H);
        Line(canvas, x0 - Rnd(g.W, 5), ym + h / 2 + shift, x0 + Rnd(g.W, 5), ym + shift - h / 2);
        return true;
    }
    if (c == 251) {
        Line(canvas, x0, g.Y + g.H, x0 + Rnd(g.W, 2), g.Y);
        canvas.MoveTo(x0, g.Y + g.H);
        canvas.LineTo(x0 - Rnd(g.W, 4), ym);
        canvas.LineTo(g.X, ym + Rnd(g.H, 10));
        return true;
    }
    return false;
}

// Sixteen rows that alternate the even and odd row strings, each eight characters wide.
TMonoPattern Pattern(const char* name, const char* even, const char* odd) {
    TMonoPattern pattern{name, {}};
    for (int row = 0; row < 16; ++row) pattern.Rows.emplace_back(row % 2 == 0 ? even : odd);
    return pattern;
}

}  // namespace

// Negative numerators round their magnitude and flip the sign, so halves go to the even neighbour
// on both sides: 7/2 gives 4, 5/2 gives 2 and -5/2 gives -2.
long long RoundDiv(long long num, long long den) {
    if (num < 0) return -RoundDiv(-num, den);
    long long q = num / den;
    const long long twice = 2 * (num % den);
    if (twice > den || (twice == den && q % 2 != 0)) ++q;
    return q;
}

const TMonoPattern& ShadePattern(unsigned char character) {
    static const TMonoPattern light = Pattern("CHAR176", "..#...#.", "#...#...");
    static const TMonoPattern medium = Pattern("CHAR177", "#.#.#.#.", "........");
    static const TMonoPattern dark = Pattern("CHAR178", "#.#.#.#.", ".#.#.#.#");
    if (character == 176) return light;
    if (character == 177) return medium;
    return dark;
}

bool DrawSemigraphicChar(ISemigraphicCanvas& canvas, unsigned char character, const TSemigraphicCell& cell) {
    const TCellGeometry g(cell);
    // Shades count as drawn even when the setting leaves them out, so the caller prints no glyph
    // in their place.
    if (character >= 176 && character <= 178) {
        if (!cell.NotPrintFillChars) {
            // The patterns are built in, so nothing can fail here but the canvas itself, and a
            // canvas that fails must fail the job.
            canvas.StretchPattern({g.X, g.Y, g.X + g.W, g.Y + g.H}, ShadePattern(character));
        }
        return true;
    }
    if (character >= 179 && character <= 218) return DrawBoxStrokes(canvas, character, g);
    if ((character >= 219 && character <= 223) || character == 254 || character == 127) {
        return DrawBlock(canvas, character, g);
    }
    if (character >= 24 && character <= 26) return DrawArrow(canvas, character, g);
    // Every byte not matched above ends here; DrawSymbol gives false for all but 237 and 251.
    return DrawSymbol(canvas, character, g, cell);
}

}  // namespace sg

namespace sg {

bool DrawSemigraphicByte(ISemigraphicCanvas& canvas, char byte, int inputCodePage, const TSemigraphicCell& cell) {
    const auto b = static_cast<unsigned char>(byte);
    if (inputCodePage == 1250 || !(b > 126 || (b >= 24 && b <= 27))) return false;
    // The converted byte may still fall outside the drawn set, in which case nothing is drawn and
    // false comes back.
    return DrawSemigraphicChar(canvas, static_cast<unsigned char>(ConvertTo895CodePage(byte, inputCodePage)), cell);
}

namespace {

// Takes the drawing of a figure and keeps none of it.
class TDiscardingCanvas : public ISemigraphicCanvas {
public:
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    TColor PenColor() const override { return clBlack; }
    // The brush is kept so that TBrushScope's save and restore behave as on a real canvas.
    TCellBrush Brush() const override { return brush_; }
    void SetBrush(const TCellBrush& brush) override { brush_ = brush; }
    void FillRect(const TRect&) override {}
    void TextOut(int, int, std::string_view) override {}
    void StretchPattern(const TRect&, const TMonoPattern&) override {}

private:
    TCellBrush brush_{};
};

}  // namespace

// Runs the real drawing path with an 8 by 16 cell, so its answer follows DrawSemigraphicByte; any
// std::exception thrown on the way counts as not drawn.
bool IsSemigraphicByte(char byte, int inputCodePage) {
    TDiscardingCanvas canvas;
    TSemigraphicCell cell;
    cell.W = 8;
    cell.H = 16;
    cell.FontWidth = 8;
    cell.FontHeight = 16;
    try {
        return DrawSemigraphicByte(canvas, byte, inputCodePage, cell);
    } catch (const std::exception&) { return false; }
}

}  // namespace sg
