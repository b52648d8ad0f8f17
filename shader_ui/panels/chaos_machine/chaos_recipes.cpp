#include "shader_ui/panels/chaos_machine/chaos_recipes.h"

#include <algorithm>
#include <array>
#include <bit>

#include <fmt/format.h>

namespace zo {

namespace {

constexpr std::array<ChaosRecipe, kChaosRecipeCount> kRecipes = {{
    {"ITEM_UPGRADE", "+10 .. +15 GEAR UPGRADE", "ITEM LEVEL UPGRADE (+10 .. +15)", "Target Item +1 Level (+Luck +25%)",
     "Failure destroys target item & required jewels.", 0, 0},
    {"CHAOS_WEAPON", "CHAOS WEAPON FORGE", "CHAOS WEAPON COMBINATION", "Chaos Axe / Nature Bow / Lightning Staff",
     "+Lvl/+Opt/Exc gear, Bless (+10%) & Soul (+5%) boost rate.", 1, 0},
    {"WING_1", "1ST", "1ST LEVEL WINGS", "Wings of Elf / Heaven / Satan / Curse",
     "Bless (+10%), Soul (+5%) & +4+Opt gear boost up to 100%.", 2, 0},
    {"WING_2", "2ND", "2ND LEVEL WINGS", "Spirits / Soul / Dragon / Darkness / Despair",
     "Wing +Lvl, Exc +4 gear & Bless/Soul boost up to 90%.", 2, 1},
    {"CAPE_LORD", "CAPE", "CAPE OF LORD / FIGHTER", "Cape of Lord (DL) / Cape of Fighter (RF)",
     "Wing +Lvl, Exc +4 gear & Bless/Soul boost up to 90%.", 2, 2},
    {"CONDOR_FEATHER", "CONDOR", "FEATHER OF CONDOR", "Feather of Condor (3rd Wing Catalyst)",
     "Max 60% (+VIP). Accepts Soul Bundles or 10x Soul.", 2, 3},
    {"WING_3", "3RD", "3RD LEVEL WINGS & CAPES", "Storm / Eternal / Illusion / Ruin / Dimension",
     "Max 40% (+VIP). Accepts Jewel Bundles or stacked.", 2, 4},
    {"PELLOX", "PELLOX", "HORN OF PELLOX", "Horn of Pellox (+15% Dmg, 10% Absorb)",
     "Base 70% (+VIP). Consumes 10x Brannoch + 1x Chaos.", 3, 0},
    {"DARK_HORSE", "D.HORSE", "HORN OF DIRU VODEV (DL)", "Horn of Diru Vodev (Earthshake Mount)",
     "Base 60% (+VIP). Fee: 5,000,000 Zen.", 3, 1},
    {"DARK_RAVEN", "D.RAVEN", "VIVO DOZEV SPIRIT (DL)", "Vivo Dozev (Command Aerial Companion)",
     "Base 60% (+VIP). Fee: 1,000,000 Zen.", 3, 2},
    {"REDIRO_1", "REDIRO I", "FRAGMENT OF HORN (STAGE I)", "Fragment of Horn (1/5 for Broken Horn)",
     "Base 70% (+VIP). Fee: 500,000 Zen.", 3, 3},
    {"REDIRO_2", "REDIRO II", "BROKEN HORN (STAGE II)", "Broken Horn (Catalyst for Red Rediro)",
     "Base 50% (+VIP). Fee: 1,000,000 Zen.", 3, 4},
    {"REDIRO_3", "REDIRO III", "HORN OF REDIRO (STAGE III)", "Horn of Rediro (Red Plasma Storm Mount)",
     "Base 30% (+VIP). Fee: 10,000,000 Zen.", 3, 5},
    {"REDIRO_UPGRADE", "REDIRO IV", "REDIRO ILLUSION UPGRADE", "Black (+Atk) / Blue (+Absorb) / Gold Rediro",
     "35..79% (+VIP). Sacrifice +4+Opt Weapons/Armor.", 3, 6},
    {"FRUIT", "STAT FRUIT", "STAT CREATION FRUIT", "Fruit of STR / AGI / VIT / ENE / CMD (+1..3)",
     "Base 90% (+VIP). Fee: 3,000,000 Zen.", 4, 0},
    {"POTION_BLESS", "BLESS POT", "POTION OF BLESS (SIEGE)", "5x Potion of Bless per Jewel of Bless",
     "100% Guaranteed. Fee: 100,000 Zen per Bless.", 4, 1},
    {"POTION_SOUL", "SOUL POT", "POTION OF SOUL (SIEGE)", "5x Potion of Soul per Jewel of Soul",
     "100% Guaranteed. Fee: 50,000 Zen per Soul.", 4, 2},
    {"PVP_380", "380 PVP", "LEVEL 380 PVP ENHANCEMENT", "Imbue Dual Purple PvP Options (Item Safe on Failure)",
     "Base 70% (+VIP). Fee: 10,000,000 Zen.", 4, 3},
}};

constexpr std::string_view kMsgEmpty = "Drag or right-click Inventory items into the grid.";
constexpr std::string_view kMsgBundles = "Unpack x20/x30 Bundles into x10 or single jewels.";
constexpr std::string_view kMsgNoRecipe = "Select a recipe above and place required ingredients.";

using Items = std::span<const ItemRecord* const>;

uint32_t type_of(const ItemRecord& item) { return static_cast<uint32_t>(item.type_id); }
uint64_t lvl(const ItemRecord& i) { return i.level; }
uint64_t opt(const ItemRecord& i) { return i.option_level; }
uint64_t luck(const ItemRecord& i) { return i.has_luck ? 1 : 0; }
bool exc(const ItemRecord& i) { return i.excellent_flags != 0; }
bool anc(const ItemRecord& i) { return i.ancient_set != 0; }
uint64_t pop(const ItemRecord& i) { return static_cast<uint64_t>(std::popcount(i.excellent_flags)); }
uint64_t above(uint64_t v, uint64_t floor) { return v > floor ? v - floor : 0; }
bool gear_kind(const ItemRecord& i) { return (i.kind >= 1 && i.kind <= 16) || i.kind == 26; }
bool is_chaos_weapon(uint32_t t) { return t == 208 || t == 604 || t == 810; }

template <typename Pred>
std::vector<const ItemRecord*> filter(Items items, Pred pred) {
    std::vector<const ItemRecord*> out;
    for (const ItemRecord* i : items)
        if (pred(*i)) out.push_back(i);
    return out;
}

template <typename PerItem>
uint64_t sum(Items items, PerItem per_item) {
    uint64_t total = 0;
    for (const ItemRecord* i : items) total += per_item(*i);
    return total;
}

ChaosRecipePreview refused(std::string_view text) {
    ChaosRecipePreview p;
    p.message = std::string(text);
    return p;
}

ChaosRecipePreview ready(std::string name, std::string description, uint64_t fee, bool excess, uint64_t base,
                         uint64_t cap, uint8_t vip_bonus) {
    ChaosRecipePreview p;
    p.name = std::move(name);
    p.description = std::move(description);
    p.fee = fee;
    p.excess = excess;
    const uint64_t shown = std::min<uint64_t>(base + vip_bonus, cap);
    p.rate = static_cast<uint8_t>(std::min<uint64_t>(shown, 255));
    p.vip_part = static_cast<uint8_t>(shown > base ? shown - base : 0);
    return p;
}

// The fixed-rate recipes: one row of requirements, rates, fee and texts each.
struct FixedRule {
    std::string_view id;
    uint64_t base;
    uint64_t cap;
    uint64_t fee;
    std::string_view name;
    std::string_view description;
    std::string_view message;
    bool (*requires_met)(const ChaosTally&);
    bool (*excess)(const ChaosTally&);
};

bool none_other(const ChaosTally& t) { return t.other_items.empty(); }

bool pvp_item_ok(const ChaosTally& t) {
    if (t.other_items.size() != 1) return false;
    const ItemRecord& i = *t.other_items.front();
    return i.req_level >= 380 && !i.has_pvp_option && i.level >= 4 && i.option_level > 0;
}

const FixedRule kFixedRules[] = {
    {"FRUIT", 90, 100, 3'000'000, "Fruit Combination", "Fruit of STR / AGI / VIT / ENE / CMD",
     "Stat Fruit needs 1x Jewel of Chaos + 1x Jewel of Creation.",
     [](const ChaosTally& t) {
         return none_other(t) && t.chaos >= 1 && t.creation >= 1 && t.bless == 0 && t.soul == 0 && t.life == 0;
     },
     [](const ChaosTally& t) { return t.chaos >= 2 || t.creation >= 2; }},
    {"PVP_380", 70, 95, 10'000'000, "Level 380 PvP Enhancement", "Imbue Dual Purple PvP Options (Item Safe)",
     "Requires 1x Level 380 (+4 +Opt) Gear + 1x Harmony + 1x Guardian.",
     [](const ChaosTally& t) { return pvp_item_ok(t) && t.harmony >= 1 && t.guardian >= 1; },
     [](const ChaosTally& t) { return t.harmony >= 2 || t.guardian >= 2; }},
    {"DARK_HORSE", 60, 80, 5'000'000, "Horn of Diru Vodev", "Horn of Diru Vodev (Dark Lord Mount)",
     "Diru Vodev needs Spirit of Diru Vodev, 5 Bless, 5 Soul, Creation, Chaos.",
     [](const ChaosTally& t) {
         return none_other(t) && t.horse_spirits >= 1 && t.chaos >= 1 && t.creation >= 1 && t.bless >= 5 &&
                t.soul >= 5;
     },
     [](const ChaosTally& t) { return t.horse_spirits >= 2 || t.bless >= 6 || t.soul >= 6 || t.chaos >= 2; }},
    {"DARK_RAVEN", 60, 80, 1'000'000, "Vivo Dozev", "Vivo Dozev (Dark Lord Companion)",
     "Vivo Dozev needs Spirit of Vivo Dozev, 2 Bless, 2 Soul, Creation, Chaos.",
     [](const ChaosTally& t) {
         return none_other(t) && t.raven_spirits >= 1 && t.chaos >= 1 && t.creation >= 1 && t.bless >= 2 &&
                t.soul >= 2;
     },
     [](const ChaosTally& t) { return t.raven_spirits >= 2 || t.bless >= 3 || t.soul >= 3 || t.chaos >= 2; }},
    {"PELLOX", 70, 90, 500'000, "Horn of Pellox", "Horn of Pellox (Flying War Wyvern)",
     "Horn of Pellox needs 10x Horn of Brannoch + 1x Jewel of Chaos.",
     [](const ChaosTally& t) { return none_other(t) && t.brannoch_horns >= 10 && t.chaos >= 1 && t.creation == 0; },
     [](const ChaosTally& t) { return t.brannoch_horns >= 11 || t.chaos >= 2; }},
    {"REDIRO_1", 70, 90, 500'000, "Fragment of Horn", "Fragment of Horn",
     "Fragment of Horn needs 20x Splinter of Armor, 20x Bless of Guardian, 1x Chaos.",
     [](const ChaosTally& t) {
         return none_other(t) && t.splinters >= 20 && t.guardian_blessings >= 20 && t.chaos >= 1;
     },
     [](const ChaosTally& t) { return t.splinters >= 21 || t.guardian_blessings >= 21 || t.chaos >= 2; }},
    {"REDIRO_2", 50, 75, 1'000'000, "Broken Horn", "Broken Horn",
     "Broken Horn needs 5x Fragment of Horn, 10x Claw of Beast, 1x Chaos.",
     [](const ChaosTally& t) { return none_other(t) && t.horn_fragments >= 5 && t.beast_claws >= 10 && t.chaos >= 1; },
     [](const ChaosTally& t) { return t.horn_fragments >= 6 || t.beast_claws >= 11 || t.chaos >= 2; }},
    {"REDIRO_3", 30, 55, 10'000'000, "Horn of Rediro", "Horn of Rediro (Red Rediro)",
     "Horn of Rediro needs 1x Broken Horn, 3x Jewel of Life, 1x Chaos.",
     [](const ChaosTally& t) { return none_other(t) && t.broken_horns >= 1 && t.life >= 3 && t.chaos >= 1; },
     [](const ChaosTally& t) { return t.broken_horns >= 2 || t.life >= 4 || t.chaos >= 2; }},
};

ChaosRecipePreview siege_potion(const ChaosTally& t, bool bless) {
    const uint64_t jewels = bless ? t.bless : t.soul;
    const bool ok = none_other(t) && jewels >= 1 && t.chaos == 0 && t.creation == 0 &&
                    (bless ? t.soul == 0 : t.bless == 0);
    if (!ok)
        return refused(bless ? "Potion of Bless needs only Jewel(s) of Bless." : "Potion of Soul needs only Jewel(s) of Soul.");
    const uint64_t n = std::min<uint64_t>(jewels, 51);  // 51 jewels make a full stack of 255 potions
    const std::string_view name = bless ? "Potion of Bless" : "Potion of Soul";
    ChaosRecipePreview p = ready(std::string(name), fmt::format("{} (x{})", name, 5 * n),
                                 n * (bless ? 100'000 : 50'000), jewels > 51, 100, 100, 0);
    p.vip_part = 0;
    return p;
}

ChaosRecipePreview item_upgrade(const ChaosTally& t, uint8_t vip) {
    constexpr std::string_view kMsg = "Place 1x Gear (+9..+14), 1x Chaos, and 1..6x Bless + Soul.";
    if (t.other_items.size() != 1 || t.creation != 0 || t.bless_bundle_units != 0 || t.soul_bundle_units != 0)
        return refused(kMsg);
    const ItemRecord& item = *t.other_items.front();
    const uint32_t type = type_of(item);
    const bool kind_ok = ((item.kind >= 1 && item.kind <= 17) || item.kind == 26) && item.kind != 21 &&
                         type != 2101 && type != 2102;
    if (item.level < 9 || item.level > 14 || !kind_ok) return refused(kMsg);
    const uint64_t n = item.level - 8u;
    if (t.chaos == 0 || t.bless < n || t.soul < n)
        return refused(fmt::format("+{} -> +{} needs 1x Chaos, {}x Bless, and {}x Soul.", item.level, item.level + 1, n, n));
    static constexpr std::array<uint64_t, 6> kBase = {60, 60, 50, 50, 40, 35};
    const uint64_t base = kBase[item.level - 9u] + (item.has_luck ? 25 : 0);
    return ready(fmt::format("Item Upgrade (+{} -> +{})", item.level, item.level + 1),
                 fmt::format("{} +{}", item.display_name, item.level + 1), n * 2'000'000,
                 t.chaos >= 2 || t.bless > n || t.soul > n, base, 100, vip);
}

// The jewel boost of the chaos weapon and first wings: Bless +10, a bless bundle fills to 100 and
// saves the Soul, else Soul +5 and soul bundles +50; what is used decides the excess flag.
ChaosRecipePreview boosted(const ChaosTally& t, uint64_t score, std::string_view name, std::string_view description,
                           uint8_t vip) {
    uint64_t r = std::min<uint64_t>(score, 100);
    uint64_t bless_used = 0, soul_used = 0, bless_units_used = 0, soul_units_used = 0;
    while (bless_used < t.bless && r < 100) {
        r = std::min<uint64_t>(r + 10, 100);
        ++bless_used;
    }
    uint64_t fee_r = r;
    if (t.bless_bundle_units > 0 && r < 100) {
        r = 100;
        fee_r = r;
        ++bless_units_used;
    } else {
        while (soul_used < t.soul && r < 100) {
            r = std::min<uint64_t>(r + 5, 100);
            ++soul_used;
        }
        while (soul_units_used < t.soul_bundle_units && r < 100) {
            r = std::min<uint64_t>(r + 50, 100);
            ++soul_units_used;
        }
        fee_r = r;
    }
    const bool excess = t.chaos >= 2 || t.bless > bless_used || t.soul > soul_used ||
                        t.bless_bundle_units > bless_units_used || t.soul_bundle_units > soul_units_used;
    return ready(std::string(name), std::string(description), std::max<uint64_t>(fee_r, 10) * 10'000, excess,
                 std::max<uint64_t>(r, 1), 100, vip);
}

ChaosRecipePreview chaos_weapon(const ChaosTally& t, uint8_t vip) {
    if (t.chaos < 1 || t.creation != 0 || t.other_items.empty() || !chaos_grid_all_plain_gear(t.other_items))
        return refused("Chaos Weapon needs 1+ Non-Chaos Gear (+4 min & +4 Opt) + 1x Chaos.");
    return boosted(t, chaos_weapon_score(t.other_items), "Chaos Weapon", "Chaos Dragon Axe / Nature Bow / Lightning Staff",
                   vip);
}

ChaosRecipePreview wing_1(const ChaosTally& t, uint8_t vip) {
    const bool has_weapon = std::any_of(t.other_items.begin(), t.other_items.end(), [](const ItemRecord* i) {
        return is_chaos_weapon(type_of(*i)) && i->level > 3 && i->option_level > 0;
    });
    const bool all_ok = std::all_of(t.other_items.begin(), t.other_items.end(), [](const ItemRecord* i) {
        const uint32_t type = type_of(*i);
        return !(type >= 1701 && type <= 1799) && i->level >= 4 && i->option_level > 0;
    });
    if (t.chaos < 1 || !has_weapon || !all_ok || t.creation != 0)
        return refused("1st Wings need 1x Chaos Weapon (+4+Opt) + 1x Jewel of Chaos.");
    return boosted(t, chaos_first_wing_score(t.other_items), "1st Level Wings", "Wings of Elf / Heaven / Satan / Curse",
                   vip);
}

ChaosRecipePreview wing_2(const ChaosTally& t, bool cape, uint8_t vip) {
    const uint64_t catalyst = cape ? t.monarch_crests : t.loch_feathers;
    const uint64_t other_catalyst = cape ? t.loch_feathers : t.monarch_crests;
    const auto wings = chaos_filter_first_wings(t.other_items);
    const auto gear = chaos_filter_excellent_gear(t.other_items);
    const bool ok = catalyst >= 1 && other_catalyst == 0 && t.chaos >= 1 && t.creation == 0 && wings.size() == 1 &&
                    wings.size() + gear.size() == t.other_items.size();
    if (!ok)
        return refused(cape ? "Cape needs 1x 1st Wings + 1x Crest of Monarch + 1x Chaos."
                            : "2nd Wings need 1x 1st Wings + 1x Loch's Feather + 1x Chaos.");
    const ItemRecord& wing = *wings.front();
    const uint64_t score = 25 + 4 * lvl(wing) + 3 * opt(wing) + 5 * luck(wing) + chaos_second_wing_score(gear);
    uint64_t r = std::min<uint64_t>(score, 90);
    uint64_t bless_used = 0, soul_used = 0;
    while (bless_used < t.bless && r < 90) {
        r = std::min<uint64_t>(r + 5, 90);
        ++bless_used;
    }
    while (soul_used < t.soul && r < 90) {
        r = std::min<uint64_t>(r + 3, 90);
        ++soul_used;
    }
    const bool excess = t.chaos >= 2 || catalyst >= 2 || t.bless > bless_used || t.soul > soul_used;
    if (cape)
        return ready("Cape of Lord / Fighter", "Cape of Lord / Cape of Fighter", 5'000'000, excess,
                     std::max<uint64_t>(r, 20), 95, vip);
    return ready("2nd Level Wings", "Wings of Spirits / Soul / Dragon / Darkness / Despair", 5'000'000, excess,
                 std::max<uint64_t>(r, 20), 95, vip);
}

ChaosRecipePreview condor_feather(const ChaosTally& t, uint8_t vip) {
    const auto wings = chaos_filter_second_wings(t.other_items);
    const auto gear = chaos_filter_ancient_gear(t.other_items);
    // A second wing that is also ancient gear counts once: as the wing.
    size_t ancient_only = 0;
    for (const ItemRecord* g : gear)
        if (wings.empty() || g != wings.front()) ++ancient_only;
    const bool ok = t.chaos >= 1 && t.creation >= 1 && (t.soul >= 10 || t.soul_bundle_units >= 1) && t.bless == 0 &&
                    t.bless_bundle_units == 0 && t.loch_feathers == 0 && t.monarch_crests == 0 && wings.size() == 1 &&
                    ancient_only >= 1 && 1 + ancient_only == t.other_items.size();
    if (!ok) return refused("Condor Feather needs 2nd Wing +9+Opt, Ancient +7+Opt, Chaos, Creation, 10 Soul.");
    const ItemRecord& wing = *wings.front();
    std::vector<const ItemRecord*> pieces;
    for (const ItemRecord* g : gear)
        if (g != &wing) pieces.push_back(g);
    const uint64_t score =
        15 + 3 * above(lvl(wing), 9) + 2 * opt(wing) + 3 * luck(wing) + chaos_condor_ancient_score(pieces);
    const uint64_t base = std::min<uint64_t>(std::max<uint64_t>(score, 15), 60);
    const bool excess = t.chaos >= 2 || t.creation >= 2 || t.soul >= 11 || t.soul_bundle_units >= 2;
    return ready("Feather of Condor", "Feather of Condor", base * 200'000, excess, base, 65, vip);
}

ChaosRecipePreview wing_3(const ChaosTally& t, uint8_t vip) {
    const bool gear_ok = std::all_of(t.other_items.begin(), t.other_items.end(), [](const ItemRecord* i) {
        return exc(*i) && i->level >= 9 && i->option_level > 0;
    });
    const bool ok = t.loch_feathers == 0 && t.monarch_crests == 0 && t.condor_flames >= 1 && t.condor_feathers >= 1 &&
                    t.chaos >= 1 && t.creation >= 1 && (t.soul >= 10 || t.soul_bundle_units >= 1) &&
                    (t.bless >= 10 || t.bless_bundle_units >= 1) && !t.other_items.empty() && gear_ok;
    if (!ok)
        return refused("3rd Wings need Condor Feather & Flame, Exc +9+Opt, Chaos, Creation, 10 Bless, 10 Soul.");
    const uint64_t base = std::min<uint64_t>(std::max<uint64_t>(chaos_third_wing_score(t.other_items) + 10, 10), 40);
    const bool excess = t.chaos >= 2 || t.creation >= 2 || t.soul >= 11 || t.bless >= 11 ||
                        t.soul_bundle_units >= 2 || t.bless_bundle_units >= 2;
    return ready("3rd Level Wings", "3rd Level Wings / Cape of Emperor / Overrule", base * 200'000, excess, base, 45,
                 vip);
}

ChaosRecipePreview rediro_upgrade(const ChaosTally& t, uint8_t vip) {
    const auto horns = filter(t.other_items, [](const ItemRecord& i) { return type_of(i) == 1807 && !exc(i); });
    const auto sacrifice = chaos_filter_rediro_sacrifice(t.other_items);
    const bool ok = horns.size() == 1 && !sacrifice.empty() && horns.size() + sacrifice.size() == t.other_items.size() &&
                    t.life >= 5 && t.chaos >= 1;
    if (!ok) return refused("Rediro IV needs 1x Red Rediro, 5x Life, 1x Chaos, and +4+Opt Gear.");
    const uint64_t base = std::min<uint64_t>(std::max<uint64_t>(chaos_rediro_sacrifice_score(sacrifice) + 35, 35), 79);
    return ready("Rediro Illusion Upgrade", "Black / Blue / Golden Horn of Rediro", 10'000'000,
                 t.life >= 6 || t.chaos >= 2, base, 79, vip);
}

}  // namespace

std::span<const ChaosRecipe> chaos_recipe_table() { return kRecipes; }

std::span<const ChaosRecipe> chaos_recipes_in_category(uint8_t category) {
    const uint8_t c = std::min<uint8_t>(category, 4);
    const auto first = std::find_if(kRecipes.begin(), kRecipes.end(), [&](const ChaosRecipe& r) { return r.category == c; });
    const auto last = std::find_if(first, kRecipes.end(), [&](const ChaosRecipe& r) { return r.category != c; });
    return {first, last};
}

ChaosTally chaos_count_ingredients(std::span<const ItemRecord> items) {
    ChaosTally t;
    for (const ItemRecord& item : items) {
        const uint64_t n = item_stack_count(item);
        const uint64_t bundle_level = item.level;
        switch (type_of(item)) {
            case 2001: t.chaos += n; break;
            case 2002: t.bless += n; break;
            case 2003: t.soul += n; break;
            case 2004: t.life += n; break;
            case 2005: t.creation += n; break;
            case 2006: t.guardian += n; break;
            case 2008: t.harmony += n; break;
            case 2011:
                if (bundle_level <= 2) t.bless_bundle_units += (bundle_level + 1) * n;
                else t.unusable += n;
                break;
            case 2012:
                if (bundle_level <= 2) t.soul_bundle_units += (bundle_level + 1) * n;
                else t.unusable += n;
                break;
            case 2018: t.unusable += n; break;
            case 2019:
                if (item.level == 0) t.loch_feathers += n;
                else if (item.level == 1) t.monarch_crests += n;
                else t.unusable += n;
                break;
            case 2020: t.condor_flames += n; break;
            case 2021: t.condor_feathers += n; break;
            case 2022:
                if (item.level == 0) t.horse_spirits += n;
                else if (item.level == 1) t.raven_spirits += n;
                else t.unusable += n;
                break;
            case 2023: t.splinters += n; break;
            case 2024: t.guardian_blessings += n; break;
            case 2025: t.beast_claws += n; break;
            case 2026: t.horn_fragments += n; break;
            case 2027: t.broken_horns += n; break;
            case 1803: t.brannoch_horns += n; break;
            default: t.other_items.push_back(&item);
        }
    }
    return t;
}

ChaosRecipePreview chaos_recipe_check(std::span<const ItemRecord> items, std::string_view recipe_id, uint8_t vip_bonus) {
    if (items.empty()) return refused(kMsgEmpty);
    const ChaosTally t = chaos_count_ingredients(items);
    if (t.unusable > 0) return refused(kMsgBundles);
    for (const FixedRule& rule : kFixedRules) {
        if (rule.id != recipe_id) continue;
        if (!rule.requires_met(t)) return refused(rule.message);
        return ready(std::string(rule.name), std::string(rule.description), rule.fee, rule.excess(t), rule.base,
                     rule.cap, vip_bonus);
    }
    if (recipe_id == "POTION_BLESS") return siege_potion(t, true);
    if (recipe_id == "POTION_SOUL") return siege_potion(t, false);
    if (recipe_id == "ITEM_UPGRADE") return item_upgrade(t, vip_bonus);
    if (recipe_id == "CHAOS_WEAPON") return chaos_weapon(t, vip_bonus);
    if (recipe_id == "WING_1") return wing_1(t, vip_bonus);
    if (recipe_id == "WING_2") return wing_2(t, false, vip_bonus);
    if (recipe_id == "CAPE_LORD") return wing_2(t, true, vip_bonus);
    if (recipe_id == "CONDOR_FEATHER") return condor_feather(t, vip_bonus);
    if (recipe_id == "WING_3") return wing_3(t, vip_bonus);
    if (recipe_id == "REDIRO_UPGRADE") return rediro_upgrade(t, vip_bonus);
    return refused(kMsgNoRecipe);
}

bool chaos_grid_all_plain_gear(Items items) {
    return std::all_of(items.begin(), items.end(), [](const ItemRecord* i) {
        const uint32_t t = type_of(*i);
        return t != 208 && t != 604 && t != 810 && !(t >= 1701 && t <= 1799) && gear_kind(*i) && i->level > 3 &&
               i->option_level > 0;
    });
}

std::vector<const ItemRecord*> chaos_filter_first_wings(Items items) {
    return filter(items, [](const ItemRecord& i) { return type_of(i) >= 1701 && type_of(i) <= 1704; });
}
std::vector<const ItemRecord*> chaos_filter_excellent_gear(Items items) {
    return filter(items, [](const ItemRecord& i) {
        return !(type_of(i) >= 1701 && type_of(i) <= 1704) && exc(i) && i.level > 3;
    });
}
std::vector<const ItemRecord*> chaos_filter_second_wings(Items items) {
    return filter(items, [](const ItemRecord& i) {
        return type_of(i) >= 1705 && type_of(i) <= 1711 && i.level > 8 && i.option_level > 0;
    });
}
std::vector<const ItemRecord*> chaos_filter_ancient_gear(Items items) {
    return filter(items, [](const ItemRecord& i) { return anc(i) && i.level > 6 && i.option_level > 0; });
}
std::vector<const ItemRecord*> chaos_filter_rediro_sacrifice(Items items) {
    return filter(items, [](const ItemRecord& i) {
        return type_of(i) != 1807 && i.level > 3 && i.option_level > 0 && gear_kind(i);
    });
}

uint64_t chaos_weapon_score(Items items) {
    return sum(items, [](const ItemRecord& i) {
        return 6 * above(lvl(i), 4) + 4 * opt(i) + (exc(i) ? 15 : 0) + (anc(i) ? 20 : 0) + 4 * luck(i) + 22;
    });
}
uint64_t chaos_first_wing_score(Items items) {
    return sum(items, [](const ItemRecord& i) -> uint64_t {
        if (is_chaos_weapon(type_of(i))) return 5 * above(lvl(i), 4) + 4 * opt(i) + (exc(i) ? 12 : 0) + 5 * luck(i) + 24;
        return 4 * above(lvl(i), 4) + 3 * opt(i) + (exc(i) ? 12 : 0) + (anc(i) ? 16 : 0) + 3 * luck(i) + 12;
    });
}
uint64_t chaos_second_wing_score(Items items) {
    return sum(items, [](const ItemRecord& i) {
        return 4 * (above(lvl(i), 4) + above(pop(i), 1)) + 3 * opt(i) + 3 * luck(i) + (anc(i) ? 10 : 0) + 15;
    });
}
uint64_t chaos_third_wing_score(Items items) {
    return sum(items, [](const ItemRecord& i) {
        return 3 * (above(lvl(i), 9) + above(pop(i), 1)) + 2 * opt(i) + 2 * luck(i) + (anc(i) ? 8 : 0) + 10;
    });
}
uint64_t chaos_condor_ancient_score(Items items) {
    return sum(items, [](const ItemRecord& i) { return 4 * above(lvl(i), 7) + 3 * opt(i) + 3 * luck(i) + 12; });
}
uint64_t chaos_rediro_sacrifice_score(Items items) {
    return sum(items, [](const ItemRecord& i) {
        return 5 * above(lvl(i), 4) + 3 * opt(i) + (exc(i) ? 12 : 0) + (anc(i) ? 15 : 0) + 3 * luck(i) + 8;
    });
}

}  // namespace zo
