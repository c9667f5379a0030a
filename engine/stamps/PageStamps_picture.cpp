/*
 * Loads a picture named by a command or by a picture record (a bitmap, with a JPEG file's bytes
 * when it has them, or a metafile's bytes) and draws it at a position and size worked out in
 * device pixels from millimetre parameters and the cursor. Both entry points call Load first and
 * return quietly when it gives nothing, because Load has already reported the error to the job. A
 * picture with no wanted size takes its own size from OwnWidth and OwnHeight. Draw is the one
 * place that begins drawing and counts the drawn object, and it does neither for an empty
 * rectangle.
 */
#include "base/Format.h"
#include "base/files/PathNames.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/EngineNumbers.h"
#include "engine/IPageSurface.h"
#include "engine/PageMetrics.h"
#include "engine/PageStamps.h"
#include "engine/TPageEngine.h"
#include "engine/TPrintObject.h"
#include "engine/input/CommandParams.h"
#include "engine/pictures/PictureFiles.h"
#include "platform/metafile/TCanvas.h"
#include "platform/metafile/TDib.h"

#include <cmath>

namespace sg {

namespace {

// A picture's own size counts its pixels at this resolution, so that it comes out the same on a
// PDF page and on a printer of any resolution.
constexpr int kPictureOwnPpi = 96;

// A loaded picture: its bitmap, and a JPEG file's bytes for canvases that keep them; or a
// metafile's bytes and the size of its frame.
struct TPicture {
    std::string File;
    TDib Dib;
    std::vector<std::uint8_t> Jpeg;
    std::vector<std::uint8_t> Metafile;
    int MetafileWidth = 0, MetafileHeight = 0;
    // A metafile leaves Dib empty, so the size comes from the frame read with it; any other
    // picture gives the bitmap's own size.
    int Width() const { return Metafile.empty() ? Dib.Width() : MetafileWidth; }
    int Height() const { return Metafile.empty() ? Dib.Height() : MetafileHeight; }
};

// The picture of a name from the data or a record, or nothing when it was reported missing or of
// an unknown kind.
std::optional<TPicture> Load(TPageEngine& page, const std::string& name) {
    const std::string file = ResolvePicturePath(name, page.Job().State.InputFileName);
    if (!PictureFileExists(file)) {
        page.Job().ReportError(Format(Utf8ToAnsi("Obrázek [%s] neexistuje").c_str(), STrim(name)), nullptr);
        return std::nullopt;
    }
    TPicture picture;
    picture.File = file;
    // Metafiles never reach LoadPicture: only their bytes and frame size are kept, and Draw tells
    // the two kinds apart by whether Metafile is empty.
    if (IsMetafilePicture(file)) {
        picture.Metafile = LoadMetafilePicture(file, picture.MetafileWidth, picture.MetafileHeight);
        return picture;
    }
    // A JPEG file also leaves its bytes in Jpeg, so that Draw can hand them to canvases that take
    // them.
    if (!LoadPicture(picture.Dib, file, &picture.Jpeg)) {
        page.Job().ReportError(Format(Utf8ToAnsi("Nelze načíst obrázek [%s]").c_str(), STrim(name)), nullptr);
        return std::nullopt;
    }
    return picture;
}

int OwnWidth(TPageEngine& page, const TPicture& picture) {
    // A 960-pixel-wide picture on a 600 ppi canvas: 960 * 600 / 96 = 6000 device pixels, ten
    // inches on any device.
    return TruncCoordinate(static_cast<double>(picture.Width()) * page.Canvas().PixelsPerInchX() / kPictureOwnPpi);
}
int OwnHeight(TPageEngine& page, const TPicture& picture) {
    return TruncCoordinate(static_cast<double>(picture.Height()) * page.Canvas().PixelsPerInchY() / kPictureOwnPpi);
}

void Draw(TPageEngine& page, int x, int y, int w, int h, const TPicture& picture) {
    // A zero or negative width or height draws nothing, and then neither BeginDrawing nor
    // CountDrawn is called.
    if (w <= 0 || h <= 0) return;
    page.BeginDrawing();
    // The right and bottom edges are summed in double before TruncCoordinate, not in int.
    const TRect rect{x, y, TruncCoordinate(static_cast<double>(x) + w), TruncCoordinate(static_cast<double>(y) + h)};
    if (!picture.Metafile.empty()) {
        // Checked as a whole before anything is drawn, so a picture that cannot be played leaves
        // nothing behind.
        bool played = false;
        try {
            played = page.Canvas().PlayMetafile(rect, picture.Metafile);
        } catch (const FormatError& error) { picture_detail::Refuse(error.what(), picture.File); }
        if (!played) picture_detail::Refuse("obrázky EMF program neumí na toto zařízení vykreslit", picture.File);
    } else if (picture.Jpeg.empty() ||
               !page.Canvas().StretchDrawJpeg(rect, picture.Jpeg, picture.Width(), picture.Height())) {
        // The bitmap is the fallback: it is drawn when there are no JPEG bytes or when the canvas
        // declines StretchDrawJpeg.
        page.Canvas().StretchDraw(rect, picture.Dib);
    }
    page.CountDrawn(1);
}

}  // namespace

void PrintPictureCommand(TPageEngine& page, std::string_view text) {
    TCanvas& canvas = page.Canvas();
    const double kx = KoefX(canvas.PixelsPerInchX());
    const double ky = KoefY(canvas.PixelsPerInchY());
    const bool pdf = page.Surface().IsPdf();
    int x0 = page.CursorX, y0 = page.CursorY;
    // Field 6 set to 1, A, T, Y or R makes fields 4 and 5 offsets from the cursor; otherwise they
    // are page positions, with the PDF margins added on a PDF surface.
    const std::string relativeFlag = SUpper(STrim(GetParam(text, 6, 1)));
    const bool relative =
        relativeFlag == "1" || relativeFlag == "A" || relativeFlag == "T" || relativeFlag == "Y" || relativeFlag == "R";
    // Only whole numbers move the picture; a missing x keeps the cursor's. With kx at 10 pixels
    // per millimetre, a cursor x of 300 and an x of 12, relative gives 420, absolute gives 120
    // (plus PdfLeftSpace on PDF).
    if (const auto x = GetParamWhole(text, 4)) {
        const int v = TruncCoordinate(kx * *x);
        x0 = TruncCoordinate(relative ? static_cast<double>(x0) + v
                                      : static_cast<double>(v) + (pdf ? page.PdfLeftSpace : 0));
    }
    if (const auto y = GetParamWhole(text, 5)) {
        const int v = TruncCoordinate(ky * *y);
        y0 = TruncCoordinate(relative ? static_cast<double>(y0) + v
                                      : static_cast<double>(v) + (pdf ? page.PdfTopSpace : 0));
    }
    // The position is parsed before loading, so a failed load returns with nothing drawn and
    // nothing counted.
    const auto picture = Load(page, GetParam(text, 1, 1));
    if (!picture) return;

    int width = GetParamInt(text, 2), height = GetParamInt(text, 3);
    // With neither size given, the picture keeps its own size and skips the H and V alignment
    // below.
    if (width <= 0 && height <= 0) {
        Draw(page, x0, y0, OwnWidth(page, *picture), OwnHeight(page, *picture), *picture);
        return;
    }
    // One missing size follows from the other and the picture's proportions: a height of 30 on a
    // 400 by 200 picture gives 30 * 400 / 200 = 60.
    if (width <= 0) {
        width = static_cast<int>(MyRound(static_cast<double>(height) * picture->Width() / picture->Height()));
    } else if (height <= 0) {
        height = static_cast<int>(MyRound(static_cast<double>(width) * picture->Height() / picture->Width()));
    }
    const int w = TruncCoordinate(kx * width), h = TruncCoordinate(ky * height);
    // H moves the left edge back by half the width and V the top edge up by half the height, so
    // the picture is centred on the given point; the halves are integer divisions.
    const std::string align = GetParam(text, 7, 1);
    if (align.find('H') != std::string::npos) x0 -= w / 2;
    if (align.find('V') != std::string::npos) y0 -= h / 2;
    Draw(page, x0, y0, w, h, *picture);
}

// A record's PositionType 1 places the picture on the page, where a negative coordinate keeps the
// cursor's; type 2 moves it from the cursor, where zero keeps it; any other type leaves it at the
// cursor. SizeType 1 replaces each positive dimension of the picture's own size.
void PrintPictureRec(TPageEngine& page, const TPictureRec& rec, std::string_view params) {
    const auto picture = Load(page, rec.FileName);
    if (!picture) return;
    TCanvas& canvas = page.Canvas();
    const double kx = KoefX(canvas.PixelsPerInchX());
    const double ky = KoefY(canvas.PixelsPerInchY());
    const int left = page.Surface().IsPdf() ? page.PdfLeftSpace : 0;
    const int top = page.Surface().IsPdf() ? page.PdfTopSpace : 0;
    int x = page.CursorX, y = page.CursorY;
    int w = OwnWidth(page, *picture), h = OwnHeight(page, *picture);
    if (rec.PositionType == 1) {
        if (rec.PositionX >= 0) x = TruncCoordinate(kx * rec.PositionX + left);
        if (rec.PositionY >= 0) y = TruncCoordinate(ky * rec.PositionY + top);
    } else if (rec.PositionType == 2) {
        if (rec.PositionX != 0) x = TruncCoordinate(static_cast<double>(x) + TruncCoordinate(kx * rec.PositionX));
        if (rec.PositionY != 0) y = TruncCoordinate(static_cast<double>(y) + TruncCoordinate(ky * rec.PositionY));
    }
    if (rec.SizeType == 1) {
        if (rec.SizeWidth > 0) w = TruncCoordinate(kx * rec.SizeWidth);
        if (rec.SizeHeight > 0) h = TruncCoordinate(ky * rec.SizeHeight);
    }
    // Sizes given with the command are millimetres like every other length; a position that is
    // not a whole number is left alone instead of moving the picture off the page.
    if (!SEmpty(params)) {
        // Command parameters override the record: positive sizes only, and positions always as
        // page positions with the PDF margins; they have no relative mode.
        if (const auto v = GetParamWhole(params, 2); v && *v > 0) w = TruncCoordinate(kx * *v);
        if (const auto v = GetParamWhole(params, 3); v && *v > 0) h = TruncCoordinate(ky * *v);
        if (const auto v = GetParamWhole(params, 4)) x = TruncCoordinate(kx * *v + left);
        if (const auto v = GetParamWhole(params, 5)) y = TruncCoordinate(ky * *v + top);
    }
    Draw(page, x, y, w, h, *picture);
}

}  // namespace sg
