#include "shader_ui/panels/input_and_scroll/item_list_queries.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ascii.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/panels/inventory/item_services.h"
#include "shader_ui/ui_state.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

bool online(const WorldState& world) { return world.net.cached_online != 0; }

uint32_t type_of(const ItemRecord& item) { return static_cast<uint32_t>(item.type_id); }

bool is_ammunition(uint32_t type_id) { return type_id == 2101 || type_id == 2102; }

// An item's rectangle on its page, cut at the page's edges.
struct CellRect {
    uint32_t column = 0;
    uint32_t row = 0;
    uint32_t width = 1;
    uint32_t height = 1;
};
CellRect clipped_rect(const ItemRecord& item, uint32_t rows) {
    const ItemGridCell cell = item_cell_in_grid(item.slot, rows);
    CellRect r;
    r.column = cell.column;
    r.row = cell.row;
    r.width = std::min<uint32_t>(kGridColumns - cell.column, item_width(item));
    r.height = std::min<uint32_t>(rows - cell.row, item_height(item));
    return r;
}

bool rects_meet(const CellRect& a, const CellRect& b) {
    return a.column < b.column + b.width && b.column < a.column + a.width && a.row < b.row + b.height &&
           b.row < a.row + a.height;
}

// floor of a finite value clamped to lo..hi; NaN gives lo.
uint32_t clamp_cell(float value, uint32_t hi) {
    if (!(value == value)) return 0;
    const float f = std::floor(value);
    if (f <= 0.0f) return 0;
    if (f >= static_cast<float>(hi)) return hi;
    return static_cast<uint32_t>(f);
}

// The first free w x h place of an occupancy map (rows x 8), row by row, left to right.
std::optional<std::pair<uint32_t, uint32_t>> first_free(const std::vector<uint8_t>& used, uint32_t rows, uint32_t w,
                                                        uint32_t h) {
    for (uint32_t row = 0; row + h <= rows; ++row)
        for (uint32_t col = 0; col + w <= kGridColumns; ++col) {
            bool free = true;
            for (uint32_t r = row; r < row + h && free; ++r)
                for (uint32_t c = col; c < col + w && free; ++c) free = used[r * kGridColumns + c] == 0;
            if (free) return std::pair{row, col};
        }
    return std::nullopt;
}

void mark(std::vector<uint8_t>& used, const ItemRecord& item, uint32_t rows) {
    const CellRect r = clipped_rect(item, rows);
    for (uint32_t y = r.row; y < r.row + r.height; ++y)
        for (uint32_t x = r.column; x < r.column + r.width; ++x) used[y * kGridColumns + x] = 1;
}

HeldItem held_from(const ItemRecord& item, const ItemMoveContext& ctx, HeldItemSource source) {
    HeldItem held;
    held.item = item;
    held.grab_x = ctx.grab_x;
    held.grab_y = ctx.grab_y;
    held.source_cell = ctx.source_cell;
    held.source = source;
    return held;
}

uint32_t combined_count(const ItemRecord& a, const ItemRecord& b) {
    return static_cast<uint32_t>(item_stack_count(a)) + item_stack_count(b);
}

ItemRecord demo_bag_item(std::string uid, std::string code, std::string name, std::string mesh, int32_t type_id,
                         int32_t kind, int16_t equip_slot, uint8_t w, uint8_t h, uint8_t level) {
    ItemRecord item;
    item.uid = std::move(uid);
    item.code_name = std::move(code);
    item.display_name = std::move(name);
    item.model_path = std::move(mesh);
    item.type_id = type_id;
    item.kind = kind;
    item.equip_slot = equip_slot;
    item.location = kItemBag;
    item.slot = 0;
    item.count = 1;
    item.durability = 255;
    item.max_durability = 255;
    item.width = w;
    item.height = h;
    item.level = level;
    item.aux_flag = true;
    return item;
}

}  // namespace

// ---- Finders ----

const ItemRecord* inv_find_item(std::span<const ItemRecord> items, std::string_view key) {
    for (const ItemRecord& item : items)
        if (item.uid == key) return &item;
    return nullptr;
}

const ItemRecord* inv_find_bag_item(std::span<const ItemRecord> items, std::string_view key) {
    for (const ItemRecord& item : items)
        if (item.location == kItemBag && item.uid == key) return &item;
    return nullptr;
}

