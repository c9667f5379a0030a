// The drawing, path and clipping records of the metafile converter.

#include "pdfwriter/metafile/TEMWParser.h"

#include "pdfwriter/document/TPDFPage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace sg {

using namespace emf;

namespace {

// True when the record type is either the 32-bit or the 16-bit form of one record. Both forms
// arrive with their points as PointL, so one branch serves both.
bool IsPolyType(std::uint32_t type, std::uint32_t type32, std::uint32_t type16) {
    return type == type32 || type == type16;
}

// Degrees to radians: 90 × kDegrees = π/2.
constexpr double kDegrees = std::numbers::pi / 180.0;

}  // namespace

// The full point mapping: window/viewport, the world transform's scale and offset, then the page
// scale.
void TEMWParser::MapPoint(const PointL& p, double& x, double& y) const {
    x = MapX(p.x);
    y = MapY(p.y);
}

// Each case takes the parsed record as the alternative that matches its type. A type not listed
// falls to the default case and writes nothing.
void TEMWParser::DrawRecord(const Record& record, std::uint32_t type) {
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON:
    case EMR_POLYGON16:
    case EMR_POLYLINE:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO:
    case EMR_POLYLINETO16:
        Poly(std::get<emf::Poly>(record));
        return;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16:
        PolyPoly(std::get<emf::PolyPoly>(record));
        return;
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
        PolyDraw(std::get<emf::PolyDraw>(record));
        return;
    case EMR_SETPIXELV:
        SetPixel(std::get<emf::SetPixel>(record));
        return;
    case EMR_LINETO: {
        const auto& p = std::get<Pair>(record);
        // Outside a path the line starts at the current position and is painted at once. Inside a
        // path it extends the figure under construction.
        if (!inPath_) page_.MoveTo(MapX(position_.x), MapY(position_.y));
        page_.LineTo(MapX(p.x), MapY(p.y));
        // The next LINETO, POLYLINETO or ARCTO starts here.
        position_ = PointL{p.x, p.y};
        if (!inPath_) PaintLine();
        return;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
        Box(std::get<emf::Box>(record));
        return;
    case EMR_ROUNDRECT:
        RoundRect(std::get<emf::RoundRect>(record));
        return;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO:
        Arc(std::get<emf::Arc>(record));
        return;
    case EMR_ANGLEARC:
        AngleArc(std::get<emf::AngleArc>(record));
        return;
    case EMR_BEGINPATH:
    case EMR_ENDPATH:
    case EMR_CLOSEFIGURE:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_ABORTPATH:
        PathRecord(type);
        return;
    case EMR_SELECTCLIPPATH:
        SelectClipPath();
        return;
    case EMR_INTERSECTCLIPRECT:
        IntersectClipRect(std::get<emf::Box>(record).rect);
        return;
    case EMR_EXTSELECTCLIPRGN:
        ClipRegion(std::get<Region>(record));
        return;
    case EMR_FILLRGN:
        FillRegion(std::get<Region>(record));
        return;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
        Blt(std::get<emf::Blt>(record));
        return;
    case EMR_STRETCHDIBITS:
        StretchDIBits(std::get<emf::StretchDIBits>(record));
        return;
    case EMR_SETDIBITSTODEVICE:
        SetDIBitsToDevice(std::get<emf::SetDIBitsToDevice>(record));
        return;
    default:
        return;  // accepted without output, or not drawn by this converter
    }
}

// ---------------------------------------------------------------- lines and shapes

