#include "render_engine/pipelines/terrain_variants.h"

#include <utility>

#include <fmt/format.h>

#include "render_engine/pipelines/world_pipelines.h"

namespace zo {

namespace {

// The map groups as the terrain shader reads them from the frame word.
bool terrain_snow_map(uint32_t m) { return m == 2 || m == 57 || m == 58 || m == 194 || m == 200; }
bool terrain_chasm_map(uint32_t m) {
    switch (m) {
        case 1: case 2: case 4: case 8: case 9: case 10: case 11: case 18: case 24: case 30: case 31: case 33:
        case 34: case 37: case 38: case 39: case 41: case 42: case 51: case 56: case 57: case 58: case 63: case 80:
        case 81: return true;
        default: return false;
    }
}
constexpr uint32_t kTerrainUnderwaterMap = 7;
constexpr uint32_t kTerrainStudioMap = 254;

// The map's own effects: its group and its layers' kinds.
uint32_t terrain_map_effects(uint32_t map_id, uint32_t kinds) {
    uint32_t fx = 0;
    if (terrain_snow_map(map_id) || (kinds & surface_kind_bit(1))) fx |= kTerrainFxSnow;
    if (kinds & surface_kind_bit(2)) fx |= kTerrainFxIce;
    if (kinds & surface_kind_bit(3)) fx |= kTerrainFxLava;
    if (terrain_chasm_map(map_id)) fx |= kTerrainFxChasm;
    if (map_id == kTerrainUnderwaterMap) fx |= kTerrainFxUnderwater;
    if (map_id == kTerrainStudioMap) fx |= kTerrainFxStudio;
    return fx;
}

}  // namespace

uint32_t terrain_frame_effects(const TerrainFrameState& f) {
    uint32_t fx = terrain_map_effects(f.map_id, f.surface_kinds);
    if (f.preview) fx |= kTerrainFxStudio;
    // The shader reads NaN counts as zero, but nothing is lost by keeping those effects on.
    if (!(f.point_lights < 1.0f)) fx |= kTerrainFxPointLights;
    if (!(f.blood_splats < 1.0f)) fx |= kTerrainFxBloodPools;
    if (!(f.zone_radius <= 0.5f)) fx |= kTerrainFxArenaZone;
    if (f.full_detail) fx |= kTerrainFxFullDetail;
    return fx;
}

uint32_t terrain_variant_effects(uint32_t map_id, uint32_t surface_kinds, bool low_detail) {
    return (terrain_map_effects(map_id, surface_kinds) & ~kTerrainFxStudio) | kTerrainFxPointLights |
           kTerrainFxBloodPools | (low_detail ? 0u : kTerrainFxFullDetail);
}

namespace {

// The set's members: the reflection and the shadow draw only unblended layers, as the main pass's
// opaque pipeline; the covering member, last, is the opaque one's descriptor drawing blend layers.
struct TerrainMember {
    gpu::RenderPipeline TerrainVariantPipelines::*member;
    size_t slot;  // of the world set, whose descriptor it varies
    uint32_t role;
};
using TV = TerrainVariantPipelines;
constexpr std::array<TerrainMember, 4> kTerrainMembers = {{
    {&TV::refl_terrain, 3, kTerrainLayerRoleUnblended},
    {&TV::main_terrain_opaque, 9, kTerrainLayerRoleUnblended},
    {&TV::main_terrain_blend, 10, kTerrainLayerRoleBlended},
    {&TV::main_terrain_cover, 9, kTerrainLayerRoleCovering},
}};

}  // namespace

VariantSetBuild terrain_variant_build(const PipelineBuildContext& ctx, const EngineShaderModule& terrain_module,
                                      uint32_t effects, TerrainVariantPipelines& set, bool reflected) {
    const WorldModules world{&terrain_module, nullptr, nullptr, nullptr, nullptr};
    VariantSetBuild build{variant_set_view(set), {}, {}};
    build.built_for.effects = effects;
    build.built_for.sample_count = ctx.sample_count;
    for (const TerrainMember& m : kTerrainMembers) {
        if (m.role == kTerrainLayerRoleCovering && !terrain_covering_allowed(effects)) continue;
        if (m.member == &TV::refl_terrain && !reflected) continue;
        gpu::RenderPipelineDescriptor desc = world_pipeline_descriptor(ctx, world, m.slot);
        desc.label += fmt::format("{}_fx{:x}", m.role == kTerrainLayerRoleCovering ? "_cover" : "", effects);
        desc.fragment->constants = {{kTerrainEffectsConstantId, effects}, {kTerrainLayerRoleConstantId, m.role}};
        build.members.push_back({std::move(desc), &(set.*m.member)});
    }
    return build;
}

}  // namespace zo
