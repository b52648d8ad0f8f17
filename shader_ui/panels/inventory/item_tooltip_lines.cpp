// The tooltip's common flow: header, numbers with the comparison suffix, requirements, options,
// the ancient set block, classes and the footer of the place the item is shown in.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/inventory/item_set_texts.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "shader_ui/panels/inventory/item_tooltip_builder.h"
#include "shader_ui/panels/inventory/npc_shop_stock.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr size_t kTooltipLineRoom = 20;

// Item numbers are 32-bit; the comparison wraps in that width on purpose, never overflowing.
int32_t tip_wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
int32_t tip_add(int32_t a, int32_t b) { return tip_wrap(int64_t{a} + b); }
int32_t tip_sub(int32_t a, int32_t b) { return tip_wrap(int64_t{a} - b); }
int32_t tip_half_sum(int32_t a, int32_t b) { return tip_add(a, b) / 2; }

bool tip_two_handed(const ItemRecord& item) {
    return (item.equip_slot_name == "RightHand" && item.width > 1) || item.equip_slot_name == "LeftHandBow";
}

std::string_view tip_rarity_word(uint8_t rarity) {
    switch (rarity) {
    case 1: return "Excellent";
    case 2: return "Ancient Set";
    case 3: return "Excellent + Ancient";
    default: return {};
    }
}

std::string_view tip_category(const ItemRecord& item, uint8_t rarity) {
    const int32_t t = item.type_id;
    const int32_t k = item.kind;
    if (t == 2409) return "Fairy Elf Summoning Orb";
    if (k == 17) {
        if ((t >= 1701 && t <= 1704) || t == 1719) return "1st Level Wings";
        if (t >= 1705 && t <= 1709) return "2nd Level Wings";
        if (t == 1710 || t == 1711) return "2nd Level Cape";
        if (t == 1717 || t == 1718) return "3rd Level Cape";
        return "3rd Level Wings";
    }
    if (k == 18) {
        if (t == 1805) return "Dark Lord Imperial Warhorse (Horse Slot)";
        if (t == 1806) return "Dark Lord Command Companion (Raven Slot)";
        if (t == 1803 || t == 1804 || t == 1807) return "Canonical ZO Riding Mount";
        return "Canonical ZO Guardian Companion";
    }
    if (k == 19) return item.equip_slot_name == "Pendant" ? "Elemental Pendant" : "Elemental Ring";
    if (k == 20) {
        if ((t >= 2001 && t <= 2010) || t == 2039) return "Enhancement Jewel / Catalyst";
        if ((t >= 2011 && t <= 2018) || t == 2040) return "Compressed Jewel Bundle";
        if (t >= 2028 && t <= 2033) return "Socket Elemental Seed Sphere";
        if (t >= 2034 && t <= 2038) return "Empty Socket Sphere Shell";
        if (t == 2041 || t == 2042) return "Chaos Machine Talisman";
        return "Chaos Machine Catalyst";
    }
    if (k == 23 || k == 24) return "Skill Orb / Arcane Scroll";
    if (k == 26) return "Summoner Curse Grimoire";  // the rarity word is added by the caller
    if (t >= 2220 && t <= 2227) return "Moonlit Apothecary Elixir";
    if (k == 25) return "Quest / Trial Relic";
    if (k == 27) return "Event Treasure Box";
    if (rarity == 1) return "Excellent Grade Equipment";
    if (rarity == 2) return "Ancient Set Artifact";
    if (rarity == 3) return "Excellent + Ancient Artifact";
    return item.equip_slot < 0 ? "Consumable / Utility" : "Standard Equipment";
}

std::string_view tip_weapon_class(int32_t kind, bool two) {
    switch (kind) {
    case 1: return two ? "Two-Handed Sword" : "One-Handed Sword";
    case 2: return two ? "Two-Handed Axe" : "One-Handed Axe";
    case 3: return two ? "Two-Handed Mace" : "One-Handed Mace";
    case 4: return "One-Handed Scepter";
    case 5: return "Two-Handed Spear";
    case 6: return "Two-Handed Bow";
    case 7: return "Two-Handed Crossbow";
    case 8: return two ? "Two-Handed Staff" : "One-Handed Staff";
    case 9: return "One-Handed Stick";
    case 10: return "One-Handed Claw (Dual-Wield)";
    default: return "Off-Hand Shield";
    }
}

