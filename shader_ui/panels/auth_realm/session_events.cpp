#include "shader_ui/panels/auth_realm/session_events.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "render_engine/app/settings/settings_sanitize.h"
#include "render_engine/app/settings/settings_store.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kAuthLogTag = "Auth";
constexpr std::string_view kSuspendedTitle = "Account Suspended";
constexpr std::string_view kRemovedTitle = "Account Removed";
constexpr std::string_view kMaintenanceTitle = "Server Maintenance";
constexpr std::string_view kQuery = "QUERY";
constexpr float kEnterCameraDistance = 15.6f;
constexpr float kEnterCameraPitch = 46.0f;
constexpr float kEnterCameraYaw = -45.0f;
constexpr float kEnterCameraLift = 1.05f;

struct ZoneRow {
    int32_t map;
    ZoneBanner banner;
};

constexpr std::array<ZoneRow, 25> kZoneBanners{{
    {1, {"DUNGEON", "Catacombs of Gorgon"}},
    {2, {"ITHMAR", "Land of Glacial Ice"}},
    {3, {"SELVAK", "Sacred Fairy Forest"}},
    {4, {"LOST TOWER", "Cursed Spire of Skathe"}},
    {6, {"ARENA", "Colosseum of Champions"}},
    {7, {"QUORRAL", "Submerged Kingdom of Hydra"}},
    {8, {"SABRUN", "Desert of Bloody Mutants"}},
    {10, {"AURVEK", "Sky Citadel of Phoenix"}},
    {30, {"VALLEY OF WENDAL", "Siege Plains of Wendal"}},
    {31, {"LAND OF TRIALS", "Sanctum of Zarnak"}},
    {33, {"OKHAR", "Verdant Ruins of Witch Queen"}},
    {34, {"HOLLIN", "Fortress of the Threx Siege"}},
    {37, {"BRESMOR", "Ruins of Ancient Machina"}},
    {38, {"BRESMOR RELICS", "Underground Relic Core"}},
    {39, {"BRESMOR BOSS", "Refinery Tower of Vossa"}},
    {41, {"BARRACKS", "Stronghold of Threx Legion"}},
    {42, {"REFUGE", "Sanctum of Dark Elf"}},
    {51, {"TIRAVAL", "Homeland of Summoners"}},
    {56, {"SWAMP OF CALMNESS", "Misty Fen of Medusa"}},
    {57, {"YSSFAL", "Glacial Gorge of Ivoril"}},
    {58, {"YSSFAL HATCHERY", "Lair of Frost Spider"}},
    {63, {"GORVATH", "Molten Caldera of Morvane"}},
    {80, {"DUNMERE 1", "Scorched Canyon Outpost"}},
    {81, {"DUNMERE 2", "Ashen Badlands of Ulketh"}},
    {95, {"ECLIPSE CALDERA", "Collapsing Battle Royale Ring"}},
}};
constexpr ZoneBanner kDefaultZone{"VARNETH", "Continent of ZO"};

uint8_t cap_slot(uint8_t slot) { return std::min<uint8_t>(slot, 4); }

std::string trimmed(std::string_view text) { return std::string(trim_unicode_white_space(text)); }

// The longer reason when the server sent one, else its short message.
std::string detail_or_message(const AuthResult& r) {
    return trim_unicode_white_space(r.reason).empty() ? r.message : r.reason;
}

std::filesystem::path secret_dir(const UiState& ui) {
    return ui.settings_block.secret_dir.empty() ? settings_secret_dir() : ui.settings_block.secret_dir;
}

void set_status(AuthScreenState& a, std::string_view text, bool error) {
    a.status.assign(text);
    a.status_is_error = error;
    a.session_ended_message = false;
}

// The overlays of the world view that an account change closes, with the settings key capture.
void close_in_world_overlays(UiState& ui) {
    ui_clear_overlay_set(ui);
    ui.settings_open = false;
    ui.hotkey_capture.reset();
    ui.focused_field = -1;
}

void empty_window_slots(UiState& ui) {
    ui.left_window = WindowKind::Empty;
    ui.right_window = WindowKind::Empty;
}

