/*
 * Decodes a JPEG 2000 file into a TDib through OpenJPEG. It reads the header first and checks its
 * size before the picture is allocated. Then it decodes the whole image, checks each used
 * component and scales its samples to 8 bits. The three deleters let unique_ptr release the
 * stream, codec and image on every exit.
 */
#include "engine/pictures/PictureFiles.h"

#include <openjpeg.h>

#include <algorithm>
#include <memory>

namespace sg::picture_detail {

namespace {

// Installed for all three message kinds so that the library prints nothing; failures show only in
// the return values.
void Quiet(const char*, void*) {}

// opj_stream_t and opj_codec_t are one type: a deleter each.
struct TStreamFree {
    void operator()(opj_stream_t* p) const { opj_stream_destroy(p); }
};
struct TCodecFree {
    void operator()(opj_codec_t* p) const { opj_destroy_codec(p); }
};
struct TImageFree {
    void operator()(opj_image_t* p) const { opj_image_destroy(p); }
};

}  // namespace

// Through OpenJPEG, a JP2 file or a bare codestream; the size is checked before anything is
// decoded. Grey and colour pictures of any precision become 8-bit red, green and blue.
TDib ReadJpeg2000(const std::string& file, bool jp2) {
    std::unique_ptr<opj_stream_t, TStreamFree> stream(opj_stream_create_default_file_stream(file.c_str(), OPJ_TRUE));
    std::unique_ptr<opj_codec_t, TCodecFree> codec(opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!stream || !codec) Refuse("soubor JPEG 2000 nelze otevřít", file);
    opj_set_info_handler(codec.get(), Quiet, nullptr);
    opj_set_warning_handler(codec.get(), Quiet, nullptr);
    opj_set_error_handler(codec.get(), Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) Refuse("soubor JPEG 2000 nelze otevřít", file);
    opj_image_t* raw = nullptr;
    // A failed header read may still leave an image in raw, which no unique_ptr owns yet, so it is
    // destroyed here.
    if (!opj_read_header(stream.get(), codec.get(), &raw)) {
        opj_image_destroy(raw);
        Refuse("poškozený soubor JPEG 2000", file);
    }
    std::unique_ptr<opj_image_t, TImageFree> image(raw);
    // The bounds are widened before subtracting, so a header with x1 below x0 gives a negative
    // size that is refused below instead of wrapping: x0 10 and x1 5 give -5.
    const auto width = static_cast<std::int64_t>(image->x1) - image->x0;
    const auto height = static_cast<std::int64_t>(image->y1) - image->y0;
    if (width <= 0 || height <= 0 || width > TDib::kMaxDimension || height > TDib::kMaxDimension) {
        Refuse("obrázek je příliš velký nebo poškozený", file);
    }
    TDib picture = NewPicture(static_cast<int>(width), static_cast<int>(height), file);
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get())) {
        Refuse("poškozený soubor JPEG 2000", file);
    }
    if (image->numcomps < 1) Refuse("poškozený soubor JPEG 2000", file);
    // Three or more components are read as red, green and blue from the first three; one or two
    // are read as grey from the first.
    const bool colour = image->numcomps >= 3;
    const unsigned used = colour ? 3 : 1;
    for (unsigned i = 0; i < used; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        // A full-size component lets one index serve every component, and a precision from 1 to 31
        // keeps the shifts in sample defined.
        if (c.data == nullptr || c.w != static_cast<OPJ_UINT32>(width) || c.h != static_cast<OPJ_UINT32>(height) ||
            c.prec < 1 || c.prec > 31) {
            Refuse("obrázek JPEG 2000 s podvzorkovanými složkami program neumí přečíst", file);
        }
    }
    // Signed samples move up by half their range, then shift to 8 bits: a signed 12-bit -2048
    // becomes 0, and 2047 becomes 4095, which shifted right by 4 is 255.
    const auto sample = [&image](unsigned comp, std::size_t at) -> unsigned {
        const opj_image_comp_t& c = image->comps[comp];
        long long v = c.data[at];
        if (c.sgnd) v += 1LL << (c.prec - 1);
        v = c.prec > 8 ? v >> (c.prec - 8) : v << (8 - c.prec);
        return static_cast<unsigned>(std::clamp(v, 0LL, 255LL));
    };
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * picture.Width() + x;
            const unsigned r = sample(0, at), g = colour ? sample(1, at) : r, b = colour ? sample(2, at) : r;
            picture.SetPixelColor(x, y, r | g << 8 | b << 16);
        }
    }
    return picture;
}

}  // namespace sg::picture_detail