const ItemRecord* inv_find_item_at(std::span<const ItemRecord> items, std::string_view key, uint8_t location,
                                   uint16_t cell) {
    for (const ItemRecord& item : items)
        if (item.uid == key && item.location == location && item.slot == cell) return &item;
    return nullptr;
}

const ItemRecord* inv_find_vault_item_at(std::span<const ItemRecord> items, std::string_view key, uint16_t cell) {
    return inv_find_item_at(items, key, kItemVault, cell);
}

const ItemRecord* inv_find_other_bag_item_of_type(std::span<const ItemRecord> items, uint32_t type_id,
                                                  std::string_view key) {
    for (const ItemRecord& item : items)
        if (item.location == kItemBag && type_of(item) == type_id && item.uid != key) return &item;
    return nullptr;
}

std::optional<size_t> inv_position_of_item(std::span<const ItemRecord> items, std::string_view key) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].uid == key) return i;
    return std::nullopt;
}

std::optional<ItemRecord> inv_take_item_by_uid(std::vector<ItemRecord> items, std::string_view key) {
    for (ItemRecord& item : items)
        if (item.uid == key) return std::move(item);
    return std::nullopt;
}

std::optional<size_t> ui_list_position_of_string(std::span<const std::string> texts, std::string_view text) {
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) return i;
    return std::nullopt;
}

const NpcShopStock* npcshop_find_by_key(std::span<const NpcShopStock> stocks, std::string_view key) {
    for (const NpcShopStock& s : stocks)
        if (ascii_iequals(s.shop_key, key)) return &s;
    return nullptr;
}

const std::pair<std::string, std::string>* ui_find_name_pair_entry(
    std::span<const std::pair<std::string, std::string>> pairs, std::string_view name) {
    for (const auto& p : pairs)
        if (ascii_iequals(p.first, name) || ascii_iequals(p.second, name)) return &p;
    return nullptr;
}

bool party_has_member(std::span<const PartyMember> members, int32_t member_id, std::string_view name) {
    for (const PartyMember& m : members)
        if (m.member_id == member_id && ascii_iequals(m.name, name)) return true;
    return false;
}

// ---- Grid queries ----

ItemGridCell item_cell_in_grid(uint16_t slot, uint32_t rows_per_page) {
    if (rows_per_page == kBagRowsPerPage) return item_bag_cell(slot);
    if (rows_per_page == kVaultRowsPerPage) return item_vault_cell(slot);
    const uint32_t per_page = std::max<uint32_t>(rows_per_page, 1) * kGridColumns;
    const uint32_t in_page = slot % per_page;
    return ItemGridCell{slot / per_page, in_page & 7u, in_page >> 3};
}

InvDropTarget inv_drop_target(const ItemRecord& held, uint8_t held_source_location, uint8_t location,
                              uint64_t page, uint32_t rows_per_page, float origin_x, float origin_y, float cursor_x,
                              float cursor_y, std::span<const ItemRecord> items) {
    const uint32_t rows = std::max<uint32_t>(rows_per_page, 1);
    const auto candidate = [&](const ItemRecord& item) {
        if (item.location != location) return false;
        if (item_cell_in_grid(item.slot, rows).page != page) return false;
        return !(location == held_source_location && item.uid == held.uid);
    };

    // 1. An equal stack under the cursor takes the item.
    for (const ItemRecord& item : items) {
        if (!candidate(item) || !item_can_stack_with(held, item)) continue;
        const CellRect r = clipped_rect(item, rows);
        const float x0 = origin_x + kDropCellPitch * static_cast<float>(r.column);
        const float y0 = origin_y + kDropCellPitch * static_cast<float>(r.row);
        if (cursor_x >= x0 && cursor_x <= x0 + kDropCellPitch * static_cast<float>(r.width) && cursor_y >= y0 &&
            cursor_y <= y0 + kDropCellPitch * static_cast<float>(r.height))
            return InvDropTarget{1, r.column, r.row, r.width, r.height, true, true};
    }

    // 2. The item centred on the cursor.
    const uint32_t w = std::min<uint32_t>(item_width(held), kGridColumns);
    const uint32_t h = std::min<uint32_t>(item_height(held), rows);
    const float half = kDropCellPitch / 2.0f;
    const uint32_t column =
        clamp_cell((cursor_x - origin_x - half * static_cast<float>(w) + half) / kDropCellPitch, kGridColumns - w);
    const uint32_t row = clamp_cell((cursor_y - origin_y - half * static_cast<float>(h) + half) / kDropCellPitch, rows - h);
    const CellRect target{column, row, w, h};

    // 3. What lies under it.
    uint32_t overlap = 0;
    const ItemRecord* only = nullptr;
    for (const ItemRecord& item : items) {
        if (!candidate(item) || !rects_meet(target, clipped_rect(item, rows))) continue;
        ++overlap;
        only = &item;
    }
    // 4. One equal stack under the rectangle takes the item even when empty cells are touched too.
    if (overlap == 1 && item_can_stack_with(held, *only)) {
        const CellRect r = clipped_rect(*only, rows);
        return InvDropTarget{1, r.column, r.row, r.width, r.height, true, true};
    }
    return InvDropTarget{overlap, column, row, w, h, true, false};
}

