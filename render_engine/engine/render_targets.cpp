#include "render_engine/engine/render_targets.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/engine/engine_state.h"

namespace zo {

namespace {

uint32_t scaled_side(uint32_t output, float scale) {
    const uint32_t side = round_saturating<uint32_t>(static_cast<float>(output) * scale);
    return std::clamp(side, kMinRenderTargetSize, kDefaultMaxTextureSize);
}

uint8_t msaa_mode_for_samples(uint32_t samples) {
    switch (samples) {
        case 8: return 3;
        case 4: return 2;
        case 2: return 1;
        default: return 0;
    }
}

}  // namespace

RenderTargetSize create_render_targets(const EngineState& engine, uint32_t output_width, uint32_t output_height) {
    const float scale = effective_render_scale(engine.render_config);
    RenderTargetSize size;
    size.output_width = output_width;
    size.output_height = output_height;
    size.internal_width = scaled_side(output_width, scale);
    size.internal_height = scaled_side(output_height, scale);
    return size;
}

void create_global_bind_groups(EngineState& engine, uint16_t anisotropy) {
    uint16_t level = 16;
    if (anisotropy < 2) level = 1;
    else if (anisotropy < 4) level = 2;
    else if (anisotropy < 8) level = 4;
    else if (anisotropy < 16) level = 8;
    if (level == engine.render_config.anisotropy) return;
    engine.render_config.anisotropy = level;
}

void rebuild_for_msaa_change(EngineState& engine, uint32_t requested) {
    RenderConfig& config = engine.render_config;
    const uint32_t samples = usable_msaa_samples(requested, config.supported_msaa);
    if (samples == config.msaa_samples) return;
    config.msaa_samples = samples;
    config.msaa_mode = msaa_mode_for_samples(samples);
    if (engine.gpu_ops.rebuild_pipelines_for_msaa) engine.gpu_ops.rebuild_pipelines_for_msaa(engine, samples);
    engine.render_targets =
        create_render_targets(engine, std::max(engine.render_targets.output_width, kMinRenderTargetSize),
                              std::max(engine.render_targets.output_height, kMinRenderTargetSize));
    engine.reset_temporal_history = true;
}

}  // namespace zo
