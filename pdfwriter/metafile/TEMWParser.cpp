/*
 * Replays the records of an enhanced metafile onto a PDF page. LoadMetafile parses the bytes, and
 * Execute walks the records. For each record the device context dc_ learns it first, then
 * ExecuteRecord updates the parser's mapping, colour, object and text-mode state or hands drawing
 * and text records on. Points pass through the window and viewport mapping, the diagonal and
 * translation of the world transform, and the reference-to-page scale. lastFill_ remembers the
 * fill last written so that unchanged colours are skipped. inText_ marks a run of text records,
 * which any record outside KeepsTextMode ends.
 */
#include "pdfwriter/metafile/TEMWParser.h"

#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/metafile/IEMWTextOutput.h"
#include "platform/metafile/EmfError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace sg {

using namespace emf;

namespace {

// The system's default palette, as COLORREF values; the palette-index colours 0x01000000 to
// 0x01000013 name its entries.
constexpr std::uint32_t kDefaultPalette[20] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6,
    0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// These follow COLORREF order, with red in the low byte: 0x00FF8000 gives red 0, green 128/255 and
// blue 1.
double Red(std::uint32_t c) { return (c & 0xFF) / 255.0; }
double Green(std::uint32_t c) { return ((c >> 8) & 0xFF) / 255.0; }
double Blue(std::uint32_t c) { return ((c >> 16) & 0xFF) / 255.0; }

bool IsTextRecord(std::uint32_t type) {
    return type == EMR_EXTTEXTOUTA || type == EMR_EXTTEXTOUTW || type == EMR_SMALLTEXTOUT;
}

// Records that leave text mode as it is.
bool KeepsTextMode(std::uint32_t type) {
    switch (type) {
    case EMR_SETBKMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_MOVETOEX:
    case EMR_SAVEDC:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_CREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_DELETEOBJECT:
    case EMR_BITBLT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_SMALLTEXTOUT:
        return true;
    default:
        return false;
    }
}

// The dash pattern of a pen style; null for the styles that write none.
const char* DashOf(std::uint32_t style) {
    switch (style) {
    case PS_DASH:
        return "[4 4] 0";
    case PS_DOT:
        return "[1 1] 0";
    case PS_DASHDOT:
        return "[4 1 1 1] 0";
    case PS_DASHDOTDOT:
        return "[4 1 1 1 1 1] 0";
    case PS_NULL:
        return nullptr;
    default:
        return "[] 0";
    }
}

bool SameFace(const LogFontW& a, const LogFontW& b) {
    for (int i = 0; i < kFaceNameChars; ++i) {
        if (a.faceName[i] != b.faceName[i]) return false;
        if (a.faceName[i] == 0) break;
    }
    return true;
}

}  // namespace

// xScale_ and yScale_ turn reference-device pixels into page units. With Scale() 1 and a reference
// of 96 ppi, 72 / 96 gives 0.75.
TEMWParser::TEMWParser(TPDFPage& page, ITextMeasurer& measurer, IEMWTextOutput* text, IFontService* fonts)
    : page_(page), measurer_(measurer), text_(text), fonts_(fonts) {
    const TPDFEMFParseOptions& options = page.Document().EMFOptions();
    const double resolution = page.Scale() * 72.0;
    xScale_ = resolution / options.ReferencePpiX;
    yScale_ = resolution / options.ReferencePpiY;
}

TEMWParser::~TEMWParser() = default;

void TEMWParser::LoadMetafile(std::span<const std::uint8_t> bytes) {
    bytes_ = bytes;
    metafile_ = ReadMetafile(bytes);
}

// Both sizes stay 0 without a loaded metafile. Otherwise the bounds' right and bottom are scaled
// and 1 is added: a right edge of 99 at 0.75 gives nearbyint(74.25) + 1 = 75.
void TEMWParser::GetMetafileSize(int& width, int& height) const {
    width = 0;
    height = 0;
    if (!metafile_) return;
    const RectL& b = metafile_->header.bounds;
    width = RoundToInt32(std::nearbyint(b.right * xScale_) + 1.0);
    height = RoundToInt32(std::nearbyint(b.bottom * yScale_) + 1.0);
}

