/*
 * Checks how picture files are loaded for the editor and how their resolution turns pixel sizes
 * into millimetres. LoadEditorPicture reports a file's format and pixel size, GetGraphicResolution
 * gives its dpi, and PixelsToMm multiplies pixels by 25.4 and divides by that dpi. A resolution of
 * 0 means unknown; it comes from bitmaps that store none, from JPEGs without a usable JFIF density
 * and from missing files.
 */
#include "setup/editors/PictureResolution.h"

#include "engine/pictures/PictureFiles.h"
#include "setup/editors/tests/EditorTestFiles.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using test::ScratchFolder;

TEST(PictureResolution, BitmapsReadTheirStoredResolution) {
    ScratchFolder dir("resolution");
    const TEditorPicture stored = LoadEditorPicture(dir.Write("logo.bmp", test::Bmp300Dpi()));
    EXPECT_EQ(stored.Format, TEditorPicture::TFormat::Bitmap);
    EXPECT_EQ(stored.Width, 300);
    EXPECT_EQ(stored.Height, 150);
    // 300 px / 300 dpi x 25.4 = 25.4 mm, and 150 px gives 12.7 mm.
    const double dpi = GetGraphicResolution(stored, stored.File);
    EXPECT_NEAR(dpi, 300, 0.01);
    EXPECT_NEAR(PixelsToMm(stored.Width, dpi), 25.4, 0.001);
    EXPECT_NEAR(PixelsToMm(stored.Height, dpi), 12.7, 0.001);

    // A bitmap that stores no resolution says nothing (not the screen's 96).
    const TEditorPicture none = LoadEditorPicture(dir.Write("none.BMP", test::BmpFile(40, 20, 0)));
    EXPECT_EQ(GetBmpDPI(none.Pixels), 0);
    EXPECT_EQ(GetGraphicResolution(none, none.File), 0);
}

TEST(PictureResolution, JpegDensityFollowsItsUnit) {
    ScratchFolder dir("resolution");
    struct Case {
        int unit;
        int density;
        double dpi;
    } cases[] = {
        {1, 96, 96},       // dots per inch
        {2, 118, 299.72},  // dots per centimetre
        {0, 1, 0},         // an aspect ratio only: unknown
    };
    for (const Case& c : cases) {
        const std::string file = dir.Write("photo.jpg", test::JpegFile(64, 32, c.unit, c.density));
        // GetResJpg returns the raw density whatever its unit; GetGraphicResolution converts it,
        // so 118 dots per cm becomes 118 x 2.54 = 299.72 dpi.
        EXPECT_EQ(GetResJpg(file), c.density) << c.unit;
        const TEditorPicture picture = LoadEditorPicture(file);
        ASSERT_EQ(picture.Format, TEditorPicture::TFormat::Jpeg);
        EXPECT_NEAR(GetGraphicResolution(picture, file), c.dpi, 0.01) << c.unit;
    }
    // No JFIF header within the first 50 bytes (an EXIF file), and a file shorter than that.
    std::string exif = test::JpegFile(8, 8, 1, 300);
    // Renaming the JFIF marker leaves a JPEG whose density cannot be found.
    exif.replace(exif.find(std::string("JFIF\0", 5)), 4, "Exif");
    EXPECT_EQ(GetResJpg(dir.Write("exif.jpg", exif)), 0);
    EXPECT_EQ(GetResJpg(dir.Write("short.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 11))), 0);
    EXPECT_EQ(GetResJpg(dir / "missing.jpg"), 0);
}

TEST(PictureResolution, UnreadableAndUnknownPictures) {
    ScratchFolder dir("resolution");
    // A corrupt bitmap or metafile throws PictureError, while a text file gives an empty picture.
    EXPECT_THROW(LoadEditorPicture(dir.Write("broken.bmp", "BM this is no bitmap at all, just text")), PictureError);
    EXPECT_TRUE(LoadEditorPicture(dir.Write("notes.txt", "text")).Empty());
    EXPECT_THROW(LoadEditorPicture(dir.Write("old.wmf", "whatever")), PictureError);
}

// A metafile is measured by its frame: the WMF logo's placeable header makes it 2 x 1 inch.
TEST(PictureResolution, MetafilesAreMeasuredByTheirFrame) {
    const TEditorPicture logo = LoadEditorPicture(std::string(SG_SOURCE_DIR) + "/platform/tests/data/wmf/logo.wmf");
    ASSERT_EQ(logo.Format, TEditorPicture::TFormat::Metafile);
    // A 2 x 1 inch frame gives 192 x 96 units, 96 per inch, so 192 / 96 x 25.4 = 50.8 mm.
    EXPECT_EQ(logo.Width, 192);
    EXPECT_EQ(logo.Height, 96);
    const double dpi = GetGraphicResolution(logo, logo.File);
    EXPECT_NEAR(PixelsToMm(logo.Width, dpi), 50.8, 0.01);
    EXPECT_NEAR(PixelsToMm(logo.Height, dpi), 25.4, 0.01);
}

}  // namespace
}  // namespace sg
