/*
 * Checks TDcState, which applies metafile records one at a time to a model of a device context and
 * reports the result. Each test builds a fresh TDcState and feeds it records through Apply, whose
 * boolean result says whether the record was taken. It then inspects Values, SaveDepth, the object
 * table or the coordinate mapping. Records are built directly as variant types such as Value,
 * Pair, Box and Transform, so no metafile bytes are involved.
 */
#include "platform/metafile/TDcState.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using namespace emf;

// Builds a record that carries one 32-bit parameter, such as a colour, a mode, an object index or
// a save level.
Value Val(std::uint32_t type, std::uint32_t value) { return Value{type, value}; }

TEST(DcState, StartsWithTheDefaultsOfANewDeviceContext) {
    TDcState dc;
    const TDcValues& v = dc.Values();
    EXPECT_EQ(v.penIndex, StockIndex(BLACK_PEN));
    EXPECT_EQ(v.brush, (LogBrush{BS_SOLID, 0xFFFFFF, 0}));
    EXPECT_EQ(v.fontIndex, StockIndex(SYSTEM_FONT));
    EXPECT_EQ(v.bkMode, OPAQUE);
    EXPECT_EQ(v.bkColor, 0xFFFFFFu);
    EXPECT_EQ(v.textAlign, 0u);
    EXPECT_EQ(v.mapMode, MM_TEXT);
    EXPECT_FALSE(v.clipBox);
}

// Four saves leave depth 4 with colour 5 current. Level -1 pops the newest save (colour 4, depth
// 3). Level 2 counts from the bottom, so it returns to the second save and drops it and everything
// above it (colour 2, depth 1).
TEST(DcState, RestoreDCTakesRelativeAndAbsoluteLevels) {
    TDcState dc;
    std::vector<std::uint32_t> colours;
    for (std::uint32_t c = 1; c <= 4; ++c) {  // saved states 1 to 4 hold colours 1 to 4
        dc.Apply(Val(EMR_SETTEXTCOLOR, c));
        dc.Apply(NoParams{EMR_SAVEDC});
    }
    dc.Apply(Val(EMR_SETTEXTCOLOR, 5));

    // The record field is unsigned, so a relative level is passed as the bit pattern of the
    // negative number.
    EXPECT_TRUE(dc.Apply(Val(EMR_RESTOREDC, static_cast<std::uint32_t>(-1))));
    EXPECT_EQ(dc.Values().textColor, 4u);
    EXPECT_EQ(dc.SaveDepth(), 3u);
    EXPECT_TRUE(dc.Apply(Val(EMR_RESTOREDC, 2)));  // the state the second SaveDC kept
    EXPECT_EQ(dc.Values().textColor, 2u);
    EXPECT_EQ(dc.SaveDepth(), 1u);

    // With one state saved, absolute level 2 and relative level -2 both point past the stack.
    for (std::int32_t bad : {0, 2, -2}) {  // nothing saved at these levels: nothing changes
        EXPECT_FALSE(dc.Apply(Val(EMR_RESTOREDC, static_cast<std::uint32_t>(bad)))) << bad;
        EXPECT_EQ(dc.Values().textColor, 2u);
        EXPECT_EQ(dc.SaveDepth(), 1u);
    }
    EXPECT_TRUE(dc.Apply(Val(EMR_RESTOREDC, static_cast<std::uint32_t>(-1))));
    EXPECT_EQ(dc.Values().textColor, 1u);
    EXPECT_EQ(dc.SaveDepth(), 0u);
}

TEST(DcState, RestoreBringsBackObjectsModesTransformAndClip) {
    TDcState dc;
    dc.Apply(CreatePen{1, LogPen{PS_DASH, PointL{3, 0}, 0x0000FF}});
    dc.Apply(Val(EMR_SELECTOBJECT, 1));
    dc.Apply(Val(EMR_SETBKMODE, TRANSPARENT));
    dc.Apply(NoParams{EMR_SAVEDC});
    // A copy of the whole value set, taken after the save so that the restore must reproduce it
    // field by field.
    const TDcValues saved = dc.Values();

    dc.Apply(Val(EMR_SELECTOBJECT, StockIndex(NULL_PEN)));
    dc.Apply(Val(EMR_SELECTOBJECT, StockIndex(NULL_BRUSH)));
    dc.Apply(Val(EMR_SETBKMODE, OPAQUE));
    dc.Apply(Val(EMR_SETARCDIRECTION, AD_CLOCKWISE));
    dc.Apply(Val(EMR_SETMAPMODE, MM_LOMETRIC));
    dc.Apply(Transform{EMR_SETWORLDTRANSFORM, XForm{2, 0, 0, 2, 5, 5}, 0});
    dc.Apply(Box{EMR_INTERSECTCLIPRECT, RectL{0, 0, 10, 10}});
    dc.Apply(Pair{EMR_MOVETOEX, 7, 8});
    // Confirms the stock null pen really replaced the dashed pen, so the comparison after the
    // restore proves something.
    EXPECT_EQ(dc.Values().pen.style, PS_NULL);

    dc.Apply(Val(EMR_RESTOREDC, static_cast<std::uint32_t>(-1)));
    EXPECT_EQ(dc.Values(), saved);
    EXPECT_EQ(dc.Values().pen, (LogPen{PS_DASH, PointL{3, 0}, 0x0000FF}));
}

