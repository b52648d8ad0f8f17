#include "render_engine/app/client_app/window_events.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "platform/utf8.h"
#include "render_engine/app/client_app/frame_tick.h"
#include "render_engine/app/client_app/guild_crest_dialog.h"
#include "render_engine/app/client_app/input_common.h"
#include "render_engine/app/client_app/input_gating.h"
#include "render_engine/app/client_app/key_events.h"
#include "render_engine/app/client_app/surface_frames.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/hud/minimap/minimap_route.h"
#include "shader_ui/panels/guild/guild_logo_upload.h"
#include "shader_ui/panels/input_and_scroll/mouse_drag.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/pending_confirm.h"
#include "shader_ui/panels/zo_helper/helper_session.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_input.h"
#include "world_sim/camera.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/content_state.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/hero/skill_casting.h"
#include "world_sim/hostility.h"
#include "world_sim/map_change.h"

namespace zo {
namespace {

constexpr float kPreviewYawPerPixel = 0.011f;
constexpr float kPreviewPitchPerPixel = 0.0045f;
constexpr float kPreviewPitchMin = 0.38f;
constexpr float kPreviewPitchMax = 1.68f;
constexpr float kPreviewDistancePerNotch = 0.52f;
constexpr float kPreviewDistanceMin = 4.2f;
constexpr float kPreviewDistanceMax = 10.6f;
constexpr float kPreviewMinWidth = 10.0f;
constexpr float kEstatePanPerPixel = 0.055f;
constexpr float kWheelPixelsPerNotch = 24.0f;
constexpr float kWheelMaxNotches = 4.0f;
constexpr float kWheelMinPixels = 0.01f;
constexpr float kMinimapZoomStep = 1.14f;
constexpr float kMinimapZoomMin = 0.5f;
constexpr float kMinimapZoomMax = 2.6f;
constexpr float kTabZoomMin = 0.35f;
constexpr float kTabZoomMax = 3.2f;
// Cursor positions far off the window still compare sanely as 32-bit floats.
constexpr double kCursorLimit = 1.0e6;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

float cursor_f32(double v) {
    if (!std::isfinite(v)) return 0.0f;
    return static_cast<float>(std::clamp(v, -kCursorLimit, kCursorLimit));
}

glm::vec2 screen_size(const EngineState& engine) {
    return {static_cast<float>(engine.render_targets.output_width),
            static_cast<float>(engine.render_targets.output_height)};
}

bool ban_modal(const EngineState& engine) { return engine.ui.auth.enforcement.has_value(); }

bool character_screen(const EngineState& engine) {
    const AuthScreenState& a = engine.ui.auth;
    return engine.world_ready && a.on_account_screens && a.logged_in && !a.create_form_open;
}

bool estate_camera(const WorldState& world) {
    return ws_current_map_id(world) == kEstateMapId && world.camera.mode == kCameraModeWide;
}

bool premium_preview_under(const EngineState& engine, float x, float y) {
    const UiState& ui = engine.ui;
    return engine.world_ready && !ui.auth.on_account_screens && ui.premium_shop_open &&
           ui.premium_preview.rect.w > kPreviewMinWidth && rect_contains(ui.premium_preview.rect, x, y);
}

void clear_path(HeroState& hero) {
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.target_tile_x = 0;
    hero.target_tile_z = 0;
}

// ---- window ------------------------------------------------------------------------------------

void on_resized(ClientApp& app, EventLoop& loop, PixelSize size, const InputServices&) {
    if (size.width == 0 || size.height == 0) return;  // minimised: the last configuration stays
    if (!app.surface || !app.device || !app.surface_config) return;
    // Showing the window reports its size once more; a swapchain that already fits stays.
    if (app.surface_needs_configure || size.width != app.surface_config->width ||
        size.height != app.surface_config->height) {
        app.surface_config->width = size.width;
        app.surface_config->height = size.height;
        // A frame still drawing keeps its swapchain: the frame after it configures the new one.
        if (app.pending_present) {
            app.surface_needs_configure = true;
        } else if (auto st = configure_window_surface(*app.surface, *app.device, *app.surface_config); !st) {
            if (window_has_no_area(app)) {
                app.surface_needs_configure = true;
            } else {
                end_run_with_error(app, loop,
                                   error_with_context(fmt::format("Configuring the window surface ({}) failed",
                                                                  describe_surface(*app.surface_config)),
                                                      std::move(st.error())));
                return;
            }
        } else {
            app.surface_needs_configure = false;
        }
    }
    // The render targets have a floor of their own; the surface keeps the window's true size.
    fit_render_targets_to_surface(app);
}

void on_dropped_file(ClientApp& app, const std::string& path, const InputServices& services) {
    if (!app.engine || app.engine->ui.auth.on_account_screens) return;
    EngineState& engine = *app.engine;
    // Only a regular file is read: a folder, a device or a pipe is never opened.
    auto status = file_status_nofollow(path);
    if (!status || status->kind != FileKind::Regular) {
        log_line("ClientApp", fmt::format("dropped path ignored (not a regular file): {}", path));
        return;
    }
    // The crest upload reports its own failures in the guild window; a drop has nothing to add.
    if (!services.guild_logo_upload(engine.ui, path, engine.world)) return;
    UiState& ui = engine.ui;
    if (trim_unicode_white_space(engine.world.local_player.guild_name).empty()) ui.actions.guild_tab = 1;
    if (ui.right_window != WindowKind::Guild && ui.left_window != WindowKind::Guild) {
        ui_toggle_window(ui, static_cast<uint8_t>(WindowKind::Guild));
    }
}

void on_focus(ClientApp& app, bool gained) {
    if (gained) return;
    app.right_held = false;
    app.left_held = false;
    app.walk_held = false;
    if (app.engine) app.engine->world.hero.skill_target = {};
}

void on_modifiers(ClientApp& app, KeyModifiers m) {
    app.shift_down = m.shift;
    app.alt_down = m.alt;
    app.ctrl_down = m.ctrl;
    if (!app.engine) return;
    app.engine->ui.shift_held = m.shift;
    app.engine->ui.alt_held = m.alt;
    app.engine->ui.control_held = m.ctrl;
    app.engine->world.forced_attack = m.ctrl;
}

// ---- cursor ------------------------------------------------------------------------------------

void clear_world_hover(WorldState& world) {
    world.hover_target.reset();
    world.entities.hover_entity.reset();
    world.hovered_player = HoverId32{};
    world.hovered_prop.kind = kPropKindNone;
}

void on_cursor_moved(ClientApp& app, double px, double py) {
    const float x = cursor_f32(px);
    const float y = cursor_f32(py);
    if (app.engine && ban_modal(*app.engine)) {
        app.last_cursor_pos = std::pair{px, py};
        app.engine->ui.cursor_pos = {x, y};
        clear_world_hover(app.engine->world);
        return;
    }
    if (app.engine && app.last_cursor_pos) {
        EngineState& engine = *app.engine;
        UiState& ui = engine.ui;
        WorldState& world = engine.world;
        const float dx = x - cursor_f32(app.last_cursor_pos->first);
        const float dy = y - cursor_f32(app.last_cursor_pos->second);
        const bool any_button = app.left_held || app.right_held || app.middle_held;
        const float w = screen_size(engine).x;
        if (character_screen(engine) && !ui.auth.delete_account_open) {
            if (any_button && !ui_hit_test(ui.click_regions, x, y) && x < w - kCharacterListColumn) {
                ui.character_preview_yaw += dx * kPreviewYawPerPixel;
            }
        } else if (engine.world_ready && !ui.auth.on_account_screens && ui.premium_shop_open && any_button) {
            PremiumPreview& p = ui.premium_preview;
            if (p.rect.w > kPreviewMinWidth && rect_contains(p.rect, x, y) &&
                !point_on_action_region(ui.click_regions, x, y)) {
                if (app.left_held && !app.right_held && !app.middle_held) {
                    p.yaw += dx * kPreviewYawPerPixel;
                    p.auto_turn = false;
                } else if (app.right_held || app.middle_held) {
                    p.pitch = std::clamp(p.pitch + dy * kPreviewPitchPerPixel, kPreviewPitchMin, kPreviewPitchMax);
                }
            }
        } else if (app.middle_held && !ui.auth.on_account_screens && !ui_blocks_world_input(ui)) {
            ws_camera_rotate(world.camera, dx);
        } else if (app.right_held && estate_camera(world) && !world.content.run_report &&
                   !ui_captures_point(ui, x, y, w) && !engine.minimap.tab_open && !in_minimap_box(x, y, w)) {
            ws_camera_pan_target(world.camera, -kEstatePanPerPixel * dx, kEstatePanPerPixel * dy, world.map);
        }
    }
    app.last_cursor_pos = std::pair{px, py};
    if (!app.engine) return;
    app.engine->ui.cursor_pos = {x, y};
    ui_on_mouse_move(app.engine->ui, x, y);
    app.hover_pick_pending = true;
}

// ---- wheel -------------------------------------------------------------------------------------

void on_wheel(ClientApp& app, const WindowEvent& event) {
    if (app.engine && ban_modal(*app.engine)) return;
    const float d = wheel_notches(event);
    if (!app.engine) return;
    EngineState& engine = *app.engine;
    UiState& ui = engine.ui;
    const float x = ui.cursor_pos.x;
    const float y = ui.cursor_pos.y;
    const float w = screen_size(engine).x;
    if (premium_preview_under(engine, x, y)) {
        PremiumPreview& p = ui.premium_preview;
        p.distance = std::clamp(p.distance - kPreviewDistancePerNotch * d, kPreviewDistanceMin, kPreviewDistanceMax);
        return;
    }
    if (ui_on_mouse_wheel(ui, x, y, w, d)) return;
    if (ui_blocks_world_input(ui)) return;
    const float factor = std::pow(kMinimapZoomStep, d);
    MinimapState& minimap = engine.minimap;
    if (minimap.tab_open) {
        minimap.tab_zoom = std::clamp(minimap.tab_zoom * factor, kTabZoomMin, kTabZoomMax);
        return;
    }
    if (in_minimap_box(x, y, w)) {
        minimap.minimap_zoom = std::clamp(minimap.minimap_zoom * factor, kMinimapZoomMin, kMinimapZoomMax);
        return;
    }
    ws_camera_zoom(engine.world.camera, d);
}

// ---- world click -------------------------------------------------------------------------------

void attack_player(HeroState& hero, uint32_t player_id) {
    // Player targets are negated ids; an id past the signed range stays at its end.
    const int64_t negated = -static_cast<int64_t>(player_id);
    hero.pending_attack = HeroEntityCommand{1, static_cast<int32_t>(std::max<int64_t>(negated, INT32_MIN))};
}

void use_prop(WorldState& world, const InteractiveProp& prop) {
    ws_hero_use_prop(world.hero, prop.kind, prop.position, prop.yaw, world.map);
}

// The living monster whose feet the ground point lies at, nearest first: a small or low body can
// pass under the ray's test, and the click then meant it, not the ground it stands on.
std::optional<int32_t> monster_at_feet(std::span<const WorldEntity> entities, glm::vec2 ground) {
    std::optional<int32_t> best;
    float best_d2 = 0.0f;
    for (const WorldEntity& e : entities) {
        if (e.is_monster == 0 || !entity_is_alive(e)) continue;
        const float r = std::max(1.45f * e.pick_radius, 0.62f);
        const float dx = e.position.x - ground.x;
        const float dz = e.position.z - ground.y;
        const float d2 = dx * dx + dz * dz;
        if (d2 <= r * r && (!best || d2 < best_d2)) {
            best = e.id;
            best_d2 = d2;
        }
    }
    return best;
}

void world_click(ClientApp& app, const InputServices& s) {
    EngineState& engine = *app.engine;
    UiState& ui = engine.ui;
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    const glm::vec2 cursor(ui.cursor_pos);
    const glm::vec2 screen = screen_size(engine);
    const glm::vec2 hero_ground(hero.position.x, hero.position.z);

    // 1. The minimap's header strip.
    const UiRect& strip = ui.minimap_header_strip;
    if (strip.w > 1.0f && !ui_covering_panel_open(ui) && rect_contains(strip, cursor.x, cursor.y)) {
        ui_reset_interaction_state(ui, world);
        return;
    }
    // 2. An item on the cursor goes to the ground.
    if (ui.held_item) {
        if (!cursor_keeps_clicks_off_world(engine)) drop_dragged_item_on_ground(engine, cursor.x, cursor.y, s.pick);
        return;
    }
    // 3. A cell of the minimap.
    if (auto cell = minimap_click_to_cell(engine.minimap, cursor, screen, hero_ground,
                                          world.camera.yaw * kDegreesToRadians,
                                          world.camera.pitch * kDegreesToRadians)) {
        ui_stop_helper_if_running(ui, world);
        const TileCell t = ws_tile_beside_npcs(world.map, world.entities.entities, hero.position,
                                               static_cast<uint8_t>(std::clamp(cell->x, 0, 255)),
                                               static_cast<uint8_t>(std::clamp(cell->y, 0, 255)));
        world.follow.reset();
        if (ws_hero_walk_to_tile(hero, world.map, t.x, t.z)) {
            minimap_set_route_target(engine.minimap, MinimapRouteTarget{1, t.x, t.z}, hero_ground);
            minimap_set_route_path(engine.minimap, hero.path);
        }
        return;
    }
    // 4. The rest of the minimap box does nothing.
    if (in_minimap_box(cursor.x, cursor.y, screen.x)) return;
    // 5. Ground loot under its label.
    if (world.hover_target) {
        const auto it = std::find_if(world.ground_loot.begin(), world.ground_loot.end(),
                                     [&](const GroundLoot& l) { return l.loot_id == *world.hover_target; });
        if (it == world.ground_loot.end()) return;
        world.follow.reset();
        clear_minimap_route(engine.minimap);
        const float px = static_cast<float>(it->tile_x) + 0.5f + it->offset_x;
        const float py = static_cast<float>(it->tile_y) + 0.5f + it->offset_y;
        const glm::vec3 point(px, s.pick.height_at(world.map, px, py), py);
        const float dx = px - hero_ground.x;
        const float dy = py - hero_ground.y;
        if (dx * dx + dy * dy <= kLootPickupSq) {
            world.pending_loot_pickup.reset();
            net_send_loot_pickup(world.net, it->loot_id);
        } else {
            world.pending_loot_pickup = it->loot_id;
            ws_hero_walk_to_point(hero, point, false, &world.map);
        }
        return;
    }
    // 6. A monster or an NPC.
    if (const auto entity = world.entities.hover_entity) {
        const auto& list = world.entities.entities;
        const auto it = std::find_if(list.begin(), list.end(), [&](const WorldEntity& e) { return e.id == *entity; });
        if (it != list.end() && it->is_monster == 0) ui_stop_helper_if_running(ui, world);
        world.follow.reset();
        clear_minimap_route(engine.minimap);
        clear_path(hero);
        ws_hero_target_entity(hero, *entity, list);
        return;
    }
    // 7. Another player: attack, or its context menu.
    if (world.hovered_player.found) {
        const uint32_t id = world.hovered_player.id;
        world.forced_attack = app.ctrl_down;
        world.follow.reset();
        clear_minimap_route(engine.minimap);
        clear_path(hero);
        const auto it = std::find_if(world.remote_players.begin(), world.remote_players.end(),
                                     [&](const RemotePlayer& p) { return static_cast<uint32_t>(p.record.player_id) == id; });
        const bool found = it != world.remote_players.end();
        const std::string name = found ? it->record.name : std::string();
        // The two record fields by which the attack rules accept a player before its zone.
        const bool open_target = found && (pr_always_hostile(it->record) != 0 || it->record.character_key == 0);
        const auto can_attack = [&] { return s.can_attack_player(world, static_cast<int32_t>(id)); };
        if (!app.alt_down && can_attack()) {
            attack_player(hero, id);
        } else if (open_target) {
            if (can_attack()) attack_player(hero, id);
        } else if (found) {
            ui.player_context_menu = PlayerContextMenu{name, id, cursor.x, cursor.y};
        }
        return;
    }
    // 8. A prop to sit on or lean against.
    if (world.hovered_prop.kind != kPropKindNone) {
        world.follow.reset();
        clear_minimap_route(engine.minimap);
        use_prop(world, world.hovered_prop);
        return;
    }
    // 9. The ground.
    const GroundPick pick = s.pick.pick_ground(world.camera, cursor, screen, world.map);
    if (!pick.hit) return;
    const glm::vec2 ground(pick.point.x, pick.point.z);
    ContentState& content = world.content;
    if (content.bastion.active) {
        if (auto spot = nearest_bastion_spot(content.bastion, ground)) {
            content.selected_tower_slot = spot;
            ws_push_ui_event(world, UiEvent{});
            return;
        }
    }
    content.selected_tower_slot.reset();
    if (estate_camera(world)) {
        if (auto facility = s.pick.estate_hotspot(ws_current_map_id(world), ground)) {
            content.selected_building = facility;
            ui.actions.facility_page = std::min<uint8_t>(*facility, 7);
            ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentListA)] = 0;  // the facility roster
            ui.actions.estate_tab = 0;
            ui.estate_open = true;
            if (world.net.probe_ok != 0) net_send_content_action(world.net, "ESTATE", "SYNC", 0, 0, 0, 0, 0);
            ws_push_ui_event(world, UiEvent{});
        } else {
            content.selected_building.reset();
        }
        return;
    }
    world.follow.reset();
    clear_minimap_route(engine.minimap);
    if (const auto monster = monster_at_feet(world.entities.entities, ground)) {
        clear_path(hero);
        ws_hero_target_entity(hero, *monster, world.entities.entities);
        return;
    }
    const InteractiveProp prop = nearest_ground_record(world.props, ground);
    if (prop.kind != kPropKindNone) {
        clear_path(hero);
        use_prop(world, prop);
        return;
    }
    app.walk_held = true;
    ws_hero_walk_to_point(hero, pick.point, false, &world.map);
}

