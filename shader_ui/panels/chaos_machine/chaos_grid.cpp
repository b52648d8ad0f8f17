#include "shader_ui/panels/chaos_machine/chaos_grid.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "shader_ui/panels/chaos_machine/chaos_recipes.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using cg_Occupancy = std::array<std::array<bool, kChaosGridColumns>, kChaosGridRows>;

uint8_t cg_span_of(uint8_t v) { return v == 0 ? 1 : v; }

const ItemRecord* cg_find_item(const std::vector<ItemRecord>& items, std::string_view uid, bool bag_only) {
    for (const ItemRecord& i : items)
        if (i.uid == uid && (!bag_only || i.location == kItemBag)) return &i;
    return nullptr;
}

bool cg_is_placed(const UiState& ui, std::string_view uid) {
    return std::any_of(ui.chaos_grid_entries.begin(), ui.chaos_grid_entries.end(),
                       [&](const ChaosGridEntry& e) { return e.item_key == uid; });
}

bool cg_area_free(const cg_Occupancy& taken, uint8_t col, uint8_t row, uint8_t w, uint8_t h) {
    for (uint8_t r = row; r < row + h; ++r)
        for (uint8_t c = col; c < col + w; ++c)
            if (taken[r][c]) return false;
    return true;
}

// The placed bag items in grid order (placements whose item left the bag are skipped).
std::vector<ItemRecord> cg_placed_items(const UiState& ui, const WorldState& world) {
    std::vector<ItemRecord> out;
    for (const ChaosGridEntry& e : ui.chaos_grid_entries)
        if (const ItemRecord* i = cg_find_item(world.inventory, e.item_key, true)) out.push_back(*i);
    return out;
}

bool cg_in_range(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }
bool cg_gear_kind(const ItemRecord& i) { return cg_in_range(i.kind, 1, 16) || i.kind == 26; }
bool cg_upgradable(const ItemRecord& i) {
    return (cg_in_range(i.kind, 1, 17) || i.kind == 26) && i.kind != 21 && i.type_id != 2101 && i.type_id != 2102;
}

using cg_Pick = std::optional<std::pair<uint8_t, uint64_t>>;

