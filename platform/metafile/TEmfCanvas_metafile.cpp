// Metafile pictures played into a recording.

#include "platform/metafile/TEmfCanvas.h"

#include "base/Format.h"
#include "platform/metafile/EmfError.h"
#include "platform/metafile/EmfReader.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace sg {

using namespace emf;

namespace {

// Records that change the picture's logical-to-device mapping. PlayMetafile never copies them; it
// puts in their place one SETWORLDTRANSFORM composed from the picture's state after the record.
bool IsMappingRecord(std::uint32_t type) {
    switch (type) {
    case EMR_SETMAPMODE:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
        return true;
    default:
        return false;
    }
}

// Where the picture's device pixels go: x * ScaleX + OffsetX, y * ScaleY + OffsetY.
struct TPlacement {
    double ScaleX = 1, ScaleY = 1, OffsetX = 0, OffsetY = 0;

    // Inclusive bounds are widened to exclusive edges (right + 1), mapped, then floored and ceiled
    // back to inclusive, and min and max keep a mirrored placement valid. Example: {0, 0, 9, 9}
    // with ScaleX 2, OffsetX 5 gives x from 5 to 25, so left 5 and right 24. An empty rectangle
    // comes back unchanged, and the clamp keeps huge values within 32 bits.
    RectL Bounds(const RectL& b) const {
        if (b.right < b.left || b.bottom < b.top) return b;
        const double x0 = b.left * ScaleX + OffsetX, x1 = (b.right + 1.0) * ScaleX + OffsetX;
        const double y0 = b.top * ScaleY + OffsetY, y1 = (b.bottom + 1.0) * ScaleY + OffsetY;
        const auto whole = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -1e9, 1e9)); };
        return RectL{whole(std::floor(std::min(x0, x1))), whole(std::floor(std::min(y0, y1))),
                     whole(std::ceil(std::max(x0, x1)) - 1), whole(std::ceil(std::max(y0, y1)) - 1)};
    }

    // The picture's own mapping of logical to device pixels, then the placement, as one world
    // transform for a device context whose page mapping is the identity.
    XForm Compose(const TDcState& picture) const {
        // The picture's mapping is affine, so sampling it at (0,0), (1,0) and (0,1) gives its
        // translation and both column vectors. Example: if x maps to 2x + 3, then eM11 = 2 *
        // ScaleX and eDx = 3 * ScaleX + OffsetX.
        double x00, y00, x10, y10, x01, y01;
        picture.ToDevice(0, 0, x00, y00);
        picture.ToDevice(1, 0, x10, y10);
        picture.ToDevice(0, 1, x01, y01);
        XForm f;
        f.eM11 = static_cast<float>((x10 - x00) * ScaleX);
        f.eM12 = static_cast<float>((y10 - y00) * ScaleY);
        f.eM21 = static_cast<float>((x01 - x00) * ScaleX);
        f.eM22 = static_cast<float>((y01 - y00) * ScaleY);
        f.eDx = static_cast<float>(x00 * ScaleX + OffsetX);
        f.eDy = static_cast<float>(y00 * ScaleY + OffsetY);
        return f;
    }
};

// The picture's frame in its own device pixels; its bounds when the header gives no frame.
void PictureBox(const Header& h, double& left, double& top, double& right, double& bottom) {
    // Pixels per millimetre come from the device size over the physical size, with the micrometre
    // size preferred. The frame is in hundredths of a millimetre. Example: 1000 pixels over 250 mm
    // gives 4 per mm, so a frame right of 2500 becomes 100 pixels.
    double perMmX = 0, perMmY = 0;
    if (h.micrometers.cx > 0 && h.micrometers.cy > 0) {
        perMmX = h.device.cx * 1000.0 / h.micrometers.cx;
        perMmY = h.device.cy * 1000.0 / h.micrometers.cy;
    } else if (h.millimeters.cx > 0 && h.millimeters.cy > 0) {
        perMmX = static_cast<double>(h.device.cx) / h.millimeters.cx;
        perMmY = static_cast<double>(h.device.cy) / h.millimeters.cy;
    }
    // The frame is used only when both densities are known and the frame is not empty; otherwise
    // the inclusive bounds are made exclusive by adding one.
    if (perMmX > 0 && perMmY > 0 && h.frame.right > h.frame.left && h.frame.bottom > h.frame.top) {
        left = h.frame.left * perMmX / 100;
        top = h.frame.top * perMmY / 100;
        right = h.frame.right * perMmX / 100;
        bottom = h.frame.bottom * perMmY / 100;
        return;
    }
    left = h.bounds.left;
    top = h.bounds.top;
    right = h.bounds.right + 1.0;
    bottom = h.bounds.bottom + 1.0;
}

