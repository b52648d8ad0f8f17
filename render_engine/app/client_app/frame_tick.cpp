#include "render_engine/app/client_app/frame_tick.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/gpu/gpu_memory_usage.h"
#include "platform/log.h"
#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/app/client_app/crash_hook.h"
#include "render_engine/app/client_app/guild_crest_dialog.h"
#include "render_engine/app/client_app/input_gating.h"
#include "render_engine/app/client_app/loading_screen_residency.h"
#include "render_engine/app/client_app/stage_warmup.h"
#include "render_engine/app/client_app/surface_frames.h"
#include "render_engine/app/client_app/window_cursor.h"
#include "render_engine/app/client_app/world_picking.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/gpu_memory_report.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/engine/world_residency.h"
#include "render_engine/hud/minimap/minimap_route.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "shader_ui/panels/auth_realm/auth_screen_state.h"
#include "shader_ui/panels/auth_realm/auth_screens.h"
#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/npc_dialog_router.h"
#include "shader_ui/panels/zo_helper/helper_session.h"
#include "shader_ui/ui_frame_update.h"
#include "world_sim/camera.h"
#include "world_sim/content_state.h"
#include "world_sim/entities/combat.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/hero/skill_casting.h"
#include "world_sim/hostility.h"
#include "world_sim/map_change.h"
#include "world_sim/world_tick.h"
#include "zo_audio/audio_controller.h"

