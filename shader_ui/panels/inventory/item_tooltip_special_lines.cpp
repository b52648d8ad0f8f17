// The tooltip lines only particular item types get.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/panels/inventory/item_set_texts.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "shader_ui/panels/inventory/item_tooltip_builder.h"
#include "shader_ui/panels/text_formatters.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct OrbRow {
    std::string_view companion, tier, skill;
    int32_t energy;
};
constexpr OrbRow kOrbRows[] = {
    {"Goblin", "Tier I", "Summon Goblin", 30},
    {"Stone Golem", "Tier II", "Summon Stone Golem", 60},
    {"Assassin", "Tier III", "Summon Assassin", 90},
    {"Elite Yeti", "Tier IV", "Summon Elite Yeti", 130},
    {"Dark Knight", "Tier V", "Summon Dark Knight", 170},
    {"Riri", "Tier VI", "Summon Riri", 210},
    {"Soldier", "Tier VII", "Summon Soldier", 300},
    {"Voduriz", "Tier VIII", "Summon Voduriz", 400},
};

constexpr std::string_view kBundleJewelNames[] = {"Jewel of Bless",    "Jewel of Soul",     "Jewel of Life",
                                                  "Jewel of Creation", "Jewel of Guardian", "Gemstone",
                                                  "Jewel of Harmony",  "Jewel of Chaos"};

constexpr glm::vec4 kTipOrange{1.0f, 0.56f, 0.28f, 1.0f};
constexpr glm::vec4 kTipEarth{0.88f, 0.72f, 0.44f, 1.0f};
constexpr glm::vec4 kTipWind{0.76f, 0.94f, 0.88f, 1.0f};
constexpr glm::vec4 kTipLightning{0.98f, 0.88f, 0.36f, 1.0f};
constexpr glm::vec4 kTipWater{0.36f, 0.78f, 1.0f, 1.0f};
constexpr glm::vec4 kTipMagic{0.72f, 0.62f, 1.0f, 1.0f};
constexpr glm::vec4 kTipSocketText{0.78f, 0.58f, 0.98f, 1.0f};
constexpr glm::vec4 kTipElixirViolet{0.78f, 0.48f, 0.98f, 1.0f};

struct JewelLines {
    int32_t type;
    std::string_view first;
    glm::vec4 second_colour;
    std::string_view second;
};
const JewelLines kJewelLines[] = {
    {2001, "Chaos Machine Catalyst: +10..+15 Gear, Wings & Pellox", kTipGold,
     "Required for Chaos Weapon & Event Combinations"},
    {2002, "Upgrades item level by +1 up to +6 (100% Success Rate)", kTipGreen,
     "Also restores Pet, Mount & Rediro Life to 100%"},
    {2003, "Upgrades item level by +1 up to +9 (50% Base, +25% Luck, +5% VIP)", kTipGreen,
     "Left-click item for +1 level, or hold LMB to upgrade to +9"},
    {2004, "Upgrades Additional Option up to +28 (Shields +35 Def Rate, Rings/Pendants +7% Rec)", kTipGreen,
     "50% Base (+5% VIP) \xE2\x80\xA2 Hold LMB on item to upgrade to max option"},
    {2005, "Chaos Machine Catalyst: Crafts Fruit (+1..+3 Permanent Stat)", kTipGold,
     "Also used to forge Diru Vodev, Vivo Dozev & 3rd Level Wings"},
    {2006, "Level 380 Purple PvP Catalyst (Chaos Machine / Arcane Refinery [Y])", kTipGold,
     "Combine with Jewel of Harmony on Lv.380 +4 +Opt Weapons & Armor"},
    {2007, "Raw Bresmor Gemstone \xE2\x80\x94 Refine into Jewel of Harmony at Nissadel [Y]", kTipGold,
     "80% Base Success Rate (85% with VIP) in Arcane Refinery [Y]"},
    {2008, "Imbues non-Ancient Weapons, Shields & Armor with Yellow Harmony Option", kTipGold,
     "Drag onto Gear in Bag, or combine with Guardian for Lv.380 PvP Options"},
    {2009, "Upgrades Yellow Harmony Option Rank up to Item Level (max Lv.13)", kTipGreen,
     "35% Base Success (+5% VIP) \xE2\x80\xA2 Smelted from normal gear at Kettrin [Y]"},
    {2010, "Upgrades Yellow Harmony Option Rank up to Item Level (max Lv.13)", kTipGreen,
     "65% Base Success (+5% VIP) \xE2\x80\xA2 Smelted from Excellent gear at Kettrin [Y]"},
    {2039, "50% Base (+5% VIP) chance of adding Luck (+25% Soul/Chaos & +5% Crit)", kTipGreen,
     "Left-click or hold LMB on Weapons, Shields, Armor & Wings"},
    {2041, "Chaos Machine Talisman: +1% Success Rate each (stack up to +10%)", kTipGreen,
     "Place inside the Chaos Machine alongside your combination materials"},
    {2042, "Chaos Machine Safeguard: Protects +10..+15 Gear from Destruction", kTipGreen,
     "On mix failure, your item drops by -1 level instead of shattering"},
};