void clear_transient_modes(UiState& ui) {
    ui.repair_mode = false;
    ui.destroy_mode = false;
}

void take_realm_numbers(AuthScreenState& a, const AuthResult& r) {
    a.realm_counts = {std::max(r.realm_value_a, 0), std::max(r.realm_value_b, 0)};
    a.realm_limit = std::max(r.realm_value_c, 1);
}

void send_login(AuthScreenState& a, NetClient& net) {
    a.busy = true;
    net_send_auth_login(net, trimmed(a.login), a.password);
}

void remember_credentials(UiState& ui, std::string_view login, std::string_view password) {
    auto& settings = ui.settings_block.settings;
    settings.remember_login = ui.auth.remember_login;
    // The store seals the password; it is never logged.
    settings_remember_credentials(settings, login, password, secret_dir(ui));
    ui.settings_block.save_pending = true;
}

// Signed in, steps 5 to 8: the realm, the characters, the status and a pending world entry.
void signed_in_common(UiState& ui, WorldState& world, AuthResult& r, bool clear_register_passwords) {
    AuthScreenState& a = ui.auth;
    world.zone_kind = 0;
    a.realm_name = std::string(kRealmName);
    take_realm_numbers(a, r);
    a.characters = std::move(r.characters);
    a.selected_slot = cap_slot(r.selected_slot);
    a.create_form_open = false;
    a.delete_armed = false;
    if (clear_register_passwords) {
        a.register_password.clear();
        a.register_confirm.clear();
    }
    a.logged_in = true;
    a.status_is_error = false;
    a.session_ended_message = false;
    if (a.characters.empty()) {
        a.status = kNoHeroesYet;
    } else {
        a.status = r.message.empty() ? std::string(kSelectHero) : r.message;
    }
    const uint8_t pending = std::exchange(a.pending_login, kPendingLoginNone);
    if (pending == 1) {
        a.selected_slot = cap_slot(a.pending_slot);
        a.busy = true;
        set_status(a, kEnteringVarneth, false);
        auth_send_enter_game(a, world.net, a.selected_slot);
    }
}

void signed_in(UiState& ui, WorldState& world, AuthResult& r, bool registered) {
    AuthScreenState& a = ui.auth;
    a.login_ban.reset();
    if (registered) {
        if (!trim_unicode_white_space(a.register_login).empty()) a.login = trimmed(a.register_login);
        if (!a.register_password.empty()) a.password = a.register_password;
    }
    if (!r.account.empty()) a.login = r.account;
    remember_credentials(ui, a.login, a.password);
    signed_in_common(ui, world, r, true);
}

const PlayerRecord* character_in_slot(const std::vector<PlayerRecord>& list, uint8_t slot) {
    for (const PlayerRecord& c : list)
        if (c.slot == slot) return &c;
    return list.empty() ? nullptr : &list.front();
}

// The per-character values the character panels show.
void copy_character_values(UiState& ui, const PlayerRecord& c) {
    ui.hero_stats.points = static_cast<uint32_t>(std::max(c.stat_points, 0));
    ui.hero_stats.stats = {static_cast<uint32_t>(std::max(c.strength, 0)), static_cast<uint32_t>(std::max(c.agility, 0)),
                           static_cast<uint32_t>(std::max(c.vitality, 0)), static_cast<uint32_t>(std::max(c.energy, 0))};
    ui.hero_stats.command = static_cast<uint32_t>(std::max(c.command, 0));
    ui.auto_stat_targets = c.quintet_63;
    for (size_t i = 0; i < ui.stat_point_inputs.size(); ++i) {
        const uint32_t v = c.quintet_63[i];
        ui.stat_point_inputs[i] = v == 0 ? std::string() : std::to_string(v);
    }
    ui.helper_config = c.helper_config;
    ui.skill_picker_open = false;
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::SkillPicker), 0);
    ui.helper_picker_open = false;
    ui.helper_tab = 0;
    ui.helper_edit_deadline.reset();
}

