#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdfwriter/images/TPDFBitmap.h"

namespace sg {

class TPDFDocument;

// One image XObject: encoded when it is added, written once by the first page that shows it (or
// at the end of the document), then its data is released.
class TPDFImage {
public:
    enum : int { kFlate = 0, kJpeg = 1, kCcittG4 = 4 };

    // Encodes the bitmap with the compression code. Raises "Not valid image." for a bitmap whose
    // size, format and data disagree, and "Cannot compress not monochrome image via CCITT" (a
    // plain error, not a writer misuse) for code 4 with more than one bit per pixel.
    static std::unique_ptr<TPDFImage> FromBitmap(const TPDFBitmap& bitmap, int code, int jpegQuality);
    // A JPEG file: kept as it is for code 1, decoded and deflated for code 0. Raises "Not valid
    // image." when it does not decode, "CCITT compression work only for bitmap" for code 4.
    static std::unique_ptr<TPDFImage> FromJpeg(const TPDFJpegPicture& picture, int code, int jpegQuality);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Compression() const { return compression_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerComponent() const { return bitsPerComponent_; }
    bool Grey() const { return grey_; }
    bool BlackIs1() const { return blackIs1_; }
    const std::vector<std::uint8_t>& Data() const { return data_; }
    int ObjectNumber() const { return objectNumber_; }
    bool Written() const { return written_; }

    // Writes the image object with a new number; nothing when it was written already.
    void Save(TPDFDocument& document);

private:
    TPDFImage() = default;

    std::string name_;
    int compression_ = kFlate;
    int width_ = 0;
    int height_ = 0;
    int bitsPerComponent_ = 8;
    bool grey_ = false;
    bool blackIs1_ = false;
    std::vector<std::uint8_t> data_;
    int objectNumber_ = -1;
    bool written_ = false;
};

}  // namespace sg