struct ResistRing {
    int32_t type;
    std::string_view text;  // with one {} for L + 1
    glm::vec4 colour;
};

// Exact floor(part x 100 / whole) for part <= whole without a wider type: 100 additions of `part`
// kept below `whole`, so no step can wrap.
uint64_t tip_percent_of(uint64_t part, uint64_t whole) {
    if (whole == 0) return 0;
    part = std::min(part, whole);
    if (part == whole) return 100;
    uint64_t q = 0, r = 0;
    for (int i = 0; i < 100; ++i) {
        if (r >= whole - part) {
            r -= whole - part;
            ++q;
        } else {
            r += part;
        }
    }
    return q;
}

void tip_pet_lines(TooltipBuild& b, const ItemRecord& item, const WorldState& world) {
    const PlayerRecord& hero = world.local_player;
    const int32_t p = std::clamp<int32_t>(item.level, 1, 50);
    if (p < 50) {
        tooltip_push(b.main, tip_fmt("Companion Level: {} / 50", p), kTipGold, 1, 8.8f);
        const uint64_t need = item_companion_exp_need(item);
        const uint64_t cur = item.companion_exp;
        const int64_t c = 20 * int64_t{p} + 20;
        const bool full = cur >= need;
        const bool short_command = int64_t{hero.command} < c;
        if (!full || !short_command) {
            const uint64_t shown = std::min(cur, need);
            std::array<char, 32> shown_buf, need_buf;
            tooltip_push(b.main,
                         tip_fmt("Experience: {} / {} ({}%)", ui_format_thousands_into(shown_buf, shown),
                                     ui_format_thousands_into(need_buf, need),
                                     tip_percent_of(shown, need)),
                         full && short_command ? kTipRed : kTipGold, 1, 8.6f);
        } else {
            tooltip_push(b.main, tip_fmt("Experience: 100% (Need {} CMD)", c), kTipRed, 1, 8.6f);
        }
    } else {
        tooltip_push(b.main, "Companion Level: 50 / 50 (MAX)", kTipGold, 1, 8.8f);
        tooltip_push(b.main, "Experience: MAX LEVEL", kTipGold, 1, 8.6f);
    }
}

constexpr std::string_view kInactiveLine =
    "INACTIVE (0/255 Life) \xE2\x80\x94 Repair or apply Jewel of Bless to revive";

