// The hero brought in line with every PLAYER_SYNC: identity, stats, death and revival, equipment,
// companions, consumables and the position when the event moves the hero.
#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/hero_sync.h"

#include <algorithm>
#include <limits>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "world_sim/hero/player_record_fields.h"

namespace zo {
namespace {

constexpr glm::vec2 kSyncFallback{134.5f, 128.5f};
constexpr float kMinHpWithBonus = 50.0f;
constexpr float kFlinchThreshold = 0.5f;
constexpr float kFlinchSway = -2.8f;
constexpr float kFlashSeconds = 0.95f;
constexpr float kHitReactSeconds = 3.6f;
constexpr glm::vec2 kHitSway{4.8f, 5.2f};
constexpr int32_t kMasterLevel = 400;

// Equipment slots the sync reads.
constexpr uint16_t kSlotRightHand = 0;
constexpr uint16_t kSlotLeftHand = 1;
constexpr uint16_t kSlotPet1 = 8;
constexpr uint16_t kSlotPet2 = 12;
constexpr uint16_t kSlotPet3 = 13;
constexpr int32_t kItemKindAmmo = 21;
constexpr int32_t kItemKindBook = 26;

bool event_is(std::string_view event, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), event) != names.end();
}

struct PotionCode {
    std::string_view code;
    PotionKind kind;
};
constexpr PotionCode kPotionCodes[] = {
    {"Apple", kPotionHealing},
    {"SmallHealingPotion", kPotionHealing},
    {"MediumHealingPotion", kPotionHealing},
    {"LargeHealingPotion", kPotionHealing},
    {"SmallManaPotion", kPotionMana},
    {"MediumManaPotion", kPotionMana},
    {"LargeManaPotion", kPotionMana},
    {"SdPotion", kPotionShield},
    {"SmallSdPotion", kPotionShield},
    {"MediumSdPotion", kPotionShield},
    {"LargeSdPotion", kPotionShield},
    {"SmallShieldPotion", kPotionShield},
    {"MediumShieldPotion", kPotionShield},
    {"LargeShieldPotion", kPotionShield},
    {"ComplexPotion", kPotionShield},
    {"SmallComplexPotion", kPotionShield},
    {"MediumComplexPotion", kPotionShield},
    {"LargeComplexPotion", kPotionShield},
    {"Ale", kPotionOther},
    {"Antidote", kPotionOther},
    {"TownPortalScroll", kPotionOther},
};

// What one potion restores, by the largest mana potion in the bag.
float mana_potion_amount(int largest, float max_mp) {
    const float m = std::max(max_mp, 1.0f);
    switch (largest) {
        case 1: return std::max(0.2f * m, 35.0f);
        case 2: return std::max(0.35f * m, 70.0f);
        case 3: return std::max(0.5f * m, 120.0f);
        default: return 35.0f;
    }
}

int mana_potion_size(std::string_view code) {
    if (code == "SmallManaPotion") return 1;
    if (code == "MediumManaPotion") return 2;
    if (code == "LargeManaPotion") return 3;
    return 0;
}