void TEMWParser::Poly(const emf::Poly& record) {
    const std::vector<PointL>& p = record.points;
    const std::size_t n = p.size();
    const std::uint32_t type = record.type;
    double x, y;
    if (IsPolyType(type, EMR_POLYBEZIER, EMR_POLYBEZIER16)) {
        // A Bézier run needs the start point plus three points per curve. (n - 1) / 3 curves are
        // drawn: n = 7 or 8 gives 2, and the leftover points are ignored. POLYBEZIER does not move
        // the current position.
        if (n < 4) return;
        MapPoint(p[0], x, y);
        page_.MoveTo(x, y);
        for (std::size_t k = 0; k < (n - 1) / 3; ++k) {
            page_.CurveTo(MapX(p[3 * k + 1].x), MapY(p[3 * k + 1].y), MapX(p[3 * k + 2].x), MapY(p[3 * k + 2].y),
                          MapX(p[3 * k + 3].x), MapY(p[3 * k + 3].y));
        }
        if (!inPath_) PaintLine();
    } else if (IsPolyType(type, EMR_POLYGON, EMR_POLYGON16) || IsPolyType(type, EMR_POLYLINE, EMR_POLYLINE16)) {
        // An empty polygon or polyline writes nothing, not even a new path.
        if (n == 0) return;
        // "n" would end the path under construction and lose its earlier figures.
        if (!inPath_) page_.NewPath();
        MapPoint(p[0], x, y);
        page_.MoveTo(x, y);
        for (std::size_t i = 1; i < n; ++i) page_.LineTo(MapX(p[i].x), MapY(p[i].y));
        // Inside a path the figure stays open and unpainted; the path's own paint record paints
        // it.
        if (inPath_) return;
        if (IsPolyType(type, EMR_POLYGON, EMR_POLYGON16)) {
            page_.ClosePath();
            PaintShape();
        } else {
            PaintLine();
        }
    } else if (IsPolyType(type, EMR_POLYBEZIERTO, EMR_POLYBEZIERTO16)) {
        // Each three points make one curve from the end of the one before. n = 7 gives curves at k
        // = 0 and 3, and the seventh point is unused. The current position follows each curve's
        // end point.
        if (n < 3) return;
        if (!inPath_) page_.MoveTo(MapX(position_.x), MapY(position_.y));
        for (std::size_t k = 0; k + 2 < n; k += 3) {
            page_.CurveTo(MapX(p[k].x), MapY(p[k].y), MapX(p[k + 1].x), MapY(p[k + 1].y), MapX(p[k + 2].x),
                          MapY(p[k + 2].y));
            position_ = p[k + 2];
        }
        if (!inPath_) PaintLine();
    } else {  // POLYLINETO
        if (n == 0) return;
        if (!inPath_) {
            page_.NewPath();
            page_.MoveTo(MapX(position_.x), MapY(position_.y));
        }
        for (const PointL& q : p) page_.LineTo(MapX(q.x), MapY(q.y));
        // POLYLINETO leaves the current position at its last point.
        position_ = p.back();
        if (!inPath_) PaintLine();
    }
}

// The counts split the points into consecutive figures. `at` moves past each figure's points, and
// a zero count is skipped without moving it. A polygon is closed by an explicit line back to its
// first point.
void TEMWParser::PolyPoly(const emf::PolyPoly& record) {
    const bool polygon = IsPolyType(record.type, EMR_POLYPOLYGON, EMR_POLYPOLYGON16);
    if (!inPath_) page_.NewPath();
    std::size_t at = 0;
    for (const std::uint32_t count : record.counts) {
        if (count == 0) continue;
        const PointL& first = record.points[at];
        page_.MoveTo(MapX(first.x), MapY(first.y));
        for (std::size_t i = 1; i < count; ++i)
            page_.LineTo(MapX(record.points[at + i].x), MapY(record.points[at + i].y));
        if (polygon) page_.LineTo(MapX(first.x), MapY(first.y));
        at += count;
    }
    // Inside a path the figures wait for the path's own paint record.
    if (inPath_) return;
    if (polygon) {
        PaintShape();
    } else {
        PaintLine();
    }
}