void tip_mount_lines(TooltipBuild& b, const ItemRecord& item, const WorldState& world) {
    const uint8_t e = item.excellent_flags;
    switch (item.type_id) {
    case 1801:
        tooltip_push(b.main, "Damage Absorption: 20%", kTipBlue, 1, 8.8f);
        tooltip_push(b.main, "Max HP Bonus: +50", kTipBlue, 0, 8.6f);
        break;
    case 1802: tooltip_push(b.main, "Damage Bonus: +30%", kTipBlue, 1, 8.8f); break;
    case 1803:
        tooltip_push(b.main, "Move Speed: +25% (Ground)", kTipGreen, 1, 8.8f);
        tooltip_push(b.tail, "Grants Knockback Immunity & Unlocks Impale", kTipBlue, 0, 8.5f);
        break;
    case 1804:
        tooltip_push(b.main, "Move Speed: +25% (Flying)", kTipGreen, 1, 8.8f);
        tooltip_push(b.main, "Damage Bonus: +15%", kTipBlue, 1, 8.6f);
        tooltip_push(b.main, tip_fmt("Damage Absorption: {}%", (e & 0x01) ? 15 : 10), kTipBlue, 0, 8.6f);
        tooltip_push(b.tail, "Unlocks Skill: Fire Breath", kTipBlue, 1, 8.6f);
        if (e & 0x02) tooltip_push(b.tail, "Increases Max AG by +50 & AG Recovery +3%", kTipBlue, 0, 8.5f);
        if (e & 0x04) tooltip_push(b.tail, "Increases Attack Speed by +5", kTipBlue, 0, 8.5f);
        break;
    case 1805: {
        tip_pet_lines(b, item, world);
        const WarhorseStats s = warhorse_stats(std::clamp<int32_t>(item.level, 1, 50), world.local_player);
        tooltip_push(b.main, "Move Speed: +42% (Warhorse)", kTipGreen, 1, 8.8f);
        tooltip_push(b.main, tip_fmt("Damage Absorption: {}%", s.absorption_percent), kTipBlue, 1, 8.6f);
        tooltip_push(b.main, tip_fmt("Defense Bonus: +{}", s.defense_bonus), kTipBlue, 0, 8.6f);
        tooltip_push(b.main, tip_fmt("Earthshake Skill DMG: {} ~ {}", s.earthshake_min, s.earthshake_max), kTipGold,
                     1, 8.8f);
        tooltip_push(b.main, tip_fmt("Earthshake Bonus: +{} (STR/10 + CMD/4)", s.earthshake_bonus), kTipBlue, 0,
                     8.4f);
        tooltip_push(b.tail, "Unlocks Skill: Earthshake", kTipBlue, 1, 8.6f);
        if (item.durability == 0) tooltip_push(b.tail, kInactiveLine, kTipRed, 1, 8.5f);
        tooltip_push(b.tail, "At 0 Life: Never Lost (Stays in Slot Until Restored)", kTipGreen, 0, 8.4f);
        tooltip_push(b.tail, "Restore Life: Merchant Repair, VIP [Shift+R], or Jewel of Bless", kTipPale, 0, 8.2f);
        tooltip_push(b.tail, "Dedicated Horse Slot (Leaves Pet & Shield Free)", kTipPale, 0, 8.2f);
        break;
    }
    case 1806: {
        tip_pet_lines(b, item, world);
        const int32_t scepter = scepter_command_bonus(world.inventory);
        const RavenStats s =
            raven_stats(std::clamp<int32_t>(item.level, 1, 50), world.local_player.command, scepter);
        if (scepter >= 1) {
            tooltip_push(b.main,
                         tip_fmt("Companion Attack: {} ~ {} (+{}% Scepter)", s.attack_min, s.attack_max, scepter),
                         kTipGold, 1, 8.8f);
        } else {
            tooltip_push(b.main, tip_fmt("Companion Attack: {} ~ {}", s.attack_min, s.attack_max), kTipGold, 1,
                         8.8f);
        }
        tooltip_push(b.main,
                     tip_fmt("Companion Speed: {} ({}ms \xC2\xB7 30% AoE Splash)", s.attack_speed,
                                 s.attack_interval_ms),
                     kTipBlue, 0, 8.5f);
        if (item.durability == 0) tooltip_push(b.tail, kInactiveLine, kTipRed, 1, 8.5f);
        tooltip_push(b.tail, "Autonomously Hunts Nearby Foes (Switch AUTO / ASSIST / IDLE on HUD)", kTipGreen, 0, 8.4f);
        tooltip_push(b.tail,
                     "At 0 Life: Never Lost \xC2\xB7 Restore via Shop Repair / VIP [Shift+R] / Jewel of Bless",
                     kTipPale, 0, 8.2f);
        tooltip_push(b.tail, "Dedicated Raven Slot (Leaves Shield & Horse Free)", kTipPale, 0, 8.2f);
        break;
    }
    case 1807: {
        tooltip_push(b.main, "Move Speed: +42% (Rediro)", kTipGreen, 1, 8.8f);
        tooltip_push(b.tail, "Unlocks Skill: Plasma Storm", kTipBlue, 1, 8.6f);
        if (e & 0x01) tooltip_push(b.tail, "Increases Final Attack & Wizardry Damage by +10%", kTipGreen, 1, 8.6f);
        if (e & 0x02) tooltip_push(b.tail, "Absorbs 10% of Incoming Damage", kTipBlue, 1, 8.6f);
        if (e & 0x04) {
            tooltip_push(b.tail, "Increases Max HP & Max MP by +200", kTipGold, 1, 8.6f);
            const int32_t h = world.local_player.level < 2 ? 1 : world.local_player.level;
            tooltip_push(b.tail, tip_fmt("Bonus Damage: +{} Phys / +{}% Wizardry", h / 12, h / 25), kTipBlue, 0,
                         8.5f);
        }
        break;
    }
    case 1808:
        tooltip_push(b.main, "Damage Bonus: +40%", kTipBlue, 1, 8.8f);
        tooltip_push(b.main, "Attack Speed Bonus: +10", kTipBlue, 0, 8.6f);
        break;
    case 1809:
        tooltip_push(b.main, "Damage Absorption: 30%", kTipBlue, 1, 8.8f);
        tooltip_push(b.main, "Max HP Bonus: +50", kTipBlue, 0, 8.6f);
        break;
    default: break;
    }
}

