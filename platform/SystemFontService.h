#pragma once

#include "platform/FontService.h"

#include <memory>
#include <string>
#include <vector>

namespace sg {

struct SystemFontServiceOptions {
    // The charset DEFAULT_CHARSET stands for (a setting of the system).
    int defaultCharset = EASTEUROPE_CHARSET;
    // The fonts of the system's fontconfig set-up; off, only fontDirs count (tests).
    bool systemFonts = true;
    // More folders of font files (UTF-8), scanned directly.
    std::vector<std::string> fontDirs;
};

// The font service over fontconfig (which fonts are installed) and FreeType (what is in them).
// The font list is read once, when the service is made; faces are opened when first asked for and
// kept open, and advances are cached per face and size. Every call is serialised, so one service
// can be shared between threads.
class SystemFontService final : public FontService {
public:
    // Throws FontError when fontconfig or FreeType cannot start, IoError for a missing folder.
    explicit SystemFontService(SystemFontServiceOptions options = {});
    ~SystemFontService() override;
    SystemFontService(const SystemFontService&) = delete;
    SystemFontService& operator=(const SystemFontService&) = delete;

    int DefaultCharset() const override;
    FontFace FindFace(const FontRequest& request) override;
    std::vector<std::string> Families() override;
    std::vector<FaceStyle> Styles(const std::string& family) override;
    std::uint16_t GlyphIndex(const FontFace& face, char32_t ch) override;
    int GlyphAdvance(const FontFace& face, const FontScale& scale, std::uint16_t glyph) override;
    AbcWidth GlyphAbc(const FontFace& face, const FontScale& scale, std::uint16_t glyph) override;
    std::vector<std::uint8_t> FontFile(const FontFace& face) override;
    std::optional<std::vector<std::uint8_t>> FontTable(const FontFace& face,
                                                       std::uint32_t tag) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sg
