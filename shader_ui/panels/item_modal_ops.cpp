#include "shader_ui/panels/item_modal_ops.h"

#include "net_protocol/request_builders.h"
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

void chaos_recompute_requirements(UiState& ui, WorldState& world) {
    (void)ui;
    (void)world;
}

}  // namespace zo
