// The action bar's skill quickbar: five slots, the active right-button slot in the console's centre
// and the skill picker that opens above the bar to choose a slot's skill.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct HeroSkillState;

inline constexpr uint64_t kPickerRmbSlot = 10;
inline constexpr size_t kPickerColumns = 8;
inline constexpr size_t kPickerVisibleRows = 3;

// Remaining fraction of the skill's cooldown, 0..1 (0 when none or 0.001 s or less is left).
float hud_skill_cooldown_ratio(const HeroSkillState& skills, uint16_t skill_id);
// The seconds over a slot: "{:.1}" below 10 s, whole seconds rounded up from 10 s; empty at
// 0.05 s or less.
std::string hud_cooldown_text(float seconds);
// 0 first, then each known skill once, in learning order.
std::vector<uint16_t> hud_skill_picker_entries(const HeroSkillState& skills);

struct HudPickerLayout {
    UiRect panel;
    float x0 = 0.0f;
    float y0 = 0.0f;
    uint64_t rows = 3;
    bool scrollbar = false;
};
HudPickerLayout hud_skill_picker_layout(float screen_w, float bar_y, size_t entries);

// The five slots and the active slot: quads, regions 147 and 144, the hovered skill and, for an
// empty hovered slot, the hover card.
void hud_skill_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const WorldState& world,
                   const HudBarFrame& f, std::optional<HudHoveredSkill>& hovered, std::optional<HudHoverCard>& card);
// The open picker (nothing, and a zero rect, while it is closed).
void hud_skill_picker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, const WorldState& world, const HudBarFrame& f);

}  // namespace zo
