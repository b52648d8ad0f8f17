#include "render_engine/assets/mesh_materials.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/ascii.h"
#include "platform/log.h"

namespace zo {
namespace {

using Words = std::initializer_list<std::string_view>;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
bool contains_any(std::string_view text, Words parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return contains(text, p); });
}
bool equals_any(std::string_view text, Words names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return text == n; });
}
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool is_alpha_mode(OxRenderMode m) {
    return m == OxRenderMode::AlphaCutout || m == OxRenderMode::BlackKeyCutout || m == OxRenderMode::AlphaBlend;
}
bool is_glow_mode(OxRenderMode m) { return m == OxRenderMode::Additive || m == OxRenderMode::Premultiplied; }

constexpr glm::vec4 kLitBaseColor{1.0f, 0.82f, 0.46f, 1.0f};
constexpr float kLitMinBlend = 1.45f;
constexpr float kGrassSway = 1.45f;

// The lamp windows and lights drawn as warm additive glow.
bool is_lit(const OxMaterialDesc& m, std::string_view albedo) {
    return equals_any(m.material_name,
                      {"VarnethTavernHall_Trim", "StoneFoundationWall_Trim", "IlluminatedCabinWindows_Mat03"}) ||
           contains_any(albedo, {"_light02_albedo", "light_02"});
}

float blend_for(const OxMaterialDesc& m, std::string_view albedo, bool lit) {
    if (lit) return std::max(m.blend_mesh_light, kLitMinBlend);
    if (contains(albedo, "orthelyn_starp00")) return 1.75f;
    if (contains(albedo, "top02r_albedo")) return 0.62f;
    if (contains_any(albedo, {"shimmeringfairylotus_light01", "quorralsunbeamray_light01"})) return 0.65f;
    if (contains(albedo, "auroraskycurtain_aurora")) return 0.82f;
    return m.blend_mesh_light;
}

}  // namespace

MaterialDecision decide_material(std::string_view mesh_name, std::string_view lower_path, bool wings,
                                 const OxMaterialDesc& m) {
    const std::string albedo = to_ascii_lower(m.albedo_path);

    const bool ruined_prop = (mesh_name.size() == 18 && (equals_ignoring_ascii_case(mesh_name, "SabrunRuinedPropAI") ||
                                                         equals_ignoring_ascii_case(mesh_name, "SabrunRuinedPropAK"))) ||
                             contains_any(albedo, {"sabrunruinedpropai", "sabrunruinedpropak"});
    const bool sky_map = lower_path.size() >= 12 && lower_path.starts_with("maps/aurvek/");
    const bool lit = is_lit(m, albedo);
    const bool glow_texture =
        contains_any(albedo, {"orthelyn_starp00", "greatquessil_drt01", "greatquessil_drt05", "megacrust_iui02"});
    const bool foliage = contains(lower_path, "/foliage/");
    const bool fauna = contains(lower_path, "/fauna/");
    const bool rock_name =
        contains_any(mesh_name, {"Boulder", "Stone", "Outcrop", "Pebble", "Stump", "Trunk", "TimberLog", "Mushroom",
                                 "Toadstool", "BroadleafForestShrub", "SunlitMeadowBush", "BloomingLotusFlower",
                                 "CrimsonForestBlossom"});
    const bool hard_surface = contains_any(albedo, {"wood", "ston", "treea00", "treea01", "treea03", "ob3", "metal", "htht"});
    const bool grass_name =
        equals_any(mesh_name, {"ReedTuftBush", "MarshReedClump", "HangingIvyVine", "TallBrackenFern", "BroadCanopyWillow",
                               "WoodlandFernFrond", "WeepingRiverWillow", "TrailingIvyCurtain", "EmeraldFernClusterA",
                               "EmeraldFernClusterB"});
    const bool bridge_name =
        contains_any(mesh_name, {"Bridge", "RampartWall", "Stairs", "Steps", "Walkway", "GateArch", "Gatehouse",
                                 "EntranceGate", "GlacialRockOutcropMedium", "GlacialRockBoulder", "TimberPlatformPlank",
                                 "TimberStaircaseRamp", "ArenaStoneFloorSlab", "TiravalGlacierStep", "Aurora"});

    MaterialDecision d;
    if (ruined_prop || sky_map)
        d.render_mode = sky_map ? OxRenderMode::Additive : OxRenderMode::Opaque;
    else if (lit || glow_texture || m.material_name == "GuardianAngel_Secondary1")
        d.render_mode = OxRenderMode::Additive;
    else
        d.render_mode = m.render_mode;
    d.alpha_material = is_alpha_mode(d.render_mode);
    d.no_cull = d.alpha_material || m.double_sided || wings;
    d.load_albedo = !m.albedo_path.empty();
    d.load_normal = d.render_mode != OxRenderMode::Additive && !contains(albedo, "darkhorsemount_albedo") &&
                    m.normal_path.has_value();
    d.load_mask = m.mask_path.has_value();

    float sway = 0.0f;
    if (foliage && d.alpha_material && !rock_name && !hard_surface)
        sway = grass_name ? kGrassSway : (m.wind_sway > 0.01f ? 1.0f : 0.78f);

    const bool glow = is_glow_mode(d.render_mode);
    const bool world_prop =
        lower_path.starts_with("maps/") && !fauna && !glow && !(foliage && d.alpha_material && !rock_name);
    const bool item = !wings && !glow && lower_path.starts_with("items/");
    const bool actor = !glow && (lower_path.starts_with("characters/") || lower_path.starts_with("npcs/") ||
                                 lower_path.starts_with("monsters/") || lower_path.starts_with("skills/summons/") || fauna);
    float surface_class = 0.0f;
    if (wings && (d.render_mode == OxRenderMode::Opaque || d.render_mode == OxRenderMode::AlphaCutout ||
                  d.render_mode == OxRenderMode::BlackKeyCutout))
        surface_class = 4.0f;
    else if (glow || wings)
        surface_class = 0.0f;
    else if (world_prop)
        surface_class = 1.0f;
    else if (item)
        surface_class = 2.0f;
    else if (actor)
        surface_class = 3.0f;

    ModelMaterialUniforms& u = d.uniforms;
    u.base_color = lit ? kLitBaseColor : m.base_color;
    u.params0 = {m.alpha_cutoff, m.metallic, m.smoothness, m.bump_scale};
    u.params1 = {m.ao_strength, sway, m.uv_scroll.x, m.uv_scroll.y};
    u.flags[0] = static_cast<uint32_t>(d.render_mode);
    u.flags[1] = wings ? 1u : 0u;
    u.flags[2] = lower_path.starts_with("maps/") && bridge_name ? 1u : 0u;
    u.flags[3] = 0;
    u.body_light_blend = {m.body_light.x, m.body_light.y, m.body_light.z, blend_for(m, albedo, lit)};
    u.uv_frames = m.uv_frames;
    u.special_chrome_col = {m.special_chrome_color.x, m.special_chrome_color.y, m.special_chrome_color.z,
                            m.black_key_threshold};
    u.extra_mat = {m.none_blend ? 1.0f : 0.0f, static_cast<float>(m.special_chrome), surface_class,
                   world_prop && sway < 0.01f ? 1.0f : 0.0f};
    return d;
}