TEST(DcState, ObjectsLiveInSlotsThatSelectionAndDeletionRespect) {
    TDcState dc(96, 96, 4);  // a header's nHandles of 4: slots 1 to 3
    EXPECT_EQ(dc.FreeIndex(), 1u);
    EXPECT_TRUE(dc.Apply(CreateBrush{1, LogBrush{BS_SOLID, 0x00FF00, 0}}));
    EXPECT_TRUE(dc.Apply(CreateFont{3, LogFontW{}, {}}));
    // FreeIndex gives the lowest empty slot: 1 and 3 are taken, so 2.
    EXPECT_EQ(dc.FreeIndex(), 2u);
    EXPECT_FALSE(dc.Apply(CreatePen{4, LogPen{}}));    // outside the table
    EXPECT_FALSE(dc.Apply(CreatePen{0, LogPen{}}));    // slot 0 stands for the metafile
    EXPECT_FALSE(dc.Apply(Val(EMR_SELECTOBJECT, 2)));  // empty slot
    EXPECT_FALSE(dc.Apply(Val(EMR_SELECTOBJECT, 4)));

    EXPECT_TRUE(dc.Apply(Val(EMR_SELECTOBJECT, 1)));
    EXPECT_EQ(dc.Values().brush.color, 0x00FF00u);
    // IsReferenced is true for the selected slot; the font in slot 3 was created but never
    // selected.
    EXPECT_TRUE(dc.IsReferenced(1));
    EXPECT_FALSE(dc.IsReferenced(3));
    EXPECT_TRUE(dc.Apply(Val(EMR_DELETEOBJECT, 1)));
    EXPECT_EQ(dc.Values().brush.color, 0x00FF00u);  // the selection keeps its description
    EXPECT_FALSE(dc.Apply(Val(EMR_DELETEOBJECT, 1)));
    // The deletion emptied slot 1, so it is the lowest free slot again.
    EXPECT_EQ(dc.FreeIndex(), 1u);

    EXPECT_TRUE(dc.Apply(Val(EMR_SELECTOBJECT, StockIndex(WHITE_PEN))));
    EXPECT_EQ(dc.Values().pen.color, 0xFFFFFFu);
    EXPECT_FALSE(dc.Apply(Val(EMR_SELECTOBJECT, StockIndex(DEFAULT_PALETTE))));
}

TEST(DcState, MapsThroughWindowViewportAndTransform) {
    struct Case {
        const char* name;
        std::vector<Record> records;
        double x, y;  // logical point
        double deviceX, deviceY;
    };
    // Worked cases. Low metric: 254 tenths of a millimetre is one inch, 96 pixels here, with y
    // negated. Twips: 1440 is also one inch. Isotropic: the smaller scale, min(200/100, 400/100) =
    // 2, is used on both axes. Scaled viewport: the extents become 10·1/2 = 5 and 10·3/1 = 30.
    // Rotation: 10,0 goes to 0,10 before the viewport extent of 2 doubles it to 0,20.
    const Case cases[] = {
        {"text", {}, 10, 20, 10, 20},
        {"anisotropic",
         {Val(EMR_SETMAPMODE, MM_ANISOTROPIC), Pair{EMR_SETWINDOWEXTEX, 1000, 1000},
          Pair{EMR_SETVIEWPORTEXTEX, 500, 500}},
         1000,
         1000,
         500,
         500},
        {"origins",
         {Val(EMR_SETMAPMODE, MM_ANISOTROPIC), Pair{EMR_SETWINDOWORGEX, 100, 100}, Pair{EMR_SETVIEWPORTORGEX, 10, 20}},
         100,
         100,
         10,
         20},
        {"low metric: 0.1 mm, y up", {Val(EMR_SETMAPMODE, MM_LOMETRIC)}, 254, -254, 96, 96},
        {"twips", {Val(EMR_SETMAPMODE, MM_TWIPS)}, 1440, 0, 96, 0},
        {"extents ignored in text mode", {Pair{EMR_SETWINDOWEXTEX, 1000, 1000}}, 10, 10, 10, 10},
        {"isotropic keeps the aspect",
         {Val(EMR_SETMAPMODE, MM_ISOTROPIC), Pair{EMR_SETWINDOWEXTEX, 100, 100}, Pair{EMR_SETVIEWPORTEXTEX, 200, 400}},
         100,
         100,
         200,
         200},
        {"scaled viewport",
         {Val(EMR_SETMAPMODE, MM_ANISOTROPIC), Pair{EMR_SETVIEWPORTEXTEX, 10, 10},
          ScaleExtent{EMR_SCALEVIEWPORTEXTEX, 1, 2, 3, 1}},
         1,
         1,
         5,
         30},
        {"rotation before the page mapping",
         {Val(EMR_SETMAPMODE, MM_ANISOTROPIC), Pair{EMR_SETVIEWPORTEXTEX, 2, 2},
          Transform{EMR_SETWORLDTRANSFORM, XForm{0, 1, -1, 0, 0, 0}, 0}},
         10,
         0,
         0,
         20},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so map modes and extents from one case never reach the
        // next.
        TDcState dc;
        for (const Record& r : c.records) dc.Apply(r);
        double dx, dy;
        dc.ToDevice(c.x, c.y, dx, dy);
        EXPECT_DOUBLE_EQ(dx, c.deviceX) << c.name;
        EXPECT_DOUBLE_EQ(dy, c.deviceY) << c.name;
    }
}