// m + m × bonus / 100 in 64 bits with the division truncated, then into the 32-bit range.
int32_t bonus_max_hp(int32_t m, int32_t bonus) {
    const int64_t wide = int64_t{m} + int64_t{m} * int64_t{bonus} / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void die(HeroState& hero) {
    hero.hp = 0.0f;
    hero.velocity = {};
    hero.move_target.moving = 0;
    hero.pending_attack = {};
    hero.pending_cast = {};
    hero.cast_at_player = 0;
    hero.skill_target = {};
    hero.pending_talk = {};
    hero.pending_prop = {};
    hero.path.clear();
    hero.helper_step_time = hero.helper_speed = 0.0f;
    hero.facing_target = {};
    hero.facing_time = 0.0f;
    hero.action_time = 0.0f;
    if (hero.action_state != kHeroActionDead) {
        hero.action_state = kHeroActionDead;
        hero.anim_time = 0.0f;
    }
}

void take_hands(HeroState& hero, const PlayerRecord& r, std::span<const ItemRecord> items, bool royale) {
    hero.pet_item_1 = royale ? 0 : static_cast<uint32_t>(pr_pet_item(r));
    hero.pet_level = royale ? 0 : pr_pet_level(r);
    hero.pet_item_2 = royale ? 0 : static_cast<uint32_t>(pr_pet_item_2(r));
    hero.pet_item_3 = royale ? 0 : static_cast<uint32_t>(pr_pet_item_3(r));
    hero.ammo_level = r.ammo_level;
    hero.ammo_item = static_cast<uint32_t>(pr_ammo_item(r));
    hero.weapon_kind = pr_ranged_kind(r);
    hero.offhand_kind = 0;
    hero.offhand_item = 0;
    hero.weapon_glow = (royale || pr_weapon_glow(r)) ? 1 : 0;
    hero.offhand_glow = pr_offhand_glow(r) ? 1 : 0;

    if (royale) {
        const int32_t ranged = pr_ranged_kind(r);
        if (ranged == kRangedArrows || ranged == kRangedBolts) {
            hero.offhand_kind = ranged;
            hero.offhand_glow = 1;
        }
        return;
    }
    for (const ItemRecord& item : items) {
        if (item.location != kItemEquipped) continue;
        const uint32_t type = it_type(item);
        const bool is_ammo = item.kind == kItemKindAmmo || type == kItemArrows || type == kItemBolts;
        const auto take_ammo = [&] {
            if (is_ammo && item_stack_count(item) != 0) {
                hero.ammo_item = type;
                hero.ammo_level = item.level;
            }
        };
        switch (item.slot) {
            case kSlotRightHand:
                hero.weapon_kind = item.kind;
                hero.weapon_glow = (it_option(item) || pr_weapon_glow(r)) ? 1 : 0;
                take_ammo();
                break;
            case kSlotLeftHand:
                hero.offhand_kind = item.kind;
                hero.offhand_item = type;
                hero.offhand_glow = (it_option(item) || item.kind == kItemKindBook || pr_offhand_glow(r)) ? 1 : 0;
                if (type == kItemVivoDozev && it_second_count(item) != 0) hero.pet_item_3 = kItemVivoDozev;
                take_ammo();
                break;
            case kSlotPet1:
                if (it_second_count(item) != 0) {
                    hero.pet_item_1 = type;
                    hero.pet_level = it_pet_level(item);
                }
                break;
            case kSlotPet2:
                if (it_second_count(item) != 0) hero.pet_item_2 = type;
                break;
            case kSlotPet3:
                if (it_second_count(item) != 0) hero.pet_item_3 = type;
                break;
            default: break;
        }
    }
}

void count_consumables(HeroState& hero, std::span<const ItemRecord> items) {
    std::array<uint64_t, kPotionKindCount> counts{};
    int largest_mana = 0;
    for (const ItemRecord& item : items) {
        if (item.location != kItemBag) continue;
        for (const PotionCode& p : kPotionCodes) {
            if (p.code != it_code(item)) continue;
            // Saturates at the 32-bit maximum: stacks of 65,535 add up fast enough to overflow.
            counts[p.kind] = std::min<uint64_t>(counts[p.kind] + item_stack_count(item),
                                                std::numeric_limits<uint32_t>::max());
            break;
        }
        largest_mana = std::max(largest_mana, mana_potion_size(it_code(item)));
    }
    for (size_t k = 0; k < kPotionKindCount; ++k) hero.potion_counts[k] = static_cast<uint32_t>(counts[k]);
    hero.mana_potion_amount = mana_potion_amount(largest_mana, hero.max_mp);
}

}  // namespace

