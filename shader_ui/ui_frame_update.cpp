#include "shader_ui/ui_frame_update.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "shader_ui/jewel_types.h"
#include "shader_ui/panels/auth_realm/character_screen.h"
#include "shader_ui/panels/chat/chat_view.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/item_modal_ops.h"
#include "shader_ui/panels/market/market_trade_data.h"
#include "shader_ui/panels/reliquary_ui.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// The invasion options the settings mirror into the UI state: the pre-alert and the alert sound.
constexpr size_t kMirrorPreAlert = 2;
constexpr size_t kMirrorSoundAlert = 3;

bool online(const WorldState& world) { return world.net.cached_online != 0; }

uint64_t now_ns(const WorldState& world) { return world.clock.monotonic_ns(); }

bool slot_holds(const UiState& ui, WindowKind kind) { return ui.left_window == kind || ui.right_window == kind; }

float ground_distance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The pre-alert key of an event: its name and this suffix.
constexpr std::string_view kPreAlertSuffix = ":5m";

// While the button stays down, a held jewel repeats on its target this often.
constexpr float kJewelRepeatSeconds = 0.14f;

void step_jewel_rearm(UiState& ui, float dt, WorldState& world) {
    if (!ui.jewel_rearm) return;
    JewelRearm rearm = std::move(*ui.jewel_rearm);
    ui.jewel_rearm.reset();
    // A held jewel repeats only while the button that applied it stays down; an idle cursor
    // holding a stack must not spend it.
    if (!ui.left_button_down) return;
    rearm.countdown -= dt;
    if (rearm.countdown > 0.0f) {
        if (ui.held_item) ui.jewel_rearm = std::move(rearm);
        return;
    }
    if (online(world) && world.inventory_version == rearm.inventory_sync_count) {
        // The server has not answered the last application yet.
        rearm.countdown = 0.02f;
        ui.jewel_rearm = std::move(rearm);
        return;
    }
    if (!ui.held_item || !is_jewel_type(ui.held_item->item.type_id)) return;
    if (!jewel_may_go_on(ui.held_item->item.type_id, inv_find_item(world.inventory, rearm.target_item_uid))) return;
    HeldItem jewel = *ui.held_item;
    ws_apply_jewel(world, jewel.item.uid, rearm.target_item_uid);
    if (ui_rearm_jewel_drag(ui, world, std::move(jewel), inv_find_item(world.inventory, rearm.target_item_uid),
                            rearm.cursor_x, rearm.cursor_y)) {
        rearm.countdown = kJewelRepeatSeconds;
        rearm.inventory_sync_count = world.inventory_version;
        ui.jewel_rearm = std::move(rearm);
    }
}

void step_event_tracker(UiState& ui, WorldState& world) {
    // The HUD's row list: rebuilt in place, so a steady frame reuses its storage.
    std::vector<EventTrackerEntry>& rows = ui.hud_event_rows;
    ws_event_tracker_rows(world, rows);
    if (const EventTrackerEntry* running = event_running_invasion(rows)) {
        if (running->event_name != ui.active_event_title) {
            ui.active_event_title = running->event_name;
            if (ui.invasion_option_mirrors[kMirrorSoundAlert]) ws_push_ui_event(world, ui_sound_event(22));
        }
    } else {
        ui.active_event_title.clear();
    }
    if (!ui.invasion_option_mirrors[kMirrorPreAlert]) return;
    for (const EventTrackerEntry& row : rows) {
        if (event_is_boss(row) || row.active) continue;
        const uint32_t secs = row.seconds_to_change;
        if (secs < 1 || secs > kInvasionAlertWindowSeconds) continue;
        const std::string_view key = ui.last_pre_alert_key;
        if (!(key.size() == row.event_name.size() + kPreAlertSuffix.size() && key.starts_with(row.event_name) &&
              key.ends_with(kPreAlertSuffix))) {
            ui.last_pre_alert_key = row.event_name;
            ui.last_pre_alert_key += kPreAlertSuffix;
            ui_notice_push(world,
                           fmt::format("[Invasion Alert] {} begins in ~{} minute(s)!", row.event_name,
                                       std::max<uint32_t>(secs / 60, 1)),
                           kNoticeKindInfo, false);
        }
        break;
    }
}