int PixelsPerInch(std::int32_t pixels, std::int32_t millimeters) {
    // Example: 1000 pixels over 254 mm gives 100 pixels per inch; a missing size falls back to 96.
    if (pixels <= 0 || millimeters <= 0) return 96;
    return std::clamp(static_cast<int>(std::lround(pixels * 25.4 / millimeters)), 1, 100000);
}

}  // namespace

bool TEmfCanvas::PlayMetafile(const TRect& rect, std::span<const std::uint8_t> data) {
    CheckOpen();
    // Parsing happens before anything is drawn, so a malformed picture throws while this recording
    // is untouched.
    const Metafile file = ReadMetafile(data);
    std::vector<Record> records = DecodeAll(file);
    records.pop_back();  // EMR_EOF
    const Header& header = file.header;
    double left, top, right, bottom;
    PictureBox(header, left, top, right, bottom);
    // The comparisons are negated so that a NaN size fails too.
    if (!(right - left >= 1) || !(bottom - top >= 1) || right - left > 1e7 || bottom - top > 1e7)
        throw EmfError(EMR_HEADER, 0, "the metafile's picture has no size");
    // A zero-sized target draws nothing but still succeeds, though only after the picture has been
    // parsed and sized.
    if (rect.Width() == 0 || rect.Height() == 0) return true;

    // The target in device pixels of this recording.
    double x0, y0, x1, y1;
    dc_.ToDevice(rect.Left, rect.Top, x0, y0);
    dc_.ToDevice(rect.Right, rect.Bottom, x1, y1);
    TPlacement place;
    // Maps the picture box onto the target corners. Example: a box from 0 to 100 onto device x 50
    // to 250 gives ScaleX 2 and OffsetX 50. A reversed rectangle or flipped mapping gives a
    // negative scale.
    place.ScaleX = (x1 - x0) / (right - left);
    place.ScaleY = (y1 - y0) / (bottom - top);
    place.OffsetX = x0 - left * place.ScaleX;
    place.OffsetY = y0 - top * place.ScaleY;

    // The records as they go into this recording, checked on a copy of the state before any is
    // written: the picture's state learns its own mapping and refuses what GDI would refuse; the
    // copy of this recording's state hands out object slots and checks the rewritten records.
    TDcState picture(PixelsPerInch(header.device.cx, header.millimeters.cx),
                     PixelsPerInch(header.device.cy, header.millimeters.cy), std::max<std::size_t>(header.handles, 1));
    // Checks run on a copy, so dc_ changes only through the Emit calls after every record has been
    // accepted.
    TDcState trial = dc_;
    const std::size_t depth = dc_.SaveDepth();
    std::vector<Record> out;
    // Applying each record to trial keeps its object table current, so FreeIndex never hands out a
    // slot taken earlier in the same picture.
    const auto add = [&](Record record, std::size_t at) {
        if (!trial.Apply(record)) throw EmfError(TypeOf(record), at, "the picture's record cannot be played here");
        out.push_back(std::move(record));
    };
    // SAVEDC lets the RESTOREDC at the end undo everything the picture changes. MM_TEXT and zero
    // origins make the page mapping the identity, which is what Compose assumes.
    add(NoParams{EMR_SAVEDC}, 0);
    add(Value{EMR_SETMAPMODE, MM_TEXT}, 0);
    add(Pair{EMR_SETWINDOWORGEX, 0, 0}, 0);
    add(Pair{EMR_SETVIEWPORTORGEX, 0, 0}, 0);
    add(Transform{EMR_SETWORLDTRANSFORM, place.Compose(picture), 0}, 0);
    // What a picture starts with when it is played.
    add(Value{EMR_SELECTOBJECT, StockIndex(WHITE_BRUSH)}, 0);
    add(Value{EMR_SELECTOBJECT, StockIndex(BLACK_PEN)}, 0);
    add(Value{EMR_SETTEXTCOLOR, 0}, 0);
    add(Value{EMR_SETBKCOLOR, 0xFFFFFF}, 0);
    add(Value{EMR_SETBKMODE, OPAQUE}, 0);
    add(Value{EMR_SETTEXTALIGN, 0}, 0);
    add(Value{EMR_SETPOLYFILLMODE, ALTERNATE}, 0);

    std::map<std::uint32_t, std::uint32_t> slots;  // the picture's object index, this recording's
    // Stock objects pass through unchanged; an index the picture never created is refused.
    const auto slotFor = [&](std::uint32_t index, std::size_t at) -> std::uint32_t {
        if ((index & kStockObjectFlag) != 0) return index;
        const auto found = slots.find(index);
        if (found == slots.end()) throw EmfError(EMR_SELECTOBJECT, at, Format("object %u is not there", index));
        return found->second;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        Record& record = records[i];
        // file.records begins with the header, which DecodeAll leaves out, so record i sits at
        // file.records[i + 1]; the offset only labels errors.
        const std::size_t at = file.records[i + 1].offset;
        const std::uint32_t type = TypeOf(record);
        // The depth is taken before Apply, so a RESTOREDC is measured against the states saved
        // before it.
        const std::int64_t pictureDepth = static_cast<std::int64_t>(picture.SaveDepth());
        if (!picture.Apply(record)) throw EmfError(type, at, "the picture's record is refused");
        // Unknown records and comments still update the picture's state but are not copied.
        if (std::holds_alternative<Unknown>(record) || std::holds_alternative<Comment>(record)) continue;
        if (IsMappingRecord(type)) {
            add(Transform{EMR_SETWORLDTRANSFORM, place.Compose(picture), 0}, at);
            continue;
        }
        if (type == EMR_RESTOREDC) {
            // Counted from the picture's own saved states, which lie above this recording's.
            const std::int32_t level = std::get<Value>(record).Signed();
            // A negative level counts back and a positive one names a state, both in the picture's
            // own count. The result is rewritten as a relative level. Example: at picture depth 2,
            // level 1 becomes -2, popping two states that all lie above the SAVEDC added first.
            const std::int64_t target = level < 0 ? pictureDepth + level + 1 : level;
            add(Value{EMR_RESTOREDC, static_cast<std::uint32_t>(static_cast<std::int32_t>(target - pictureDepth - 1))},
                at);
            continue;
        }
        std::uint32_t* created = nullptr;
        std::visit(
            [&](auto& r) {
                using R = std::decay_t<decltype(r)>;
                // Creation records get a slot of this recording; any record with bounds has them
                // moved by the placement.
                if constexpr (std::is_same_v<R, CreatePen> || std::is_same_v<R, ExtCreatePen> ||
                              std::is_same_v<R, CreateBrush> || std::is_same_v<R, CreateFont>) {
                    created = &r.index;
                } else if constexpr (requires { r.bounds; }) {
                    r.bounds = place.Bounds(r.bounds);
                }
            },
            record);
        if (created) {
            const std::uint32_t slot = trial.FreeIndex();
            // FreeIndex returns 0 when no slot is free.
            if (slot == 0) throw EmfError(type, at, "the metafile's object table is full");
            slots[*created] = slot;
            *created = slot;
        } else if (type == EMR_SELECTOBJECT || type == EMR_DELETEOBJECT) {
            Value& v = std::get<Value>(record);
            const std::uint32_t picked = v.value;
            v.value = slotFor(picked, at);
            if (type == EMR_DELETEOBJECT) slots.erase(picked);
        }
        add(std::move(record), at);
    }
    // Restores the state saved by the SAVEDC added first, whose level is depth + 1.
    add(Value{EMR_RESTOREDC, static_cast<std::uint32_t>(depth + 1)}, 0);
    // Objects the picture left undeleted are removed after the restore, when they are no longer
    // selected.
    for (const auto& [index, slot] : slots) add(Value{EMR_DELETEOBJECT, slot}, 0);

    // The picture covers its rectangle, so that a page holding nothing else is not taken for
    // empty even when the picture's records (rectangles, ellipses, text) carry no bounds.
    const auto whole = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -1e9, 1e9)); };
    // Bounds start from the whole placed picture box, then grow by every non-empty record bounds.
    RectL drawn = place.Bounds(RectL{whole(std::floor(left)), whole(std::floor(top)), whole(std::ceil(right) - 1),
                                     whole(std::ceil(bottom) - 1)});
    for (const Record& record : out) {
        std::visit(
            [&](const auto& r) {
                if constexpr (requires { r.bounds; }) {
                    // Only RectL bounds are counted.
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r.bounds)>, RectL>) {
                        if (r.bounds.right >= r.bounds.left && r.bounds.bottom >= r.bounds.top) {
                            drawn = drawn.right < drawn.left
                                        ? r.bounds
                                        : RectL{std::min(drawn.left, r.bounds.left), std::min(drawn.top, r.bounds.top),
                                                std::max(drawn.right, r.bounds.right),
                                                std::max(drawn.bottom, r.bounds.bottom)};
                        }
                    }
                }
            },
            record);
        // Emit writes any pending text first, then the record, and replays it on dc_.
        Emit(record);
    }
    // Adds the covered area to the recording's drawn bounds.
    if (drawn.right >= drawn.left) Include(drawn);
    return true;
}

}  // namespace sg
