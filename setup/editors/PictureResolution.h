#pragma once

#include "platform/metafile/TDib.h"

#include <cstdint>
#include <string>

namespace sg {

// What the picture editor knows of a picture file: its kind, its pixels for the preview and its
// size. A metafile picture (EMF, WMF) has no pixels here, only its frame.
struct TEditorPicture {
    enum class TFormat { None, Bitmap, Icon, Gif, Png, Jpeg, Jpeg2000, Metafile };

    TFormat Format = TFormat::None;
    std::string File;  // the file-system name it was read from
    TDib Pixels;
    int Width = 0;  // pixels
    int Height = 0;
    double MetafileWidthMm = 0;  // the frame of a metafile picture (EMF, WMF)

    bool Empty() const { return Format == TFormat::None || Width <= 0 || Height <= 0; }
};

// Reads a picture file (a file-system name) with the print engine's readers. Throws
// PictureError when it cannot be read; a file of a kind no reader knows gives an empty picture.
TEditorPicture LoadEditorPicture(const std::string& file);

// The horizontal resolution stored in a bitmap's header (pixels per metre) in dots per inch; 0
// when the bitmap stores none.
double GetBmpDPI(const TDib& bitmap);

// The density fields of a JPEG file's JFIF header, when "JFIF" and a zero byte lie within its
// first 50 bytes.
struct TJfifDensity {
    bool Found = false;
    int Unit = 0;  // 0 none (an aspect ratio), 1 dots per inch, 2 dots per centimetre
    int X = 0;
    int Y = 0;
};
TJfifDensity ReadJfifDensity(const std::string& file);
// The horizontal density of the JFIF header as it stands; 0 when there is none.
std::uint16_t GetResJpg(const std::string& file);

// The resolution of a picture in dots per inch, 0 when it cannot be told: a bitmap's stored
// one, a JPEG's JFIF density (read from jpegFile, the file named in the editor's field; a
// density in dots per centimetre is converted, a mere aspect ratio counts as none), a
// metafile's pixels over its frame. PNG, GIF, icons and JPEG 2000 give 0.
double GetGraphicResolution(const TEditorPicture& picture, const std::string& jpegFile);

// The picture's size in millimetres at the resolution.
double PixelsToMm(int pixels, double dpi);

}  // namespace sg
