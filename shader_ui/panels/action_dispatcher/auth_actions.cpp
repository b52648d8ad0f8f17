#include "shader_ui/panels/action_dispatcher/auth_actions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/panels/action_dispatcher/action_helpers.h"
#include "shader_ui/panels/auth_realm/class_info.h"
#include "render_engine/app/settings/settings_sanitize.h"
#include "render_engine/app/settings/settings_store.h"
#include "shader_ui/panels/action_dispatcher/action_routes.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/auth_realm/auth_screens.h"
#include "shader_ui/panels/auth_realm/character_screen.h"
#include "shader_ui/panels/auth_realm/session_events.h"
#include "shader_ui/panels/premium_shop_ui/shop_cosmetic_actions.h"
#include "shader_ui/panels/premium_shop_ui/shop_storage_pages.h"
#include "shader_ui/panels/settings_rows.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/content_actions.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {





void status(UiState& ui, std::string_view text, bool error) {
    ui.auth.status.assign(text);
    ui.auth.status_is_error = error;
    ui.auth.session_ended_message = false;
}

// The character screen's requests, which only a realm can answer.
bool needs_realm(UiActionKind kind) {
    return kind == UiActionKind::CharEnterWorld || kind == UiActionKind::CharConfirmCreate ||
           kind == UiActionKind::CharDelete || kind == UiActionKind::AccountDeleteConfirm;
}

bool slot_has_character(const UiState& ui, uint8_t slot) {
    return std::any_of(ui.auth.characters.begin(), ui.auth.characters.end(),
                       [slot](const PlayerRecord& c) { return c.slot == slot; });
}

std::filesystem::path secret_dir(const UiState& ui) {
    return ui.settings_block.secret_dir.empty() ? settings_secret_dir() : ui.settings_block.secret_dir;
}

void save_flags(UiState& ui) {
    ui.settings_block.apply_pending = true;
    ui.settings_block.save_pending = true;
}

void settings_status(UiState& ui, std::string_view text) { ui.settings_block.status_text.assign(text); }

void refresh_display_stamp(UiState& ui) {
    const auto& s = ui.settings_block.settings;
    ui.settings_display_stamp = (static_cast<uint32_t>(s.resolution_idx) << 16) | s.window_mode;
}

// After a row edit: the display stamp, and the invasion HUD's copies of its alert switches.
void after_row_edit(UiState& ui) {
    refresh_display_stamp(ui);
    const auto& s = ui.settings_block.settings;
    ui.invasion_option_mirrors = {s.invasion_show_btn_timer, s.invasion_pin_active_hud, s.invasion_pre_alert,
                                  s.invasion_sound_alert};
}

void open_create_panel(UiState& ui, uint8_t slot) {
    ui.last_slot_click.reset();
    ui.auth.create_slot = slot;
    ui.auth.create_form_open = true;
    ui.auth.create_anim = 0.0f;
    ui.focused_field = 24;
}

void sign_in(UiState& ui, WorldState& world) {
    AuthScreenState& a = ui.auth;
    if (a.busy) return;
    const std::string login(trim_unicode_white_space(a.login));
    if (login.size() < 3) return status(ui, "Login requires at least 3 characters.", true);
    if (a.password.size() < 4) return status(ui, "Password requires at least 4 characters.", true);
    a.pending_login = kPendingLoginNone;
    a.login_ban.reset();
    a.busy = true;
    status(ui, "Signing in...", false);
    // The credentials are remembered once the server accepts them (session events).
    net_send_auth_login(world.net, login, a.password);
    ui_process_session_events(ui, world);
}

void create_account(UiState& ui, WorldState& world) {
    AuthScreenState& a = ui.auth;
    if (a.busy) return;
    const std::string login(trim_unicode_white_space(a.register_login));
    const std::string email(trim_unicode_white_space(a.register_email));
    if (login.size() < 3) return status(ui, "Login requires 3-16 characters.", true);
    if (email.find('@') == std::string::npos || email.find('.') == std::string::npos) {
        return status(ui, "Enter a valid email address.", true);
    }
    if (a.register_password.size() < 4) return status(ui, "Password requires at least 4 characters.", true);
    if (a.register_password != a.register_confirm) return status(ui, "Passwords do not match.", true);
    a.busy = true;
    status(ui, "Creating account...", false);
    net_send_auth_register(world.net, login, email, a.register_password);
    ui_process_session_events(ui, world);
}

