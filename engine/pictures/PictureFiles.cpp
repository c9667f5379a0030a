/*
 * Turns a picture file into a TDib bitmap or, for metafiles, into checked EMF bytes and a pixel
 * size. Every file is read whole by ReadPictureFile, which bounds its size, and each reader passes
 * the picture's dimensions to NewPicture before decoding the pixels, so an oversized picture is
 * refused from its header alone. Every failure ends in Refuse, which throws PictureError naming
 * the file. LoadPicture chooses a reader by the kind GetPictureType gives, and within kind 3 by
 * the extension itself. ResolvePicturePath maps a name from print data to a path on this file
 * system.
 */
#include "engine/pictures/PictureFiles.h"

#include "base/Format.h"
#include "base/files/LongShortNames.h"
#include "base/files/PathNames.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "pdfwriter/images/JpegCodec.h"
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/WmfReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace sg {

using namespace picture_detail;

namespace picture_detail {

// Formats the Czech reason and the file name into one message, each converted from UTF-8 to the
// ANSI code page, and throws; callers rely on it never returning.
void Refuse(const char* utf8Reason, const std::string& file) {
    throw PictureError(
        Format(Utf8ToAnsi("Nelze načíst obrázek [%s]: %s").c_str(), Utf8ToAnsi(file), Utf8ToAnsi(utf8Reason)), file);
}

// The single gate on decoded size: each side must lie in 1..TDib::kMaxDimension and the product
// must not exceed kMaxPicturePixels, computed in 64 bits so that it cannot overflow int.
TDib NewPicture(int width, int height, const std::string& file) {
    if (width <= 0 || height <= 0 || width > TDib::kMaxDimension || height > TDib::kMaxDimension ||
        static_cast<std::int64_t>(width) * height > kMaxPicturePixels) {
        Refuse("obrázek je příliš velký nebo poškozený", file);
    }
    return TDib(width, height, 24);
}

}  // namespace picture_detail

namespace {

// Little-endian reads with no bounds check: the caller must already know that at+1 (for Le32,
// at+3) lies inside d.
std::uint32_t Le16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | static_cast<std::uint32_t>(d[at + 1]) << 8;
}
std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) { return Le16(d, at) | Le16(d, at + 2) << 16; }

