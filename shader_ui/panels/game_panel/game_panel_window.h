// The in-world launcher: a centred modal with SWITCH CHARACTER, LOG OUT and EXIT GAME, a scrolling
// grid of 23 feature tiles (icon, blurb, live hint with the hotkey, PIN toggle) and the currency strip.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr size_t kGamePanelTileCount = 23;
inline constexpr uint64_t kGamePanelScrollMax = 6;

struct GamePanelGeometry {
    float px = 0.0f, py = 0.0f, pw = 0.0f, ph = 0.0f;
    float button_w = 0.0f;
    float grid_y = 0.0f;
    float tile_h = 0.0f;
};

GamePanelGeometry game_panel_geometry(float screen_w, float screen_h);

// One tile as built this frame; the hint is formatted into the tile's own buffer.
struct GamePanelTile {
    std::array<char, 64> hint_buf{};
    std::string_view hint;
    UiAction action;
    std::string_view key;
    std::string_view icon;
    std::string_view title;
    std::string_view blurb;
    bool selected = false;
};

using GamePanelTiles = std::array<GamePanelTile, kGamePanelTileCount>;

// Builds the 23 tiles in their fixed order with this frame's hints and selected flags.
void game_panel_build_tiles(const UiState& ui, WorldState& world, GamePanelTiles& tiles);

// Draws the window while it is open and the account screens are not shown; writes only the
// panel's scroll offset and maximum.
void ui_panel_game_panel_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                glm::vec2 cursor);

}  // namespace zo