// ---- buttons -----------------------------------------------------------------------------------

void on_left_press(ClientApp& app, EventLoop& loop, const InputServices& s) {
    app.left_held = true;
    if (!app.engine) return;
    EngineState& engine = *app.engine;
    UiState& ui = engine.ui;
    ui.left_button_down = true;
    app.walk_held = false;
    ui.shift_held = app.shift_down;
    const bool ui_took = ui_on_left_click(ui, ui.cursor_pos.x, ui.cursor_pos.y, screen_size(engine).x, engine.world);
    if (s.start_guild_crest_dialog(app, loop)) return;
    if (ui_took) return;
    if (rift_offer_holds_world(engine.world) || ui_blocks_world_input(ui)) {
        app.walk_held = false;
        return;
    }
    world_click(app, s);
}

void on_left_release(ClientApp& app, const InputServices& s) {
    app.left_held = false;
    app.walk_held = false;
    if (!app.engine) return;
    EngineState& engine = *app.engine;
    UiState& ui = engine.ui;
    ui.left_button_down = false;
    ui_end_mouse_drag(ui);
    if (!ui.held_item) return;
    const float x = ui.cursor_pos.x;
    const float y = ui.cursor_pos.y;
    const float gx = x - ui.held_item->grab_x;
    const float gy = y - ui.held_item->grab_y;
    // Closer than this the release belongs to the click that picked the item up.
    if (!(gx * gx + gy * gy >= kItemDropMinPixels * kItemDropMinPixels)) return;
    const float w = screen_size(engine).x;
    if (ui_captures_point(ui, x, y, w)) {
        ui.shift_held = app.shift_down;
        ui_on_left_click(ui, x, y, w, engine.world);
        return;
    }
    if (cursor_keeps_clicks_off_world(engine) || ui.auth.on_account_screens || rift_offer_holds_world(engine.world)) return;
    drop_dragged_item_on_ground(engine, x, y, s.pick);
}