void ws_hero_apply_sync(HeroState& hero, const PlayerSyncPayload& sync, std::span<const ItemRecord> items,
                        const OxMap& map) {
    const PlayerRecord& r = sync.player;
    const std::string_view event = ps_event(sync);
    const bool royale = r.map_id == static_cast<int32_t>(kRoyaleMapId);

    if (const std::string_view name = trim_unicode_white_space(r.name); !name.empty()) hero.name = std::string(name);
    const std::string_view class_code = trim_unicode_white_space(pr_class_code(r));
    if (!class_code.empty() && !hero.classes.empty() && !ascii_iequals(class_code, ws_hero_class_code(hero))) {
        for (size_t i = 0; i < hero.classes.size(); ++i) {
            if (ascii_iequals(hero.classes[i].code, class_code)) {
                hero.class_index = i;
                break;
            }
        }
    }
    const uint8_t evolution = pr_evolution(r);
    hero.evolution_tier = evolution == 0 ? 1 : evolution == 1 ? 2 : 3;
    hero.level = std::max(r.level, 1);
    hero.experience = static_cast<uint64_t>(std::max<int64_t>(pr_experience(r), 0));

    const float old_hp = hero.hp;
    hero.max_hp = pr_loadout(r) ? std::max(static_cast<float>(bonus_max_hp(r.max_hp, pr_max_hp_bonus_percent(r))),
                                           kMinHpWithBonus)
                                : static_cast<float>(std::max(r.max_hp, 1));
    hero.hp = std::min(static_cast<float>(std::max(r.hp, 0)), hero.max_hp);
    if (event_is(event, {"ENTER_GAME", "PLAYER_WARP", "ROYALE_START", "CHAR_ENTER_GAME"})) {
        hero.hp_shown = std::min(1.0f, hero.hp / std::max(hero.max_hp, 1.0f));
    } else if (old_hp > hero.hp + kFlinchThreshold) {
        hero.lean_velocity.y += kFlinchSway;
    }

    // The server's hp decides: a respawn revives even at 0 hp.
    const bool respawn = event == "PLAYER_DEATH_RESPAWN";
    const bool died = event == "PLAYER_DIED";
    if (respawn || (hero.hp > 0.0f && hero.action_state == kHeroActionDead && !died)) {
        hero.action_state = kHeroActionIdle;
        hero.anim_time = 0.0f;
        hero.action_time = 0.0f;
    } else if (hero.hp <= 0.0f || died) {
        die(hero);
    }

    hero.max_mp = static_cast<float>(std::max(r.max_mp, 1));
    hero.mp = std::clamp(static_cast<float>(r.mp), 0.0f, hero.max_mp);
    hero.max_sd = static_cast<float>(std::max(r.max_sd, 1));
    hero.sd = std::clamp(static_cast<float>(r.sd), 0.0f, hero.max_sd);
    hero.max_ag = static_cast<float>(std::max(r.max_ag, 1));
    hero.ag = std::clamp(static_cast<float>(r.ag), 0.0f, hero.max_ag);
    hero.exp_progress = ws_exp_progress(r);

    hero.gear_level = pr_gear_level(r);
    hero.gear_tier = std::min<uint8_t>(pr_gear_tier(r), 3);
    hero.record_flag = pr_skill_book_flag(r) ? 1 : 0;
    if (hero.skills.all_skills != (hero.record_flag != 0)) {
        hero.skills.all_skills = hero.record_flag != 0;
        hero.skills.memo_tier = kForceRebuildTier;
    }
    hero.agility = std::max(r.agility, 1);
    hero.helper_moving = pr_helper_moving(r) ? 1 : 0;
    // The server has sent the hero: its equipped items are known from here on.
    hero.synced = 1;

    // The skill list goes first: turning server mode on clears the slots, which would lose a stored
    // quickbar loaded before it.
    std::vector<uint16_t> skill_list(pr_skill_list(r).begin(), pr_skill_list(r).end());
    if (pr_loadout(r)) {
        for (uint16_t id : pr_loadout_skills(r))
            if (std::find(skill_list.begin(), skill_list.end(), id) == skill_list.end()) skill_list.push_back(id);
    }
    ws_skill_book_apply_server_list(hero.skills, true, royale, skill_list);
    ws_skill_book_apply_server_quickbar(hero.skills, royale, pr_stored_quickbar(r), pr_match_quickbar(r));

    ws_hero_apply_armor_parts(hero, r);
    take_hands(hero, r, items, royale);
    ws_hero_take_cosmetics(hero, r);
    ws_hero_take_hands(hero, r);
    ws_hero_refresh_skills(hero);
    hero.has_wings = 0;
    for (size_t i = 0; i < hero.wings.size(); ++i) {
        if (ascii_iequals(hero.wings[i].code, pr_wing_code(r))) {
            hero.wing_index = i;
            hero.has_wings = 1;
            break;
        }
    }

    count_consumables(hero, items);

    hero.ranged_kind = pr_ranged_kind(r);
    const bool shoots = hero.ranged_kind == kRangedArrows || hero.ranged_kind == kRangedBolts;
    bool ammo_in_bag = false;
    for (const ItemRecord& item : items) {
        if (item.location != kItemBag || it_second_count(item) == 0) continue;
        if ((hero.ranged_kind == kRangedArrows && it_type(item) == kItemArrows) ||
            (hero.ranged_kind == kRangedBolts && it_type(item) == kItemBolts))
            ammo_in_bag = true;
    }
    hero.has_ammo = (royale || !shoots || pr_ammo_flag_1(r) || pr_ammo_flag_2(r) || ammo_in_bag) ? 1 : 0;

    const bool hit_flag = ps_hit_flag_1(sync) || ps_hit_flag_2(sync);
    if (ps_level_ups(sync) > 0) {
        hero.level_up_timer = kLevelUpColumnSeconds;
        if (hero.level >= kMasterLevel && evolution >= 2 && !hit_flag) {
            hero.master_level_up_time = kFlashSeconds;
        } else {
            hero.level_up_time = kFlashSeconds;
        }
    }
    if (ps_hit_count(sync) > 0 || hit_flag) {
        hero.hit_react_time = kHitReactSeconds;
        hero.lean_velocity += kHitSway;
    }

    if (event_is(event, {"PVP_DIE", "PLAYER_DEATH_RESPAWN", "ENTER_GAME"})) {
        const int32_t cx = std::clamp(r.cell_x, kCellMin, kCellMax);
        const int32_t cz = std::clamp(pr_cell_z(r), kCellMin, kCellMax);
        const glm::vec2 ground = ws_cell_open(map, cx, cz)
                                     ? glm::vec2(static_cast<float>(cx) + 0.5f, static_cast<float>(cz) + 0.5f)
                                     : kSyncFallback;
        hero.position = {ground.x, ox_map_height_at(map, ground.x, ground.y), ground.y};
        hero.velocity = {};
        hero.move_target.moving = 0;
        hero.pending_attack = {};
        hero.path.clear();
        hero.walking_to_tile = 0;
    }
}

}  // namespace zo
