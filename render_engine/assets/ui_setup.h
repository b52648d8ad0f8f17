// The interface half of the boot load: the text atlas with its fonts, the atlas cursors, the logo
// crest, the sprite table, the skill and buff icons, and the atlas texture the UI pass samples.
// Regions land in insertion order, so the order of the steps decides the atlas layout.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ox_formats/ox_bc_texture.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/assets/boot_progress.h"
#include "shader_ui/atlas/text_atlas.h"
#include "shader_ui/ui_state.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct UiImageRow {
    std::string_view key;
    std::string_view path;
};

inline constexpr std::string_view kTalkCursorKey = "cursor:talk";
inline constexpr std::string_view kAuthLogoPath = "ui/loading/AuthLogoQel.png";
inline constexpr std::string_view kAuthLogoCrestKey = "ui:auth_logo_crest";
inline constexpr uint32_t kCrestWidth = 128;
inline constexpr size_t kUiSpriteCount = 192;
// UI pictures larger than this on a side are refused from the header (the atlas is 4096 wide).
inline constexpr uint32_t kMaxUiImageSide = 2048;

struct SkillIconFolder {
    std::string_view folder;
    std::string_view key_prefix;
    uint32_t permille;  // reported once the folder is done
};
inline constexpr SkillIconFolder kSkillIconFolders[] = {
    {"ui/skills/icons/", "skill:", 966},
    {"ui/skills/buffs/", "buff:", 968},
    {"ui/skills/master/", "mskill:", 970},
};

std::span<const UiImageRow> ui_cursor_table();  // 9 rows
std::span<const UiImageRow> ui_sprite_table();  // 192 rows

// "cursor:talk" sheets of at least 64 x 64 keep their top-left frame; every other image is kept whole.
RgbaImage atlas_cursor_image(std::string_view key, RgbaImage image);

// The 128-wide crest of the logo: premultiplied linear light with near-black faint texels dropped,
// a triangle-filter resample, back to straight sRGB bytes and two colour-bleed passes.
RgbaImage make_auth_logo_crest(const RgbaImage& logo);

// Each step inserts what decodes and leaves the rest out; the sprite and icon steps report progress.
void load_atlas_cursors(TextAtlas& atlas, const PackSet& packs);
void load_atlas_crest(TextAtlas& atlas, const PackSet& packs);
void load_atlas_sprites(TextAtlas& atlas, const PackSet& packs, BootProgress* progress);
void load_atlas_skill_icons(TextAtlas& atlas, const PackSet& packs, BootProgress* progress);

// Fonts (the packs' faces, else the built-in pair), then the UI state around the atlas, then
// cursors, crest, sprites and icons. Fails only when no atlas can be built.
Result<UiState> load_boot_ui(const PackSet& packs, BootProgress* progress);

// The GPU copy of the atlas, as tall as the rows in use need (`ui_atlas_texture_rows`): the rows
// in use are written, the rest left zero; the atlas has no dirty rows afterwards.
// `extra_usage` lets a test read it back.
struct UiAtlasTexture {
    gpu::Texture texture;
    gpu::TextureView view;
    uint32_t rows = 0;
};
Result<UiAtlasTexture> create_ui_atlas_texture(const gpu::Device& device, const gpu::Queue& queue, TextAtlas& atlas,
                                               gpu::TextureUsages extra_usage = 0);
// A taller copy when the atlas has reached rows past `current`: a texture of the rows it needs,
// with `current`'s texels copied in on the GPU (the CPU store no longer holds them) before any
// later write. None when `current` is tall enough. The caller releases `current` once it has
// moved its bindings to the new view.
Result<std::optional<UiAtlasTexture>> grow_ui_atlas_texture(const gpu::Device& device, const gpu::Queue& queue,
                                                            const TextAtlas& atlas, const UiAtlasTexture& current);

}  // namespace zo
