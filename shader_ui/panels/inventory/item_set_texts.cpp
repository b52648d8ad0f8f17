#include "shader_ui/panels/inventory/item_set_texts.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"

namespace zo {
namespace {

constexpr AncientSetRecord kAncientSets[kAncientSetCount] = {
#include "shader_ui/panels/inventory/ancient_sets.inc"
};

struct AncientItemEntry {
    int32_t type_id = 0;
    uint8_t stat_kind = 0;
    uint8_t first_set = 0;
    uint8_t second_set = 0;
};
constexpr AncientItemEntry kAncientItems[] = {
#include "shader_ui/panels/inventory/ancient_items.inc"
};
static_assert(std::size(kAncientItems) == 115);

struct CodeFamily {
    uint8_t first_set = 0;
    uint8_t second_set = 0;
    std::array<std::string_view, 4> fragments{};
};
constexpr CodeFamily kCodeFamilies[] = {
    {11, 12, {"blackdragon", "darkphoenix", "greatdragon", "ashcrow"}},
    {19, 20, {"grandsoul", "darksoul", "eclipse"}},
    {29, 30, {"divine", "redspirit", "iris"}},
    {31, 32, {"thunderhawk", "hurricane", "valiant"}},
    {33, 34, {"lightplate", "darksteel", "darkmaster", "glorious"}},
    {35, 36, {"violentwind", "ancient", "demonic"}},
    {37, 38, {"stormvorrak", "piercinggrove"}},
};

// Bytes 2 and 4 choose the second set of a two-set item.
bool ancient_byte_prefers_second(uint8_t ancient) { return ancient == 2 || ancient == 4; }

ItemSetInfo set_info_of(uint8_t set, uint8_t stat_kind, uint8_t bonus) {
    const AncientSetRecord& r = kAncientSets[set - 1];
    return ItemSetInfo{set, r.name, r.possessive, stat_kind, bonus, &r};
}

uint32_t ancient_piece_group(uint32_t type_id) {
    if (type_id >= 1200 && type_id < 1700) return (type_id - 1200) / 100;  // helm, armour, pants, gloves, boots
    if (type_id >= 1 && type_id < 1200) return 5;
    return 6;
}

}  // namespace

std::span<const SetOption> ancient_set_partial_options(const AncientSetRecord& set) {
    return {set.partial.data(), set.partial_count};
}

std::span<const SetOption> ancient_set_full_options(const AncientSetRecord& set) {
    return {set.full.data(), set.full_count};
}

uint32_t ancient_set_piece_total(const AncientSetRecord& set) { return set.partial_count + 1u; }

const AncientSetRecord* ancient_set_record(uint32_t set_index) {
    if (set_index < 1 || set_index > kAncientSetCount) return nullptr;
    return &kAncientSets[set_index - 1];
}

std::optional<ItemSetInfo> item_set_info(uint32_t type_id, std::string_view item_code, uint8_t ancient) {
    if (ancient == 0) return std::nullopt;
    const uint8_t bonus = ancient < 3 ? 5 : 10;
    const bool second = ancient_byte_prefers_second(ancient);
    for (const AncientItemEntry& e : kAncientItems) {
        if (static_cast<uint32_t>(e.type_id) != type_id) continue;
        uint8_t set = second ? e.second_set : e.first_set;
        if (set == 0) set = second ? e.first_set : e.second_set;
        if (set >= 1 && set <= kAncientSetCount) return set_info_of(set, e.stat_kind, bonus);
        break;
    }
    const std::string code = to_ascii_lower(item_code);
    for (const CodeFamily& f : kCodeFamilies) {
        for (std::string_view fragment : f.fragments) {
            if (fragment.empty() || code.find(fragment) == std::string::npos) continue;
            return set_info_of(second ? f.second_set : f.first_set, 3, bonus);
        }
    }
    return std::nullopt;
}

std::string_view ancient_stat_name(uint8_t stat_kind) {
    switch (stat_kind) {
        case 0: return "Strength";
        case 1: return "Agility";
        case 2: return "Energy";
        default: return "Stamina";
    }
}

std::vector<std::pair<uint32_t, std::string_view>> ancient_set_pieces(uint8_t set_index) {
    std::vector<std::pair<uint32_t, std::string_view>> out;
    AncientPieceCursor cursor;
    while (const auto piece = catalog_ancient_set_piece_next(cursor, set_index)) out.emplace_back(piece->code, piece->name);
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return ancient_piece_group(a.first) < ancient_piece_group(b.first); });
    return out;
}

