/*
 * Builds one PDF page: drawing calls in device units become content-stream operators in points,
 * with Y flipped, because device Y grows downward from the top of the page. A stack of GState
 * entries follows each q/Q the page writes, so the cached dash and text spacing come back exactly
 * when the viewer's state does. depth_ counts the open q's, starting with the constructor's own.
 * An optional canvas records drawing separately, and CloseCanvas splices its converted output in
 * front of the content written so far. Save comes last: it balances every q, numbers the fonts,
 * saves images and annotations, then writes the resource dictionary, the content stream and the
 * page object.
 */
#include "pdfwriter/document/TPDFPage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/MulDiv.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/PDFPageSizes.h"
#include "pdfwriter/document/TPDFActionAnnotation.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFImage.h"
#include "pdfwriter/document/TPDFURLAction.h"
#include "pdfwriter/fonts/TPDFFontResource.h"
#include "pdfwriter/streams/Flate.h"

namespace sg {

namespace {

// Each quarter of an ellipse or rounded corner is one Bézier curve whose control points sit this
// fraction of the radius away from its end points, along the tangent.
constexpr double kEllipseControl = 0.5522847498;
// Subtracted from both coordinates of every point Arc writes, including the point Arc returns.
constexpr double kArcShift = 0.0001;

}  // namespace

// k_ is device units per point: a resolution of 96 gives 96 / 72 ≈ 1.333, so 96 device units make
// 72 points.
TPDFPage::TPDFPage(TPDFDocument& document, double resolution)
    : document_(document), objectNumber_(document.NextObjectNumber()), k_(resolution / 72.0) {
    // The bottom entry belongs to the opening "q"; GStateRestore never pops it, and Save cuts the
    // stack back to it.
    states_.emplace_back();
    content_.Operator("q");
    // The opening "q" is counted here, and only Save writes its matching "Q".
    depth_ = 1;
}

TPDFPage::~TPDFPage() = default;

// ---------------------------------------------------------------- size

void TPDFPage::CheckNotStarted() const {
    // drawingStarted_ is set by the first PointX or PointY, so size and orientation are frozen
    // once any coordinate has been converted.
    if (drawingStarted_) throw TPDFException("Page in progress");
}

void TPDFPage::SetSize(int code) {
    CheckNotStarted();
    size_ = code;
    // A code the table does not know leaves width_ and height_ as they were, although size_ still
    // takes the code.
    if (const TPDFPageSize* size = PDFPageSize(code)) {
        width_ = size->Width;
        height_ = size->Height;
    }
    // Re-applies the current orientation, because the table's width and height may come in either
    // order.
    SetOrientation(orientation_);
    // A canvas already handed out keeps its pixel size; one still held only here is resized to the
    // new page.
    if (canvas_ && !handedOut_) canvas_->Resize(CanvasWidthPixels(), CanvasHeightPixels());
}

void TPDFPage::SetOrientation(int orientation) {
    CheckNotStarted();
    orientation_ = orientation;
    // Orientation 0 wants height at least width; any other value wants width at least height. For
    // example, 595 x 842 with orientation 1 becomes 842 x 595, and repeating the call changes
    // nothing.
    if (orientation == 0 ? height_ < width_ : width_ < height_) std::swap(width_, height_);
}

// Points times the reference pixels per inch, over 72: 595 points at 96 ppi is 595 * 96 / 72 ≈
// 793.3 before MulDiv's integer result.
int TPDFPage::CanvasWidthPixels() const { return MulDiv(width_, document_.EMFOptions().ReferencePpiX, 72); }

int TPDFPage::CanvasHeightPixels() const { return MulDiv(height_, document_.EMFOptions().ReferencePpiY, 72); }

// ---------------------------------------------------------------- canvas

void TPDFPage::CreateCanvas() {
    // Only one canvas at a time; after CloseCanvas has moved it out, a new one may be created.
    if (canvas_) throw TPDFException("Canvas for this page already created");
    // An empty factory leaves the page without a canvas, so Canvas() returns null and CloseCanvas
    // does nothing.
    if (const TPDFCanvasFactory& factory = document_.CanvasFactory()) {
        canvas_ = factory(CanvasWidthPixels(), CanvasHeightPixels());
    }
    handedOut_ = false;
}

void TPDFPage::CloseCanvas() {
    if (!canvas_) return;
    // Moved out first so the canvas is destroyed when this method returns, whether or not it drew
    // anything.
    std::unique_ptr<IPDFPageCanvas> canvas = std::move(canvas_);
    if (canvas->HasDrawing()) {
        // Closing text first keeps the taken content from ending inside a text object that the
        // conversion would continue.
        EndText();
        // The content so far is taken out, and the canvas converts into the now empty content
        // through this page. The earlier content is then appended after a blank line, so the
        // converted drawing stands before everything written earlier.
        std::string earlier = content_.Take();
        // The conversion may select fonts of its own, so the text output must select its font
        // again before its next text.
        fontChanged_ = true;
        canvas->Convert(*this);
        // Closes any text object the conversion left open before the earlier content follows.
        EndText();
        content_.Line("");
        content_.Raw(earlier);
    }
    handedOut_ = false;
}

// ---------------------------------------------------------------- coordinates

double TPDFPage::PointX(double x) {
    // Any conversion marks drawing as started, which locks SetSize and SetOrientation.
    drawingStarted_ = true;
    return x / k_;
}

double TPDFPage::PointY(double y) {
    drawingStarted_ = true;
    // Flips Y: with a height of 842 and k of 1.333, y = 96 gives 842 - 72 = 770 points.
    return height_ - y / k_;
}

void TPDFPage::PathPoint(double xPt, double yPt) {
    // Takes values already in points; Ellipse, RoundRect and Arc compute in points and write
    // through this directly.
    content_.Number(xPt);
    content_.Number(yPt);
}

// ---------------------------------------------------------------- paths

void TPDFPage::StartPath() {
    // Path operators may not stand inside a text object, so an open one is closed first; pathOpen_
    // tells Clip that a path exists.
    EndText();
    pathOpen_ = true;
}

void TPDFPage::MoveTo(double x, double y) {
    StartPath();
    PathPoint(PointX(x), PointY(y));
    content_.Operator("m");
}

void TPDFPage::LineTo(double x, double y) {
    StartPath();
    PathPoint(PointX(x), PointY(y));
    content_.Operator("l");
}

void TPDFPage::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    StartPath();
    CurvePoints(PointX(x1), PointY(y1), PointX(x2), PointY(y2), PointX(x3), PointY(y3));
}

