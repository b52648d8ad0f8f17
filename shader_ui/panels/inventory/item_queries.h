// Item and equipment queries the item panels share: the item worn in a slot (with the offline
// showcase gear), the paper-doll layout, the catalog sort key, the name of a bare type id, and the
// combat numbers of the two command companions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct WorldState;
struct PlayerRecord;

// A copy of the item worn in an equipment slot. Offline, a hero who wears nothing in slots 0..7
// sees showcase gear built from the character look ("offline_eq_0" .. "offline_eq_7").
std::optional<ItemRecord> hero_equipped_item(const WorldState& world, uint64_t slot);
// The same without copying a real item: a pointer into the world's items, or the showcase piece
// built into `scratch`; null when the slot is empty. Valid while both live unchanged.
const ItemRecord* hero_equipped_item_view(const WorldState& world, uint64_t slot, std::optional<ItemRecord>& scratch);

// The class index (wire order) the item panels use for the hero: the record's class text, else the
// selected catalog class, else the record's class byte.
uint8_t hero_class_index_for_items(const WorldState& world);

struct PaperDollSlot {
    std::string_view icon;  // atlas key of the empty-slot picture
    uint64_t slot = 0;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};
// Dark Lord (14 boxes) for class 4 or anything worn in slot 12 or 13; helmless (11) for a magic
// gladiator without a helm; otherwise the standard 12 boxes.
std::span<const PaperDollSlot> paperdoll_layout(const WorldState& world);

// ("orb of summoning", 0) for 2409, ("orb of summoning", 1..8) for 24090..24097, otherwise
// (the name with ASCII capitals lowered, the type id).
std::pair<std::string, uint32_t> item_sort_key(uint32_t type_id, std::string_view display_name);

// The server's name table, the built-in catalog, the hero's items, the vault, the shop stocks, or
// "Catalog Item #<id>".
std::string item_name_by_type(int32_t type_id, const WorldState& world);

struct WarhorseStats {
    int32_t defense_bonus = 0;
    int32_t absorption_percent = 0;
    int32_t earthshake_min = 0;
    int32_t earthshake_max = 0;
    int32_t earthshake_bonus = 0;
    bool operator==(const WarhorseStats&) const = default;
};
struct RavenStats {
    int32_t attack_min = 0;
    int32_t attack_max = 0;
    int32_t attack_speed = 0;
    uint64_t attack_interval_ms = 0;
    bool operator==(const RavenStats&) const = default;
};
WarhorseStats warhorse_stats(int32_t level, const PlayerRecord& hero);
RavenStats raven_stats(int32_t level, int32_t command, int32_t scepter_bonus);
// Wizardry (halved when broken) + 4 x option level of the scepters worn in the hands; 0 when not positive.
int32_t scepter_command_bonus(std::span<const ItemRecord> items);

}  // namespace zo
