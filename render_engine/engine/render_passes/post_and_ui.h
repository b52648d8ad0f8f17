// Records one whole frame of the game into the frame tick's encoder: the only place that decides
// which passes run, in which order and into which targets.
#pragma once

#include "platform/gpu/gpu.h"

namespace zo {

struct EngineState;

// The encoder may be replaced in place, so the caller finishes and submits whatever encoder it
// finds there afterwards. Failures inside are absorbed.
void render_frame(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                  float frame_value, bool software_cursor);

// The whole game UI as one instanced pass straight onto the surface: the UI of the backdrop frames
// and the login UI fading in over the loading screen. `alpha` is clamped to 0..1.
void draw_auth_gateway_overlay(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                               bool software_cursor, float alpha, float frame_value);

}  // namespace zo
