// The glyph half of the text atlas: the two UI faces, glyph bitmaps rasterised once per
// (codepoint, key size, style) into atlas blocks with a halo channel, kerning and text widths.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/result.h"
#include "shader_ui/atlas/text_atlas.h"

namespace zo {

inline constexpr std::string_view kFailedLoadRegular = "Failed to load NotoSansCondensed-Regular";
inline constexpr std::string_view kFailedLoadSemiBold = "Failed to load NotoSansCondensed-SemiBold";

// Style slots: 0 and 4 Regular; 1, 2, 3 and 5 SemiBold; 3 is the floating combat number style.
inline constexpr uint8_t kTextStyleRegular = 0;
inline constexpr uint8_t kTextStyleSemiBold = 1;
inline constexpr uint8_t kTextStyleCombat = 3;
inline constexpr uint8_t kTextStyleCount = 6;

// 2 and 5 share 1's glyphs, 4 shares 0's.
constexpr uint8_t ui_fold_style(uint8_t style) {
    return style == 2 || style == 5 ? uint8_t{1} : style == 4 ? uint8_t{0} : style;
}

// round(clamp(size, 8.5, 68) x 1.1): nearby sizes share glyphs. NaN counts as the smallest size.
inline uint16_t ui_glyph_key_size(float size) {
    const float clamped = size == size ? std::clamp(size, 8.5f, 68.0f) : 8.5f;
    // 9.35 .. 74.8: rounding half away from zero is exact in double, and one instruction.
    return static_cast<uint16_t>(static_cast<double>(clamped * 1.1f) + 0.5);
}

// Builds the whole record: pixel store, both faces, the nebula, the icon sets and the glyph
// warm-up. Fails with "Failed to load NotoSansCondensed-<weight>: <reason>" for a font that does
// not parse.
Result<TextAtlas> ui_text_atlas_new(std::span<const uint8_t> regular, std::span<const uint8_t> semibold);
// The face part of the construction alone: parses both files into the six style slots (same
// errors). The atlas keeps its own copy of the bytes.
Status ui_text_atlas_load_fonts(TextAtlas& atlas, std::span<const uint8_t> regular, std::span<const uint8_t> semibold);

// A glyph that is not cached yet: rasterised, packed and (unless the atlas is full) cached.
GlyphEntry ui_glyph_rasterise(TextAtlas& atlas, uint8_t style, float size, uint32_t codepoint);

// The cached glyph, rasterised on first request. When the atlas is full the entry has only its
// advance, is not cached and the next request tries again. Inline: one hash lookup per drawn glyph.
inline GlyphEntry ui_glyph(TextAtlas& atlas, uint8_t style, float size, uint32_t codepoint) {
    const uint16_t key_size = ui_glyph_key_size(size);
    const uint8_t slot = ui_fold_style(style);
    AsciiGlyphTable* ascii = nullptr;
    if (codepoint < 128 && slot < atlas.ascii_glyphs.size()) {
        auto& table = atlas.ascii_glyphs[slot][key_size - kAsciiGlyphMinKeySize];
        if (table && table->cached[codepoint]) return table->entries[codepoint];
        if (!table) table = std::make_unique<AsciiGlyphTable>();
        ascii = table.get();
    }
    const auto it = atlas.glyphs.find(GlyphKey{codepoint, key_size, slot});
    if (it == atlas.glyphs.end()) return ui_glyph_rasterise(atlas, style, size, codepoint);
    if (ascii) {
        ascii->entries[codepoint] = it->second;
        ascii->cached[codepoint] = true;
    }
    return it->second;
}
// 0, or a negative whole number of pixels for pairs that tighten by 0.85 px or more.
float ui_kerning(const TextAtlas& atlas, uint8_t style, float size, uint32_t left, uint32_t right);
// Sum of advances and kerning; invalid UTF-8 counts as U+FFFD. Rasterises missing glyphs.
float ui_measure_text(TextAtlas& atlas, uint8_t style, float size, std::string_view text);

struct GlyphMaskBlock {
    AtlasRegion region;              // the whole (w + 4) x (h + 4) block
    std::array<float, 2> ink_centre{};
};
// Packs a w x h coverage mask (values 0..1, rows top to bottom) as a glyph block with a 2-texel
// halo border. None when the atlas is full or the mask is shorter than w x h.
std::optional<GlyphMaskBlock> ui_atlas_insert_glyph_mask(TextAtlas& atlas, uint32_t w, uint32_t h,
                                                         std::span<const float> coverage);

// Fills the cache with the sizes and characters ordinary panel text uses.
void ui_glyph_warmup(TextAtlas& atlas);

}  // namespace zo