// NaN gives 0, and values beyond the int32 range clamp to its ends: 3e9 gives 2147483647 rather
// than an out-of-range conversion.
std::int32_t TEMWParser::RoundToInt32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::nearbyint(value), kLow, kHigh));
}

// ---------------------------------------------------------------- the walk

void TEMWParser::Execute() {
    if (!metafile_) return;
    const TPDFEMFParseOptions& options = page_.Document().EMFOptions();
    // Each run gets a fresh device context, sized by the header's handle count. It is reset at the
    // end, so its objects and saved states never carry over to another Execute.
    dc_.emplace(options.ReferencePpiX, options.ReferencePpiY, metafile_->header.handles);
    font_ = dc_->Values().font;
    xMul_ = yMul_ = 1;
    xOffset_ = yOffset_ = 0;
    if (text_) {
        text_->SetHorizontalScaling(100);
        text_->SetCharacterSpacing(0);
        text_->SetWordSpacing(0);
    }
    page_.SetLineCap(static_cast<int>(options.LineCap));
    page_.SetLineJoin(static_cast<int>(options.LineJoin));
    ResetState();
    // The device context starts with BLACK_PEN: a cosmetic pen of one device pixel. Left at
    // width 0, frames drawn with it before any other pen would not be stroked at all.
    pen_ = TPenState{PS_SOLID, XRatio() * xMul_, 0};
    WriteLineWidth();

    for (const RecordView& view : metafile_->records) {
        currentType_ = view.type;
        currentOffset_ = view.offset;
        if (view.type == EMR_HEADER || view.type == EMR_EOF) continue;
        try {
            const Record record = Decode(view);
            ExecuteRecord(record, view.type);
        } catch (const std::bad_alloc&) { throw; } catch (const IoError&) {
            throw;
        } catch (const std::exception& e) { failures_.push_back(TEMWFailure{view.type, view.offset, e.what()}); }
    }
    // A graphics state still saved for a clip is restored here, so that the page's save and
    // restore operators pair up.
    if (clipSaved_) {
        SetInText(false);
        page_.GStateRestore();
        clipSaved_ = false;
    }
    // The text output is left with default spacing and scaling, and with top-of-line positioning.
    if (text_) {
        text_->SetTextBaseline(false);
        text_->SetHorizontalScaling(100);
        text_->SetCharacterSpacing(0);
        text_->SetWordSpacing(0);
    }
    dc_.reset();
}

void TEMWParser::ResetState() {
    vAlign_ = VAlign::Top;
    hAlign_ = HAlign::Left;
    updatePosition_ = false;
    clipSaved_ = false;
    inPath_ = false;
    pathStart_.reset();
    bkOpaque_ = true;
    alternateFill_ = true;
    counterClockwise_ = true;
    xMul_ = yMul_ = 1;
    xOffset_ = yOffset_ = 0;
    fontChanged_ = true;
    mapMode_ = MM_TEXT;
    brushHollow_ = false;
    position_ = PointL{};
    viewportExt_ = SizeL{1, 1};
    windowExt_ = SizeL{1, 1};
    viewportScale_ = ScaleExtent{EMR_SCALEVIEWPORTEXTEX, 1, 1, 1, 1};
    windowScale_ = ScaleExtent{EMR_SCALEWINDOWEXTEX, 1, 1, 1, 1};
    viewportScaling_ = windowScaling_ = false;
    // A lastFill_ of 0 matches PDF's initial black fill, so a first black brush writes no colour
    // operator.
    lastFill_ = 0;
    bkColor_ = 0xFFFFFF;  // the reference device's background
}

