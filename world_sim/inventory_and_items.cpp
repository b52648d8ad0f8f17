// Inventory rules: sort and stack, jewels, destroy, ground loot, float texts and stored quickbars.
#include "world_sim/inventory_and_items.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/utf8.h"
#include "world_sim/content_actions.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/map_change.h"
#include "world_sim/packet_sync_handlers.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kUiRefused = 1;
constexpr uint8_t kUiJewelDrop = 4;
constexpr uint8_t kUiRearranged = 5;
constexpr uint8_t kUiDestroyed = 7;
constexpr uint8_t kUiSucceeded = 11;
constexpr uint8_t kUiFailed = 12;

constexpr int32_t kKindShield = 11;
constexpr int32_t kKindJewellery = 19;
constexpr uint8_t kMaxLifeOption = 7;
constexpr uint8_t kBlessMaxLevel = 6;
constexpr uint8_t kSoulMaxLevel = 9;
constexpr float kSuccessTextSeconds = 1.45f;
constexpr float kFailureTextSeconds = 1.4f;
constexpr float kPickupReach2 = 6.7599993f;  // 2.6 tiles, squared
constexpr float kJewelDropRange2 = 240.25f;  // 15.5 tiles, squared
constexpr size_t kGridSide = 8;

bool online(const WorldState& world) { return world.net.cached_online != 0; }

bool is_ammunition(const ItemRecord& item) {
    const uint32_t type = it_type(item);
    return type == kItemArrows || type == kItemBolts;
}

uint16_t amount_of(const ItemRecord& item) {
    uint16_t amount = std::min<uint16_t>(item_stack_count(item), kMaxStack);
    if (is_ammunition(item)) amount = std::max<uint16_t>(amount, it_second_count(item));
    return std::min<uint16_t>(amount, kMaxStack);
}

void set_amount(ItemRecord& item, uint16_t amount) {
    item.count = amount;
    if (is_ammunition(item)) item.durability = static_cast<uint8_t>(std::min<uint16_t>(amount, kMaxStack));
}

bool same_stack(const ItemRecord& a, const ItemRecord& b) {
    return a.type_id == b.type_id && a.level == b.level && it_option_bytes(a) == it_option_bytes(b);
}

int sort_category(const ItemRecord& item) {
    const uint32_t type = it_type(item);
    const int32_t kind = item.kind;
    if ((type >= 2001 && type <= 2018) || kind == 25) return 0;
    if (kind == 19) return 1;
    if (kind == 18) return 2;
    if ((kind >= 1 && kind <= 9) || kind == 26) return 3;
    if (kind >= 10 && kind <= 16) return 4;
    if (kind == 21) return 5;
    return 6;
}

// Merges equal stacks up to 255 each, walking the items (indices into `items`) in slot order; the
// indices of the stacks that remain, in that order. Counts are changed in place.
std::vector<size_t> merge_stacks(std::vector<ItemRecord>& items, const std::vector<size_t>& in_slot_order) {
    std::vector<size_t> out;
    out.reserve(in_slot_order.size());
    for (size_t index : in_slot_order) {
        ItemRecord& item = items[index];
        if (!item_is_stackable(item)) {
            out.push_back(index);
            continue;
        }
        uint16_t amount = amount_of(item);
        for (size_t kept : out) {
            if (amount == 0) break;
            ItemRecord& stack = items[kept];
            if (!item_is_stackable(stack) || !same_stack(stack, item)) continue;
            const uint16_t held = amount_of(stack);
            if (held >= kMaxStack) continue;
            const uint16_t moved = std::min<uint16_t>(kMaxStack - held, amount);
            set_amount(stack, held + moved);
            amount -= moved;
        }
        if (amount == 0) continue;
        set_amount(item, amount);
        out.push_back(index);
    }
    return out;
}

// First-fit placement on pages of 8 x 8 cells; an item that fits nowhere keeps its slot.
void place_on_pages(std::vector<ItemRecord>& items, const std::vector<size_t>& order, size_t pages) {
    std::vector<uint8_t> used(pages * kGridSide * kGridSide, 0);
    const auto cell = [&](size_t page, size_t row, size_t col) -> uint8_t& {
        return used[page * kGridSide * kGridSide + row * kGridSide + col];
    };
    for (size_t index : order) {
        ItemRecord& item = items[index];
        // Sizes of 0 read as 1; larger than a page cannot be placed, so they are clamped to it.
        const size_t w = std::min<size_t>(item_width(item), kMaxItemSide);
        const size_t h = std::min<size_t>(item_height(item), kMaxItemSide);
        bool placed = false;
        for (size_t page = 0; page < pages && !placed; ++page) {
            for (size_t row = 0; row + h <= kGridSide && !placed; ++row) {
                for (size_t col = 0; col + w <= kGridSide && !placed; ++col) {
                    bool free = true;
                    for (size_t r = row; r < row + h && free; ++r)
                        for (size_t c = col; c < col + w && free; ++c) free = cell(page, r, c) == 0;
                    if (!free) continue;
                    for (size_t r = row; r < row + h; ++r)
                        for (size_t c = col; c < col + w; ++c) cell(page, r, c) = 1;
                    item.slot = static_cast<uint16_t>(page * 64 + row * kGridSide + col);
                    placed = true;
                }
            }
        }
    }
}

