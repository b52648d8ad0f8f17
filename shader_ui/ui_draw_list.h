// The immediate-mode draw list: one UiQuad per drawn rectangle (the UI shader's 96-byte instance)
// and one ClickRegion per clickable rectangle, rebuilt every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec4.hpp>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {

// One instance of the UI shader, six float4 groups. geom_params.w is the shader id (an integer
// stored as a float; the shader rounds it).
struct UiQuad {
    glm::vec4 rect{0.0f};          // x, y, w, h in window pixels, origin top-left
    glm::vec4 uv_rect{0.0f};       // u0, v0, u1, v1 over the atlas
    glm::vec4 color{0.0f};         // straight alpha
    glm::vec4 border_color{0.0f};  // outline of solid quads; lower gradient colour of combat glyphs
    glm::vec4 geom_params{0.0f};   // radius, border width, shadow, shader id
    glm::vec4 shader_params{0.0f};
};
static_assert(sizeof(UiQuad) == 96 && std::is_standard_layout_v<UiQuad> && std::is_trivially_copyable_v<UiQuad>);
static_assert(offsetof(UiQuad, geom_params) == 64 && offsetof(UiQuad, shader_params) == 80);

// Shader ids the UI writes.
enum class UiShader : uint8_t {
    Solid = 0,  // p0 = 0 solid fill, 1 atlas sprite, > 1.5 feathered bar
    FrostedGlass = 1,
    CooldownSweep = 5,
    ExperienceBar = 7,
    MonsterHealthBar = 10,
    Glyph = 11,
    CombatGlyph = 12,
    DamageNumerals = 13,
    HudVessel = 14,
    HudBar = 15,
    BattlePass = 16,
    PlayerPlaque = 17,
    Widget = 18,  // p1 = variant
    UpgradeBurst = 19,
    EmoteWheel = 22,
};

struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// A UiAction with its rectangle; hit-tested last-registered first.
struct ClickRegion {
    UiAction action;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// A clip rectangle the UI collected while drawing: it applies to quads [start, end).
struct UiClipEntry {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    uint64_t start = 0;
    uint64_t end = 0;
};
static_assert(sizeof(UiClipEntry) == 32);

// A 3D item preview the UI queues for the frame.
struct UiItemPreviewRequest {
    std::string mesh_name;
    UiRect rect;  // pixels
    float turn = 0.0f;
    uint8_t hover = 0;
    uint8_t cursor = 0;  // the item follows the cursor
    uint8_t upgrade_level = 0;
    uint8_t rarity = 0;
    uint8_t depth_layer = 0;
};

struct UiState;
struct ItemIcon3d;

// Adds a 3D item preview to this frame's requests, its name written over a string a request of the
// last frame used (none is allocated once the lists have their size).
UiItemPreviewRequest& ui_push_item_preview(UiState& ui, std::string_view mesh_name);
// Empties the requests at the start of a frame, keeping their names' storage for the next ones.
void ui_clear_item_previews(UiState& ui);
// Adds a 3D item icon to this frame's queue, its model path written over a string an icon of the
// last frame used, as the previews do.
ItemIcon3d& ui_push_item_icon(UiState& ui, std::string_view mesh_path);
// Empties the icon queue at the start of a frame, keeping its paths' storage for the next icons.
void ui_clear_item_icons(UiState& ui);

// One solid quad: colour = fill, border colour and width, the "white" uv, p0 = 0.
void ui_push_solid_quad_params(const UiState& ui, std::vector<UiQuad>& quads, UiRect rect, glm::vec4 fill,
                               glm::vec4 border, float border_width);
// A sprite showing the part (f0, f1)-(f2, f3) of a named region; nothing when the rect is 0.05 px
// or less on a side or the key is unknown. Desaturation is clamped to 0..1.
void ui_push_atlas_quad_subrect(const UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect,
                                glm::vec4 fractions, glm::vec4 color, float desaturation);

}  // namespace zo