void TEMWParser::ExecuteRecord(const Record& record, std::uint32_t type) {
    // Text inside a path bracket is dropped before the device context sees it.
    if (inPath_ && IsTextRecord(type)) return;
    // Any record outside KeepsTextMode ends text mode, which writes the brush colour back as the
    // fill. A text record then enters text mode.
    if (inText_ && !KeepsTextMode(type)) SetInText(false);
    if (IsTextRecord(type)) SetInText(true);

    // The device context learns every record first; object records that it refuses (an index
    // outside the table, an empty slot) do nothing here either.
    const bool accepted = dc_->Apply(record);

    switch (type) {
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX: {
        // One Pair carries all four window and viewport records, and each record fills only its
        // own member.
        const auto& p = std::get<Pair>(record);
        if (type == EMR_SETWINDOWEXTEX) windowExt_ = SizeL{p.x, p.y};
        if (type == EMR_SETWINDOWORGEX) windowOrg_ = PointL{p.x, p.y};
        if (type == EMR_SETVIEWPORTEXTEX) viewportExt_ = SizeL{p.x, p.y};
        if (type == EMR_SETVIEWPORTORGEX) viewportOrg_ = PointL{p.x, p.y};
        return;
    }
    case EMR_SCALEVIEWPORTEXTEX:
        viewportScaling_ = true;
        viewportScale_ = std::get<ScaleExtent>(record);
        return;
    case EMR_SCALEWINDOWEXTEX:
        windowScaling_ = true;
        windowScale_ = std::get<ScaleExtent>(record);
        return;
    case EMR_SETMAPMODE:
        mapMode_ = std::get<Value>(record).value;
        // The font is marked for rewriting with the next text.
        fontChanged_ = true;
        return;
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
        TakeTransform();
        return;
    case EMR_SAVEDC:
        // A save needs no work here: the device context keeps the saved values, and RestoreDC
        // reads them back.
        return;
    case EMR_RESTOREDC:
        if (accepted) RestoreDC();
        return;
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_DELETEOBJECT:
        return;  // the device context keeps the table
    case EMR_SELECTOBJECT:
        if (accepted) SelectObject(std::get<Value>(record).value);
        return;
    case EMR_SETBKMODE:
        bkOpaque_ = std::get<Value>(record).value != TRANSPARENT;
        return;
    case EMR_SETPOLYFILLMODE:
        alternateFill_ = std::get<Value>(record).value == ALTERNATE;
        return;
    case EMR_SETTEXTALIGN:
        SetTextAlign(std::get<Value>(record).value);
        return;
    case EMR_SETTEXTCOLOR:
        textColor_ = std::get<Value>(record).value;
        if (inText_) SetTextFill();
        return;
    case EMR_SETBKCOLOR:
        bkColor_ = std::get<Value>(record).value;
        return;
    case EMR_MOVETOEX: {
        const auto& p = std::get<Pair>(record);
        position_ = PointL{p.x, p.y};
        // Outside a path the move only updates the current position; inside one it also starts a
        // subpath on the page.
        if (inPath_) {
            SetInText(false);
            page_.MoveTo(MapX(p.x), MapY(p.y));
        }
        return;
    }
    case EMR_SETARCDIRECTION:
        counterClockwise_ = std::get<Value>(record).value == AD_COUNTERCLOCKWISE;
        return;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
        TextRecord(std::get<TextOut>(record));
        return;
    case EMR_SMALLTEXTOUT:
        SmallTextRecord(std::get<SmallTextOut>(record));
        return;
    default:
        DrawRecord(record, type);
        return;
    }
}

// Leaving text mode writes the brush colour back as the fill, but only when it differs from the
// fill last written.
void TEMWParser::SetInText(bool on) {
    if (inText_ == on) return;
    inText_ = on;
    if (!on) SetBrushFill(true);
}

// ---------------------------------------------------------------- mapping

double TEMWParser::LogicalToDeviceX(double x) const {
    if (windowScaling_ && windowScale_.xNum != 0) x = x * windowScale_.xDenom / windowScale_.xNum;
    double v;
    if ((mapMode_ == MM_ISOTROPIC || mapMode_ == MM_ANISOTROPIC) && windowExt_.cx != 0) {
        v = (x - windowOrg_.x) * viewportExt_.cx / windowExt_.cx + viewportOrg_.x;
    } else {
        v = x - windowOrg_.x + viewportOrg_.x;
    }
    if (viewportScaling_ && viewportScale_.xDenom != 0) v = v * viewportScale_.xNum / viewportScale_.xDenom;
    return v;
}