namespace zo {
namespace {

constexpr float kFadeStepMin = 0.001f;
constexpr float kFadeStepMax = 0.05f;
constexpr float kGatewayRevealRate = 1.85f;    // per second of clamped frame time
constexpr float kGatewayRevealFrom = 0.96f;    // displayed loading progress
constexpr float kGatewayAlphaStart = 0.28f;
constexpr float kGatewayAlphaSpan = 0.68f;
constexpr float kSplashFadeRate = 2.8f;
constexpr float kVisibleAlpha = kLoadingScreenVisibleAlpha;
constexpr uint8_t kLoadingStageCount = 7;
constexpr uint8_t kMaxBootWindowMode = 2;  // windowed, borderless, fullscreen
constexpr uint8_t kBackdropStage = 3;
constexpr uint32_t kPermilleFull = 1000;

void report_boot_failure(ClientApp& app, EventLoop& loop, std::string_view caption, const std::string& text) {
    write_crash_report(text);  // also echoes the text to the standard error stream
    show_error_box(caption, text);
    app.boot_failure_reported = true;
    exit_event_loop(loop);
}

// The engine state from the boot, made ready for its first frame.
void install_engine_state(ClientApp& app, EventLoop& loop, std::unique_ptr<EngineState> engine,
                          std::shared_ptr<const PackSet> packs) {
    audio_start(app.audio);
    if (!app.cursor_set && packs) {
        if (std::optional<CursorSet> set = load_cursor_set(loop, *packs)) {
            if (app.window) set_cursor(*app.window, set->default_cursor);
            app.applied_cursor_kind = CursorKind::Default;
            app.cursor_set = std::move(set);
        }
    }
    engine->world_ready = true;
    engine->ui.auth.on_account_screens = true;  // the client starts at the account screens
    WorldState& world = engine->world;
    if (world.day_phase_override == kDayPhaseFollowClock) {
        world.day_phase = day_phase_for_hour(world.clock.local_time().hour);
    }
    // F11 on the loading screen chose the window's mode before these settings existed: the choice
    // stays (and is saved) rather than the settings putting the old mode back on the first frame.
    if (app.applied_window_mode != std::min<uint8_t>(app.boot_render_config.window_mode, kMaxBootWindowMode)) {
        engine->render_config.window_mode = app.applied_window_mode;
        engine->ui.settings_block.settings.window_mode = app.applied_window_mode;
        engine->ui.settings_block.save_pending = true;
    }
    app.engine = std::move(engine);
    app.packs = std::move(packs);
    // A window resized while the boot ran: the targets follow the surface before the first frame.
    fit_render_targets_to_surface(app);
    app.account_screens_at = std::chrono::steady_clock::now();
    log_line("ClientApp", "engine state installed: the account screens are up");
    // What the boot freed (its loaders' buffers, the uploads' room) goes back before the login form.
    give_memory_back(app.engine->device, "after the boot");
    log_gpu_memory(app.engine->device, "at the account screens",
                   describe_pipeline_sets(pipeline_set_counts(app.engine->pipelines)));
}

float fade_step(float dt) { return std::min(kFadeStepMax, std::max(kFadeStepMin, dt)); }

// A software device draws each login frame in more than the step cap, so capped steps would
// stretch the reveal over eleven slow frames (seconds), and the loading screen's fade out over the
// world's first frames likewise. There they follow the clock, as they do on a GPU; one frame still
// takes at most this much of them, so a stall does not skip the fade.
constexpr float kCpuRevealStepMax = 0.25f;
float reveal_step(float dt, bool cpu_adapter) {
    return cpu_adapter ? std::min(kCpuRevealStepMax, std::max(kFadeStepMin, dt)) : fade_step(dt);
}

bool on_estate_camera(const WorldState& world) {
    return ws_current_map_id(world) == kEstateMapId && world.camera.mode == kCameraModeWide;
}

AudioUiInput audio_input(const UiState& ui) {
    AudioUiInput in;
    audio_ui_input_settings(in, ui.settings_block.settings);
    in.account_screens_shown = ui.auth.on_account_screens;
    in.window_slots = {static_cast<uint8_t>(ui.left_window), static_cast<uint8_t>(ui.right_window)};
    in.centre_notice_time_left = ui.notice_visible ? ui.notice_remaining : 0.0f;
    in.shop_open = ui.premium_shop_open;
    in.shop_tab = ui.premium_shop_tab;
    in.shop_show_equipped = ui.shop_preview_equipped;
    in.shop_dance_sel = ui.shop_dance;
    in.shop_hover_dance = ui.shop_hover_dance;
    in.dance_ids = dance_clip_keys();
    return in;
}

// Held buttons go on acting on the world while the cursor stays on it.
void continue_held_buttons(ClientApp& app, EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    pick_hover_target(engine);
    app.hover_pick_pending = false;
    if (rift_offer_holds_world(world)) {
        app.walk_held = false;
        app.right_held = false;
        hero.skill_target = {};
        return;
    }
    if (app.walk_held && !cursor_keeps_clicks_off_world(engine) && !world.entities.hover_entity &&
        !world.hovered_player.found && world.hovered_prop.kind == kPropKindNone && world.ground_pick.hit) {
        engine.minimap.marker.active = 0;
        engine.minimap.route.clear();
        world.follow.reset();
        ws_hero_walk_to_point(hero, world.ground_pick.point, true, &world.map);
    }
    if (app.right_held && !cursor_keeps_clicks_off_world(engine) && !on_estate_camera(world)) {
        const glm::vec3 eye = ws_camera_eye(world.camera);
        world.forced_attack = app.ctrl_down;
        ws_refresh_hostile_targets(world);
        const std::optional<glm::vec3> ground =
            world.ground_pick.hit ? std::optional<glm::vec3>(world.ground_pick.point) : std::nullopt;
        const float shake = ws_hero_cast_active_skill(world, true, eye, ground, world.entities, world.net, world.map);
        if (shake > 0.0f && engine.render_config.camera_shake) ws_camera_add_shake(world.camera, shake);
    }
}

// A walk the UI asked for becomes the hero's walk and the minimap's route.
void take_walk_request(EngineState& engine) {
    WorldState& world = engine.world;
    if (!world.walk_request) return;
    const WalkTileRequest asked = *world.walk_request;
    world.walk_request.reset();
    ui_stop_helper_if_running(engine.ui, world);
    const TileCell tile = ws_tile_beside_npcs(world.map, world.entities.entities, world.hero.position, asked.x, asked.y);
    if (!ws_hero_walk_to_tile(world.hero, world.map, tile.x, tile.z)) return;
    const glm::vec2 hero{world.hero.position.x, world.hero.position.z};
    minimap_set_route_target(engine.minimap, MinimapRouteTarget{1, tile.x, tile.z}, hero);
    minimap_set_route_path(engine.minimap, world.hero.path);
}

// The login screen: the loading screen's backdrop with the login UI fading in over it.
void record_login_screen(ClientApp& app, EngineState& engine, gpu::CommandEncoder& encoder, gpu::TextureView view,
                         gpu::Texture texture, uint32_t w, uint32_t h, float dt, bool draw_ui_cursor) {
    app.splash_fade = 1.0f;
    if (!app.boot_splash || app.boot_splash->displayed_progress >= kGatewayRevealFrom) {
        if (app.gateway_reveal < 1.0f && app.reveal_frames++ == 0) app.reveal_started_at = std::chrono::steady_clock::now();
        app.gateway_reveal =
            std::min(1.0f, app.gateway_reveal + kGatewayRevealRate * reveal_step(dt, engine.render_config.cpu_adapter));
    }
    if (!app.login_whole_logged && app.gateway_reveal >= 1.0f) {
        app.login_whole_logged = true;
        const auto now = std::chrono::steady_clock::now();
        const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
        // The target: within 3 s of the splash closing (the engine's start), first start or later.
        log_line("ClientApp", fmt::format("login form drawn whole: revealed over {} frames in {} ms, {} ms after the "
                                          "account screens came up, {} ms after the engine's start (the launcher's "
                                          "splash closed; target 3000 ms)",
                                          app.reveal_frames, ms(now - app.reveal_started_at),
                                          ms(now - app.account_screens_at), ms(now - app.engine_started_at)));
    }
    if (app.boot_splash) {
        draw_boot_splash(*app.boot_splash, encoder, engine.queue ? engine.queue : *app.queue, view, texture, w, h, 1.0f,
                         kBackdropStage, 1.0f, app.gateway_reveal, dt);
    }
    const float a = std::clamp((app.gateway_reveal - kGatewayAlphaStart) / kGatewayAlphaSpan, 0.0f, 1.0f);
    const float alpha = a * a * (3.0f - 2.0f * a);
    if (alpha > kVisibleAlpha) draw_auth_gateway_overlay(engine, encoder, view, draw_ui_cursor, alpha, app.smoothed_fps);
}

// The entry's steps are timed from the ENTER WORLD click, which the account screens stamped.
void begin_world_entry(ClientApp& app, EngineState& engine) {
    ClientApp::WorldEntry entry;
    entry.at = std::chrono::steady_clock::now();
    const uint64_t clicked = std::exchange(engine.ui.auth.enter_clicked_ns, 0);
    entry.clicked = clicked != 0;
    entry.from_ns = clicked != 0 ? clicked : engine.world.clock.monotonic_ns();
    app.world_entry = entry;
    ClientApp::CharacterScreenFrames& shown = app.character_screen_frames;
    if (shown.frames > 1)
        log_line("ClientApp", fmt::format("character screen left: {} frames presented there, at most {} ms apart",
                                          shown.frames, shown.longest_gap_ms));
    shown = {};
}
uint64_t ms_between(uint64_t from_ns, uint64_t to_ns) { return to_ns > from_ns ? (to_ns - from_ns) / 1000000 : 0; }
std::string_view entry_origin(const ClientApp::WorldEntry& entry) {
    return entry.clicked ? "the ENTER WORLD click" : "entering the world";
}

// The first world frame is presented once the frame count passes what it was as that frame was
// recorded.
void note_world_entry_presented(ClientApp& app, const EngineState& engine) {
    if (!app.world_entry || app.world_entry->first_presented || !app.world_entry->first_recorded_after) return;
    ClientApp::WorldEntry& entry = *app.world_entry;
    if (app.frames_presented <= *entry.first_recorded_after) return;
    entry.first_presented = true;
    log_line("ClientApp", fmt::format("first world frame presented {} ms after {}",
                                      ms_between(entry.from_ns, engine.world.clock.monotonic_ns()), entry_origin(entry)));
}

// A world frame recorded since the entry. The line comes as the frame after the first one without
// the loading screen is recorded: that one has been presented by then.
void note_world_entry_frame(ClientApp& app, const EngineState& engine) {
    if (!app.world_entry || app.world_entry->logged) return;
    ClientApp::WorldEntry& entry = *app.world_entry;
    ++entry.frames;
    entry.clear_frames = app.splash_fade <= kVisibleAlpha ? entry.clear_frames + 1 : 0;
    if (entry.clear_frames < 2) return;
    entry.logged = true;
    const uint64_t now = engine.world.clock.monotonic_ns();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - entry.at);
    // The character stage may have faded the loading screen out already.
    const std::string fade = entry.fade_frames == 0
                                 ? std::string("no fade: the loading screen was gone before")
                                 : fmt::format("its fade took {} frames in {} ms", entry.fade_frames,
                                               ms_between(entry.fade_from_ns, now));
    log_line("ClientApp", fmt::format("world shown whole {} ms after entering it, the loading screen over its first "
                                      "{} of {} frames ({} ms after {}; {} of them waited for the world's pipelines, "
                                      "{})",
                                      ms.count(), entry.frames - 2, entry.frames - 1, ms_between(entry.from_ns, now),
                                      entry_origin(entry), entry.wait_frames, fade));
}

// The loading screen over the world's entry, its bar at `share` and its line saying what it waits for.
void record_loading_line(ClientApp& app, EngineState& engine, gpu::CommandEncoder& encoder, gpu::TextureView view,
                         gpu::Texture texture, uint32_t w, uint32_t h, float share, std::string line, float dt) {
    if (!app.boot_splash) return;
    BootSplashRenderer& splash = *app.boot_splash;
    if (app.splash_fade < 1.0f) splash.displayed_progress = share;  // the first such frame: the bar starts here
    app.splash_fade = 1.0f;
    splash.status_text = std::move(line);
    draw_boot_splash(splash, encoder, engine.queue ? engine.queue : *app.queue, view, texture, w, h, share,
                     kBackdropStage, 1.0f, 0.0f, dt);
}

// The world or the character screens, with the loading screen fading out over the first frames.
void record_game_picture(ClientApp& app, EngineState& engine, gpu::CommandEncoder& encoder, gpu::TextureView view,
                         gpu::Texture texture, uint32_t w, uint32_t h, float dt, bool draw_ui_cursor) {
    app.gateway_reveal = 1.0f;
    ClientApp::WorldEntry* entry = app.world_entry ? &*app.world_entry : nullptr;
    const bool first = entry && !entry->first_recorded_after;
    if (first) entry->fade_from_ns = engine.world.clock.monotonic_ns();
    if (!stage_warmup_applies(app.stage_warmup, engine)) {
        engine.gpu_ops.render_frame(engine, encoder, view, app.smoothed_fps, draw_ui_cursor);
    } else if (!record_stage_frame(app.stage_warmup, engine, encoder, view, texture, w, h, app.smoothed_fps,
                                   draw_ui_cursor)) {
        // The frame still warms behind the screen: the list over the login backdrop meanwhile, or
        // the loading screen saying so.
        if (engine.ui.auth.on_account_screens) {
            record_login_screen(app, engine, encoder, view, texture, w, h, dt, draw_ui_cursor);
        } else {
            if (entry) ++entry->wait_frames;
            record_loading_line(app, engine, encoder, view, texture, w, h, 1.0f,
                                fmt::format(fmt::runtime(app.stage_warmup.for_settings ? kPreparingSettingsShadersTemplate
                                                                                        : kPreparingWorldShadersTemplate),
                                            app.stage_warmup.frames),
                                dt);
        }
        return;
    }
    if (first) {
        entry->first_recorded_after = app.frames_presented;
        const uint64_t now = engine.world.clock.monotonic_ns();
        log_line("ClientApp", fmt::format("first world frame recorded {} ms after {} (in {} ms)",
                                          ms_between(entry->from_ns, now), entry_origin(*entry),
                                          ms_between(entry->fade_from_ns, now)));
    }
    if (!app.world_memory_logged && !engine.ui.auth.on_account_screens) {
        app.world_memory_logged = true;
        // What the account screens freed and the world's loading left spare goes back first.
        gpu::trim_device_memory(engine.device);
        log_gpu_memory(engine.device, "at the world's first frame",
                       describe_pipeline_sets(pipeline_set_counts(engine.pipelines)));
    }
    if (app.splash_fade <= kVisibleAlpha) return;
    app.splash_fade = std::max(0.0f, app.splash_fade - kSplashFadeRate * reveal_step(dt, engine.render_config.cpu_adapter));
    if (entry && app.splash_fade > kVisibleAlpha) ++entry->fade_frames;
    if (app.boot_splash) {
        draw_boot_splash(*app.boot_splash, encoder, engine.queue ? engine.queue : *app.queue, view, texture, w, h, 1.0f,
                         kBackdropStage, app.splash_fade, 1.0f, dt);
    }
}

// The world's first frame waits for the sets it draws with on the loading screen, its bar and
// count following the build; the picture then fades out over the world as after the boot.
void record_world_wait(ClientApp& app, EngineState& engine, gpu::CommandEncoder& encoder, gpu::TextureView view,
                       gpu::Texture texture, uint32_t w, uint32_t h, float dt) {
    if (app.world_entry) ++app.world_entry->wait_frames;
    const WorldBuildCount count = world_pipelines_made(engine.pipelines);
    const float share = count.total ? static_cast<float>(count.made) / static_cast<float>(count.total) : 1.0f;
    record_loading_line(app, engine, encoder, view, texture, w, h, share,
                        fmt::format(fmt::runtime(kBuildingPipelinesTemplate), count.made, count.total), dt);
}

// GPU pass timing, where started: the last frame's times are read (it has been shown before this
// one is recorded) and this frame's are resolved at its end. A read that fails is logged.
void read_pass_times(PassTiming& timing) {
    if (auto st = pass_timing_read(timing); !st) log_line("Render", error_text(st.error()));
}
void end_timed_frame(ClientApp& app, EngineState* engine, gpu::CommandEncoder& encoder) {
    if (engine) pass_timing_end_frame(engine->pass_timing, encoder);
    if (app.boot_splash) pass_timing_end_frame(app.boot_splash->pass_timing, encoder);
}

struct GameFrameContext {
    ClientApp* app;
    EngineState* engine;
    float dt;
    bool world_sets;  // the character stage and the world draw with them
};

bool loading_frame_due(ClientApp& app, bool last_step);
void note_loading_frame_out(ClientApp& app, FrameOutcome shown);

// The exit the account screens or the game menu asked for, with the restart an update asked for.
void close_for_exit(ClientApp& app, EventLoop& loop) {
    if (app.engine->ui.auth.update_restart && app.services.start_own_executable) {
        static const std::array<std::string, 1> kRelaunchArgs{std::string(kRelaunchForUpdateArg)};
        // The client closes either way; a restart that cannot start leaves a log line.
        if (auto started = app.services.start_own_executable(kRelaunchArgs); !started) {
            log_line("ClientApp", "restart for the update not started: " + error_text(started.error()));
        }
    }
    exit_event_loop(loop);
}

// The frame's time passes in the world (in steps a world tick can take), the UI, the sound and the
// day's light.
void advance_world_and_ui(ClientApp& app, EngineState& engine, float dt, bool in_world) {
    WorldState& world = engine.world;
    UiState& ui = engine.ui;
    // Every text now in the list was drawn by the last frame; new ones wait for the next.
    world.entities.texts_wait_for_frames = true;
    ws_combat_texts_drawn(world.entities);
    const WorldSteps steps = world_steps_for_frame(dt);
    for (uint32_t i = 0; i < steps.count; ++i) ws_world_tick(world, steps.seconds, in_world);
    ui_update_frame(ui, dt, world);
    take_walk_request(engine);
    ui_process_session_events(ui, world);
    update_audio_for_frame(app.audio, dt, world, audio_input(ui));
    if (world.day_phase_override == kDayPhaseFollowClock &&
        std::fmod(world.world_clock, kDayPhaseRefreshSeconds) < static_cast<float>(steps.count) * steps.seconds) {
        world.day_phase = day_phase_for_hour(world.clock.local_time().hour);
    }
}

void game_frame(ClientApp& app, EventLoop& loop, float dt) {
    EngineState& engine = *app.engine;
    UiState& ui = engine.ui;
    WorldState& world = engine.world;

    if (ui.auth.exit_requested || ui.settings_block.quit_requested) {
        close_for_exit(app, loop);
        return;
    }
    engine.frame_dt = std::clamp(dt, kMinFrameSeconds, kMaxFrameSeconds);
    poll_guild_crest_answer(app);
    if (world.hero.talk_npc_name) {
        const std::string name = std::move(*world.hero.talk_npc_name);
        world.hero.talk_npc_name.reset();
        route_npc_dialog(ui, name, world);
    }
    const bool in_world = !ui.auth.on_account_screens;
    if (!in_world) {
        app.world_entry.reset();
    } else if (!app.world_entry) {
        begin_world_entry(app, engine);
    }
    note_world_entry_presented(app, engine);
    if (in_world) continue_held_buttons(app, engine);
    advance_world_and_ui(app, engine, dt, in_world);
    if (auto st = follow_world_sets(engine, app.heap_give_back_in); !st) {
        // As the boot thread's fault would have ended the run, with its message logged.
        log_line("Boot", fmt::format("boot thread failed: {}", error_text(st.error())));
        report_boot_failure(app, loop, kBootThreadPanicCaption, std::string(kBootThreadGoneText));
        return;
    }
    if (auto st = follow_world_residency(engine, app.packs.get()); !st) {
        end_run_with_error(app, loop, std::move(st.error()));
        return;
    }
    static const std::string kLabel(kGameFrameLabel);
    EnginePipelines& pipelines = engine.pipelines;
    GameFrameContext ctx{&app, &engine, dt, world_sets_ready(pipelines)};
    // Between frames: a settings change whose pipelines were built behind the frames takes effect,
    // and they warm before the screen shows them (one that built nothing has nothing new to draw).
    // Before the loading screen is fitted: the warm-up shows it from this frame.
    const bool built_behind = settings_pipelines_pending(pipelines);
    if (ctx.world_sets && follow_settings_change(engine, app.smoothed_fps) && built_behind)
        stage_warmup_after_settings(app.stage_warmup, engine);
    if (auto st = fit_loading_screen(app, loading_screen_drawn(app, ui.auth.on_account_screens, ctx.world_sets)); !st) {
        end_run_with_error(app, loop, std::move(st.error()));
        return;
    }
    // The world's entry waiting for its sets shows the loading screen, paced by its cost as at the
    // boot where the device shares the cores: drawn at the game's rate it took most of two cores
    // from the build it waits for.
    LoadingScreenPace& pace = app.loading_pace;
    const bool paced_wait = pace.by_cost && !ui.auth.on_account_screens && !ctx.world_sets;
    if (paced_wait) {
        pace.dt += dt;
        if (!loading_frame_due(app, false)) return;
        ctx.dt = pace.dt;
        pace.dt = 0.0f;
        pace.started_ns = app.pacer.ops.now_ns();
    } else {
        pace.drawing = false;  // a later wait measures its own frames
    }
    world_pipelines_frame_begins(pipelines);
    auto shown = present_frame(app, kLabel,
                               [&ctx](gpu::CommandEncoder& encoder, gpu::TextureView view, gpu::Texture texture,
                                      uint32_t w, uint32_t h) {
                                   ClientApp& a = *ctx.app;
                                   EngineState& e = *ctx.engine;
                                   const bool draw_ui_cursor = !a.cursor_set;
                                   const bool warmed_frame = ctx.world_sets && stage_warmup_applies(a.stage_warmup, e);
                                   read_pass_times(e.pass_timing);
                                   if (a.boot_splash) read_pass_times(a.boot_splash->pass_timing);
                                   if (e.ui.auth.on_account_screens && (!e.ui.auth.logged_in || !ctx.world_sets)) {
                                       record_login_screen(a, e, encoder, view, texture, w, h, ctx.dt, draw_ui_cursor);
                                   } else if (!ctx.world_sets) {
                                       record_world_wait(a, e, encoder, view, texture, w, h, ctx.dt);
                                   } else {
                                       record_game_picture(a, e, encoder, view, texture, w, h, ctx.dt, draw_ui_cursor);
                                       // As the frame drew it: its set-up fits the camera to the
                                       // screen first (the world's field of view after the stage's).
                                       record_pick_scene(a.drawn_scene, e.world);
                                   }
                                   if (!warmed_frame) stage_warmup_not_drawn(a.stage_warmup, e);
                                   if (!e.ui.auth.on_account_screens) note_world_entry_frame(a, e);
                                   end_timed_frame(a, &e, encoder);
                               });
    // A frame the device still draws ends when the tick that finds it shown comes.
    if (!shown || *shown != FrameOutcome::Drawing) world_pipelines_frame_ends(pipelines);
    if (!shown) {
        end_run_with_error(app, loop, std::move(shown.error()));
        return;
    }
    note_world_entry_presented(app, engine);
    if (*shown == FrameOutcome::Reconfigured) return;  // nothing shown, nothing to wait for
    if (paced_wait && (*shown == FrameOutcome::Presented || *shown == FrameOutcome::Drawing)) {
        note_loading_frame_out(app, *shown);
        return;  // the rest before the next one is the pace
    }
    // A frame still drawing counts as shown for the pace: it is presented by a later tick.
    const bool focused = app.window && has_focus(*app.window);
    const RenderConfig& rc = engine.render_config;
    // A window without area shows nothing: it waits at the lowest pace rather than spin.
    const uint32_t target = *shown == FrameOutcome::Presented || *shown == FrameOutcome::Drawing
                                ? game_frame_fps_target(rc.fps_cap, rc.bg_fps_cap, app.window.has_value(), focused)
                                : kPacerLowestRate;
    pace_frame(app.pacer, target);
}

// A paced loading-screen frame went out: its cost is known once it is shown (a frame the device
// still draws is measured by the tick that finds it shown).
void note_loading_frame_out(ClientApp& app, FrameOutcome shown) {
    LoadingScreenPace& pace = app.loading_pace;
    ++pace.frames;
    if (shown == FrameOutcome::Drawing) {
        pace.drawing = true;
    } else {
        pace.shown_ns = app.pacer.ops.now_ns();
        pace.cost_ns = pace.shown_ns > pace.started_ns ? pace.shown_ns - pace.started_ns : 0;
    }
}

// Whether the next loading-screen frame may start, on a CPU adapter where its own cost paces it.
// A rest longer than a slice is taken one slice per tick, so the loop hears events and stop
// requests in between; a shorter one is slept out here and the frame follows.
bool loading_frame_due(ClientApp& app, bool last_step) {
    LoadingScreenPace& pace = app.loading_pace;
    const uint64_t now = app.pacer.ops.now_ns();
    if (pace.drawing) {
        // The tick saw the frame shown just before it came here.
        pace.drawing = false;
        pace.shown_ns = now;
        pace.cost_ns = now > pace.started_ns ? now - pace.started_ns : 0;
    }
    const std::optional<uint64_t> rest = loading_screen_rest_ns(
        LoadingFrameCase{true, app.loading_screen_fps_cap, pace.cost_ns, pace.frames == 0, last_step});
    const uint64_t due = pace.shown_ns + rest.value_or(0);
    if (due <= now) return true;
    const uint64_t left = due - now;
    pacer_wait_until(app.pacer, now + std::min(left, kLoadingRestSliceNs));
    return left <= kLoadingRestSliceNs;
}

// The loading screen before the engine state exists: one frame from the shared progress, paced only
// where the adapter shares the boot's cores.
void boot_frame(ClientApp& app, EventLoop& loop, float dt) {
    if (!app.boot_splash || !app.surface || !app.surface_config || !app.queue || !app.device) return;
    audio_sync_settings(app.audio);
    LoadingScreenPace& pace = app.loading_pace;
    const uint32_t permille = std::min<uint32_t>(app.boot_progress->progress_permille.load(), kPermilleFull);
    if (pace.by_cost) {
        pace.dt += dt;
        const bool last_step = permille >= kPermilleFull && !pace.last_step_drawn;
        if (!loading_frame_due(app, last_step)) return;
        dt = pace.dt;
        pace.dt = 0.0f;
        pace.started_ns = app.pacer.ops.now_ns();
        if (last_step) pace.last_step_drawn = true;
    }
    static const std::string kLabel(kBootSplashFrameLabel);
    auto shown = present_frame(app, kLabel, [&](gpu::CommandEncoder& encoder, gpu::TextureView view,
                                                gpu::Texture texture, uint32_t w, uint32_t h) {
        sync_boot_texts(*app.boot_splash, *app.boot_progress);
        const uint8_t stage = std::min<uint8_t>(app.boot_progress->stage.load(), kLoadingStageCount);
        read_pass_times(app.boot_splash->pass_timing);
        draw_boot_splash(*app.boot_splash, encoder, *app.queue, view, texture, w, h, static_cast<float>(permille) * 0.001f,
                         stage, 1.0f, 0.0f, dt);
        end_timed_frame(app, nullptr, encoder);
    });
    if (!shown) {
        end_run_with_error(app, loop, std::move(shown.error()));
        return;
    }
    const bool went_out = *shown == FrameOutcome::Presented || *shown == FrameOutcome::Drawing;
    if (pace.by_cost && went_out) note_loading_frame_out(app, *shown);
    if (*shown == FrameOutcome::Skipped) {
        pace_frame(app.pacer, kPacerLowestRate);
    } else if (went_out && app.loading_screen_fps_cap != 0 && !pace.by_cost) {
        pace_frame(app.pacer, app.loading_screen_fps_cap);
    }
}

}  // namespace

