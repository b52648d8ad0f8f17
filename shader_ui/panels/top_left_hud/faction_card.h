// The Shadow & Vigil card of the top-left column: garb worn (satchel, altar and the faction
// buttons), garb being donned (the ritual countdown) or garb off (one row), and the slim bar it uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "shader_ui/panels/top_left_hud/card_fold.h"
#include "shader_ui/panels/top_left_hud/hud_tooltip_card.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr uint32_t kSatchelShardCap = 500;

// What the card reads of the world's faction state, in one place.
struct HudFactionView {
    uint8_t faction = 0;  // 0 none, 1 Raveru Dirar, else Crimson Syndicate
    bool garb_worn = false;
    uint32_t shards = 0;
    uint8_t rank = 1;  // 0 already read as 1
    uint8_t frenzy = 0;
    int64_t bounty = 0;
    uint8_t altar_seconds = 0;
    uint8_t garb_countdown = 0;
    uint16_t combat_lock = 0;
    uint8_t eclipse_faction = 0;
    bool safe_zone = false;
};
HudFactionView hud_faction_view(const WorldState& world);

// The satchel's EXP and drop bonus in percent, and the payout rate in percent of the shards.
uint32_t hud_faction_bonus(const HudFactionView& v);
uint32_t hud_faction_rate(const HudFactionView& v);

// The header's right-hand count: the altar's seconds, the satchel's shards, or "500 FULL".
std::string hud_faction_count_text(const HudFactionView& v);

// The hero's tile is a safe-zone cell; a tile outside the grid (or not a number) is not.
bool hud_tile_is_safe(const std::vector<uint8_t>& attributes, float x, float y);

// The slim track with a fill when the filled width rounds to a pixel or more.
void hud_progress_bar(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float ratio, glm::vec3 rgb);

// The height the card draws at, folded or open.
float hud_faction_card_height(const WorldState& world, bool folded);

// Draws the card with its top at `top`, folded or open as `fold` says; returns its height.
float hud_faction_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>& blockers, float top, const WorldState& world, glm::vec2 pointer,
                       HudTooltipCard& tooltip, HudCardFold fold);

}  // namespace zo
