// What every 1920 x 1080 capture script does before its first shot, and the camera and
// time-of-day writes its shots share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/result.h"
#include "render_engine/capture/frame_capture.h"

namespace zo {

struct EngineState;
struct CameraState;
struct WorldState;

inline constexpr float kCaptureAspect = 16.0f / 9.0f;

// Creates the output folder with its missing parents (its failure is returned unchanged), sets the
// world-ready flag to `world_ready` and, when the targets are not 1920 x 1080, sets the camera's
// aspect to 16/9, puts new 1920 x 1080 targets in place and asks for a temporal history reset.
Status prepare_capture(EngineState& engine, const std::filesystem::path& out_dir, bool world_ready);

// The world ticks before a script's first shot.
struct CaptureWarmUp {
    uint32_t online_ticks = 0;    // at most this many while online
    float online_step = 0.0f;     // seconds a tick
    uint64_t online_wait_ns = 0;  // the sleep after a tick that brought no entity
    float offline_step = 0.0f;    // the one tick offline
};

// Online (the world's cached connection state is 1): ticks until the entity list is not empty, at
// most `online_ticks` times. Offline: one tick. Then an entity list still empty is rebuilt from the
// offline spawn entries against the map, when there are any. Returns the ticks run.
uint32_t warm_up_capture_world(WorldState& world, const CaptureWarmUp& warm_up);

// The start of a class showcase: prepare_capture with the world-ready flag cleared, the NPC aura
// preview cleared and one 0.05 s world tick without the camera following. No later tick runs, so
// every staged effect shows the elapsed time its record holds. The light rig is the caller's.
Status begin_class_showcase(EngineState& engine, const std::filesystem::path& out_dir);

// The showcase light (the studio rig) on or off for the frames that follow.
void set_capture_studio(EngineState& engine, bool on);

// Renders the staged scene of one shot into the PNG file `path`.
using ShotWriter = std::function<Status(EngineState& engine, const std::string& path)>;

// Creates the capture objects "<name>_1920x1080_Tex" and "<name>_Readback_Buf", runs `shots` with
// a writer that captures through them at `frame_rate_figure`, releases them and returns what the
// shots returned (or the creation's error, before any shot).
Status run_with_capture_objects(EngineState& engine, std::string_view name, float frame_rate_figure,
                                const std::function<Status(const ShotWriter&)>& shots);

// Frames the camera at once: follow and look-at points both `look_at`, each of distance, pitch and
// yaw (degrees) with its target, no zoom velocity, no shake, and the wide-mode blend settled (1 in
// wide mode, else 0). The first frame rendered without a camera update shows this framing.
void stage_camera(CameraState& camera, glm::vec3 look_at, float distance, float pitch, float yaw);

// The time-of-day pair: the current phase (0 dawn, 1 noon, 2 dusk, 3 night) and the locked phase
// (0 to 3 pick the lighting preset, 255 follows the local clock).
void stage_time_of_day(WorldState& world, uint8_t phase, uint8_t locked_phase);

}  // namespace zo