void refuse(WorldState& world, std::string_view text) {
    ws_push_ui_event(world, ui_event(kUiRefused));
    ws_notice_push_str(world, text, ChatLineKind::Alert, true);
}

// Takes one jewel off its stack, or the whole item when it is the last.
void consume_one(std::vector<ItemRecord>& items, std::string_view key) {
    const auto it = std::find_if(items.begin(), items.end(), [&](const ItemRecord& i) { return i.uid == key; });
    if (it == items.end()) return;
    if (item_stack_count(*it) > 1) {
        --it->count;
    } else {
        items.erase(it);
    }
}

ItemRecord* find_item(std::vector<ItemRecord>& items, std::string_view key, std::initializer_list<uint8_t> locations) {
    for (ItemRecord& item : items) {
        if (item.uid != key) continue;
        if (std::find(locations.begin(), locations.end(), item.location) != locations.end()) return &item;
    }
    return nullptr;
}

uint32_t step_world_rng(WorldState& world) {
    world.entity_rng = world.entity_rng * 1664525u + 1013904223u;
    return world.entity_rng;
}

struct LifeOption {
    std::string float_text;
    std::string option;
};
LifeOption life_option_texts(int32_t kind, uint32_t n) {
    if (kind == kKindShield) return {fmt::format("DEF +{}!", 5 * n), fmt::format("+{} Additional Defense Rate", 5 * n)};
    if (kind == kKindJewellery) return {fmt::format("REC +{}%!", n), fmt::format("+{}% Recovery", n)};
    return {fmt::format("OPT +{}!", 4 * n), fmt::format("+{} Additional Option", 4 * n)};
}

bool is_jewel_loot(const ItemRecord& item) {
    const uint32_t type = it_type(item);
    const std::string_view code = it_code(item);
    return (type >= 2001 && type <= 2010) || (type >= 2701 && type <= 2710) || item.kind == 20 || item.kind == 27 ||
           (code.size() >= 7 && code.starts_with("JewelOf"));
}

int16_t selected_slot(const HeroSkillState& skills) {
    if (skills.active_skill == 0) return -1;
    for (size_t i = 0; i < kQuickbarSlots; ++i)
        if (skills.quickbar[i] == skills.active_skill) return static_cast<int16_t>(i);
    return -1;
}

}  // namespace

bool item_is_stackable(const ItemRecord& item) {
    const uint32_t type = it_type(item);
    switch (item.kind) {
        case 20: return !((type >= 2011 && type <= 2018) || type == 2040);
        case 21: return type == kItemArrows || type == kItemBolts;
        case 22: return type != 2219;
        case 25:
        case 27: return true;
        default: return false;
    }
}

void ws_sort_items(WorldState& world, uint8_t location) {
    if (online(world)) {
        net_send_item_sort(world.net, location);
        return;
    }
    // The records are sorted by index and moved once, into the new list: they are large.
    std::vector<ItemRecord>& list = location == kItemVault ? world.vault_items : world.inventory;
    std::vector<size_t> chosen;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].location == location) chosen.push_back(i);
    if (chosen.empty()) return;
    std::stable_sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) { return list[a].slot < list[b].slot; });
    std::vector<size_t> sorted = merge_stacks(list, chosen);
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t ia, size_t ib) {
        const ItemRecord& a = list[ia];
        const ItemRecord& b = list[ib];
        const int ca = sort_category(a), cb = sort_category(b);
        if (ca != cb) return ca < cb;
        if (a.kind != b.kind) return a.kind < b.kind;
        if (it_type(a) != it_type(b)) return it_type(a) > it_type(b);
        if (a.level != b.level) return a.level > b.level;
        return item_stack_count(a) > item_stack_count(b);
    });
    place_on_pages(list, sorted, location == kItemVault ? kVaultPages : kBagPages);
    std::vector<ItemRecord> result;
    result.reserve(list.size() - chosen.size() + sorted.size());
    for (ItemRecord& item : list)
        if (item.location != location) result.push_back(std::move(item));
    for (size_t index : sorted) result.push_back(std::move(list[index]));
    list = std::move(result);
    ++world.inventory_version;
    ws_push_ui_event(world, ui_event(kUiRearranged));
    ws_notice_push_str(world, location == kItemVault ? "Vault items sorted." : "Inventory sorted.", ChatLineKind::System,
                       false);
}

