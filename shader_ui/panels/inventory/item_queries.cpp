#include "shader_ui/panels/inventory/item_queries.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/panels/inventory/tooltip_line_rules.h"
#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// Kinds and type ids of the offline showcase gear: a sword, a shield, the five armour parts and
// wings, with ids no tooltip special case singles out.
struct ShowcaseKind {
    int32_t type_id = 0;
    int32_t kind = 0;
};
constexpr ShowcaseKind kShowcaseKinds[8] = {
    {100, 1}, {1100, 11}, {1200, 12}, {1300, 13}, {1400, 14}, {1500, 15}, {1600, 16}, {1700, 17},
};

struct ShowcaseArmourPart {
    std::string_view part;  // "Helm", ...
    int32_t defense = 0;
    uint8_t width = 2;
    uint8_t height = 2;
};
constexpr ShowcaseArmourPart kShowcaseArmourParts[5] = {
    {"Helm", 46, 2, 2}, {"Armor", 68, 2, 3}, {"Pants", 52, 2, 2}, {"Gloves", 38, 2, 2}, {"Boots", 40, 2, 2},
};

const std::optional<std::string>& showcase_part_mesh(const OxArmorSetDef& set, size_t part) {
    switch (part) {
        case 0: return set.helm_mesh;
        case 1: return set.armor_mesh;
        case 2: return set.pants_mesh;
        case 3: return set.gloves_mesh;
        default: return set.boots_mesh;
    }
}

bool showcase_blank(const std::optional<std::string>& text) { return !text || ascii_trim(*text).empty(); }

std::optional<ItemRecord> showcase_item(const WorldState& world, uint16_t slot) {
    const HeroState& hero = world.hero;
    const uint32_t g = hero.gear_level;
    const int32_t level = static_cast<int32_t>(std::min<uint32_t>(g, 15));
    const uint8_t grade = hero.gear_tier;
    ItemRecord item;
    item.uid = fmt::format("offline_eq_{}", slot);
    item.location = kItemEquipped;
    item.slot = slot;
    item.equip_slot = static_cast<int16_t>(slot);
    item.type_id = kShowcaseKinds[slot].type_id;
    item.kind = kShowcaseKinds[slot].kind;
    item.level = static_cast<uint8_t>(level);
    item.has_luck = g >= 9;
    item.option_level = g >= 7 ? (slot == 1 ? 3 : 4) : 0;
    item.excellent_flags = (grade == 1 || grade == 3) ? 7 : 0;
    item.ancient_set = (grade == 2 || grade == 3) ? 1 : 0;
    const auto requirements = [&item](int32_t strength) {
        item.req_level = 1;
        item.req_strength = strength;
    };

    if (slot == 0) {
        const OxWeaponDef* w = ws_hero_weapon_def(hero);
        if (!w) return std::nullopt;
        item.code_name = w->code;
        item.display_name = w->display_name;
        item.model_path = w->right_hand_mesh.value_or(w->left_hand_mesh.value_or(std::string()));
        item.equip_slot_name = "RightHand";
        item.damage_min = 118 + 3 * level;
        item.damage_max = 146 + 3 * level;
        item.attack_speed = 35;
        requirements(28);
        item.req_agility = 20;
        item.has_skill = w->skill_id != 0;
        item.width = 2;
        item.height = 4;
        item.durability = 92;
        item.max_durability = 95;
        item.classes = w->allowed_classes;
        return item;
    }
    if (slot == 1) {
        if (!hero.has_offhand || ws_hero_weapon_is_two_handed(hero) || hero.offhand_index >= hero.offhands.size())
            return std::nullopt;
        const OxOffhandDef& o = hero.offhands[hero.offhand_index];
        item.code_name = o.code;
        item.display_name = o.display_name;
        item.model_path = o.mesh_path;
        item.equip_slot_name = "LeftHand";
        item.defense = 42 + 3 * level;
        requirements(24);
        item.width = 2;
        item.height = 3;
        item.durability = 85;
        item.max_durability = 90;
        item.classes = o.allowed_classes;
        return item;
    }
    if (slot <= 6) {
        if (!hero.armor_set_chosen || hero.armor_sets.empty()) return std::nullopt;
        const OxArmorSetDef& set = hero.armor_sets[hero.armor_set_index % hero.armor_sets.size()];
        const size_t part = slot - 2u;
        const std::optional<std::string>& mesh = showcase_part_mesh(set, part);
        if (showcase_blank(mesh)) return std::nullopt;
        const ShowcaseArmourPart& p = kShowcaseArmourParts[part];
        item.code_name = fmt::format("{}_{}", set.code, p.part);
        item.display_name = fmt::format("{} {}", set.display_name, p.part);
        item.model_path = *mesh;
        item.equip_slot_name = std::string(p.part);
        item.defense = p.defense + 3 * level;
        requirements(24);
        item.width = p.width;
        item.height = p.height;
        item.durability = 88;
        item.max_durability = 92;
        item.classes = set.allowed_classes;
        return item;
    }
    if (slot == 7) {
        if (!hero.has_wings || hero.wings.empty()) return std::nullopt;
        const OxWingDef& w = hero.wings[hero.wing_index % hero.wings.size()];
        item.code_name = w.code;
        item.display_name = w.display_name;
        item.model_path = showcase_blank(w.mesh_path) ? fmt::format("items/wings/{}/{}.oxmesh", w.code, w.code) : *w.mesh_path;
        item.equip_slot_name = "Wing";
        // Showcase wings carry no level, luck, option, excellent or ancient marks.
        item.level = 0;
        item.has_luck = false;
        item.option_level = 0;
        item.excellent_flags = 0;
        item.ancient_set = 0;
        item.defense = 45 + 20 * w.tier;
        item.req_level = w.tier >= 3 ? 400 : 180;
        item.width = 4;
        item.height = 3;
        item.durability = 220;
        item.max_durability = 220;
        item.classes = w.allowed_classes;
        return item;
    }
    return std::nullopt;
}