double TEMWParser::LogicalToDeviceY(double y) const {
    if (windowScaling_ && windowScale_.yNum != 0) y = y * windowScale_.yDenom / windowScale_.yNum;
    double v;
    if ((mapMode_ == MM_ISOTROPIC || mapMode_ == MM_ANISOTROPIC) && windowExt_.cy != 0) {
        v = (y - windowOrg_.y) * viewportExt_.cy / windowExt_.cy + viewportOrg_.y;
    } else {
        v = y - windowOrg_.y + viewportOrg_.y;
    }
    if (viewportScaling_ && viewportScale_.yDenom != 0) v = v * viewportScale_.yNum / viewportScale_.yDenom;
    return v;
}

// A point goes through the logical mapping, the world transform's scale and offset, and the
// reference scale. A value that is not a point gets the reference scale alone.
double TEMWParser::MapX(double x, bool point) const {
    return point ? LogicalToDeviceX(x) * xMul_ * xScale_ + xOffset_ : x * xScale_;
}

double TEMWParser::MapY(double y, bool point) const {
    return point ? LogicalToDeviceY(y) * yMul_ * yScale_ + yOffset_ : y * yScale_;
}

// Gives the device pixels that one logical unit spans horizontally. It is 1 under MM_TEXT or with
// a zero extent, otherwise the absolute extent ratio: a viewport of 500 over a window of 1000
// gives 0.5.
double TEMWParser::XRatio() const {
    if (mapMode_ == MM_TEXT || windowExt_.cx == 0) return 1;
    return std::fabs(static_cast<double>(viewportExt_.cx) / windowExt_.cx);
}

double TEMWParser::YRatio() const {
    if (mapMode_ == MM_TEXT || windowExt_.cy == 0) return 1;
    return std::fabs(static_cast<double>(viewportExt_.cy) / windowExt_.cy);
}

double TEMWParser::LengthX(double length) const { return length * XRatio() * xScale_ * xMul_; }
double TEMWParser::LengthY(double length) const { return length * YRatio() * yScale_ * yMul_; }

// Only the world transform's diagonal and translation are taken. The translation is in reference
// pixels and is scaled to page units here, while the diagonal multiplies mapped points.
void TEMWParser::TakeTransform() {
    const XForm& t = dc_->Values().transform;
    xMul_ = t.eM11;
    yMul_ = t.eM22;
    xOffset_ = xScale_ * t.eDx;
    yOffset_ = yScale_ * t.eDy;
}

// ---------------------------------------------------------------- colours and paint

std::uint32_t TEMWParser::ResolveColor(std::uint32_t color) const {
    // Values in the palette-index range pick a table entry by their low byte; all other values
    // pass through unchanged.
    if (color >= 0x01000000 && color <= 0x01000013) return kDefaultPalette[color & 0xFF];
    return color;
}

void TEMWParser::WriteFill(std::uint32_t color) {
    lastFill_ = color;
    page_.SetRGBFillColor(Red(color), Green(color), Blue(color));
}

void TEMWParser::WriteStroke(std::uint32_t color) { page_.SetRGBStrokeColor(Red(color), Green(color), Blue(color)); }

void TEMWParser::SetBrushFill(bool onlyIfChanged) {
    brushColor_ = ResolveColor(brushColor_);
    if (!onlyIfChanged || lastFill_ != brushColor_) WriteFill(brushColor_);
}

void TEMWParser::SetTextFill() {
    // Palette indexes are resolved for text too: written as they are, they would come out
    // almost black.
    const std::uint32_t color = ResolveColor(textColor_);
    if (lastFill_ != color || fontChanged_) WriteFill(color);
}

void TEMWParser::SetPenStroke() {
    pen_.Color = ResolveColor(pen_.Color);
    WriteStroke(pen_.Color);
}

void TEMWParser::SetBackgroundFill() {
    const std::uint32_t color = ResolveColor(bkColor_);
    if (lastFill_ != color) WriteFill(color);
}

void TEMWParser::WriteLineWidth() { page_.SetLineWidth(xScale_ * pen_.Width); }

