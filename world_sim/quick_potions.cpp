// Quick potions: item choice by pin, family and rank; use online, offline and in the royale.
#include "world_sim/inventory_and_items.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

#include "net_protocol/request_builders.h"
#include "world_sim/content_actions.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/map_change.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kUiPotionUsed = 8;
constexpr float kCooldownReady = 0.01f;
constexpr int32_t kMinRestore = 35;
constexpr int32_t kConsumableKind = 22;

struct CodeRank {
    std::string_view code;
    int rank;
};
struct TypeRank {
    uint32_t type;
    int rank;
};
struct KindRanks {
    std::span<const CodeRank> codes;
    std::span<const TypeRank> types;  // items whose code is not listed, by type id
};
constexpr CodeRank kHealingCodes[] = {
    {"Apple", 1}, {"SmallHealingPotion", 2}, {"MediumHealingPotion", 3}, {"LargeHealingPotion", 4}};
constexpr CodeRank kManaCodes[] = {{"SmallManaPotion", 1}, {"MediumManaPotion", 2}, {"LargeManaPotion", 3}};
constexpr CodeRank kShieldCodes[] = {{"SmallSdPotion", 1},      {"SmallShieldPotion", 1}, {"SdPotion", 2},
                                     {"MediumSdPotion", 2},     {"MediumShieldPotion", 2}, {"LargeSdPotion", 3},
                                     {"LargeShieldPotion", 3}};
constexpr CodeRank kComplexCodes[] = {{"Ale", 21},
                                      {"SmallComplexPotion", 22},
                                      {"ComplexPotion", 23},
                                      {"MediumComplexPotion", 23},
                                      {"LargeComplexPotion", 24}};
constexpr TypeRank kComplexTypes[] = {{2220, 18}, {2224, 17}, {2221, 16}, {2222, 15},
                                      {2225, 14}, {2226, 13}, {2227, 12}, {2223, 11}};
constexpr CodeRank kUtilityCodes[] = {{"Antidote", 22}, {"TownPortalScroll", 21}};
constexpr TypeRank kUtilityTypes[] = {{2221, 18}, {2222, 17}, {2226, 16}, {2227, 15},
                                      {2224, 14}, {2225, 13}, {2220, 12}, {2223, 11}};
constexpr KindRanks kRanks[kQuickSlotKinds] = {
    {kHealingCodes, {}}, {kManaCodes, {}}, {kShieldCodes, {}}, {kComplexCodes, kComplexTypes},
    {kUtilityCodes, kUtilityTypes}};

// A pinned type of a family falls back on the family's other types, in this order.
constexpr uint32_t kHealingFamily[] = {2204, 2203, 2202, 2201};
constexpr uint32_t kManaFamily[] = {2207, 2206, 2205};
constexpr uint32_t kShieldFamily[] = {2214, 2213, 2212};
constexpr uint32_t kComplexFamily[] = {2217, 2216, 2215};
constexpr uint32_t kElixirFamily[] = {2220, 2224, 2221, 2222, 2225, 2226, 2227, 2223};

bool is_elixir(uint32_t type) { return type >= 2220 && type <= 2227; }

std::span<const uint32_t> family_of(uint32_t type) {
    if (type >= 2201 && type <= 2204) return kHealingFamily;
    if (type >= 2205 && type <= 2207) return kManaFamily;
    if (type >= 2212 && type <= 2214) return kShieldFamily;
    if (type >= 2215 && type <= 2217) return kComplexFamily;
    if (is_elixir(type)) return kElixirFamily;
    return {};
}

uint32_t add_saturating(uint32_t a, uint32_t b) {
    return a > std::numeric_limits<uint32_t>::max() - b ? std::numeric_limits<uint32_t>::max() : a + b;
}

bool royale_mode(const WorldState& world) {
    return ws_current_map_id(world) == kRoyaleMap || world.s6.royale_mode == 1;
}

uint8_t flask_count(const WorldState& world, uint8_t kind) {
    const S6RoyaleSync& r = world.s6.royale;
    return kind == kQuickHealing ? r.flask_q : kind == kQuickMana ? r.flask_w : r.flask_e;
}