// The whole file, refusing what is not a regular file or is absurdly large; never blocks on a
// pipe or device.
std::vector<std::uint8_t> ReadPictureFile(const std::string& file) {
    // Closes the descriptor on every way out, including the throws from Refuse; O_NONBLOCK keeps
    // open from waiting on a FIFO that has no writer.
    struct TFd {
        int fd;
        ~TFd() {
            if (fd >= 0) ::close(fd);
        }
    } const opened{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    const int fd = opened.fd;
    struct stat st {};
    // fstat runs on the opened descriptor, so the file that is checked is the one that gets read;
    // folders, devices and pipes are refused.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) Refuse("soubor nelze číst", file);
    if (st.st_size > kMaxPictureFileBytes) Refuse("soubor je příliš velký", file);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // Short reads continue and EINTR retries; end of file or another error stops the loop, and the
    // resize trims to the bytes actually read, so a file that shrank gives a shorter buffer, not
    // zero padding.
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    return data;
}

// A BMP file: the file header, then a DIB whose pixels start where the header says.
TDib ReadBmp(const std::vector<std::uint8_t>& data, const std::string& file) {
    // Needs the 14-byte file header plus the first 16 bytes of the info header (its size, width,
    // height, planes and bit count).
    if (data.size() < 14 + 16 || data[0] != 'B' || data[1] != 'M') Refuse("poškozený soubor BMP", file);
    const std::size_t bitsAt = Le32(data, 10);
    const std::size_t headerSize = Le32(data, 14);
    // 12 is the smallest (core) info header; the pixels must start after the info header and
    // inside the file.
    if (headerSize < 12 || bitsAt < 14 + headerSize || bitsAt > data.size()) Refuse("poškozený soubor BMP", file);
    // Only headers of 40 bytes or more hold signed 32-bit width and height at 18 and 22. A
    // negative height means top-down rows, so its magnitude is checked; INT32_MIN has no positive
    // int32 and becomes 0, which NewPicture refuses. The bitmap made is thrown away: this is a
    // size check before Parse allocates.
    if (headerSize >= 40) {
        const auto width = static_cast<std::int32_t>(Le32(data, 18));
        const auto height = static_cast<std::int32_t>(Le32(data, 22));
        NewPicture(width, height == INT32_MIN ? 0 : std::abs(height), file).Empty();
    }
    try {
        // Parse gets the info header with any palette (bytes 14 up to bitsAt) and the pixels from
        // bitsAt to the end; its exceptions become PictureError.
        return TDib::Parse({data.data() + 14, bitsAt - 14}, {data.data() + bitsAt, data.size() - bitsAt});
    } catch (const std::exception& error) { Refuse(error.what(), file); }
}

TDib ReadJpeg(const std::vector<std::uint8_t>& data, const std::string& file) {
    try {
        // Only the header is read first, so the size check runs before the full decode allocates.
        const TJpegInfo header = ReadJpegInfo(data);
        TDib picture = NewPicture(header.Width, header.Height, file);
        TJpegInfo info;
        const std::vector<std::uint8_t> rgb = DecodeJpegToRGB(data, info);
        // The decoded size must agree with the header and the buffer must hold width*height*3
        // bytes before rows are indexed.
        if (info.Width != header.Width || info.Height != header.Height ||
            rgb.size() < static_cast<std::size_t>(info.Width) * info.Height * 3) {
            Refuse("poškozený soubor JPEG", file);
        }
        for (int y = 0; y < info.Height; ++y) {
            const std::uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * info.Width * 3;
            for (int x = 0; x < info.Width; ++x) {
                // Packs R, G, B with red in the low byte: bytes 0x12, 0x34, 0x56 give 0x563412.
                picture.SetPixelColor(x, y,
                                      row[x * 3] | row[x * 3 + 1] << 8 | static_cast<TColorRef>(row[x * 3 + 2]) << 16);
            }
        }
        return picture;
    } catch (const PictureError&) { throw; } catch (const std::exception&) {
        Refuse("poškozený soubor JPEG", file);
    }
}

// An icon file: the largest picture of its directory, a PNG or a DIB of twice its height whose
// second half is the mask that makes pixels transparent (white here).
TDib ReadIco(const std::vector<std::uint8_t>& data, const std::string& file) {
    // The reserved word must be 0 and the type 1 (icon); any other type is refused.
    if (data.size() < 6 || Le16(data, 0) != 0 || Le16(data, 2) != 1) Refuse("poškozený soubor ICO", file);
    const std::size_t count = Le16(data, 4);
    // A 6-byte header, then one 16-byte directory entry per picture.
    if (count == 0 || data.size() < 6 + count * 16) Refuse("poškozený soubor ICO", file);
    std::size_t best = 0;
    std::uint32_t bestArea = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 6 + i * 16;
        // A width or height byte of 0 stands for 256.
        const std::uint32_t w = data[e] == 0 ? 256 : data[e], h = data[e + 1] == 0 ? 256 : data[e + 1];
        // Score is area*64 plus the entry's bit count: 32x32 at 32 bits scores 65568, 48x48 at 8
        // bits 147464, so the larger area wins and equal areas fall to bit count; strict > keeps
        // the first of equal scores.
        if (w * h * 64 + Le16(data, e + 6) > bestArea) {
            bestArea = w * h * 64 + Le16(data, e + 6);
            best = e;
        }
    }
    // Byte size at entry offset 8, data offset at 12; comparing size with data.size()-at only
    // after at<=data.size() avoids overflow, and 40 bytes guarantee an info header.
    const std::size_t size = Le32(data, best + 8), at = Le32(data, best + 12);
    if (at > data.size() || size > data.size() - at || size < 40) Refuse("poškozený soubor ICO", file);
    const std::vector<std::uint8_t> image(data.begin() + static_cast<std::ptrdiff_t>(at),
                                          data.begin() + static_cast<std::ptrdiff_t>(at + size));
    // The first two bytes of the PNG signature mark an embedded PNG.
    if (image[0] == 0x89 && image[1] == 'P') return ReadPng(image, file);

    std::vector<std::uint8_t> info(image.begin(), image.begin() + 40);
    const auto width = static_cast<std::int32_t>(Le32(info, 4));
    const auto fullHeight = static_cast<std::int32_t>(Le32(info, 8));
    const int bitCount = static_cast<int>(Le16(info, 14));
    // The header's height counts the colour image and the mask together, so it must be positive
    // and even.
    if (fullHeight <= 0 || fullHeight % 2 != 0 || width <= 0) Refuse("poškozený soubor ICO", file);
    const int height = fullHeight / 2;
    TDib picture = NewPicture(width, height, file);
    const std::uint32_t halfHeight = static_cast<std::uint32_t>(height);
    std::memcpy(info.data() + 8, &halfHeight, 4);  // little-endian like the file
    // Colours used at offset 32; 0 with 8 bits or fewer means a full palette, e.g. 4 bits gives 16
    // entries and 104 header bytes.
    std::size_t colours = Le32(info, 32);
    if (colours == 0 && bitCount <= 8) colours = std::size_t{1} << bitCount;
    const std::size_t headerBytes = 40 + colours * 4;
    if (headerBytes > image.size()) Refuse("poškozený soubor ICO", file);
    info.insert(info.end(), image.begin() + 40, image.begin() + static_cast<std::ptrdiff_t>(headerBytes));
    const std::size_t xorBytes = static_cast<std::size_t>(TDib::StrideOf(width, bitCount)) * height;
    const std::size_t maskStride = static_cast<std::size_t>(TDib::StrideOf(width, 1));
    if (bitCount <= 0 || xorBytes > image.size() - headerBytes) Refuse("poškozený soubor ICO", file);
    TDib colour;
    try {
        colour = TDib::Parse(info, {image.data() + headerBytes, xorBytes});
    } catch (const std::exception& error) { Refuse(error.what(), file); }
    const std::size_t maskAt = headerBytes + xorBytes;
    // A missing or truncated mask is tolerated: pixels then keep the colour image's values.
    const bool haveMask = image.size() >= maskAt + maskStride * height;
    const bool alpha = bitCount == 32;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            TColorRef c = colour.PixelColor(x, y);
            if (alpha) {
                // For 32 bits the top byte of the raw pixel is alpha, blended over white and the
                // mask ignored: a=0 gives 255, a=255 keeps v, a=128 with v=0 gives 127.
                const unsigned a = colour.PixelValue(x, y) >> 24;
                const auto blend = [a](unsigned v) { return (v * a + 255 * (255 - a)) / 255; };
                c = blend(c & 0xFF) | blend((c >> 8) & 0xFF) << 8 | blend((c >> 16) & 0xFF) << 16;
            } else if (haveMask) {
                // Mask rows are stored bottom-up, so picture row y reads mask row height-1-y; bits
                // run from the high bit, and a set bit turns the pixel white.
                const std::size_t row = maskAt + maskStride * static_cast<std::size_t>(height - 1 - y);
                if ((image[row + x / 8] >> (7 - x % 8) & 1) != 0) c = 0xFFFFFF;
            }
            picture.SetPixelColor(x, y, c);
        }
    }
    return picture;
}

}  // namespace