void TEMWParser::PaintLine() {
    if (pen_.Style == PS_NULL) {
        page_.NewPath();
    } else {
        page_.Stroke();
    }
}

// A hollow brush strokes only, a null pen fills only, and otherwise the shape is both filled and
// stroked. The ALTERNATE fill mode selects the even-odd rule.
void TEMWParser::PaintShape() {
    if (brushHollow_) {
        PaintLine();
    } else if (pen_.Style == PS_NULL) {
        if (alternateFill_) {
            page_.EoFill();
        } else {
            page_.Fill();
        }
    } else if (alternateFill_) {
        page_.EoFillAndStroke();
    } else {
        page_.FillAndStroke();
    }
}

// Runs after a graphics-state restore, which returns the page's colours, width and dash to their
// saved values. Clearing lastFill_ and setting fontChanged_ make the next writes unconditional,
// and the pen and brush are written again. A zero width is not written.
void TEMWParser::RewriteState() {
    lastFill_.reset();
    fontChanged_ = true;
    SetPenStroke();
    SetBrushFill(false);
    if (pen_.Width != 0) WriteLineWidth();
    if (const char* dash = DashOf(pen_.Style)) page_.SetDash(dash);
}

// ---------------------------------------------------------------- objects

void TEMWParser::ApplyPen(const LogPen& pen) {
    const std::uint32_t color = ResolveColor(pen.color);
    if (color != pen_.Color) {
        pen_.Color = color;
        SetPenStroke();
    }
    // Pens wider than one unit are drawn solid whatever their style. A style change writes its
    // dash, or writes none for PS_NULL.
    const std::uint32_t style = pen.width.x > 1 ? PS_SOLID : (pen.style & PS_STYLE_MASK);
    if (style != pen_.Style) {
        pen_.Style = style;
        if (const char* dash = DashOf(style)) page_.SetDash(dash);
    }
    // A zero-width pen draws one logical pixel; the width is written only when that changes.
    const double width = XRatio() * (pen.width.x == 0 ? 1 : pen.width.x) * xMul_;
    if (pen_.Width != width) {
        pen_.Width = width;
        WriteLineWidth();
    }
}

void TEMWParser::ApplyBrush(const LogBrush& brush) {
    brushHollow_ = false;
    // In text mode the brush colour is only stored; SetInText writes it as the fill when text mode
    // ends.
    if (brush.color != brushColor_) {
        brushColor_ = brush.color;
        if (!inText_) SetBrushFill(true);
    }
    brushHollow_ = brush.style == BS_NULL;
}

void TEMWParser::ApplyFont(const LogFontW& font) {
    // The width counts: the engine's double-width fonts differ from the normal ones only there.
    if (!SameFace(font, font_) || font.weight != font_.weight || font.italic != font_.italic ||
        font.underline != font_.underline || font.strikeOut != font_.strikeOut || font.charSet != font_.charSet ||
        font.height != font_.height || font.width != font_.width) {
        font_ = font;
        fontChanged_ = true;
    } else if (font.escapement != font_.escapement || font.orientation != font_.orientation) {
        font_ = font;
    }
}