// A password typed without "remember" must not outlive the session on the login form.
void forget_unremembered_password(AuthScreenState& a) {
    if (!a.remember_login) a.password.clear();
}

void back_to_login(UiState& ui, WorldState& world) {
    AuthScreenState& a = ui.auth;
    auth_forget_requests(a, world.net);
    a.pending_login = kPendingLoginNone;
    a.busy = false;
    a.status_is_error = false;
    a.create_form_open = false;
    a.delete_account_open = false;
    a.delete_armed = false;
    a.delete_account_text.clear();
    a.select_anim = 0.0f;
    a.logged_in = false;
    a.status = kAuthStatusEnterLogin;
    a.session_ended_message = false;
    forget_unremembered_password(a);
}

void select_slot(UiState& ui, uint32_t slot_arg, float cx, float cy, WorldState& world) {
    AuthScreenState& a = ui.auth;
    const auto s = static_cast<uint8_t>(std::min<uint32_t>(slot_arg, 4));
    a.selected_slot = s;
    a.delete_armed = false;
    a.select_anim = 0.0f;
    if (!slot_has_character(ui, s)) return open_create_panel(ui, s);
    a.create_form_open = false;
    const uint64_t now = world.clock.monotonic_ns();
    if (ui_is_double_click(s, ui.last_slot_click, now)) {
        ui.last_slot_click.reset();
        dispatch_ui_action(ui, make_ui_action(UiActionKind::CharEnterWorld), cx, cy, world);
        return;
    }
    ui.last_slot_click = std::make_pair(s, now);
}

void open_create(UiState& ui, uint32_t slot_arg) {
    AuthScreenState& a = ui.auth;
    uint8_t s = static_cast<uint8_t>(std::min<uint32_t>(slot_arg, 4));
    if (slot_has_character(ui, s)) {
        const auto free = auth_first_free_character_slot(a);
        if (!free) return status(ui, "All 5 character slots are full.", true);
        s = *free;
    }
    a.selected_slot = s;
    a.create_slot = s;
    a.create_form_open = true;
    a.delete_account_open = false;
    a.delete_account_text.clear();
    status(ui, "", false);
    a.create_anim = 0.0f;
    a.select_anim = 0.0f;
    a.delete_armed = false;
    ui.focused_field = 24;
}

void delete_character(UiState& ui, WorldState& world) {
    AuthScreenState& a = ui.auth;
    const auto s = static_cast<uint8_t>(std::min<uint8_t>(a.selected_slot, 4));
    if (!slot_has_character(ui, s)) return;
    if (a.delete_armed && a.delete_armed_slot == s) {
        a.delete_armed = false;
        a.busy = true;
        net_send_char_delete(world.net, s);
        ui_process_session_events(ui, world);
        return;
    }
    a.delete_armed = true;
    a.delete_armed_slot = s;
    status(ui, "Click DELETE again to permanently remove character.", true);
}

void confirm_account_delete(UiState& ui, WorldState& world) {
    AuthScreenState& a = ui.auth;
    if (a.busy) return;
    if (auth_delete_confirmation_ok(a.delete_account_text)) {
        const std::string text(trim_unicode_white_space(a.delete_account_text));
        a.busy = true;
        status(ui, "Deleting account and associated data...", false);
        net_send_auth_delete_account(world.net, text);
        ui_process_session_events(ui, world);
        return;
    }
    status(ui, "Type DELETE in the box above before confirming.", true);
    ui.focused_field = 25;
}

void enter_world(UiState& ui, WorldState& world) {
    AuthScreenState& a = ui.auth;
    if (a.busy) return;
    const auto s = static_cast<uint8_t>(std::min<uint8_t>(a.selected_slot, 4));
    if (!slot_has_character(ui, s)) return open_create_panel(ui, s);
    a.busy = true;
    status(ui, "Entering Varneth...", false);
    a.enter_clicked_ns = world.clock.monotonic_ns();
    auth_send_enter_game(a, world.net, s);
    ui_process_session_events(ui, world);
}