// The first bag item of a type, with the stack counts of all bag items of that type.
QuickPotionChoice bag_type(const WorldState& world, uint32_t type) {
    QuickPotionChoice choice;
    for (const ItemRecord& item : world.inventory) {
        if (item.location != kItemBag || it_type(item) != type) continue;
        if (!choice.item) choice.item = &item;
        choice.count = add_saturating(choice.count, item_stack_count(item));
    }
    return choice;
}

std::optional<int> rank_of(const ItemRecord& item, const KindRanks& ranks, std::optional<uint32_t> skipped) {
    for (const CodeRank& c : ranks.codes)
        if (c.code == it_code(item)) return c.rank;
    const uint32_t type = it_type(item);
    if (skipped && *skipped == type) return std::nullopt;
    for (const TypeRank& t : ranks.types)
        if (t.type == type) return t.rank;
    return std::nullopt;
}

QuickPotionChoice find_in_bag(const WorldState& world, uint8_t kind, std::optional<uint32_t> skipped) {
    const QuickSlotSetting& setting = world.quick_slots[kind];
    if (setting.mode == kQuickSlotPinned) {
        if (QuickPotionChoice pinned = bag_type(world, setting.type_id); pinned.item) return pinned;
        for (uint32_t type : family_of(setting.type_id)) {
            if (skipped && *skipped == type) continue;
            if (QuickPotionChoice member = bag_type(world, type); member.item) return member;
        }
    }
    QuickPotionChoice best;
    int best_rank = 0;
    uint32_t total = 0;
    for (const ItemRecord& item : world.inventory) {
        if (item.location != kItemBag) continue;
        const auto rank = rank_of(item, kRanks[kind], skipped);
        if (!rank) continue;
        total = add_saturating(total, item_stack_count(item));
        if (!best.item || *rank > best_rank) {
            best.item = &item;
            best_rank = *rank;
        }
    }
    if (!best.item) return {};
    best.count = is_elixir(it_type(*best.item)) ? bag_type(world, it_type(*best.item)).count : total;
    return best;
}

void add_effects(HeroState& hero, uint8_t kind) {
    switch (kind) {
        case kQuickHealing: hero.heal_effect_time += 4.2f; break;
        case kQuickMana: hero.mana_effect_time += 4.0f; break;
        case kQuickShield:
        case kQuickComplex:
            hero.heal_effect_time += 3.8f;
            hero.mana_effect_time += 3.8f;
            break;
        default: hero.heal_effect_time += 2.2f; break;
    }
}

void restore(float& value, float max, float amount) { value = std::min(value + amount, max); }

struct RoyaleFlask {
    float cooldown;
    const char* action;
};
constexpr RoyaleFlask kFlasks[] = {{2.35f, "ROYALE_USE_POTION"}, {1.9f, "ROYALE_USE_MANA"}, {3.3f, "ROYALE_USE_SD"}};

void use_royale_flask(WorldState& world, uint8_t kind) {
    if (kind > kQuickShield) return;
    float& cooldown = world.potion_cooldowns[kind];
    if (cooldown > kCooldownReady || flask_count(world, kind) == 0) return;
    cooldown = kFlasks[kind].cooldown;
    HeroState& hero = world.hero;
    switch (kind) {
        case kQuickHealing: hero.heal_effect_time += 4.2f; break;
        case kQuickMana: hero.mana_effect_time += 4.0f; break;
        default:
            hero.heal_effect_time += 3.8f;
            hero.mana_effect_time += 3.8f;
            break;
    }
    UiEvent event;
    event.kind = kUiPotionUsed;
    ws_push_ui_event(world, std::move(event));
    S6ActionPayload payload;
    payload.group_4 = S6Group4{};
    payload.group_4->command = kFlasks[kind].action;
    ws_s6_action(world, std::move(payload));
}

}  // namespace