void TEMWParser::SelectObject(std::uint32_t index) {
    // Stock objects do not use the device context's table. Brush numbers up to NULL_BRUSH take a
    // colour from the local table, the two stock pens reset colour, style and width, and NULL_PEN
    // changes only the style. Stock fonts in the range keep the current font but take the face
    // Arial. Other stock numbers do nothing.
    if (index & kStockObjectFlag) {
        const std::uint32_t number = index & ~kStockObjectFlag;
        static constexpr std::uint32_t kStockBrushColors[6] = {0xFFFFFF, 0xAAAAAA, 0x808080, 0x666666, 0, 0xFFFFFF};
        if (number <= NULL_BRUSH) {
            brushColor_ = kStockBrushColors[number];
            brushHollow_ = number == NULL_BRUSH;
            if (!inText_) SetBrushFill(true);
        } else if (number == WHITE_PEN || number == BLACK_PEN) {
            pen_.Color = number == WHITE_PEN ? 0xFFFFFF : 0;
            WriteStroke(pen_.Color);
            if (pen_.Style != PS_SOLID) {
                pen_.Style = PS_SOLID;
                page_.NoDash();
            }
            pen_.Width = XRatio() * xMul_;
            WriteLineWidth();
        } else if (number == NULL_PEN) {
            pen_.Style = PS_NULL;
        } else if (number >= OEM_FIXED_FONT && number <= SYSTEM_FONT) {
            LogFontW font = font_;
            std::fill(std::begin(font.faceName), std::end(font.faceName), u'\0');
            const char16_t arial[] = u"Arial";
            std::copy(std::begin(arial), std::end(arial), font.faceName);
            font_ = font;
            fontChanged_ = true;
        }
        return;
    }
    // Pens, brushes and fonts are applied by kind; any other object in the slot is ignored.
    const TDcObject& object = dc_->Object(index);
    if (const auto* pen = std::get_if<LogPen>(&object)) {
        ApplyPen(*pen);
    } else if (const auto* brush = std::get_if<LogBrush>(&object)) {
        ApplyBrush(*brush);
    } else if (const auto* font = std::get_if<LogFontW>(&object)) {
        ApplyFont(*font);
    }
}

// ---------------------------------------------------------------- saved states

void TEMWParser::RestoreDC() {
    // When a clip's graphics state is open, the page state is restored first, and RewriteState
    // writes back everything that restore reset.
    bool restored = false;
    if (clipSaved_) {
        SetInText(false);
        page_.GStateRestore();
        clipSaved_ = false;
        clipRectValid_ = false;
        restored = true;
    }
    // The world transform, map mode, colours, fill mode and mapping members are all taken from the
    // device context's restored values.
    TakeTransform();
    const TDcValues& v = dc_->Values();
    mapMode_ = v.mapMode;
    bkOpaque_ = v.bkMode != TRANSPARENT;
    textColor_ = v.textColor;
    if (inText_) SetTextFill();
    bkColor_ = v.bkColor;
    alternateFill_ = v.polyFillMode == ALTERNATE;
    viewportExt_ = v.viewportExt;
    windowExt_ = v.windowExt;
    viewportOrg_ = v.viewportOrg;
    windowOrg_ = v.windowOrg;
    if (restored) {
        // Everything is written again below: take the restored objects without writing them.
        pen_.Color = ResolveColor(v.pen.color);
        pen_.Style = v.pen.width.x > 1 ? PS_SOLID : (v.pen.style & PS_STYLE_MASK);
        pen_.Width = XRatio() * (v.pen.width.x == 0 ? 1 : v.pen.width.x) * xMul_;
        brushColor_ = v.brush.color;
        brushHollow_ = v.brush.style == BS_NULL;
    } else {
        // Without a page restore, ApplyPen and ApplyBrush write only what differs from the current
        // state.
        ApplyPen(v.pen);
        ApplyBrush(v.brush);
    }
    ApplyFont(v.font);
    SetTextAlign(v.textAlign);
    // The arc direction always returns to counterclockwise, whatever the saved state held.
    counterClockwise_ = true;
    if (restored) RewriteState();
}

void TEMWParser::SetTextAlign(std::uint32_t flags) {
    // The values 2 and 4 choose the horizontal alignment: 0 is left, 2 right and 6 centre, while 4
    // alone keeps the previous one. The values 8 and 16 choose the vertical alignment the same
    // way: 0 is top, 8 bottom and 24 baseline.
    switch (flags & 6) {
    case 0:
        hAlign_ = HAlign::Left;
        break;
    case 2:
        hAlign_ = HAlign::Right;
        break;
    case 6:
        hAlign_ = HAlign::Center;
        break;
    default:
        break;
    }
    switch (flags & 24) {
    case 0:
        vAlign_ = VAlign::Top;
        break;
    case 8:
        vAlign_ = VAlign::Bottom;
        break;
    case 24:
        vAlign_ = VAlign::Baseline;
        break;
    default:
        break;
    }
    updatePosition_ = (flags & TA_UPDATECP) != 0;
}

}  // namespace sg