bool tip_ring_lines(TooltipBuild& b, const ItemRecord& item) {
    const int32_t l = item.level;
    const int32_t t = item.type_id;
    const ResistRing* ring = nullptr;
    static const ResistRing kRings[] = {
        {1901, "Ice Resistance: +{}", kTipSky},          {1909, "Ice Resistance: +{}", kTipSky},
        {1902, "Poison Resistance: +{}", kTipGreen},     {1903, "Fire Resistance: +{}", kTipOrange},
        {1908, "Fire Resistance: +{}", kTipOrange},      {1904, "Earth Resistance: +{}", kTipEarth},
        {1905, "Wind Resistance: +{}", kTipWind},        {1910, "Wind Resistance: +{}", kTipWind},
        {1907, "Lightning Resistance: +{}", kTipLightning}, {1911, "Water Resistance: +{}", kTipWater},
    };
    for (const ResistRing& r : kRings)
        if (r.type == t) ring = &r;
    if (ring) {
        // The table holds only fixed templates of our own, never server text.
        tooltip_push(b.main, tip_fmt(fmt::runtime(ring->text), l + 1), ring->colour, 1, 8.8f);
        tooltip_push(b.main, tip_fmt("Elemental Reduction: +{}%", l / 4 + 2), kTipBlue, 0, 8.4f);
        tooltip_push(b.main, tip_fmt("Defense Rate Bonus: +{}", 2 * l + 4), kTipPale, 0, 8.3f);
        return true;
    }
    switch (t) {
    case 1906:
        tooltip_push(b.main, tip_fmt("Magic Resistance: +{}", l + 1), kTipMagic, 1, 8.8f);
        tooltip_push(b.main, tip_fmt("Max Mana Bonus: +{}%", l + 2), kTipBlue, 1, 8.5f);
        tooltip_push(b.main, tip_fmt("Defense Rate Bonus: +{}", 2 * l + 4), kTipPale, 0, 8.3f);
        return true;
    case 1912:
        tooltip_push(b.main, tip_fmt("Max AG Bonus: +{}%", 2 * l + 3), kTipGold, 1, 8.8f);
        tooltip_push(b.main, tip_fmt("AG Recovery Bonus: +{}%", l / 3 + 1), kTipBlue, 0, 8.5f);
        tooltip_push(b.main, tip_fmt("Defense Rate Bonus: +{}", 2 * l + 4), kTipPale, 0, 8.3f);
        return true;
    case 1913:
        tooltip_push(b.main, "Damage Bonus: +10%", kTipGold, 1, 8.8f);
        tooltip_push(b.main, "Attack Speed Bonus: +10", kTipBlue, 1, 8.6f);
        return true;
    case 1914:
        tooltip_push(b.main, tip_fmt("Elemental Resistance: +{}", l + 3), kTipSky, 1, 8.8f);
        tooltip_push(b.main, tip_fmt("Damage Absorption: {}%", l / 4 + 3), kTipBlue, 0, 8.4f);
        return true;
    default: return false;
    }
}

