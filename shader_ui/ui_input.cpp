#include "shader_ui/ui_input.h"

#include "shader_ui/panels/window_manager.h"

namespace zo {
namespace {

bool inside(float x, float y, float rx, float ry, float rw, float rh) {
    return x >= rx && x <= rx + rw && y >= ry && y <= ry + rh;
}

}  // namespace

bool ui_captures_point(const UiState& ui, float x, float y, float width) {
    // Full-screen layers take every point.
    if (ui.auth.enforcement || ui.auth.on_account_screens || ui.right_window == WindowKind::WorldMap ||
        ui.left_window == WindowKind::WorldMap) {
        return true;
    }
    if (ui.text_prompt || ui.split_modal || ui.incinerate_modal || ui.sale_confirm_modal) return true;
    if (ui.settings_open || ui.game_menu_open || ui.game_panel_open || ui.battle_pass_open || ui.hall_of_fame_open ||
        ui.friends_mail_open || ui.emote_configurator_open || ui.master_tree_open || ui.faction_open ||
        ui.world_content_request || ui.refinery_open || ui.reliquary_open || ui.premium_shop_open ||
        ui.emote_wheel_open || ui.estate_open || ui.market_open) {
        return true;
    }
    if (ui.offline_helper_prompt_open || ui.party_matching_open || ui.world_content_open || ui.chat_view.input_open ||
        ui.hotkeys_window_open || ui.purchase_confirm_modal || ui.quest_tracker_drag) {
        return true;
    }
    const auto& chat = ui.chat_view.log_rect;
    if (ui.chat_view.log_visible && chat[2] > 1.0f && inside(x, y, chat[0], chat[1], chat[2], chat[3])) return true;
    const UiRect& tracker = ui.quest_tracker.rect;
    if (!ui.quest_tracker_hidden && tracker.w > 0.0f && inside(x, y, tracker.x, tracker.y, tracker.w, tracker.h)) {
        return true;
    }
    for (const auto& r : ui.blocker_rects) {
        if (inside(x, y, r.x, r.y, r.w, r.h)) return true;
    }
    for (const auto& w : ui_window_slots_layout(ui, width)) {
        const glm::vec2 local = ui_docked_local(w, {x, y});
        if (inside(local.x, local.y, w.x, w.y, kDockedWindowWidth, kDockedWindowHeight)) return true;
    }
    return false;
}

}  // namespace zo
