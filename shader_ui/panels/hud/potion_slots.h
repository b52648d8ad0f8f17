// The action bar's five quick potion slots: the item each slot would use (a turning 3D preview or
// the flat potion art), its stack count, the key label and the slot's hover card.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr size_t kPotionSlotCount = 5;

// The kind a slot stands for, as its card names it.
std::string_view hud_potion_kind_name(size_t slot);
// "999+" from 1000, else the number.
std::string hud_potion_count_text(uint32_t count);

void hud_potion_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const WorldState& world,
                    const HudBarFrame& f, std::optional<HudHoverCard>& card);

}  // namespace zo
