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

}  // namespace zo
