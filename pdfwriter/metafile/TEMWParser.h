#pragma once

#include "platform/fonts/TFontMetrics.h"
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/EmfRecords.h"
#include "platform/metafile/TDcState.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sg {

class IFontService;
class IEMWTextOutput;
class TPDFPage;
class ITextMeasurer;
struct TPDFBitmap;

// A record the converter could not turn into page content, with the reason.
struct TEMWFailure {
    std::uint32_t RecordType = 0;
    std::size_t Offset = 0;
    std::string Message;
};

// Turns a page's enhanced metafile into content operators of the page.
//
// The converter walks the records in order, keeps the drawing state of the device context that
// recorded them (mapping, world transform, pen, brush, font, colours, text alignment, current
// position, clipping, saved states) and writes every drawing record through the page's drawing
// operations; text goes to the page's text output. A device-context model replays every record,
// so that RESTOREDC brings back exactly what was saved.
//
// Mapping: a logical point passes the window/viewport mapping, then the scale and offset of the
// world transform (its rotation and shear are not used), then the page's scale
// (Resolution / the reference device's pixels per inch).
//
// Colour, width, dash and font operators are written only when they change; after every "Q" the
// converter writes its state again, since "Q" brings back the page's older state.
//
// A record that cannot be converted (damaged, or refused by the writer) is skipped and the rest
// of the page converts; each such record is listed in Failures(), so that the caller can report
// it. Errors of the file system and of memory are not caught.
class TEMWParser {
public:
    // The page receives the operators; text goes to `text` (a text record without one fails).
    // `measurer` answers text metrics in logical units of the metafile's reference device;
    // `fonts` tells which faces are installed TrueType faces (none: every face counts as one).
    TEMWParser(TPDFPage& page, ITextMeasurer& measurer, IEMWTextOutput* text, IFontService* fonts);
    ~TEMWParser();
    TEMWParser(const TEMWParser&) = delete;
    TEMWParser& operator=(const TEMWParser&) = delete;

    // Takes the metafile (which must outlive the converter). Throws EmfError when the bytes are
    // not a metafile whose records tile it.
    void LoadMetafile(std::span<const std::uint8_t> bytes);
    // The extent of what was recorded, in page device units; below 1 either way means nothing
    // was drawn and nothing is to be converted.
    void GetMetafileSize(int& width, int& height) const;
    // Converts every record into operators of the page.
    void Execute();