BootPoll take_boot_result(ClientApp& app, EventLoop& loop) {
    if (app.engine || !app.boot_results) return BootPoll::NotWaiting;
    BootResult result;
    const RecvStatus status = app.boot_results->try_recv(result);
    if (status == RecvStatus::Empty) return BootPoll::Pending;
    app.boot_results.reset();
    if (status != RecvStatus::Value) {
        report_boot_failure(app, loop, kBootThreadPanicCaption, std::string(kBootThreadGoneText));
        return BootPoll::Disconnected;
    }
    if (!result && result.error().code == kBootErrorAlreadyShown) {
        // The boot thread showed its own box; the run still ends as a failure.
        log_line("Boot", "boot stopped: " + error_text(result.error()));
        app.boot_failure_reported = true;
        exit_event_loop(loop);
        return BootPoll::Failed;
    }
    if (!result) {
        report_boot_failure(app, loop, kEngineInitErrorCaption,
                            std::string(kEngineInitErrorHead) + error_text(result.error()));
        return BootPoll::Failed;
    }
    if (!*result || !(*result)->engine) {
        exit_event_loop(loop);
        return BootPoll::Stopped;
    }
    install_engine_state(app, loop, std::move((*result)->engine), std::move((*result)->packs));
    return BootPoll::Ready;
}

