/*
 * Replays enhanced-metafile records onto a TDcValues the way GDI keeps device-context state. Apply
 * dispatches on the record variant and updates the mapping, the object table, the selections,
 * colours and modes, the current position and a bounding clip box. It pushes or pops whole
 * TDcValues copies for SAVEDC and RESTOREDC. The mapping helpers ToDevice, DeviceBox, DeviceBounds
 * and the scales read only current_. Stock objects come from StockObjectValue, and a fresh
 * TDcValues takes its pen, brush and font from it.
 */
#include "platform/metafile/TDcState.h"

#include "platform/fonts/TFontMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace sg {

using namespace emf;

namespace {

// Builds a LOGFONT from an ASCII face name, widened one char at a time. Copying stops one short of
// kFaceNameChars, so at least the last slot keeps its initial value.
LogFontW StockFont(std::int32_t height, std::int32_t width, std::int32_t weight, std::uint8_t charset,
                   std::uint8_t pitch, const char* face) {
    LogFontW f;
    f.height = height;
    f.width = width;
    f.weight = weight;
    f.charSet = charset;
    f.pitchAndFamily = pitch;
    for (int i = 0; face[i] && i < kFaceNameChars - 1; ++i) f.faceName[i] = static_cast<char16_t>(face[i]);
    return f;
}

// Rounds in the current rounding mode (ties to even by default) and clamps to int32, so an
// overflowing coordinate such as 3e9 becomes 2147483647 instead of an undefined conversion.
std::int32_t ToInt(double v) {
    if (std::isnan(v)) return 0;  // a transform of damaged records
    v = std::nearbyint(v);
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

// Row-vector product: a point goes through a first, then b, which is why LEFTMULTIPLY passes the
// new xform first. Sums are taken in double and narrowed to float once. Example: a translating by
// (5,0) and b doubling x give eDx = 5*2 + 0 = 10.
XForm Multiply(const XForm& a, const XForm& b) {
    double m11 = double(a.eM11) * b.eM11 + double(a.eM12) * b.eM21;
    double m12 = double(a.eM11) * b.eM12 + double(a.eM12) * b.eM22;
    double m21 = double(a.eM21) * b.eM11 + double(a.eM22) * b.eM21;
    double m22 = double(a.eM21) * b.eM12 + double(a.eM22) * b.eM22;
    double dx = double(a.eDx) * b.eM11 + double(a.eDy) * b.eM21 + b.eDx;
    double dy = double(a.eDx) * b.eM12 + double(a.eDy) * b.eM22 + b.eDy;
    return XForm{float(m11), float(m12), float(m21), float(m22), float(dx), float(dy)};
}

// Zero or negative width or height is empty, because right and bottom lie outside the box.
bool Empty(const RectL& r) { return r.right <= r.left || r.bottom <= r.top; }

// Boxes that do not overlap collapse to the all-zero rectangle, so every empty result compares
// equal.
RectL Intersect(const RectL& a, const RectL& b) {
    RectL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (Empty(r)) r = RectL{0, 0, 0, 0};
    return r;
}

// An empty input is skipped instead of stretching the box toward it, which lets ClipRegion start
// its fold from an all-zero box.
RectL Union(const RectL& a, const RectL& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RectL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

// The scale a window extent and viewport extent give for each fixed metric mode, as logical
// units per inch.
int MetricUnitsPerInch(std::uint32_t mode) {
    // Gives 0 for MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC and any unknown value, and SetMapMode uses
    // that zero to tell them apart from the metric modes.
    switch (mode) {
    case MM_LOMETRIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 0;
    }
}

constexpr std::uint8_t kOemCharset = 255;

}  // namespace

// DC_BRUSH and DC_PEN get a fresh context's defaults, solid white and solid black, because
// TDcValues keeps no separate DC colours. Every stock pen has width 0, and DEVICE_DEFAULT_FONT
// shares SYSTEM_FONT's values.
TDcObject StockObjectValue(std::uint32_t number) {
    switch (number) {
    case WHITE_BRUSH:
        return LogBrush{BS_SOLID, 0xFFFFFF, 0};
    case LTGRAY_BRUSH:
        return LogBrush{BS_SOLID, 0xC0C0C0, 0};
    case GRAY_BRUSH:
        return LogBrush{BS_SOLID, 0x808080, 0};
    case DKGRAY_BRUSH:
        return LogBrush{BS_SOLID, 0x404040, 0};
    case BLACK_BRUSH:
        return LogBrush{BS_SOLID, 0x000000, 0};
    case NULL_BRUSH:
        return LogBrush{BS_NULL, 0, 0};
    case DC_BRUSH:
        return LogBrush{BS_SOLID, 0xFFFFFF, 0};
    case WHITE_PEN:
        return LogPen{PS_SOLID, {0, 0}, 0xFFFFFF};
    case BLACK_PEN:
        return LogPen{PS_SOLID, {0, 0}, 0x000000};
    case NULL_PEN:
        return LogPen{PS_NULL, {0, 0}, 0};
    case DC_PEN:
        return LogPen{PS_SOLID, {0, 0}, 0x000000};
    case OEM_FIXED_FONT:
        return StockFont(12, 8, FW_NORMAL, kOemCharset, FIXED_PITCH | 0x30, "Terminal");
    case ANSI_FIXED_FONT:
        return StockFont(13, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | 0x30, "Courier");
    case ANSI_VAR_FONT:
        return StockFont(13, 5, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | 0x20, "MS Sans Serif");
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return StockFont(16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | 0x20, "System");
    case SYSTEM_FIXED_FONT:
        return StockFont(15, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | 0x30, "Fixedsys");
    case DEFAULT_GUI_FONT:
        return StockFont(-11, 0, FW_NORMAL, ANSI_CHARSET, 0, "MS Shell Dlg");
    default:
        return std::monostate{};
    }
}

// The std::get calls require StockObjectValue to keep answering a pen, a brush and a font for
// these three numbers. Any other alternative would throw std::bad_variant_access during
// construction.
TDcValues::TDcValues()
    : pen(std::get<LogPen>(StockObjectValue(BLACK_PEN))),
      penIndex(StockIndex(BLACK_PEN)),
      brush(std::get<LogBrush>(StockObjectValue(WHITE_BRUSH))),
      brushIndex(StockIndex(WHITE_BRUSH)),
      font(std::get<LogFontW>(StockObjectValue(SYSTEM_FONT))),
      fontIndex(StockIndex(SYSTEM_FONT)) {}

// The cap keeps a header that claims more slots from letting the table grow past kMaxHandles. The
// table itself is allocated only as slots are stored.
TDcState::TDcState(int ppiX, int ppiY, std::size_t handleCount)
    : ppiX_(ppiX), ppiY_(ppiY), handleCount_(std::min(handleCount, kMaxHandles)) {}

// A function-local static monostate answers for any index outside the table, so callers always get
// a valid reference and the table does not grow.
const TDcObject& TDcState::Object(std::uint32_t index) const {
    static const TDcObject kNone;
    return index < objects_.size() ? objects_[index] : kNone;
}

// Slots past objects_.size() but below handleCount_ count as free, so a fresh state answers 1, and
// a deleted slot below those is found first. With handleCount 1 no index qualifies and 0 comes
// back.
std::uint32_t TDcState::FreeIndex() const {
    for (std::size_t i = 1; i < handleCount_; ++i)
        if (i >= objects_.size() || std::holds_alternative<std::monostate>(objects_[i]))
            return static_cast<std::uint32_t>(i);
    return 0;
}

// The saved stack is searched too, because a later RestoreDC can reselect an object that the
// current state no longer uses.
bool TDcState::IsReferenced(std::uint32_t index) const {
    auto uses = [index](const TDcValues& v) {
        return v.penIndex == index || v.brushIndex == index || v.fontIndex == index;
    };
    return uses(current_) || std::any_of(saved_.begin(), saved_.end(), uses);
}

// Applies the world transform first (the point as a row vector), then window to viewport: subtract
// the window origin, scale by the viewport/window extent ratio, add the viewport origin. The
// window extent used as divisor is never zero, since every path that sets it refuses or avoids
// zero. Example: MM_LOMETRIC at 96 ppi maps (254, 254) to (96, -96).
void TDcState::ToDevice(double x, double y, double& deviceX, double& deviceY) const {
    const XForm& t = current_.transform;
    double wx = x * t.eM11 + y * t.eM21 + t.eDx;
    double wy = x * t.eM12 + y * t.eM22 + t.eDy;
    deviceX = (wx - current_.windowOrg.x) * current_.viewportExt.cx / current_.windowExt.cx + current_.viewportOrg.x;
    deviceY = (wy - current_.windowOrg.y) * current_.viewportExt.cy / current_.windowExt.cy + current_.viewportOrg.y;
}

// Multiplies the length of the transform's x row by the absolute extent ratio, so rotation and
// mirroring still give a positive scale. Example: MM_HIENGLISH at 300 ppi with an identity
// transform gives 300/1000 = 0.3.
double TDcState::ScaleX() const {
    const XForm& t = current_.transform;
    return std::hypot(double(t.eM11), double(t.eM12)) *
           std::abs(double(current_.viewportExt.cx) / current_.windowExt.cx);
}

double TDcState::ScaleY() const {
    const XForm& t = current_.transform;
    return std::hypot(double(t.eM21), double(t.eM22)) *
           std::abs(double(current_.viewportExt.cy) / current_.windowExt.cy);
}

// All four corners are mapped because a rotating world transform can put any of them at an
// extreme.
RectL TDcState::DeviceBox(const RectL& logical) const {
    double xs[4], ys[4];
    ToDevice(logical.left, logical.top, xs[0], ys[0]);
    ToDevice(logical.right, logical.top, xs[1], ys[1]);
    ToDevice(logical.left, logical.bottom, xs[2], ys[2]);
    ToDevice(logical.right, logical.bottom, xs[3], ys[3]);
    auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
    auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
    // Whole pixels, ignoring the rounding noise of rotations.
    return RectL{ToInt(std::floor(*minX + 1e-6)), ToInt(std::floor(*minY + 1e-6)), ToInt(std::ceil(*maxX - 1e-6)),
                 ToInt(std::ceil(*maxY - 1e-6))};
}

// Subtracting one turns the outside right and bottom into the last covered pixel, so an empty box
// comes back with right below left.
RectL TDcState::DeviceBounds(const RectL& logical) const {
    RectL box = DeviceBox(logical);
    return RectL{box.left, box.top, box.right - 1, box.bottom - 1};
}

// Each call resets the extents to the mode's defaults, while MM_ANISOTROPIC matches no branch and
// keeps whatever extents were there. The metric modes set window units per inch against device
// pixels per inch, with a negative viewport y so that y points up. Example: MM_TWIPS at 96 ppi
// gives window 1440 and viewport (96, -96).
bool TDcState::SetMapMode(std::uint32_t mode) {
    // An out-of-range mode is refused before anything is written.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return false;
    TDcValues& v = current_;
    if (int units = MetricUnitsPerInch(mode)) {
        v.windowExt = SizeL{units, units};
        v.viewportExt = SizeL{ppiX_, -ppiY_};
    } else if (mode == MM_TEXT) {
        v.windowExt = SizeL{1, 1};
        v.viewportExt = SizeL{1, 1};
    } else if (mode == MM_ISOTROPIC) {
        v.windowExt = SizeL{254, 254};
        v.viewportExt = SizeL{ppiX_, -ppiY_};
    }
    v.mapMode = mode;
    // This comes after mapMode is stored, because AdjustIsotropic does nothing unless the mode is
    // already isotropic.
    AdjustIsotropic();
    return true;
}

// In MM_ISOTROPIC one logical unit is as long along y as along x: the viewport extent with the
// larger scale shrinks to the other's.
void TDcState::AdjustIsotropic() {
    // Example: a window of 254×254 at 96×192 ppi gives sx 96/254 below sy 192/254, so the viewport
    // cy becomes -96 and keeps its sign. The shrunk extent stays at least 1 in magnitude and so
    // never becomes zero.
    TDcValues& v = current_;
    if (v.mapMode != MM_ISOTROPIC) return;
    double sx = std::abs(double(v.viewportExt.cx) / v.windowExt.cx);
    double sy = std::abs(double(v.viewportExt.cy) / v.windowExt.cy);
    if (sx < sy) {
        double cy = sx * std::abs(double(v.windowExt.cy));
        v.viewportExt.cy = (v.viewportExt.cy < 0 ? -1 : 1) * std::max(1, ToInt(cy));
    } else if (sy < sx) {
        double cx = sy * std::abs(double(v.windowExt.cx));
        v.viewportExt.cx = (v.viewportExt.cx < 0 ? -1 : 1) * std::max(1, ToInt(cx));
    }
}

// A stock index is decoded into a local copy that object can point at, and a table index must lie
// in 1..handleCount_-1. An empty slot, or a stock number that names no pen, brush or font, returns
// false with every selection unchanged. The index is stored as given, flag included.
bool TDcState::SelectObject(std::uint32_t index) {
    const TDcObject* object;
    TDcObject stock;
    if (index & kStockObjectFlag) {
        stock = StockObjectValue(index & ~kStockObjectFlag);
        object = &stock;
    } else {
        if (index == 0 || index >= handleCount_) return false;
        object = &Object(index);
    }
    if (const auto* pen = std::get_if<LogPen>(object)) {
        current_.pen = *pen;
        current_.penIndex = index;
    } else if (const auto* brush = std::get_if<LogBrush>(object)) {
        current_.brush = *brush;
        current_.brushIndex = index;
    } else if (const auto* font = std::get_if<LogFontW>(object)) {
        current_.font = *font;
        current_.fontIndex = index;
    } else {
        return false;
    }
    return true;
}

// A negative level counts back from the last SaveDC (-1 is the last); a positive one names the
// state the n-th SaveDC kept.
bool TDcState::RestoreDC(std::int32_t level) {
    long long depth = static_cast<long long>(saved_.size());
    long long target = level < 0 ? depth + level + 1 : level;
    // Example: with two saved states, both -1 and 2 restore the second and leave one saved, while
    // 3 and -3 are refused.
    if (level == 0 || target < 1 || target > depth) return false;
    // Arc direction is kept by SaveDC like everything else.
    current_ = saved_[static_cast<std::size_t>(target - 1)];
    // Entries from the target up are discarded, the restored one included.
    saved_.resize(static_cast<std::size_t>(target - 1));
    return true;
}

// LEFTMULTIPLY applies the new xform before the current one and RIGHTMULTIPLY after it, following
// Multiply's row-vector order. An unknown mode returns false and leaves the transform untouched.
bool TDcState::ModifyTransform(const XForm& xform, std::uint32_t mode) {
    switch (mode) {
    case MWT_IDENTITY:
        current_.transform = XForm{};
        return true;
    case MWT_LEFTMULTIPLY:
        current_.transform = Multiply(xform, current_.transform);
        return true;
    case MWT_RIGHTMULTIPLY:
        current_.transform = Multiply(current_.transform, xform);
        return true;
    case MWT_SET:
        current_.transform = xform;
        return true;
    default:
        return false;
    }
}

// With no clip yet, the box becomes the clip outright. Otherwise disjoint boxes leave the all-zero
// box, which clips everything, unlike the unclipped state.
void TDcState::IntersectClip(const RectL& deviceBox) {
    current_.clipBox = current_.clipBox ? Intersect(*current_.clipBox, deviceBox) : deviceBox;
}

// A region shrinks to the union of its rectangles. A record without region data works only with
// RGN_COPY, where it removes clipping. RGN_OR on an unclipped state leaves it unclipped, because
// the whole surface is already drawable.
bool TDcState::ClipRegion(const Region& record) {
    std::optional<RectL> box;
    if (record.region) {
        RectL all{0, 0, 0, 0};
        for (const RectL& r : record.region->rects) all = Union(all, r);
        box = all;
    }
    switch (record.mode) {
    case RGN_COPY:
        current_.clipBox = box;
        return true;
    case RGN_AND:
        if (!box) return false;
        IntersectClip(*box);
        return true;
    case RGN_OR:
        if (!box) return false;
        if (current_.clipBox) current_.clipBox = Union(*current_.clipBox, *box);
        return true;
    case RGN_XOR:
    case RGN_DIFF:
        return box.has_value();  // the bounding box cannot shrink by these
    default:
        return false;
    }
}

// The position lands where the ray from the box centre toward arc.end crosses the ellipse: s
// scales (dx, dy) until (dx/rx)² + (dy/ry)² equals 1. Example: box (0,0)-(100,50) with end
// (100,25) gives centre (50,25), rx 50, s = 1 and position (100,25). A flat box, or an end at the
// centre, leaves the position at the centre.
void TDcState::MoveAlongArc(const Arc& arc) {
    double cx = (double(arc.box.left) + arc.box.right) / 2, cy = (double(arc.box.top) + arc.box.bottom) / 2;
    double rx = std::abs(double(arc.box.right) - arc.box.left) / 2;
    double ry = std::abs(double(arc.box.bottom) - arc.box.top) / 2;
    double dx = arc.end.x - cx, dy = arc.end.y - cy;
    double x = cx, y = cy;
    if (rx > 0 && ry > 0 && (dx != 0 || dy != 0)) {
        double s = 1 / std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
        x += s * dx;
        y += s * dy;
    }
    current_.position = PointL{ToInt(x), ToInt(y)};
}

// Dispatches on the record's variant alternative, and a record type it does not handle returns
// true with no change. Refusing branches check before they write, so a false result leaves the
// state unchanged.
bool TDcState::Apply(const Record& record) {
    TDcValues& v = current_;
    if (const auto* r = std::get_if<Value>(&record)) {
        switch (r->type) {
        case EMR_SETMAPMODE:
            return SetMapMode(r->value);
        case EMR_SETBKMODE:
            if (r->value != TRANSPARENT && r->value != OPAQUE) return false;
            v.bkMode = r->value;
            return true;
        case EMR_SETPOLYFILLMODE:
            if (r->value != ALTERNATE && r->value != WINDING) return false;
            v.polyFillMode = r->value;
            return true;
        // ROP2, stretch mode, text alignment, colours, miter limit, mapper flags and layout are
        // stored without checks.
        case EMR_SETROP2:
            v.rop2 = r->value;
            return true;
        case EMR_SETSTRETCHBLTMODE:
            v.stretchMode = r->value;
            return true;
        case EMR_SETTEXTALIGN:
            v.textAlign = r->value;
            return true;
        case EMR_SETTEXTCOLOR:
            v.textColor = r->value;
            return true;
        case EMR_SETBKCOLOR:
            v.bkColor = r->value;
            return true;
        case EMR_SETARCDIRECTION:
            if (r->value != AD_COUNTERCLOCKWISE && r->value != AD_CLOCKWISE) return false;
            v.arcDirection = r->value;
            return true;
        case EMR_SETMITERLIMIT:
            v.miterLimit = r->value;
            return true;
        case EMR_SETMAPPERFLAGS:
            v.mapperFlags = r->value;
            return true;
        case EMR_SETLAYOUT:
            v.layout = r->value;
            return true;
        case EMR_RESTOREDC:
            // The level is read as signed, because negative levels count back from the last save.
            return RestoreDC(r->Signed());
        case EMR_SELECTOBJECT:
            return SelectObject(r->value);
        case EMR_DELETEOBJECT:
            // Deleting needs a live slot. The slot is emptied even while its object is selected,
            // and the copied description stays in current_ and in any saved states.
            if (r->value == 0 || r->value >= handleCount_ || std::holds_alternative<std::monostate>(Object(r->value)))
                return false;
            objects_[r->value] = std::monostate{};
            return true;
        default:
            return true;
        }
    }
    if (const auto* r = std::get_if<Pair>(&record)) {
        switch (r->type) {
        case EMR_MOVETOEX:
        case EMR_LINETO:
            // LINETO moves the position just as MOVETOEX does.
            v.position = PointL{r->x, r->y};
            return true;
        case EMR_SETWINDOWORGEX:
            v.windowOrg = PointL{r->x, r->y};
            return true;
        case EMR_SETVIEWPORTORGEX:
            v.viewportOrg = PointL{r->x, r->y};
            return true;
        case EMR_SETBRUSHORGEX:
            v.brushOrg = PointL{r->x, r->y};
            return true;
        case EMR_SETWINDOWEXTEX:
        case EMR_SETVIEWPORTEXTEX: {
            // Extents can be set only in the isotropic and anisotropic modes, and never to zero on
            // either axis.
            if (v.mapMode != MM_ISOTROPIC && v.mapMode != MM_ANISOTROPIC) return false;
            if (r->x == 0 || r->y == 0) return false;
            (r->type == EMR_SETWINDOWEXTEX ? v.windowExt : v.viewportExt) = SizeL{r->x, r->y};
            // In MM_ISOTROPIC this can shrink the viewport extent, even right after the viewport
            // itself was set.
            AdjustIsotropic();
            return true;
        }
        case EMR_OFFSETCLIPRGN: {
            // With no clip there is nothing to move, and that counts as success.
            if (!v.clipBox) return true;
            double x0, y0, x1, y1;
            // The offset is in logical units, so it is mapped as the difference of two mapped
            // points. This drops the origins and keeps only scale and transform. Example:
            // MM_LOMETRIC at 96 ppi turns (254, 254) into (96, -96) pixels.
            ToDevice(0, 0, x0, y0);
            ToDevice(r->x, r->y, x1, y1);
            int dx = ToInt(x1 - x0), dy = ToInt(y1 - y0);
            v.clipBox = RectL{v.clipBox->left + dx, v.clipBox->top + dy, v.clipBox->right + dx, v.clipBox->bottom + dy};
            return true;
        }
        default:
            return true;
        }
    }
    if (const auto* r = std::get_if<NoParams>(&record)) {
        // SAVEDC pushes a full copy of the current values, clip box and selections included, but
        // the object table is not part of the copy.
        if (r->type == EMR_SAVEDC) saved_.push_back(v);
        return true;
    }
    if (const auto* r = std::get_if<ScaleExtent>(&record)) {
        if (v.mapMode != MM_ISOTROPIC && v.mapMode != MM_ANISOTROPIC) return false;
        if (r->xDenom == 0 || r->yDenom == 0) return false;
        SizeL& ext = r->type == EMR_SCALEWINDOWEXTEX ? v.windowExt : v.viewportExt;
        // Products are computed in 64 bits and truncated toward zero, and a result of zero or
        // beyond int32 is refused. Example: an extent of 1000 scaled by 1/3 gives 333.
        long long cx = static_cast<long long>(ext.cx) * r->xNum / r->xDenom;
        long long cy = static_cast<long long>(ext.cy) * r->yNum / r->yDenom;
        if (cx == 0 || cy == 0 || std::llabs(cx) > std::numeric_limits<std::int32_t>::max() ||
            std::llabs(cy) > std::numeric_limits<std::int32_t>::max())
            return false;
        ext = SizeL{static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy)};
        AdjustIsotropic();
        return true;
    }
    if (const auto* r = std::get_if<Transform>(&record)) {
        if (r->type == EMR_SETWORLDTRANSFORM) {
            // SETWORLDTRANSFORM replaces the transform outright, while other transform records go
            // through their mode.
            v.transform = r->xform;
            return true;
        }
        return ModifyTransform(r->xform, r->mode);
    }
    if (const auto* r = std::get_if<Box>(&record)) {
        // Of the box records, only INTERSECTCLIPRECT changes state. Its box is mapped to device
        // pixels when the record is applied, so later mapping changes do not move the clip.
        if (r->type == EMR_INTERSECTCLIPRECT) IntersectClip(DeviceBox(r->rect));
        return true;
    }
    if (const auto* r = std::get_if<Region>(&record)) return r->type == EMR_EXTSELECTCLIPRGN ? ClipRegion(*r) : true;
    // Creating into an occupied slot overwrites it, and the table grows only up to the highest
    // index stored.
    auto store = [this](std::uint32_t index, TDcObject object) {
        if (index == 0 || index >= handleCount_) return false;
        if (objects_.size() <= index) objects_.resize(index + 1);
        objects_[index] = std::move(object);
        return true;
    };
    if (const auto* r = std::get_if<CreatePen>(&record)) return store(r->index, r->pen);
    if (const auto* r = std::get_if<ExtCreatePen>(&record))
        return store(r->index, LogPen{r->penStyle, PointL{static_cast<std::int32_t>(r->width), 0}, r->color});
    if (const auto* r = std::get_if<CreateBrush>(&record)) return store(r->index, r->brush);
    if (const auto* r = std::get_if<CreateFont>(&record)) return store(r->index, r->font);
    if (const auto* r = std::get_if<Poly>(&record)) {
        // Only the ...TO forms move the position, to their last point, and an empty point list
        // leaves it where it was.
        bool moves = r->type == EMR_POLYLINETO || r->type == EMR_POLYBEZIERTO || r->type == EMR_POLYLINETO16 ||
                     r->type == EMR_POLYBEZIERTO16;
        if (moves && !r->points.empty()) v.position = r->points.back();
        return true;
    }
    if (const auto* r = std::get_if<PolyDraw>(&record)) {
        // A close-figure flag sends the position back to the last PT_MOVETO point, or to the
        // position before the record when the figure has none.
        PointL figureStart = v.position;
        for (std::size_t i = 0; i < r->points.size(); ++i) {
            std::uint8_t t = r->types[i];
            if (t == PT_MOVETO) figureStart = r->points[i];
            v.position = (t & PT_CLOSEFIGURE) ? figureStart : r->points[i];
        }
        return true;
    }
    if (const auto* r = std::get_if<Arc>(&record)) {
        // Only ARCTO moves the position, and other arc records leave it where it was.
        if (r->type == EMR_ARCTO) MoveAlongArc(*r);
        return true;
    }
    if (const auto* r = std::get_if<AngleArc>(&record)) {
        // The position ends at the end of the sweep, in degrees, with y subtracted so a positive
        // angle turns counterclockwise on a y-down surface. Example: centre (0,0), radius 10,
        // start 0 and sweep 90 give (0, -10).
        double a = (double(r->startAngle) + r->sweepAngle) * std::numbers::pi / 180;
        v.position = PointL{ToInt(r->center.x + r->radius * std::cos(a)), ToInt(r->center.y - r->radius * std::sin(a))};
        return true;
    }
    // Any other record, drawing records included, changes nothing and is accepted.
    return true;
}

}  // namespace sg