// The translation moves x by 10 and the scale doubles it; the two multiply orders differ only in
// whether that 10 is doubled.
TEST(DcState, ModifyWorldTransformMultipliesInGdiOrder) {
    const XForm translate{1, 0, 0, 1, 10, 0};
    const XForm scale{2, 0, 0, 2, 0, 0};
    struct Case {
        std::uint32_t mode;
        XForm expected;
    };
    const Case cases[] = {
        {MWT_LEFTMULTIPLY, XForm{2, 0, 0, 2, 10, 0}},   // record × current: translate after scaling
        {MWT_RIGHTMULTIPLY, XForm{2, 0, 0, 2, 20, 0}},  // current × record: the translation scaled too
        {MWT_SET, scale},
        {MWT_IDENTITY, XForm{}},
    };
    for (const Case& c : cases) {
        TDcState dc;
        dc.Apply(Transform{EMR_SETWORLDTRANSFORM, translate, 0});
        EXPECT_TRUE(dc.Apply(Transform{EMR_MODIFYWORLDTRANSFORM, scale, c.mode}));
        EXPECT_EQ(dc.Values().transform, c.expected) << c.mode;
    }
    TDcState dc;
    // Mode 7 is none of the four modes, so the record is refused.
    EXPECT_FALSE(dc.Apply(Transform{EMR_MODIFYWORLDTRANSFORM, scale, 7}));
}

TEST(DcState, TracksCurrentPositionAndClipBox) {
    TDcState dc;
    dc.Apply(Pair{EMR_MOVETOEX, 5, 5});
    dc.Apply(Poly{EMR_POLYLINE, RectL{}, {{1, 1}, {2, 2}}});  // does not move
    EXPECT_EQ(dc.Values().position, (PointL{5, 5}));
    dc.Apply(Poly{EMR_POLYLINETO16, RectL{}, {{1, 1}, {9, 8}}});
    EXPECT_EQ(dc.Values().position, (PointL{9, 8}));
    // Radius 10 swept from 0 to 90 degrees ends straight above the centre: 100, 100 - 10 = 90.
    dc.Apply(AngleArc{PointL{100, 100}, 10, 0, 90});
    EXPECT_EQ(dc.Values().position, (PointL{100, 90}));
    // The arc ends where the ellipse in 0,0,20,10 meets the ray from its centre 10,5 towards
    // 10,-100, which is its top point 10,0.
    dc.Apply(Arc{EMR_ARCTO, RectL{0, 0, 20, 10}, PointL{30, 5}, PointL{10, -100}});
    EXPECT_EQ(dc.Values().position, (PointL{10, 0}));

    dc.Apply(Box{EMR_INTERSECTCLIPRECT, RectL{0, 0, 100, 100}});
    dc.Apply(Box{EMR_INTERSECTCLIPRECT, RectL{50, 60, 200, 200}});
    EXPECT_EQ(dc.Values().clipBox, (RectL{50, 60, 100, 100}));
    // The clip box is the bounding box of the region's rectangles: 0,0,5,5 and 10,10,20,30 give
    // 0,0,20,30. A missing region then removes the clip.
    dc.Apply(Region{EMR_EXTSELECTCLIPRGN, RectL{}, 0, RGN_COPY, RegionData{RectL{}, {{0, 0, 5, 5}, {10, 10, 20, 30}}}});
    EXPECT_EQ(dc.Values().clipBox, (RectL{0, 0, 20, 30}));
    dc.Apply(Region{EMR_EXTSELECTCLIPRGN, RectL{}, 0, RGN_COPY, std::nullopt});
    EXPECT_FALSE(dc.Values().clipBox);
}

TEST(DcState, DeviceBoundsAreInclusivePixels) {
    TDcState dc(600, 600);
    // Right and bottom are one less than the exclusive edges 30 and 40.
    EXPECT_EQ(dc.DeviceBounds(RectL{10, 20, 30, 40}), (RectL{10, 20, 29, 39}));
    dc.Apply(Transform{EMR_SETWORLDTRANSFORM, XForm{0, -1, 1, 0, 0, 100}, 0});  // 90 degrees
    // This transform sends x,y to y, 100 - x. So x 0..10 becomes 90..100 and y 0..20 becomes
    // 0..20, and each range is then made inclusive.
    EXPECT_EQ(dc.DeviceBounds(RectL{0, 0, 10, 20}), (RectL{0, 90, 19, 99}));
    EXPECT_DOUBLE_EQ(dc.ScaleX(), 1.0);
}

}  // namespace
}  // namespace sg
