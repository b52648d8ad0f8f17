// The atlas half of the text atlas: skyline packing, named regions, image and SVG inserts with
// colour bleed, in-place replacement, the item-slot nebula and the per-frame upload of changed rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "ox_formats/ox_bc_texture.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "shader_ui/atlas/text_atlas.h"

namespace zo {

// Guild logos of other players live under this prefix. They are normalised to one size, so a
// changed logo is rewritten in place, and their number is capped, so a stream of logos from other
// players cannot fill the atlas (space is never reclaimed).
inline constexpr std::string_view kGuildLogoKeyPrefix = "ui:glogo:";
inline constexpr uint32_t kGuildLogoSize = 96;  // the crest pipeline fits every crest into this square
inline constexpr uint32_t kMaxGuildLogoKeys = 256;

struct AtlasPosition {
    uint32_t x = 0;
    uint32_t y = 0;
};

// The atlas half in its initial state: zeroed pixels but a 4 x 4 white block at the origin, the
// skyline at 8, 8, 4, 4, ..., the "white" region and every row dirty. No fonts.
TextAtlas ui_atlas_blank();

// Room for a w x h block with a 2-texel gutter on every side: the lowest run of columns, the
// leftmost among equals. None (skyline unchanged) when nothing fits.
std::optional<AtlasPosition> ui_atlas_skyline_alloc(std::array<uint32_t, kSkylineColumns>& skyline, uint32_t w,
                                                    uint32_t h);
// Adds the w x h block at (x, y) (clamped to the atlas) to what the next upload writes.
void ui_atlas_mark_written(TextAtlas& atlas, uint32_t x, uint32_t y, uint32_t w, uint32_t h);

std::optional<AtlasRegion> ui_atlas_region(const TextAtlas& atlas, std::string_view key);
// The uv rect (u0, v0, u1, v1) of "white".
glm::vec4 ui_atlas_white(const TextAtlas& atlas);
// The uv rect of "ui:item_slot_nebula", or of "white" without it.
glm::vec4 ui_item_slot_nebula_uv(const TextAtlas& atlas);

// Stores an image under a key (ASCII lower-cased). An existing key returns its region and ignores
// the pixels. None when the atlas is full or the buffer is shorter than width x height x 4.
std::optional<AtlasRegion> ui_atlas_insert_image(TextAtlas& atlas, std::string_view key, const RgbaImage& image);
// Rasterises an SVG document stretched to w x h and stores it like an image. None for a document
// that does not parse or render, or a size the atlas could not hold (refused before rasterising).
std::optional<AtlasRegion> ui_atlas_insert_svg(TextAtlas& atlas, std::string_view key, std::span<const uint8_t> svg,
                                               uint32_t w, uint32_t h);
// Rewrites a key's texels when the size is unchanged (same region); otherwise stores the image as
// new (the old texels stay, their space is not reclaimed). None for an empty or short image.
std::optional<AtlasRegion> ui_atlas_replace_image(TextAtlas& atlas, std::string_view key, const RgbaImage& image);

// The 256 x 256 tileable nebula texture behind item slots, inserted as "ui:item_slot_nebula".
void ui_atlas_make_item_slot_nebula(TextAtlas& atlas);

// The GPU copy: 4096 x `rows` Rgba8Unorm (the whole 8192 by default), copy destination and
// sampled, one mip. Regions keep their edges normalised by 8192 rows: a shorter texture holds the
// atlas's first rows, and its sampling scales v by 8192 / rows.
gpu::TextureDescriptor ui_atlas_texture_descriptor(uint32_t rows = kAtlasHeight);
// The rows the GPU copy needs: the least power of two from 1024 that holds every row the packer
// has reached (at most 8192). The atlas is mostly empty at first; its texture grows with it.
inline constexpr uint32_t kAtlasMinTextureRows = 1024;
uint32_t ui_atlas_texture_rows(const TextAtlas& atlas);
// What a texture of `rows` rows multiplies v by (1 for none, the whole atlas).
float ui_atlas_row_scale(uint32_t rows);
// Writes each block written since the last upload to the atlas texture (one write a block), then
// gives the CPU store's pages under the dirty rows back to the system: nothing reads them again,
// and a later write starts from zeroed pages. An idle atlas writes nothing. A failed write keeps
// everything dirty, so the next frame tries again.
Status upload_ui_atlas_dirty_rows(TextAtlas& atlas, const gpu::Queue& queue, gpu::Texture texture);

// ASCII lower-case form of a key.
std::string ui_atlas_key(std::string_view key);

}  // namespace zo
