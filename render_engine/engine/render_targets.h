// The offscreen render-target set and the two smaller builders the settings path uses: the global
// bind groups (anisotropic sampler) and the MSAA rebuild. Until the GPU layer lands these keep
// only the sizes and the configuration facts they record.
#pragma once

#include <cstdint>

namespace zo {

struct EngineState;

// The largest texture side assumed until the device reports its own limit.
inline constexpr uint32_t kDefaultMaxTextureSize = 8192;
inline constexpr uint32_t kMinRenderTargetSize = 64;

// The tail of the render-target set: its output and internal sizes.
struct RenderTargetSize {
    uint32_t output_width = 0;
    uint32_t output_height = 0;
    uint32_t internal_width = 0;
    uint32_t internal_height = 0;
};

// A new set for an output size (callers pass each side at least 64); the internal size is the
// output size times effective_render_scale, rounded, held within 64 and the texture limit.
RenderTargetSize create_render_targets(const EngineState& engine, uint32_t output_width, uint32_t output_height);

// Folds the level to 1, 2, 4, 8 or 16; when it differs from the level in use, records it and
// rebuilds the anisotropic sampler and the global bind groups.
void create_global_bind_groups(EngineState& engine, uint16_t anisotropy);

// Moves to the highest usable sample count not above `requested`; on a change records it (and
// the matching msaa_mode), rebuilds the render targets and asks for a temporal-history reset.
void rebuild_for_msaa_change(EngineState& engine, uint32_t requested);

}  // namespace zo
