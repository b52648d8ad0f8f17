#include "render_engine/app/client_app/window_cursor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/app/client_app/display_mode.h"
#include "render_engine/app/client_app/surface_config.h"
#include "render_engine/app/client_app/surface_frames.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_targets.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {
namespace {

constexpr uint8_t kPropLeanAgainst = 2;
constexpr uint8_t kMaxWindowMode = 2;
constexpr uint8_t kMaxResolutionIndex = 6;

// The UI actions whose cells show the item cursor.
bool item_cell_action(UiActionKind kind) {
    return kind == UiActionKind::EquipSlotClick || kind == UiActionKind::BagItemClick ||
           kind == UiActionKind::CharacterReset || kind == UiActionKind::VaultItemClick;
}

bool over_item_cell(const UiState& ui) {
    const float x = ui.cursor_pos.x;
    const float y = ui.cursor_pos.y;
    for (auto it = ui.click_regions.rbegin(); it != ui.click_regions.rend(); ++it) {
        if (!item_cell_action(it->action.kind)) continue;
        if (x >= it->x && x <= it->x + it->w && y >= it->y && y <= it->y + it->h) return true;
    }
    return false;
}

CursorKind talk_kind(float dt, float& talk_time, size_t talk_frames) {
    talk_time += dt;
    const double quotient = std::floor(static_cast<double>(talk_time) / kTalkFrameSeconds);
    // Saturated: a clock that ran for ages (or went wrong) still gives a frame.
    constexpr double kMax = static_cast<double>(std::numeric_limits<uint64_t>::max());
    const uint64_t step = !(quotient > 0.0) ? 0 : quotient >= kMax ? std::numeric_limits<uint64_t>::max()
                                                                    : static_cast<uint64_t>(quotient);
    const size_t frames = std::max<size_t>(talk_frames, 1);
    return talk_cursor_kind(static_cast<uint8_t>(step % frames));
}

}  // namespace

CursorHover cursor_hover(const EngineState& engine, bool walk_held) {
    const UiState& ui = engine.ui;
    const WorldState& world = engine.world;
    CursorHover h;
    h.account_screens = ui.auth.on_account_screens;
    h.repair_mode = ui.repair_mode;
    h.item_held = ui.held_item.has_value();
    h.ground_loot = world.hover_target.has_value();
    h.item_region = over_item_cell(ui);
    if (world.entities.hover_entity) {
        for (const WorldEntity& e : world.entities.entities) {
            if (e.id == *world.entities.hover_entity) {
                h.entity = e.is_monster;
                break;
            }
        }
    }
    h.player = world.hovered_player.found;
    h.duel_opponent = h.player && world.duel.duel_active &&
                      world.duel.opponent_id == static_cast<int32_t>(world.hovered_player.id);
    h.prop_kind = world.hovered_prop.kind;
    h.walk_held = walk_held;
    return h;
}

CursorKind choose_cursor_kind(const CursorHover& h, float dt, float& talk_time, size_t talk_frames) {
    const bool npc = h.entity && *h.entity == 0;
    const bool monster = h.entity && *h.entity != 0;
    const bool talk_player = h.player && !h.duel_opponent;
    // The talk animation starts over whenever the cursor leaves whoever it talks to.
    if (!npc && !talk_player) talk_time = 0.0f;

    if (h.repair_mode && !h.account_screens) return CursorKind::Push;
    if (h.item_held) return CursorKind::Loot;
    if (h.ground_loot && !h.account_screens) return CursorKind::Loot;
    if (h.item_region) return CursorKind::GetItem;
    if (monster) return CursorKind::Attack;
    if (npc) return talk_kind(dt, talk_time, talk_frames);
    if (!h.player) {
        if (h.prop_kind == kPropLeanAgainst) return CursorKind::LeanAgainst;
        if (h.prop_kind != kPropKindNone) return CursorKind::SitDown;
        return h.walk_held ? CursorKind::Push : CursorKind::Default;
    }
    if (h.duel_opponent) return CursorKind::Attack;
    return talk_kind(dt, talk_time, talk_frames);
}

void update_window_cursor(ClientApp& app, float dt) {
    if (!app.window || !app.cursor_set || !app.engine) return;
    const CursorHover hover = cursor_hover(*app.engine, app.walk_held);
    const CursorKind kind = choose_cursor_kind(hover, dt, app.talk_cursor_time, app.cursor_set->talk_frames.size());
    if (app.applied_cursor_kind == kind) return;
    app.applied_cursor_kind = kind;
    set_cursor(*app.window, cursor_for_kind(*app.cursor_set, kind));
}

