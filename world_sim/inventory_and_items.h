// The player's items and the items on the ground: the operations the world answers itself when
// offline (sorting the bag or vault, jewels, destroying, ground loot, the stored quickbars) and sends
// as requests when online; and the five quick potion slots with the royale flasks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "net_protocol/wire/item_record.h"
#include "world_sim/hero/skill_book.h"

namespace zo {

struct WorldState;

inline constexpr uint32_t kJewelOfBless = 2002;
inline constexpr uint32_t kJewelOfSoul = 2003;
inline constexpr uint32_t kJewelOfLife = 2004;
inline constexpr uint32_t kJewelOfLuck = 2039;
inline constexpr uint16_t kMaxStack = 255;
inline constexpr uint8_t kMaxItemSide = 8;
inline constexpr size_t kBagPages = 4;
inline constexpr size_t kVaultPages = 5;

// One stored quickbar: the ten skills, the selected slot (-1 none) and whether it was stored.
struct StoredQuickbar {
    std::array<uint16_t, kQuickbarSlots> skills{};
    int16_t selected = -1;
    uint8_t stored = 0;
};
inline constexpr size_t kNormalQuickbar = 0;
inline constexpr size_t kRoyaleQuickbar = 1;

// Stacks of these merge when sorted: jewels (but the boxes and one special), ammunition, potions
// (but one), and two more consumable kinds.
bool item_is_stackable(const ItemRecord& item);

// location 1 sorts the bag, 2 the account vault.
void ws_sort_items(WorldState& world, uint8_t location);
void ws_apply_jewel(WorldState& world, std::string_view jewel_key, std::string_view target_key);
void ws_destroy_item(WorldState& world, std::string_view item_key);
void ws_pickup_ground_item(WorldState& world, uint64_t loot_id);
// After packet sync replaced the ground-loot list: remembers the ids and announces new jewels.
void ws_apply_ground_loot(WorldState& world, bool silent);
void ws_save_quickbar(WorldState& world);
// Keeps at most one text per item and drops the expired ones.
void ws_push_item_float_text(WorldState& world, std::string item_key, bool success, std::string text, float seconds);
// The name other parts of the client use for the same operation.
inline void ws_push_item_flash(WorldState& world, std::string item_key, bool success, std::string text,
                               float seconds) {
    ws_push_item_float_text(world, std::move(item_key), success, std::move(text), seconds);
}

// ---- Quick potions ----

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