void close_npc_windows(UiState& ui) {
    ui.npc_anchor.flags = 0;
    ui.npc_vault_session = false;
    ui.held_item.reset();
    ui.repair_mode = false;
    ui.split_modal.reset();
    const auto npc_left = [](WindowKind k) {
        return k == WindowKind::NpcShop || k == WindowKind::AccountVault || k == WindowKind::ChaosMachine;
    };
    if (npc_left(ui.left_window)) {
        ui.left_window = WindowKind::Empty;
        if (ui.right_window == WindowKind::Inventory) ui.right_window = WindowKind::Empty;
        return;
    }
    switch (ui.right_window) {
    case WindowKind::NpcShop: case WindowKind::AccountVault: case WindowKind::Guild: case WindowKind::Quests:
    case WindowKind::WorldMap: case WindowKind::ChaosMachine:
        ui.right_window = ui.left_window;
        ui.left_window = WindowKind::Empty;
        return;
    default: break;
    }
    if (ui.left_window == WindowKind::Guild || ui.left_window == WindowKind::Quests ||
        ui.left_window == WindowKind::WorldMap) {
        ui.left_window = WindowKind::Empty;
    }
}

void step_walk_away(UiState& ui, const WorldState& world) {
    const bool npc_window = slot_holds(ui, WindowKind::NpcShop) || slot_holds(ui, WindowKind::ChaosMachine) ||
                            (slot_holds(ui, WindowKind::AccountVault) && ui.npc_vault_session);
    const bool anchored = (ui.npc_anchor.flags & 1u) != 0;
    const bool far = anchored && ground_distance(world.hero.position, ui.npc_anchor.position) > kNpcWalkAwayTiles;
    bool close = false;
    if (!npc_window) {
        close = far;
    } else {
        const WorldEntity* nearest = nullptr;
        float best = 0.0f;
        for (const WorldEntity& e : world.entities.entities) {
            const float d = ground_distance(world.hero.position, e.position);
            if (!nearest || d < best) {
                nearest = &e;
                best = d;
            }
        }
        close = (nearest && best > kNpcNearestCreatureTiles) || !anchored || far;
    }
    if (close) close_npc_windows(ui);
}

// The standby comes up: how long it has stood counts from now, and whether a connection stood
// before it (a session was opened) decides if a SIGN IN click of its first moments is taken.
void raise_realm_standby(AuthScreenState& auth, const NetClient& net) {
    if (auth.realm_standby) return;
    auth.realm_standby = true;
    auth.standby_seconds = 0.0f;
    auth.standby_after_drop = net_session_number(net) != 0;
}

void step_account_screens(UiState& ui, float dt, WorldState& world) {
    AuthScreenState& auth = ui.auth;
    auth.clock = std::fmod(auth.clock + dt, 3600.0f);
    const bool connected = world.net.connected && world.net.connected->load();
    // An offline client has no connection object and so never waits for the realm.
    const bool has_connection = world.net.requests.has_value();
    // A sign-in or enter-world cut by a drop is held for the next connection: while it waits, the
    // screen keeps waiting for its answer instead of showing the realm as down.
    const bool held_reply = auth.busy && net_request_held(world.net);
    if (!auth.enforcement && has_connection && !connected && !held_reply) {
        if (auth.realm_standby) auth.standby_seconds += dt;
        raise_realm_standby(auth, world.net);
        auth.busy = false;
        auth.busy_seconds = 0.0f;
        if (!auth.logged_in) ui.focused_field = -1;
    } else if (auth.realm_standby) {
        auth.realm_standby = false;
        // A sign-in taken under the standby waits for the next connection: the form shows it
        // under way, not the realm as back.
        if (!held_reply) {
            auth.busy = false;
            auth.busy_seconds = 0.0f;
            // The message that ended the session stays: the player has not read it yet.
            if (!auth.session_ended_message) {
                auth.status_is_error = false;
                auth.status = kLoginServerOnline;
            }
        }
    }
    if (auth.busy) {
        auth.busy_seconds += dt;
        if (auth.busy_seconds >= kLoginReplyTimeoutSeconds) {
            auth.busy = false;
            auth.busy_seconds = 0.0f;
            if (connected) {
                auth.status_is_error = true;
                auth.status = auth.logged_in ? kRealmNoReply : kLoginResponseDelayed;
            } else {
                raise_realm_standby(auth, world.net);
            }
        }
    } else {
        auth.busy_seconds = 0.0f;
    }
    if (!auth.logged_in) return;
    const float k = std::clamp(8.5f * dt, 0.0f, 1.0f);
    if (auth.create_form_open) {
        auth.create_anim = std::min(auth.create_anim + dt, 60.0f);
        for (float& h : ui.slot_highlight) h += k * (0.0f - h);
    } else {
        auth.select_anim = std::min(auth.select_anim + dt, 60.0f);
        for (size_t i = 0; i < ui.slot_highlight.size(); ++i) {
            const float target = i == auth.selected_slot ? 1.0f : 0.0f;
            ui.slot_highlight[i] += k * (target - ui.slot_highlight[i]);
        }
    }
}