void apply_display_settings(ClientApp& app) {
    if (!app.surface_config || !app.surface || !app.adapter || !app.engine) return;
    EngineState& engine = *app.engine;
    RenderConfig& rc = engine.render_config;
    gpu::SurfaceConfiguration& config = *app.surface_config;
    const uint8_t mode = std::min(rc.window_mode, kMaxWindowMode);
    const uint8_t resolution = std::min(rc.resolution_idx, kMaxResolutionIndex);

    bool resized = false;
    if (mode != app.applied_window_mode || resolution != app.applied_resolution_idx) {
        if (app.window) {
            apply_window_mode(*app.window, static_cast<WindowMode>(mode), resolution);
            const PixelSize size = inner_size(*app.window);
            if (size.width >= kMinWindowSide && size.height >= kMinWindowSide &&
                (size.width != config.width || size.height != config.height)) {
                config.width = size.width;
                config.height = size.height;
                resized = true;
            }
        }
        app.applied_window_mode = mode;
        app.applied_resolution_idx = resolution;
    }
    if (!resized && rc.vsync_mode == app.applied_vsync_mode && rc.low_latency_mode == app.applied_low_latency &&
        rc.hdr10_scrgb == app.applied_hdr) {
        return;
    }

    const gpu::SurfaceCapabilities caps = gpu::surface_capabilities(*app.surface, *app.adapter);
    config.present_mode = choose_present_mode(caps.present_modes, rc.vsync_mode);
    config.desired_maximum_frame_latency =
        config.present_mode == gpu::PresentMode::Immediate && rc.low_latency_mode ? 1 : 2;
    if (rc.hdr10_scrgb != app.applied_hdr) {
        const bool hdr_offered = std::find(caps.formats.begin(), caps.formats.end(), gpu::TextureFormat::Rgba16Float) !=
                                 caps.formats.end();
        if (rc.hdr10_scrgb && hdr_offered) {
            on_surface_format_changed(engine, gpu::TextureFormat::Rgba16Float, gpu::TextureFormat::Rgba16Float);
            config.format = gpu::TextureFormat::Rgba16Float;
            config.view_formats.clear();
            app.surface_format = gpu::TextureFormat::Rgba16Float;
            app.view_format = gpu::TextureFormat::Rgba16Float;
            app.applied_hdr = true;
        } else {
            if (rc.hdr10_scrgb) {
                // Withdrawn, not saved: the stored setting changes only when the player saves.
                engine.ui.settings_block.settings.hdr10_scrgb = false;
                engine.ui.settings_block.status_text = std::string(kHdrNotSupportedStatus);
                log_line("ClientApp", "HDR output requested, but the surface offers no Rgba16Float format");
            }
            rc.hdr10_scrgb = false;
            if (app.applied_hdr) {
                on_surface_format_changed(engine, app.sdr_surface_format, app.sdr_view_format);
                config.format = app.sdr_surface_format;
                config.view_formats = app.sdr_view_formats;
                app.surface_format = app.sdr_surface_format;
                app.view_format = app.sdr_view_format;
            }
            app.applied_hdr = false;
        }
    }
    app.applied_vsync_mode = rc.vsync_mode;
    app.applied_low_latency = rc.low_latency_mode;
    const gpu::Device* device = engine.device ? &engine.device : app.device ? &*app.device : nullptr;
    if (device) {
        if (auto st = settle_pending_present(app); !st) {
            log_line("ClientApp",
                     "the last frame before the surface changed was not shown: " + error_text(st.error()));
        }
        if (auto st = configure_window_surface(*app.surface, *device, config); !st) {
            // The next frame configures the surface once more and ends the run with the cause when
            // that fails too.
            log_line("ClientApp", fmt::format("configuring the surface ({}) failed: {}", describe_surface(config),
                                              error_text(st.error())));
            app.surface_needs_configure = true;
        }
    }
    // The targets follow the size the surface was made at, which may be smaller than the window's.
    if (resized) {
        fit_render_targets_to_surface(app);
        refresh_render_status_labels(engine, app.smoothed_fps);
    }
}

}  // namespace zo