std::array<uint8_t, 40> ancient_set_worn_counts(const WorldState& world) {
    std::array<uint8_t, 40> counts{};
    struct Counted {
        uint32_t type_id = 0;
        uint8_t set = 0;
        bool counted = false;
    };
    Counted previous;
    for (uint16_t slot = 0; slot < 12; ++slot) {
        const std::optional<EquippedBrief> worn = hero_equipped_item_brief(world, slot);
        Counted now;
        if (worn && worn->ancient != 0) {
            if (const auto info = item_set_info(worn->type_id, worn->code, worn->ancient)) {
                now = Counted{worn->type_id, info->set, true};
                // The same piece in both hands, or the same ring twice, is one piece of its set.
                const bool repeat = (slot == 1 || slot == 11) && previous.counted && previous.type_id == now.type_id &&
                                    previous.set == now.set;
                if (!repeat && counts[now.set] < 255) ++counts[now.set];
            }
        }
        previous = now;
    }
    return counts;
}

std::string set_option_text(uint8_t kind, int32_t value) {
    static constexpr std::string_view kTexts[] = {
        "Increase Strength +{}",
        "Increase Agility +{}",
        "Increase Energy +{}",
        "Increase Stamina +{}",
        "Increase Command +{}",
        "Increase Minimum Attack Power +{}",
        "Increase Maximum Attack Power +{}",
        "Increase Wizardry Damage +{}%",
        "Increase Attack Power +{}",
        "Increase Attack Rate +{}",
        "Increase Defense +{}",
        "Increase Max HP +{}",
        "Increase Max Mana +{}",
        "Increase Max AG +{}",
        "Increase AG Auto-Recovery +{}",
        "Increase Critical Damage Rate +{}%",
        "Increase Critical Damage +{}",
        "Increase Excellent Damage Rate +{}%",
        "Increase Excellent Damage +{}",
        "Increase Skill Damage +{}",
        "Double Damage Rate +{}%",
        "Ignore Enemy Defense +{}%",
        "Increase Shield Defense +{}%",
        "Increase Two-Handed Weapon Damage +{}%",
    };
    const std::string_view text = kind < std::size(kTexts) ? kTexts[kind] : std::string_view("Ancient Bonus +{}");
    return fmt::format(fmt::runtime(text), value);
}

std::optional<SocketOptionText> socket_option_text(uint8_t code) {
    if (code == 254) return SocketOptionText{"EMPTY", "Empty Socket (Mount Seed Sphere)"};
    if (code < 1 || code > 180) return std::nullopt;
    const int c = code - 1;
    const int element = c / 30;
    const int option = (c % 30) / 5;
    const int d = c % 5 + 1;
    struct Row {
        std::string_view text;
        int mul = 0;
        int add = 0;
    };
    // Per element, options 0..5 (options 3..5 share a row except for Water).
    static constexpr Row kRows[6][6] = {
        {{"Fire Lv.{}: Attack/Wizardry Power +{}", 8, 15},
         {"Fire Lv.{}: Attack Speed +{}", 2, 5},
         {"Fire Lv.{}: Max Attack/Wizardry +{}", 10, 20},
         {"Fire Lv.{}: Min Attack/Wizardry +{}", 7, 14},
         {"Fire Lv.{}: Min Attack/Wizardry +{}", 7, 14},
         {"Fire Lv.{}: Min Attack/Wizardry +{}", 7, 14}},
        {{"Water Lv.{}: Block Rating +{}%", 2, 6},
         {"Water Lv.{}: Defense Power +{}", 9, 18},
         {"Water Lv.{}: Shield Protection +{}%", 5, 5},
         {"Water Lv.{}: Damage Reduction +{}%", 1, 3},
         {"Water Lv.{}: Damage Reflections +{}%", 1, 4},
         {"Water Lv.{}: Damage Reflections +{}%", 1, 4}},
        {{"Ice Lv.{}: Monster Kill HP +{}", 4, 8},
         {"Ice Lv.{}: Monster Kill MP +{}", 4, 8},
         {"Ice Lv.{}: Skill Attack Power +{}", 10, 22},
         {"Ice Lv.{}: Attack Rating +{}", 8, 20},
         {"Ice Lv.{}: Attack Rating +{}", 8, 20},
         {"Ice Lv.{}: Attack Rating +{}", 8, 20}},
        {{"Wind Lv.{}: Automatic HP Recovery +{}", 3, 6},
         {"Wind Lv.{}: Max Life +{}%", 1, 3},
         {"Wind Lv.{}: Max Mana +{}%", 1, 3},
         {"Wind Lv.{}: Max AG +{}", 7, 15},
         {"Wind Lv.{}: Max AG +{}", 7, 15},
         {"Wind Lv.{}: Max AG +{}", 7, 15}},
        {{"Lightning Lv.{}: Excellent Damage +{}", 8, 15},
         {"Lightning Lv.{}: Excellent Damage Rate +{}%", 2, 6},
         {"Lightning Lv.{}: Critical Damage +{}", 9, 18},
         {"Lightning Lv.{}: Critical Damage Rate +{}%", 2, 6},
         {"Lightning Lv.{}: Critical Damage Rate +{}%", 2, 6},
         {"Lightning Lv.{}: Critical Damage Rate +{}%", 2, 6}},
        {{"Earth Lv.{}: Health (Vitality) +{}", 10, 20},
         {"Earth Lv.{}: Health (Vitality) +{}", 10, 20},
         {"Earth Lv.{}: Health (Vitality) +{}", 10, 20},
         {"Earth Lv.{}: Health (Vitality) +{}", 10, 20},
         {"Earth Lv.{}: Health (Vitality) +{}", 10, 20},
         {"Earth Lv.{}: Health (Vitality) +{}", 10, 20}},
    };
    static constexpr std::string_view kTags[6] = {"FIRE", "WATER", "ICE", "WIND", "LIGHTNING", "EARTH"};
    const Row& row = kRows[element][option];
    return SocketOptionText{kTags[element], fmt::format(fmt::runtime(row.text), d, row.mul * d + row.add)};
}