void close_settings(UiState& ui, WorldState& world) {
    ui.focused_field = -1;
    ui.settings_open = false;
    ui.hotkey_capture.reset();
    ui.game_menu_open = false;
    ui.hotkeys_overlay_open = false;
    if (ui.left_window == WindowKind::Settings) {
        ui.left_window = WindowKind::Empty;
    } else if (ui.right_window == WindowKind::Settings) {
        ui.right_window = ui.left_window;
        ui.left_window = WindowKind::Empty;
    }
    click(world);
}

void reset_post_fx(ClientSettingsConfig& s) {
    const ClientSettingsConfig d;
    s.contact_shadows = d.contact_shadows;
    s.tonemap_mode = d.tonemap_mode;
    s.rcas_sharpness_pct = d.rcas_sharpness_pct;
    s.bloom_mode = d.bloom_mode;
    s.motion_blur_mode = d.motion_blur_mode;
    s.dof_bokeh_mode = d.dof_bokeh_mode;
    s.vignette_mode = d.vignette_mode;
    s.lens_distortion = d.lens_distortion;
    s.chromatic_aberration = d.chromatic_aberration;
    s.film_grain = d.film_grain;
    s.camera_shake = d.camera_shake;
}

void close_overlays_for_menu(UiState& ui) {
    ui_clear_overlay_set(ui);
    ui.emote_wheel_open = false;
    ui.helper_picker_open = false;
    ui.settings_open = false;
    ui.hotkeys_overlay_open = false;
}

// Log-out and character switch share the session teardown.
void leave_session(UiState& ui, WorldState& world) {
    close_overlays_for_menu(ui);
    ui.purchase_confirm_modal.reset();
    ui.focused_field = -1;
    ui.game_menu_open = false;
    ui.left_window = WindowKind::Empty;
    ui.right_window = WindowKind::Empty;
    ws_world_reset_session(world);
    net_send_char_leave_world(world.net);
    auth_forget_requests(ui.auth, world.net);
    net_send_query_world_status(world.net);
    ui_process_session_events(ui, world);
    ui.auth.pending_login = kPendingLoginNone;
    ui.auth.create_form_open = false;
    ui.auth.delete_armed = false;
    ui.auth.busy = false;
}

int32_t hero_tile(float v) {
    if (!std::isfinite(v)) return 0;
    return std::clamp<int32_t>(static_cast<int32_t>(std::clamp(std::floor(v), -1.0f, 256.0f)), 0, 255);
}

void exit_game(UiState& ui, WorldState& world) {
    ui.settings_open = false;
    ui.game_menu_open = false;
    if (world.net.cached_online != 0) {
        if (world.local_player.helper_running || world.offline_helper_active != 0) {
            net_send_helper_control(world.net, "STOP", nullptr, hero_tile(world.hero.position.x),
                                    hero_tile(world.hero.position.z));
        }
        net_send_char_leave_world(world.net);
    }
    ui.settings_block.quit_requested = true;
    ui.auth.exit_requested = true;
}

// The shop's eight list offsets: the cosmetic pages' catalogs and collections and the dance lists.
void zero_shop_scrolls(UiState& ui) {
    for (ScrollRegion r : {ScrollRegion::PremiumShopColumnA, ScrollRegion::PremiumShopColumnB,
                           ScrollRegion::PremiumShopColumnC, ScrollRegion::PremiumShopColumnD,
                           ScrollRegion::PremiumShopList, ScrollRegion::PremiumShopListHeld,
                           ScrollRegion::PremiumShopColumnE, ScrollRegion::PremiumShopColumnF})
        ui.scroll.offset[static_cast<size_t>(r)] = 0;
}