void release_right(ClientApp& app) {
    app.right_held = false;
    app.engine->world.hero.skill_target = {};
}

void on_right_press(ClientApp& app, const InputServices& s) {
    app.right_held = true;
    if (!app.engine) return;
    EngineState& engine = *app.engine;
    UiState& ui = engine.ui;
    WorldState& world = engine.world;
    const glm::vec2 cursor(ui.cursor_pos);
    const glm::vec2 screen = screen_size(engine);
    if (ui.emote_wheel_open) {
        ui.emote_wheel_open = false;
        ui.emote_wheel.hover = false;
        release_right(app);
        return;
    }
    if (ui.held_item) {
        ui.held_item.reset();  // the drag is cancelled; the item never left its place
        return;
    }
    if (character_screen(engine) && cursor.x < screen.x - kCharacterListColumn && !ui.auth.delete_account_open) return;
    ui.shift_held = app.shift_down;
    if (ui_on_right_click(ui, cursor.x, cursor.y, screen.x, world) || cursor_keeps_clicks_off_world(engine) ||
        rift_offer_holds_world(world)) {
        release_right(app);
        return;
    }
    if (world.content.selected_tower_slot) {
        world.content.selected_tower_slot.reset();
        return;
    }
    if (estate_camera(world)) return;
    const GroundPick pick = s.pick.pick_ground(world.camera, cursor, screen, world.map);
    const glm::vec3 eye = ws_camera_eye(world.camera);
    world.forced_attack = app.ctrl_down;
    ws_refresh_hostile_targets(world);
    const float shake = ws_hero_cast_active_skill(world, false, eye,
                                                  pick.hit ? std::optional<glm::vec3>(pick.point) : std::nullopt,
                                                  world.entities, world.net, world.map);
    if (shake > 0.0f && engine.render_config.camera_shake) ws_camera_add_shake(world.camera, shake);
}