std::optional<std::string> harmony_option_text(int32_t item_kind, uint8_t harmony) {
    if (harmony == 0) return std::nullopt;
    const int r = std::max(harmony & 0x0F, 1);
    int t = harmony >> 4;
    const bool weapon = (item_kind >= 1 && item_kind <= 7) || item_kind == 10;
    const bool wizardry = item_kind == 8 || item_kind == 9 || item_kind == 26;
    if (t >= 8) t = wizardry ? 0 : 1;
    std::string_view text;
    int value = 0;
    if (weapon) {
        switch (t) {
            case 0: text = "SD Bypass Rate +{}%"; value = 2 * r + 3; break;
            case 1: text = "Min Attack Power +{}"; value = 3 * r + 4; break;
            case 2: text = "Max Attack Power +{}"; value = 4 * r + 6; break;
            case 3: text = "Require Strength -{}"; value = 5 * r + 10; break;
            case 4: text = "Require Agility -{}"; value = 5 * r + 10; break;
            case 5: text = "Attack Power (Min/Max) +{}"; value = 3 * r + 5; break;
            case 6: text = "Critical Damage +{}"; value = 4 * r + 8; break;
            default: text = "Skill Damage +{}"; value = 4 * r + 10; break;
        }
    } else if (wizardry) {
        switch (t) {
            case 0: text = "SD Decrement Rate +{}%"; value = 2 * r + 4; break;
            case 1: text = "Wizardry Damage +{}%"; value = 3 * r + 6; break;
            case 2: text = "Require Strength -{}"; value = 5 * r + 10; break;
            case 3: text = "Require Agility -{}"; value = 5 * r + 10; break;
            case 4: text = "Skill Damage +{}"; value = 4 * r + 10; break;
            case 5: text = "Critical Damage +{}"; value = 4 * r + 8; break;
            case 6: text = "SD Bypass Rate +{}%"; value = 2 * r + 3; break;
            default: text = "SD Decrement Rate +{}%"; value = 2 * r + 4; break;
        }
    } else {
        switch (t) {
            case 0: text = "SD Ratio +{}%"; value = std::min(r, 3) + 2; break;
            case 1: text = "Defense Power +{}"; value = 4 * r + 5; break;
            case 2: text = "Max AG +{}"; value = 4 * r + 8; break;
            case 3: text = "Max HP +{}"; value = 6 * r + 12; break;
            case 4: text = "HP Auto-Recovery +{}"; value = r + 2; break;
            case 5: text = "MP Auto-Recovery +{}%"; value = r + 2; break;
            case 6: text = "Defense Success Rate (PvP) +{}"; value = 3 * r + 6; break;
            default: text = "Damage Decrement +{}%"; value = std::min(r, 4) + 3; break;
        }
    }
    return fmt::format(fmt::runtime(text), value);
}

}  // namespace zo