cg_Pick cg_pick_recipe(const ChaosTally& t, uint8_t family, uint64_t index) {
    const std::vector<const ItemRecord*>& others = t.other_items;
    // N = level - 8; short when Bless or Soul is below it.
    const auto is_short = [&](const ItemRecord& i) {
        const int64_t n = int64_t{i.level} - 8;
        return static_cast<int64_t>(std::min<uint64_t>(t.bless, INT64_MAX)) < n ||
               static_cast<int64_t>(std::min<uint64_t>(t.soul, INT64_MAX)) < n;
    };
    const auto first_of = [&](auto pred) -> const ItemRecord* {
        for (const ItemRecord* i : others)
            if (pred(*i)) return i;
        return nullptr;
    };
    const auto typed = [](int32_t lo, int32_t hi) { return [=](const ItemRecord& i) { return cg_in_range(i.type_id, lo, hi); }; };
    const bool alone = others.size() == 1;

    if (t.harmony > 0 && t.guardian > 0) return cg_Pick{{4, 3}};
    if (t.brannoch_horns > 0) return cg_Pick{{3, 0}};
    if (t.horse_spirits > 0) return cg_Pick{{3, 1}};
    if (t.raven_spirits > 0) return cg_Pick{{3, 2}};
    if (t.guardian_blessings > 0 || t.splinters > 0) return cg_Pick{{3, 3}};
    if (t.beast_claws > 0 || t.horn_fragments > 0) return cg_Pick{{3, 4}};
    if (t.broken_horns > 0) return cg_Pick{{3, 5}};
    if (first_of(typed(1807, 1807))) return cg_Pick{{3, 6}};
    if (t.condor_feathers > 0 || t.condor_flames > 0) return cg_Pick{{2, 4}};
    if (const ItemRecord* w = first_of(typed(1705, 1711))) {
        if (t.creation > 0 || t.soul_bundle_units > 0 || t.soul >= 10) return cg_Pick{{2, 3}};
        if (first_of([](const ItemRecord& i) { return i.ancient_set != 0; })) return cg_Pick{{2, 3}};
        if (!cg_in_range(w->level, 9, 14) || !alone) return cg_Pick{{2, 3}};
        if (!is_short(*w)) return cg_Pick{{0, 0}};
        return family == 2 && w->option_level != 0 ? cg_Pick{{2, 3}} : cg_Pick{{0, 0}};
    }
    if (t.monarch_crests > 0) return cg_Pick{{2, 2}};
    if (t.loch_feathers > 0) return cg_Pick{{2, 1}};
    if (const ItemRecord* w = first_of(typed(1701, 1704))) {
        if (alone && cg_in_range(w->level, 9, 14) && !is_short(*w)) return cg_Pick{{0, 0}};
        return family == 2 && index == 2 ? cg_Pick{{2, 2}} : cg_Pick{{2, 1}};
    }
    if (const ItemRecord* w = first_of([](const ItemRecord& i) {
            return i.type_id == 208 || i.type_id == 604 || i.type_id == 810;
        })) {
        if (alone && cg_in_range(w->level, 9, 14)) return is_short(*w) ? cg_Pick{{2, 0}} : cg_Pick{{0, 0}};
        return cg_Pick{{2, 0}};
    }
    if (!others.empty() && t.creation > 0 &&
        first_of([](const ItemRecord& i) { return i.ancient_set != 0 && i.level > 6; }))
        return cg_Pick{{2, 3}};
    if (others.size() >= 2) {
        const bool all_gear = std::all_of(others.begin(), others.end(), [](const ItemRecord* i) {
            return i->level >= 4 && i->option_level != 0 && cg_gear_kind(*i);
        });
        return all_gear ? cg_Pick{{1, 0}} : cg_Pick{};
    }
    if (alone) {
        const ItemRecord& e = *others.front();
        const auto mid = [&] { return cg_gear_kind(e) && e.option_level != 0 ? cg_Pick{{1, 0}} : cg_Pick{}; };
        if (e.level <= 3) return cg_Pick{};
        if (e.level <= 8) return mid();
        if (e.level <= 14 && cg_upgradable(e)) {
            if (e.option_level == 0 || !is_short(e)) return cg_Pick{{0, 0}};
            return family == 1 ? cg_Pick{{1, 0}} : cg_Pick{{0, 0}};
        }
        return mid();
    }
    const bool bundles = t.bless_bundle_units > 0 || t.soul_bundle_units > 0;
    if (t.creation > 0 && t.bless == 0 && t.soul == 0 && t.life == 0) return cg_Pick{{4, 0}};
    if (t.bless > 0 && t.creation == 0 && t.soul == 0 && t.life == 0 && t.chaos == 0 && !bundles) return cg_Pick{{4, 1}};
    if (t.soul > 0 && t.creation == 0 && t.bless == 0 && t.life == 0 && t.chaos == 0 && !bundles) return cg_Pick{{4, 2}};
    return cg_Pick{};
}

// ---- requirement lines ----

template <typename... Args>
void cg_add_line(ChaosRequirementLines& out, bool ready, fmt::format_string<Args...> format, Args&&... args) {
    if (out.count >= out.lines.size()) return;
    ChaosRequirementLine& l = out.lines[out.count++];
    l.ready = ready;
    const auto r = fmt::format_to_n(l.buffer.data(), l.buffer.size(), format, std::forward<Args>(args)...);
    l.length = static_cast<uint8_t>(std::min<size_t>(r.size, l.buffer.size()));
}

void cg_chaos_line(ChaosRequirementLines& out, const ChaosTally& t) {
    cg_add_line(out, t.chaos >= 1, "Jewel of Chaos ({}/1)", t.chaos);
}

void cg_boost_line(ChaosRequirementLines& out, const ChaosTally& t) {
    cg_add_line(out, false, "Optional: {} Bless (+10%), {} Soul (+5%)", t.bless + 10 * t.bless_bundle_units,
             t.soul + 10 * t.soul_bundle_units);
}

template <typename Pred>
uint64_t cg_count_others(const ChaosTally& t, Pred pred) {
    return static_cast<uint64_t>(std::count_if(t.other_items.begin(), t.other_items.end(),
                                               [&](const ItemRecord* i) { return pred(*i); }));
}

void cg_second_wing_lines(ChaosRequirementLines& out, const ChaosTally& t, bool cape) {
    const auto first_wing = [](const ItemRecord& i) { return cg_in_range(i.type_id, 1701, 1704); };
    const uint64_t wings = cg_count_others(t, first_wing);
    cg_add_line(out, wings == 1, "1st Level Wings ({}/1)", wings);
    if (cape)
        cg_add_line(out, t.monarch_crests >= 1 && t.loch_feathers == 0, "Crest of Monarch ({}/1)", t.monarch_crests);
    else
        cg_add_line(out, t.loch_feathers >= 1 && t.monarch_crests == 0, "Loch's Feather ({}/1)", t.loch_feathers);
    cg_chaos_line(out, t);
    const uint64_t exc = cg_count_others(t, [&](const ItemRecord& i) {
        return !first_wing(i) && i.excellent_flags != 0 && i.level >= 4;
    });
    cg_add_line(out, false, "Optional: {}x Exc+4, {} Bless, {} Soul", exc, t.bless, t.soul);
}

}  // namespace