const std::array<ItemRecord, 3>& royale_flask_items() {
    static const std::array<ItemRecord, 3> flasks = [] {
        const auto flask = [](const char* code, const char* name, int32_t type, const char* model) {
            ItemRecord item;
            item.code_name = code;
            item.display_name = name;
            item.type_id = type;
            item.model_path = model;
            item.width = 1;
            item.height = 1;
            item.kind = kConsumableKind;
            return item;
        };
        return std::array<ItemRecord, 3>{
            flask("LargeHealingPotion", "Royale Healing Flask (+45% HP)", 2204,
                  "items/consumables/LargeHealingPotion/largehealingpotion.oxmesh"),
            flask("LargeManaPotion", "Royale Mana Flask (+55% MP & +35% AG)", 2207,
                  "items/consumables/LargeManaPotion/largemanapotion.oxmesh"),
            flask("LargeSdPotion", "Royale Shield Flask (+50% SD)", 2212,
                  "items/consumables/LargeSdPotion/largesdpotion.oxmesh")};
    }();
    return flasks;
}

QuickPotionChoice ws_find_quick_potion_item(const WorldState& world, uint8_t kind) {
    if (kind >= kQuickSlotKinds) return {};
    if (royale_mode(world)) {
        if (kind > kQuickShield || flask_count(world, kind) == 0) return {};
        return {&royale_flask_items()[kind], flask_count(world, kind)};
    }
    // The utility slot never shows the elixir the complex slot shows.
    std::optional<uint32_t> skipped;
    if (kind == kQuickUtility) {
        const QuickPotionChoice complex = find_in_bag(world, kQuickComplex, std::nullopt);
        if (complex.item && is_elixir(it_type(*complex.item))) skipped = it_type(*complex.item);
    }
    return find_in_bag(world, kind, skipped);
}

void ws_use_quick_potion(WorldState& world, uint8_t kind) {
    if (kind >= kQuickSlotKinds) return;
    if (royale_mode(world)) return use_royale_flask(world, kind);
    HeroState& hero = world.hero;
    const QuickPotionChoice choice = ws_find_quick_potion_item(world, kind);
    if (choice.item) {
        add_effects(hero, kind);
        const std::string key = choice.item->uid;
        if (world.net.cached_online != 0) {
            net_send_item_use_consumable(world.net, key);
            return;
        }
        const auto it = std::find_if(world.inventory.begin(), world.inventory.end(),
                                     [&](const ItemRecord& i) { return i.uid == key; });
        if (it == world.inventory.end()) return;
        const float v = static_cast<float>(std::max(it_restore_value(*it), kMinRestore));
        switch (kind) {
            case kQuickHealing: restore(hero.hp, hero.max_hp, v); break;
            case kQuickMana: restore(hero.mp, hero.max_mp, v); break;
            case kQuickShield: restore(hero.sd, hero.max_sd, v); break;
            case kQuickComplex:
                restore(hero.hp, hero.max_hp, v);
                restore(hero.sd, hero.max_sd, 0.6f * v);
                break;
            default: break;
        }
        if (item_stack_count(*it) > 1) {
            --it->count;
        } else {
            world.inventory.erase(it);
        }
        ++world.inventory_version;
        return;
    }
    if (world.net.cached_online != 0 || kind == kQuickUtility) return;
    uint32_t& count = hero.potion_counts[kind];
    if (count == 0) return;
    --count;
    // Without a bag item the offline fallback works by the hero's counted potions alone.
    switch (kind) {
        case kQuickHealing:
            restore(hero.hp, hero.max_hp, 950.0f);
            hero.heal_effect_time += 4.2f;
            break;
        case kQuickMana:
            restore(hero.mp, hero.max_mp, 680.0f);
            hero.mana_effect_time += 4.0f;
            break;
        case kQuickShield:
            hero.hp = hero.max_hp;
            hero.mp = hero.max_mp;
            hero.heal_effect_time += 4.5f;
            hero.mana_effect_time += 4.5f;
            break;
        default: hero.heal_effect_time += 2.5f; break;
    }
}

}  // namespace zo