void ws_apply_jewel(WorldState& world, std::string_view jewel_key, std::string_view target_key) {
    if (jewel_key.empty() || target_key.empty() || jewel_key == target_key) return;
    world.pending_upgrade_key = std::string(target_key);
    if (online(world)) {
        net_send_item_apply_jewel(world.net, target_key, jewel_key);
        return;
    }
    const ItemRecord* jewel = find_item(world.inventory, jewel_key, {kItemBag});
    ItemRecord* target = find_item(world.inventory, target_key, {kItemEquipped, kItemBag});
    if (!jewel || !target) return;
    const uint32_t roll = step_world_rng(world) % 100;
    const uint32_t jewel_type = it_type(*jewel);
    const std::string key(target_key);

    switch (jewel_type) {
        case kJewelOfBless:
            if (target->level >= kBlessMaxLevel) return refuse(world, "Jewel of Bless can only upgrade items from +0 to +6.");
            break;
        case kJewelOfSoul:
            if (target->level >= kSoulMaxLevel)
                return refuse(world,
                              "Jewel of Soul can only upgrade items up to +9 (Chaos Machine required for +10..+15).");
            break;
        case kJewelOfLife:
            if (it_life_option(*target) >= kMaxLifeOption)
                return refuse(world, "Item already has maximum Jewel of Life option (+28 / +35 / +7%).");
            break;
        case kJewelOfLuck:
            if (it_luck(*target)) return refuse(world, "This item already has +Luck!");
            break;
        default: return;
    }

    // The outcome is decided; the target is changed through its key after the jewel is taken, since
    // taking the jewel may move the items of the list.
    const bool has_luck = it_luck(*target);
    uint8_t level = target->level;
    uint8_t life = it_life_option(*target);
    const int32_t kind = target->kind;
    const std::string name(item_display_name(*target));
    bool success = false;
    switch (jewel_type) {
        case kJewelOfBless:
            success = true;
            ++level;
            break;
        case kJewelOfSoul:
            success = roll < (has_luck ? 75u : 50u);
            if (success) {
                ++level;
            } else if (level == 7 || level == 8) {
                level = 0;
            } else if (level > 0) {
                --level;
            }
            break;
        case kJewelOfLife:
            success = roll < 50;
            life = success ? static_cast<uint8_t>(life + 1) : 0;
            break;
        default:  // Luck
            success = roll < 50;
            break;
    }
    consume_one(world.inventory, jewel_key);
    ++world.inventory_version;
    ItemRecord* changed = find_item(world.inventory, key, {kItemEquipped, kItemBag});
    if (!changed) return;
    changed->level = level;
    changed->option_level = life;
    if (jewel_type == kJewelOfLuck && success) changed->has_luck = true;

    ws_push_ui_event(world, ui_event(success ? kUiSucceeded : kUiFailed));
    switch (jewel_type) {
        case kJewelOfBless:
        case kJewelOfSoul:
            if (success) {
                ws_push_item_float_text(world, key, true, fmt::format("+{}!", level), kSuccessTextSeconds);
                ws_notice_push(world, fmt::format("Upgrade succeeded! {} is now +{}.", name, level), ChatLineKind::Upgrade,
                               false, false);
            } else {
                ws_push_item_float_text(world, key, false, fmt::format("FAILED -> +{}", level), kFailureTextSeconds);
                ws_notice_push(world, fmt::format("Jewel of Soul failed! {} dropped to +{}.", name, level),
                               ChatLineKind::Failure, true, false);
            }
            break;
        case kJewelOfLife:
            if (success) {
                const LifeOption texts = life_option_texts(kind, life);
                ws_push_item_float_text(world, key, true, texts.float_text, kSuccessTextSeconds);
                ws_notice_push(world, fmt::format("Jewel of Life succeeded! {} gained {}.", name, texts.option),
                               ChatLineKind::Upgrade, false, false);
            } else {
                ws_push_item_float_text(world, key, false, "OPT FAILED!", kFailureTextSeconds);
                ws_notice_push(world, fmt::format("Jewel of Life failed! {} Additional Option reset to +0.", name),
                               ChatLineKind::Failure, true, false);
            }
            break;
        default:
            if (success) {
                ws_notice_push(world, fmt::format("Jewel of Luck succeeded! {} gained +Luck.", name),
                               ChatLineKind::Upgrade, false, false);
            } else {
                ws_notice_push(world, fmt::format("Jewel of Luck failed! {} remained unchanged.", name),
                               ChatLineKind::Failure, true, false);
            }
            break;
    }
}

