// The full-screen world map: a marker per region, the region panel with its destinations, price and
// warp button, the VIP badge, the Blood Moon badges and the focus the renderer draws the map with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// What the map view hands the renderer: the region in focus, as fractions of the screen.
struct MapFocus {
    uint32_t present = 0;
    float center_x = 0.0f;
    float center_y = 0.0f;
    float height = 0.0f;  // of the screen height
};

// The Blood Moon visits these maps in turn, 20 minutes each.
inline constexpr std::array<int32_t, 6> kBloodMoonMaps{63, 57, 38, 34, 56, 33};
inline constexpr int64_t kBloodMoonSlotMs = 1'200'000;

struct BloodMoonTimer {
    int32_t live_map = 63;
    int32_t next_map = 57;
    uint32_t seconds_left = 600;
    std::string countdown;  // "mm:ss"
};
// The server's event when it sent both a map and its seconds, else the rotation at `unix_ms`
// (none or negative: the clock failed).
BloodMoonTimer blood_moon_timer(uint32_t server_map, uint16_t server_seconds, std::optional<int64_t> unix_ms);
// The first region with a destination on `map`; -1 when none.
int32_t world_map_region_of_map(int32_t map);

// A point of the map image (fractions) on a screen of at least 640 x 480.
glm::vec2 world_map_point(float fx, float fy, float screen_w, float screen_h);
// The region whose marker (or, failing that, whose mask area) lies under the cursor and has an
// entry the hero can choose; -1 when none.
int32_t world_map_hovered_region(glm::vec2 cursor, float screen_w, float screen_h, const WorldState& world);

// A region's marker as it will be drawn: the level its first entry asks for, whether the hero
// stands in the region, whether the marker is level-locked and whether it shows the level line.
struct WorldMapMarkerState {
    uint32_t level = 1;
    bool here = false;
    bool locked = false;
    bool shows_level = true;
};
// Region numbers past the table read as the last region.
WorldMapMarkerState world_map_marker_state(const WorldState& world, uint8_t region);

// The open region panel as it will be drawn: what a test or the keyboard can check.
struct WorldMapChip {
    std::string label;
    uint8_t destination = 0;
    bool usable = false;
    bool selected = false;
};
struct WorldMapPanelView {
    int32_t region = -1;
    uint8_t destination = 0;
    std::string title;
    std::string subtitle_line;  // "{subtitle}  •  "
    std::string level_text;     // "Lv. {}+" or "VIP • Lv. {}+"
    bool level_met = false;
    std::string price;          // "FREE" or "{} Zen"
    bool affordable = false;
    std::string button;         // "WARP", "BUY VIP", "LV.{}" or "LOW ZEN"
    std::optional<UiAction> button_action;  // none: greyed
    std::vector<WorldMapChip> chips;        // multi-entry regions only
};
// Applies the panel's selection rule to the UI state and describes the panel of `region`.
WorldMapPanelView world_map_panel_view(UiState& ui, const WorldState& world, uint8_t region);

// The VIP badge text; empty when the hero has no VIP (and is no game master).
std::string vip_badge_text(bool vip_or_gm, int64_t seconds_left, bool game_master);

// The selection fields the mouse, the keyboard and the dispatcher share.
void teleport_panel_select(UiState& ui, uint8_t destination);
void teleport_panel_close(UiState& ui);
bool teleport_panel_open(const UiState& ui);

// Each frame while the window is open: records the hovered and live-event regions, closes a panel
// left with nothing usable, and returns the focus of an open panel.
MapFocus teleport_map_view(UiState& ui, float screen_w, float screen_h, const WorldState& world);

// `x`, `y` are the screen width and height.
void ui_panel_world_map(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor);
void ui_draw_vip_badge(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       bool vip_or_gm, int64_t seconds_left, bool game_master, bool exclusive, float alpha,
                       glm::vec2 cursor);
void ui_draw_rule_diamond(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float width, float diamond_size,
                          glm::vec4 line_color, glm::vec4 diamond_color, std::optional<glm::vec4> inner_color);

}  // namespace zo