float world_banner_seconds(const WorldState& world) {
    return world.center_banner ? world.center_banner->seconds_left : 0.0f;
}

}  // namespace

bool ui_map_hud_suppressed(int32_t map_id) {
    return map_id == 9 || map_id == 11 || map_id == 18 || map_id == 24 || map_id == 90 || map_id == 91 ||
           (map_id >= 192 && map_id <= 200);
}

bool ui_world_hud_suppressed(const WorldState& world) {
    return ui_map_hud_suppressed(ws_current_map_id(world)) || world.local_player.map_instance != 0;
}

void ui_update_frame(UiState& ui, float dt, WorldState& world) {
    if (!std::isfinite(dt)) dt = 0.0f;
    dt = std::clamp(dt, 0.0f, 0.1f);

    chat_sync_frame(ui.chat_view, world, dt);
    reliquary_update_reveal(ui, world, dt);
    // However the market closed, what its demonstration lent goes back before the next draw.
    if (!ui.market_open) market_end_offline_demo(world);
    step_jewel_rearm(ui, dt, world);

    if (ui.estate_open != ui.estate_open_last) {
        ui.estate_open_last = ui.estate_open;
        if (ui.estate_open && online(world)) net_send_content_action(world.net, "ESTATE", "SYNC", 0, 0, 0, 0, 0);
    }

    if (ui_world_hud_suppressed(world)) {
        ui.notice_remaining = 0.0f;
    } else if (ui.notice_remaining > 0.0f) {
        ui.notice_remaining = std::max(ui.notice_remaining - dt, 0.0f);
    }
    ui.notice_visible = ui.notice_remaining > 0.01f || world_banner_seconds(world) > 0.01f;

    if (!ui.auth.on_account_screens) {
        step_event_tracker(ui, world);
        step_walk_away(ui, world);
    } else {
        step_account_screens(ui, dt, world);
    }
}

namespace {

uint32_t non_negative(int32_t v) { return static_cast<uint32_t>(std::max(v, 0)); }

// The character window's mirrors of the hero record: the stat points and stats, the offline reset
// counters and balances, and the auto-stat configuration, which keeps the player's own edit while
// its hold lasts and the record still says otherwise.
void sync_character_mirrors(UiState& ui, const PlayerRecord& p, uint64_t now) {
    ui.hero_stats.points = non_negative(p.stat_points);
    ui.hero_stats.stats = {non_negative(p.strength), non_negative(p.agility), non_negative(p.vitality),
                           non_negative(p.energy)};
    ui.hero_stats.command = non_negative(p.command);
    ui.actions.offline_resets = non_negative(p.resets);
    ui.actions.offline_grand_resets = non_negative(p.grand_resets);
    ui.actions.grand_reset_rewards = {static_cast<uint64_t>(std::max<int64_t>(p.qesh, 0)),
                                      static_cast<uint64_t>(std::max<int64_t>(p.vcoin, 0))};
    const std::array<bool, 2> flags{p.flag_64, p.flag_65};
    const bool differs =
        ui.auto_stat_targets != p.quintet_63 || ui.auto_stat_bytes != p.auto_stat_split || ui.auto_stat_flags != flags;
    if (ui.stat_edit_deadline && now < *ui.stat_edit_deadline && differs) return;
    ui.stat_edit_deadline.reset();
    ui.auto_stat_targets = p.quintet_63;
    ui.auto_stat_bytes = p.auto_stat_split;
    ui.auto_stat_flags = flags;
    for (size_t i = 0; i < ui.stat_point_inputs.size(); ++i) {
        const uint32_t v = ui.auto_stat_targets[i];
        ui.stat_point_inputs[i] = v == 0 ? std::string() : std::to_string(v);
    }
}

}  // namespace