void premium_shop_action(UiState& ui, const UiAction& action, WorldState& world) {
    switch (action.kind) {
    case UiActionKind::PremiumShopToggle:
        if (!ui.premium_shop_open) {
            ui_clear_overlay_set(ui);
            if (world.local_player.name_style != 0) ui.shop_nick_style = world.local_player.name_style;
            if (world.hero_frame_style != 0) ui.shop_nameplate_frame = world.hero_frame_style;
            ui.shop_preview_equipped = false;
        }
        ui.premium_shop_open = !ui.premium_shop_open;
        break;
    case UiActionKind::PremiumShopOpenTab:
        ui_clear_overlay_set(ui);
        ui.game_menu_open = false;
        ui.premium_shop_tab = static_cast<uint8_t>(std::min<uint32_t>(arg_or<UiArgU32>(action, 0), 5));
        zero_shop_scrolls(ui);
        if (world.local_player.name_style != 0) ui.shop_nick_style = world.local_player.name_style;
        if (world.hero_frame_style != 0) ui.shop_nameplate_frame = world.hero_frame_style;
        ui.shop_preview_equipped = false;
        ui.premium_shop_open = true;
        break;
    case UiActionKind::PremiumShopClose: ui.premium_shop_open = false; break;
    case UiActionKind::PremiumShopSelectTab:
        ui.premium_shop_tab = static_cast<uint8_t>(std::min<uint32_t>(arg_or<UiArgU32>(action, 0), 5));
        zero_shop_scrolls(ui);
        ui.shop_preview_equipped = false;
        break;
    case UiActionKind::NickFxSelect: shop_select_nick_style(ui, world, arg_or<UiArgU8>(action, 1)); break;
    case UiActionKind::NameplateSelect: shop_select_nameplate_frame(ui, world, arg_or<UiArgU8>(action, 1)); break;
    case UiActionKind::NickFxBuyOrEquip: shop_unlock_nick_style(ui, world, arg_or<UiArgU8>(action, 0)); break;
    case UiActionKind::NameplateBuyOrEquip: shop_unlock_nameplate_frame(ui, world, arg_or<UiArgU8>(action, 0)); break;
    case UiActionKind::GearShaderBuyOrEquip: shop_unlock_gear_shader(ui, world, arg_or<UiArgU8>(action, 0)); break;
    case UiActionKind::GearShaderSelect:
        ui.shop_gear_shader = std::clamp<uint8_t>(arg_or<UiArgU8>(action, 1), 1, 16);
        ui.shop_preview_equipped = false;
        break;
    case UiActionKind::DanceSelect: {
        const uint8_t d = arg_or<UiArgU8>(action, 0);
        if (d <= 43) {
            ui.shop_dance = d;
            ui.shop_preview_equipped = false;
        }
        break;
    }
    case UiActionKind::GearSlotToggle: {
        const uint8_t b = arg_or<UiArgU8>(action, 255);
        if (b <= 7) {
            const auto bit = static_cast<uint8_t>(1u << b);
            // The toggle works on the effective mask (0 means every slot); a mask of that one bit
            // stays, so the selection never becomes empty.
            const uint8_t effective = ui.shop_gear_mask == 0 ? uint8_t{255} : ui.shop_gear_mask;
            if (effective != bit) ui.shop_gear_mask = static_cast<uint8_t>(effective ^ bit);
        }
        break;
    }
    case UiActionKind::GearSlotMaskSet: {
        const uint8_t m = arg_or<UiArgU8>(action, 0);
        ui.shop_gear_mask = m == 0 ? 255 : m;
        break;
    }
    case UiActionKind::ShopPreviewToggleSpin:
        ui.premium_preview.auto_turn = !ui.premium_preview.auto_turn;
        break;
    case UiActionKind::ShopPreviewResetView: {
        const UiRect rect = ui.premium_preview.rect;
        ui.premium_preview = PremiumPreview{};
        ui.premium_preview.rect = rect;
        ui.premium_preview.auto_turn = false;
        break;
    }
    case UiActionKind::ShopPreviewToggleEquipped: ui.shop_preview_equipped = !ui.shop_preview_equipped; break;
    case UiActionKind::ShopPreviewZoom: {
        const int8_t dir = arg_or<UiArgI8>(action, 0);
        float& d = ui.premium_preview.distance;
        // A distance that is not a number starts again from the reset distance.
        const float from = std::isfinite(d) ? d : 7.85f;
        d = std::clamp(from + (dir > 0 ? -0.75f : 0.75f), 4.2f, 10.6f);
        break;
    }
    case UiActionKind::ShopPreviewRotate: {
        const int step = arg_or<UiArgI8>(action, 0);
        ui.shop_preview_angle = static_cast<uint8_t>(((ui.shop_preview_angle + step) % 4 + 4) % 4);
        ui.shop_preview_angle_time = world.world_clock;
        break;
    }
    case UiActionKind::ShopPreviewSetAngle:
        ui.shop_preview_angle = static_cast<uint8_t>(std::min<uint32_t>(arg_or<UiArgU32>(action, 0), 3));
        ui.shop_preview_angle_time = world.world_clock;
        break;
    case UiActionKind::ShopGearShaderShortcut: {
        static constexpr std::array<uint8_t, 3> kShortcuts = {12, 11, 14};
        const int8_t choice = arg_or<UiArgI8>(action, -1);
        if (choice >= 0 && choice <= 2) {
            ui.premium_shop_tab = 4;
            ui.shop_gear_shader = kShortcuts[static_cast<size_t>(choice)];
            ui.shop_preview_equipped = false;
        } else {
            ui.premium_shop_tab = 0;
        }
        break;
    }
    case UiActionKind::VipPurchase: {
        const int32_t days = arg_or<UiArgI32>(action, 0);
        if (days > 0) shop_request_vip_days(ui, world, static_cast<uint32_t>(days));
        break;
    }
    case UiActionKind::NameplateEquip: shop_equip_nameplate_frame(ui, world, arg_or<UiArgU8>(action, 0)); break;
    case UiActionKind::NickFxEquip: shop_equip_nick_style(ui, world, arg_or<UiArgU8>(action, 0)); break;
    case UiActionKind::GearShaderEquip: {
        const UiArgBytePair& p = arg<UiArgBytePair>(action);
        shop_apply_gear_shader(ui, world, p.a, p.b);
        break;
    }
    default: break;
    }
    click(world);
}

}  // namespace

