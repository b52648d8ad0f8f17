// Outside bytes that reach the UI atlas: SVG documents, images with their declared size, and font
// files (the packs are user-writable). The first byte picks the path, the next two give a size.
// Seeds: ui_atlas_fuzz_seeds writes one input of each kind.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"

namespace {

// One atlas for every path, put back to its first state before every input (its pixels are not
// cleared: nothing reads them).
struct Shared {
    zo::TextAtlas atlas = zo::ui_atlas_blank();
    zo::AtlasRegionMap regions = atlas.regions;
    std::array<uint32_t, zo::kSkylineColumns> skyline = atlas.skyline;

    zo::TextAtlas& fresh() {
        atlas.regions = regions;
        atlas.skyline = skyline;
        atlas.dirty_rows = {};
        atlas.dirty_rects.clear();
        atlas.guild_logo_keys = 0;
        atlas.glyphs.clear();
        atlas.fonts.clear();
        return atlas;
    }
};

void check_region(const std::optional<zo::AtlasRegion>& r, uint32_t w, uint32_t h) {
    if (!r) return;
    if (r->u0 < 0.0f || r->v0 < 0.0f || r->u1 > 1.0f || r->v1 > 1.0f) __builtin_trap();
    if (r->width != static_cast<float>(w) || r->height != static_cast<float>(h)) __builtin_trap();
}

void check_atlas(const zo::TextAtlas& atlas) {
    for (const uint32_t h : atlas.skyline)
        if (h > zo::kAtlasHeight) __builtin_trap();
    if (atlas.dirty_rows.dirty && atlas.dirty_rows.end > zo::kAtlasHeight) __builtin_trap();
    if (!zo::ui_atlas_region(atlas, "white")) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Shared shared;
    if (size < 3) return 0;
    const uint8_t mode = data[0] % 3;
    const uint32_t w = data[1];
    const uint32_t h = data[2];
    const std::span<const uint8_t> rest(data + 3, size - 3);

    if (mode == 0) {
        zo::TextAtlas& atlas = shared.fresh();
        check_region(zo::ui_atlas_insert_svg(atlas, "ui:fuzz_svg", rest, w, h), w, h);
        check_atlas(atlas);
    } else if (mode == 1) {
        zo::TextAtlas& atlas = shared.fresh();
        const zo::RgbaImage image{w, h, std::vector<uint8_t>(rest.begin(), rest.end())};
        check_region(zo::ui_atlas_insert_image(atlas, "ui:fuzz_image", image), w, h);
        check_region(zo::ui_atlas_replace_image(atlas, "UI:FUZZ_IMAGE", image), w, h);
        const zo::RgbaImage other{h, w, std::vector<uint8_t>(rest.begin(), rest.end())};
        check_region(zo::ui_atlas_replace_image(atlas, "ui:fuzz_image", other), h, w);
        const auto logo = zo::ui_atlas_replace_image(atlas, "ui:glogo:fuzz", image);
        check_region(logo, logo ? zo::kGuildLogoSize : 0, logo ? zo::kGuildLogoSize : 0);
        check_atlas(atlas);
    } else {
        zo::TextAtlas& atlas = shared.fresh();
        if (!zo::ui_text_atlas_load_fonts(atlas, rest, rest)) return 0;
        for (const float size : {7.5f, 20.0f, 64.0f + static_cast<float>(w)}) {
            for (const uint32_t cp : {uint32_t{'A'}, uint32_t{' '}, uint32_t{0x4E00}, uint32_t{0x1F600}, uint32_t{h}}) {
                const zo::GlyphEntry g = zo::ui_glyph(atlas, 0, size, cp);
                if (!(g.advance == g.advance)) __builtin_trap();
            }
        }
        (void)zo::ui_glyph(atlas, 3, 24.0f, '7');
        (void)zo::ui_glyph(atlas, 3, 48.0f, ' ');
        (void)zo::ui_measure_text(atlas, 1, 14.0f, "AV To\xFF");
        (void)zo::ui_kerning(atlas, 0, static_cast<float>(w), 'A', 'V');
        check_atlas(atlas);
    }
    return 0;
}