std::string_view tip_grimoire_skill(const ItemRecord& item) {
    if (!item.skill_name.empty()) return item.skill_name;
    switch (item.type_id) {
    case 2601: return "Orrindel";
    case 2602: return "Tarrow";
    case 2603: return "Ghost Phantom";
    default: return "Curse";
    }
}

// The comparison suffix in a small buffer: " (+8)", " (-4)" or nothing.
struct TipSuffix {
    std::array<char, 24> buf{};
    std::string_view text;
    int sign = 0;  // 1 better, -1 worse, 0 equal or no comparison
};
TipSuffix tip_suffix(const ItemRecord* compare, int32_t d) {
    TipSuffix s;
    if (!compare || d == 0) return s;
    if (d >= 1) {
        s.text = format_on_stack(s.buf, " (+{})", d);
        s.sign = 1;
    } else {
        s.text = format_on_stack(s.buf, " ({})", d);
        s.sign = -1;
    }
    return s;
}
glm::vec4 tip_suffix_colour(const TipSuffix& s, glm::vec4 base) {
    return s.sign > 0 ? kTipGreen : s.sign < 0 ? kTipRed : base;
}

int32_t tip_defense_bonus(const ItemRecord& item) {
    return item.damage_max != 0 || item.kind == 11 ? 0 : 4 * int32_t{item.option_level};
}

struct TipHeroClass {
    uint8_t class_index = 0;
    uint8_t tier = 0;
};
TipHeroClass tip_hero_class(const WorldState& world) {
    const PlayerRecord& hero = world.local_player;
    const uint8_t stored_tier = std::min<uint8_t>(hero.evolution_stage, 3);
    const std::string_view text = ascii_trim(hero.class_name);
    if (!text.empty()) {
        if (const auto c = parse_class_tier_name(text)) return {c->class_index, std::max(c->tier, stored_tier)};
    }
    return {hero.class_code, stored_tier};
}

// Either privilege lets every class use every item.
bool tip_class_check_waived(const WorldState& world) {
    return world.progression_gates.bypass != 0 || world.local_player.gm;
}

bool tip_class_allowed(const ItemRecord& item, const WorldState& world) {
    if (tip_class_check_waived(world)) return true;
    const TipHeroClass hero = tip_hero_class(world);
    for (const std::string& entry : item.classes) {
        const auto c = parse_class_tier_name(entry);
        if (c && c->class_index == hero.class_index && c->tier <= hero.tier) return true;
    }
    return false;
}

