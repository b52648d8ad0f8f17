// What the chaos machine shows before a mix: the eighteen recipes on five tabs, the tally of the
// grid's ingredients, each recipe's requirements with their texts, and the success rate and fee.
// The server performs the real mix; nothing here changes an item.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct ChaosRecipe {
    std::string_view id;  // the text sent to the server
    std::string_view label;
    std::string_view title;
    std::string_view subtitle;
    std::string_view note;
    uint8_t category = 0;
    uint8_t row = 0;
};
inline constexpr size_t kChaosRecipeCount = 18;
std::span<const ChaosRecipe> chaos_recipe_table();
// The rows of category min(category, 4), in table order.
std::span<const ChaosRecipe> chaos_recipes_in_category(uint8_t category);

// Counts are 64-bit: a grid of thousands of full stacks must not wrap.
struct ChaosTally {
    std::vector<const ItemRecord*> other_items;
    uint64_t chaos = 0;
    uint64_t bless = 0;
    uint64_t soul = 0;
    uint64_t life = 0;
    uint64_t creation = 0;
    uint64_t guardian = 0;
    uint64_t harmony = 0;
    uint64_t soul_bundle_units = 0;
    uint64_t bless_bundle_units = 0;
    uint64_t loch_feathers = 0;
    uint64_t monarch_crests = 0;
    uint64_t condor_flames = 0;
    uint64_t condor_feathers = 0;
    uint64_t horse_spirits = 0;
    uint64_t raven_spirits = 0;
    uint64_t splinters = 0;
    uint64_t guardian_blessings = 0;
    uint64_t beast_claws = 0;
    uint64_t horn_fragments = 0;
    uint64_t broken_horns = 0;
    uint64_t brannoch_horns = 0;
    uint64_t unusable = 0;
};
// The references point into `items`, which must outlive the tally.
ChaosTally chaos_count_ingredients(std::span<const ItemRecord> items);

// The local preview of a mix. (The server's own preview is the wire record `ChaosPreview`.)
struct ChaosRecipePreview {
    std::optional<std::string> message;  // set: the mix is not possible, show this text
    std::string name;
    std::string description;
    uint64_t fee = 0;  // zen
    bool excess = false;
    uint8_t rate = 0;  // percent, VIP part included
    uint8_t vip_part = 0;
    bool ready() const { return !message.has_value(); }
};
inline constexpr std::string_view kChaosExcessText = "Excess stacked jewels stay safely in bag.";
inline constexpr std::string_view kChaosReadyText = "Ready \u2014 click COMBINE below.";

ChaosRecipePreview chaos_recipe_check(std::span<const ItemRecord> items, std::string_view recipe_id,
                                      uint8_t vip_bonus);

bool chaos_grid_all_plain_gear(std::span<const ItemRecord* const> items);

// Filters over the tally's other items, in order.
std::vector<const ItemRecord*> chaos_filter_first_wings(std::span<const ItemRecord* const> items);
std::vector<const ItemRecord*> chaos_filter_excellent_gear(std::span<const ItemRecord* const> items);
std::vector<const ItemRecord*> chaos_filter_second_wings(std::span<const ItemRecord* const> items);
std::vector<const ItemRecord*> chaos_filter_ancient_gear(std::span<const ItemRecord* const> items);
std::vector<const ItemRecord*> chaos_filter_rediro_sacrifice(std::span<const ItemRecord* const> items);

// Gear scores, summed over a list.
uint64_t chaos_weapon_score(std::span<const ItemRecord* const> items);
uint64_t chaos_first_wing_score(std::span<const ItemRecord* const> items);
uint64_t chaos_second_wing_score(std::span<const ItemRecord* const> items);
uint64_t chaos_third_wing_score(std::span<const ItemRecord* const> items);
uint64_t chaos_condor_ancient_score(std::span<const ItemRecord* const> items);
uint64_t chaos_rediro_sacrifice_score(std::span<const ItemRecord* const> items);

}  // namespace zo
