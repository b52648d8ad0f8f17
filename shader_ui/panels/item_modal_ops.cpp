#include "shader_ui/panels/item_modal_ops.h"

#include <algorithm>

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/chaos_machine/chaos_recipes.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

void ui_clear_item_modals(UiState& ui) {
    ui.held_item.reset();
    ui.jewel_rearm.reset();
    ui.repair_mode = false;
    ui.destroy_mode = false;
    ui.incinerate_modal.reset();
    ui.sale_confirm_modal.reset();
}

void ui_sell_item_or_confirm(UiState& ui, WorldState& world, const ItemRecord& item) {
    (void)ui;
    net_send_shop_sell_item(world.net, item.uid);
}

void ui_use_bag_item(UiState& ui, WorldState& world, const ItemRecord& item) {
    (void)ui;
    (void)world;
    (void)item;
}

void ui_open_split_modal(UiState& ui, const ItemRecord& item) {
    SplitModal modal;
    modal.item_uid = item.uid;
    modal.display_name = std::string(item_display_name(item));
    modal.type_id = item.type_id;
    modal.count = item_stack_count(item);
    modal.quantity = 1;
    ui.held_item.reset();
    ui.split_modal = std::move(modal);
}

void ui_incinerate_item_or_confirm(UiState& ui, WorldState& world, const ItemRecord& item, bool fast_clear) {
    (void)world;
    (void)fast_clear;
    IncinerateModal modal;
    modal.item_uid = item.uid;
    modal.display_name = std::string(item_display_name(item));
    modal.count = item_stack_count(item);
    modal.level = item.level;
    ui.incinerate_modal = std::move(modal);
}

void ui_rearm_jewel_drag(UiState& ui, WorldState& world, const HeldItem& jewel) {
    const ItemRecord* next = inv_find_bag_item(world.inventory, jewel.item.uid);
    if (!next) next = inv_find_other_bag_item_of_type(world.inventory, jewel.item.type_id, jewel.item.uid);
    if (!next) return;
    HeldItem held = jewel;
    held.item = *next;
    held.source_cell = next->slot;  // the stack keeps its cell
    held.source = HeldItemSource::InventoryBag;
    ui.held_item = std::move(held);
}

void chaos_grid_place_item(UiState& ui, WorldState& world, std::string_view item_key, uint8_t source,
                           uint8_t column, uint8_t column_span, uint8_t row) {
    (void)world;
    (void)source;
    (void)column_span;
    for (const ChaosGridEntry& e : ui.chaos_grid_entries)
        if (e.item_key == item_key) return;
    ui.chaos_grid_entries.push_back(ChaosGridEntry{std::string(item_key), column, row});
}

std::string_view chaos_current_recipe(const UiState& ui) {
    const auto rows = chaos_recipes_in_category(ui.actions.chaos_recipe);
    if (rows.empty()) return {};
    return rows[std::min<size_t>(ui.actions.chaos_list_value, rows.size() - 1)].id;
}

void ui_execute_premium_purchase(UiState& ui, WorldState& world, const PremiumPurchase& purchase) {
    (void)ui;
    (void)world;
    (void)purchase;
}

void chaos_recompute_requirements(UiState& ui, WorldState& world) {
    (void)ui;
    (void)world;
}

}  // namespace zo
