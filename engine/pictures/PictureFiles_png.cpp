/*
 * Decodes a PNG held in memory into a TDib through libpng's simplified API. The header is read and
 * its size checked, then the picture is allocated. The pixels are read as packed 3-byte RGB and
 * copied in, and every refusal frees the png_image first.
 */
#include "engine/pictures/PictureFiles.h"

#include <png.h>

namespace sg::picture_detail {

// Through libpng's simplified reader: any PNG as 8-bit red, green and blue, transparency
// composited onto white.
TDib ReadPng(const std::vector<std::uint8_t>& data, const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data.data(), data.size()) == 0) {
        png_image_free(&image);
        Refuse("poškozený soubor PNG", file);
    }
    if (image.width > static_cast<png_uint_32>(TDib::kMaxDimension) ||
        image.height > static_cast<png_uint_32>(TDib::kMaxDimension)) {
        png_image_free(&image);
        Refuse("obrázek je příliš velký nebo poškozený", file);
    }
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    TDib picture;
    // If allocation throws, libpng's read state is freed before the exception goes on.
    try {
        picture = NewPicture(width, height, file);
    } catch (...) {
        png_image_free(&image);
        throw;
    }
    // Set after the header so that libpng converts to it; PNG_IMAGE_SIZE then counts 3 bytes a
    // pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    png_color white{255, 255, 255};
    // A stride of 0 means packed rows.
    if (png_image_finish_read(&image, &white, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        Refuse("poškozený soubor PNG", file);
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            picture.SetPixelColor(x, y,
                                  row[x * 3] | row[x * 3 + 1] << 8 | static_cast<TColorRef>(row[x * 3 + 2]) << 16);
        }
    }
    return picture;
}

}  // namespace sg::picture_detail