SubmeshMaterial build_submesh_material(const gpu::Device& device, const gpu::Queue& queue,
                                       const EnginePipelines& pipelines, const PackSet& packs, TextureCache& cache,
                                       std::string_view mesh_name, std::string_view lower_path, bool wings,
                                       const OxMaterialDesc& material, const SharedTextureView& fallback_white,
                                       const SharedTextureView& fallback_normal,
                                       const SharedTextureView& fallback_mask) {
    const MaterialDecision d = decide_material(mesh_name, lower_path, wings, material);
    SubmeshMaterial out;
    out.render_mode = d.render_mode;
    out.no_cull = d.no_cull;
    out.views[0] = d.load_albedo ? get_or_load_texture(device, queue, packs, cache, material.albedo_path,
                                                       TextureKind::Color, d.alpha_material, fallback_white)
                                 : fallback_white;
    out.views[1] = d.load_normal ? get_or_load_texture(device, queue, packs, cache, *material.normal_path,
                                                       TextureKind::Normal, false, fallback_normal)
                                 : fallback_normal;
    out.views[2] = d.load_mask ? get_or_load_texture(device, queue, packs, cache, *material.mask_path,
                                                     TextureKind::Mask, false, fallback_mask)
                               : fallback_mask;

    std::array<uint8_t, sizeof(ModelMaterialUniforms)> bytes{};
    std::memcpy(bytes.data(), &d.uniforms, bytes.size());
    auto buffer = gpu::create_buffer_init(device, fmt::format("{}{}", kMaterialUniformLabelPrefix, material.material_name),
                                          bytes, gpu::BufferUsageUniform);
    if (!buffer) {
        log_line("Assets", fmt::format("Material '{}' has no uniform buffer: {}", material.material_name,
                                       error_text(buffer.error())));
        return out;
    }
    out.uniform_buffer = *buffer;
    const auto view_of = [](const SharedTextureView& v) { return v ? v->view : gpu::TextureView{}; };
    auto group = gpu::create_bind_group(
        device, {fmt::format("{}{}", kMaterialBindGroupLabelPrefix, material.material_name),
                 pipelines.bind_group_layouts.model_mat_bgl,
                 {gpu::bind_view(0, view_of(out.views[0])), gpu::bind_view(1, view_of(out.views[1])),
                  gpu::bind_view(2, view_of(out.views[2])), gpu::bind_buffer(3, out.uniform_buffer)}});
    if (!group) {
        log_line("Assets", fmt::format("Material '{}' has no bind group: {}", material.material_name,
                                       error_text(group.error())));
        return out;
    }
    out.bind_group = *group;
    return out;
}

}  // namespace zo