void TPDFPage::CurvePoints(double x1, double y1, double x2, double y2, double x3, double y3) {
    PathPoint(x1, y1);
    PathPoint(x2, y2);
    PathPoint(x3, y3);
    content_.Operator("c");
}

void TPDFPage::Rectangle(double x1, double y1, double x2, double y2) {
    StartPath();
    // Device Y grows downward, so the larger y is the bottom edge; "re" takes the lower left
    // corner and a positive width and height. At k 1 on an 842-point page, (10, 20)-(50, 80) gives
    // "10 762 40 60 re".
    const double left = std::min(x1, x2);
    const double bottom = std::max(y1, y2);
    PathPoint(PointX(left), PointY(bottom));
    content_.Number(PointLength(std::fabs(x2 - x1)));
    content_.Number(PointLength(std::fabs(y2 - y1)));
    content_.Operator("re");
}

void TPDFPage::Ellipse(double x1, double y1, double x2, double y2) {
    StartPath();
    // Centre and radii are in points. The path starts at the top and runs counterclockwise through
    // the left, bottom and right points back to the top in four curves, and it is left unclosed.
    const double cx = (PointX(x1) + PointX(x2)) / 2;
    const double cy = (PointY(y1) + PointY(y2)) / 2;
    const double rx = PointLength(std::fabs(x2 - x1)) / 2;
    const double ry = PointLength(std::fabs(y2 - y1)) / 2;
    const double kx = rx * kEllipseControl;
    const double ky = ry * kEllipseControl;
    PathPoint(cx, cy + ry);
    content_.Operator("m");
    CurvePoints(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    CurvePoints(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    CurvePoints(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    CurvePoints(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
}

void TPDFPage::RoundRect(double x1, double y1, double x2, double y2, int cornerWidth, int cornerHeight) {
    StartPath();
    // Edges are in points, with t above b. Each corner radius is half the given corner size,
    // capped at half the box side: a corner width of 40 at k 1 on a box 30 points wide gives rx =
    // min(20, 15) = 15.
    const double l = std::min(PointX(x1), PointX(x2));
    const double r = std::max(PointX(x1), PointX(x2));
    const double b = std::min(PointY(y1), PointY(y2));
    const double t = std::max(PointY(y1), PointY(y2));
    const double rx = std::min(PointLength(std::abs(cornerWidth)) / 2, (r - l) / 2);
    const double ry = std::min(PointLength(std::abs(cornerHeight)) / 2, (t - b) / 2);
    const double kx = rx * kEllipseControl;
    const double ky = ry * kEllipseControl;
    // Starts on the bottom edge just after the lower left corner and goes counterclockwise, edge
    // then corner, closing with "h".
    PathPoint(l + rx, b);
    content_.Operator("m");
    PathPoint(r - rx, b);
    content_.Operator("l");
    CurvePoints(r - rx + kx, b, r, b + ry - ky, r, b + ry);
    PathPoint(r, t - ry);
    content_.Operator("l");
    CurvePoints(r, t - ry + ky, r - rx + kx, t, r - rx, t);
    PathPoint(l + rx, t);
    content_.Operator("l");
    CurvePoints(l + rx - kx, t, l, t - ry + ky, l, t - ry);
    PathPoint(l, b + ry);
    content_.Operator("l");
    CurvePoints(l, b + ry - ky, l + rx - kx, b, l + rx, b);
    content_.Operator("h");
}

TPDFPoint TPDFPage::ArcByAngles(double x1, double y1, double x2, double y2, double startAngle, double endAngle) {
    // The angles already count counterclockwise as seen, which is Arc's own direction.
    constexpr double kRadians = std::numbers::pi / 180.0;
    // Not radial: equal angles give a sweep of zero, which is drawn as a single point.
    return Arc(x1, y1, x2, y2, startAngle * kRadians, endAngle * kRadians, false);
}

TPDFPoint TPDFPage::ArcByPoints(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                double y4) {
    // Directions from the centre, scaled by the half axes, with Y turned upward.
    const double a = std::max(0.0, (std::fabs(x2 - x1) - 1) / 2);
    // Half axes in device units, one unit less than the box and never negative: a box 101 units
    // wide gives a = 50.
    const double b = std::max(0.0, (std::fabs(y2 - y1) - 1) / 2);
    const double cx = (x1 + x2) / 2;
    const double cy = (y1 + y2) / 2;
    // Each vector is scaled by the other axis to give the ellipse's parameter angle. With centre
    // (50.5, 25.5), a = 50 and b = 25, point (100.5, 25.5) gives atan2(0, 1250) = 0, and point
    // (50.5, 0.5) gives atan2(1250, 0) = π/2.
    const double start = std::atan2(-(y3 - cy) * a, (x3 - cx) * b);
    const double end = std::atan2(-(y4 - cy) * a, (x4 - cx) * b);
    // Radial: equal directions make a full turn instead of nothing.
    return Arc(x1, y1, x2, y2, start, end, true);
}

// The arc between two directions (radians, Y upward). It starts at the end direction and runs
// clockwise back to the start direction, in segments of at most a quarter turn.
TPDFPoint TPDFPage::Arc(double x1, double y1, double x2, double y2, double startRadians, double endRadians,
                        bool radial) {
    constexpr double kTurn = 2 * std::numbers::pi;
    StartPath();
    // The same half axes as in ArcByPoints, here in points; the centre is in points with Y upward.
    const double a = PointLength(std::max(0.0, (std::fabs(x2 - x1) - 1) / 2));
    const double b = PointLength(std::max(0.0, (std::fabs(y2 - y1) - 1) / 2));
    const double cx = (PointX(x1) + PointX(x2)) / 2;
    const double cy = (PointY(y1) + PointY(y2)) / 2;
    // The sweep is the counterclockwise angle from start to end, in [0, 2π). A negative remainder
    // gets a turn added, and a radial zero becomes a full turn. For example, start 3π/2 and end
    // π/2 give fmod(-π) = -π, so the sweep is π.
    double sweep = std::fmod(endRadians - startRadians, kTurn);
    if (sweep < 0 || (radial && sweep <= 0)) sweep += kTurn;
    // Maps a unit direction (cos, sin) to the matching ellipse point in points.
    const auto at = [&](double ux, double uy) { return TPDFPoint{cx + a * ux - kArcShift, cy + b * uy - kArcShift}; };
    const TPDFPoint first = at(std::cos(endRadians), std::sin(endRadians));
    PathPoint(first.X, first.Y);
    content_.Operator("m");
    // Only a non-radial zero sweep gets here; it is written as a line from the point to itself.
    if (sweep <= 0) {
        PathPoint(first.X, first.Y);
        content_.Operator("l");
    } else {
        // Enough segments that none exceeds a quarter turn; the 1e-9 keeps an exact quarter turn
        // from counting as two. A sweep of π gives 2 segments, each of step -π/2.
        const int segments = std::max(1, static_cast<int>(std::ceil(sweep / (std::numbers::pi / 2) - 1e-9)));
        // The negative step makes the curves run clockwise, from the end direction back to the
        // start.
        const double step = -sweep / segments;
        // The control distance for one unit-circle segment of angle step. p1 lies along the
        // tangent at theta and p2 along the tangent at next, and both are then scaled by the axes
        // in at.
        const double h = 4.0 / 3.0 * std::tan(step / 4);
        double theta = endRadians;
        for (int i = 0; i < segments; ++i) {
            const double next = theta + step;
            const double c0 = std::cos(theta), s0 = std::sin(theta);
            const double c1 = std::cos(next), s1 = std::sin(next);
            const TPDFPoint p1 = at(c0 - h * s0, s0 + h * c0);
            const TPDFPoint p2 = at(c1 + h * s1, s1 - h * c1);
            const TPDFPoint p3 = at(c1, s1);
            CurvePoints(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
            theta = next;
        }
    }
    // The first point converted back to device units with Y downward, kArcShift included, so
    // callers can return to where the arc began.
    return TPDFPoint{first.X * k_, (height_ - first.Y) * k_};
}

void TPDFPage::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    // start is where the arc drawing began, at its end direction, in device units.
    const TPDFPoint start = ArcByPoints(x1, y1, x2, y2, x3, y3, x4, y4);
    const double cx = (x1 + x2) / 2;
    const double cy = (y1 + y2) / 2;
    // A line from the arc's last point to the centre, then a separate subpath from the arc's first
    // point to the centre.
    LineTo(cx, cy);
    MoveTo(start.X, start.Y);
    LineTo(cx, cy);
}

void TPDFPage::ClosePath() {
    EndText();
    // Closes the current subpath; pathOpen_ is left as it is.
    content_.Operator("h");
}

void TPDFPage::NewPath() {
    EndText();
    content_.Operator("n");
    // Discards the path, and a later Clip writes no "W" until a new path starts.
    pathOpen_ = false;
}

void TPDFPage::Clip() {
    EndText();
    // "W" is written only while a path built since the last paint or NewPath is open; otherwise
    // the call writes at most an "ET".
    if (pathOpen_) content_.Operator("W");
}

void TPDFPage::Paint(const char* op) {
    EndText();
    // Painting consumes the path.
    pathOpen_ = false;
    content_.Operator(op);
}

void TPDFPage::Stroke() { Paint("S"); }
void TPDFPage::Fill() { Paint("f"); }
void TPDFPage::EoFill() { Paint("f*"); }
void TPDFPage::FillAndStroke() { Paint("B"); }
void TPDFPage::EoFillAndStroke() { Paint("B*"); }

// ---------------------------------------------------------------- state

void TPDFPage::GStateSave() {
    EndText();
    ++depth_;
    content_.Operator("q");
    // The new top starts as a copy, so the dash and text spacing carry into the saved state as
    // they do in the viewer.
    states_.push_back(states_.back());
}

void TPDFPage::GStateRestore() {
    // The page's opening "q" is never popped, and an unmatched restore is ignored.
    if (depth_ <= 1) return;
    EndText();
    content_.Operator("Q");
    --depth_;
    states_.pop_back();
    // A font selected inside the popped state is lost. If it was selected at depth 3, restoring to
    // 2 marks the font as changed, so the text output writes "Tf" again.
    if (depth_ < fontDepth_) fontChanged_ = true;
}

void TPDFPage::NoteFontSelected() {
    // Records the depth whose "Q" would lose this font.
    fontDepth_ = depth_;
    fontChanged_ = false;
}

void TPDFPage::SetLineWidth(double width) {
    EndText();
    // The width is given in device units and written in points.
    content_.Number(PointLength(width));
    content_.Operator("w");
}

void TPDFPage::SetLineCap(int cap) {
    EndText();
    content_.Integer(cap);
    content_.Operator("J");
}

void TPDFPage::SetLineJoin(int join) {
    EndText();
    content_.Integer(join);
    content_.Operator("j");
}

void TPDFPage::SetDash(std::string_view pattern) {
    EndText();
    std::string& current = states_.back().Dash;
    // Nothing is written when the current state already has this pattern. The pattern goes out as
    // given, e.g. "[3 2] 0" followed by d, so it must already be in PDF syntax.
    if (pattern == current) return;
    current.assign(pattern);
    content_.Raw(pattern);
    content_.Operator(" d");
}

void TPDFPage::NoDash() { SetDash("[] 0"); }

// Colours are written without ending an open text object and are not cached in the state stack.
void TPDFPage::SetRGBFillColor(double red, double green, double blue) {
    content_.Number(red);
    content_.Number(green);
    content_.Number(blue);
    content_.Operator("rg");
}

void TPDFPage::SetRGBStrokeColor(double red, double green, double blue) {
    content_.Number(red);
    content_.Number(green);
    content_.Number(blue);
    content_.Operator("RG");
}

// ---------------------------------------------------------------- text object and matrices

void TPDFPage::BeginText() {
    // A second BeginText while one is open does nothing, so callers may call it before every text
    // operator.
    if (textOpen_) return;
    content_.Operator("BT");
    textOpen_ = true;
    // Counts every "BT"; the text output compares this count to tell whether its remembered line
    // start belongs to the current text object.
    ++textObjects_;
}

void TPDFPage::EndText() {
    if (!textOpen_) return;
    content_.Operator("ET");
    textOpen_ = false;
}

void TPDFPage::ConcatMatrix(double a, double b, double c, double d, double e, double f) {
    for (double v : {a, b, c, d, e, f}) content_.Number(v);
    content_.Operator("cm");
}

void TPDFPage::Translate(double x, double y) { ConcatMatrix(1, 0, 0, 1, x, y); }

void TPDFPage::Rotate(double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    // Counterclockwise rotation in current user space; ShowImage applies it after the translation,
    // so images turn about their lower left corner.
    ConcatMatrix(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
}

void TPDFPage::UseFont(TPDFFontResource& font) {
    // Each font is listed once in fonts_ however often it is used, and the /Text procedure set is
    // requested from its first use.
    procText_ = true;
    font.MarkUsed();
    if (std::find(fonts_.begin(), fonts_.end(), &font) == fonts_.end()) fonts_.push_back(&font);
}

// ---------------------------------------------------------------- images

void TPDFPage::ShowImage(int index, double x, double y, double width, double height, double angle) {
    // A zero size returns before the index is checked, so an invalid index with a zero size raises
    // nothing.
    if (width == 0 || height == 0) return;
    if (index < 0 || index >= document_.Images().Count()) throw TPDFException("Out of range");
    const TPDFImage& image = document_.Images().Item(index);
    EndText();
    // Images with one bit per component or grey images request /ImageB; all others request
    // /ImageC.
    if (image.BitsPerComponent() == 1 || image.Grey()) {
        procImageB_ = true;
    } else {
        procImageC_ = true;
    }
    // A local q/Q pair, not counted in depth_ or states_, keeps the image's matrices out of later
    // drawing.
    content_.Operator("q");
    // (x, y) is the top left corner in device units, and the image is placed from its lower left
    // corner, its height below that.
    Translate(PointX(x), PointY(y) - PointLength(height));
    if (std::fabs(angle) > 0.001) Rotate(angle);
    // Scales the unit square the image is drawn in to the image's size in points.
    ConcatMatrix(PointLength(width), 0, 0, PointLength(height), 0, 0);
    content_.Raw("/");
    content_.Raw(image.Name());
    content_.Operator(" Do");
    content_.Operator("Q");
    // Each index is kept once, so Save writes one XObject entry per image.
    if (std::find(images_.begin(), images_.end(), index) == images_.end()) images_.push_back(index);
}

// ---------------------------------------------------------------- links

void TPDFPage::AddLink(double left, double top, double right, double bottom, std::string_view uri) {
    // The action is built before the annotation, so a rejected URI throws before anything is
    // registered.
    auto action = std::make_unique<TPDFURLAction>(uri);  // checks the address before any number is taken
    auto annotation = std::make_unique<TPDFActionAnnotation>(this);
    annotation->SetRect(left, top, right, bottom);
    annotation->SetAction(document_.RegisterAction(std::move(action)));
    annotations_.push_back(std::move(annotation));
}

// ---------------------------------------------------------------- output

void TPDFPage::Save() {
    EndText();
    // Closes every "q" still open, the page's own last, so the stream is balanced even if restores
    // were never made.
    for (; depth_ > 1; --depth_) content_.Operator("Q");
    content_.Operator("Q");
    depth_ = 0;
    states_.resize(1);

    for (TPDFFontResource* font : fonts_) {
        // A font gets its object number from the first page saved that uses it; later pages reuse
        // that number.
        if (font->ObjectNumber() < 1) font->SetObjectNumber(document_.NextObjectNumber());
    }
    for (int index : images_) document_.Images().Item(index).Save(document_);
    // The resources and contents numbers are taken after the images are saved and before the
    // annotations are.
    resourcesNumber_ = document_.NextObjectNumber();
    contentsNumber_ = document_.NextObjectNumber();
    for (const auto& annotation : annotations_) annotation->Save(document_);

    std::string line;
    document_.StartObj(resourcesNumber_);
    line = " /ProcSet [/PDF ";
    if (procText_) line += "/Text ";
    if (procImageB_) line += "/ImageB ";
    if (procImageC_) line += "/ImageC ";
    line += "]";
    document_.WriteLine(line);
    // Each font resource is listed by its resource name and object number.
    if (!fonts_.empty()) {
        document_.WriteLine("/Font <<");
        for (TPDFFontResource* font : fonts_) {
            document_.WriteLine("/" + font->ResourceName() + " " + std::to_string(font->ObjectNumber()) + " 0 R");
        }
        document_.WriteLine(">>");
    }
    if (!images_.empty()) {
        document_.WriteLine(" /XObject <<");
        for (int index : images_) {
            const TPDFImage& image = document_.Images().Item(index);
            document_.WriteLine("/" + image.Name() + " " + std::to_string(image.ObjectNumber()) + " 0 R");
        }
        document_.WriteLine(">>");
    }
    document_.CloseDict();
    document_.EndObj();

    document_.StartObj(contentsNumber_);
    // With Flate compression, /Length is the compressed size; otherwise it is the raw content
    // size.
    if (document_.Compression() == TCompressionType::ctFlate) {
        const std::vector<std::uint8_t> packed = FlateCompress(content_.Text().data(), content_.Size());
        document_.WriteLine("/Length " + std::to_string(packed.size()));
        document_.WriteLine("/Filter /FlateDecode");
        document_.CloseDict();
        document_.WriteStreamData(contentsNumber_, packed.data(), packed.size());
    } else {
        document_.WriteLine("/Length " + std::to_string(content_.Size()));
        document_.CloseDict();
        document_.WriteStreamData(contentsNumber_, content_.Text().data(), content_.Size());
    }
    document_.EndObj();
    // The content's storage is released once it has been written.
    content_.Release();

    document_.StartObj(objectNumber_);
    document_.WriteLine("/Type /Page");
    document_.WriteLine("/Parent " + std::to_string(document_.PagesRootNumber()) + " 0 R");
    document_.WriteLine("/Resources " + std::to_string(resourcesNumber_) + " 0 R");
    document_.WriteLine("/Contents [" + std::to_string(contentsNumber_) + " 0 R]");
    // The MediaBox is in whole points, taken from width_ and height_.
    document_.WriteLine("/MediaBox [0 0 " + std::to_string(width_) + " " + std::to_string(height_) + "]");
    if (!annotations_.empty()) {
        document_.WriteLine("/Annots [");
        for (const auto& annotation : annotations_) {
            document_.WriteLine(std::to_string(annotation->ObjectNumber()) + " 0 R");
        }
        document_.WriteLine("]");
    }
    document_.CloseDict();
    document_.EndObj();

    annotations_.clear();
    annotations_.shrink_to_fit();
    saved_ = true;
}

}  // namespace sg
