#pragma once

#include "base/SpoolgateError.h"
#include "platform/metafile/TDib.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// A picture file that cannot be read: damaged, of a kind no reader here knows, or too big to
// decode (a picture of more pixels than a page at printer resolution, a file of absurd size).
class PictureError : public FormatError {
public:
    PictureError(const std::string& message, const std::string& file) : FormatError(message, file) {}
    const char* ClassName() const noexcept override { return "PictureError"; }
};

// Pictures larger than this many pixels are refused before anything is decoded: more than an A3
// sheet at 600 dpi.
inline constexpr std::int64_t kMaxPicturePixels = 70'000'000;
inline constexpr std::int64_t kMaxPictureFileBytes = 256LL << 20;

// The kind of a picture by its file's extension (letter case does not matter): 0 JPEG (JPG,
// JPEG), 1 JPEG 2000 (JP2, J2K, JPF, JPX, JPM, MJ2, JPC), 2 GIF, 3 BMP, WMF, EMF and ICO, 4 PNG,
// 5 anything else.
int GetPictureType(std::string_view fileName);

// The file a picture name from print data or a record means. The name is a Windows path
// (Windows-1250, "\" or "/", maybe a drive letter); the result is a file-system path. A bare
// name that exists is used as it is; otherwise the same name in the print file's folder when it
// is there; otherwise the name itself (without its drive letter). Names are matched without
// regard to letter case, as on Windows. printFile is the spool file's path.
std::string ResolvePicturePath(std::string_view fileName, const std::string& printFile);

// True when file names a regular file (not a folder, device or pipe).
bool PictureFileExists(const std::string& file);

// The picture as a bitmap: its own bit depth for BMP, 24 bits for the other kinds, transparent
// parts on white. False for a kind that has no reader (5). Throws PictureError for a damaged,
// oversized or unsupported file (a WMF or EMF, which is no bitmap: see LoadMetafilePicture). For a
// JPEG, jpeg (when given) gets the file's bytes too, so that a writer that can keep them does not
// re-encode the picture.
bool LoadPicture(TDib& picture, const std::string& file, std::vector<std::uint8_t>* jpeg = nullptr);

// True for the kinds played as metafiles: EMF and WMF (by the file's extension).
bool IsMetafilePicture(std::string_view fileName);

// A metafile picture (EMF, or WMF converted to EMF): the enhanced metafile's bytes after every
// record was read and checked, and the size of its frame in pixels at 96 an inch. Throws
// PictureError for a damaged file.
std::vector<std::uint8_t> LoadMetafilePicture(const std::string& file, int& width, int& height);

namespace picture_detail {
// Readers of the single kinds, each from the whole file; every one throws PictureError.
TDib ReadPng(const std::vector<std::uint8_t>& data, const std::string& file);
TDib ReadGif(const std::vector<std::uint8_t>& data, const std::string& file);
TDib ReadJpeg2000(const std::string& file, bool jp2);
// A 24-bit bitmap of width x height, after the size check.
TDib NewPicture(int width, int height, const std::string& file);
[[noreturn]] void Refuse(const char* utf8Reason, const std::string& file);
}  // namespace picture_detail

}  // namespace sg