constexpr PaperDollSlot kStandardDoll[12] = {
    {"ui:pdoll_pet", 8, 16, 56, 48, 48},       {"ui:pdoll_pendant", 9, 74, 56, 36, 36},
    {"ui:pdoll_helm", 2, 136, 56, 48, 48},     {"ui:pdoll_wings", 7, 210, 56, 94, 48},
    {"ui:pdoll_weapon", 0, 16, 112, 48, 78},   {"ui:pdoll_armor", 3, 132, 112, 56, 78},
    {"ui:pdoll_shield", 1, 256, 112, 48, 78},  {"ui:pdoll_gloves", 5, 16, 198, 48, 48},
    {"ui:pdoll_ring", 10, 74, 210, 36, 36},    {"ui:pdoll_pants", 4, 136, 198, 48, 48},
    {"ui:pdoll_ring", 11, 210, 210, 36, 36},   {"ui:pdoll_boots", 6, 256, 198, 48, 48},
};
constexpr PaperDollSlot kDarkLordDoll[14] = {
    {"ui:pdoll_pet", 8, 16, 56, 48, 48},        {"ui:pdoll_pendant", 9, 74, 56, 36, 36},
    {"ui:pdoll_helm_crown", 2, 136, 56, 48, 48}, {"ui:pdoll_cape", 7, 210, 56, 94, 48},
    {"ui:pdoll_scepter", 0, 16, 112, 48, 78},   {"ui:pdoll_dl_horse", 12, 74, 127, 48, 48},
    {"ui:pdoll_armor", 3, 132, 112, 56, 78},    {"ui:pdoll_dl_raven", 13, 198, 127, 48, 48},
    {"ui:pdoll_shield", 1, 256, 112, 48, 78},   {"ui:pdoll_gloves", 5, 16, 198, 48, 48},
    {"ui:pdoll_ring", 10, 74, 210, 36, 36},     {"ui:pdoll_pants", 4, 136, 198, 48, 48},
    {"ui:pdoll_ring", 11, 210, 210, 36, 36},    {"ui:pdoll_boots", 6, 256, 198, 48, 48},
};
constexpr PaperDollSlot kHelmlessDoll[11] = {
    {"ui:pdoll_pet", 8, 16, 56, 48, 48},       {"ui:pdoll_pendant", 9, 74, 56, 36, 36},
    {"ui:pdoll_wings", 7, 210, 56, 94, 48},    {"ui:pdoll_weapon", 0, 16, 112, 48, 78},
    {"ui:pdoll_armor", 3, 132, 112, 56, 78},   {"ui:pdoll_shield", 1, 256, 112, 48, 78},
    {"ui:pdoll_gloves", 5, 16, 198, 48, 48},   {"ui:pdoll_ring", 10, 74, 210, 36, 36},
    {"ui:pdoll_pants", 4, 136, 198, 48, 48},   {"ui:pdoll_ring", 11, 210, 210, 36, 36},
    {"ui:pdoll_boots", 6, 256, 198, 48, 48},
};

bool worn_in(const WorldState& world, uint16_t slot) {
    return std::any_of(world.inventory.begin(), world.inventory.end(),
                       [slot](const ItemRecord& i) { return i.location == kItemEquipped && i.slot == slot; });
}

std::string_view first_name_of_type(std::span<const ItemRecord> items, int32_t type_id) {
    for (const ItemRecord& i : items)
        if (i.type_id == type_id && !i.display_name.empty()) return i.display_name;
    return {};
}

int32_t non_negative(int32_t v) { return std::max(v, 0); }

}  // namespace

std::optional<ItemRecord> hero_equipped_item(const WorldState& world, uint64_t slot) {
    bool wears_gear = false;
    for (const ItemRecord& item : world.inventory) {
        if (item.location != kItemEquipped) continue;
        if (item.slot == slot) return item;
        wears_gear = wears_gear || item.slot < 8;
    }
    // Showcase gear stands in only for a hero who wears nothing real, and only offline.
    if (wears_gear || world.net.cached_online != 0 || slot > 7) return std::nullopt;
    return showcase_item(world, static_cast<uint16_t>(slot));
}