    const std::vector<TEMWFailure>& Failures() const { return failures_; }

private:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Baseline, Bottom };

    struct TPenState {
        std::uint32_t Style = emf::PS_SOLID;
        double Width = 0;  // logical width × ratio × world scale
        std::uint32_t Color = 0;
    };

    // ---- frame and state (TEMWParser.cpp)
    void ResetState();
    void ExecuteRecord(const emf::Record& record, std::uint32_t type);
    void SetInText(bool on);
    double LogicalToDeviceX(double x) const;
    double LogicalToDeviceY(double y) const;
    double MapX(double x, bool point = true) const;
    double MapY(double y, bool point = true) const;
    double XRatio() const;
    double YRatio() const;
    double LengthX(double length) const;  // logical length to page device units
    double LengthY(double length) const;
    // A coordinate rounded to the nearest whole unit, held inside the 32-bit range (a damaged
    // metafile can ask for any size; NaN becomes 0).
    static std::int32_t RoundToInt32(double value);
    std::uint32_t ResolveColor(std::uint32_t color) const;
    void WriteFill(std::uint32_t color);
    void WriteStroke(std::uint32_t color);
    void SetBrushFill(bool onlyIfChanged);
    void SetTextFill();
    void SetPenStroke();
    void SetBackgroundFill();
    void WriteLineWidth();
    void PaintShape();
    void PaintLine();
    void ApplyPen(const emf::LogPen& pen);
    void ApplyBrush(const emf::LogBrush& brush);
    void ApplyFont(const emf::LogFontW& font);
    void SelectObject(std::uint32_t index);
    void RestoreDC();
    void TakeTransform();
    void SetTextAlign(std::uint32_t flags);
    // After a "Q": the page is back to an older state, so every cached value is written again.
    void RewriteState();

    // ---- drawing, clipping, paths (TEMWParser_draw.cpp)
    void DrawRecord(const emf::Record& record, std::uint32_t type);
    void Poly(const emf::Poly& record);
    void PolyPoly(const emf::PolyPoly& record);
    void PolyDraw(const emf::PolyDraw& record);
    void SetPixel(const emf::SetPixel& record);
    void BoxRule();
    void Box(const emf::Box& record);
    void RoundRect(const emf::RoundRect& record);
    void Arc(const emf::Arc& record);
    void AngleArc(const emf::AngleArc& record);
    void PathRecord(std::uint32_t type);
    void IntersectClipRect(const emf::RectL& rect);
    void SelectClipPath();
    void ClipRegion(const emf::Region& record);
    void FillRegion(const emf::Region& record);
    void CloseClip();
    void MapPoint(const emf::PointL& p, double& x, double& y) const;

    // ---- bitmaps (TEMWParser_image.cpp)
    void Blt(const emf::Blt& record);
    void StretchDIBits(const emf::StretchDIBits& record);
    void SetDIBitsToDevice(const emf::SetDIBitsToDevice& record);
    void FillDest(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy);
    void ShowBitmap(const TPDFBitmap& bitmap, double x, double y, double width, double height);

    // ---- text (TEMWParser_text.cpp)
    void TextRecord(const emf::TextOut& record);
    std::optional<TCharacterPlacement> CheckCombine(const std::u16string& text);
    void SmallTextRecord(const emf::SmallTextOut& record);
    IEMWTextOutput& Text();
    void SetCurrentFont();
    bool SetClipBefore(std::uint32_t options, const emf::RectL& rect, bool hasChars);
    void SetClipAfter();
    // After text clipped inside an earlier clip: that clip again, and the state written again.
    void ReopenClip();
    void CalcPosition(double advance, const emf::PointL& reference, double& x, double& y);
    double TextHeightOfWg();
    double HorizontalScaling();

    TPDFPage& page_;
    ITextMeasurer& measurer_;
    IEMWTextOutput* text_;
    IFontService* fonts_;

    std::span<const std::uint8_t> bytes_;
    std::optional<emf::Metafile> metafile_;
    std::vector<TEMWFailure> failures_;
    std::uint32_t currentType_ = 0;
    std::size_t currentOffset_ = 0;

    // The device context that recorded the metafile, as the records build it up.
    std::optional<TDcState> dc_;

    double xScale_ = 0.75;
    double yScale_ = 0.75;
    std::uint32_t mapMode_ = emf::MM_TEXT;
    emf::PointL windowOrg_, viewportOrg_;
    emf::SizeL windowExt_{1, 1}, viewportExt_{1, 1};
    bool viewportScaling_ = false, windowScaling_ = false;
    emf::ScaleExtent viewportScale_, windowScale_;
    double xMul_ = 1, yMul_ = 1, xOffset_ = 0, yOffset_ = 0;
    emf::PointL position_;
    TPenState pen_;
    std::uint32_t brushColor_ = 0;
    bool brushHollow_ = false;
    emf::LogFontW font_;
    bool fontChanged_ = true;
    std::uint32_t textColor_ = 0;
    std::uint32_t bkColor_ = 0xFFFFFF;
    bool bkOpaque_ = true;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    bool updatePosition_ = false;
    bool alternateFill_ = true;
    bool counterClockwise_ = true;
    bool inPath_ = false;
    bool inText_ = false;
    bool clipSaved_ = false;
    bool clipRectValid_ = false;
    double clipRect_[4] = {};
    // The colour the last fill-colour operator wrote; none after a "Q" (unknown then).
    std::optional<std::uint32_t> lastFill_;
    // Where the content of the path under construction begins (for SELECTCLIPPATH).
    std::optional<std::size_t> pathStart_;

    // Text clipping (SetClipBefore/After).
    bool textClipOpen_ = false;
    bool hadClip_ = false;
    std::optional<std::uint32_t> savedFill_;
    // A text record's advances in page units, kept from record to record.
    std::vector<double> advances_;
};

}  // namespace sg
