// Terrain layer materials: the breakup and surface-kind rules by material name, the 32-byte layer
// uniforms, and each layer's textures, uniform buffer and bind group.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "render_engine/assets/world_terrain/terrain_upload.h"
#include "render_engine/assets/world_terrain/upload_steps.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/terrain_variants.h"

namespace zo {

namespace {

constexpr float kSmoothnessFloor = 0.32f;
constexpr std::string_view kBreakupEverywhereMapPrefix = "Dunmere";

// Built surfaces: no stochastic breakup.
constexpr std::array<std::string_view, 16> kBuiltKeywords = {
    "Plank", "Timber", "Boardwalk", "Beam",  "Brick",   "Carpet",   "Masonry", "Courtyard",
    "Plaza", "Flagstone", "Paving", "Deck", "Catwalk", "Grating", "Marble",  "Bridge"};
// Natural ground: breakup.
constexpr std::array<std::string_view, 42> kNaturalKeywords = {
    "Grass", "Pasture", "Meadow",  "Cliff",  "Rock",      "Silt",    "Viza",   "Sand",     "Snow",    "Road",
    "Cobble", "Scrub",  "Steppe",  "Dune",   "Turf",      "Mesa",    "Salt",   "Soil",     "Loam",    "Dirt",
    "Earth", "Mud",     "Ash",     "Dust",   "Drift",     "Trail",   "Path",   "Mire",     "Crag",    "Gravel",
    "Canyon", "Basalt", "Eroded",  "Hardpan", "Clay",     "Channel", "Frost",  "Tundra",   "Wasteland", "Brimstone",
    "Volcanic", "Cinder"};
constexpr std::array<std::string_view, 7> kLavaKeywords = {"Lava",        "Brimstone", "Magma",           "EmberPool",
                                                           "CrimsonMire", "BloodMire", "SabrunDesertCliff"};
constexpr std::array<std::string_view, 4> kIceNames = {"YssfalDeepBlueIce", "HatcheryObsidianIce",
                                                       "YssfalDeepBlueIceBlend", "HatcheryObsidianIceBlend"};
constexpr std::array<std::string_view, 22> kSnowNames = {
    "FrostedIcePath",          "GlacialRockWall",          "SnowyRidgeStone",         "SnowfieldBlanket",
    "YssfalPowderSnow",        "HatcheryFrostDust",        "GlacialBorderSlate",      "HatcheryFrozenLoam",
    "FrostedIcePathBlend",     "GlacialRockWallBlend",     "SnowyRidgeStoneBlend",    "HatcheryChilledDrift",
    "SnowfieldBlanketBlend",   "YssfalPermafrostSoil",     "YssfalPowderSnowBlend",   "YssfalWindpackedDrift",
    "HatcheryFrostDustBlend",  "GlacialBorderSlateBlend",  "HatcheryFrozenLoamBlend", "HatcheryChilledDriftBlend",
    "YssfalPermafrostSoilBlend", "YssfalWindpackedDriftBlend"};

// An empty entry would match every name.
template <size_t N>
constexpr bool no_empty(const std::array<std::string_view, N>& words) {
    return std::none_of(words.begin(), words.end(), [](std::string_view w) { return w.empty(); });
}
static_assert(no_empty(kBuiltKeywords) && no_empty(kNaturalKeywords) && no_empty(kLavaKeywords));

template <size_t N>
bool contains_any(std::string_view name, const std::array<std::string_view, N>& words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return name.find(w) != std::string_view::npos; });
}
template <size_t N>
bool equals_any(std::string_view name, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), name) != words.end();
}
bool contains(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

bool is_ice(std::string_view name) {
    return contains(name, "IceShader") || contains(name, "MirrorIce") || equals_any(name, kIceNames);
}
bool is_snow(std::string_view name) { return contains(name, "SnowShader") || equals_any(name, kSnowNames); }

TerrainSurfaceKind ice_or_snow(std::string_view name) {
    if (is_ice(name)) return TerrainSurfaceKind::Ice;
    if (is_snow(name)) return TerrainSurfaceKind::Snow;
    return TerrainSurfaceKind::Plain;
}

}  // namespace

bool terrain_stochastic_breakup(std::string_view name, std::string_view map_name) {
    if (map_name.starts_with(kBreakupEverywhereMapPrefix)) return true;
    if (contains_any(name, kBuiltKeywords)) return false;
    if (contains(name, "Floor") && !contains(name, "Forest")) return false;
    return contains_any(name, kNaturalKeywords);
}

TerrainSurfaceKind terrain_surface_kind(std::string_view name) {
    // Cracked brimstone is cooled rock, not lava.
    if (contains(name, "CrackedBrimstone")) return ice_or_snow(name);
    if (contains_any(name, kLavaKeywords)) return TerrainSurfaceKind::Lava;
    return ice_or_snow(name);
}

TerrainLayerUniforms terrain_layer_uniforms(const OxTerrainLayerDraw& layer, std::string_view map_name) {
    const OxMaterialDesc& m = layer.material;
    const float smoothness = std::isnan(m.smoothness) ? kSmoothnessFloor : std::max(m.smoothness, kSmoothnessFloor);
    TerrainLayerUniforms u;
    u.pbr_params = {layer.parallax_strength, m.bump_scale, smoothness, m.ao_strength};
    u.layer_flags = {layer.is_blend_layer ? 1.0f : 0.0f, terrain_stochastic_breakup(m.material_name, map_name) ? 1.0f : 0.0f,
                     m.metallic, static_cast<float>(terrain_surface_kind(m.material_name))};
    return u;
}

void upload_layer_materials(UploadContext& up, const OxMap& map, std::vector<TerrainLayerDraw>& layers,
                            uint32_t& surface_kinds) {
    const gpu::BindGroupLayout layout = up.pipelines.bind_group_layouts.terrain_layer_bgl;
    surface_kinds = 0;
    for (size_t i = 0; i < layers.size() && i < map.terrain_layers.size(); ++i) {
        const OxTerrainLayerDraw& layer = map.terrain_layers[i];
        const OxMaterialDesc& m = layer.material;
        const SharedTextureView albedo =
            m.albedo_path.empty() ? up.fallback_white
                                  : upload_texture(up, m.albedo_path, TextureKind::Color, false, up.fallback_white);
        const SharedTextureView normal = m.normal_path ? upload_texture(up, *m.normal_path, TextureKind::Normal, false,
                                                                        up.fallback_normal)
                                                       : up.fallback_normal;
        const SharedTextureView mask =
            m.mask_path ? upload_texture(up, *m.mask_path, TextureKind::Mask, false, up.fallback_mask) : up.fallback_mask;
        const TerrainLayerUniforms u = terrain_layer_uniforms(layer, map.map_name);
        const gpu::Buffer ub = upload_buffer(up, "terr_ub_" + m.material_name,
                                             {reinterpret_cast<const uint8_t*>(&u), sizeof u}, gpu::BufferUsageUniform);
        if (!ub || !albedo || !normal || !mask) continue;  // drawn without this layer
        up.objects->views.insert(up.objects->views.end(), {albedo, normal, mask});
        layers[i].bind_group = upload_bind_group(
            up, {"terr_bg_" + m.material_name, layout,
                 {gpu::bind_view(0, albedo->view), gpu::bind_view(1, normal->view), gpu::bind_view(2, mask->view),
                  gpu::bind_buffer(3, ub)}});
        if (layers[i].bind_group) surface_kinds |= surface_kind_bit(static_cast<uint32_t>(u.layer_flags.w));
    }
}

}  // namespace zo
