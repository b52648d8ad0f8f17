#include "render_engine/capture/showcase/common/capture_prepare.h"

#include "platform/clock.h"
#include "platform/file_system.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_targets.h"
#include "world_sim/camera.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {

Status prepare_capture(EngineState& engine, const std::filesystem::path& out_dir, bool world_ready) {
    if (Status made = zo::create_directories(out_dir); !made) return made;
    engine.world_ready = world_ready;
    const RenderTargets& current = engine.render_targets;
    if (current.output_width == kCaptureWidth && current.output_height == kCaptureHeight) return {};
    engine.world.camera.aspect = kCaptureAspect;
    // Through the engine's rebuild table, as the settings path does, so a test can stand in for it.
    RenderTargets targets = engine.gpu_ops.create_render_targets
                                ? engine.gpu_ops.create_render_targets(engine, kCaptureWidth, kCaptureHeight)
                                : create_render_targets(engine, kCaptureWidth, kCaptureHeight);
    replace_render_targets(engine, std::move(targets));
    engine.reset_temporal_history = true;
    return {};
}

uint32_t warm_up_capture_world(WorldState& world, const CaptureWarmUp& warm_up) {
    uint32_t ticks = 0;
    if (world.net.cached_online == 1) {
        while (ticks < warm_up.online_ticks) {
            ws_world_tick(world, warm_up.online_step, false);
            ++ticks;
            if (!world.entities.entities.empty()) break;
            if (world.clock.monotonic_ns) sleep_until_monotonic_ns(world.clock.monotonic_ns() + warm_up.online_wait_ns);
        }
    } else {
        ws_world_tick(world, warm_up.offline_step, false);
        ticks = 1;
    }
    if (world.entities.entities.empty() && !world.offline_spawns.empty())
        ws_entities_replace_all(world.entities, world.offline_spawns, world.map);
    return ticks;
}

Status begin_class_showcase(EngineState& engine, const std::filesystem::path& out_dir) {
    if (Status ready = prepare_capture(engine, out_dir, false); !ready) return ready;
    engine.frame_setup.capture_preview = false;
    ws_world_tick(engine.world, 0.05f, false);
    return {};
}

void set_capture_studio(EngineState& engine, bool on) { engine.frame_setup.capture_studio = on; }

Status run_with_capture_objects(EngineState& engine, std::string_view name, float frame_rate_figure,
                                const std::function<Status(const ShotWriter&)>& shots) {
    auto objects = create_capture_objects(engine.device, name);
    if (!objects) return forward_error(std::move(objects.error()));
    const ShotWriter write = [&](EngineState& e, const std::string& path) {
        return capture_frame_png(e, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                 kCaptureWidth, kCaptureHeight, frame_rate_figure, path);
    };
    Status result = shots(write);
    release_capture_objects(engine.device, *objects);
    return result;
}

void stage_camera(CameraState& camera, glm::vec3 look_at, float distance, float pitch, float yaw) {
    camera.desired_target = look_at;
    camera.target = look_at;
    camera.distance = distance;
    camera.target_distance = distance;
    camera.zoom_velocity = 0.0f;
    camera.pitch = pitch;
    camera.target_pitch = pitch;
    camera.yaw = yaw;
    camera.target_yaw = yaw;
    camera.shake_amplitude = 0.0f;
    camera.wide_blend = camera.mode == kCameraModeWide ? 1.0f : 0.0f;
}

void stage_time_of_day(WorldState& world, uint8_t phase, uint8_t locked_phase) {
    world.day_phase = phase;
    world.day_phase_override = locked_phase;
}

}  // namespace zo