// Every group of the s6 record asks for its state.
S6ActionPayload s6_query_everything() {
    S6ActionPayload p;
    p.title_badge.emplace().command = kQuery;
    p.friend_mail.emplace().command = kQuery;
    p.faction.emplace().command = kQuery;
    p.group_4.emplace().command = kQuery;
    p.master_tree.emplace().command = kQuery;
    p.group_6.emplace().command = kQuery;
    return p;
}

void snap_camera(WorldState& world) {
    CameraState& cam = world.camera;
    cam.target = world.hero.position + glm::vec3(0.0f, kEnterCameraLift, 0.0f);
    cam.desired_target = cam.target;
    cam.distance = cam.target_distance = kEnterCameraDistance;
    cam.zoom_velocity = 0.0f;
    cam.pitch = cam.target_pitch = kEnterCameraPitch;
    cam.yaw = cam.target_yaw = kEnterCameraYaw;
    cam.shake_amplitude = 0.0f;
    cam.shake_phase = 0.0f;
    cam.wide_blend = cam.mode == kCameraModeWide ? 1.0f : 0.0f;
}

void clear_centre_notice(UiState& ui) {
    ui.notice_title.clear();
    ui.notice_body.clear();
    ui.notice_remaining = 0.0f;
    ui.notice_visible = false;
}

void enter_world(UiState& ui, WorldState& world, AuthResult& r) {
    AuthScreenState& a = ui.auth;
    a.pending_login = kPendingLoginNone;
    a.enter_requested = false;
    // World requests go out in this session only: a later one has not signed in.
    net_world_entered(world.net, a.enter_session);
    empty_window_slots(ui);
    ui.held_item.reset();
    clear_transient_modes(ui);
    ui.player_context_menu.reset();
    close_in_world_overlays(ui);
    ui.world_content_open = false;
    ui.party_matching_open = false;

    take_realm_numbers(a, r);
    if (!r.characters.empty()) a.characters = std::move(r.characters);
    a.selected_slot = cap_slot(r.selected_slot);

    const bool online = world.net.cached_online != 0;
    if (const PlayerRecord* c = character_in_slot(a.characters, a.selected_slot)) {
        world.local_player = *c;
        ws_hero_apply_character(world.hero, *c, world.map);
        copy_character_values(ui, *c);
        if (!online) ui_apply_offline_auto_stats(ui);
    } else if (!r.character_name.empty()) {
        world.hero.name = r.character_name;
        world.local_player.name = r.character_name;
        world.local_player.zen = std::max<int64_t>(r.zen, 0);
    }

    net_send_player_sync_request(world.net);
    if (online) {
        net_send_content_action(world.net, "ESTATE", "SYNC", 0, 0, 0, 0, 0);
        net_send_content_action(world.net, "TRIALS", "SYNC", 0, 0, 0, 0, 0);
        ws_s6_action(world, s6_query_everything());
    }
    if (world.zone_kind != 0) {
        world.hero.pending_attack = {};
        world.hero.combat_target = {};
    }
    snap_camera(world);
    a.status_is_error = false;
    a.on_account_screens = false;
    if (a.enter_clicked_ns != 0) {
        const uint64_t now = world.clock.monotonic_ns();
        const uint64_t ms = now > a.enter_clicked_ns ? (now - a.enter_clicked_ns) / 1000000 : 0;
        log_line(kAuthLogTag, fmt::format("enter answered {} ms after the ENTER WORLD click ({})", ms,
                                          online ? "the realm's answer" : "offline"));
    }

    const PlayerRecord* entered = character_in_slot(a.characters, a.selected_slot);
    const std::optional<ZoneBanner> banner =
        entered ? auth_zone_banner(entered->map_id, entered->map_instance) : std::optional<ZoneBanner>(kDefaultZone);
    if (banner) {
        ui_show_notice(ui, banner->title, banner->subtitle);
    } else {
        clear_centre_notice(ui);
    }
}

void refused_sign_in(AuthScreenState& a, const AuthResult& r) {
    a.pending_login = kPendingLoginNone;
    a.register_mode = false;
    a.on_account_screens = true;
    a.logged_in = false;
    a.status_is_error = true;
    a.status.clear();
    a.login_ban = LoginBanNotice{detail_or_message(r), saturating_until(r.suspended_until)};
}

