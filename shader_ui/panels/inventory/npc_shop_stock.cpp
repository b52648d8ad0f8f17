#include "shader_ui/panels/inventory/npc_shop_stock.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/panels/inventory/tooltip_line_rules.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kShopItemLocation = 3;  // a merchant's stock
constexpr uint16_t kNo = kShopCellNone;

struct OfflineShopItem {
    std::string_view code;
    std::string_view name;
    std::string_view mesh;  // empty: the sword pattern
    std::string_view slot_name;
    std::string_view skill_name;
    std::array<uint16_t, 4> cells;
    int64_t price_zen;
    int32_t type_id;
    int32_t kind;
    int32_t damage_min, damage_max, wizardry, defense, attack_speed;
    int32_t req_level, req_strength, req_agility, req_energy;
    int32_t restore;
    int16_t equip_slot;
    uint16_t count;
    bool skill, luck;
    uint8_t width, height, level, durability, max_durability, option_level, excellent, ancient;
};
constexpr OfflineShopItem kOfflineShopItems[9] = {
    {"Daybreak", "Daybreak", "", "RightHand", "Cyclone", {0, 0, kNo, kNo}, 14'200'000, 109, 1,
     158, 194, 0, 0, 35, 380, 420, 180, 0, 0, 0, 0, true, true, 2, 4, 13, 95, 95, 4, 7, 0},
    {"RuneBlade", "Rune Blade", "", "RightHand", "Power Slash", {2, 2, kNo, kNo}, 16'800'000, 108, 1,
     128, 158, 108, 0, 40, 220, 310, 0, 160, 0, 0, 0, true, true, 2, 4, 11, 90, 90, 4, 0, 1},
    {"KnightBlade", "Knight Blade", "", "RightHand", "Cyclone", {4, 4, kNo, kNo}, 6'400'000, 106, 1,
     126, 152, 0, 0, 35, 220, 290, 120, 0, 0, 0, 0, true, true, 2, 4, 9, 88, 88, 3, 0, 0},
    {"DragonSlayerShield", "Dragon Slayer Shield", "items/shields/DragonSlayerShield/DragonSlayerShield.oxmesh",
     "LeftHand", "", {6, kNo, 0, kNo}, 4'800'000, 615, 6,
     0, 0, 0, 64, 0, 150, 210, 0, 0, 0, 1, 0, false, true, 2, 3, 11, 90, 90, 3, 2, 0},
    {"AdamantineArmor", "Adamantine Armor", "items/armor_sets/Adamantine/AdamantineArmor.oxmesh", "Armor", "",
     {32, kNo, 2, kNo}, 3'900'000, 810, 8,
     0, 0, 0, 78, 0, 160, 220, 0, 0, 0, 3, 0, false, true, 2, 3, 9, 86, 86, 3, 0, 0},
    {"LargeHealingPotion", "Large Healing Potion", "items/consumables/LargeHealingPotion/largehealingpotion.oxmesh",
     "", "", {34, kNo, kNo, 0}, 45'000, 1403, 14,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 45, -1, 99, false, false, 1, 1, 0, 0, 0, 0, 0, 0},
    {"LargeManaPotion", "Large Mana Potion", "items/consumables/LargeManaPotion/largemanapotion.oxmesh", "", "",
     {35, kNo, kNo, 1}, 45'000, 1406, 14,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 45, -1, 99, false, false, 1, 1, 0, 0, 0, 0, 0, 0},
    {"JewelOfBless", "Jewel of Bless", "items/jewels/JewelOfBless/jewelofbless.oxmesh", "", "",
     {36, kNo, kNo, 2}, 9'000'000, 1413, 14,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1, false, false, 1, 1, 0, 0, 0, 0, 0, 0},
    {"Imp", "Satanic Imp", "items/pets/Imp/imp.oxmesh", "Pet", "", {42, kNo, kNo, 3}, 180'000, 1300, 13,
     0, 0, 0, 0, 0, 28, 0, 0, 0, 0, 8, 0, false, false, 1, 1, 0, 255, 255, 0, 0, 0},
};

ItemRecord offline_shop_item(const OfflineShopItem& s) {
    ItemRecord item;
    item.type_id = s.type_id;
    item.kind = s.kind;
    item.code_name = std::string(s.code);
    item.display_name = std::string(s.name);
    item.model_path = s.mesh.empty() ? fmt::format("items/weapons/swords/{}/{}.oxmesh", s.code, s.code) : std::string(s.mesh);
    item.equip_slot_name = std::string(s.slot_name);
    item.equip_slot = s.equip_slot;
    item.location = kShopItemLocation;
    item.shop_tabs = s.cells;
    item.width = s.width;
    item.height = s.height;
    item.level = s.level;
    item.durability = s.durability;
    item.max_durability = s.max_durability;
    item.count = s.count;
    item.has_skill = s.skill;
    item.has_luck = s.luck;
    item.option_level = s.option_level;
    item.excellent_flags = s.excellent;
    item.ancient_set = s.ancient;
    item.damage_min = s.damage_min;
    item.damage_max = s.damage_max;
    item.wizardry_damage = s.wizardry;
    item.defense = s.defense;
    item.attack_speed = s.attack_speed;
    item.req_level = s.req_level;
    item.req_strength = s.req_strength;
    item.req_agility = s.req_agility;
    item.req_energy = s.req_energy;
    item.skill_name = std::string(s.skill_name);
    item.price_zen = s.price_zen;
    item.effect_value = s.restore;
    return item;
}

size_t shop_tab_index(uint64_t tab) { return static_cast<size_t>(std::min<uint64_t>(tab, 3)); }

}  // namespace

std::vector<ItemRecord> npc_shop_offline_catalog() {
    std::vector<ItemRecord> out;
    out.reserve(std::size(kOfflineShopItems));
    for (const OfflineShopItem& s : kOfflineShopItems) out.push_back(offline_shop_item(s));
    return out;
}

ShopView npc_shop_stock_for_tab(const UiState& ui, const WorldState& world, uint64_t tab) {
    ShopView view;
    npc_shop_stock_for_tab_into(view, ui, world, tab);
    return view;
}

void npc_shop_stock_for_tab_into(ShopView& view, const UiState& ui, const WorldState& world, uint64_t tab) {
    const size_t t = shop_tab_index(tab);
    size_t n = 0;
    const auto keep = [&view, &n](const ItemRecord& item) {
        if (n < view.items.size()) view.items[n] = item;
        else view.items.push_back(item);
        ++n;
    };
    if (world.npc_shop_stocks.empty()) {
        // Built once: the shop copies them over last frame's records instead of building new ones.
        static const std::vector<ItemRecord> catalog = npc_shop_offline_catalog();
        view.shop_key.assign(ui.shop_npc_key);
        view.title.assign(ui.shop_npc_title);
        for (const ItemRecord& item : catalog)
            if (item.shop_tabs[t] != kShopCellNone) keep(item);
        view.items.resize(n);
        return;
    }
    // An unknown key shows the first shop rather than an empty one.
    const NpcShopStock* shop = &world.npc_shop_stocks.front();
    for (const NpcShopStock& s : world.npc_shop_stocks) {
        if (ascii_iequals(s.shop_key, ui.shop_npc_key)) {
            shop = &s;
            break;
        }
    }
    for (const ItemRecord& item : shop->stock)
        if (item.shop_tabs[t] != kShopCellNone) keep(item);
    view.items.resize(n);
    // A stable insertion sort by cell: it swaps in place where a stable sort would take a buffer.
    for (size_t i = 1; i < view.items.size(); ++i) {
        for (size_t j = i; j > 0 && view.items[j].shop_tabs[t] < view.items[j - 1].shop_tabs[t]; --j) {
            std::swap(view.items[j], view.items[j - 1]);
        }
    }
    view.shop_key.assign(shop->shop_key);
    view.title.assign(shop->text_b);
    for (char& c : view.title) c = ascii_upper(c);
}

bool npc_shop_item_suits_class(const ItemRecord& item, uint8_t class_index) {
    switch (item.type_id) {
        case 1805:
        case 1806: return class_index == 4;
        case 2409: return class_index == 2;
        default: break;
    }
    if (item.classes.empty()) return true;
    return std::any_of(item.classes.begin(), item.classes.end(), [class_index](const std::string& c) {
        const auto parsed = parse_class_tier_name(c);
        return parsed && parsed->class_index == class_index;
    });
}

std::vector<ShopPlacement> npc_shop_filter_by_class(bool my_class, const WorldState& world,
                                                    const std::vector<ItemRecord>& items, uint64_t tab) {
    std::vector<ShopPlacement> out;
    npc_shop_filter_by_class_into(out, my_class, world, items, tab);
    return out;
}

void npc_shop_filter_by_class_into(std::vector<ShopPlacement>& out, bool my_class, const WorldState& world,
                                   const std::vector<ItemRecord>& items, uint64_t tab) {
    const size_t t = shop_tab_index(tab);
    constexpr uint64_t kCells = kShopGridColumns * kShopGridRows;
    out.clear();
    if (!my_class) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].shop_tabs[t] < kCells) out.push_back({i, items[i].shop_tabs[t]});
        return;
    }
    const uint8_t c = hero_class_index_for_items(world);
    std::array<bool, kCells> taken{};
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemRecord& item = items[i];
        if (item.shop_tabs[t] >= kCells || !npc_shop_item_suits_class(item, c)) continue;
        const uint64_t w = std::clamp<uint64_t>(item.width, 1, kShopGridColumns);
        const uint64_t h = std::clamp<uint64_t>(item.height, 1, kShopGridRows);
        const auto fits = [&](uint64_t r, uint64_t col) {
            for (uint64_t y = r; y < r + h; ++y)
                for (uint64_t x = col; x < col + w; ++x)
                    if (taken[y * kShopGridColumns + x]) return false;
            return true;
        };
        bool placed = false;
        for (uint64_t r = 0; r + h <= kShopGridRows && !placed; ++r) {
            for (uint64_t col = 0; col + w <= kShopGridColumns && !placed; ++col) {
                if (!fits(r, col)) continue;
                for (uint64_t y = r; y < r + h; ++y)
                    for (uint64_t x = col; x < col + w; ++x) taken[y * kShopGridColumns + x] = true;
                out.push_back({i, r * kShopGridColumns + col});
                placed = true;
            }
        }
    }
}

bool item_requirement_met(const ItemRecord& item, const WorldState& world) {
    const std::string_view key = ascii_trim(item.prestige_key);
    const ItemProgressionGates& g = world.progression_gates;
    if (key.empty() || g.bypass != 0) return true;
    const uint64_t v = item.prestige_min;
    if (key == "ABYSS_DEPTH") return g.abyss_depth >= v;
    if (key == "PVP_PRESTIGE") {
        if (g.pvp_prestige_override != 0) return true;
        // Summed in 64 bits: three u32 counters cannot wrap there.
        const uint64_t sum = uint64_t{g.pvp_prestige[0]} + g.pvp_prestige[1] + g.pvp_prestige[2];
        return sum >= v;
    }
    if (key == "COVENANT_RANK") return g.covenant_joined != 0 && g.covenant_rank >= v;
    if (key == "BASTION_CHAPTER") {
        uint64_t highest = 0;
        for (size_t i = 0; i < g.bastion_cleared.size(); ++i)
            if (g.bastion_cleared[i] != 0) highest = i + 1;
        return highest >= v;
    }
    return true;
}

}  // namespace zo
