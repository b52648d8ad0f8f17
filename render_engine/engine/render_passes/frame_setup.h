// The per-frame CPU work before any pass is recorded: the character screen's camera, the
// temporal-history reset, the lighting choice and tints, the snapped sun-shadow matrix, the camera
// matrices with sub-pixel jitter, the frustum planes, the effect lists the world shaders read and
// the frame uniform blocks. `setup_frame` runs it all and returns the FramePlan.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/clock.h"
#include "render_engine/engine/render_passes/draw_routines.h"
#include "render_engine/engine/render_passes/frame_plan.h"
#include "world_sim/camera.h"
#include "world_sim/hero/blood_drip.h"
#include "world_sim/world_state.h"

namespace zo {

struct EngineState;

// The four keyframes by override value: 0 dawn, 1 noon, 2 dusk, 3 night.
DayLighting lighting_keyframe(uint8_t override_value);
DayLighting character_screen_lighting();
DayLighting capture_studio_lighting();

// The loaded map's tint (map 10's values only outside the studio).
void apply_map_tint(DayLighting& light, uint32_t map_id, bool studio);
void apply_invasion_tint(DayLighting& light);

struct LightingInputs {
    bool world_ready = true;
    bool account_screens = false;
    bool logged_in = false;
    bool capture_studio = false;
    uint8_t time_override = 255;
    LocalTime local_time;
    uint32_t loaded_map = 0;
    uint32_t map_instance = 0;
    WorldInvasion invasion;
};
struct LightingChoice {
    DayLighting light;  // sun direction not yet normalised
    bool studio = false;
};
LightingChoice choose_frame_lighting(const LightingInputs& in);

// The fixed camera of the character screen for a surface of w x h pixels.
void place_character_screen_camera(CameraState& camera, float surface_width, float surface_height);

// (cos pitch sin yaw, -sin pitch, cos pitch cos yaw), normalised; zero when it cannot be.
glm::vec3 camera_forward_of(float pitch_deg, float yaw_deg);

bool history_reset_needed(bool flag, glm::vec3 eye, glm::vec3 previous_eye, glm::vec3 forward,
                          glm::vec3 previous_forward);

// 14 in the studio, else 1.18 x distance + 5 within 18..34.
float shadow_half_extent(bool studio, float camera_distance);
// The sun's view-projection around `centre`, snapped to whole shadow-map texels.
glm::mat4 snapped_light_view_projection(glm::vec3 centre, glm::vec3 sun_dir, float half_extent,
                                        uint32_t shadow_map_size);

FrustumPlanes frustum_planes_of(const glm::mat4& m);

// Samples of the Halton sequence at a render scale: clamp(ceil(8 / max(scale^2, 0.25)), 8, 64).
uint32_t halton_sample_count(float render_scale);
struct JitterInputs {
    uint8_t aa_mode = 0;
    bool history_reset = false;
    bool fidelityfx_ready = false;
    uint64_t frame_counter = 0;
    float render_scale = 1.0f;
};
glm::vec2 frame_jitter(const JitterInputs& in);

struct BloodSplats {
    glm::vec4 meta{0.0f};
    std::array<glm::vec4, 32> splats{};
};
struct BloodCandidate {
    float score = 0.0f;
    float fade = 0.0f;
    uint32_t index = 0;
};
// The 32 best pools by fade x radius x size weight; `scratch` is reused storage.
BloodSplats select_blood_splats(std::span<const BloodPool> pools, glm::vec2 hero_xz,
                                std::vector<BloodCandidate>& scratch);

// The shrinking-zone ring the shaders draw: the royale ring on map 95, else the collapse ring.
glm::vec4 shrinking_zone(uint32_t loaded_map, bool royale_active, const RoyaleRing& royale,
                         const CollapseRing& collapse);

// The map byte of the packed frame word: the loaded map within 0..255, 254 under the capture studio.
uint32_t frame_word_map(uint32_t loaded_map, bool capture_studio);

// What the next frame reads as the previous one: unjittered view-projection, clock, eye and forward.
// `render_frame` calls it after the frame.
void store_frame_history(EngineState& engine, const FramePlan& plan);

// Hands the plan's lists back to the engine with their storage: the next plan reuses it, so a
// steady frame's plan allocates nothing. `render_frame` calls it last.
void keep_frame_plan_lists(EngineState& engine, FramePlan& plan);

// Prepares everything the world frame draws and uploads the frame's GPU data.
FramePlan setup_frame(EngineState& engine, float surface_width, float surface_height, float render_width,
                      float render_height, bool software_cursor);

}  // namespace zo