void on_mouse_button(ClientApp& app, EventLoop& loop, MouseButton button, bool pressed, const InputServices& s) {
    if (pressed && app.hover_pick_pending) {
        if (app.engine) pick_hover_target_in(*app.engine, app.shown_scene, s.pick);
        app.hover_pick_pending = false;
    }
    if (app.engine && ban_modal(*app.engine)) {
        // Only the modal's own button acts.
        EngineState& engine = *app.engine;
        app.left_held = false;
        app.walk_held = false;
        engine.ui.left_button_down = pressed && button == MouseButton::Left;
        if (pressed && button == MouseButton::Left) {
            ui_on_left_click(engine.ui, engine.ui.cursor_pos.x, engine.ui.cursor_pos.y, screen_size(engine).x,
                             engine.world);
        }
        return;
    }
    switch (button) {
        case MouseButton::Left:
            if (pressed) {
                on_left_press(app, loop, s);
            } else {
                on_left_release(app, s);
            }
            return;
        case MouseButton::Right:
            if (pressed) {
                on_right_press(app, s);
            } else {
                app.right_held = false;
                if (app.engine) app.engine->world.hero.skill_target = {};
            }
            return;
        case MouseButton::Middle: app.middle_held = pressed; return;
        case MouseButton::Other: return;
    }
}

}  // namespace

