/*
 * Reads the grey page that pdftoppm writes as binary PGM so that tests can check whether single
 * pixels are dark.
 */
#pragma once

#include "testsupport/SettingsFiles.h"

#include <filesystem>
#include <sstream>
#include <string>

namespace sg::test {

// A grey page as pdftoppm writes it (binary PGM).
struct GrayPage {
    int width = 0;
    int height = 0;
    std::string pixels;
    // Pixels are stored row by row, so (x, y) is found at y * width + x. Any value below 128
    // counts as dark.
    bool Dark(int x, int y) const {
        return static_cast<unsigned char>(pixels[static_cast<size_t>(y * width + x)]) < 128;
    }
};

inline GrayPage ReadPgm(const std::filesystem::path& file) {
    const std::string data = ReadBytes(file);
    std::istringstream in(data);
    std::string magic;
    int maxValue = 0;
    GrayPage page;
    in >> magic >> page.width >> page.height >> maxValue;
    // Skips the single whitespace byte after the maximum value, so that the pixels begin at the
    // next byte.
    in.get();
    page.pixels = data.substr(static_cast<size_t>(in.tellg()));
    // A wrong magic or too few pixel bytes gives an empty page with width and height 0.
    if (magic != "P5" || page.pixels.size() < static_cast<size_t>(page.width * page.height)) return {};
    return page;
}

}  // namespace sg::test