void enforcement_notice(UiState& ui, const AuthResult& r) {
    AuthScreenState& a = ui.auth;
    a.pending_login = kPendingLoginNone;
    a.connection_interrupted = false;
    a.create_form_open = false;
    a.delete_account_open = false;
    a.delete_armed = false;
    empty_window_slots(ui);
    ui.held_item.reset();
    ui.player_context_menu.reset();
    close_in_world_overlays(ui);
    ui.world_content_open = false;
    ui.game_menu_open = false;
    ui.skill_picker_open = false;
    EnforcementNotice n;
    n.account_removed = r.kind == "ACCOUNT_DELETED";
    n.maintenance = r.kind == "SERVER_MAINTENANCE";
    n.title = std::string(n.account_removed ? kRemovedTitle : n.maintenance ? kMaintenanceTitle : kSuspendedTitle);
    n.body = detail_or_message(r);
    n.until_ms = n.account_removed || n.maintenance ? 0 : saturating_until(r.suspended_until);
    a.enforcement = std::move(n);
}

void account_deleted(UiState& ui, WorldState& world, const AuthResult& r) {
    AuthScreenState& a = ui.auth;
    ws_world_reset_session(world);
    empty_window_slots(ui);
    ui.held_item.reset();
    clear_transient_modes(ui);
    ui.focused_field = -1;
    a.delete_account_text.clear();
    a.delete_armed = false;
    a.create_form_open = false;
    a.delete_account_open = false;
    a.characters.clear();
    a.login.clear();
    a.password.clear();
    auto& settings = ui.settings_block.settings;
    settings_remember_credentials(settings, "", "", secret_dir(ui));
    ui.settings_block.save_pending = true;
    a.logged_in = false;
    a.status_is_error = false;
    a.status = r.message;
}

// Out of the world (or off the character screen) to the login form with the realm's message, as
// for an eviction.
void back_to_login_form(UiState& ui, WorldState& world, std::string_view message) {
    AuthScreenState& a = ui.auth;
    const bool in_world = !a.on_account_screens;
    a.pending_login = kPendingLoginNone;
    a.connection_interrupted = false;
    a.restoring = false;
    a.enter_requested = false;
    a.create_form_open = false;
    a.delete_armed = false;
    empty_window_slots(ui);
    ui.player_context_menu.reset();
    close_in_world_overlays(ui);
    ui.world_content_open = false;
    ui.game_menu_open = false;
    ui.skill_picker_open = false;
    ws_world_reset_session(world);
    if (in_world) net_world_left(world.net);
    a.logged_in = false;
    set_status(a, message, true);
    a.session_ended_message = true;
    a.on_account_screens = true;
}

void evicted(UiState& ui, WorldState& world, const AuthResult& r) { back_to_login_form(ui, world, r.message); }

// A failed request: one silent re-login when the message asks to sign in, else the message.
void failed_request(UiState& ui, WorldState& world, const AuthResult& r) {
    if (auth_relogin_on_sign_in_message(ui.auth, r.kind, r.message, world.net)) return;
    set_status(ui.auth, r.message, true);
}