float measure_frame_time(ClientApp& app, std::chrono::steady_clock::time_point now) {
    float dt = 0.0f;
    if (now > app.last_frame_at) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - app.last_frame_at).count();
        dt = static_cast<float>(elapsed / 1'000'000'000) + static_cast<float>(elapsed % 1'000'000'000) / 1e9f;
    }
    app.last_frame_at = now;
    app.smoothed_fps =
        kFpsSampleWeight * (1.0f / std::max(dt, kMinFrameSeconds)) + (1.0f - kFpsSampleWeight) * app.smoothed_fps;
    return dt;
}

WorldSteps world_steps_for_frame(float dt) {
    if (!(dt > kMaxFrameSeconds)) return WorldSteps{1, dt};  // NaN too: the world tick clamps it
    const float simulated = std::min(dt, kMaxSimulatedFrameSeconds);
    const auto count = static_cast<uint32_t>(std::ceil(simulated / kMaxFrameSeconds));
    return WorldSteps{count, simulated / static_cast<float>(count)};
}

uint32_t game_frame_fps_target(uint32_t fps_cap, uint32_t bg_fps_cap, bool has_window, bool focused) {
    if (bg_fps_cap == 0 || !has_window || focused) return fps_cap;
    return fps_cap == 0 ? bg_fps_cap : std::min(fps_cap, bg_fps_cap);
}

void frame_tick(ClientApp& app, EventLoop& loop) {
    // While the last frame draws the tick only looks at it briefly, and the events keep flowing.
    if (app.pending_present) {
        auto last = finish_pending_present(app, kPendingPresentLook);
        if (!last) {
            end_run_with_error(app, loop, std::move(last.error()));
            return;
        }
        if (*last == FrameOutcome::Drawing) return;
        if (app.engine) world_pipelines_frame_ends(app.engine->pipelines);
    }
    const float dt = measure_frame_time(app, std::chrono::steady_clock::now());
    const BootPoll poll = take_boot_result(app, loop);
    if (poll != BootPoll::Pending && poll != BootPoll::Ready && poll != BootPoll::NotWaiting) return;
    update_window_cursor(app, dt);
    apply_display_settings(app);
    if (app.surface && app.surface_config && app.engine) {
        game_frame(app, loop, dt);
    } else {
        boot_frame(app, loop, dt);
    }
}

}  // namespace zo
