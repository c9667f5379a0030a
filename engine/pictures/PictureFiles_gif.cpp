/*
 * Decodes a GIF from memory with giflib. giflib pulls bytes through ReadBytes from a TGifSource
 * cursor over the file's buffer, and TGifClose closes the handle on every way out, including
 * throws from Refuse. ReadGif walks the records up to the first image, keeping the transparent
 * index from a graphics control extension met before it, and paints that one frame on a white
 * canvas.
 */
#include "engine/pictures/PictureFiles.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sg::picture_detail {

namespace {

// A read cursor over a buffer it does not own, which must outlive the gif handle; at counts the
// bytes handed out so far.
struct TGifSource {
    const std::vector<std::uint8_t>* data;
    std::size_t at = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* buffer, int size) {
    auto* source = static_cast<TGifSource*>(gif->UserData);
    // A negative request reads as 0, and the copy is clamped to the bytes left.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(size, 0)), source->data->size() - source->at);
    if (n == 0) return 0;  // an empty file has no buffer to copy from
    std::memcpy(buffer, source->data->data() + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

struct TGifClose {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

}  // namespace

// The first frame of a GIF on its logical screen, the transparent colour and what the frame
// does not cover white.
TDib ReadGif(const std::vector<std::uint8_t>& data, const std::string& file) {
    TGifSource source{&data};
    int error = 0;
    std::unique_ptr<GifFileType, TGifClose> gif(DGifOpen(&source, ReadBytes, &error));
    if (!gif) Refuse("poškozený soubor GIF", file);
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // A read error or the terminator ends the loop without an image, which leads to the
        // refusal at the end.
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) break;
            // block[0] is the block's length; bit 0 of the flags at block[1] marks a transparent
            // colour, whose index is at block[4]. A later extension overwrites an earlier one.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 && (block[1] & 1) != 0) {
                transparent = block[4];
            }
            // The extension's remaining sub-blocks must be consumed before the next record type
            // can be read.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) Refuse("poškozený soubor GIF", file);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) break;
        const GifImageDesc& frame = gif->Image;
        // The canvas covers both the logical screen and the frame's extent, so a frame reaching
        // past the screen is not clipped.
        const int width = std::max(gif->SWidth, frame.Left + frame.Width);
        const int height = std::max(gif->SHeight, frame.Top + frame.Height);
        TDib picture = NewPicture(width, height, file);
        // The frame itself is size-checked too, since the line buffer is frame.Width long; the
        // bitmap is thrown away.
        NewPicture(std::max(frame.Width, 1), std::max(frame.Height, 1), file);
        const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        if (map == nullptr) Refuse("poškozený soubor GIF", file);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) picture.SetPixelColor(x, y, 0xFFFFFF);
        }
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
        // Interlaced rows arrive in four passes: 0, 8, 16...; 4, 12...; 2, 6, 10...; 1, 3, 5....
        // For a height of 5 the order is 0, 4, 2, 1, 3.
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = frame.Interlace ? kStart[pass] : 0; y < frame.Height; y += frame.Interlace ? kStep[pass] : 1) {
                if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) Refuse("poškozený soubor GIF", file);
                for (int x = 0; x < frame.Width; ++x) {
                    const int index = line[static_cast<std::size_t>(x)];
                    // Transparent and out-of-palette indices leave the white fill.
                    if (index == transparent || index >= map->ColorCount) continue;
                    const GifColorType c = map->Colors[index];
                    picture.SetPixelColor(frame.Left + x, frame.Top + y,
                                          c.Red | c.Green << 8 | static_cast<TColorRef>(c.Blue) << 16);
                }
            }
        }
        return picture;
    }
    Refuse("soubor GIF neobsahuje obrázek", file);
}

}  // namespace sg::picture_detail