void handle_reply(UiState& ui, WorldState& world, AuthResult& r) {
    AuthScreenState& a = ui.auth;
    const std::string_view kind = r.kind;
    if (kind == "LOGIN" || kind == "REGISTER") {
        if (r.ok) return signed_in(ui, world, r, kind == "REGISTER");
        // A silent sign-in was refused (the password changed since the player typed it): in the
        // world, the world is gone, not restored; either way the session has ended.
        if (!a.on_account_screens || a.pending_login != kPendingLoginNone) return back_to_login_form(ui, world, r.message);
        a.pending_login = kPendingLoginNone;
        a.logged_in = false;
        return set_status(a, r.message, true);
    }
    if (kind == "SELECT_WORLD") {
        if (r.ok) return signed_in_common(ui, world, r, false);
        if (auth_relogin_on_sign_in_message(a, kind, r.message, world.net)) return;
        a.pending_login = kPendingLoginNone;
        return set_status(a, r.message, true);
    }
    if (kind == "WORLD_STATUS") {
        if (!r.ok) return;
        take_realm_numbers(a, r);
        if (!r.account.empty() || !r.characters.empty()) a.characters = std::move(r.characters);
        return;
    }
    if (kind == "CHAR_ENTER_GAME" && !a.enter_requested) {
        // A late answer to a request the player has walked away from (or none): the account
        // screens stay where the player is.
        log_line(kAuthLogTag, "Ignored an enter-world answer that no pending request asked for");
        return;
    }
    if (kind == "CHAR_ENTER_GAME" && !r.ok && a.restoring) {
        // The re-entry after a lost connection was refused: the realm has the hero out of the world.
        return back_to_login_form(ui, world, r.message);
    }
    if (kind == "CHAR_CREATE" || kind == "CHAR_DELETE" || kind == "CHAR_ENTER_GAME") {
        if (!r.ok) {
            failed_request(ui, world, r);
            // Refused: only a silent re-login that enters after it keeps the request alive.
            if (kind == "CHAR_ENTER_GAME" && a.pending_login != 1) a.enter_requested = false;
            if (kind == "CHAR_ENTER_GAME") a.enter_clicked_ns = 0;
            return;
        }
        if (kind == "CHAR_ENTER_GAME") {
            const bool restored = std::exchange(a.restoring, false);
            enter_world(ui, world, r);
            if (restored) ui_log_system_line(world, kConnectionRestored, {});
            return;
        }
        if (kind == "CHAR_DELETE") {
            ws_world_reset_session(world);
            empty_window_slots(ui);
            ui.held_item.reset();
            clear_transient_modes(ui);
        } else {
            a.create_form_open = false;
            a.create_name.clear();
        }
        a.characters = std::move(r.characters);
        a.selected_slot = cap_slot(r.selected_slot);
        a.delete_armed = false;
        return set_status(a, r.message, false);
    }
    if (kind == "LOGIN_BANNED") return refused_sign_in(a, r);
    if (kind == "SESSION_EVICTED") return evicted(ui, world, r);
    if (kind == "ACCOUNT_BANNED" || kind == "ACCOUNT_DELETED" || kind == "SERVER_MAINTENANCE") {
        if (!r.ok) return enforcement_notice(ui, r);
        if (kind == "ACCOUNT_DELETED") account_deleted(ui, world, r);
        return;
    }
    if (kind == "AUTH_DELETE_ACCOUNT") {
        if (r.ok) return account_deleted(ui, world, r);
        return set_status(a, r.message, true);
    }
    // Any other kind only ends the wait.
}

void connection_notices(UiState& ui, WorldState& world) {
    // Offline there is no connection to lose.
    if (!world.net.requests) return;
    AuthScreenState& a = ui.auth;
    const bool connected = world.net.connected && world.net.connected->load();
    const uint32_t sessions = world.net.sessions ? world.net.sessions->load() : 0;
    // On a slow frame the drop and the reconnect can both happen between two reads of the flag: the
    // new session is still a new one, and the realm does not know it until it signs in again.
    const bool unseen_drop = connected && a.was_connected && a.seen_sessions != 0 && sessions != a.seen_sessions;
    if (a.on_account_screens || a.enforcement) {
        a.connection_interrupted = false;
        a.restoring = false;
        // Signed in on the character screen when a new session opens: the realm does not know it
        // yet, so sign in again, silently; a request held through the outage follows the sign-in.
        const bool new_session = connected && a.seen_sessions != 0 && sessions != a.seen_sessions;
        if (new_session && a.on_account_screens && a.logged_in && !a.enforcement &&
            a.pending_login == kPendingLoginNone && !trim_unicode_white_space(a.login).empty() && !a.password.empty()) {
            a.pending_login = 0;
            send_login(a, world.net);
        }
    } else {
        if ((a.was_connected && !connected) || unseen_drop) {
            if (!a.connection_interrupted) ui_log_system_line(world, kConnectionInterrupted, {});
            a.connection_interrupted = true;
        }
        if (connected && a.connection_interrupted && (!a.was_connected || unseen_drop)) {
            a.connection_interrupted = false;
            if (!trim_unicode_white_space(a.login).empty() && !a.password.empty()) {
                // "Connection restored" waits for the realm to take the sign-in and the re-entry.
                // The re-entry sent after this sign-in is the one: a sign-in or enter-world of an
                // earlier re-entry, held because a drop cut it, would enter a second time.
                net_forget_held_request(world.net);
                a.pending_login = 1;
                a.pending_slot = cap_slot(a.selected_slot);
                a.restoring = true;
                send_login(a, world.net);
            }
        }
    }
    a.was_connected = connected;
    a.seen_sessions = sessions;
}

}  // namespace

