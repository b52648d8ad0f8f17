// The hover tooltip of the docked item windows (worn, bag, shop, buyback and vault items), with the worn item
// beside it for comparison, and the jewel drop hint: what dropping a held jewel on an item does.
#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/inventory/tooltip_line_rules.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr glm::vec4 kHintSuccess{0.38f, 0.88f, 0.56f, 1.0f};
inline constexpr glm::vec4 kHintAdvice{0.93f, 0.78f, 0.44f, 1.0f};
inline constexpr glm::vec4 kHintRefusal{0.95f, 0.28f, 0.3f, 1.0f};
inline constexpr glm::vec4 kHintNeutral{0.66f, 0.7f, 0.77f, 1.0f};

// The hint line for a jewel of `jewel_type` dropped on `item`; none for a type that is no
// applicable jewel. `vip` adds 5 to the chances.
std::optional<TooltipLine> jewel_drop_hint(const ItemRecord& item, int32_t jewel_type, bool vip);

// The item when it is gear of kind 1..10 other than arrows and bolts.
std::optional<ItemRecord> item_keep_if_gear(std::optional<ItemRecord> item);
// The item; when none, arrows or bolts worn in slot 1.
std::optional<ItemRecord> item_or_equipped_ammo(std::optional<ItemRecord> item, const WorldState& world);
// The item; when none, the gear worn in the other hand (slot 1 - hand).
std::optional<ItemRecord> item_or_equipped_hand_gear(std::optional<ItemRecord> item, const WorldState& world,
                                                     uint64_t hand);
// The worn item to compare a hovered item with; none for a worn item or one that is not worn gear.
std::optional<ItemRecord> hover_compare_item(const ItemRecord& item, const WorldState& world);
// The same read in place: a pointer into the world's items, or to `scratch` when the offline
// stand-in gear answers; null when nothing is compared.
const ItemRecord* hover_compare_item_view(const ItemRecord& item, const WorldState& world,
                                          std::optional<ItemRecord>& scratch);

void ui_draw_hover_item_tooltip(UiState& ui, float screen_w, float screen_h, const WorldState& world, glm::vec2 cursor);

// The frame root's call after the docked windows: the hover tooltip and the jewel drop hint.
void ui_panel_jewel_drop_hint(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                              std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo
