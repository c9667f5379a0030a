/*
 * Wraps libjpeg: reads a JPEG's size and component count, decodes it to RGB rows and encodes RGB
 * or grey rows. A fatal libjpeg error longjmps back to the function that set the jump target,
 * which releases libjpeg's state before TPDFException "Not valid image." is raised. Decode serves
 * both readers and reads only the header when it is given no pixel buffer.
 */
#include "pdfwriter/images/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "pdfwriter/TPDFException.h"

namespace sg {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the
// caller, which turns it into our exception once libjpeg's state is released.
// Larger pictures than this are refused rather than decoded into gigabytes of memory.
constexpr unsigned long long kMaxPixels = 100'000'000ULL;

// Base must stay the first member: libjpeg holds a pointer to it, and ErrorExit casts that pointer
// back to the whole struct to reach Jump.
struct ErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
};

// libjpeg calls this on a fatal error and it must not return, so it jumps to the setjmp of the
// running decode or encode.
void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->Jump, 1); }

void Silent(j_common_ptr, int) {}

[[noreturn]] void NotValid() { throw TPDFException("Not valid image."); }

// Runs the decompressor over the data; when `pixels` is set, decodes RGB rows into it.
bool Decode(const std::vector<std::uint8_t>& data, TJpegInfo& info, std::vector<std::uint8_t>* pixels) {
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    cinfo.err = jpeg_std_error(&error.Base);
    error.Base.error_exit = ErrorExit;
    error.Base.emit_message = Silent;
    // The jump target is set before any libjpeg call that can fail. After a jump the decompressor
    // is destroyed and the data counts as invalid.
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    info.Width = static_cast<int>(cinfo.image_width);
    info.Height = static_cast<int>(cinfo.image_height);
    info.Components = cinfo.num_components;
    // The product is taken in 64 bits before any pixel memory is sized. For example, 20000 by 6000
    // is 120 million pixels, which is above the limit, so the picture is refused.
    if (static_cast<unsigned long long>(info.Width) * static_cast<unsigned long long>(info.Height) > kMaxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (pixels != nullptr) {
        // Four-component data is refused. Grey and colour both come out at three bytes a pixel,
        // because JCS_RGB makes libjpeg widen grey.
        if (cinfo.num_components != 1 && cinfo.num_components != 3) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        const std::size_t rowBytes = static_cast<std::size_t>(cinfo.output_width) * 3;
        pixels->resize(rowBytes * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            // Each scanline is read straight into its place, with row y starting at y times
            // rowBytes.
            JSAMPROW row = pixels->data() + rowBytes * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

TJpegInfo ReadJpegInfo(const std::vector<std::uint8_t>& data) {
    TJpegInfo info;
    if (data.empty() || !Decode(data, info, nullptr) || info.Width <= 0 || info.Height <= 0) NotValid();
    return info;
}

std::vector<std::uint8_t> DecodeJpegToRGB(const std::vector<std::uint8_t>& data, TJpegInfo& info) {
    std::vector<std::uint8_t> pixels;
    if (data.empty() || !Decode(data, info, &pixels) || info.Width <= 0 || info.Height <= 0) NotValid();
    return pixels;
}

std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* pixels, int width, int height, int components, int quality) {
    jpeg_compress_struct cinfo;
    ErrorManager error;
    // jpeg_mem_dest allocates this buffer with malloc and sets size. The buffer is freed after the
    // copy and also on the error path.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    cinfo.err = jpeg_std_error(&error.Base);
    error.Base.error_exit = ErrorExit;
    error.Base.emit_message = Silent;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        NotValid();
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    // Any component count other than 1 is coded as RGB. The colour space is set before
    // jpeg_set_defaults, which bases its choices on it.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + rowBytes * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

}  // namespace sg