const InputServices& default_input_services() {
    static const InputServices services = [] {
        InputServices s;
        s.can_attack_player = [](const WorldState& world, int32_t id) { return ws_can_attack_player(world, id); };
        s.guild_logo_upload = guild_logo_upload;
        s.start_guild_crest_dialog = start_guild_crest_dialog;
        s.apply_window_mode = apply_window_mode;
        return s;
    }();
    return services;
}

float wheel_notches(const WindowEvent& wheel) {
    const float y = std::isfinite(wheel.y) ? static_cast<float>(std::clamp(wheel.y, -1.0e30, 1.0e30)) : 0.0f;
    if (wheel.wheel_kind == WheelDeltaKind::Pixels) {
        if (std::fabs(y) < kWheelMinPixels) return 0.0f;
        return std::clamp(y / kWheelPixelsPerNotch, -kWheelMaxNotches, kWheelMaxNotches);
    }
    return y;
}

void handle_window_event(ClientApp& app, EventLoop& loop, WindowId id, const WindowEvent& event) {
    handle_window_event(app, loop, id, event, default_input_services());
}

void handle_window_event(ClientApp& app, EventLoop& loop, WindowId id, const WindowEvent& event,
                         const InputServices& services) {
    if (!app.window || window_id(*app.window) != id) return;
    switch (event.kind) {
        case WindowEventKind::CloseRequested:
            // No confirmation; a running update watches the flag and stops.
            if (app.boot_progress) request_boot_shutdown(*app.boot_progress);
            exit_event_loop(loop);
            return;
        case WindowEventKind::Resized: on_resized(app, loop, event.size, services); return;
        case WindowEventKind::DroppedFile: on_dropped_file(app, event.path, services); return;
        case WindowEventKind::Focused: on_focus(app, event.flag); return;
        case WindowEventKind::ModifiersChanged: on_modifiers(app, event.modifiers); return;
        case WindowEventKind::RedrawRequested: frame_tick(app, loop); return;
        case WindowEventKind::KeyboardInput: handle_key_event(app, loop, event, services); return;
        case WindowEventKind::CursorMoved: on_cursor_moved(app, event.x, event.y); return;
        case WindowEventKind::MouseWheel: on_wheel(app, event); return;
        case WindowEventKind::MouseInput: on_mouse_button(app, loop, event.button, event.flag, services); return;
        default: return;  // cursor left, minimise and restore: nothing to do here
    }
}

}  // namespace zo
