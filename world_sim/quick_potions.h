// The five quick potion slots of the HUD: which bag item each shows and uses, and the royale flasks
// that replace the first three on the royale map.
#pragma once

#include <array>
#include <cstdint>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct WorldState;

// Slot kinds.
inline constexpr uint8_t kQuickHealing = 0;
inline constexpr uint8_t kQuickMana = 1;
inline constexpr uint8_t kQuickShield = 2;
inline constexpr uint8_t kQuickComplex = 3;
inline constexpr uint8_t kQuickUtility = 4;
inline constexpr size_t kQuickSlotKinds = 5;

// A slot's setting: mode 1 pins the slot to an item type.
struct QuickSlotSetting {
    int32_t mode = 0;
    uint32_t type_id = 0;
};
inline constexpr int32_t kQuickSlotPinned = 1;

// The three royale flasks (healing, mana, shield), built once and shared.
const std::array<ItemRecord, 3>& royale_flask_items();

struct QuickPotionChoice {
    const ItemRecord* item = nullptr;  // none when nothing fits
    uint32_t count = 0;
};
QuickPotionChoice ws_find_quick_potion_item(const WorldState& world, uint8_t kind);
void ws_use_quick_potion(WorldState& world, uint8_t kind);

}  // namespace zo
