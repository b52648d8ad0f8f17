// Records one whole frame of the game into the frame tick's encoder: the only place that decides
// which passes run, in which order and into which targets. Also the login overlay pass and the 3D
// item previews drawn into UI rectangles.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec4.hpp>

#include "platform/gpu/gpu.h"

namespace zo {

struct EngineState;
struct RenderConfig;
struct UiItemPreview;

// Which of the post chain's optional passes the settings run: ambient occlusion and screen-space
// GI, bloom, motion blur. The pipelines built for them follow these.
bool post_ao_drawn(const RenderConfig& config);
bool post_bloom_drawn(const RenderConfig& config);
bool post_motion_blur_drawn(const RenderConfig& config);
// The bloom strength the post chain applies: the setting clamped to 0..0.55 (not finite: 0).
float post_bloom_strength(const RenderConfig& config);
// Whether anything the settings draw reads the motion half of the velocity target: a temporal
// resolve (the engine's, in its pass or inside the mastering, or a vendor upscaler), the
// occlusion's temporal pass or motion blur. Reflections read only its material half.
bool post_reads_velocity(const RenderConfig& config);

inline constexpr std::pair<float, float> kAccountScreenMapPosition{134.5f, 128.5f};

// The encoder may be replaced in place, so the caller finishes and submits whatever encoder it
// finds there afterwards. Failures inside are absorbed.
void render_frame(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                  float frame_value, bool software_cursor);

// The frame's map step, run first by `render_frame`: loads the map the hero is on (the starting map
// on the account screens) when it differs from the loaded one, with its ground variants and water.
// A failed load is logged once and not tried again until another map is wanted.
void load_map_on_change(EngineState& engine);

// The whole game UI as one instanced pass straight onto the surface: the UI of the backdrop frames
// and the login UI fading in over the loading screen. `alpha` is clamped to 0..1.
void draw_auth_gateway_overlay(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                               bool software_cursor, float alpha, float frame_value);

// Depth range of a preview's layer: 1 to 4 select a quarter, the higher layers in front.
std::pair<float, float> preview_depth_range(uint8_t layer);

// Where a preview lands on a W x H surface: its scissor (clamped to the surface, not cut) and its
// viewport. `drawn` is false for a rectangle 1 pixel or less on either side.
struct PreviewPlacement {
    uint32_t scissor_x = 0, scissor_y = 0, scissor_w = 0, scissor_h = 0;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool drawn = false;
};
PreviewPlacement preview_placement(glm::vec4 rect, uint32_t surface_width, uint32_t surface_height);

// 3D item models into their UI rectangles in one pass with the given label, each with its own
// viewport, scissor and depth slice. Nothing is drawn on a surface under 4 pixels a side.
void draw_ui_item_previews(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                           std::string_view label, std::span<const UiItemPreview> previews, bool clear);

}  // namespace zo
