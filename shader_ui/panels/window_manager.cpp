#include "shader_ui/panels/window_manager.h"

#include <cmath>

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/item_modal_ops.h"
#include "shader_ui/panels/settings_rows.h"
#include "shader_ui/panels/zo_helper/helper_session.h"
#include "shader_ui/ui_notices.h"
#include "world_sim/chat_and_events.h"

namespace zo {
namespace {

constexpr WindowKind kEmpty = WindowKind::Empty;

WindowKind as_kind(uint8_t k) { return static_cast<WindowKind>(k); }
uint8_t num(WindowKind k) { return static_cast<uint8_t>(k); }

// Merchant kinds only ever open beside the inventory.
bool is_merchant(uint8_t k) { return k == 2 || k == 3 || k == 8 || k == 9; }
// Kinds that remember the NPC they were opened at.
bool is_anchored(uint8_t k) { return k == 2 || k == 3 || k == 4 || k == 5 || k == 7 || k == 9; }

void clear_anchor_flag(UiState& ui) { ui.npc_anchor = NpcAnchor{}; }

// The left window is a merchant whose session ends with the inventory.
bool left_is_npc_merchant(const UiState& ui) {
    const uint8_t l = num(ui.left_window);
    return l == 2 || l == 9 || (l == 3 && ui.npc_vault_session);
}

void empty_both(UiState& ui) {
    ui.right_window = kEmpty;
    ui.left_window = kEmpty;
}

// The left window moves into the right slot.
void shift_left_to_right(UiState& ui) {
    ui.right_window = ui.left_window;
    ui.left_window = kEmpty;
}

bool slot_holds(const UiState& ui, WindowKind k) { return ui.right_window == k || ui.left_window == k; }


void toggle_settings(UiState& ui) {
    if (ui.right_window == WindowKind::Settings) {
        shift_left_to_right(ui);
        ui.settings_open = false;
        ui.hotkeys_overlay_open = false;
        return;
    }
    const bool on = ui.left_window == WindowKind::Settings || ui.settings_open;
    if (ui.left_window == WindowKind::Settings) ui.left_window = kEmpty;
    if (on) {
        ui.settings_open = false;
        ui.hotkeys_overlay_open = false;
    } else {
        ui_clear_overlay_set(ui);
        ui.focused_field = -1;
        ui.settings_open = true;
    }
}

}  // namespace

void ui_clear_npc_anchor(UiState& ui) {
    ui.npc_vault_session = false;
    ui.npc_anchor = NpcAnchor{};
}

void ui_clear_overlay_set(UiState& ui) {
    ui.emote_wheel_open = false;
    ui.emote_wheel_by_key = false;
    ui.refinery_open = false;
    ui.reliquary_open = false;
    ui.reliquary_revealing = false;
    ui.premium_shop_open = false;
    ui.market_open = false;
    ui.party_matching_open = false;
    ui.world_content_open = false;
    ui.estate_open = false;
    ui.hotkeys_overlay_open = false;
    ui.game_panel_open = false;
    ui.hotkeys_window_open = false;
    ui.battle_pass_open = false;
    ui.hall_of_fame_open = false;
    ui.friends_mail_open = false;
    ui.emote_configurator_open = false;
    ui.master_tree_open = false;
    ui.faction_open = false;
    ui.world_content_request = false;
    ui.focused_field = -1;
}

void ui_toggle_window(UiState& ui, uint8_t k) {
    ui.focused_field = -1;
    ui.helper_picker_open = false;
    ui.game_menu_open = false;
    if (ui.left_window == WindowKind::Trade) return;
    // Only the twelve window kinds have slots; other numbers name nothing.
    if (k > num(WindowKind::Helper)) return;
    if (k == num(WindowKind::Quests)) ui.quest_page = 0;
    if (k == num(WindowKind::Settings)) {
        toggle_settings(ui);
        return;
    }
    const uint8_t r = num(ui.right_window);
    const uint8_t l = num(ui.left_window);
    if (r == k) {
        if (is_anchored(k)) ui_clear_npc_anchor(ui);
        if (k == 0) {
            ui_clear_item_modals(ui);
            if (left_is_npc_merchant(ui)) {
                empty_both(ui);
                ui_clear_npc_anchor(ui);
                return;
            }
        }
        shift_left_to_right(ui);
        return;
    }
    if (l == k) {
        if (k == 0) {
            ui_clear_item_modals(ui);
            ui.left_window = kEmpty;
            return;
        }
        ui.left_window = kEmpty;
        if (is_merchant(k) && r == 0) {
            ui.right_window = kEmpty;
            ui_clear_item_modals(ui);
        }
        if (is_anchored(k)) ui_clear_npc_anchor(ui);
        return;
    }
    if (is_merchant(k)) {
        ui.left_window = as_kind(k);
        ui.right_window = WindowKind::Inventory;
    } else if (k == 0) {
        if (ui.right_window != kEmpty) ui.left_window = ui.right_window;
        ui.right_window = WindowKind::Inventory;
    } else if (k == num(WindowKind::WorldMap)) {
        ui_clear_overlay_set(ui);
        ui.skill_picker_open = false;
        ui_clear_npc_anchor(ui);
        ui.warp_confirm_open = false;
        ui.settings_open = false;
        ui.warp_destination = -1;
        ui.left_window = kEmpty;
        ui.right_window = WindowKind::WorldMap;
    } else if (r != 0) {
        ui_clear_npc_anchor(ui);
        ui.left_window = kEmpty;
        ui.right_window = as_kind(k);
    } else {
        if (l == 2 || (l == 3 && ui.npc_vault_session)) ui_clear_npc_anchor(ui);
        ui.left_window = as_kind(k);
    }
}

void ui_close_window(UiState& ui, uint8_t k) {
    ui.focused_field = -1;
    switch (k) {
    case 0:
        ui_clear_item_modals(ui);
        if (left_is_npc_merchant(ui)) {
            empty_both(ui);
            ui_clear_npc_anchor(ui);
            return;
        }
        break;
    case 2:
    case 9:
        ui_clear_item_modals(ui);
        if (ui.right_window == WindowKind::Inventory) ui.right_window = kEmpty;
        clear_anchor_flag(ui);
        break;
    case 3:
        if (ui.npc_vault_session) {
            ui_clear_item_modals(ui);
            if (ui.right_window == WindowKind::Inventory) ui.right_window = kEmpty;
        }
        ui_clear_npc_anchor(ui);
        break;
    case 4:
    case 5: clear_anchor_flag(ui); break;
    case 7:
        ui.warp_confirm_open = false;
        ui.warp_destination = -1;
        clear_anchor_flag(ui);
        break;
    case 10:
        ui.settings_open = false;
        ui.hotkeys_overlay_open = false;
        break;
    case 11: ui.helper_picker_open = false; break;
    default: break;
    }
    if (num(ui.left_window) == k) ui.left_window = kEmpty;
    if (num(ui.right_window) == k) shift_left_to_right(ui);
}

glm::vec2 ui_docked_local(const DockedWindowPlace& p, glm::vec2 screen) {
    if (p.scale == 1.0f) return screen;
    return {p.x + (screen.x - p.x) / p.scale, p.y + (screen.y - p.y) / p.scale};
}

UiRect ui_docked_screen_rect(const DockedWindowPlace& p, UiRect local) {
    if (p.scale == 1.0f) return local;
    return {p.x + (local.x - p.x) * p.scale, p.y + (local.y - p.y) * p.scale, local.w * p.scale, local.h * p.scale};
}

DockedWindowLayout ui_window_slots_layout(const UiState& ui, float screen_width) {
    DockedWindowLayout out;
    if (ui.auth.on_account_screens) return out;
    // Below 812 px the window starts at the top and shrinks to keep the 12 px it has above the
    // screen's bottom edge at 812; no smaller than half size on a screen too low to play on.
    const float h = ui.screen_size.y;
    float y = 16.0f;
    float scale = 1.0f;
    if (h > 100.0f) {
        y = std::round(std::fmin(std::fmax(h - kDockedWindowHeight - 12.0f, 0.0f), 16.0f));
        if (h < kDockedWindowHeight + 12.0f) scale = std::fmax((h - 12.0f) / kDockedWindowHeight, 0.5f);
    }
    const float w = kDockedWindowWidth * scale;
    // fmax rather than std::max: a NaN width falls back to the margin.
    const float a = std::round(std::fmax(screen_width - w - 16.0f, 8.0f));
    const float b = std::round(std::fmax(a - w - 10.0f, 8.0f));
    const bool left = ui.left_window != kEmpty;
    const bool right = ui.right_window != kEmpty;
    if (left && right) {
        out.push_back({b, ui.left_window, y, scale});
        out.push_back({a, ui.right_window, y, scale});
    } else if (left) {
        out.push_back({a, ui.left_window, y, scale});
    } else if (right) {
        out.push_back({a, ui.right_window, y, scale});
    }
    return out;
}

bool ui_close_topmost(UiState& ui) {
    if (ui.held_item) {
        ui.held_item.reset();
        return true;
    }
    if (ui.emote_wheel_open || ui.emote_wheel_by_key) {
        ui.emote_wheel_open = false;
        ui.emote_wheel_by_key = false;
        return true;
    }
    if (ui.text_prompt) {
        ui.text_prompt.reset();
        return true;
    }
    if (ui.repair_mode) {
        ui.repair_mode = false;
        return true;
    }
    if (ui.purchase_confirm_modal) {
        ui.purchase_confirm_modal.reset();
        return true;
    }
    if (ui.incinerate_modal) {
        ui.incinerate_modal.reset();
        return true;
    }
    if (ui.sale_confirm_modal) {
        ui.sale_confirm_modal.reset();
        return true;
    }
    if (ui.destroy_mode) {
        ui.destroy_mode = false;
        return true;
    }
    if (ui.game_menu_open) {
        ui.game_menu_open = false;
        return true;
    }
    if (ui.split_modal) {
        ui.split_modal.reset();
        return true;
    }
    if (ui.hotkeys_overlay_open) {
        ui.hotkeys_overlay_open = false;
        return true;
    }
    if (ui.hotkey_capture) {
        // A key being captured is cancelled; the window stays.
        ui.hotkey_capture.reset();
        return true;
    }
    if (ui.settings_open || slot_holds(ui, WindowKind::Settings)) {
        if (ui.focused_field == kFocusSettingsSearch) {
            // Escape in the search box only leaves the box.
            ui.focused_field = -1;
            return true;
        }
        ui.focused_field = -1;
        ui.settings_open = false;
        if (ui.right_window == WindowKind::Settings) {
            shift_left_to_right(ui);
        } else if (ui.left_window == WindowKind::Settings) {
            ui.left_window = kEmpty;
        }
        return true;
    }
    bool* const overlays[] = {&ui.hotkeys_window_open, &ui.battle_pass_open,     &ui.hall_of_fame_open,
                              &ui.friends_mail_open,   &ui.emote_configurator_open, &ui.master_tree_open,
                              &ui.world_content_request, &ui.faction_open,        &ui.refinery_open,
                              &ui.reliquary_open,      &ui.premium_shop_open,     &ui.estate_open,
                              &ui.market_open,         &ui.game_panel_open,       &ui.party_matching_open};
    for (bool* flag : overlays) {
        if (!*flag) continue;
        *flag = false;
        if (flag == &ui.reliquary_open) {
            ui.reliquary_revealing = false;
            clear_anchor_flag(ui);
        }
        ui.focused_field = -1;
        return true;
    }
    if (ui.world_content_open) {
        if (ui.world_content_close_armed) {
            ui.world_content_open = false;
            ui.world_content_close_armed = false;  // the next opening again needs two presses
        } else {
            ui.world_content_close_armed = true;
            ui.focused_field = -1;
        }
        return true;
    }
    if (ui.chat_view.input_open) {
        ui.chat_view.input_open = false;
        ui.chat_view.whisper_focus = false;
        ui.chat_view.scroll = 0;
        return true;
    }
    if (ui.focused_field != -1) {
        ui.focused_field = -1;
        return true;
    }
    if (ui.auth.on_account_screens) {
        auto& auth = ui.auth;
        if (!auth.logged_in) return false;
        if (auth.create_form_open) {
            auth.create_form_open = false;
        } else if (auth.delete_account_open) {
            auth.delete_account_open = false;
            auth.delete_account_text.clear();
        } else if (auth.delete_armed) {
            auth.delete_armed = false;
        } else {
            auth.logged_in = false;
        }
        return true;
    }
    if (ui.helper_picker_open) {
        ui.helper_picker_open = false;
        return true;
    }
    if (ui.skill_picker_open) {
        ui.skill_picker_open = false;
        return true;
    }
    if (slot_holds(ui, WindowKind::WorldMap) && ui.warp_confirm_open) {
        ui.warp_confirm_open = false;
        ui.warp_destination = -1;
        return true;
    }
    if (ui.left_window == kEmpty) {
        const uint8_t r = num(ui.right_window);
        if (ui.right_window == kEmpty) return false;
        if (is_anchored(r)) ui_clear_npc_anchor(ui);
        if (r == 0) ui_clear_item_modals(ui);
        ui.right_window = kEmpty;
        return true;
    }
    const uint8_t l = num(ui.left_window);
    const bool merchant_session = l == 2 || l == 9 || (l == 3 && ui.npc_vault_session);
    ui.left_window = kEmpty;
    if (l == 0) ui_clear_item_modals(ui);
    if (merchant_session) {
        ui_clear_npc_anchor(ui);
        ui_clear_item_modals(ui);
        if (ui.right_window == WindowKind::Inventory) ui.right_window = kEmpty;
    }
    return true;
}

bool ui_cancel_pending_interaction(UiState& ui, WorldState& world) {
    if (ui.offline_helper_prompt_open) {
        ui_stop_helper(ui, world);
        return true;
    }
    if (ui.text_prompt) {
        ui.text_prompt.reset();
        return true;
    }
    if (world.social_prompt) {
        const uint64_t id = world.social_prompt->prompt_id;
        world.social_prompt.reset();
        net_send_social_prompt_reply(world.net, id, 0);
        return true;
    }
    if (world.trade.trade_open) {
        net_send_trade_action(world.net, kTradeCancel, 0, "", 0);
        world.trade.trade_open = false;
        ui.left_window = kEmpty;
        return true;
    }
    return false;
}

void ui_show_notice(UiState& ui, std::string_view title, std::string_view body) {
    ui.notice_title = std::string(title);
    ui.notice_body = std::string(body);
    ui.notice_remaining = kCentreNoticeSeconds;
    ui.notice_duration = kCentreNoticeSeconds;
    ui.notice_visible = true;
}

void ui_reset_interaction_state(UiState& ui, WorldState& world) {
    ui.game_menu_open = false;
    ui_clear_overlay_set(ui);
    ui.focused_field = -1;
    settings_ui_select_tab(ui, 2);
    ui.settings_open = true;
    ws_push_ui_event(world, UiEvent{});
}

void ui_toggle_helper(UiState& ui, WorldState& world) {
    dispatch_ui_action(ui, make_ui_action(UiActionKind::HelperStartStop), 0.0f, 0.0f, world);
}

void ui_toggle_remote_vault(UiState& ui, WorldState& world) {
    if (slot_holds(ui, WindowKind::AccountVault)) {
        ui.focused_field = -1;
        if (ui.npc_vault_session) {
            ui_clear_item_modals(ui);
            if (ui.right_window == WindowKind::Inventory) ui.right_window = kEmpty;
        }
        ui_clear_npc_anchor(ui);
        if (ui.left_window == WindowKind::AccountVault) ui.left_window = kEmpty;
        if (ui.right_window == WindowKind::AccountVault) shift_left_to_right(ui);
        return;
    }
    if (!world.local_player.vip) {
        ui_notice_push_copy(world, kRemoteVaultNeedsVip, kNoticeKindError, true);
        return;
    }
    ui.focused_field = -1;
    ui.helper_picker_open = false;
    ui.game_menu_open = false;
    if (ui.left_window != WindowKind::Trade) {
        ui.right_window = WindowKind::Inventory;
        ui.left_window = WindowKind::AccountVault;
    }
}

}  // namespace zo