void chaos_grid_place_item(UiState& ui, WorldState& world, std::string_view uid, bool has_column, uint8_t column,
                           bool has_row, uint8_t row) {
    if (cg_is_placed(ui, uid)) return;
    const ItemRecord* item = cg_find_item(world.inventory, uid, true);
    if (!item) return;
    const uint8_t w = cg_span_of(item->width);
    const uint8_t h = cg_span_of(item->height);
    if (w > kChaosGridColumns || h > kChaosGridRows) {
        ui_notice_push_error(world, kChaosTooLarge);
        return;
    }
    cg_Occupancy taken{};
    for (const ChaosGridEntry& e : ui.chaos_grid_entries) {
        const ItemRecord* p = cg_find_item(world.inventory, e.item_key, false);
        if (!p) continue;
        for (uint32_t r = e.row; r < std::min<uint32_t>(e.row + cg_span_of(p->height), kChaosGridRows); ++r)
            for (uint32_t c = e.column; c < std::min<uint32_t>(e.column + cg_span_of(p->width), kChaosGridColumns); ++c)
                taken[r][c] = true;
    }
    std::optional<std::pair<uint8_t, uint8_t>> cell;
    if (has_column && has_row) {
        const auto c = std::min<uint8_t>(column, kChaosGridColumns - w);
        const auto r = std::min<uint8_t>(row, kChaosGridRows - h);
        if (cg_area_free(taken, c, r, w, h)) cell = {c, r};
    }
    for (uint8_t r = 0; !cell && r <= kChaosGridRows - h; ++r)
        for (uint8_t c = 0; !cell && c <= kChaosGridColumns - w; ++c)
            if (cg_area_free(taken, c, r, w, h)) cell = {c, r};
    if (!cell) {
        ui_notice_push_error(world, kChaosNoRoom);
        return;
    }
    ui.chaos_grid_entries.push_back(ChaosGridEntry{std::string(uid), cell->first, cell->second});
    chaos_auto_select_recipe(ui, world);
    ui.actions.chaos_hint = 0;
}

void chaos_grid_remove_item(UiState& ui, const WorldState& world, std::string_view uid) {
    std::erase_if(ui.chaos_grid_entries, [&](const ChaosGridEntry& e) { return e.item_key == uid; });
    chaos_auto_select_recipe(ui, world);
    ui.actions.chaos_hint = 0;
}

void chaos_grid_toggle_item(UiState& ui, WorldState& world, std::string_view uid) {
    if (cg_is_placed(ui, uid)) chaos_grid_remove_item(ui, world, uid);
    else chaos_grid_place_item(ui, world, uid, false, 0, false, 0);
}

std::string_view chaos_current_recipe(const UiState& ui) {
    const auto rows = chaos_recipes_in_category(ui.actions.chaos_recipe);
    if (rows.empty()) return "ITEM_UPGRADE";
    return rows[std::min<uint64_t>(ui.actions.chaos_list_value, rows.size() - 1)].id;
}

void chaos_auto_select_recipe(UiState& ui, const WorldState& world) {
    const std::vector<ItemRecord> placed = cg_placed_items(ui, world);
    if (placed.empty()) return;
    const ChaosTally tally = chaos_count_ingredients(placed);
    const uint8_t family = std::min<uint8_t>(ui.actions.chaos_recipe, 4);
    if (const cg_Pick p = cg_pick_recipe(tally, family, ui.actions.chaos_list_value)) {
        ui.actions.chaos_recipe = p->first;
        ui.actions.chaos_list_value = p->second;
    }
}

uint32_t chaos_preview_hash(std::span<const ItemRecord> placed, std::string_view recipe_key, bool vip) {
    if (placed.empty()) return 0;
    constexpr uint32_t kPrime = 16777619u;
    uint32_t h = 2166136261u ^ (vip ? 1u : 0u);
    const auto bytes = [&](std::string_view s) {
        for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * kPrime;
    };
    bytes(recipe_key);
    for (const ItemRecord& i : placed) {
        bytes(i.uid);
        const uint32_t a = (uint32_t{i.count} << 16) | (uint32_t{i.excellent_flags} << 24) |
                           (uint32_t{i.option_level} << 8) | uint32_t{i.level};
        const uint32_t b = (uint32_t{i.has_luck ? 1u : 0u} << 8) | uint32_t{i.ancient_set};
        h = (h ^ a ^ b) * kPrime;
    }
    return h == 0 ? 1 : h;
}

