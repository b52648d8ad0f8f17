// The world pipeline set: the sun shadow map, the planar water reflection and the main HDR pass
// for terrain, models, grass and water (21 pipelines, built as parallel jobs).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/shader_modules.h"

namespace zo {

#define ZO_WORLD_PIPELINES(X)                                                                               \
    X(shadow_terrain) X(shadow_model_opaque) X(shadow_model_cutout) X(refl_terrain) X(refl_model_opaque)  \
    X(refl_model_double) X(refl_model_additive) X(refl_model_premult) X(refl_model_alphablend)            \
    X(main_terrain_opaque) X(main_terrain_blend) X(main_model_opaque) X(main_model_double)                \
    X(main_model_trans_gbuf_depth) X(main_model_additive) X(main_model_premult) X(main_model_alphablend)  \
    X(grass_3d) X(water_river) X(water_frozen_river) X(water_swim_wake)

// Slot order; each member is named by its pipeline label.
struct WorldPipelines {
#define ZO_MEMBER(name) gpu::RenderPipeline name;
    ZO_WORLD_PIPELINES(ZO_MEMBER)
#undef ZO_MEMBER
};
extern const std::array<std::string_view, kWorldSlotCount> kWorldPipelineLabels;
std::array<gpu::RenderPipeline*, kWorldSlotCount> world_pipeline_members(WorldPipelines& set);

struct WorldModules {
    const EngineShaderModule* terrain = nullptr;
    const EngineShaderModule* model = nullptr;
    const EngineShaderModule* grass = nullptr;
    const EngineShaderModule* river = nullptr;
    const EngineShaderModule* frozen = nullptr;
};

// The model shader's main entry keeps its glow and membrane paths unless this constant is 0, as
// the main pass's opaque pipelines set it (they draw no glowing or membrane submesh).
inline constexpr uint32_t kModelGlowPathsConstantId = 0;
// The main entry and the grass shader run their sun-shadow taps unless these are 0, as their
// variants for frames with shadows off set them (shadowless_variants.h).
inline constexpr uint32_t kModelSunShadowsConstantId = 1;
inline constexpr uint32_t kGrassSunShadowsConstantId = 0;
// The main entry reads the draw slot's per-draw looks unless this is 0, as the plain variants for
// draws without any set it (shadowless_variants.h, model_slot_without_looks in model_draw_slot.h).
inline constexpr uint32_t kModelSlotLooksConstantId = 2;
// The main entry steps through the surface relief (and its micro-shadow) unless this is 0, as the
// crowd variants for monsters past the nearest few set it (shadowless_variants.h, entities_and_npcs.h).
inline constexpr uint32_t kModelReliefConstantId = 3;
// The main entry keeps the paths of the scenes a crowd is never drawn in (the item preview, the
// reflection, the character-select room, the underwater map) and of map props (blood pools on
// bridges) unless this is 0, as the crowd variants set it; the main pass draws the crowd with them
// only in the world above water (shadowless_crowd_forms_draw).
inline constexpr uint32_t kModelAllScenesConstantId = 4;
// The main entry lights a surface with its normal map, highlights, sky relief and skin unless this
// is 0, as the crowd variants set it: they light with the interpolated normal, the sun, the
// ambient, the environment's reflection and the point lights' diffuse light only.
inline constexpr uint32_t kModelCrowdLightConstantId = 5;

// What one job fills, from the set's table row and the context's shared pieces.
gpu::RenderPipelineDescriptor world_pipeline_descriptor(const PipelineBuildContext& ctx, const WorldModules& modules,
                                                        size_t slot);

// A stop request ends the build between pipelines: the record then comes back empty, with every
// pipeline made so far released. The slots whose bit is set in `left_out` stay empty.
WorldPipelines build_world_pipelines(const gpu::Device& device, const PipelineLayouts& layouts,
                                     const WorldModules& modules, uint32_t sample_count, gpu::PipelineCache cache,
                                     PipelineProgressReporter report,
                                     const PipelineStopFlag* stop = nullptr, uint32_t left_out = 0);

}  // namespace zo
