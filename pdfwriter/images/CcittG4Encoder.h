#pragma once

#include <cstdint>
#include <vector>

namespace sg {

// Encodes a one-bit image as ITU-T T.6 (Group 4) data for a PDF image stream with the
// CCITTFaxDecode filter.
//
// Input: `height` rows of `width` pixels, one bit a pixel, the leftmost pixel in the most
// significant bit; row y starts at rows + y * stride, rows run from the top of the image down.
// Bits past `width` in a row's last byte are ignored, whatever they hold.
//
// Colour: the coder takes a 0 bit as black and a 1 bit as white (each row is inverted before
// coding, as the image object's bitmaps have their palette's first entry black). A decoder that
// follows the PDF defaults therefore gives back the input bits unchanged as DeviceGray samples,
// and 0 draws black. The image dictionary must say:
//
//     /Filter [/CCITTFaxDecode]
//     /DecodeParms [<</K -1 /Columns width /Rows height>>]             a 0 bit is black
//     /DecodeParms [<</K -1 /Columns width /Rows height /BlackIs1 true>>]  a 1 bit is black
//
// with /BitsPerComponent 1 and /ColorSpace /DeviceGray. /BlackIs1 true inverts the decoded
// samples, which is what a bitmap whose 1 bits are black needs. The data has no byte alignment
// between rows and ends with EOFB, so /EncodedByteAlign and /EndOfBlock keep their defaults
// (false and true) and need not be written. The last byte is filled with 0 bits.
//
// A width or height of 0 gives no data at all: such an image must not be written (a PDF image
// needs at least one row and column). A negative size, a stride shorter than a row or missing
// rows raise sg::SpoolgateError.
std::vector<std::uint8_t> EncodeCcittG4(const std::uint8_t* rows, int width, int height, int stride);

}  // namespace sg