// Starts at the current position. Each point's type byte decides whether it moves, draws a line or
// begins a curve, and `start` tracks the first point of the current figure so that a close flag
// can draw back to it.
void TEMWParser::PolyDraw(const emf::PolyDraw& record) {
    const bool small = record.type == EMR_POLYDRAW16;
    const std::vector<PointL>& p = record.points;
    const std::size_t n = p.size();
    if (!inPath_) page_.NewPath();
    page_.MoveTo(MapX(position_.x), MapY(position_.y));
    PointL start = position_;
    bool lastWasMove = false;
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t t = record.types[i];
        if (t == PT_MOVETO) {
            // In the 16-bit form, a move that follows another move is drawn as a line to its
            // point.
            if (small && lastWasMove) {
                page_.LineTo(MapX(p[i].x), MapY(p[i].y));
            } else {
                page_.MoveTo(MapX(p[i].x), MapY(p[i].y));
            }
            start = position_ = p[i];
            lastWasMove = true;
            ++i;
            continue;
        }
        lastWasMove = false;
        if (t & PT_LINETO) {
            page_.LineTo(MapX(p[i].x), MapY(p[i].y));
            position_ = p[i];
            if (t & PT_CLOSEFIGURE) {
                page_.LineTo(MapX(start.x), MapY(start.y));
                position_ = start;
            }
            ++i;
        } else if ((t & PT_BEZIERTO) && i + 2 < n) {
            page_.CurveTo(MapX(p[i].x), MapY(p[i].y), MapX(p[i + 1].x), MapY(p[i + 1].y), MapX(p[i + 2].x),
                          MapY(p[i + 2].y));
            position_ = p[i + 2];
            // The close flag of a curve is read from its third point, the one the curve ends at.
            if (record.types[i + 2] & PT_CLOSEFIGURE) {
                page_.LineTo(MapX(start.x), MapY(start.y));
                position_ = start;
            }
            i += 3;
        } else {
            // A type byte with neither line nor curve bits, or a curve too short, is passed over.
            ++i;
        }
    }
    // The round caps an old player switched on here would stay for the rest of the page; the
    // caps the document asks for are kept.
    if (!inPath_) PaintLine();
}

// A pixel is drawn as a 0.01-unit stroke, 1 unit wide, in the pixel's colour. Afterwards the pen's
// width and colour are written back, so the page again matches pen_ for the next stroke.
void TEMWParser::SetPixel(const emf::SetPixel& record) {
    page_.NewPath();
    const std::uint32_t color = ResolveColor(record.color);
    if (color != pen_.Color) WriteStroke(color);
    if (pen_.Width != 1) page_.SetLineWidth(1);
    const double x = MapX(record.point.x);
    const double y = MapY(record.point.y);
    page_.MoveTo(x, y);
    page_.LineTo(x + 0.01, y + 0.01);
    PaintLine();
    if (pen_.Width != 1) WriteLineWidth();
    if (color != pen_.Color) WriteStroke(pen_.Color);
}

// Inside a path nothing is painted yet. Otherwise the shape is painted by pen and brush. With a
// visible pen (width not 0 and not PS_NULL) and a brush it is filled and stroked, and with the pen
// only it is stroked. With the brush only it is filled, and with neither the path is discarded.
void TEMWParser::BoxRule() {
    if (inPath_) return;
    if (pen_.Width != 0 && pen_.Style != PS_NULL) {
        if (brushHollow_) {
            page_.Stroke();
        } else {
            page_.FillAndStroke();
        }
    } else if (brushHollow_) {
        page_.NewPath();
    } else {
        page_.Fill();
    }
}

void TEMWParser::Box(const emf::Box& record) {
    const RectL& r = record.rect;
    if (record.type == EMR_RECTANGLE) {
        // A rectangle with no width or no height draws nothing; its path is discarded.
        if (r.left == r.right || r.top == r.bottom) {
            page_.NewPath();
            return;
        }
        page_.Rectangle(MapX(r.left), MapY(r.top), MapX(r.right), MapY(r.bottom));
    } else {
        page_.Ellipse(MapX(r.left), MapY(r.top), MapX(r.right), MapY(r.bottom));
    }
    BoxRule();
}

void TEMWParser::RoundRect(const emf::RoundRect& record) {
    const RectL& r = record.box;
    // The corner's width and height are lengths, so they are scaled without an origin. They are
    // then rounded to whole page units.
    page_.RoundRect(MapX(r.left), MapY(r.top), MapX(r.right), MapY(r.bottom), RoundToInt32(LengthX(record.corner.cx)),
                    RoundToInt32(LengthY(record.corner.cy)));
    BoxRule();
}

