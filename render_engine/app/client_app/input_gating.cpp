#include "render_engine/app/client_app/input_gating.h"

#include <cmath>

#include "shader_ui/ui_input.h"
#include "world_sim/map_change.h"

namespace zo {
namespace {

bool any_slot_holds(const UiState& ui, WindowKind kind) {
    return ui.right_window == kind || ui.left_window == kind;
}

bool any_slot_open(const UiState& ui) {
    return ui.right_window != WindowKind::Empty || ui.left_window != WindowKind::Empty;
}

// The full panels and overlays that both tests count.
bool shared_panel_open(const UiState& ui) {
    return ui.settings_open || ui.game_menu_open || ui.game_panel_open || ui.estate_open ||
           ui.hall_of_fame_open || ui.friends_mail_open || ui.emote_configurator_open || ui.emote_wheel_open ||
           ui.master_tree_open || ui.faction_open || ui.world_content_request || ui.refinery_open ||
           ui.reliquary_open || ui.premium_shop_open || ui.market_open || ui.battle_pass_open ||
           ui.party_matching_open || ui.world_content_open || ui.hotkeys_window_open;
}

}  // namespace

bool ui_blocks_world_input(const UiState& ui) {
    return ui.auth.on_account_screens || ui.auth.enforcement.has_value() || any_slot_holds(ui, WindowKind::WorldMap) ||
           shared_panel_open(ui) || ui.offline_helper_prompt_open || ui.split_modal.has_value() ||
           ui.incinerate_modal.has_value() || ui.sale_confirm_modal.has_value() || ui.purchase_confirm_modal.has_value() ||
           ui.player_context_menu.has_value();
}

bool ui_covering_panel_open(const UiState& ui) {
    return shared_panel_open(ui) || ui.auth.on_account_screens || ui.player_context_menu.has_value() ||
           ui.split_modal.has_value() || any_slot_open(ui);
}

bool rift_offer_holds_world(const WorldState& world) {
    const RiftRun& rift = world.content.rift_run;
    return ws_current_map_id(world) == kRiftMapId && world.hero.hp > 0.0f && world.hero.action_state != kHeroActionDead &&
           rift.active && rift.card_draft.has_value();
}

bool in_minimap_box(float x, float y, float width) {
    const float left = std::round(width - kMinimapBoxRightInset);
    return x >= left && x <= left + kMinimapBoxWidth && y >= kMinimapBoxTop && y <= kMinimapBoxBottom;
}

bool cursor_blocks_world(const UiState& ui, const WorldState& world, bool minimap_tab_open, float screen_width) {
    return rift_offer_holds_world(world) || world.content.run_report.has_value() ||
           ui_captures_point(ui, ui.cursor_pos.x, ui.cursor_pos.y, screen_width) || minimap_tab_open ||
           in_minimap_box(ui.cursor_pos.x, ui.cursor_pos.y, screen_width);
}

}  // namespace zo
