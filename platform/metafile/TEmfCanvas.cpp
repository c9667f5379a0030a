/*
 * Draws into an enhanced metafile. Each drawing call first selects the pen, brush, font and text
 * state it needs, emitting only the records that change them, then emits the drawing record and
 * widens the metafile's bounds by the device pixels it covers. Every record passes through Write,
 * which applies it to dc_ and throws if that refuses it, before writer_ stores it. Text is held
 * back as one pending run that following text on the same line may extend; Emit flushes that run
 * before any other record, so the order of drawing is kept. Finish flushes the last run and closes
 * the writer, after which drawing throws.
 */
#include "platform/metafile/TEmfCanvas.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "platform/metafile/ITextMeasurer.h"
#include "platform/metafile/TDib.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace sg {

using namespace emf;

namespace {

// Objects that nothing selects any more are kept this many at most, for reuse; older ones are
// deleted.
constexpr std::size_t kSpareObjects = 8;

// right < left makes this empty for IsEmpty, and Union treats it as nothing drawn.
constexpr RectL kEmptyBounds{0, 0, -1, -1};

// A clear pen becomes PS_NULL; otherwise the style is passed as its number and a negative width is
// raised to 0.
LogPen ToLogPen(const TLogPen& pen) {
    if (pen.Style == TPenStyle::Clear) return LogPen{PS_NULL, PointL{0, 0}, 0};
    return LogPen{static_cast<std::uint32_t>(pen.Style), PointL{std::max(0, pen.Width), 0}, ColorToRGB(pen.Color)};
}

// Hatched styles carry the brush colour and their hatch; a style outside the cases falls back to
// solid.
LogBrush ToLogBrush(const TLogBrush& brush) {
    std::uint32_t color = ColorToRGB(brush.Color);
    switch (brush.Style) {
    case TBrushStyle::Solid:
        return LogBrush{BS_SOLID, color, 0};
    case TBrushStyle::Clear:
        return LogBrush{BS_NULL, 0, 0};
    case TBrushStyle::Horizontal:
        return LogBrush{BS_HATCHED, color, HS_HORIZONTAL};
    case TBrushStyle::Vertical:
        return LogBrush{BS_HATCHED, color, HS_VERTICAL};
    case TBrushStyle::FDiagonal:
        return LogBrush{BS_HATCHED, color, HS_FDIAGONAL};
    case TBrushStyle::BDiagonal:
        return LogBrush{BS_HATCHED, color, HS_BDIAGONAL};
    case TBrushStyle::Cross:
        return LogBrush{BS_HATCHED, color, HS_CROSS};
    case TBrushStyle::DiagCross:
        return LogBrush{BS_HATCHED, color, HS_DIAGCROSS};
    }
    return LogBrush{BS_SOLID, color, 0};
}

// The face name is converted to UTF-16 and cut to kFaceNameChars - 1 characters, one short of the
// field.
LogFontW ToLogFontW(const TLogFont& font) {
    LogFontW f;
    f.height = font.Height;
    f.width = font.Width;
    f.escapement = font.Escapement;
    f.orientation = font.Orientation;
    f.weight = font.Weight;
    f.italic = font.Italic ? 1 : 0;
    f.underline = font.Underline ? 1 : 0;
    f.strikeOut = font.StrikeOut ? 1 : 0;
    f.charSet = font.CharSet;
    f.outPrecision = font.OutPrecision;
    f.clipPrecision = font.ClipPrecision;
    f.quality = font.Quality;
    f.pitchAndFamily = font.PitchAndFamily;
    std::u16string face = AnsiToUtf16(font.FaceName);
    std::size_t n = std::min<std::size_t>(face.size(), kFaceNameChars - 1);
    std::copy_n(face.begin(), n, f.faceName);
    return f;
}

// The stock object with exactly this description, if there is one we use.
std::optional<std::uint32_t> StockFor(const TDcObject& object) {
    // Only an exact match with one of these six stock objects counts.
    for (StockObject n : {NULL_PEN, BLACK_PEN, WHITE_PEN, NULL_BRUSH, WHITE_BRUSH, BLACK_BRUSH})
        if (StockObjectValue(n) == object) return StockIndex(n);
    return std::nullopt;
}

// Both coordinates must fit in 16 bits for the shorter record forms to be used.
bool FitsInt16(const TPoint& p) {
    return p.X >= std::numeric_limits<std::int16_t>::min() && p.X <= std::numeric_limits<std::int16_t>::max() &&
           p.Y >= std::numeric_limits<std::int16_t>::min() && p.Y <= std::numeric_limits<std::int16_t>::max();
}

// NaN gives 0 and values out of range saturate; others are truncated toward zero.
std::int32_t ClampInt(double v) {
    if (std::isnan(v)) return 0;
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

// Whole pixels around mapped coordinates, ignoring the rounding noise of rotations.
std::int32_t FloorPixel(double v) { return ClampInt(std::floor(v + 1e-6)); }
// The tolerance keeps rotation noise from adding a pixel: CeilPixel(3.0000001) is ceil(2.9999991)
// = 3.
std::int32_t CeilPixel(double v) { return ClampInt(std::ceil(v - 1e-6)); }

// Windows-1250 text as UTF-16 into a string that is kept between calls.
void ToUtf16(std::string_view text, std::u16string& wide) {
    // Exactly one UTF-16 unit per byte, so indexes into the text still match advances and cell
    // positions.
    wide.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        wide[i] = byte < 0x80 ? byte : AnsiCharToUnicode(text[i]);
    }
}

RectL ToRectL(const TRect& r) { return RectL{r.Left, r.Top, r.Right, r.Bottom}; }

// Swaps corners so left <= right and top <= bottom; the records themselves keep the caller's
// order.
RectL Normalized(const TRect& r) {
    return RectL{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                 std::max(r.Top, r.Bottom)};
}

// Bounds are inclusive: {5, 5, 5, 5} is one pixel, not empty.
bool IsEmpty(const RectL& r) { return r.right < r.left || r.bottom < r.top; }

// An empty side is ignored, so a union with kEmptyBounds returns the other rectangle.
RectL Union(const RectL& a, const RectL& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RectL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

// Rectangles that do not overlap give kEmptyBounds.
RectL Intersection(const RectL& a, const RectL& b) {
    RectL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? kEmptyBounds : r;
}

}  // namespace

// The resolution is checked once the members are built and throws for zero or negative values.
TEmfCanvas::TEmfCanvas(ITextMeasurer& measurer, const TEmfDevice& device, std::size_t maxBytes)
    : measurer_(measurer), device_(device), writer_(maxBytes), dc_(device.PixelsPerInchX, device.PixelsPerInchY) {
    if (device.PixelsPerInchX <= 0 || device.PixelsPerInchY <= 0)
        throw std::invalid_argument("a metafile canvas needs a positive resolution");
}

// Only device_ changes here; the new size reaches the metafile when Finish passes device_ to the
// writer.
void TEmfCanvas::Resize(int width, int height) {
    CheckOpen();
    device_.Width = width;
    device_.Height = height;
}

// Every drawing path calls this first, so nothing is written once the writer has finished.
void TEmfCanvas::CheckOpen() const {
    if (writer_.Finished()) throw std::logic_error("drawing on a metafile canvas that is finished");
}

// ---- Records and state ----

void TEmfCanvas::Write(const Record& record) {
    CheckOpen();
    // Checked on the state first: a record GDI would refuse is never written.
    if (!dc_.Apply(record)) throw std::logic_error("the metafile canvas made a record that GDI would refuse");
    // Reached only after dc_.Apply succeeded, so the state and the written records never part.
    writer_.Write(record);
}

// The pending text is flushed first so that it lands before this record, in drawing order.
void TEmfCanvas::Emit(const Record& record) {
    FlushText();
    Write(record);
}

// Throws SpoolgateError when no object slot is free.
void TEmfCanvas::Select(const TDcObject& wanted) {
    const TDcValues& v = dc_.Values();
    // Compared in place: text selects its font once per character drawn.
    if (const auto* pen = std::get_if<LogPen>(&wanted)) {
        // Already selected: no record at all.
        if (v.pen == *pen) return;
    } else if (const auto* brush = std::get_if<LogBrush>(&wanted)) {
        if (v.brush == *brush) return;
    } else if (const auto* font = std::get_if<LogFontW>(&wanted)) {
        if (v.font == *font) return;
    }

    // Stock objects are selected by their stock index and are never created or deleted.
    if (auto stock = StockFor(wanted)) {
        Emit(Value{EMR_SELECTOBJECT, *stock});
        return;
    }
    // Slot 0 is skipped; an index of 0 means that no live object matches.
    std::uint32_t index = 0;
    for (std::size_t i = 1; i < dc_.SlotCount() && index == 0; ++i)
        if (dc_.Object(static_cast<std::uint32_t>(i)) == wanted) index = static_cast<std::uint32_t>(i);
    if (index == 0) {
        // A free index of 0 means the table is full.
        index = dc_.FreeIndex();
        if (index == 0) throw SpoolgateError("the metafile's object table is full");
        if (const auto* pen = std::get_if<LogPen>(&wanted))
            Emit(CreatePen{index, *pen});
        else if (const auto* brush = std::get_if<LogBrush>(&wanted))
            Emit(CreateBrush{index, *brush});
        else {
            // A font is created with the full-name field filled from the face name; the bytes
            // after the LogFontW are passed on as the record's extra data.
            LogFontPanose full;
            full.logFont = std::get<LogFontW>(wanted);
            std::copy(std::begin(full.logFont.faceName), std::end(full.logFont.faceName), full.fullName);
            std::vector<std::uint8_t> extra(sizeof full - sizeof(LogFontW));
            std::memcpy(extra.data(), reinterpret_cast<const std::uint8_t*>(&full) + sizeof(LogFontW), extra.size());
            Emit(CreateFont{index, full.logFont, std::move(extra)});
        }
    }
    Emit(Value{EMR_SELECTOBJECT, index});
    // Moved to the back, so recentObjects_ runs from least to most recently selected.
    std::erase(recentObjects_, index);
    recentObjects_.push_back(index);
    DropUnusedObjects();
}

// Objects that nothing references are taken oldest first, and all but the newest kSpareObjects are
// deleted: with 10 unused and 8 spare, the oldest 2 go.
void TEmfCanvas::DropUnusedObjects() {
    std::vector<std::uint32_t> unused;
    for (std::uint32_t index : recentObjects_)
        if (!dc_.IsReferenced(index)) unused.push_back(index);
    for (std::size_t i = 0; i + kSpareObjects < unused.size(); ++i) {
        Emit(Value{EMR_DELETEOBJECT, unused[i]});
        std::erase(recentObjects_, unused[i]);
    }
}

void TEmfCanvas::UsePen() { Select(ToLogPen(Pen())); }
void TEmfCanvas::UseBrush() { Select(ToLogBrush(Brush())); }
// The conversion is cached and redone only when the font changes.
void TEmfCanvas::UseFont() {
    if (!lastFont_ || lastFont_->first != Font()) lastFont_.emplace(Font(), ToLogFontW(Font()));
    Select(lastFont_->second);
}

// Only settings that differ from the current state are emitted.
void TEmfCanvas::UseTextState() {
    UseFont();
    const TDcValues& v = dc_.Values();
    std::uint32_t textColor = ColorToRGB(TextColor());
    if (v.textColor != textColor) Emit(Value{EMR_SETTEXTCOLOR, textColor});
    // A clear brush gives a transparent text background; any other brush paints the background in
    // its colour.
    if (Brush().Style == TBrushStyle::Clear) {
        if (v.bkMode != TRANSPARENT) Emit(Value{EMR_SETBKMODE, TRANSPARENT});
    } else {
        std::uint32_t bkColor = ColorToRGB(Brush().Color);
        if (v.bkMode != OPAQUE) Emit(Value{EMR_SETBKMODE, OPAQUE});
        if (dc_.Values().bkColor != bkColor) Emit(Value{EMR_SETBKCOLOR, bkColor});
    }
    // Text is always aligned top-left without moving the current position, as TextBounds assumes.
    constexpr std::uint32_t topLeft = TA_TOP | TA_LEFT | TA_NOUPDATECP;
    if (dc_.Values().textAlign != topLeft) Emit(Value{EMR_SETTEXTALIGN, topLeft});
}

// ---- Bounds ----

int TEmfCanvas::PenPixels() const {
    // Half the pen width in device pixels, rounded up: width 3 at scale 1 gives 2. Clear pens and
    // widths up to 1 add nothing.
    if (Pen().Style == TPenStyle::Clear || Pen().Width <= 1) return 0;
    return static_cast<int>(std::ceil(Pen().Width * dc_.ScaleX() / 2));
}

// Pushes every edge of the device bounds outward by inflate pixels.
RectL TEmfCanvas::InflatedBounds(const RectL& logicalBox, int inflate) const {
    RectL b = dc_.DeviceBounds(logicalBox);
    return RectL{b.left - inflate, b.top - inflate, b.right + inflate, b.bottom + inflate};
}

// Each point is mapped to device space, and the box of whole pixels around them is widened by
// PenPixels.
RectL TEmfCanvas::PointsBounds(std::span<const TPoint> points) const {
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (const TPoint& p : points) {
        double x, y;
        dc_.ToDevice(p.X, p.Y, x, y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    int inflate = PenPixels();
    return RectL{FloorPixel(minX) - inflate, FloorPixel(minY) - inflate, CeilPixel(maxX) + inflate,
                 CeilPixel(maxY) + inflate};
}

// The escapement is in tenths of a degree: 900 gives c = 0, s = 1, a quarter turn. The four
// corners of the run's cell are mapped and boxed.
RectL TEmfCanvas::TextBounds(const PointL& origin, long long width, int height, int escapement) const {
    // Upright text, nearly all text, takes the cosine and sine of 0 without asking for them.
    double c = 1, s = 0;
    if (escapement != 0) {
        const double a = escapement * std::numbers::pi / 1800;
        c = std::cos(a);
        s = std::sin(a);
    }
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (auto [u, w] :
         {std::pair{0.0, 0.0}, {double(width), 0.0}, {0.0, double(height)}, {double(width), double(height)}}) {
        // Along the baseline and down from it, turned counterclockwise on the page.
        double x, y;
        dc_.ToDevice(origin.x + u * c + w * s, origin.y - u * s + w * c, x, y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    // The edges are inclusive, hence the - 1: a run spanning device x 0 to 100 covers pixels 0 to
    // 99.
    return RectL{FloorPixel(minX), FloorPixel(minY), CeilPixel(maxX) - 1, CeilPixel(maxY) - 1};
}

void TEmfCanvas::Include(const RectL& deviceBounds) { writer_.IncludeBounds(deviceBounds); }

// Pending text counts without being flushed, through the same computation FlushText uses.
RectL TEmfCanvas::Bounds() const {
    RectL bounds = writer_.Bounds();
    if (hasPending_) {
        const TPendingText& p = pending_;
        RectL text = TextBounds(p.Run.Reference(), p.Run.Width(), p.CellHeight, p.Escapement);
        if (p.Options & ETO_OPAQUE) text = Union(text, dc_.DeviceBounds(p.Rect));
        if (p.Options & ETO_CLIPPED) text = Intersection(text, dc_.DeviceBounds(p.Rect));
        bounds = Union(bounds, text);
    }
    return bounds;
}

// True once any record or pending text has widened the bounds.
bool TEmfCanvas::HasDrawing() const { return !IsEmpty(Bounds()); }

// ---- Text ----

TTextMetric TEmfCanvas::GetTextMetrics() { return measurer_.GetTextMetrics(Font()); }

// Measures with the current font through wide_, which is reused between calls.
std::vector<int> TEmfCanvas::CharAdvances(std::string_view text) {
    std::vector<int> advances;
    ToUtf16(text, wide_);
    measurer_.CharAdvancesInto(Font(), wide_, advances);
    return advances;
}

// Throws SpoolgateError when given advances do not match the byte count of the text.
void TEmfCanvas::ExtTextOut(int x, int y, std::string_view text, const TTextOptions& options) {
    CheckOpen();
    if (!options.Advances.empty() && options.Advances.size() != text.size())
        throw SpoolgateError(Format("%d advances for %d characters", static_cast<int>(options.Advances.size()),
                                    static_cast<int>(text.size())));
    std::uint32_t flags = 0;
    if (options.Rect && options.Clipped) flags |= ETO_CLIPPED;
    if (options.Rect && options.Opaque) flags |= ETO_OPAQUE;
    // Empty text still fills an opaque rectangle; with nothing to draw, no state is emitted.
    if (text.empty() && !(flags & ETO_OPAQUE)) return;

    UseTextState();
    ToUtf16(text, wide_);
    if (options.Advances.empty()) {
        measurer_.CharAdvancesInto(Font(), wide_, advances_);
    } else {
        advances_.assign(options.Advances.begin(), options.Advances.end());
    }
    // Guards the one-advance-per-character rule that PutText and the run rely on.
    if (advances_.size() != wide_.size())
        throw std::logic_error("the measurer gave an advance count unlike the text's");
    PutText(x, y, wide_, advances_, flags, options.Rect);
}

// Throws std::invalid_argument unless each byte has its own cell's left edge.
void TEmfCanvas::TextOutCells(int y, std::string_view text, std::span<const int> cellLefts) {
    CheckOpen();
    if (cellLefts.size() != text.size()) throw std::invalid_argument("one cell for each character of the text");
    if (text.empty()) return;
    // The state is the same for every character, so it is set up and measured once.
    UseTextState();
    ToUtf16(text, wide_);
    measurer_.CharAdvancesInto(Font(), wide_, advances_);
    if (advances_.size() != wide_.size())
        throw std::logic_error("the measurer gave an advance count unlike the text's");
    const std::u16string_view wide = wide_;
    const std::span<const int> advances = advances_;
    // Only upright text, a whole number of turns, may join a run.
    const bool joinable = Font().Escapement % 3600 == 0;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // As many cells as continue the pending run join it at once; the first that does not
        // starts the next run.
        if (joinable && hasPending_ && pending_.Joinable) {
            // AppendCells returns how many cells joined, and i moves past them.
            i += pending_.Run.AppendCells(y, wide.substr(i), cellLefts.subspan(i), advances.subspan(i));
            if (i == wide.size()) break;
        }
        // One character starts a new run; the next pass of the loop tries to join the rest to it.
        StartText(cellLefts[i], y, wide.substr(i, 1), advances.subspan(i, 1), 0, std::nullopt);
    }
}

void TEmfCanvas::PutText(int x, int y, std::u16string_view text, std::span<const int> advances, std::uint32_t flags,
                         const std::optional<TRect>& rect) {
    // Only text with no clipping or opaque flags, upright and not empty, can extend the pending
    // run; Append may still refuse it.
    const bool joinable = flags == 0 && Font().Escapement % 3600 == 0 && !text.empty();
    if (hasPending_ && joinable && pending_.Joinable && pending_.Run.Append(x, y, text, advances)) return;
    StartText(x, y, text, advances, flags, rect);
}

void TEmfCanvas::StartText(int x, int y, std::u16string_view text, std::span<const int> advances, std::uint32_t flags,
                           const std::optional<TRect>& rect) {
    // The escapement is taken modulo a full turn, which keeps its sign: -900 stays -900.
    const int escapement = Font().Escapement % 3600;
    const bool joinable = flags == 0 && escapement == 0 && !text.empty();
    // The previous run is written before pending_ is overwritten.
    FlushText();
    const TTextMetric metrics = measurer_.GetTextMetrics(Font());
    const bool opaque = dc_.Values().bkMode == OPAQUE;
    // The flag is true only without underline or strikeout and with a transparent background.
    TEmfTextRun::TFont runFont{metrics.aveCharWidth, !Font().Underline && !Font().StrikeOut && !opaque};
    // The run before keeps its room for this one: a page of lines allocates nothing per line.
    TPendingText& p = pending_;
    p.Run.Restart(PointL{x, y}, text, advances, runFont);
    p.Options = flags;
    // The rectangle is kept only when flags use it; otherwise it is kEmptyBounds.
    p.Rect = rect && flags ? ToRectL(*rect) : kEmptyBounds;
    p.Joinable = joinable;
    // Plain upright text on an opaque background gets its cell as the record's rectangle at flush.
    p.OpaqueCell = opaque && flags == 0 && escapement == 0;
    p.CellHeight = metrics.height;
    p.Escapement = escapement;
    hasPending_ = true;
}

void TEmfCanvas::FlushText() {
    if (!hasPending_) return;
    // Cleared before anything is written, so the Write below cannot flush this run again.
    hasPending_ = false;
    TPendingText& p = pending_;
    RectL bounds = TextBounds(p.Run.Reference(), p.Run.Width(), p.CellHeight, p.Escapement);
    if (p.Options & ETO_OPAQUE) bounds = Union(bounds, dc_.DeviceBounds(p.Rect));
    if (p.Options & ETO_CLIPPED) bounds = Intersection(bounds, dc_.DeviceBounds(p.Rect));

    // The record of the text written before is filled anew; the run hands it its text and
    // advances, and takes the record's old ones as room for the next run.
    emf::TextOut& record = std::get<emf::TextOut>(textRecord_);
    record.type = EMR_EXTTEXTOUTW;
    record.bounds = bounds;
    const XForm& t = dc_.Values().transform;
    // With the identity transform the record is in compatible mode, scaled in hundredths of a
    // millimetre per pixel: 2540 / 96 at 96 pixels per inch. Any other transform gives advanced
    // mode with zero scales.
    if (t == XForm{}) {
        record.graphicsMode = GM_COMPATIBLE;
        record.exScale = 2540.0f / static_cast<float>(device_.PixelsPerInchX);
        record.eyScale = 2540.0f / static_cast<float>(device_.PixelsPerInchY);
    } else {
        record.graphicsMode = GM_ADVANCED;
        record.exScale = 0;
        record.eyScale = 0;
    }
    record.reference = p.Run.Reference();
    record.options = p.Options;
    record.rect = p.Rect;
    // The cell runs from the reference point across the run's width and down one cell height; the
    // options are left unchanged.
    if (p.OpaqueCell)
        record.rect =
            RectL{p.Run.Reference().x, p.Run.Reference().y,
                  ClampInt(double(p.Run.Reference().x) + double(p.Run.Width())), p.Run.Reference().y + p.CellHeight};
    p.Run.HandOver(record.text, record.dx);
    // Write, not Emit: there is nothing pending left to flush.
    Include(bounds);
    Write(textRecord_);
}

// ---- Drawing ----

void TEmfCanvas::MoveTo(int x, int y) { Emit(Pair{EMR_MOVETOEX, x, y}); }

// The bounds are taken from the current position before the record moves it.
void TEmfCanvas::LineTo(int x, int y) {
    CheckOpen();
    UsePen();
    const PointL& from = dc_.Values().position;
    const TPoint points[] = {TPoint{from.x, from.y}, TPoint{x, y}};
    RectL bounds = PointsBounds(points);
    Emit(Pair{EMR_LINETO, x, y});
    Include(bounds);
}

// Nothing is written for no points; the 16-bit form is used when every point fits.
void TEmfCanvas::DrawPoly(std::uint32_t type32, std::uint32_t type16, std::span<const TPoint> points) {
    if (points.empty()) return;
    emf::Poly record;
    record.type = std::all_of(points.begin(), points.end(), FitsInt16) ? type16 : type32;
    record.bounds = PointsBounds(points);
    record.points.reserve(points.size());
    for (const TPoint& p : points) record.points.push_back(PointL{p.X, p.Y});
    Emit(record);
    Include(record.bounds);
}

void TEmfCanvas::Polyline(std::span<const TPoint> points) {
    CheckOpen();
    UsePen();
    DrawPoly(EMR_POLYLINE, EMR_POLYLINE16, points);
}

void TEmfCanvas::Polygon(std::span<const TPoint> points) {
    CheckOpen();
    UsePen();
    UseBrush();
    DrawPoly(EMR_POLYGON, EMR_POLYGON16, points);
}

// The rectangle is written as given; the bounds come from its normalized form, widened by the pen.
void TEmfCanvas::DrawBox(std::uint32_t type, const TRect& rect) {
    CheckOpen();
    UsePen();
    UseBrush();
    Emit(Box{type, ToRectL(rect)});
    Include(InflatedBounds(Normalized(rect), PenPixels()));
}

void TEmfCanvas::Rectangle(const TRect& rect) { DrawBox(EMR_RECTANGLE, rect); }

void TEmfCanvas::Ellipse(const TRect& rect) { DrawBox(EMR_ELLIPSE, rect); }

// Fills with the current brush alone through a PATCOPY blit; a clear brush or a rectangle without
// area draws nothing.
void TEmfCanvas::FillRect(const TRect& rect) {
    CheckOpen();
    if (Brush().Style == TBrushStyle::Clear || rect.Width() <= 0 || rect.Height() <= 0) return;
    UseBrush();
    Blt fill;
    fill.type = EMR_BITBLT;
    fill.bounds = dc_.DeviceBounds(ToRectL(rect));
    fill.xDest = rect.Left;
    fill.yDest = rect.Top;
    fill.cxDest = rect.Width();
    fill.cyDest = rect.Height();
    fill.rop = PATCOPY;
    Emit(fill);
    Include(fill.bounds);
}

// An empty bitmap or a zero-sized rectangle draws nothing; negative sizes pass through.
void TEmfCanvas::StretchDraw(const TRect& rect, const TDib& dib) {
    CheckOpen();
    if (dib.Empty() || rect.Width() == 0 || rect.Height() == 0) return;
    DrawDib(rect, dib.Width(), dib.Height(), DibBytes{dib.InfoBytes(), dib.Bits()});
}

// The whole bitmap is the source, stretched onto the rectangle.
void TEmfCanvas::DrawDib(const TRect& rect, int width, int height, DibBytes source) {
    StretchDIBits record;
    record.bounds = dc_.DeviceBounds(Normalized(rect));
    record.xDest = rect.Left;
    record.yDest = rect.Top;
    record.cxDest = rect.Width();
    record.cyDest = rect.Height();
    record.cxSrc = width;
    record.cySrc = height;
    record.usageSrc = DIB_RGB_COLORS;
    record.rop = SRCCOPY;
    record.source = std::move(source);
    Emit(record);
    Include(record.bounds);
}

// Returns false when there is no data or size to draw, true when drawn or when the rectangle has
// no area.
bool TEmfCanvas::StretchDrawJpeg(const TRect& rect, std::span<const std::uint8_t> jpeg, int width, int height) {
    CheckOpen();
    if (jpeg.empty() || width <= 0 || height <= 0) return false;
    if (rect.Width() == 0 || rect.Height() == 0) return true;
    std::vector<std::uint8_t> info = TDib::JpegInfo(width, height, jpeg.size());
    // Checked before any record, so a bad JPEG throws DibError and writes nothing.
    TDib::ValidateJpeg(info, jpeg);
    DrawDib(rect, width, height, DibBytes{std::move(info), {jpeg.begin(), jpeg.end()}});
    return true;
}

// ---- Clipping, saved states, mapping ----

void TEmfCanvas::IntersectClipRect(const TRect& rect) { Emit(Box{EMR_INTERSECTCLIPRECT, ToRectL(rect)}); }

// RGN_COPY with no region resets clipping to none.
void TEmfCanvas::ResetClip() { Emit(Region{EMR_EXTSELECTCLIPRGN, RectL{}, 0, RGN_COPY, std::nullopt}); }

int TEmfCanvas::SaveDC() {
    Emit(NoParams{EMR_SAVEDC});
    return PushTools();
}

// A level with nothing saved throws before any record is written.
void TEmfCanvas::RestoreDC(int level) {
    RestoreTarget(level);  // throws when nothing is saved there
    Emit(Value{EMR_RESTOREDC, static_cast<std::uint32_t>(level)});
    PopTools(level);
}

void TEmfCanvas::SetMapMode(TMapMode mode) {
    // Modes outside the enumeration throw before anything is written.
    if (mode < TMapMode::Text || mode > TMapMode::Anisotropic) throw std::invalid_argument("no such mapping mode");
    Emit(Value{EMR_SETMAPMODE, static_cast<std::uint32_t>(mode)});
}

void TEmfCanvas::SetWindowOrg(int x, int y) { Emit(Pair{EMR_SETWINDOWORGEX, x, y}); }

void TEmfCanvas::SetViewportOrg(int x, int y) { Emit(Pair{EMR_SETVIEWPORTORGEX, x, y}); }

// Does nothing unless the mapping mode is isotropic or anisotropic and both extents are nonzero.
void TEmfCanvas::SetWindowExt(int cx, int cy) {
    std::uint32_t mode = dc_.Values().mapMode;
    if ((mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return;
    Emit(Pair{EMR_SETWINDOWEXTEX, cx, cy});
}

void TEmfCanvas::SetViewportExt(int cx, int cy) {
    std::uint32_t mode = dc_.Values().mapMode;
    if ((mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return;
    Emit(Pair{EMR_SETVIEWPORTEXTEX, cx, cy});
}

// Replaces the world transform; the mode field is 0.
void TEmfCanvas::SetWorldTransform(const TXForm& t) {
    Emit(Transform{EMR_SETWORLDTRANSFORM, XForm{t.M11, t.M12, t.M21, t.M22, t.Dx, t.Dy}, 0});
}

void TEmfCanvas::ModifyWorldTransform(const TXForm& t, TTransformMode mode) {
    Emit(Transform{EMR_MODIFYWORLDTRANSFORM, XForm{t.M11, t.M12, t.M21, t.M22, t.Dx, t.Dy},
                   static_cast<std::uint32_t>(mode)});
}

// ---- The finished metafile ----

const std::vector<std::uint8_t>& TEmfCanvas::Finish() {
    // Only an open canvas flushes; calling again goes straight to the writer.
    if (!writer_.Finished()) FlushText();
    return writer_.Finish(device_);
}

void TEmfCanvas::SaveToFile(const std::string& path) {
    const std::vector<std::uint8_t>& bytes = Finish();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw IoError(Format("The metafile %s cannot be created", path), path, errno);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // errno is kept before fclose can change it.
    int error = written ? 0 : errno;
    // A failed close after a full write still counts as a failed write.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        // A file left unfinished is removed before IoError is thrown.
        std::remove(path.c_str());
        throw IoError(Format("The metafile %s cannot be written", path), path, error);
    }
}

}  // namespace sg
