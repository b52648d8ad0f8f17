#include "render_engine/pipelines/hud_look_pipelines.h"

#include <cmath>

namespace zo {

namespace {

// The look ids the UI shader has a case of (hud_ui.frag's switch); every other id is its default.
constexpr std::array<uint32_t, 17> kHudShaderCases = {0, 1, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22};
constexpr uint32_t kHudDefaultLook = 2;  // an id without a case: the default's pipeline

}  // namespace

std::optional<uint32_t> hud_look_of(float shader_id) {
    const float whole = std::round(shader_id);
    if (!(std::abs(shader_id - whole) < 0.25f) || whole < 0.0f || whole >= static_cast<float>(kHudLookCount))
        return std::nullopt;
    return static_cast<uint32_t>(whole);
}

uint32_t hud_look_constant(uint32_t look) {
    for (const uint32_t c : kHudShaderCases)
        if (c == look) return look;
    return kHudDefaultLook;
}

bool hud_looks_match(const HudLookPipelines& p, gpu::TextureFormat surface_format) {
    return (p.refused || !p.owned.empty()) && p.surface_format == surface_format;
}

gpu::RenderPipeline hud_look_pipeline(const HudLookPipelines& p, const UiQuad& quad, gpu::RenderPipeline full) {
    if (p.refused || !(quad.geom_params.z >= -0.25f)) return full;
    const std::optional<uint32_t> look = hud_look_of(quad.geom_params.w);
    if (!look || !p.by_look[*look]) return full;
    return p.by_look[*look];
}

void release_hud_looks(const gpu::Device& device, HudLookPipelines& p) {
    for (const gpu::RenderPipeline pipeline : p.owned)
        if (pipeline) gpu::release(device, pipeline);
    p = {};
}

}  // namespace zo
