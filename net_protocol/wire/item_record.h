// The item record shared by the wire, the world and the UI, with its display rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/wire_codec.h"

namespace zo {

// Where an item is (`ItemRecord::location`).
enum ItemLocation : uint8_t {
    kItemEquipped = 0,
    kItemBag = 1,
    kItemVault = 2,
    kItemBuyback = 4,
};

// Prefix of the keys of items the offline mode makes itself.
inline constexpr std::string_view kOfflineItemUidPrefix = "offline_";

struct ItemRecord {
    std::string uid;
    int32_t aux_value = 0;
    int32_t type_id = 0;
    int32_t kind = 0;
    std::string code_name;
    std::string display_name;
    std::string model_path;
    std::string equip_slot_name;
    int16_t equip_slot = 0;
    uint8_t location = 0;
    uint16_t slot = 0;
    std::array<uint16_t, 4> shop_tabs{};
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t level = 0;
    uint8_t durability = 0;
    uint8_t max_durability = 0;
    uint16_t count = 0;
    bool has_skill = false;
    bool has_luck = false;
    uint8_t option_level = 0;
    uint8_t excellent_flags = 0;
    uint8_t ancient_set = 0;
    uint8_t harmony = 0;
    bool has_pvp_option = false;
    std::array<uint8_t, 5> sockets{};
    int32_t damage_min = 0;
    int32_t damage_max = 0;
    int32_t wizardry_damage = 0;
    int32_t defense = 0;
    int32_t attack_speed = 0;
    int32_t req_level = 0;
    int32_t req_strength = 0;
    int32_t req_agility = 0;
    int32_t req_vitality = 0;
    int32_t req_energy = 0;
    int32_t req_command = 0;
    std::vector<std::string> classes;
    std::string skill_name;
    int64_t price_zen = 0;
    int64_t price_qesh = 0;
    int64_t sell_value = 0;
    int32_t effect_value = 0;
    bool aux_flag = false;
    uint64_t companion_exp = 0;
    uint64_t companion_exp_next = 0;
    std::string prestige_key;
    uint32_t prestige_min = 0;
    std::string prestige_text;

    bool operator==(const ItemRecord&) const = default;
};
template <typename V>
void visit_fields(ItemRecord& r, V& v) {
    v(r.uid);
    v(r.aux_value);
    v(r.type_id);
    v(r.kind);
    v(r.code_name);
    v(r.display_name);
    v(r.model_path);
    v(r.equip_slot_name);
    v(r.equip_slot);
    v(r.location);
    v(r.slot);
    v(r.shop_tabs);
    v(r.width);
    v(r.height);
    v(r.level);
    v(r.durability);
    v(r.max_durability);
    v(r.count);
    v(r.has_skill);
    v(r.has_luck);
    v(r.option_level);
    v(r.excellent_flags);
    v(r.ancient_set);
    v(r.harmony);
    v(r.has_pvp_option);
    v(r.sockets);
    v(r.damage_min);
    v(r.damage_max);
    v(r.wizardry_damage);
    v(r.defense);
    v(r.attack_speed);
    v(r.req_level);
    v(r.req_strength);
    v(r.req_agility);
    v(r.req_vitality);
    v(r.req_energy);
    v(r.req_command);
    v(r.classes);
    v(r.skill_name);
    v(r.price_zen);
    v(r.price_qesh);
    v(r.sell_value);
    v(r.effect_value);
    v(r.aux_flag);
    v(r.companion_exp);
    v(r.companion_exp_next);
    v(r.prestige_key);
    v(r.prestige_min);
    v(r.prestige_text);
}

WireResult<ItemRecord> wire_read_item_record(WireReader& in);
WireResult<std::vector<ItemRecord>> wire_read_item_record_list(WireReader& in);

// A stack, width or height of 0 counts as 1.
uint16_t item_stack_count(const ItemRecord& item);
uint8_t item_width(const ItemRecord& item);
uint8_t item_height(const ItemRecord& item);

// A cell of a bag page (8 x 8) or a vault tab (8 x 12).
struct ItemGridCell {
    uint32_t page = 0;  // bag page or vault tab
    uint32_t column = 0;
    uint32_t row = 0;
    bool operator==(const ItemGridCell&) const = default;
};
ItemGridCell item_bag_cell(uint16_t slot);
ItemGridCell item_vault_cell(uint16_t slot);
// The grid cell of a bag or vault item; none for equipped and buyback items (their slot is an
// equipment index or a list position).
std::optional<ItemGridCell> item_grid_cell(const ItemRecord& item);

// `display_name`, or `code_name` when that is empty.
std::string_view item_display_name(const ItemRecord& item);

// Experience a companion's current level needs: `companion_exp_next`, or when that is 0 the
// level-curve step of the item's level (capped at 50, 0 taken as 1), at least 1.
uint64_t item_companion_exp_need(const ItemRecord& item);

enum class DurabilityColour : uint8_t {
    Hidden,  // max_durability 0: no line
    Broken,  // red
    Low,     // amber
    Normal,
};
DurabilityColour item_durability_colour(const ItemRecord& item);

}  // namespace zo