std::optional<std::vector<std::string>> inv_items_in_rect(uint32_t width, uint32_t height,
                                                          std::span<const ItemRecord> items, uint8_t location,
                                                          uint32_t cells_per_page, uint32_t rows_per_page,
                                                          std::string_view moved_key, uint32_t target_cell) {
    if (cells_per_page == 0 || rows_per_page == 0) return std::nullopt;
    const uint32_t w = std::max<uint32_t>(width, 1);
    const uint32_t h = std::max<uint32_t>(height, 1);
    const uint32_t page = target_cell / cells_per_page;
    const uint32_t in_page = target_cell % cells_per_page;
    const CellRect target{in_page & 7u, in_page >> 3, w, h};
    if (target.column + w > kGridColumns || target.row + h > rows_per_page) return std::nullopt;
    std::vector<std::string> keys;
    for (const ItemRecord& item : items) {
        if (item.location != location || item.uid == moved_key || item.slot / cells_per_page != page) continue;
        if (rects_meet(target, clipped_rect(item, rows_per_page))) keys.push_back(item.uid);
    }
    return keys;
}

// ---- Stacking ----

bool item_is_stackable(uint32_t type_id, uint32_t kind) {
    ItemRecord probe;
    probe.type_id = static_cast<int32_t>(std::min<uint32_t>(type_id, INT32_MAX));
    probe.kind = static_cast<int32_t>(std::min<uint32_t>(kind, INT32_MAX));
    return item_is_stackable(probe);
}

bool item_can_stack_with(const ItemRecord& a, const ItemRecord& b) {
    if (a.uid == b.uid || a.type_id != b.type_id) return false;
    if (!item_is_stackable(a) || !item_is_stackable(b)) return false;
    if (item_stack_count(a) >= kStackLimit || item_stack_count(b) >= kStackLimit) return false;
    const uint32_t type = type_of(a);
    if ((type == 2019 || type == 2022 || type == 2211 || type == 2218) && a.level != b.level) return false;
    return a.has_skill == b.has_skill && a.has_luck == b.has_luck && a.option_level == b.option_level &&
           a.excellent_flags == b.excellent_flags && a.ancient_set == b.ancient_set && a.aux_flag == b.aux_flag;
}

bool inv_merge_stack(std::string_view source_key_in, std::vector<ItemRecord>& source_list,
                     std::vector<ItemRecord>* target_list, std::string_view target_key_in) {
    // Copies: the views may point into the lists that change below.
    const std::string source_key(source_key_in);
    const std::string target_key(target_key_in);
    std::vector<ItemRecord>& targets = target_list ? *target_list : source_list;
    const auto s = inv_position_of_item(source_list, source_key);
    const auto t = inv_position_of_item(targets, target_key);
    if (!s || !t || !item_can_stack_with(source_list[*s], targets[*t])) return false;

    const uint32_t total = combined_count(source_list[*s], targets[*t]);
    ItemRecord& target = targets[*t];
    target.count = static_cast<uint16_t>(std::min<uint32_t>(total, kStackLimit));
    if (is_ammunition(type_of(target))) target.durability = static_cast<uint8_t>(target.count);
    if (total > kStackLimit) {
        ItemRecord& source = source_list[*s];
        source.count = static_cast<uint16_t>(total - kStackLimit);
        if (is_ammunition(type_of(source))) source.durability = static_cast<uint8_t>(source.count);
    } else {
        source_list.erase(source_list.begin() + static_cast<std::ptrdiff_t>(*s));
    }
    return true;
}

// ---- Placement ----