bool handles_auth_and_system_action(UiActionKind kind) {
    const auto n = static_cast<uint16_t>(kind);
    return in(n, 4, 20) || in(n, 94, 142);
}

void execute_auth_and_system_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world) {
    if (!handles_auth_and_system_action(action.kind)) ui_router_unreachable("execute_auth_and_system_action");
    AuthScreenState& a = ui.auth;
    auto& settings = ui.settings_block;
    // With the realm away such a click would wait for nothing: it says why instead.
    if (a.logged_in && a.realm_standby && needs_realm(action.kind)) return status(ui, kRealmNotAnswering, true);
    switch (action.kind) {
    case UiActionKind::AuthSetRegisterMode:
        a.register_mode = arg_or<UiArgU64>(action, 0) != 0;
        a.login_ban.reset();
        a.status_is_error = false;
        a.status = a.register_mode ? "Create a new account." : std::string(kAuthStatusEnterLogin);
        a.session_ended_message = false;
        return;
    case UiActionKind::AuthToggleShowPassword: a.show_password = !a.show_password; return;
    case UiActionKind::AuthToggleRememberLogin:
        a.remember_login = !a.remember_login;
        settings.settings.remember_login = a.remember_login;
        settings_remember_credentials(settings.settings, a.login, a.password, secret_dir(ui));
        settings.save_pending = true;
        return;
    case UiActionKind::AuthSignIn: return sign_in(ui, world);
    case UiActionKind::AuthCreateAccount: return create_account(ui, world);
    case UiActionKind::AuthExitGame: a.exit_requested = true; return;
    case UiActionKind::AuthLogOut: return back_to_login(ui, world);
    case UiActionKind::CharSelectSlot: return select_slot(ui, arg_or<UiArgU32>(action, 0), cursor_x, cursor_y, world);
    case UiActionKind::CharOpenCreate: return open_create(ui, arg_or<UiArgU32>(action, 0));
    case UiActionKind::CharCancelCreate:
        a.create_form_open = false;
        a.delete_account_open = false;
        a.select_anim = 0.0f;
        a.delete_armed = false;
        a.delete_account_text.clear();
        status(ui, "", false);
        ui.focused_field = -1;
        return;
    case UiActionKind::CharSelectClass:
        a.create_class = std::min<uint64_t>(arg_or<UiArgU64>(action, 0), 6);
        ui.auth.create_anim = 0.0f;
        return;
    case UiActionKind::CharConfirmCreate: {
        if (a.busy) return;
        const std::string name(trim_unicode_white_space(a.create_name));
        if (name.size() >= 3 && name.size() <= 12) {
            a.busy = true;
            status(ui, fmt::format("Creating {}...", name), false);
            net_send_char_create(world.net, a.create_slot, name, catalog_class_info(a).code);
            ui_process_session_events(ui, world);
        } else {
            status(ui, "Character name must be 3-12 characters.", true);
        }
        return;
    }
    case UiActionKind::CharDelete: return delete_character(ui, world);
    case UiActionKind::AccountDeleteOpen:
        a.delete_armed = false;
        a.create_form_open = false;
        a.delete_account_open = true;
        a.delete_account_text.clear();
        status(ui, "Type DELETE and click PERMANENTLY DELETE to erase this account.", false);
        ui.focused_field = 25;
        return;
    case UiActionKind::AccountDeleteCancel:
        a.delete_account_open = false;
        a.delete_account_text.clear();
        ui.focused_field = -1;
        status(ui, "Account deletion cancelled.", false);
        return;
    case UiActionKind::AccountDeleteConfirm: return confirm_account_delete(ui, world);
    case UiActionKind::CharEnterWorld: return enter_world(ui, world);

    case UiActionKind::SettingsSelectTab:
        settings_ui_select_tab(ui, arg_or<UiArgU64>(action, 0));
        return;
    case UiActionKind::SettingsAdjustRow: {
        const auto* d = std::get_if<UiArgDeltaIndex>(&action.args);
        if (d) settings_adjust_row(ui, d->index, d->delta);
        after_row_edit(ui);
        click(world);
        return;
    }
    case UiActionKind::SettingsSetRow: {
        const auto* v = std::get_if<UiArgValueRow>(&action.args);
        if (v) settings_set_row_saved(ui, v->row, static_cast<int32_t>(std::min<uint32_t>(v->value, INT32_MAX)));
        after_row_edit(ui);
        click(world);
        return;
    }
    case UiActionKind::SettingsSliderPress: {
        const auto* p = std::get_if<UiArgSliderPress>(&action.args);
        if (!p) return;
        settings_set_row_saved(ui, p->row, settings_slider_value(cursor_x, *p));
        after_row_edit(ui);
        ui.slider_drag = SettingsSliderDrag{p->row, p->track_x, p->track_width, p->min, p->max, std::max(p->step, 1)};
        return;
    }
    case UiActionKind::SettingsSelectSection:
        settings_ui_select_section(ui, arg_or<UiArgU64>(action, 0));
        ui.hotkey_capture.reset();
        ui.hotkeys_overlay_open = false;
        click(world);
        return;
    case UiActionKind::SettingsToggleCategory:
        settings_ui_toggle_category(ui, arg_or<UiArgU64>(action, 0));
        ui.hotkey_capture.reset();
        ui.hotkeys_overlay_open = false;
        click(world);
        return;
    case UiActionKind::SettingsResetSection:
    case UiActionKind::SettingsResetAll:
        // RESET acts on the selected section even while search results are shown.
        if (action.kind == UiActionKind::SettingsResetAll) settings_reset_all(settings.settings);
        else settings_reset_section(settings.settings, settings.selected_section);
        ui.hotkey_capture.reset();
        ui.hotkeys_overlay_open = false;
        refresh_display_stamp(ui);
        save_flags(ui);
        settings_status(ui, action.kind == UiActionKind::SettingsResetAll ? "ALL DEFAULTS RESTORED"
                                                                          : "SECTION DEFAULTS RESTORED");
        click(world);
        return;
    case UiActionKind::SettingsClearSearch:
        settings.search_query.clear();
        settings.scroll_position = 0.0f;
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::SettingsBody), 0);
        ui.settings_search_match = 0;
        if (ui.focused_field == 38) ui.focused_field = -1;
        click(world);
        return;
    case UiActionKind::SettingsApplyPreset:
        settings_apply_graphics_preset(settings.settings, arg_or<UiArgU8>(action, 0));
        save_flags(ui);
        settings_status(ui, "PRESET APPLIED & SAVED");
        click(world);
        return;
    case UiActionKind::SettingsResetCalibration:
        settings.settings.hdr_peak_nits_idx = 1;
        settings.settings.brightness_ev_steps = 0;
        settings.settings.contrast_pct = 100;
        settings.settings.gamma_x100 = 220;
        save_flags(ui);
        settings_status(ui, "CALIBRATION RESET");
        click(world);
        return;
    case UiActionKind::SettingsResetPostFx:
        reset_post_fx(settings.settings);
        save_flags(ui);
        settings_status(ui, "POST FX DEFAULTS SAVED");
        click(world);
        return;
    case UiActionKind::SettingsSetSolarTime:
        settings.settings.time_of_day_override = static_cast<uint8_t>(std::min<uint32_t>(arg_or<UiArgU32>(action, 0), 4));
        save_flags(ui);
        settings_status(ui, "SOLAR TIME SAVED");
        click(world);
        return;
    case UiActionKind::SettingsShowSaved:
        save_flags(ui);
        settings_status(ui, kSettingsStatusSaved);
        click(world);
        return;
    case UiActionKind::SettingsSaveAndClose:
        save_flags(ui);
        settings_status(ui, kSettingsStatusSaved);
        click(world);
        return close_settings(ui, world);
    case UiActionKind::SettingsClose: return close_settings(ui, world);

    case UiActionKind::LogOutToLogin:
        leave_session(ui, world);
        a.logged_in = false;
        a.status = kAuthStatusEnterLogin;
        a.status_is_error = false;
        a.on_account_screens = true;
        forget_unremembered_password(a);
        return;
    case UiActionKind::MenuExitGame: return exit_game(ui, world);
    case UiActionKind::MenuOpenGamePanel:
        ui_clear_overlay_set(ui);
        ui.focused_field = -1;
        ui.game_menu_open = false;  // drawn last, it would lie over the page it opened
        ui.game_panel_open = true;
        click(world);
        return;
    case UiActionKind::MenuOpenWorldContent:
        ui_clear_overlay_set(ui);
        ui.focused_field = -1;
        ui.game_menu_open = false;
        ui.actions.content_tab = 0;
        ui.world_content_close_armed = true;
        ui.world_content_open = true;
        click(world);
        return;
    case UiActionKind::MenuOpenRankings:
        ui_clear_overlay_set(ui);
        ui.focused_field = -1;
        ui.game_menu_open = false;
        ui.hall_of_fame_open = true;
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::HallOfFame), 0);
        {
            S6ActionPayload query;
            query.title_badge = S6TitleBadge{"QUERY", world.s6.ranking_board, world.s6.ranking_class_filter, {}, 0};
            ws_s6_action(world, std::move(query));
        }
        click(world);
        return;
    case UiActionKind::MenuSwitchCharacter:
        leave_session(ui, world);
        a.on_account_screens = true;
        a.logged_in = true;
        return;
    case UiActionKind::MenuOpenSettings:
        ui_clear_overlay_set(ui);
        ui.settings_open = true;
        ui.game_menu_open = false;
        click(world);
        return;
    case UiActionKind::MenuClose: ui.game_menu_open = false; return;
    case UiActionKind::ResetInteractionState: return ui_reset_interaction_state(ui, world);
    default: break;
    }
    premium_shop_action(ui, action, world);
}

int32_t settings_slider_value(float cursor_x, const UiArgSliderPress& p) {
    float ratio = (cursor_x - p.track_x) / std::max(p.track_width, 1.0f);
    ratio = std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
    const int64_t step = std::max(p.step, 1);
    const int64_t range = std::max<int64_t>(int64_t{p.max} - p.min, 1);
    const auto steps = static_cast<int64_t>(std::llround(static_cast<double>(ratio) * static_cast<double>(range) /
                                                         static_cast<double>(step)));
    const int64_t v = int64_t{p.min} + steps * step;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::min(p.min, p.max), std::max(p.min, p.max)));
}

}  // namespace zo
