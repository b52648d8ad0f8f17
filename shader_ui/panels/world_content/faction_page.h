// The faction page (allegiance and satchel, wanted radar, hit contracts) that the world content
// modal hosts, and the stand-alone full-screen faction window around it.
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

// What the page reads before deriving anything.
struct FactionInputs {
    uint8_t faction_id = 0;    // 0 none: the hero's own faction byte is used
    uint8_t hero_faction = 0;
    bool garb_on = false;      // false: the hero's own garb flag is used
    bool hero_garb = false;
    uint8_t rank_tier = 0;
    uint32_t shards = 0;
    uint8_t realm_bonus_faction = 0;
    uint8_t garb_bonus_pct = 0;
    uint8_t realm_share_pct = 50;
};
FactionInputs faction_inputs(const WorldState& world);

struct FactionDerived {
    uint8_t faction = 0;  // 0 none, 1 Raveru Dirar, 2 Crimson Syndicate
    bool garb = false;
    uint8_t tier = 1;     // 1..5
    uint32_t garb_base = 3;       // b
    uint32_t payout_bonus = 0;    // q
    uint32_t satchel_bonus = 0;   // s
    uint64_t town_payout = 0;
    uint64_t altar_payout = 0;
    uint8_t share = 50;           // the Raveru Dirar's realm share, 5..95
};
FactionDerived faction_derive(const FactionInputs& in);

using FactionText = std::array<char, 160>;
std::string_view faction_perk_text(FactionText& buf, const FactionDerived& d);
std::string_view faction_rank_points_text(FactionText& buf, uint8_t rank_tier, int64_t points, int64_t next);
std::string_view faction_hotspot_text(FactionText& buf, std::string_view map_name, uint16_t secs_left);
std::string_view faction_altar_progress_text(FactionText& buf, uint8_t secs_left);

// Visible rows and the first row shown of a list of n entries, clamped to the stored scroll.
struct FactionListWindow {
    uint64_t visible = 1;
    uint64_t first = 0;
    uint64_t scroll_max = 0;
};
FactionListWindow faction_list_window(uint64_t n, float list_height, float reserved, uint64_t scroll);

void ui_draw_faction_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                          float y, float w, float h, WorldState& world, glm::vec2 cursor);

void ui_panel_faction(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                      glm::vec2 cursor);

}  // namespace zo