std::optional<uint16_t> vault_auto_place_item(WorldState& world, const ItemMoveContext& ctx, const ItemRecord& item_in) {
    const ItemRecord item = item_in;  // the caller's reference may point into the lists that change
    const HeldItem held = held_from(item, ctx, HeldItemSource::InventoryBag);
    for (const ItemRecord& stack : world.vault_items) {
        if (stack.location != kItemVault || !item_can_stack_with(item, stack)) continue;
        if (combined_count(item, stack) < 256) {
            const uint16_t cell = stack.slot;
            inv_local_move_item(world, held, kItemVault, cell);
            return std::nullopt;
        }
    }
    const uint64_t tab = std::min<uint64_t>(ctx.shown_vault_tab, kVaultTabs - 1);
    std::vector<uint8_t> used(kVaultCellsPerPage, 0);
    for (const ItemRecord& other : world.vault_items)
        if (other.location == kItemVault && other.slot / kVaultCellsPerPage == tab) mark(used, other, kVaultRowsPerPage);
    const uint32_t w = std::min<uint32_t>(item_width(item), kGridColumns);
    const uint32_t h = std::min<uint32_t>(item_height(item), kVaultRowsPerPage);
    const auto place = first_free(used, kVaultRowsPerPage, w, h);
    if (!place) return std::nullopt;  // no room: the item stays in the bag
    const auto cell = static_cast<uint16_t>(tab * kVaultCellsPerPage + place->first * kGridColumns + place->second);
    if (!inv_local_move_item(world, held, kItemVault, cell)) return std::nullopt;
    return cell;
}

std::optional<uint16_t> bag_auto_place_item(WorldState& world, const ItemMoveContext& ctx, const ItemRecord& item_in) {
    const ItemRecord item = item_in;
    const HeldItem held = held_from(item, ctx, HeldItemSource::AccountVault);
    for (const ItemRecord& stack : world.inventory) {
        if (stack.location != kItemBag || !item_can_stack_with(item, stack)) continue;
        if (combined_count(item, stack) < 256) {
            const uint16_t cell = stack.slot;
            inv_local_move_item(world, held, kItemBag, cell);
            return std::nullopt;
        }
    }
    const uint32_t w = std::min<uint32_t>(item_width(item), kGridColumns);
    const uint32_t h = std::min<uint32_t>(item_height(item), kBagRowsPerPage);
    const uint32_t last_page = std::min<uint32_t>(world.bag_pages_unlocked, kBagPageCount - 1);
    for (uint32_t page = 0; page <= last_page; ++page) {
        std::vector<uint8_t> used(kBagCellsPerPage, 0);
        for (const ItemRecord& other : world.inventory)
            if (other.location == kItemBag && other.slot / kBagCellsPerPage == page) mark(used, other, kBagRowsPerPage);
        const auto place = first_free(used, kBagRowsPerPage, w, h);
        if (!place) continue;
        const auto cell = static_cast<uint16_t>(page * kBagCellsPerPage + place->first * kGridColumns + place->second);
        if (!inv_local_move_item(world, held, kItemBag, cell)) return std::nullopt;
        return cell;
    }
    return std::nullopt;  // no room: the item stays in the vault
}

// ---- Other lists ----

namespace {

std::vector<ItemRecord> offline_demo_bag() {
    ItemRecord wing = demo_bag_item("offline_bag_wing_storm", "WingOfStorm", "Wing of Storm",
                                    "items/wings/WingOfStorm/WingOfStorm.oxmesh", 1707, 17, 7, 4, 3, 15);
    wing.has_luck = true;
    wing.option_level = 7;
    wing.excellent_flags = 0x1F;
    wing.defense = 195;
    ItemRecord sword = demo_bag_item("offline_bag_sod", "SwordOfDestruction", "Sword of Destruction",
                                     "items/weapons/swords/SwordOfDestruction/SwordOfDestruction.oxmesh", 116, 1, 0, 2,
                                     4, 15);
    sword.has_skill = true;
    sword.has_luck = true;
    sword.option_level = 7;
    sword.excellent_flags = 0x3F;
    sword.damage_min = 258;
    sword.damage_max = 304;
    sword.attack_speed = 45;
    ItemRecord horn = demo_bag_item("offline_bag_rediro", "HornOfRediro", "Horn of Rediro",
                                    "items/pets/HornOfRediro/hornoffenrir.oxmesh", 1807, 18, 8, 2, 2, 0);
    horn.excellent_flags = 0x07;
    return {std::move(wing), std::move(sword), std::move(horn)};
}

}  // namespace