const ItemRecord* hero_equipped_item_view(const WorldState& world, uint64_t slot, std::optional<ItemRecord>& scratch) {
    bool wears_gear = false;
    for (const ItemRecord& item : world.inventory) {
        if (item.location != kItemEquipped) continue;
        if (item.slot == slot) return &item;
        wears_gear = wears_gear || item.slot < 8;
    }
    if (wears_gear || world.net.cached_online != 0 || slot > 7) return nullptr;
    scratch = showcase_item(world, static_cast<uint16_t>(slot));
    return scratch ? &*scratch : nullptr;
}

uint8_t hero_class_index_for_items(const WorldState& world) {
    const std::string_view text = ascii_trim(world.local_player.class_name);
    std::optional<ClassTier> parsed;
    if (!text.empty()) {
        parsed = parse_class_tier_name(text);
    } else if (world.hero.class_index < world.hero.classes.size()) {
        parsed = parse_class_tier_name(world.hero.classes[world.hero.class_index].code);
    }
    return parsed ? parsed->class_index : world.local_player.class_code;
}

std::span<const PaperDollSlot> paperdoll_layout(const WorldState& world) {
    const uint8_t c = hero_class_index_for_items(world);
    if (c == 4 || worn_in(world, 12) || worn_in(world, 13)) return kDarkLordDoll;
    if (c == 3 && !worn_in(world, 2)) return kHelmlessDoll;
    return kStandardDoll;
}

std::pair<std::string, uint32_t> item_sort_key(uint32_t type_id, std::string_view display_name) {
    if (type_id == 2409) return {"orb of summoning", 0};
    if (type_id >= 24090 && type_id <= 24097) return {"orb of summoning", type_id - 24089};
    return {to_ascii_lower(display_name), type_id};
}

std::string item_name_by_type(int32_t type_id, const WorldState& world) {
    for (const ItemDef& def : world.item_defs)
        if (def.type_id == type_id) return def.name;
    for (const CatalogEntry& e : visual_item_catalog())
        if (static_cast<int64_t>(e.type_id) == type_id) return e.name;
    if (const std::string_view n = first_name_of_type(world.inventory, type_id); !n.empty()) return std::string(n);
    if (const std::string_view n = first_name_of_type(world.vault_items, type_id); !n.empty()) return std::string(n);
    for (const NpcShopStock& shop : world.npc_shop_stocks)
        if (const std::string_view n = first_name_of_type(shop.stock, type_id); !n.empty()) return std::string(n);
    return fmt::format("Catalog Item #{}", type_id);
}

WarhorseStats warhorse_stats(int32_t level, const PlayerRecord& hero) {
    const int64_t l = std::clamp(level, 1, 50);
    const int64_t s = non_negative(hero.strength);
    const int64_t a = non_negative(hero.agility);
    const int64_t c = non_negative(hero.command);
    const int64_t p = non_negative(hero.skill_damage_percent);
    const int64_t amin = non_negative(hero.attack_min);
    const int64_t amax = non_negative(hero.attack_max);
    // Computed in 64 bits and cut to 32 on purpose: the stats come from the server and are unbounded.
    const auto i32 = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); };
    WarhorseStats w;
    w.defense_bonus = i32(2 * l + a / 20 + 5);
    w.absorption_percent = i32(l / 2 + 15);
    const int32_t b = i32(s / 10 + c / 4);
    w.earthshake_bonus = i32(int64_t{b} + 120);
    const int64_t q = p >= 101 ? p : 100;
    w.earthshake_min = std::max(8, i32(i32(q * i32(b + amin + 270)) / 100));
    w.earthshake_max = std::max(w.earthshake_min, i32(i32(q * i32(b + amax + 270)) / 100));
    return w;
}

RavenStats raven_stats(int32_t level, int32_t command, int32_t scepter_bonus) {
    const int64_t l = std::clamp(level, 1, 50);
    const int64_t c = non_negative(command);
    const int64_t a = 15 * l + c / 6 + 180;
    const int64_t b = std::max(a, 15 * l + c / 3 + 200);
    const int64_t m = 100 + int64_t{non_negative(scepter_bonus)};
    RavenStats r;
    // Command and bonus are server values; the products stay exact in 64 bits and saturate to 32.
    const auto i32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    r.attack_min = i32(a * m / 100);
    r.attack_max = std::max(r.attack_min, i32(b * m / 100));
    r.attack_speed = i32((4 * l) / 5 + c / 50 + 20);
    const int64_t interval = 1050 - 6 * int64_t{r.attack_speed};
    r.attack_interval_ms = static_cast<uint64_t>(std::max<int64_t>(interval, 480));
    return r;
}

int32_t scepter_command_bonus(std::span<const ItemRecord> items) {
    int64_t sum = 0;
    for (const ItemRecord& i : items) {
        if (i.location != kItemEquipped || i.slot > 1 || i.kind != 4 || i.wizardry_damage <= 0) continue;
        const int64_t wizardry = i.durability == 0 ? i.wizardry_damage / 2 : i.wizardry_damage;
        sum += wizardry + 4 * int64_t{i.option_level};
    }
    return sum > 0 ? static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)) : 0;
}

}  // namespace zo
