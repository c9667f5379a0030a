#pragma once

#include "platform/metafile/EmfRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace sg {

// A GDI object as a device context keeps it: its logical description. Pens created by
// EXTCREATEPEN keep their whole style (end caps, joins, geometric flag).
using TDcObject = std::variant<std::monostate, emf::LogPen, emf::LogBrush, emf::LogFontW>;

// The logical description of a stock object (WHITE_BRUSH ... DC_PEN); monostate for a number
// that names no pen, brush or font (DEFAULT_PALETTE, 9, above 19).
TDcObject StockObjectValue(std::uint32_t number);

// Everything a device context holds that SaveDC keeps and RestoreDC brings back.
struct TDcValues {
    std::uint32_t mapMode = emf::MM_TEXT;
    emf::PointL windowOrg;
    emf::SizeL windowExt{1, 1};
    emf::PointL viewportOrg;
    emf::SizeL viewportExt{1, 1};
    emf::XForm transform;

    emf::LogPen pen;             // the selected pen's description
    std::uint32_t penIndex = 0;  // the index it was selected by (stock: high bit set)
    emf::LogBrush brush;
    std::uint32_t brushIndex = 0;
    emf::LogFontW font;
    std::uint32_t fontIndex = 0;

    std::uint32_t textColor = 0x000000;
    std::uint32_t bkColor = 0xFFFFFF;
    std::uint32_t bkMode = emf::OPAQUE;
    std::uint32_t textAlign = emf::TA_TOP | emf::TA_LEFT | emf::TA_NOUPDATECP;
    std::uint32_t polyFillMode = emf::ALTERNATE;
    std::uint32_t rop2 = emf::R2_COPYPEN;
    std::uint32_t stretchMode = emf::STRETCH_ANDSCANS;
    std::uint32_t arcDirection = emf::AD_COUNTERCLOCKWISE;
    std::uint32_t miterLimit = 10;
    std::uint32_t mapperFlags = 0;
    std::uint32_t layout = 0;
    emf::PointL brushOrg;
    emf::PointL position;  // the current position, logical units

    // The clip region's bounding box in device pixels (right and bottom outside); none while
    // nothing is clipped. Regions are kept as their bounding boxes.
    std::optional<emf::RectL> clipBox;

    TDcValues();
    bool operator==(const TDcValues&) const = default;
};

// The drawing state of a device context, computed from metafile records the way GDI computes it
// when it plays them: mapping mode, window and viewport, world transform, the object table and
// the selected objects, colours and modes, the current position, the clip box and the stack of
// saved states. The metafile recorder keeps one to know what the recorded records have set, and
// the metafile converter replays the records through one to learn what RESTOREDC brings back.
//
// Mapping follows GDI: world transform first, then window to viewport. The fixed metric modes
// map by the device's resolution with the y axis pointing up.
class TDcState {
public:
    static constexpr std::size_t kMaxHandles = 0xFFFF;

    // ppiX, ppiY: the resolution of the reference device. handleCount: the size of the object
    // table (a metafile header's nHandles); indices at or above it are ignored.
    explicit TDcState(int ppiX = 96, int ppiY = 96, std::size_t handleCount = kMaxHandles);

    // Replays one record. Drawing records change only the current position where GDI moves it.
    // False when GDI would refuse the record (an object index outside the table or naming an
    // empty slot, a RESTOREDC level without saved state, an invalid mode or extent); the state
    // is then unchanged.
    bool Apply(const emf::Record& record);

    const TDcValues& Values() const { return current_; }
    std::size_t SaveDepth() const { return saved_.size(); }

    // The object in a table slot; monostate for an empty slot or an index outside the table.
    const TDcObject& Object(std::uint32_t index) const;
    // The number of slots in use or used before: Object() of any index from here up is empty.
    std::size_t SlotCount() const { return objects_.size(); }
    // The lowest empty slot from 1 up, as GDI hands out indices; 0 when the table is full.
    std::uint32_t FreeIndex() const;
    // Whether the slot's object is selected in the current state or in a saved one.
    bool IsReferenced(std::uint32_t index) const;

    // A logical point in device pixels (unrounded).
    void ToDevice(double x, double y, double& deviceX, double& deviceY) const;
    // The device box of a logical box, both with right and bottom outside: the bounding box of
    // the mapped corners, widened to whole pixels.
    emf::RectL DeviceBox(const emf::RectL& logical) const;
    // The device pixels a logical box (right and bottom outside) covers, inclusive: the
    // bounding box of its mapped corners.
    emf::RectL DeviceBounds(const emf::RectL& logical) const;
    // Device pixels per logical unit along x and y (the scale of window, viewport and transform).
    double ScaleX() const;
    double ScaleY() const;

private:
    bool SetMapMode(std::uint32_t mode);
    void AdjustIsotropic();
    bool SelectObject(std::uint32_t index);
    bool RestoreDC(std::int32_t level);
    bool ModifyTransform(const emf::XForm& xform, std::uint32_t mode);
    bool ClipRegion(const emf::Region& record);
    void IntersectClip(const emf::RectL& deviceBox);
    void MoveAlongArc(const emf::Arc& arc);

    int ppiX_;
    int ppiY_;
    std::vector<TDcObject> objects_;  // slot 0 stays empty
    std::size_t handleCount_;
    TDcValues current_;
    std::vector<TDcValues> saved_;
};

}  // namespace sg