void tip_ancient_block(TooltipBuild& b, const ItemRecord& item, const WorldState& world) {
    const auto info = item_set_info(static_cast<uint32_t>(item.type_id), item.code_name, item.ancient_set);
    if (!info || !info->record) {
        tooltip_push(b.main, tip_fmt("Increase Stamina +{}", item.ancient_set < 3 ? 5 : 10), kTipBlue, 1, 8.5f);
        return;
    }
    tooltip_push(b.main, tip_fmt("Increase {} +{}", ancient_stat_name(info->stat_kind), info->bonus), kTipBlue, 1,
                 8.5f);
    const std::array<uint8_t, 40> counts = ancient_set_worn_counts(world);
    const uint32_t e = counts[std::min<size_t>(info->set, counts.size() - 1)];
    const uint32_t total = ancient_set_piece_total(*info->record);
    const glm::vec4 head = e >= total ? kTipGreen : e > 1 ? kTipGold : glm::vec4(0.78f, 0.72f, 0.56f, 0.94f);
    tooltip_push(b.main,
                 tip_fmt("Set Item Option Info  \xC2\xB7  {}  [{}/{}]", info->name, std::min(e, total), total),
                 head, 1, 8.5f);

    // Which pieces of the set the hero wears.
    std::array<std::optional<EquippedBrief>, 12> worn;
    bool wears_anything = false;
    for (uint16_t slot = 0; slot < worn.size(); ++slot) {
        worn[slot] = hero_equipped_item_brief(world, slot);
        wears_anything = wears_anything || worn[slot].has_value();
    }
    const auto pieces = ancient_set_pieces(info->set);
    // Joined on the stack: the lines copy them into their own storage.
    fmt::memory_buffer worn_names, missing_names;
    for (const auto& [type_id, name] : pieces) {
        bool on = false;
        for (const auto& w : worn) {
            if (!wears_anything || !w || w->type_id != type_id) continue;
            const auto ws = item_set_info(w->type_id, w->code, w->ancient);
            if (ws && ws->set == info->set) on = true;
        }
        fmt::memory_buffer& list = on ? worn_names : missing_names;
        if (list.size() != 0) list.append(std::string_view(", "));
        list.append(std::string_view(name));
    }
    if (!pieces.empty()) {
        if (missing_names.size() != 0) {
            if (worn_names.size() != 0)
                tooltip_push(b.main, tip_fmt("Equipped: {}", fmt::string_view(worn_names.data(), worn_names.size())), glm::vec4(0.54f, 0.90f, 0.68f, 0.96f), 0,
                             8.0f);
            tooltip_push(b.main, tip_fmt("Missing: {}", fmt::string_view(missing_names.data(), missing_names.size())), glm::vec4(0.95f, 0.78f, 0.36f, 0.95f), 0,
                         8.0f);
        } else {
            tooltip_push(b.main, tip_fmt("Set Pieces: {}", fmt::string_view(worn_names.data(), worn_names.size())), kTipGreen, 0, 8.0f);
        }
    }
    const glm::vec4 dim{0.46f, 0.45f, 0.43f, 0.82f};
    uint32_t n = 2;
    for (const SetOption& o : ancient_set_partial_options(*info->record)) {
        const bool on = e >= n;
        tooltip_push(b.main, tip_fmt("{}-Pc: {}", n, set_option_text(o.kind, o.value)),
                     on ? glm::vec4(0.46f, 0.76f, 0.98f, 1.0f) : dim, on ? 1 : 0, 8.2f);
        ++n;
    }
    for (const SetOption& o : ancient_set_full_options(*info->record)) {
        const bool on = e >= total;
        tooltip_push(b.main, tip_fmt("Full Set ({}/{}): {}", total, total, set_option_text(o.kind, o.value)),
                     on ? kTipGreen : dim, on ? 1 : 0, 8.3f);
    }
}

void tip_excellent_lines(TooltipBuild& b, const ItemRecord& item) {
    const int32_t t = item.type_id;
    std::array<std::string_view, 6> texts{};
    std::array<char, 40> hp_buf, mp_buf;
    if (item.kind == 17) {
        if (t >= 1705 && t <= 1711) {
            const int32_t v = 5 * int32_t{item.level} + 50;
            texts = {format_on_stack(hp_buf, "Increase Max HP +{}", v), format_on_stack(mp_buf, "Increase Max Mana +{}", v),
                     "Ignore Opponent's Defense +3%", "Increase Max AG +50", "Increase Attacking Speed +5", {}};
        } else if (t >= 1712 && t <= 1718) {
            texts = {"Ignore Opponent's Defense +5%", "Enemy Attack Power Return +5%", "5% Chance of Full Life Recovery",
                     "5% Chance of Full Mana Recovery", {}, {}};
        } else {
            return;
        }
    } else if (item.kind == 26 || (item.kind >= 1 && item.kind <= 10) || item.damage_max > 0 ||
               item.wizardry_damage > 0 || item.equip_slot_name == "Pendant") {
        texts = {"Increase Mana After Monster Hunt +MP/8", "Increase Life After Monster Hunt +HP/8",
                 "Increase Attacking Speed +7", "Increase Damage +2%", "Increase Attacking (Wizardry) +Lv/20",
                 "Excellent Damage Rate +10%"};
    } else {
        texts = {"Increase Zen After Hunt +30%", "Defense Success Rate +10%", "Reflect Damage +5%",
                 "Damage Decrease +4%", "Increase Max Mana +4%", "Increase Max HP +4%"};
    }
    for (size_t bit = 0; bit < texts.size(); ++bit)
        if ((item.excellent_flags >> bit) & 1u && !texts[bit].empty())
            tooltip_push(b.main, texts[bit], kTipGreen, 1, 8.4f);
}