// "foto.Jpeg" gives ".JPEG", then "JPEG", then 0; a name without an extension gives 5.
int GetPictureType(std::string_view fileName) {
    std::string ext = SUpper(ExtractFileExt(fileName));
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    const auto in = [&ext](std::initializer_list<const char*> list) {
        return std::any_of(list.begin(), list.end(), [&ext](const char* e) { return ext == e; });
    };
    if (in({"JPG", "JPEG"})) return 0;
    if (in({"JP2", "J2K", "JPF", "JPX", "JPM", "MJ2", "JPC"})) return 1;
    if (in({"GIF"})) return 2;
    if (in({"BMP", "WMF", "EMF", "ICO"})) return 3;
    if (in({"PNG"})) return 4;
    return 5;
}

bool PictureFileExists(const std::string& file) {
    struct stat st {};
    return !file.empty() && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ResolvePicturePath(std::string_view fileName, const std::string& printFile) {
    // The name is trimmed, converted from ANSI to UTF-8 and given forward slashes, and a drive
    // letter is dropped: "C:\Obr\logo.bmp" becomes "/Obr/logo.bmp".
    std::string name = AnsiToUtf8(STrim(fileName));
    std::replace(name.begin(), name.end(), '\\', '/');
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (drive) name.erase(0, 2);
    const bool hasFolder = drive || name.find('/') != std::string::npos;
    // Only a bare name is tried as it stands, relative to the current directory.
    if (!hasFolder && PictureFileExists(name)) return name;
    const std::string base = ExtractFileName(name);
    // Any name, with or without a folder, then falls back to its last component beside the print
    // file.
    if (!base.empty() && !printFile.empty()) {
        const std::string beside = GetExistsName(ExtractFilePath(printFile) + base);
        if (PictureFileExists(beside)) return beside;
    }
    // The long-name form is returned without an existence check here; the later read reports a
    // missing file.
    if (name.empty()) return name;
    return ShortToLongFileName(name);
}

bool IsMetafilePicture(std::string_view fileName) {
    const std::string ext = SUpper(ExtractFileExt(fileName));
    return ext == ".EMF" || ext == ".WMF";
}

std::vector<std::uint8_t> LoadMetafilePicture(const std::string& file, int& width, int& height) {
    std::vector<std::uint8_t> data = ReadPictureFile(file);
    try {
        // A Windows metafile is played as the enhanced metafile it converts to.
        if (SUpper(ExtractFileExt(file)) == ".WMF") data = WmfToEmf(data);
        const emf::Metafile metafile = emf::ReadMetafile(data);
        // Decoding every record reports a damaged metafile now rather than when it is played.
        emf::DecodeAll(metafile);
        const emf::RectL& frame = metafile.header.frame;
        // The EMF frame is in hundredths of a millimetre, 2540 to the inch: a frame 21000 wide
        // gives 793.7, rounded to 794 pixels.
        const double w = (static_cast<double>(frame.right) - frame.left) * 96 / 2540;
        const double h = (static_cast<double>(frame.bottom) - frame.top) * 96 / 2540;
        // Written negated so that empty or inverted frames (w below 1) are refused too.
        if (!(w >= 1 && h >= 1 && w <= TDib::kMaxDimension && h <= TDib::kMaxDimension))
            Refuse("obrázek nemá platnou velikost", file);
        width = static_cast<int>(std::lround(w));
        height = static_cast<int>(std::lround(h));
    } catch (const PictureError&) { throw; } catch (const std::exception& error) {
        Refuse(error.what(), file);
    }
    return data;
}

bool LoadPicture(TDib& picture, const std::string& file, std::vector<std::uint8_t>* jpeg) {
    const int kind = GetPictureType(file);
    // No reader for this kind: false, not an error.
    if (kind == 5) return false;
    if (kind == 1) {
        // OpenJPEG reads the file itself; the codec follows the file's signature, not its name.
        const std::vector<std::uint8_t> data = ReadPictureFile(file);
        // A JP2 file has the box type "jP  " at offset 4; a bare codestream starts with the marker
        // pairs FF 4F and FF 51.
        const bool jp2 = data.size() >= 12 && std::memcmp(data.data() + 4, "jP  ", 4) == 0;
        const bool j2k = data.size() >= 4 && data[0] == 0xFF && data[1] == 0x4F && data[2] == 0xFF && data[3] == 0x51;
        if (!jp2 && !j2k) Refuse("soubor není ve formátu JPEG 2000, který program umí přečíst", file);
        picture = ReadJpeg2000(file, jp2);
        return true;
    }
    const std::vector<std::uint8_t> data = ReadPictureFile(file);
    const std::string ext = SUpper(ExtractFileExt(file));
    switch (kind) {
    case 0:
        picture = ReadJpeg(data, file);
        // The undecoded bytes go to the caller so that a writer can embed them unchanged.
        if (jpeg) *jpeg = data;
        break;
    case 2:
        picture = ReadGif(data, file);
        break;
    case 4:
        picture = ReadPng(data, file);
        break;
    // Kind 3 covers four extensions, so the extension chooses.
    default:
        if (ext == ".ICO") {
            picture = ReadIco(data, file);
        } else if (ext == ".BMP") {
            picture = ReadBmp(data, file);
        } else {
            // Metafile pictures are played as vectors (LoadMetafilePicture), never as bitmaps.
            Refuse(ext == ".WMF" ? "obrázek WMF není bitmapa" : "obrázek EMF není bitmapa", file);
        }
    }
    return true;
}

}  // namespace sg