void tip_wing_lines(TooltipBuild& b, const ItemRecord& item) {
    const int32_t l = item.level;
    const int32_t t = item.type_id;
    int32_t inc = 0, abs = 0;
    if ((t >= 1701 && t <= 1704) || t == 1719) {
        inc = 2 * l + 12;
        abs = 2 * l + 12;
    } else if (t >= 1705 && t <= 1711) {
        inc = l + 32;
        abs = 2 * l + 25;
    } else if (t >= 1712 && t <= 1718) {
        inc = 2 * l + 39;
        abs = 4 * l + 39;
    } else {
        return;
    }
    tooltip_push(b.main, tip_fmt("Damage Increase: +{}%", inc), kTipBlue, 1, 8.8f);
    tooltip_push(b.main, tip_fmt("Damage Absorption: {}%", abs), kTipBlue, 1, 8.8f);
}

void tip_catalyst_lines(TooltipBuild& b, const ItemRecord& item) {
    const int32_t t = item.type_id;
    for (const JewelLines& j : kJewelLines) {
        if (j.type != t) continue;
        const bool talisman = t == 2041 || t == 2042;
        tooltip_push(b.main, j.first, talisman ? kTipGold : kTipWhite, 1, t == 2039 ? 8.7f : 8.6f);
        tooltip_push(b.main, j.second, j.second_colour, 0, 8.3f);
        return;
    }
    switch (t) {
    case 2019:
        tooltip_push(b.main,
                     item.level == 1 ? "Chaos Machine Catalyst: Cape of Lord / Fighter"
                                     : "Chaos Machine Catalyst: 2nd Level Wings",
                     kTipGold, 1, 8.5f);
        break;
    case 2020:
        tooltip_push(b.main, "Chaos Machine Catalyst: 3rd Level Class Wings", kTipGold, 1, 8.5f);
        tooltip_push(b.main, "Combined with Condor Feather & Excellent +9 +Opt Gear", kTipPale, 0, 8.3f);
        break;
    case 2021:
        tooltip_push(b.main, "Chaos Machine Catalyst: 3rd Level Wing Final Combination", kTipGold, 1, 8.5f);
        tooltip_push(b.main, "Forged from 2nd Wings +9 +Opt & Ancient +7 +Opt Gear", kTipPale, 0, 8.3f);
        break;
    case 2022:
        tooltip_push(b.main,
                     item.level == 1 ? "Chaos Machine Catalyst: Vivo Dozev (DL Companion)"
                                     : "Chaos Machine Catalyst: Horn of Diru Vodev (DL Mount)",
                     kTipGold, 1, 8.5f);
        break;
    case 2023: case 2024: case 2025: case 2026: case 2027:
        tooltip_push(b.main, "Chaos Machine Catalyst: Horn of Rediro Creation", kTipGold, 1, 8.5f);
        break;
    default: break;
    }
}

void tip_bundle_sphere_lines(TooltipBuild& b, const ItemRecord& item) {
    const int32_t t = item.type_id;
    const int32_t n = 10 * std::min<int32_t>(item.level, 2) + 10;
    if (t >= 2011 && t <= 2018) {
        tooltip_push(b.main, tip_fmt("Compressed Bundle: {}x {}", n, kBundleJewelNames[t - 2011]), kTipGreen, 1,
                     8.6f);
        tooltip_push(b.main, "Right-Click in Inventory to unpack into loose jewels", kTipPale, 0, 8.3f);
    } else if (t == 2040) {
        tooltip_push(b.main, tip_fmt("Compressed Bundle: {}x Jewel of Luck", n), kTipGreen, 1, 8.6f);
    } else if (t >= 2028 && t <= 2033) {
        const int32_t lv = std::clamp<int32_t>(item.level, 1, 5);
        tooltip_push(b.main, tip_fmt("Socket Sphere Level: Lv.{} / 5", lv), kTipGold, 1, 8.6f);
        const int32_t code = (t - 2028) * 30 + std::min<int32_t>(item.option_level, 4) * 5 + lv;
        if (const auto s = socket_option_text(static_cast<uint8_t>(code)))
            tooltip_push(b.main, s->text, kTipSocketText, 1, 8.4f);
        tooltip_push(b.main, "Assemble with Sphere (Lv.1-5) & Mount into Socket Gear in Arcane Refinery [Y]", kTipPale,
                     0, 8.1f);
    } else if (t >= 2034 && t <= 2038) {
        tooltip_push(b.main, tip_fmt("Sphere Shell Tier: Lv.{} / 5", t - 2033), kTipSky, 1, 8.6f);
        tooltip_push(b.main, "Combine with an Elemental Seed in Arcane Refinery [Y] to upgrade Seed Sphere level",
                     kTipPale, 0, 8.2f);
    }
}

void tip_consumable_lines(TooltipBuild& b, const ItemRecord& item) {
    const int32_t t = item.type_id;
    if (t == 2209) {
        tooltip_push(b.main, "Buff Effect: +20 Attack Speed", kTipGold, 1, 8.6f);
        tooltip_push(b.main, "Duration: 60 Seconds", kTipGreen, 0, 8.4f);
    } else if (t == 2211 && item.level != 1) {
        tooltip_push(b.main, "Buff Effect: +20% Attack & Magic Surge", kTipGold, 1, 8.6f);
        tooltip_push(b.main, "Duration: 60 Seconds (+HP & MP Restore)", kTipGreen, 0, 8.4f);
    } else if (t == 2211) {
        tooltip_push(b.main, "Buff Effect: +8 Speed & +10% MP/AG Rec", kTipSky, 1, 8.6f);
        tooltip_push(b.main, "Duration: 60 Seconds (+MP & AG Restore)", kTipGreen, 0, 8.4f);
    } else if (t == 2218) {
        static constexpr std::string_view kFruit[] = {"Energy", "Vitality", "Agility", "Strength", "Command"};
        tooltip_push(b.main, tip_fmt("Permanent Stat: +1..+3 {}", kFruit[std::min<uint8_t>(item.level, 4)]),
                     kTipGreen, 1, 8.6f);
    } else if (t >= 2220 && t <= 2227) {
        struct Elixir {
            std::string_view text;
            glm::vec4 colour;
        };
        static const Elixir kElixirs[] = {
            {"Elixir Bonus: +12% Attack & Magic DMG", kTipGold},    {"Elixir Bonus: +15 Attack & Cast Speed", kTipGreen},
            {"Elixir Bonus: +15% Max HP & Max SD", kTipSky},        {"Companion Heal: +120 Pet Vitality", kTipGreen},
            {"Elixir Bonus: +8% Crit & +6% Exc Rate", kTipElixirViolet}, {"Elixir Bonus: +12% Def & +5% Absorb", kTipGold},
            {"Elixir Bonus: +20% Item Drop & Zen", kTipGold},       {"Elixir Bonus: +18% EXP & +20% Max MP", kTipSky},
        };
        const Elixir& e = kElixirs[t - 2220];
        tooltip_push(b.main, e.text, e.colour, 1, 8.6f);
        if (t == 2223) {
            tooltip_push(b.main, "Target: Equipped Wounded Pet / Mount", kTipPale, 0, 8.4f);
        } else {
            tooltip_push(b.main, "Duration: 30m+ (Account-Wide Buff)", t == 2220 ? kTipGreen : kTipPale, 0, 8.4f);
        }
    }
}

void tip_relic_pass_lines(TooltipBuild& b, const ItemRecord& item) {
    const int32_t t = item.type_id;
    constexpr std::string_view kKeys = "Auto-drawn from Inventory or Vault when Free Keys are used";
    constexpr std::string_view kEntries = "Auto-drawn from Inventory or Vault when Free Entries are used";
    std::string_view first, second;
    switch (t) {
    case 2501: first = "Bonus Entry Pass: Trial of Blood (Rerov Izerir)"; second = kKeys; break;
    case 2503: first = "Bonus Entry Pass: Trial of Horde (Vadir Erariv)"; second = kKeys; break;
    case 2515: first = "Bonus Entry Pass: Trial of Ancients (Pethrine Boss)"; second = kKeys; break;
    case 2521: first = "Bonus Entry Pass: Vavevuz Irazeza"; second = kEntries; break;
    case 2522: first = "Bonus Entry Pass: Abyssal Survivor Rift"; second = kEntries; break;
    default: break;
    }
    if (!first.empty()) {
        tooltip_push(b.main, first, kTipGold, 1, 8.6f);
        tooltip_push(b.main, second, kTipGreen, 0, 8.0f);
        return;
    }
    switch (t) {
    case 2508: tooltip_push(b.main, "2nd Class Quest Relic (Orlaith \xE2\x80\x94 Lv. 150)", kTipGold, 1, 8.6f); break;
    case 2509: case 2510: case 2511: case 2523:
        tooltip_push(b.main, "2nd Class Evolution Relic (Orlaith \xE2\x80\x94 Lv. 150)", kTipGold, 1, 8.6f);
        break;
    case 2512: case 2513: case 2514:
        tooltip_push(b.main, "3rd Master Class Relic (Zovivu Vestrel \xE2\x80\x94 Lv. 380+)", kTipGold, 1, 8.6f);
        break;
    case 2524: tooltip_push(b.main, "Hero Quest Relic (Tobrec \xE2\x80\x94 Lv. 220)", kTipGold, 1, 8.6f); break;
    case 2525:
        tooltip_push(b.main, "Tobrec Heroic Quest Relic: Blade Knight Dark Stone", kTipGold, 1, 8.6f);
        tooltip_push(b.main, "Deliver to Tobrec (Lv. 220) for +15 Stat Pts & 3-Skill Combo", kTipGreen, 0, 8.3f);
        break;
    case 2526: tooltip_push(b.main, "4th Class Awakening Relic (Pallic \xE2\x80\x94 Lv. 400)", kTipGold, 1, 8.6f); break;
    default: break;
    }
}

}  // namespace

void tooltip_summon_orb_lines(TooltipBuild& b, const ItemRecord& item, uint8_t context, const WorldState& world,
                              uint8_t hero_class) {
    const OrbRow& row = kOrbRows[std::min<uint8_t>(item.level, 7)];
    tooltip_push(b.main, tip_fmt("Summons Companion: {} ({})", row.companion, row.tier), kTipGreen, 1, 9.0f);
    tooltip_push(b.main, tip_fmt("Teaches Skill: {}", row.skill), kTipBlue, 1, 8.6f);
    const bool low = world.local_player.energy < row.energy;
    tooltip_push(b.main, tip_fmt("Required Energy: {}", row.energy), low ? kTipRed : kTipPale, low ? 1 : 0, 8.4f);
    const bool elf = hero_class == 2;
    tooltip_push(b.main, "Classes: Fairy Elf / Muse Elf / High Elf", elf ? kTipGrey : kTipRed, elf ? 0 : 1,
                 elf ? 8.0f : 8.4f);
    if (context == kTooltipBag) tooltip_push(b.main, "Right-Click in Inventory to Learn Permanently", kTipGold, 0, 8.2f);
}

void tooltip_glove_boot_lines(TooltipBuild& b, const ItemRecord& item) {
    const bool bonus = item.level >= 5;
    if (item.kind == 15) {
        if (!bonus) {
            tooltip_push(b.tail, "Upgrade to +5 for +25% Quorral Swim Speed", kTipPale, 0, 8.4f);
        } else {
            tooltip_push(b.main, "Swimming Speed: +25% (Quorral)", kTipGreen, 1, 8.7f);
            tooltip_push(b.tail, "Increases Swimming Speed (+5 Gloves Bonus)", kTipBlue, 1, 8.6f);
        }
    } else if (item.kind == 16) {
        if (!bonus) {
            tooltip_push(b.main, "Movement Speed: +0% (Req. +5)", kTipPale, 0, 8.6f);
            tooltip_push(b.tail, "Upgrade to +5 for +25% Running Speed", kTipPale, 0, 8.4f);
        } else {
            tooltip_push(b.main, "Movement Speed: +25% (Run)", kTipGreen, 1, 8.8f);
            tooltip_push(b.tail, "Increases Movement Speed (+5 Boots Bonus)", kTipBlue, 1, 8.6f);
        }
    }
}

void tooltip_type_lines(TooltipBuild& b, const ItemRecord& item, const WorldState& world) {
    if (item.kind == 18) {
        tip_mount_lines(b, item, world);
        return;
    }
    if (item.type_id >= 1901 && item.type_id <= 1914 && tip_ring_lines(b, item)) return;
    if (item.kind == 17) {
        tip_wing_lines(b, item);
        return;
    }
    tip_catalyst_lines(b, item);
    tip_bundle_sphere_lines(b, item);
    tip_consumable_lines(b, item);
    tip_relic_pass_lines(b, item);
}

}  // namespace zo
