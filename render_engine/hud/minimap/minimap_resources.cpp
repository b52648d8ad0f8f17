#include "render_engine/hud/minimap/minimap_resources.h"

#include <array>
#include <string>

#include <fmt/format.h>

#include "platform/embedded.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/hud/minimap/markers.h"
#include "render_engine/pipelines/shader_modules.h"

ZO_DECLARE_EMBEDDED(zo_minimap_varneth_satellite_png)
ZO_DECLARE_EMBEDDED(zo_minimap_varneth_blueprint_png)

namespace zo {
namespace {

constexpr std::string_view kVarnethSatellitePath = "ui/minimap/varneth/VarnethSatellite.png";
constexpr std::string_view kVarnethBlueprintPath = "ui/minimap/varneth/VarnethBlueprint.png";

constexpr MinimapMapImages kFixedMaps[] = {
    {1, "dungeon", "Dungeon", "minimap_dungeon_bg"},
    {2, "ithmar", "Ithmar", "minimap_ithmar_bg"},
    {3, "selvak", "Selvak", "minimap_selvak_bg"},
    {4, "losttower", "LostTower", "minimap_losttower_bg"},
    {6, "arena", "Arena", "minimap_arena_bg"},
    {7, "quorral", "Quorral", "minimap_quorral_bg"},
    {9, "devilsquare", "DevilSquare", "minimap_devilsquare_bg"},
    {11, "rerovizerir", "RerovIzerir", "minimap_rerovizerir_bg"},
    {18, "chaoscastle", "ChaosCastle", "minimap_chaoscastle_bg"},
    {24, "pethrine", "Pethrine", "minimap_pethrine_bg"},
    {51, "tiraval", "Tiraval", "minimap_tiraval_bg"},
    {90, "goblinestate", "GoblinEstate", "minimap_estate_bg"},
    {91, "bastiondefense", "BastionDefense", "minimap_bastion_bg"},
};
static_assert(std::size(kFixedMaps) == std::tuple_size_v<decltype(MinimapHud::map_bind_groups)>);

constexpr MinimapMapImages kExtraMaps[] = {
    {8, "sabrun", "Sabrun", "minimap_sabrun_bg"},
    {10, "aurvek", "Aurvek", "minimap_aurvek_bg"},
    {30, "valleyofwendal", "ValleyOfWendal", "minimap_valleyofwendal_bg"},
    {31, "landoftrials", "LandOfTrials", "minimap_landoftrials_bg"},
    {33, "okhar", "Okhar", "minimap_okhar_bg"},
    {34, "hollin", "Hollin", "minimap_hollin_bg"},
    {37, "bresmor", "Bresmor", "minimap_bresmor_bg"},
    {38, "bresmorrelics", "BresmorRelics", "minimap_bresmorrelics_bg"},
    {39, "bresmorboss", "BresmorBoss", "minimap_bresmorboss_bg"},
    {41, "barracks", "Barracks", "minimap_barracks_bg"},
    {42, "refuge", "Refuge", "minimap_refuge_bg"},
    {56, "swampofcalmness", "SwampOfCalmness", "minimap_swampofcalmness_bg"},
    {57, "yssfal", "Yssfal", "minimap_yssfal_bg"},
    {58, "yssfalhatchery", "YssfalHatchery", "minimap_yssfalhatchery_bg"},
    {63, "gorvath", "Gorvath", "minimap_gorvath_bg"},
    {80, "dunmere1", "Dunmere1", "minimap_dunmere1_bg"},
    {81, "dunmere2", "Dunmere2", "minimap_dunmere2_bg"},
    {95, "eclipsecaldera", "EclipseCaldera", "minimap_eclipsecaldera_bg"},
    {192, "bastionselvak", "BastionSelvak", "minimap_bastionselvak_bg"},
    {193, "bastiontiraval", "BastionTiraval", "minimap_bastiontiraval_bg"},
    {194, "bastionithmar", "BastionIthmar", "minimap_bastionithmar_bg"},
    {195, "bastiondungeon", "BastionDungeon", "minimap_bastiondungeon_bg"},
    {196, "bastionlosttower", "BastionLostTower", "minimap_bastionlosttower_bg"},
    {197, "bastionquorral", "BastionQuorral", "minimap_bastionquorral_bg"},
    {198, "bastionsabrun", "BastionSabrun", "minimap_bastionsabrun_bg"},
    {199, "bastionbresmor", "BastionBresmor", "minimap_bastionbresmor_bg"},
    {200, "bastionyssfal", "BastionYssfal", "minimap_bastionyssfal_bg"},
};

std::span<const uint8_t> minimap_builtin_satellite() {
    return embedded_bytes(zo_minimap_varneth_satellite_png, zo_minimap_varneth_satellite_png_size);
}
std::span<const uint8_t> minimap_builtin_blueprint() {
    return embedded_bytes(zo_minimap_varneth_blueprint_png, zo_minimap_varneth_blueprint_png_size);
}

struct MinimapBuild {
    const gpu::Device& device;
    const gpu::Queue& queue;
    const PackSet* packs = nullptr;
    uint32_t max_side = 0;
    MinimapHud& hud;
    SharedTextureView varneth_satellite, varneth_blueprint;
};

Result<SharedTextureView> minimap_upload(MinimapBuild& b, std::string_view label, bool srgb, RgbaImage image) {
    RgbaMipChain chain;
    chain.width = image.width;
    chain.height = image.height;
    chain.levels.push_back(std::move(image));
    auto view = create_rgba_mip_texture(b.device, b.queue, label, srgb, chain);
    if (view) b.hud.textures.push_back(*view);
    return view;
}

// The map's own image when the packs hold a usable one; else the shared starting-map texture
// (an image past the device's size limit counts as unusable).
Result<SharedTextureView> minimap_map_texture(MinimapBuild& b, std::string_view path, std::string_view label, bool srgb,
                                              const SharedTextureView& shared) {
    if (!b.packs || !asset_exists(*b.packs, path)) return shared;
    RgbaImage image = load_image_rgba8_or_fallback(b.packs, path, {});
    if (image.width > b.max_side || image.height > b.max_side) {
        log_line("Minimap", fmt::format("{} is {}x{}, beyond the device's {}: the starting map's image stands in",
                                        path, image.width, image.height, b.max_side));
        return shared;
    }
    return minimap_upload(b, label, srgb, std::move(image));
}

Result<gpu::BindGroup> minimap_create_map_bind_group(MinimapBuild& b, std::string_view label,
                                                     const SharedTextureView& satellite,
                                                     const SharedTextureView& blueprint) {
    const MinimapHud& hud = b.hud;
    return gpu::create_bind_group(
        b.device, {std::string(label), hud.bind_group_layout,
                   {gpu::bind_buffer(0, hud.uniform_buffer), gpu::bind_view(1, satellite->view),
                    gpu::bind_view(2, blueprint->view), gpu::bind_view(3, hud.overlay_texture->view),
                    gpu::bind_sampler(4, hud.sampler)}});
}

Result<gpu::BindGroup> minimap_map_bind_group_from_packs(MinimapBuild& b, const MinimapMapImages& map) {
    const std::string satellite_path = fmt::format("ui/minimap/{}/{}Satellite.png", map.folder, map.prefix);
    const std::string blueprint_path = fmt::format("ui/minimap/{}/{}Blueprint.png", map.folder, map.prefix);
    auto satellite = minimap_map_texture(b, satellite_path, map.label, true, b.varneth_satellite);
    if (!satellite) return forward_error(std::move(satellite.error()));
    auto blueprint = minimap_map_texture(b, blueprint_path, map.label, false, b.varneth_blueprint);
    if (!blueprint) return forward_error(std::move(blueprint.error()));
    return minimap_create_map_bind_group(b, map.label, *satellite, *blueprint);
}

// The starting map's image from the packs, else the built-in one (also when the packed one is too
// large for the device).
RgbaImage minimap_varneth_image(const MinimapBuild& b, std::string_view path, std::span<const uint8_t> builtin) {
    RgbaImage image = load_image_rgba8_or_fallback(b.packs, path, builtin);
    if (image.width <= b.max_side && image.height <= b.max_side) return image;
    return load_image_rgba8_or_fallback(nullptr, path, builtin);
}

template <typename T>
Status minimap_take(Result<T> r, T& into) {
    if (!r) return forward_error(std::move(r.error()));
    into = std::move(*r);
    return {};
}

Status minimap_build_hud(MinimapBuild& b, gpu::TextureFormat target_format) {
    MinimapHud& hud = b.hud;
    auto sat = minimap_upload(b, "minimap_astrolabe_1024", true,
                              minimap_varneth_image(b, kVarnethSatellitePath, minimap_builtin_satellite()));
    if (auto st = minimap_take(std::move(sat), b.varneth_satellite); !st) return st;
    auto blue = minimap_upload(b, "navimap_blueprint_512", false,
                               minimap_varneth_image(b, kVarnethBlueprintPath, minimap_builtin_blueprint()));
    if (auto st = minimap_take(std::move(blue), b.varneth_blueprint); !st) return st;

    auto overlay = create_solid_texture(b.device, b.queue, 0u, false, "minimap_empty_1x1_overlay");
    if (auto st = minimap_take(std::move(overlay), hud.overlay_texture); !st) return st;
    auto ubuf = gpu::create_buffer(b.device, {"minimap_uniforms_ubuf", sizeof(MinimapUniforms),
                                              gpu::BufferUsageUniform | gpu::BufferUsageCopyDst});
    if (auto st = minimap_take(std::move(ubuf), hud.uniform_buffer); !st) return st;
    gpu::SamplerDescriptor sd;
    sd.label = "minimap_clamp_sampler";
    sd.mag_filter = sd.min_filter = gpu::FilterMode::Linear;
    sd.mipmap_filter = gpu::FilterMode::Nearest;
    if (auto st = minimap_take(gpu::create_sampler(b.device, sd), hud.sampler); !st) return st;
    const auto frag = gpu::ShaderStageFragment;
    auto bgl = gpu::create_bind_group_layout(
        b.device, {"minimap_hud_bgl",
                   {gpu::uniform_entry(0, gpu::ShaderStageVertex | frag), gpu::texture_entry(1, frag),
                    gpu::texture_entry(2, frag), gpu::texture_entry(3, frag), gpu::sampler_entry(4, frag)}});
    if (auto st = minimap_take(std::move(bgl), hud.bind_group_layout); !st) return st;
    auto def = minimap_create_map_bind_group(b, "minimap_hud_bg", b.varneth_satellite, b.varneth_blueprint);
    if (auto st = minimap_take(std::move(def), hud.default_bind_group); !st) return st;

    for (size_t i = 0; i < std::size(kFixedMaps); ++i) {
        auto group = minimap_map_bind_group_from_packs(b, kFixedMaps[i]);
        if (auto st = minimap_take(std::move(group), hud.map_bind_groups[i]); !st) return st;
    }
    for (const MinimapMapImages& map : kExtraMaps) {
        auto group = minimap_map_bind_group_from_packs(b, map);
        if (!group) return forward_error(std::move(group.error()));
        if (auto old = hud.extra_map_bind_groups.find(map.map_id); old != hud.extra_map_bind_groups.end())
            gpu::release(b.device, old->second);
        hud.extra_map_bind_groups[map.map_id] = *group;
    }

    // The packs' shader text is not a format this GPU layer takes: the built-in module always serves.
    auto module = create_embedded_shader_module(b.device, "hud_minimap_shader_module", "hud_minimap");
    if (!module) return forward_error(std::move(module.error()));
    for (const auto& [entry, handle] : module->entries) hud.shader_modules.push_back(handle);
    auto layout = gpu::create_pipeline_layout(b.device, {"minimap_hud_pipeline_layout", {hud.bind_group_layout}});
    if (auto st = minimap_take(std::move(layout), hud.pipeline_layout); !st) return st;
    // One shader, two pipelines: each part folds the other's branch away at creation.
    const auto pipeline = [&](const char* label, uint32_t parts) {
        gpu::RenderPipelineDescriptor d;
        d.label = label;
        d.layout = hud.pipeline_layout;
        d.vertex.module = shader_entry(*module, "vs_main");
        d.vertex.entry_point = "vs_main";
        gpu::FragmentState fs;
        fs.module = shader_entry(*module, "fs_minimap_hud");
        fs.entry_point = "fs_minimap_hud";
        fs.targets = {{target_format, gpu::blend_alpha(), gpu::ColorWriteAll}};
        fs.constants = {{kMinimapPartsConstant, parts}};
        d.fragment = std::move(fs);
        return gpu::create_render_pipeline(b.device, d);
    };
    if (auto st = minimap_take(pipeline("minimap_hud_render_pipeline", kMinimapPartBox), hud.pipeline); !st) return st;
    return minimap_take(pipeline("minimap_tab_map_render_pipeline", kMinimapPartTabMap), hud.tab_map_pipeline);
}

float minimap_day_phase(int hour) {
    if (hour >= 5 && hour <= 7) return 0.0f;
    if (hour >= 8 && hour <= 17) return 1.0f;
    if (hour >= 18 && hour <= 20) return 2.0f;
    return 3.0f;
}

}  // namespace

std::span<const MinimapMapImages> minimap_fixed_maps() { return kFixedMaps; }
std::span<const MinimapMapImages> minimap_extra_maps() { return kExtraMaps; }

std::optional<size_t> minimap_fixed_map_slot(uint32_t map_id) {
    for (size_t i = 0; i < std::size(kFixedMaps); ++i)
        if (kFixedMaps[i].map_id == map_id) return i;
    return std::nullopt;
}

MinimapHud::MinimapHud(MinimapHud&& other) noexcept { *this = std::move(other); }

MinimapHud& MinimapHud::operator=(MinimapHud&& other) noexcept {
    if (this == &other) return *this;
    minimap_release_hud(*this);
    device = std::move(other.device);
    overlay_texture = std::move(other.overlay_texture);
    pipeline = std::exchange(other.pipeline, {});
    tab_map_pipeline = std::exchange(other.tab_map_pipeline, {});
    default_bind_group = std::exchange(other.default_bind_group, {});
    map_bind_groups = std::exchange(other.map_bind_groups, {});
    extra_map_bind_groups = std::move(other.extra_map_bind_groups);
    other.extra_map_bind_groups.clear();
    uniform_buffer = std::exchange(other.uniform_buffer, {});
    sampler = std::exchange(other.sampler, {});
    bind_group_layout = std::exchange(other.bind_group_layout, {});
    pipeline_layout = std::exchange(other.pipeline_layout, {});
    shader_modules = std::move(other.shader_modules);
    other.shader_modules.clear();
    textures = std::move(other.textures);
    other.textures.clear();
    other.device = {};
    return *this;
}

MinimapHud::~MinimapHud() { minimap_release_hud(*this); }

void minimap_release_hud(MinimapHud& hud) {
    if (hud.device) {
        const gpu::Device& d = hud.device;
        if (hud.pipeline) gpu::release(d, hud.pipeline);
        if (hud.tab_map_pipeline) gpu::release(d, hud.tab_map_pipeline);
        if (hud.pipeline_layout) gpu::release(d, hud.pipeline_layout);
        for (gpu::ShaderModule m : hud.shader_modules) gpu::release(d, m);
        if (hud.default_bind_group) gpu::release(d, hud.default_bind_group);
        for (gpu::BindGroup g : hud.map_bind_groups)
            if (g) gpu::release(d, g);
        for (const auto& [id, g] : hud.extra_map_bind_groups) gpu::release(d, g);
        if (hud.bind_group_layout) gpu::release(d, hud.bind_group_layout);
        if (hud.sampler) gpu::release(d, hud.sampler);
        if (hud.uniform_buffer) gpu::release(d, hud.uniform_buffer);
    }
    hud.pipeline = {};
    hud.tab_map_pipeline = {};
    hud.pipeline_layout = {};
    hud.shader_modules.clear();
    hud.default_bind_group = {};
    hud.map_bind_groups = {};
    hud.extra_map_bind_groups.clear();
    hud.bind_group_layout = {};
    hud.sampler = {};
    hud.uniform_buffer = {};
    hud.textures.clear();  // the shared views release their textures when the last holder goes
    hud.overlay_texture.reset();
    hud.device = {};
}

Result<MinimapHud> minimap_create_hud(const gpu::Device& device, const gpu::Queue& queue,
                                      gpu::TextureFormat target_format, const PackSet* packs) {
    MinimapHud hud;
    hud.device = device;
    MinimapBuild b{device, queue, packs, gpu::device_limits(device).max_texture_dimension_2d, hud, {}, {}};
    if (auto st = minimap_build_hud(b, target_format); !st) return forward_error(std::move(st.error()));
    return hud;  // a failure above released what was made with `hud`
}

MinimapState minimap_create_resources(const EngineState& engine, gpu::TextureFormat swapchain_format) {
    MinimapState minimap;
    if (engine.device) {
        auto hud = minimap_create_hud(engine.device, engine.queue, swapchain_format, engine.assets.packs.get());
        if (hud)
            minimap.hud = std::move(*hud);
        else
            log_line("Minimap", "The minimap's GPU objects could not be made: " + error_text(hud.error()));
    }
    minimap_initial_markers(minimap);
    if (engine.clock.local_time) {
        const LocalTime t = engine.clock.local_time();
        minimap.local_hour = static_cast<uint32_t>(std::clamp(t.hour, 0, 23));
        minimap.local_minute = static_cast<uint32_t>(std::clamp(t.minute, 0, 59));
        minimap.local_second = static_cast<uint32_t>(std::clamp(t.second, 0, 60));
        minimap.day_phase = minimap_day_phase(t.hour);
    }
    return minimap;
}

void minimap_load_dev_markers(MinimapState& minimap) {
#if defined(ZO_DEV_BUILD) && defined(ZO_DEV_SERVER_DATA_DIR)
    const std::filesystem::path dir{ZO_DEV_SERVER_DATA_DIR};
    const auto status = dir.empty() ? Result<FileStatus>(make_error("none")) : file_status_nofollow(dir);
    if (!status || status->kind != FileKind::Directory) return;
    log_line("Minimap", fmt::format("Markers from the server-data folder {}", dir.string()));
    // Markers are a development aid: a broken folder leaves the built-in ones.
    if (auto st = minimap_load_markers(minimap, dir); !st)
        log_line("Minimap", "Markers not loaded: " + error_text(st.error()));
#else
    (void)minimap;
#endif
}

}  // namespace zo
