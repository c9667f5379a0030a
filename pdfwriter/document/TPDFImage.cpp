/*
 * Encodes images for the document and writes them as image XObjects. FromBitmap turns a bitmap
 * into RGB rows and deflates or JPEG-encodes them, or codes a one-bit bitmap with CCITT Group 4;
 * FromJpeg keeps a JPEG's bytes or decodes and deflates them. Both record size, compression and
 * colour fields that Save later turns into the dictionary. Save writes the stream once and frees
 * the data.
 */
#include "pdfwriter/document/TPDFImage.h"

#include <algorithm>

#include "base/SpoolgateError.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/images/CcittG4Encoder.h"
#include "pdfwriter/images/JpegCodec.h"
#include "pdfwriter/streams/Flate.h"
#include "pdfwriter/streams/TFlateStage.h"
#include "pdfwriter/streams/TMemoryStage.h"

namespace sg {

namespace {

[[noreturn]] void NotValid() { throw TPDFException("Not valid image."); }

// One row of the bitmap as red, green, blue bytes.
void RowToRGB(const TPDFBitmap& bitmap, int y, std::uint8_t* out) {
    const std::uint8_t* row = bitmap.Row(y);
    switch (bitmap.BitsPerPixel) {
    case 24:
    case 32: {
        const int step = bitmap.BitsPerPixel / 8;
        for (int x = 0; x < bitmap.Width; ++x, out += 3, row += step) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
        break;
    }
    default:
        for (int x = 0; x < bitmap.Width; ++x, out += 3) {
            const TPDFRGB c = bitmap.Pixel(x, y);
            out[0] = c.R;
            out[1] = c.G;
            out[2] = c.B;
        }
    }
}

// Integer luma weights scaled by 1000: white gives 255000, black 0.
int Luminance(const TPDFRGB& c) { return 299 * c.R + 587 * c.G + 114 * c.B; }

// E.g. 0 becomes 1 and 150 becomes 100.
int JpegQuality(int quality) { return std::clamp(quality, 1, 100); }

}  // namespace

std::unique_ptr<TPDFImage> TPDFImage::FromBitmap(const TPDFBitmap& bitmap, int code, int jpegQuality) {
    if (!bitmap.Valid()) NotValid();
    std::unique_ptr<TPDFImage> image(new TPDFImage);
    image->width_ = bitmap.Width;
    image->height_ = bitmap.Height;
    // Three bytes per pixel, e.g. a width of 100 gives 300 bytes per row.
    const std::size_t rgbRow = static_cast<std::size_t>(bitmap.Width) * 3;
    switch (code) {
    case kFlate: {
        // Flate is fed row by row through one row buffer; the JPEG case below needs the whole RGB
        // image at once.
        TMemoryStage packed;
        TFlateStage flate(packed);
        std::vector<std::uint8_t> row(rgbRow);
        for (int y = 0; y < bitmap.Height; ++y) {
            RowToRGB(bitmap, y, row.data());
            flate.Write(row.data(), row.size());
        }
        flate.Finish();
        image->data_ = packed.Take();
        break;
    }
    case kJpeg: {
        std::vector<std::uint8_t> rgb(rgbRow * static_cast<std::size_t>(bitmap.Height));
        for (int y = 0; y < bitmap.Height; ++y) RowToRGB(bitmap, y, rgb.data() + rgbRow * static_cast<std::size_t>(y));
        image->data_ = EncodeJpeg(rgb.data(), bitmap.Width, bitmap.Height, 3, JpegQuality(jpegQuality));
        break;
    }
    case kCcittG4: {
        if (bitmap.BitsPerPixel != 1) throw SpoolgateError("Cannot compress not monochrome image via CCITT");
        // The coder takes a 0 bit as black, and /BlackIs1 tells the decoder when 1 is black.
        // Which is black is decided by the palette for the whole image: the darker entry.
        image->blackIs1_ = Luminance(bitmap.PaletteColor(1)) < Luminance(bitmap.PaletteColor(0));
        // The coder receives the packed bits with the row stride RowBytes, padding included.
        image->data_ = EncodeCcittG4(bitmap.Bits.data(), bitmap.Width, bitmap.Height, bitmap.RowBytes());
        // One bit per component makes Save choose DeviceGray.
        image->bitsPerComponent_ = 1;
        break;
    }
    default:
        throw TPDFException("Unknown image compression");
    }
    // Set only once encoding has succeeded; a throw above leaves no image.
    image->compression_ = code;
    return image;
}

std::unique_ptr<TPDFImage> TPDFImage::FromJpeg(const TPDFJpegPicture& picture, int code, int /*jpegQuality*/) {
    // The code is checked before any decoding work.
    if (code == kCcittG4) throw TPDFException("CCITT compression work only for bitmap");
    if (code != kFlate && code != kJpeg) throw TPDFException("Unknown image compression");
    TJpegInfo info;
    // The JPEG is decoded even when its bytes are kept, to learn its width, height and component
    // count.
    std::vector<std::uint8_t> rgb = DecodeJpegToRGB(picture.Data, info);
    std::unique_ptr<TPDFImage> image(new TPDFImage);
    image->compression_ = code;
    image->width_ = info.Width;
    image->height_ = info.Height;
    if (code == kJpeg) {
        // One component means a greyscale JPEG, written with DeviceGray.
        image->grey_ = info.Components == 1;
        image->data_ = picture.Data;
    } else {
        // The decoded RGB is deflated; grey_ stays false, so DeviceRGB is written.
        image->data_ = FlateCompress(rgb.data(), rgb.size());
    }
    return image;
}

void TPDFImage::Save(TPDFDocument& document) {
    // A second call after the image was written does nothing.
    if (written_) return;
    document.StartObj(objectNumber_);
    document.WriteLine("/Type /XObject");
    document.WriteLine("/Subtype /Image");
    document.WriteLine(bitsPerComponent_ == 1 || grey_ ? "/ColorSpace /DeviceGray" : "/ColorSpace /DeviceRGB");
    document.WriteLine("/BitsPerComponent " + std::to_string(bitsPerComponent_));
    document.WriteLine("/Width " + std::to_string(width_));
    document.WriteLine("/Height " + std::to_string(height_));
    switch (compression_) {
    case kJpeg:
        document.WriteLine("/Filter /DCTDecode");
        break;
    case kCcittG4:
        document.WriteLine("/Filter [/CCITTFaxDecode]");
        break;
    default:
        document.WriteLine("/Filter /FlateDecode");
    }
    document.WriteLine("/Length " + std::to_string(data_.size()));
    // K -1 tells the decoder the data is Group 4 coded; Columns and Rows repeat the image size.
    if (compression_ == kCcittG4) {
        document.WriteLine("/DecodeParms [<</K -1 /Columns " + std::to_string(width_) + " /Rows " +
                           std::to_string(height_) + (blackIs1_ ? "/BlackIs1 true" : "") + ">>]");
    }
    document.CloseDict();
    document.WriteStreamData(objectNumber_, data_.data(), data_.size());
    document.EndObj();
    // The encoded data is released once written, so Data() is empty afterwards.
    data_.clear();
    data_.shrink_to_fit();
    written_ = true;
}

}  // namespace sg