void TEMWParser::Arc(const emf::Arc& record) {
    const RectL& b = record.box;
    const double x1 = MapX(b.left), y1 = MapY(b.top), x2 = MapX(b.right), y2 = MapY(b.bottom);
    PointL first = record.start;
    PointL second = record.end;
    if (record.type == EMR_PIE) {
        // A pie keeps its points in record order; the arc direction swap below does not apply to
        // it.
        page_.Pie(x1, y1, x2, y2, MapX(first.x), MapY(first.y), MapX(second.x), MapY(second.y));
        if (!inPath_) PaintShape();
        return;
    }
    // The page draws arcs counterclockwise. With a clockwise direction, drawing from the end point
    // back to the start point covers the same part of the ellipse.
    if (!counterClockwise_) std::swap(first, second);
    if (record.type == EMR_ARCTO) {
        page_.MoveTo(MapX(position_.x), MapY(position_.y));
        const double cx = (b.left + static_cast<double>(b.right)) / 2;
        const double cy = (b.top + static_cast<double>(b.bottom)) / 2;
        const double rx = std::fabs(static_cast<double>(b.left) - b.right) / 2;
        const double ry = std::fabs(static_cast<double>(b.top) - b.bottom) / 2;
        // Angles are found in logical units, with y negated because it grows downward. Scaling by
        // rx and ry turns a point's direction into the ellipse's own angle. Box (0,0)-(200,100)
        // gives cx 100, cy 50, rx 100, ry 50. Point (100,0) gives atan2(5000, 0) = π/2, so the arc
        // starts at (100, 0).
        const double a1 = std::atan2(-(first.y - cy) * rx, (first.x - cx) * ry);
        const double a2 = std::atan2(-(second.y - cy) * rx, (second.x - cx) * ry);
        // ARCTO first draws a line from the current position to where the arc begins.
        page_.LineTo(MapX(cx + rx * std::cos(a1)), MapY(cy - ry * std::sin(a1)));
        page_.ArcByPoints(x1, y1, x2, y2, MapX(first.x), MapY(first.y), MapX(second.x), MapY(second.y));
        // The new current position is the arc's end on the ellipse, rounded to whole logical
        // units.
        position_ = PointL{RoundToInt32(cx + rx * std::cos(a2)), RoundToInt32(cy - ry * std::sin(a2))};
        if (!inPath_) PaintLine();
        return;
    }
    // ArcByPoints returns where the arc begins. A chord closes with a line back to that point and
    // is painted as a shape; an arc is only stroked.
    const TPDFPoint begin =
        page_.ArcByPoints(x1, y1, x2, y2, MapX(first.x), MapY(first.y), MapX(second.x), MapY(second.y));
    if (record.type == EMR_CHORD) {
        page_.LineTo(begin.X, begin.Y);
        if (!inPath_) PaintShape();
    } else if (!inPath_) {
        PaintLine();
    }
}

// The centre and radius are logical; only the computed points pass through MapX/MapY. A line runs
// from the current position to the arc's start. Centre (0,0), radius 10, start 0 and sweep 90
// start the arc at (10,0) and end it at (0,-10), which is above the centre since y grows down.
void TEMWParser::AngleArc(const emf::AngleArc& record) {
    const double x = record.center.x;
    const double y = record.center.y;
    const double r = record.radius;
    const double s = record.startAngle * kDegrees;
    const double e = (static_cast<double>(record.startAngle) + record.sweepAngle) * kDegrees;
    page_.MoveTo(MapX(position_.x), MapY(position_.y));
    page_.LineTo(MapX(x + r * std::cos(s)), MapY(y - r * std::sin(s)));
    // A sweep of 360° or more either way is drawn as the whole circle.
    if (std::fabs(record.sweepAngle) >= 360) {
        page_.Ellipse(MapX(x - r), MapY(y - r), MapX(x + r), MapY(y + r));
    } else {
        // The page takes the arc counterclockwise from its first angle: a clockwise sweep covers
        // the same points counterclockwise from its end.
        const double from = record.startAngle;
        const double to = from + record.sweepAngle;
        page_.ArcByAngles(MapX(x - r), MapY(y - r), MapX(x + r), MapY(y + r), std::min(from, to), std::max(from, to));
    }
    position_ = PointL{RoundToInt32(x + r * std::cos(e)), RoundToInt32(y - r * std::sin(e))};
    if (!inPath_) PaintLine();
}

// ---------------------------------------------------------------- paths

