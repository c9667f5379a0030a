#pragma once

#include "platform/fonts/IFontService.h"

#include <memory>
#include <string>
#include <vector>

namespace sg {

struct TSystemFontServiceOptions {
    // The charset DEFAULT_CHARSET stands for (a setting of the system).
    int defaultCharset = EASTEUROPE_CHARSET;
    // The fonts of the system's fontconfig set-up; off, only fontDirs count (tests). Their list is
    // kept between runs in "font-catalog" of the programs' runtime folder (FontCatalogCache.h).
    bool systemFonts = true;
    // More folders of font files (UTF-8), scanned directly.
    std::vector<std::string> fontDirs;
};

// The font service over fontconfig (which fonts are installed) and FreeType (what is in them).
// The font list is read once, when the service is made; faces are opened when first asked for and
// kept open, and advances are cached per face and size. Every call is serialised, so one service
// can be shared between threads.
class TSystemFontService final : public IFontService {
public:
    // Throws FontError when fontconfig or FreeType cannot start, IoError for a missing folder.
    explicit TSystemFontService(TSystemFontServiceOptions options = {});
    ~TSystemFontService() override;
    TSystemFontService(const TSystemFontService&) = delete;
    TSystemFontService& operator=(const TSystemFontService&) = delete;

    int DefaultCharset() const override;
    TFontFace FindFace(const TFontRequest& request) override;
    std::vector<std::string> Families() override;
    std::vector<TFaceStyle> Styles(const std::string& family) override;
    std::uint16_t GlyphIndex(const TFontFace& face, char32_t ch) override;
    int GlyphAdvance(const TFontFace& face, const TFontScale& scale, std::uint16_t glyph) override;
    TAbcWidth GlyphAbc(const TFontFace& face, const TFontScale& scale, std::uint16_t glyph) override;
    std::vector<std::uint8_t> FontFile(const TFontFace& face) override;
    std::optional<std::vector<std::uint8_t>> FontTable(const TFontFace& face, std::uint32_t tag) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sg
