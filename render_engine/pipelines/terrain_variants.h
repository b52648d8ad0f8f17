// Variants of the ground pipelines that contain only the effects the loaded map shows. A software
// rasteriser runs both sides of every branch, so the full terrain shader pays for snow prints,
// ice, lava, chasms and the rest on every pixel of every map; a variant folds the others out (a
// specialisation constant) and draws the same pixels. Variants are built when a map loads or the
// multisampling changes, never during a frame; a frame draws with them only when everything its
// ground needs is in them, and with the full pipelines otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/pipeline_variants.h"
#include "render_engine/pipelines/shader_modules.h"

namespace zo {

// The effect bits of the terrain shader's constant 0 (kTfx* there). All bits set is the full pipeline.
inline constexpr uint32_t kTerrainFxSnow = 1u << 0;
inline constexpr uint32_t kTerrainFxIce = 1u << 1;
inline constexpr uint32_t kTerrainFxLava = 1u << 2;
inline constexpr uint32_t kTerrainFxBloodPools = 1u << 3;
inline constexpr uint32_t kTerrainFxArenaZone = 1u << 4;
inline constexpr uint32_t kTerrainFxPointLights = 1u << 5;
inline constexpr uint32_t kTerrainFxChasm = 1u << 6;
inline constexpr uint32_t kTerrainFxUnderwater = 1u << 7;
inline constexpr uint32_t kTerrainFxStudio = 1u << 8;
// Relief, tiling break-up and sun shadows: what a frame at the lowest detail levels (the frame
// word's fast-low bit with shadows off) never draws.
inline constexpr uint32_t kTerrainFxFullDetail = 1u << 9;
inline constexpr uint32_t kTerrainFxAll = 0xFFFFFFFFu;
inline constexpr uint32_t kTerrainEffectsConstantId = 0;
// Which layers a pipeline draws: 0 reads it from the layer block (the full pipelines); a variant
// that draws only unblended (1) or only blended (2) layers folds the other kind's paths out.
inline constexpr uint32_t kTerrainLayerRoleConstantId = 1;
inline constexpr uint32_t kTerrainLayerRoleUnblended = 1;
inline constexpr uint32_t kTerrainLayerRoleBlended = 2;
// A blend layer's fully opaque triangles drawn in place of the base triangles under them.
inline constexpr uint32_t kTerrainLayerRoleCovering = 3;

// The effects under which a covering triangle would not draw what the blend over its base draws:
// snow prints and ice give the base a wet film, lava and ice reshape the blend, chasm maps and the
// studio discard or re-alpha the ground, the underwater map is all below the water. A set holding
// any of them has no covering pipeline.
inline constexpr uint32_t kTerrainFxNoCovering = kTerrainFxSnow | kTerrainFxIce | kTerrainFxLava | kTerrainFxChasm |
                                                 kTerrainFxUnderwater | kTerrainFxStudio;
inline bool terrain_covering_allowed(uint32_t effects) { return (effects & kTerrainFxNoCovering) == 0; }

// What the quiet variant leaves out: a software rasteriser pays for the point-light loop and the
// blood pools at every pixel even in a frame with no light and no blood, so a CPU adapter keeps
// a second variant without them for those frames (most frames outside a fight), and a third
// without the pools alone for frames lit by torches or gear with no blood on the ground (a town).
inline constexpr uint32_t kTerrainFxQuietOmits = kTerrainFxPointLights | kTerrainFxBloodPools;
inline constexpr uint32_t kTerrainFxLitOmits = kTerrainFxBloodPools;

// Surface kinds of the map's drawn layers, bit k for kind k (1 snow, 2 ice, 3 lava, as the layer
// block's w carries them).
inline constexpr uint32_t surface_kind_bit(uint32_t kind) { return kind < 32 ? 1u << kind : 0u; }

// What a frame's ground shows, read from the values the frame writes for the shader.
struct TerrainFrameState {
    uint32_t map_id = 0;         // as packed in the frame word (254 while the studio is captured)
    uint32_t surface_kinds = 0;  // of the loaded map's drawn layers
    bool preview = false;        // a preview render (shadow quality below -0.5)
    float point_lights = 0.0f;   // the light count the shader reads
    float blood_splats = 0.0f;   // the splat count the shader reads
    float zone_radius = 0.0f;    // the arena zone's current radius
    bool full_detail = false;    // above the lowest levels: no fast-low bit, or a shadow quality the shader reads as on
};

// The effects a frame needs: the map's group, its layers' kinds and what the frame has in it. A
// value the shader would not read as off (NaN included) counts as on.
uint32_t terrain_frame_effects(const TerrainFrameState& frame);

// What the variant of a loaded map holds: what the map itself shows, and the point lights and
// blood pools that any fight on any map brings; the full detail unless the renderer runs at the
// lowest levels (`low_detail`, then a settings change rebuilds it). The arena zone and the studio
// stay out: frames that show them draw with the full pipelines.
uint32_t terrain_variant_effects(uint32_t map_id, uint32_t surface_kinds, bool low_detail);

// The quiet variant's effects: the map's variant without point lights and blood pools.
inline uint32_t terrain_quiet_effects(uint32_t variant_effects) { return variant_effects & ~kTerrainFxQuietOmits; }
// The lit variant's effects: the map's variant without blood pools.
inline uint32_t terrain_lit_effects(uint32_t variant_effects) { return variant_effects & ~kTerrainFxLitOmits; }

// Whether a variant holding `variant_effects` draws a frame needing `frame_effects` as the full
// pipelines would.
inline bool terrain_variant_covers(uint32_t variant_effects, uint32_t frame_effects) {
    return (frame_effects & ~variant_effects) == 0;
}

struct TerrainVariantPipelines : VariantSetHeader {
    // None when the settings draw no planar reflection (the CPU tier's water): the frame then
    // reflects the ground with the full pipeline, should a reflection come before the rebuild.
    gpu::RenderPipeline refl_terrain;
    gpu::RenderPipeline main_terrain_opaque;
    gpu::RenderPipeline main_terrain_blend;
    gpu::RenderPipeline main_terrain_cover;  // none when the effects forbid it: the frame draws every base triangle
};

template <>
struct VariantFamily<TerrainVariantPipelines> {
    using T = TerrainVariantPipelines;
    static constexpr std::string_view kName = "Terrain variant";
    static constexpr std::array kMembers = {&T::main_terrain_opaque, &T::main_terrain_blend, &T::refl_terrain,
                                            &T::main_terrain_cover};
    static constexpr size_t kRequired = 2;
};

// The set to build for these effects and sample count, from the terrain module; the reflection's
// member only where the planar reflection is drawn (`reflected`).
VariantSetBuild terrain_variant_build(const PipelineBuildContext& ctx, const EngineShaderModule& terrain_module,
                                      uint32_t effects, TerrainVariantPipelines& set, bool reflected = true);

// Whether the variants were built (or refused) for these effects and this sample count, and with
// the reflection's member exactly where it is drawn.
inline bool terrain_variants_match(const TerrainVariantPipelines& v, uint32_t effects, uint32_t sample_count) {
    return variant_set_matches(v, effects, sample_count);
}
inline bool terrain_variants_match(const TerrainVariantPipelines& v, uint32_t effects, uint32_t sample_count,
                                   bool reflected) {
    return terrain_variants_match(v, effects, sample_count) && (v.refused || static_cast<bool>(v.refl_terrain) == reflected);
}

// Whether a frame at this sample count needing `frame_effects` draws its ground with the variants.
inline bool terrain_variants_draw(const TerrainVariantPipelines& v, uint32_t frame_effects, uint32_t sample_count) {
    return variant_set_draws(v, frame_effects, sample_count);
}

inline void release_terrain_variants(const gpu::Device& device, TerrainVariantPipelines& v) {
    release_variant_set(device, v);
}

}  // namespace zo