void bag_items_or_offline_demo_into(const WorldState& world, std::vector<const ItemRecord*>& out,
                                    std::vector<ItemRecord>& demo) {
    out.clear();
    for (const ItemRecord& item : world.inventory) {
        const uint32_t type = type_of(item);
        if (item.location != kItemBag || item.kind == 22 || (type >= 2201 && type <= 2299) || item.harmony != 0) continue;
        if (ascii_iequals(item.prestige_key, "account_bound")) continue;
        out.push_back(&item);
    }
    // The pointers run in bag order: as the last tie break they keep equal slots in bag order.
    std::sort(out.begin(), out.end(), [](const ItemRecord* a, const ItemRecord* b) {
        if (a->slot != b->slot) return a->slot < b->slot;
        return std::less<const ItemRecord*>{}(a, b);
    });
    if (!out.empty() || online(world)) return;
    // The demonstration items never change: built once into the caller's storage.
    if (demo.empty()) demo = offline_demo_bag();
    for (const ItemRecord& item : demo) out.push_back(&item);
}

std::vector<ItemRecord> bag_items_or_offline_demo(const WorldState& world) {
    std::vector<const ItemRecord*> items;
    std::vector<ItemRecord> demo;
    bag_items_or_offline_demo_into(world, items, demo);
    std::vector<ItemRecord> out;
    out.reserve(items.size());
    for (const ItemRecord* item : items) out.push_back(*item);
    return out;
}

std::optional<EquippedBrief> hero_equipped_item_brief(const WorldState& world, uint16_t slot) {
    const std::optional<ItemRecord> item = hero_equipped_item(world, slot);
    if (!item) return std::nullopt;
    return EquippedBrief{item->code_name, type_of(*item), item->ancient_set, slot};
}

std::string_view catalog_paperdoll_slot_icon(uint8_t class_index, uint8_t slot_kind, bool offhand_shows_quiver,
                                             bool weapon_shows_quiver, std::string_view default_key) {
    if ((slot_kind == 0 && weapon_shows_quiver) || (slot_kind == 1 && offhand_shows_quiver)) return "ui:pdoll_quiver";
    if (slot_kind == 12) return "ui:pdoll_dl_horse";
    if (slot_kind == 13) return "ui:pdoll_dl_raven";
    // Columns: weapon, off hand, helm, armour, wings; empty means the caller's default.
    static constexpr std::string_view kTable[7][5] = {
        {"ui:pdoll_staff", "", "ui:pdoll_helm_hood", "ui:pdoll_armor_robe", ""},
        {"", "", "", "", ""},
        {"ui:pdoll_bow", "ui:pdoll_quiver", "ui:pdoll_helm_tiara", "", ""},
        {"", "ui:pdoll_sword_dual", "", "", ""},
        {"ui:pdoll_scepter", "", "ui:pdoll_helm_crown", "", "ui:pdoll_cape"},
        {"ui:pdoll_stick", "ui:pdoll_book", "ui:pdoll_helm_tiara", "ui:pdoll_armor_robe", ""},
        {"ui:pdoll_claws", "ui:pdoll_claws", "", "", "ui:pdoll_cape"},
    };
    int column = -1;
    switch (slot_kind) {
        case 0: column = 0; break;
        case 1: column = 1; break;
        case 2: column = 2; break;
        case 3: column = 3; break;
        case 7: column = 4; break;
        default: return default_key;
    }
    if (class_index >= 7) return default_key;
    const std::string_view key = kTable[class_index][column];
    return key.empty() ? default_key : key;
}

// ---- Sort orders ----

bool item_sort_less(const std::pair<uint32_t, std::string_view>& a, const std::pair<uint32_t, std::string_view>& b) {
    const auto ka = item_sort_key(a.first, a.second);
    const auto kb = item_sort_key(b.first, b.second);
    if (ka.first != kb.first) return ka.first < kb.first;  // byte order, shorter first on a common prefix
    return ka.second < kb.second;
}

bool skill_base_damage_greater(std::span<const std::pair<uint16_t, int32_t>> skill_damage, uint16_t a, uint16_t b) {
    const auto damage = [&](uint16_t id) -> int64_t {
        for (const auto& [skill, value] : skill_damage)
            if (skill == id) return value;
        return 0;
    };
    return damage(b) < damage(a);
}

}  // namespace zo
