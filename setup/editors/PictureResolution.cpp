/*
 * Reads a picture file into the editor's description and works out its resolution in dots per
 * inch. LoadEditorPicture sets the format from the engine's picture kind, loading pixels for
 * raster kinds but only the frame for metafiles. GetGraphicResolution then takes the resolution
 * from a source chosen by that format: the bitmap header, the JFIF density (read again from a file
 * name the caller passes) or the metafile frame. ReadJfifDensity opens the file itself without
 * blocking and reads only its head.
 */
#include "setup/editors/PictureResolution.h"

#include "base/files/PathNames.h"
#include "base/text/GStrUtils.h"
#include "engine/pictures/PictureFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace sg {

TEditorPicture LoadEditorPicture(const std::string& file) {
    TEditorPicture picture;
    picture.File = file;
    const int kind = GetPictureType(file);
    const std::string ext = SUpper(ExtractFileExt(file));
    // A kind of 5 returns the picture with only File set, so Empty() is true.
    if (kind == 5) return picture;
    if (IsMetafilePicture(file)) {
        // Metafiles are recognised before the kind switch and give only their size, leaving Pixels
        // empty.
        LoadMetafilePicture(file, picture.Width, picture.Height);
        // The frame is kept at 96 pixels an inch.
        picture.MetafileWidthMm = picture.Width * 25.4 / 96;
        picture.Format = TEditorPicture::TFormat::Metafile;
        return picture;
    }
    // A failed load returns the picture with Format None, so it counts as empty.
    if (!LoadPicture(picture.Pixels, file)) return picture;
    picture.Width = picture.Pixels.Width();
    picture.Height = picture.Pixels.Height();
    using F = TEditorPicture::TFormat;
    switch (kind) {
    case 0:
        picture.Format = F::Jpeg;
        break;
    case 1:
        picture.Format = F::Jpeg2000;
        break;
    case 2:
        picture.Format = F::Gif;
        break;
    case 4:
        picture.Format = F::Png;
        break;
    default:
        // Any other kind, 3 included, is a bitmap unless the extension is .ICO.
        picture.Format = ext == ".ICO" ? F::Icon : F::Bitmap;
    }
    return picture;
}

double GetBmpDPI(const TDib& bitmap) {
    // The BITMAPINFOHEADER's biXPelsPerMeter, at offset 38 of a BMP file.
    const std::vector<std::uint8_t> info = bitmap.InfoBytes();
    // The read needs bytes 24 to 27 of the header. A shorter header reads as no resolution.
    if (info.size() < 28) return 0;
    std::int32_t perMetre = 0;
    std::memcpy(&perMetre, info.data() + 24, 4);
    if (perMetre <= 0) return 0;
    // This divides pixels per metre by inches per metre, so 3780 gives about 96 dpi.
    return perMetre / 39.37007874015748;
}

TJfifDensity ReadJfifDensity(const std::string& file) {
    TJfifDensity density;
    // Not blocking on a pipe or device named like a picture.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return density;
    struct stat st {};
    // Anything but a regular file, such as a folder or a device, gives no density.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return density;
    }
    // Twelve bytes past the 50 that are searched are read, so a marker near the end of the search
    // still has its density bytes.
    std::uint8_t head[50 + 12] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof head)) {
        const ssize_t n = ::read(fd, head + got, sizeof head - static_cast<std::size_t>(got));
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    const std::size_t searched = std::min<std::size_t>(static_cast<std::size_t>(got), 50);
    for (std::size_t k = 0; k + 5 <= searched; ++k) {
        if (std::memcmp(head + k, "JFIF\0", 5) != 0) continue;
        // If a marker's twelve bytes run past what was read, the search stops with Found still
        // false.
        if (k + 12 > static_cast<std::size_t>(got)) break;
        density.Found = true;
        density.Unit = head[k + 7];
        // The densities are big-endian two-byte values: the bytes 0x01 0x2C give 300.
        density.X = head[k + 8] << 8 | head[k + 9];
        density.Y = head[k + 10] << 8 | head[k + 11];
        break;
    }
    return density;
}

std::uint16_t GetResJpg(const std::string& file) {
    const TJfifDensity density = ReadJfifDensity(file);
    // This is the raw X density whatever its unit, narrowed to 16 bits.
    return static_cast<std::uint16_t>(density.Found ? density.X : 0);
}

double GetGraphicResolution(const TEditorPicture& picture, const std::string& jpegFile) {
    using F = TEditorPicture::TFormat;
    switch (picture.Format) {
    case F::Bitmap:
    case F::Gif:
        return GetBmpDPI(picture.Pixels);
    case F::Metafile:
        // For a picture from LoadEditorPicture this comes back to 96: 960 pixels make 254 mm, and
        // 960 × 25.4 / 254 = 96.
        return picture.MetafileWidthMm > 0 ? picture.Width * 25.4 / picture.MetafileWidthMm : 0;
    case F::Jpeg: {
        // Only a density in dots per inch or per centimetre says how big the picture is; unit 0
        // gives a mere aspect ratio, usually 1:1, which would make every pixel an inch.
        const TJfifDensity density = ReadJfifDensity(jpegFile);
        if (!density.Found || density.X <= 0) return 0;
        if (density.Unit == 1) return density.X;
        // Dots per centimetre are multiplied by 2.54, so 118 gives 299.72 dpi.
        if (density.Unit == 2) return density.X * 2.54;
        return 0;
    }
    default:
        return 0;
    }
}

// 300 pixels at 150 dpi give 50.8 mm. A resolution of 0 or less gives 0.
double PixelsToMm(int pixels, double dpi) { return dpi > 0 ? pixels * 25.4 / dpi : 0; }

}  // namespace sg