void ws_push_item_float_text(WorldState& world, std::string item_key, bool success, std::string text, float seconds) {
    const float now = world.world_clock;
    std::erase_if(world.item_flashes, [&](const ItemFlash& f) { return f.key == item_key || f.seconds <= now - f.start; });
    world.item_flashes.push_back(
        ItemFlash{std::move(item_key), std::move(text), now, seconds, static_cast<uint8_t>(success ? 1 : 0)});
}

void ws_destroy_item(WorldState& world, std::string_view item_key) {
    if (online(world)) {
        net_send_item_destroy(world.net, item_key);
        return;
    }
    const auto it = std::find_if(world.inventory.begin(), world.inventory.end(), [&](const ItemRecord& i) {
        return i.uid == item_key && i.location == kItemBag;
    });
    if (it == world.inventory.end()) return;
    const std::string level = it->level != 0 ? fmt::format(" +{}", it->level) : std::string();
    const std::string count = item_stack_count(*it) >= 2 ? fmt::format(" (x{})", item_stack_count(*it)) : std::string();
    std::string text = fmt::format("Permanently incinerated {}{}{}.", item_display_name(*it), level, count);
    world.inventory.erase(it);
    ++world.inventory_version;
    ws_push_ui_event(world, ui_event(kUiDestroyed));
    ws_notice_push(world, std::move(text), ChatLineKind::System, false, false);
}

void ws_pickup_ground_item(WorldState& world, uint64_t loot_id) {
    const auto it = std::find_if(world.ground_loot.begin(), world.ground_loot.end(),
                                 [&](const GroundLoot& l) { return l.loot_id == loot_id; });
    if (it == world.ground_loot.end()) return;
    const float x = static_cast<float>(it->tile_x) + 0.5f + it->offset_x;
    const float z = static_cast<float>(it->tile_y) + 0.5f + it->offset_y;
    const float dx = x - world.hero.position.x;
    const float dz = z - world.hero.position.z;
    if (dx * dx + dz * dz <= kPickupReach2) {
        world.pending_loot_pickup.reset();
        net_send_loot_pickup(world.net, loot_id);
        return;
    }
    world.pending_loot_pickup = loot_id;
    ws_hero_walk_to_point(world.hero, glm::vec3(x, ox_map_height_at(world.map, x, z), z), false, &world.map);
}

void ws_apply_ground_loot(WorldState& world, bool silent) {
    std::unordered_set<uint64_t> now_seen;
    now_seen.reserve(world.ground_loot.size());
    std::vector<std::string> names;
    for (const GroundLoot& loot : world.ground_loot) {
        now_seen.insert(loot.loot_id);
        if (silent || world.seen_loot_ids.contains(loot.loot_id)) continue;
        if (loot.is_zen || !loot.item) continue;
        const float dx = static_cast<float>(loot.tile_x) + 0.5f - world.hero.position.x;
        const float dz = static_cast<float>(loot.tile_y) + 0.5f - world.hero.position.z;
        if (dx * dx + dz * dz > kJewelDropRange2) continue;
        if (!is_jewel_loot(*loot.item)) continue;
        const std::string_view display = trim_unicode_white_space(loot.item->display_name);
        names.emplace_back(display.empty() ? it_code(*loot.item) : loot.item->display_name);
    }
    world.seen_loot_ids = std::move(now_seen);
    for (std::string& name : names) {
        ws_push_ui_event(world, ui_event(kUiJewelDrop));
        ws_log_line(world, ChatLineKind::Loot, fmt::format("[Jewel Drop] {} dropped nearby!", name), 1, {});
    }
}

void ws_save_quickbar(WorldState& world) {
    const HeroSkillState& skills = world.hero.skills;
    const bool royale = ws_current_map_id(world) == kRoyaleMap || world.s6.royale_mode != 0 || skills.loadout_active;
    StoredQuickbar& set = world.stored_quickbars[royale ? kRoyaleQuickbar : kNormalQuickbar];
    set.skills = skills.quickbar;
    set.selected = selected_slot(skills);
    set.stored = 1;
    if (!online(world)) return;
    S6ActionPayload payload;
    S6Group4 bar;
    bar.command = "SAVE_QUICKBAR";
    bar.ids.assign(set.skills.begin(), set.skills.end());
    bar.value = static_cast<uint16_t>(set.selected);
    bar.byte_a = royale ? 1 : 0;
    payload.group_4 = std::move(bar);
    ws_s6_action(world, std::move(payload));
}

}  // namespace zo
