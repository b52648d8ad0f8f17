// The UI's built-in vector icons (estate resources, goblin rank badges, ranking crests) rasterised
// into the atlas when it is built; boot-time image inserts; the software cursor sprite chosen each
// frame; and the per-frame world overlay list.
//
// The cursor here is the atlas sprite the UI draws as its last quad ("cursor:default", ...). It is
// a separate choice from the window's system cursor (CursorKind of the client app).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ox_formats/ox_bc_texture.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct TextAtlas;
struct UiState;
struct WorldState;

inline constexpr uint32_t kResourceIconSize = 36;
inline constexpr uint32_t kGoblinBadgeSize = 48;
inline constexpr uint32_t kRankCrestSize = 64;
inline constexpr std::array<std::string_view, 6> kRankCrestKinds = {"sovereign", "royale", "arena",
                                                                    "vigil",     "outlaw", "conquest"};
inline constexpr float kUiCursorSize = 32.0f;

// Atlas keys of the UI's cursor sprites.
inline constexpr std::string_view kUiCursorDefault = "cursor:default";
inline constexpr std::string_view kUiCursorAttack = "cursor:attack";
inline constexpr std::string_view kUiCursorTalk = "cursor:talk";
inline constexpr std::string_view kUiCursorLoot = "cursor:loot";
inline constexpr std::string_view kUiCursorGetItem = "cursor:get_item";
inline constexpr std::string_view kUiCursorPush = "cursor:push";

// The SVG documents (exposed for tests and the benchmark).
std::string resource_icon_svg(size_t index);  // 0 stone, 1 timber, 2 iron, 3 herbs, 4 vault
std::string goblin_badge_svg(uint8_t rank);   // 0..4
std::string rank_crest_svg(size_t kind, uint8_t tier);  // kind index into kRankCrestKinds, tier 1..3
// Every key registered here with its raster size, in registration order (28 entries).
struct InlineIconKey {
    std::string key;
    uint32_t size = 0;
};
std::vector<InlineIconKey> inline_icon_keys();

// The 18 ranking crests ("ui:rank_crest_<kind>_<tier>").
void catalog_register_palette_icons(TextAtlas& atlas);
// The estate resource icons ("ui:sh_res_stone", ...) and the goblin rank badges ("ui:sh_goblin_<rank>").
void catalog_register_resource_icons(TextAtlas& atlas);

// Stores a boot-time RGBA image in the UI atlas under a key; a full atlas leaves the key absent and
// the panels that draw it draw nothing.
void ui_setup_insert_atlas_image(UiState& ui, std::string_view key, const RgbaImage& image);

// The cursor sprite for this frame, from the last frame's click regions and the world's hover state.
std::string_view ui_cursor_icon_key(const UiState& ui, const WorldState& world);
// Appends the 32 x 32 cursor quad at the pointer (nothing when the sprite is not in the atlas).
void ui_pick_cursor_icon(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world);

// The frame's world overlay quads: nameplates and their labels, and the cursor when asked;
// appended to the frame's own list, or as a list of their own.
void ui_append_world_overlay_quads(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, float screen_w,
                                   float screen_h, bool with_cursor);
std::vector<UiQuad> ui_build_world_overlay_quads(UiState& ui, const WorldState& world, float screen_w, float screen_h,
                                                 bool with_cursor);

}  // namespace zo