void tip_pvp_lines(TooltipBuild& b, const ItemRecord& item) {
    std::string_view first;
    std::string_view second = "Defense Success Rate (PvP) +10";
    if ((item.kind >= 1 && item.kind <= 10) || item.kind == 26) {
        first = "Attack Damage (PvP) +200";
        second = "Attack Success Rate (PvP) +10";
    } else if (item.equip_slot >= 2 && item.equip_slot <= 6) {
        static constexpr std::string_view kBySlot[] = {"SD Recovery Rate +20", "SD Auto-Recovery Enabled",
                                                       "Defense Power (PvP) +300", "Max HP +200", "Max SD +700"};
        first = kBySlot[item.equip_slot - 2];
    } else {
        first = "Defense Power (PvP) +150";
    }
    tooltip_push(b.main, tip_fmt("PvP Option: {}", first), kTipViolet, 1, 8.4f);
    tooltip_push(b.main, tip_fmt("PvP Option: {}", second), kTipViolet, 1, 8.4f);
}

// Grouped digits into the caller's buffer; a negative amount shows 0.
std::string_view tip_thousands(std::array<char, 32>& buf, int64_t v) {
    return ui_format_thousands_into(buf, v < 0 ? 0 : static_cast<uint64_t>(v));
}

void tip_footer(TooltipBuild& b, const ItemRecord& item, uint8_t context, const WorldState& world, bool repair_mode) {
    const int32_t t = item.type_id;
    const int32_t k = item.kind;
    if (repair_mode && item.max_durability > 0 && context != kTooltipShop && context != kTooltipBuyback &&
        context != kTooltipVault)
        tooltip_push(b.main, "Click with Hammer to Repair Durability", kTipGold, 1, 8.5f);
    const bool bundle = (t >= 2011 && t <= 2018) || t == 2040;
    std::array<char, 32> amount;
    switch (context) {
    case kTooltipBag: {
        if (item.count >= 2)
            tooltip_push(b.main, tip_fmt("Stack Quantity: x{} / 255", item.count), kTipSky, 1, 8.3f);
        std::string_view hint;
        if (k == 27) {
            tooltip_push(b.main, "RMB: Throw on Ground to Open  |  Shift+LMB: Split Stack", kTipGreen, 1, 8.2f);
            hint = "RMB: Throw & Open";
        } else if (bundle) {
            tooltip_push(b.main, "RMB: Unpack Bundle to Loose Jewels  |  Shift+LMB: Options", kTipGreen, 1, 8.1f);
        } else {
            if (item.count >= 2 || t == 2002 || t == 2003 || t == 2004 || t == 2006 || t == 2039)
                tooltip_push(b.main, "Shift+Click: Split / Pack Stack  |  Drag Same Item: Merge Stack", kTipSky, 0,
                             8.0f);
            if (t >= 2701 && t <= 2710) hint = "RMB: Throw & Open";
        }
        if (hint.empty()) {
            if ((t >= 2002 && t <= 2004) || (t >= 2008 && t <= 2010) || t == 2039) {
                hint = "LMB/RMB: Pick to Upgrade";
            } else if (bundle) {
                hint = "RMB: Unpack";
            } else if ((k == 20 || k == 25) && t != 2409) {
                hint = item.count < 2 ? "RMB: Equip/Use" : "Shift+Click: Split/Pack";
            } else if (t == 2409 || (k >= 22 && k <= 24)) {
                hint = "RMB: Use";
            } else {
                hint = "RMB: Equip/Use";
            }
        }
        if (item.sell_value < 1) {
            tooltip_push(b.main, tip_fmt("LMB: Pick Up / Move  |  {}", hint), kTipGrey, 0, 8.0f);
        } else {
            tooltip_push(b.main,
                         tip_fmt("Sell Value: {} Zen  |  LMB: Move  |  {}", tip_thousands(amount, item.sell_value), hint),
                         kTipGold, 0, 8.1f);
        }
        break;
    }
    case kTooltipShop: {
        if (!trim_unicode_white_space(item.prestige_key).empty()) {
            // Server texts go in as arguments only: a "{}" inside them is printed as it stands.
            const std::string need = !trim_unicode_white_space(item.prestige_text).empty()
                                         ? item.prestige_text
                                         : fmt::format("{} >= {}", item.prestige_key, item.prestige_min);
            if (item_requirement_met(item, world)) {
                tooltip_push(b.main, tip_fmt("Prestige Unlocked: {}", need), kTipGreen, 1, 8.6f);
            } else {
                tooltip_push(b.main, tip_fmt("Prestige Locked \xE2\x80\x94 Requires: {}", need), kTipRed, 1, 8.8f);
            }
        }
        if (item.price_qesh >= 1) {
            tooltip_push(b.main, tip_fmt("Buy Price: {} Qesh (LMB to Buy)", tip_thousands(amount, item.price_qesh)),
                         kTipGreen, 1, 8.8f);
        } else {
            tooltip_push(b.main, tip_fmt("Buy Price: {} Zen (LMB to Buy)", tip_thousands(amount, item.price_zen)), kTipGold,
                         1, 8.8f);
        }
        break;
    }
    case kTooltipBuyback:
        tooltip_push(b.main,
                     tip_fmt("Buyback Price: {} Zen (LMB / RMB to Restore)", tip_thousands(amount, item.price_zen)),
                     kTipGreen, 1, 8.8f);
        tooltip_push(b.main, "Restores exact item to your Inventory for the original sale Zen.", kTipPale, 0, 8.0f);
        break;
    case kTooltipVault:
        if (item.count > 1) {
            tooltip_push(b.main, tip_fmt("Stack Quantity: x{} / 255", item.count), kTipSky, 1, 8.3f);
            tooltip_push(b.main, "LMB: Move  |  Shift+Click: Split Stack  |  RMB: Withdraw", kTipGold, 0, 8.1f);
        } else if (t >= 2011 && t <= 2018) {
            tooltip_push(b.main, "LMB: Move  |  Shift+Click: Split Stack  |  RMB: Withdraw", kTipGold, 0, 8.1f);
        } else {
            tooltip_push(b.main, "LMB: Pick Up / Move  |  RMB: Withdraw to Inventory", kTipGold, 0, 8.1f);
        }
        break;
    default: tooltip_push(b.main, "LMB: Pick Up  |  RMB: Unequip to Inventory", kTipGrey, 0, 8.0f); break;
    }
}