ChaosRequirementLines chaos_requirement_lines(std::span<const ItemRecord> placed, std::string_view key) {
    const ChaosTally t = chaos_count_ingredients(placed);
    ChaosRequirementLines out;
    const size_t others = t.other_items.size();
    if (key == "ITEM_UPGRADE") {
        const ItemRecord* target = nullptr;
        for (const ItemRecord* i : t.other_items)
            if (cg_in_range(i->level, 9, 14) && cg_upgradable(*i)) {
                target = i;
                break;
            }
        if (target)
            cg_add_line(out, others == 1, "Target Item: {} +{} -> +{}", item_display_name(*target), target->level,
                     target->level + 1);
        else
            cg_add_line(out, false, "1x Gear / Weapon / Wing at +9 .. +14");
        const uint64_t n = target ? target->level - 8u : 1;
        cg_chaos_line(out, t);
        cg_add_line(out, t.bless >= n, "Jewel of Bless ({}/{})", t.bless, n);
        cg_add_line(out, t.soul >= n, "Jewel of Soul ({}/{})", t.soul, n);
    } else if (key == "CHAOS_WEAPON") {
        cg_add_line(out, others >= 1 && chaos_grid_all_plain_gear(t.other_items), "Gear Item(s) +4 min & +4 Opt ({}/1+)",
                 others);
        cg_chaos_line(out, t);
        cg_boost_line(out, t);
    } else if (key == "WING_1") {
        const bool weapon = cg_count_others(t, [](const ItemRecord& i) {
                                return (i.type_id == 208 || i.type_id == 604 || i.type_id == 810) && i.level >= 4 &&
                                       i.option_level != 0;
                            }) > 0;
        const bool rest_ok = std::all_of(t.other_items.begin(), t.other_items.end(), [](const ItemRecord* i) {
            return !cg_in_range(i->type_id, 1701, 1799) && i->level >= 4 && i->option_level != 0;
        });
        cg_add_line(out, weapon && rest_ok, "1x Chaos Weapon (+4 min & +4 Opt)");
        cg_chaos_line(out, t);
        cg_boost_line(out, t);
    } else if (key == "WING_2" || key == "CAPE_LORD") {
        cg_second_wing_lines(out, t, key == "CAPE_LORD");
    } else if (key == "CONDOR_FEATHER") {
        const uint64_t wings = cg_count_others(t, [](const ItemRecord& i) {
            return cg_in_range(i.type_id, 1705, 1711) && i.level >= 9 && i.option_level != 0;
        });
        const uint64_t ancients = cg_count_others(t, [](const ItemRecord& i) {
            return i.ancient_set != 0 && i.level >= 7 && i.option_level != 0;
        });
        cg_add_line(out, wings == 1, "2nd Wings / Cape +9+Opt ({}/1)", wings);
        cg_add_line(out, ancients >= 1, "Ancient Item(s) +7+Opt ({}/1+)", ancients);
        cg_add_line(out, t.chaos >= 1 && t.creation >= 1, "Chaos ({}/1) + Creation ({}/1)", t.chaos, t.creation);
        const bool bundle = t.soul_bundle_units > 0;
        cg_add_line(out, bundle || t.soul >= 10, "10x Soul or x10 Soul Bundle ({}/10)", bundle ? 10 : t.soul);
    } else if (key == "WING_3") {
        cg_add_line(out, t.condor_feathers >= 1 && t.condor_flames >= 1, "Condor Feather ({}/1) + Flame ({}/1)",
                 t.condor_feathers, t.condor_flames);
        const bool all_exc = std::all_of(t.other_items.begin(), t.other_items.end(), [](const ItemRecord* i) {
            return i->excellent_flags != 0 && i->level >= 9 && i->option_level != 0;
        });
        cg_add_line(out, others >= 1 && all_exc, "Excellent Item(s) +9+Opt ({}/1+)", others);
        cg_add_line(out, t.chaos >= 1 && t.creation >= 1, "Chaos ({}/1) + Creation ({}/1)", t.chaos, t.creation);
        const bool bless_ok = t.bless_bundle_units > 0 || t.bless >= 10;
        const bool soul_ok = t.soul_bundle_units > 0 || t.soul >= 10;
        cg_add_line(out, bless_ok && soul_ok, "10x Bless ({}/10) + 10x Soul ({}/10)",
                 t.bless_bundle_units > 0 ? 10 : t.bless, t.soul_bundle_units > 0 ? 10 : t.soul);
    } else if (key == "PELLOX") {
        cg_add_line(out, t.brannoch_horns >= 10, "Horn of Brannoch ({}/10)", t.brannoch_horns);
        cg_chaos_line(out, t);
        cg_add_line(out, others == 0, "No extra non-catalyst gear placed");
    } else if (key == "DARK_HORSE" || key == "DARK_RAVEN") {
        const bool horse = key == "DARK_HORSE";
        const uint64_t need = horse ? 5 : 2;
        if (horse) cg_add_line(out, t.horse_spirits >= 1, "Spirit of Diru Vodev ({}/1)", t.horse_spirits);
        else cg_add_line(out, t.raven_spirits >= 1, "Spirit of Vivo Dozev ({}/1)", t.raven_spirits);
        cg_add_line(out, t.bless >= need && t.soul >= need, "{}x Bless ({}/{}) + {}x Soul ({}/{})", need, t.bless, need,
                 need, t.soul, need);
        cg_add_line(out, t.creation >= 1 && t.chaos >= 1, "Creation ({}/1) + Chaos ({}/1)", t.creation, t.chaos);
    } else if (key == "REDIRO_1") {
        cg_add_line(out, t.splinters >= 20, "Splinter of Armor ({}/20)", t.splinters);
        cg_add_line(out, t.guardian_blessings >= 20, "Bless of Guardian ({}/20)", t.guardian_blessings);
        cg_chaos_line(out, t);
    } else if (key == "REDIRO_2") {
        cg_add_line(out, t.horn_fragments >= 5, "Fragment of Horn ({}/5)", t.horn_fragments);
        cg_add_line(out, t.beast_claws >= 10, "Claw of Beast ({}/10)", t.beast_claws);
        cg_chaos_line(out, t);
    } else if (key == "REDIRO_3") {
        cg_add_line(out, t.broken_horns >= 1, "Broken Horn ({}/1)", t.broken_horns);
        cg_add_line(out, t.life >= 3, "Jewel of Life ({}/3)", t.life);
        cg_chaos_line(out, t);
    } else if (key == "REDIRO_UPGRADE") {
        const auto horn = [](const ItemRecord& i) { return i.type_id == 1807 && i.excellent_flags == 0; };
        const uint64_t horns = cg_count_others(t, horn);
        const uint64_t gear = cg_count_others(t, [&](const ItemRecord& i) {
            return !horn(i) && i.level >= 4 && i.option_level != 0 && cg_gear_kind(i);
        });
        cg_add_line(out, horns == 1, "Red Horn of Rediro ({}/1)", horns);
        cg_add_line(out, gear >= 1, "Weapon / Armor +4+Opt ({}/1+)", gear);
        cg_add_line(out, t.life >= 5, "Jewel of Life ({}/5)", t.life);
        cg_chaos_line(out, t);
    } else if (key == "FRUIT") {
        cg_chaos_line(out, t);
        cg_add_line(out, t.creation >= 1, "Jewel of Creation ({}/1)", t.creation);
        cg_add_line(out, others == 0 && t.bless == 0 && t.soul == 0, "Only Chaos + Creation placed");
    } else if (key == "POTION_BLESS") {
        cg_add_line(out, t.bless >= 1, "Jewel of Bless ({}/1+)", t.bless);
        cg_add_line(out, others == 0 && t.chaos == 0 && t.soul == 0 && t.creation == 0, "Only Jewel(s) of Bless placed");
    } else if (key == "POTION_SOUL") {
        cg_add_line(out, t.soul >= 1, "Jewel of Soul ({}/1+)", t.soul);
        cg_add_line(out, others == 0 && t.chaos == 0 && t.bless == 0 && t.creation == 0, "Only Jewel(s) of Soul placed");
    } else if (key == "PVP_380") {
        const bool ok = others == 1 && t.other_items.front()->req_level >= 380 && !t.other_items.front()->has_pvp_option &&
                        t.other_items.front()->level >= 4 && t.other_items.front()->option_level != 0;
        cg_add_line(out, ok, "1x Level 380 (+4 +Opt) Gear");
        cg_add_line(out, t.harmony >= 1, "Jewel of Harmony ({}/1)", t.harmony);
        cg_add_line(out, t.guardian >= 1, "Jewel of Guardian ({}/1)", t.guardian);
    }
    return out;
}

}  // namespace zo
