// The 3D part of a world frame: the sun shadow map, the planar water reflection, the main scene
// with its G-buffer, and the late passes for water, particles, atmosphere, skill effects and the
// move-target marker. Draws with pipelines and bind groups that already exist.
#pragma once

#include <string_view>

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/gpu/gpu.h"
#include "zo_vfx/vfx_bolts_arcs.h"  // kAdditiveParticleCap: the effects own the additive list's cap

namespace zo {

struct EngineState;
struct FramePlan;
struct RenderConfig;

inline constexpr float kGrassNearTiles = 10.5f;
inline constexpr float kGrassMiddleTiles = 17.5f;
inline constexpr float kWaterCellReachTiles = 36.0f;
inline constexpr uint32_t kFireParticleCap = 8192;
inline constexpr uint32_t kAlphaParticleCap = 2048;
inline constexpr uint32_t kSwimWakeCap = 1024;
inline constexpr uint32_t kAtmosInstanceCap = 2560;
inline constexpr std::string_view kStagePipelineMissingText =
    "the character stage is not drawn: its backdrop pipeline is missing";

// Grass draw radius in tiles by foliage quality (1, 2, 3); 0 for quality 0.
float grass_radius(uint8_t foliage_quality);

// Whether the sun shadow map is drawn into (shadow quality above 0); the pipelines built follow it.
bool sun_shadows_drawn(const RenderConfig& config);
// Whether grass is drawn (a grass radius above 0); the pipelines built follow it.
bool grass_drawn(const RenderConfig& config);
// Whether the map of this name draws its river frozen; the pipelines built follow it.
bool river_frozen(std::string_view map_name);

// Whether the engine's temporal resolve runs this frame (no vendor upscaler took its place):
// any anti-aliasing mode but "Off (Raw Native)", or any screen-space effect on.
bool engine_tsr_wanted(const RenderConfig& config);

// Whether the opaque scene after the main pass is copied for the frame's readers: the water's
// refraction, and the temporal resolve and screen-space reflections that read it every frame.
bool opaque_scene_copy_needed(const RenderConfig& config, bool water_visible);

// Records up to six render passes of the world frame into the encoder.
void draw_geometry_passes(EngineState& engine, gpu::CommandEncoder& encoder, const FramePlan& plan);

}  // namespace zo