void tip_requirement(TooltipBuild& b, std::string_view label, int32_t need, int32_t have) {
    const bool low = have < need;
    tooltip_push(b.main, tip_fmt("{}: {}", label, need), low ? kTipRed : kTipPale, low ? 1 : 0, 8.4f);
}

}  // namespace

uint8_t item_tooltip_rarity(const ItemRecord& item) {
    if (item.kind == 18) {
        if (item.type_id != 1807) return 0;
        const uint8_t e = item.excellent_flags;
        return (e & 0x04) ? 3 : (e & 0x02) ? 2 : (e & 0x01) ? 1 : 0;
    }
    const bool ex = item.excellent_flags != 0;
    const bool an = item.ancient_set != 0;
    return ex && an ? 3 : an ? 2 : ex ? 1 : 0;
}

size_t item_tooltip_lines_build(ItemTooltipStorage& out, const ItemRecord& item, uint8_t context, const ItemRecord* compare,
                              const WorldState& world, bool repair_mode, bool chat_link_hint) {
    if (context > kTooltipVault) context = kTooltipEquipped;
    const int32_t t = item.type_id;
    const int32_t k = item.kind;
    const uint8_t rarity = item_tooltip_rarity(item);
    const PlayerRecord& hero = world.local_player;
    TooltipBuild b{TooltipLineList{&out.lines, 0}, TooltipLineList{&out.tail, 0}};

    // 1. Context tag.
    switch (context) {
    case kTooltipBag: tooltip_push(b.main, "[ INVENTORY BAG ITEM ]", kTipPale, 1, 8.0f); break;
    case kTooltipShop: tooltip_push(b.main, "[ MERCHANT SHOP ITEM ]", kTipPale, 1, 8.0f); break;
    case kTooltipBuyback: tooltip_push(b.main, "[ RECENTLY SOLD \xC2\xB7 BUYBACK ]", kTipGold, 1, 8.0f); break;
    case kTooltipVault: tooltip_push(b.main, "[ ACCOUNT VAULT ITEM ]", kTipSky, 1, 8.0f); break;
    default: tooltip_push(b.main, "[ CURRENTLY EQUIPPED ]", kTipGold, 1, 8.0f); break;
    }

    // 2. Title.
    glm::vec4 title_colour = kTipWhite;
    if (t == 1805 || t == 1806) {
        title_colour = kTipGold;
    } else if (t == 2409) {
        title_colour = glm::vec4(0.46f, 0.74f, 1.0f, 1.0f);
    } else if (rarity == 1) {
        title_colour = glm::vec4(0.28f, 0.98f, 0.56f, 1.0f);
    } else if (rarity == 2) {
        title_colour = glm::vec4(0.36f, 0.88f, 1.0f, 1.0f);
    } else if (rarity == 3) {
        title_colour = glm::vec4(1.0f, 0.80f, 0.36f, 1.0f);
    } else if (k != 18 && item.level > 6) {
        title_colour = kTipGold;
    }
    fmt::memory_buffer title;
    item_tooltip_title_to(title, item);
    tooltip_push(b.main, std::string_view(title.data(), title.size()), title_colour, 1, 10.2f);

    // 3. Category.
    const std::string_view category = tip_category(item, rarity);
    if ((k == 26 || k == 17 || k == 19) && rarity > 0 && t != 2409) {
        if (k == 26) {
            tooltip_push(b.main, tip_fmt("{} Curse Grimoire", tip_rarity_word(rarity)), kTipGrey, 0, 8.0f);
        } else {
            tooltip_push(b.main, tip_fmt("{} {}", tip_rarity_word(rarity), category), kTipGrey, 0, 8.0f);
        }
    } else {
        tooltip_push(b.main, category, kTipGrey, 0, 8.0f);
    }

    // 4. Summon orb.
    const TipHeroClass hero_class = tip_hero_class(world);
    if (t == 2409) tooltip_summon_orb_lines(b, item, context, world, hero_class.class_index);

    // 5. Weapon class.
    const bool two = tip_two_handed(item);
    if (k >= 1 && k <= 11) {
        const glm::vec4 colour = two && k != 11 ? glm::vec4(0.98f, 0.78f, 0.42f, 1.0f) : glm::vec4(0.74f, 0.86f, 0.98f, 1.0f);
        tooltip_push(b.main, tip_fmt("Weapon Class: {}", tip_weapon_class(k, two)), colour, 1, 8.4f);
    }

    // 6-9. Numbers with the comparison suffix.
    if (item.damage_max > 0) {
        const std::string_view label = k >= 1 && k <= 10 ? (two ? "Two-Handed Attack Power" : "One-Handed Attack Power")
                                                         : "Attack Power";
        int32_t d = 0;
        if (compare) {
            const int32_t mine = tip_add(tip_half_sum(item.damage_max, item.damage_min), 4 * int32_t{item.option_level});
            const int32_t theirs =
                tip_add(tip_half_sum(compare->damage_max, compare->damage_min), 4 * int32_t{compare->option_level});
            d = tip_sub(mine, theirs);
        }
        const TipSuffix s = tip_suffix(compare, d);
        tooltip_push(b.main, tip_fmt("{}: {} ~ {}{}", label, item.damage_min, item.damage_max, s.text),
                     tip_suffix_colour(s, kTipWhite), 1, 9.0f);
    }
    if (item.wizardry_damage > 0) {
        const int32_t d = compare ? tip_sub(item.wizardry_damage, compare->wizardry_damage) : 0;
        const TipSuffix s = tip_suffix(compare, d);
        if (k == 4) {
            const int32_t share = tip_add(item.wizardry_damage, 4 * int32_t{item.option_level}) / 3;
            tooltip_push(b.main,
                         tip_fmt("Pet & Command Power: +{}% (+{}% Hero DMG){}", item.wizardry_damage, share, s.text),
                         tip_suffix_colour(s, kTipSky), 1, 9.0f);
        } else {
            tooltip_push(b.main, tip_fmt("Wizardry Damage: +{}%{}", item.wizardry_damage, s.text),
                         tip_suffix_colour(s, kTipSky), 1, 9.0f);
        }
    }
    if (item.defense > 0) {
        const int32_t d = compare ? tip_sub(tip_add(item.defense, tip_defense_bonus(item)),
                                            tip_add(compare->defense, tip_defense_bonus(*compare)))
                                  : 0;
        const TipSuffix s = tip_suffix(compare, d);
        tooltip_push(b.main, tip_fmt("Defense: +{}{}", item.defense, s.text), tip_suffix_colour(s, kTipWhite), 1,
                     9.0f);
    }
    if (item.attack_speed > 0) {
        const int32_t d = compare ? tip_sub(item.attack_speed, compare->attack_speed) : 0;
        const TipSuffix s = tip_suffix(compare, d);
        tooltip_push(b.main, tip_fmt("Attack Speed: {}{}", item.attack_speed, s.text), kTipPale, 0, 8.6f);
    }

    // 10. Potion, gloves, boots.
    if (k == 22 && item.effect_value > 0) {
        tooltip_push(b.main, tip_fmt("Restores +{} Vital Gauge", item.effect_value), kTipGreen, 1, 9.0f);
    } else {
        tooltip_glove_boot_lines(b, item);
    }

    // 11. Type-specific lines.
    tooltip_type_lines(b, item, world);

    // 12. Skill teaching.
    if (k == 26) {
        tooltip_push(b.main, tip_fmt("Grimoire Skill: {}", tip_grimoire_skill(item)), kTipBlue, 1, 8.8f);
    } else if ((k == 23 || k == 24) && t != 2409 && !item.skill_name.empty()) {
        tooltip_push(b.main, tip_fmt("Teaches Skill: {}", item.skill_name), kTipBlue, 1, 8.8f);
        if (context == kTooltipBag)
            tooltip_push(b.main, "Right-Click in Inventory to Learn Permanently", kTipGold, 0, 8.2f);
    }

    // 13. Durability and requirements.
    if (t != 2409) {
        switch (item_durability_colour(item)) {
        case DurabilityColour::Hidden: break;
        case DurabilityColour::Broken:
        case DurabilityColour::Low:
        case DurabilityColour::Normal: {
            const DurabilityColour c = item_durability_colour(item);
            tooltip_push(b.main,
                         tip_fmt("{}: [{} / {}]", k == 18 ? "Companion Life" : "Durability", item.durability,
                                     item.max_durability),
                         c == DurabilityColour::Broken ? kTipRed : c == DurabilityColour::Low ? kTipGold : kTipPale,
                         c == DurabilityColour::Broken ? 1 : 0, 8.4f);
            break;
        }
        }
        if (item.req_level > 1) tip_requirement(b, "Required Level", item.req_level, hero.level);
        if (item.req_strength > 0) tip_requirement(b, "Required Strength", item.req_strength, hero.strength);
        if (item.req_agility > 0) tip_requirement(b, "Required Agility", item.req_agility, hero.agility);
        if (item.req_energy > 0) tip_requirement(b, "Required Energy", item.req_energy, hero.energy);
        std::array<char, 32> amount;
        int32_t command = item.req_command;
        if (t == 1805 || t == 1806) command = std::max(command, 20 * std::clamp<int32_t>(item.level, 1, 50));
        if (command > 0) {
            const bool low = hero.command < command;
            tooltip_push(b.main, tip_fmt("Required Command: {}", tip_thousands(amount, command)),
                         low ? kTipRed : kTipPale, low ? 1 : 0, 8.4f);
        }
    }

    // 14. The tail follows the requirements.
    for (size_t i = 0; i < b.tail.count; ++i) {
        const TooltipLine& line = out.tail[i];
        tooltip_push(b.main, line.text, line.color, line.semibold, line.size);
    }

    if (k != 18) {
        // 16. Skill option.
        if (k == 26) {
            tooltip_push(b.main, tip_fmt("{} Skill (Off-Hand Grimoire)", tip_grimoire_skill(item)), kTipBlue, 1,
                         8.6f);
        } else if (k != 23 && k != 24 && item.has_skill) {
            if (item.skill_name.empty()) {
                tooltip_push(b.main, "Weapon Skill", kTipBlue, 1, 8.6f);
            } else {
                tooltip_push(b.main, tip_fmt("{} Skill", item.skill_name), kTipBlue, 1, 8.6f);
            }
        }
        // 17. Luck.
        if (item.has_luck) tooltip_push(b.main, "Luck (Soul & Chaos +25% / Crit +5%)", kTipBlue, 0, 8.4f);
        // 18. Additional option.
        if (item.option_level > 0) {
            const int32_t o = item.option_level;
            std::string_view format = "Additional Defense +{}";
            int32_t value = 4 * o;
            if (k == 11) {
                format = "Additional Defense Rate +{}";
                value = 5 * o;
            } else if (k == 19) {
                format = t == 1906   ? "Automatic MP Recovery +{}%"
                         : t == 1912 ? "Automatic AG Recovery +{}%"
                                     : "Automatic HP Recovery +{}%";
                value = o;
            } else if (item.damage_max > 0) {
                format = "Additional Damage +{}";
            } else if (item.wizardry_damage > 0) {
                format = "Additional Wizardry Damage +{}";
            }
            // The templates are this file's own constants, never server text.
            tooltip_push(b.main, tip_fmt(fmt::runtime(format), value), kTipBlue, 0, 8.4f);
        }
        // 19-23. Excellent, ancient, harmony, PvP, sockets.
        if (item.excellent_flags != 0) tip_excellent_lines(b, item);
        if (item.ancient_set != 0) tip_ancient_block(b, item, world);
        if (item.harmony != 0) {
            if (const auto h = harmony_option_text(k, item.harmony))
                tooltip_push(b.main, tip_fmt("Harmony: {}", *h), glm::vec4(0.98f, 0.86f, 0.34f, 1.0f), 1, 8.5f);
        }
        if (item.has_pvp_option) tip_pvp_lines(b, item);
        for (size_t n = 0; n < item.sockets.size(); ++n) {
            const auto s = socket_option_text(item.sockets[n]);
            if (!s) continue;
            const bool empty = s->tag == "EMPTY";
            tooltip_push(b.main, tip_fmt("Socket {}: {}", n + 1, s->text), empty ? kTipGrey : kTipLilac,
                         empty ? 0 : 1, 8.2f);
        }
        // 24. Notes.
        if (t == 2516 || t == 2524)
            tooltip_push(b.main, "Sacred Token \xE2\x80\x94 Register at Golden Archer for Sorra Milestone Treasures!",
                         kTipGold, 1, 8.2f);
        if (t == 1914)
            tooltip_push(b.main, "Moonstone Pendant \xE2\x80\x94 Resists Ilvash's Curse inside Bresmor Refinery Core",
                         kTipGreen, 1, 8.2f);
    }

    // 25. Classes (not for the orb, which lists its own).
    if (t != 2409 && !item.classes.empty()) {
        if (tip_class_allowed(item, world)) {
            if (item.classes.size() <= 6)
                tooltip_push(b.main, tip_fmt("Classes: {}", fmt::join(item.classes, ", ")), kTipGrey, 0, 7.9f);
        } else {
            tooltip_push(b.main, tip_fmt("Classes: {}", fmt::join(item.classes, ", ")), kTipRed, 1, 8.4f);
        }
    }

    // 26-27. Footer and the chat-link hint.
    tip_footer(b, item, context, world, repair_mode);
    if (chat_link_hint) tooltip_push(b.main, kTipChatLinkHint, kTipSky, 0, 7.9f);
    return b.main.count;
}

void item_tooltip_lines_into(ItemTooltipStorage& out, const ItemRecord& item, uint8_t context, const ItemRecord* compare,
                             const WorldState& world, bool repair_mode) {
    TooltipLineList lines{&out.lines, item_tooltip_lines_build(out, item, context, compare, world, repair_mode, true)};
    lines.finish();
}

std::vector<TooltipLine> item_tooltip_lines(const ItemRecord& item, uint8_t context, const ItemRecord* compare,
                                            const WorldState& world, bool repair_mode) {
    ItemTooltipStorage s;
    s.lines.reserve(kTooltipLineRoom);
    item_tooltip_lines_into(s, item, context, compare, world, repair_mode);
    return std::move(s.lines);
}

}  // namespace zo