void TEMWParser::PathRecord(std::uint32_t type) {
    // BEGINPATH ends any text object and notes the content size where the path's bytes begin.
    // SELECTCLIPPATH needs that offset to lift the path out. The path then starts at the current
    // position.
    switch (type) {
    case EMR_BEGINPATH:
        inPath_ = true;
        page_.EndText();
        pathStart_ = page_.Content().Size();
        page_.NewPath();
        page_.MoveTo(MapX(position_.x), MapY(position_.y));
        return;
    case EMR_ENDPATH:
        // ENDPATH and CLOSEFIGURE return before the reset below. The kept path and its start
        // offset stay available for a later fill, stroke or SELECTCLIPPATH.
        inPath_ = false;
        return;
    case EMR_CLOSEFIGURE:
        page_.ClosePath();
        return;
    case EMR_FILLPATH:
        // With a hollow brush, FILLPATH only discards the path.
        inPath_ = false;
        if (!brushHollow_) page_.Fill();
        page_.NewPath();
        break;
    case EMR_STROKEANDFILLPATH:
        inPath_ = false;
        PaintShape();
        page_.NewPath();
        break;
    case EMR_STROKEPATH:
        inPath_ = false;
        PaintLine();
        page_.NewPath();
        break;
    case EMR_ABORTPATH:
        page_.NewPath();
        inPath_ = false;
        break;
    default:
        return;
    }
    // Only the paint and abort records reach here; after them no path remains to be selected as a
    // clip.
    pathStart_.reset();
}

// Drops the current clip by restoring the graphics state saved before it. The page's colours,
// width and font then revert, so RewriteState writes the cached state again. Without a saved clip
// nothing happens.
void TEMWParser::CloseClip() {
    if (!clipSaved_) return;
    SetInText(false);
    page_.GStateRestore();
    clipSaved_ = false;
    RewriteState();
}

void TEMWParser::IntersectClipRect(const RectL& rect) {
    // A new clip replaces the one before it.
    CloseClip();
    // The clip is bracketed by a saved state, so CloseClip can undo it later.
    page_.GStateSave();
    clipSaved_ = true;
    page_.NewPath();
    // The rectangle is kept in page units, and clipRectValid_ marks it as the current clip. The
    // clip-path and region records clear that mark.
    clipRect_[0] = MapX(rect.left);
    clipRect_[1] = MapY(rect.top);
    clipRect_[2] = MapX(rect.right);
    clipRect_[3] = MapY(rect.bottom);
    page_.Rectangle(clipRect_[0], clipRect_[1], clipRect_[2], clipRect_[3]);
    clipRectValid_ = true;
    page_.Clip();
    // The clipping path is then ended without being painted.
    page_.NewPath();
}

void TEMWParser::SelectClipPath() {
    // "q" and "Q" may not stand inside a path's construction: the path written since BEGINPATH
    // is taken out and written again after them.
    std::string path;
    // The check keeps the split inside the content; without a noted start, the path text stays
    // empty.
    if (pathStart_ && *pathStart_ <= page_.Content().Size()) {
        std::string text = page_.Content().Take();
        path = text.substr(*pathStart_);
        text.resize(*pathStart_);
        page_.Content().Raw(text);
    }
    CloseClip();
    page_.GStateSave();
    clipSaved_ = true;
    // With an empty path a state is still saved but no clip is set, so the page draws unclipped
    // until the next clip.
    page_.Content().Raw(path);
    if (!path.empty()) { page_.Clip(); }
    clipRectValid_ = false;
    page_.NewPath();
    inPath_ = false;
    pathStart_.reset();
}

void TEMWParser::ClipRegion(const Region& record) {
    // While viewport or window scaling is on, the record is ignored and the earlier clip stays.
    if (viewportScaling_ || windowScaling_) return;
    CloseClip();
    // An empty or missing region only removes the earlier clip.
    if (!record.region || record.region->rects.empty()) return;
    page_.GStateSave();
    page_.NewPath();
    clipSaved_ = true;
    clipRectValid_ = false;
    for (const RectL& r : record.region->rects) {
        // Every rectangle of the region joins one clipping path.
        page_.Rectangle(MapX(r.left, false), MapY(r.top, false), MapX(r.right, false), MapY(r.bottom, false));
    }
    page_.Clip();
    page_.NewPath();
}

void TEMWParser::FillRegion(const Region& record) {
    // The region is filled with the page's current fill colour; a hollow brush leaves it unfilled.
    if (!record.region || record.region->rects.empty()) return;
    page_.NewPath();
    for (const RectL& r : record.region->rects) {
        page_.Rectangle(MapX(r.left, false), MapY(r.top, false), MapX(r.right, false), MapY(r.bottom, false));
    }
    if (!brushHollow_) page_.Fill();
    page_.NewPath();
}

}  // namespace sg