int64_t saturating_until(uint64_t until_ms) {
    return until_ms > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(until_ms);
}

std::optional<ZoneBanner> auth_zone_banner(int32_t map, uint32_t map_flag) {
    if (map_flag != 0) return std::nullopt;
    if (map == 9 || map == 11 || map == 18 || map == 24 || map == 90 || map == 91 || (map >= 192 && map <= 200)) {
        return std::nullopt;
    }
    for (const ZoneRow& row : kZoneBanners)
        if (row.map == map) return row.banner;
    return kDefaultZone;
}

bool auth_relogin_on_sign_in_message(AuthScreenState& a, std::string_view kind, std::string_view message,
                                     NetClient& net) {
    if (to_ascii_lower(message).find("sign in") == std::string::npos) return false;
    if (!trim_unicode_white_space(a.login).empty() && !a.password.empty() && a.pending_login == kPendingLoginNone) {
        const bool enter_after = kind == "CHAR_ENTER_GAME";
        a.pending_login = enter_after ? 1 : 0;
        if (enter_after) a.pending_slot = cap_slot(a.selected_slot);
        send_login(a, net);
        return true;
    }
    a.pending_login = kPendingLoginNone;
    a.create_form_open = false;
    a.delete_armed = false;
    a.on_account_screens = true;
    a.logged_in = false;
    set_status(a, message, true);
    return false;
}

void auth_send_enter_game(AuthScreenState& a, NetClient& net, uint8_t slot) {
    a.enter_requested = true;
    a.enter_session = net_session_number(net);
    net_send_char_enter_game(net, slot);
}

void auth_leave_world_for_missing_map(UiState& ui, WorldState& world, std::string_view map_name, uint32_t map_id) {
    if (ui.auth.on_account_screens) return;
    // The game menu's SWITCH CHARACTER: the realm is told the hero left, and lists it again.
    dispatch_ui_action(ui, make_ui_action(UiActionKind::MenuSwitchCharacter), 0.0f, 0.0f, world);
    clear_centre_notice(ui);
    set_status(ui.auth, fmt::format("{} (map {}) is not in the game files.", map_name, map_id), true);
    log_line(kAuthLogTag, fmt::format("Left the world for the character screen: map {} is not in the game files", map_id));
}

void auth_forget_requests(AuthScreenState& a, NetClient& net) {
    a.enter_requested = false;
    a.enter_clicked_ns = 0;
    a.restoring = false;
    net_forget_held_request(net);
    net_world_left(net);
}

bool ui_is_double_click(uint8_t slot, const std::optional<std::pair<uint8_t, uint64_t>>& last, uint64_t now_ns) {
    return last && last->first == slot && now_ns >= last->second && now_ns - last->second <= kDoubleClickNs;
}

// Requests belong to the screen they were made on: a screen change (a log-out, Escape back to the
// login form) forgets what waits for them. Entering the world is the answer itself.
void screen_changes(AuthScreenState& a, NetClient& net) {
    const uint8_t screen = a.on_account_screens ? (a.logged_in ? 1 : 0) : 2;
    if (screen == a.shown_screen) return;
    if (screen != 2) {
        a.enter_requested = false;
        net_forget_held_request(net);
    }
    a.shown_screen = screen;
}

void ui_process_session_events(UiState& ui, WorldState& world) {
    screen_changes(ui.auth, world.net);
    connection_notices(ui, world);
    for (AuthResult& r : ws_take_auth_replies(world)) {
        ui.auth.busy = false;
        ui.auth.busy_seconds = 0.0f;
        handle_reply(ui, world, r);
    }
}

}  // namespace zo
