// Item slots every item window shares: the 3D icon queue (single icons and jewel piles), the flat
// fallback picture, the level, quantity and tag texts, and the rarity glow under the icon.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/inventory/item_ui_records.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// Slot text colours.
inline constexpr glm::vec4 kSlotTextGold{0.93f, 0.78f, 0.44f, 1.0f};
inline constexpr glm::vec4 kSlotTextSilver{0.85f, 0.88f, 0.93f, 1.0f};
inline constexpr glm::vec4 kSlotTextBlue{0.46f, 0.76f, 0.98f, 1.0f};
inline constexpr glm::vec4 kSlotTextWhite{0.97f, 0.98f, 1.0f, 1.0f};

// 0 for kind 18; otherwise bit 0 excellent, bit 1 ancient.
uint8_t item_rarity_tier(const ItemRecord& item);
// Types whose level selects a variant or size rather than an upgrade.
bool item_is_special_level_type(int32_t type_id);
// 0 for kind 18 and the special-level types, else the level capped at 15.
uint8_t item_glow_level(const ItemRecord& item);
// Compressed jewel bundles: 2011..2018 and 2040.
bool item_is_bundle_type(int32_t type_id);
// count (0 as 1) x 10 x (min(level, 2) + 1), wrapped to 16 bits like the stack field it shows in.
uint16_t item_bundle_jewel_count(const ItemRecord& item);
// Kind 17 or equipment slot 7.
bool item_is_wings(const ItemRecord& item);
// The fixed model of the Rediro (by excellent bits) and of a levelled crest, else the trimmed path.
std::string_view item_icon_model_path(const ItemRecord& item);
// The atlas picture of an item drawn without a model.
std::string_view item_fallback_icon_key(const ItemRecord& item);

// Appends one icon, or a pile of 2 to 4 for jewel stacks and bundles, to the frame's queue.
void ui_queue_item_icon_3d(std::vector<ItemIcon3d>& queue, UiRect rect, const ItemRecord& item, bool spin, bool cursor);
// The same into the UI state's queue, each path written over a string the last frame's icons used,
// so a steady frame allocates nothing.
void ui_queue_item_icon_3d(UiState& ui, UiRect rect, const ItemRecord& item, bool spin, bool cursor);
// The item's icon (3D queue or flat picture into `quads`) and its texts (into the top layer).
void ui_draw_item_slot(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, const ItemRecord& item, bool spin);
// The rarity glow; drawn before the icon so that it lies under it.
void ui_draw_item_rarity_glow(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, const ItemRecord& item,
                              bool hovered);

}  // namespace zo
