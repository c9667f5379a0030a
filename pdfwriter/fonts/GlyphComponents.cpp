/*
 * Reads the component records of composite TrueType glyphs and follows them to every glyph they
 * draw. CompositeComponents parses the records of one composite, checking bounds and glyph
 * numbers. MarkComponentGlyphs calls it for each used glyph and walks nested composites with an
 * explicit stack, so deep nesting cannot exhaust the call stack.
 */
#include "pdfwriter/fonts/GlyphComponents.h"

#include "pdfwriter/fonts/TTrueTypeFont.h"
#include "pdfwriter/fonts/TrueTypeRead.h"

#include <algorithm>
#include <utility>

namespace sg {

using namespace truetype;

// The first byte is the high byte of the signed numberOfContours, so its top bit is set exactly
// when the count is negative. Data shorter than a glyph header reads as not composite.
bool IsCompositeGlyph(std::span<const std::uint8_t> glyphData) {
    return glyphData.size() >= sizeof(GlyphHeader) && (glyphData[0] & 0x80) != 0;
}

std::vector<TGlyphComponent> CompositeComponents(const TTrueTypeFont& font, std::uint16_t glyph) {
    const auto data = font.GlyphData(glyph);
    std::vector<TGlyphComponent> components;
    if (!IsCompositeGlyph(data)) return components;
    const std::string& name = font.Name();
    constexpr std::uint32_t kGlyf = Tag("glyf");
    std::size_t at = sizeof(GlyphHeader);
    for (;;) {
        if (!Fits(at, 4, data.size()))
            Damaged(name, kGlyf, Format("has composite glyph %d running past its end", static_cast<int>(glyph)));
        const std::uint16_t flags = ReadU16(data, at, name, kGlyf);
        const std::uint16_t component = ReadU16(data, at + 2, name, kGlyf);
        if (component >= font.NumGlyphs())
            Damaged(name, kGlyf,
                    Format("has composite glyph %d using glyph %d, which the font does not have",
                           static_cast<int>(glyph), static_cast<int>(component)));
        components.push_back({component, at + 2});
        // Each record holds flags and a glyph index (4 bytes), two arguments of one or two bytes
        // each, then an optional transform. With word arguments and a two-by-two matrix, for
        // example, the record is 4 + 4 + 8 = 16 bytes.
        at += 4 + ((flags & kArg1And2AreWords) ? 4 : 2);
        if (flags & kWeHaveAScale)
            at += 2;
        else if (flags & kWeHaveAnXAndYScale)
            at += 4;
        else if (flags & kWeHaveATwoByTwo)
            at += 8;
        // A record may end exactly at the end of the data; only running beyond it counts as
        // damage.
        if (at > data.size())
            Damaged(name, kGlyf, Format("has composite glyph %d running past its end", static_cast<int>(glyph)));
        if (!(flags & kMoreComponents)) break;
    }
    return components;
}

void MarkComponentGlyphs(const TTrueTypeFont& font, std::vector<bool>& used) {
    // Depth-first walk without recursion. A glyph is "open" while its components are being
    // walked; meeting an open glyph again is a loop.
    enum class State : std::uint8_t { kNew, kOpen, kDone };
    std::vector<State> state(font.NumGlyphs(), State::kNew);
    struct Frame {
        std::uint16_t glyph;
        std::vector<TGlyphComponent> components;
        std::size_t next;
    };
    std::vector<Frame> stack;
    const std::size_t count = std::min<std::size_t>(used.size(), font.NumGlyphs());
    for (std::size_t root = 0; root < count; ++root) {
        // A root that is already done was reached as a component of an earlier root and needs no
        // second walk.
        if (!used[root] || state[root] != State::kNew) continue;
        const auto rootGlyph = static_cast<std::uint16_t>(root);
        state[root] = State::kOpen;
        stack.push_back({rootGlyph, CompositeComponents(font, rootGlyph), 0});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == top.components.size()) {
                state[top.glyph] = State::kDone;
                stack.pop_back();
                continue;
            }
            const std::uint16_t child = top.components[top.next++].glyph;
            // For example, glyph 10 draws 20 and 20 draws 10. While 10 is still open, meeting it
            // again under 20 throws instead of walking forever.
            if (state[child] == State::kOpen)
                Damaged(font.Name(), Tag("glyf"),
                        Format("has composite glyph %d containing itself through glyph %d", static_cast<int>(child),
                               static_cast<int>(top.glyph)));
            if (child < used.size()) used[child] = true;
            // A done child has already been walked, so a shared component is read only once,
            // though it is still marked used above.
            if (state[child] == State::kDone) continue;
            state[child] = State::kOpen;
            auto components = CompositeComponents(font, child);
            stack.push_back({child, std::move(components), 0});
        }
    }
}

}  // namespace sg