void ui_sync_with_world(UiState& ui, WorldState& world) {
    const uint64_t now = now_ns(world);
    ui.helper_running = world.local_player.helper_running;

    if (ui.helper_restart_guard && now < *ui.helper_restart_guard) {
        ui.offline_helper_prompt_open = false;
    } else {
        ui.helper_restart_guard.reset();
        if (world.offline_helper_active != 0 && !ui.auth.on_account_screens) {
            // The offline helper runs on the server now: the client closes.
            ui.offline_helper_prompt_open = false;
            ui.offline_start_guard.reset();
            ui.game_menu_open = false;
            ui.incinerate_modal.reset();
            ui.sale_confirm_modal.reset();
            ui.purchase_confirm_modal.reset();
            ui.split_modal.reset();
            ui.auth.exit_requested = true;
            ui.settings_block.quit_requested = true;
        }
        ui.offline_helper_prompt_open = false;
    }

    if (world.trade.trade_open) {
        ui.left_window = WindowKind::Trade;
        ui.right_window = WindowKind::Inventory;
    } else {
        if (ui.left_window == WindowKind::Trade) ui.left_window = WindowKind::Empty;
        if (ui.right_window == WindowKind::Trade) ui.right_window = WindowKind::Empty;
        if (!slot_holds(ui, WindowKind::Inventory)) {
            ui.incinerate_modal.reset();
            ui.sale_confirm_modal.reset();
            ui.split_modal.reset();
        }
    }

    // A guild sync that brings a new notice refreshes the editor's text, unless the player is
    // editing it; the copy then waits until editing ends.
    if (world.guild.notice != ui.guild_notice_mirrored && ui.focused_field != 4) {
        ui.guild_notice_mirrored = world.guild.notice;
        ui.guild_notice_input = world.guild.notice;
    }

    const bool suppressed = ui_world_hud_suppressed(world);
    if (suppressed) {
        ui.notice_remaining = 0.0f;
        ui.notice_visible = world_banner_seconds(world) > 0.01f;
    }

    // The map's identity: its number and the title version the map change bumps.
    const uint64_t token = (static_cast<uint64_t>(static_cast<uint32_t>(ws_current_map_id(world))) << 32) ^
                           world.map_title_version;
    if (token != ui.world_map_token) {
        ui.world_map_token = token;
        ui.focused_field = -1;
        ui.warp_confirm_open = false;
        ui.warp_destination = -1;
        ui.npc_anchor.flags = 0;
        if (ui.left_window == WindowKind::WorldMap) {
            ui.left_window = WindowKind::Empty;
        } else if (ui.right_window == WindowKind::WorldMap) {
            ui.right_window = ui.left_window;
            ui.left_window = WindowKind::Empty;
        }
        if (!suppressed) {
            if (!world.map_title.name.empty()) ui_show_notice(ui, world.map_title.name, world.map_title.subtitle);
        } else {
            ui.notice_remaining = 0.0f;
            ui.notice_visible = world_banner_seconds(world) > 0.01f;
        }
    }

    if (world.inventory_version != ui.stats_revision) {
        ui.stats_revision = world.inventory_version;
        sync_character_mirrors(ui, world.local_player, now);
        const HelperConfig& server = world.local_player.helper_config;
        if (ui.helper_edit_deadline && server != ui.helper_config && now < *ui.helper_edit_deadline) {
            // The player's own edit stays until the server has seen it.
        } else {
            ui.helper_edit_deadline.reset();
            ui.helper_config = server;
        }
        // A rate of 0 means the server sent none: the last one shown stays.
        if (world.exp_rate != 0) ui.server_rates[0] = world.exp_rate;
        ui.server_rates[1] = std::max<uint32_t>(world.exp_base_rate, 1);
        if (ui.vault_page >= kVaultTabs) ui.vault_page = 0;
    }
    // Every frame, before any window draws: drops and drawing use an unlocked bag page.
    if (ui.bag_page > world.bag_pages_unlocked) ui.bag_page = 0;
}

}  // namespace zo
