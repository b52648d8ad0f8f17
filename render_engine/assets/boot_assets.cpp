#include "render_engine/assets/boot_assets.h"

#include <array>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/thread.h"
#include "render_engine/assets/bastion_towers_mesh.h"
#include "render_engine/assets/boot_report.h"
#include "render_engine/assets/loader_workers.h"
#include "render_engine/assets/map_files.h"
#include "render_engine/assets/map_loading.h"
#include "render_engine/assets/ui_setup.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"
#include "render_engine/engine/scene/cape_cloth.h"
#include "render_engine/engine/scene/cape_mesh.h"
#include "vfs_pack/asset_path.h"
#include "zo_vfx/vfx_noise.h"

namespace zo {
namespace {

// A 1 x 1 sampled texture of one colour, labelled for the texture it stands in for.
Result<gpu::TextureView> stand_in(const gpu::Device& device, const gpu::Queue& queue, LoadedAssets& assets,
                                  std::string label, std::array<uint8_t, 4> rgba) {
    gpu::TextureDescriptor d;
    d.label = std::move(label);
    d.size = {1, 1, 1};
    d.format = gpu::TextureFormat::Rgba8Unorm;
    d.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    auto created = gpu::create_texture(device, d);
    if (!created) return forward_error(std::move(created.error()));
    const gpu::Texture texture = *created;
    assets.owned_textures.push_back(texture);
    gpu::TexelCopyTextureInfo dst;
    dst.texture = texture;
    gpu::TexelCopyBufferLayout layout;
    layout.bytes_per_row = 4;
    layout.rows_per_image = 1;
    if (auto st = gpu::queue_write_texture(queue, dst, rgba, layout, {1, 1, 1}); !st)
        return forward_error(std::move(st.error()));
    return gpu::create_texture_view(device, texture);
}

constexpr std::string_view kSkillsCatalogParseContext = "Failed to parse embedded assets_src/skills/catalog.json";
constexpr std::string_view kBootWaterTextures[] = {"maps/Varneth/Water/WaterCaustics.png",
                                                   "maps/Varneth/Water/WaterFoam.png",
                                                   "maps/Varneth/Water/WaterWaveNormals.png"};

// What the boot prepares in one batch: the effect and water textures, the starting map's terrain
// layers and grass, the cape strips and the materials of the meshes decoded at boot.
std::vector<TextureRequest> boot_texture_requests(const OxMap& map, const OxCharacterCatalog& catalog,
                                                  const std::vector<DecodedMesh>& meshes) {
    std::vector<TextureRequest> out;
    out.reserve(1024);
    const TextureCache none;
    auto request = [&](std::string_view path, TextureKind kind, bool coverage) {
        push_texture_request(none, out, path, kind, coverage);
    };
    for (std::string_view p : {"vfx/textures/ItemChromeGold.png", "vfx/textures/ItemChromeCyan.png",
                               "vfx/textures/MagicSparkle.png", "vfx/textures/TorchFireStrip.png",
                               "vfx/textures/TorchSmokePuff.png", "vfx/textures/EmberSpark.png"})
        request(p, TextureKind::Color, false);
    request(kBootWaterTextures[0], TextureKind::Color, false);
    request(kBootWaterTextures[1], TextureKind::Color, false);
    request(kBootWaterTextures[2], TextureKind::Normal, false);
    for (const OxTerrainLayerDraw& layer : map.terrain_layers) {
        request(layer.material.albedo_path, TextureKind::Color, false);
        if (layer.material.normal_path) request(*layer.material.normal_path, TextureKind::Normal, false);
        if (layer.material.mask_path) request(*layer.material.mask_path, TextureKind::Mask, false);
    }
    for (const OxGrassBatch& g : map.grass_batches) {
        if (g.instances.empty()) continue;
        request(g.material.albedo_path, TextureKind::Color, true);
        if (g.material.normal_path) request(*g.material.normal_path, TextureKind::Color, false);
        if (g.material.mask_path) request(*g.material.mask_path, TextureKind::Color, false);
    }
    for (const OxWingDef& wing : catalog.wings)
        for (const OxCapeStripDef& strip : wing.cape_strips) {
            request(strip.albedo_path, TextureKind::Color, true);
            if (strip.normal_path) request(*strip.normal_path, TextureKind::Normal, false);
            if (strip.mask_path) request(*strip.mask_path, TextureKind::Mask, false);
        }
    for (const DecodedMesh& m : meshes)
        for (const OxSubMesh& s : m.mesh.submeshes) {
            if (!s.material.albedo_path.empty())
                request(s.material.albedo_path, TextureKind::Color, wants_alpha_coverage(s.material.render_mode));
            if (s.material.normal_path) request(*s.material.normal_path, TextureKind::Normal, false);
            if (s.material.mask_path) request(*s.material.mask_path, TextureKind::Mask, false);
        }
    return out;
}

constexpr std::string_view kRigPrefixes[] = {"characters/", "items/", "monsters/", "npcs/", "maps/", "skills/", "vfx/"};
constexpr std::string_view kMeshPrefixes[] = {"maps/", "vfx/", "characters/", "npcs/", "monsters/", "skills/", "items/"};

// Every skeleton of the packs on scoped workers; the first failure in start order ends the boot.
Status load_skeletons(const PackSet& packs, LoadedAssets& assets, BootProgress* progress) {
    std::vector<std::string> paths;
    for (std::string_view prefix : kRigPrefixes)
        for (std::string& p : list_assets_with_prefix(packs, prefix))
            if (p.ends_with(".oxrig")) paths.push_back(std::move(p));
    assets.rig_registry.reserve(paths.size());
    if (paths.empty()) return {};
    RigBatch batch;
    batch.paths = paths;
    batch.packs = &packs;
    batch.progress = progress;
    const uint32_t count = skeleton_worker_count(reported_hardware_threads(), paths.size());
    struct Slot {
        std::optional<Result<std::vector<LoadedRig>>> result;  // none: the worker ended abnormally
    };
    std::vector<Slot> slots(count);
    std::vector<ThreadHandle> threads;
    for (uint32_t i = 0; i < count; ++i) {
        auto t = spawn_named_thread(fmt::format("zo-skeleton-load-{}", i), 0, [&batch, &slot = slots[i]] {
            try {
                slot.result = skeleton_load_worker(batch);
            } catch (...) {
                slot.result.reset();
            }
        });
        if (!t) return forward_error(std::move(t.error()));
        threads.push_back(std::move(*t));
    }
    for (ThreadHandle& t : threads) join_thread(t);
    for (Slot& slot : slots) {
        if (!slot.result) return make_error(std::string(kSkeletonWorkerPanicked));
        if (!*slot.result) return forward_error(std::move(slot.result->error()));
        for (auto& [path, rig] : **slot.result) assets.rig_registry.insert_or_assign(std::move(path), std::move(rig));
    }
    return {};
}

}  // namespace

uint32_t skeleton_worker_count(std::optional<uint32_t> hardware_threads, size_t rigs) {
    const uint32_t t = hardware_threads ? 3 * *hardware_threads : 3;
    const uint32_t count = t >= 8 ? std::min<uint32_t>(t / 4, 6) : 2;
    return static_cast<uint32_t>(std::min<size_t>(count, rigs));
}

Result<LoadedAssets> load_boot_assets(const gpu::Device& device, const gpu::Queue& queue,
                                      const EnginePipelines& pipelines, std::shared_ptr<const PackSet> packs,
                                      bool eager_all_meshes, BootProgress* progress,
                                      const std::optional<OfflineDataSources>& offline_data) {
    LoadedAssets assets;
    assets.packs = packs;
    if (!packs) return make_error("No asset packs are mounted");
    report(progress, 1, 525, "Loading character & creature skeletons...");
    struct Fallback {
        SharedTextureView* view;
        uint32_t rgba;
        bool srgb;
        std::string_view label;
    };
    for (const Fallback& f : {Fallback{&assets.fallback_white, kFallbackWhiteRgba, true, kFallbackWhiteLabel},
                              Fallback{&assets.fallback_normal, kFallbackNormalRgba, false, kFallbackNormalLabel},
                              Fallback{&assets.fallback_mask, kFallbackMaskRgba, false, kFallbackMaskLabel}}) {
        auto view = create_solid_texture(device, queue, f.rgba, f.srgb, f.label);
        if (!view) return forward_error(std::move(view.error()));
        *f.view = std::move(*view);
    }
    if (auto st = load_skeletons(*packs, assets, progress); !st) return forward_error(std::move(st.error()));

    auto catalog = load_character_catalog(*packs);
    if (!catalog) return forward_error(std::move(catalog.error()));
    assets.character_catalog = std::move(*catalog);
    auto skills = parse_skills_catalog(embedded_skills_catalog());
    if (!skills) return std::unexpected(error_with_context(std::string(kSkillsCatalogParseContext), std::move(skills.error())));
    assets.skills = std::move(*skills);
    report(progress, 1, 585, "Loading world & skill catalogs...");

    auto map_file = read_map_file_with_override(*packs, kStartingMapPath);
    if (!map_file) return forward_error(std::move(map_file.error()));
    auto map = read_ox_map(map_file->bytes, kSkirtVertices, kSkirtIndices);
    if (!map) return forward_error(std::move(map.error()));
    map_file->bytes = {};
    assets.boot_map = *map;
    assets.offline_spawns = offline_data ? load_offline_server_data(*offline_data) : load_offline_server_data();

    report(progress, 1, 600, "Decoding 3D world geometry...");
    std::vector<std::string> eager;
    eager.reserve(256);
    for (std::string_view prefix : kMeshPrefixes)
        for (std::string& p : list_assets_with_prefix(*packs, prefix)) {
            if (p.size() <= 6 || !p.ends_with(".oxmesh")) continue;
            if (eager_all_meshes || prefix == "vfx/" || p.starts_with("maps/varneth/")) eager.push_back(std::move(p));
            else assets.deferred_meshes.insert(std::move(p));
        }
    auto decoded = decode_meshes_parallel(*packs, eager, progress);
    if (!decoded) return forward_error(std::move(decoded.error()));
    report(progress, 2, 665, "Preparing world & character textures...");

    const std::vector<TextureRequest> requests = boot_texture_requests(*map, assets.character_catalog, *decoded);
    assets.texture_cache.entries.reserve(requests.size() + 128);
    load_world_textures(device, queue, *packs, requests, assets.texture_cache, progress);
    for (size_t i = 0; i < kFxTextureCount; ++i)
        assets.fx_textures[i] = get_or_load_texture(device, queue, *packs, assets.texture_cache, kFxTexturePaths[i],
                                                    TextureKind::Color, false, assets.fallback_white);
    auto noise = vfx_upload_noise_texture(device, queue, kFireNoiseLabel);
    if (!noise) return forward_error(std::move(noise.error()));
    assets.fire_noise_texture = noise->texture;
    assets.fire_noise_view = noise->view;
    assets.owned_textures.push_back(noise->texture);
    assets.owned_views.push_back(noise->view);

    assets.mesh_registry.reserve(decoded->size() + 256);
    assets.meshes_by_id.reserve(decoded->size() + 256);
    const size_t n = decoded->size();
    std::vector<OxMapMesh> walkable;
    for (size_t i = 1; i <= n; ++i) {
        DecodedMesh& m = (*decoded)[i - 1];
        const bool wings = m.path.find(kWingsPathPart) != std::string::npos;
        register_gpu_mesh(assets.mesh_registry, assets.meshes_by_id, m.path,
                          upload_gpu_mesh(device, queue, pipelines, *packs, assets.texture_cache, m.path, m.mesh, wings,
                                          assets.fallback_white, assets.fallback_normal, assets.fallback_mask));
        if (progress && (i % 4 == 1 || i == n))
            set_boot_progress(*progress, 2, 825 + static_cast<uint32_t>(std::min<size_t>(50 * i / n, 50)),
                              fmt::format("Uploading 3D models to GPU ({}/{}), please wait.", i, n));
        if (i % 32 == 1) std::this_thread::yield();
        walkable.push_back({std::move(m.path), std::move(m.mesh)});
    }
    decoded->clear();
    for (const OxWingDef& wing : assets.character_catalog.wings)
        for (const OxCapeStripDef& strip : wing.cape_strips) {
            // Every key gets a mesh of its own: a frame's vertex write replaces a key's whole buffer.
            for (size_t k = 0; k <= kCapeSlotMeshes; ++k)
                register_gpu_mesh(assets.mesh_registry, assets.meshes_by_id,
                                  k == 0 ? cape_cloth_mesh_path(wing.code, strip.label)
                                         : cape_slot_mesh_path(wing.code, strip.label, static_cast<uint32_t>(k - 1)),
                                  build_cape_mesh(device, queue, pipelines.bind_group_layouts.model_mat_bgl, *packs,
                                                  assets.texture_cache, wing.code, strip, assets.fallback_white,
                                                  assets.fallback_normal, assets.fallback_mask));
        }

    report(progress, 3, 885, "Uploading world terrain & water shaders...");
    assets.terrain = map_file->from_override
                         ? terrain_upload(device, queue, pipelines, *packs, assets.texture_cache, std::move(*map),
                                          assets.fallback_white, assets.fallback_normal, assets.fallback_mask)
                         : terrain_prepare(device, queue, pipelines, *packs, assets.texture_cache, std::move(*map),
                                           assets.fallback_white, assets.fallback_normal, assets.fallback_mask);
    ox_map_walkable_objects(assets.terrain.map, walkable);
    walkable.clear();

    report(progress, 3, 915, "Finalizing terrain collision & structures...");
    build_bastion_assets(device, queue, pipelines, *packs, assets.texture_cache, assets.mesh_registry, assets.meshes_by_id,
                         assets.fallback_white, assets.fallback_normal, assets.fallback_mask);
    report(progress, 3, 930, "Loading interface fonts & sprites...");
    auto ui = load_boot_ui(*packs, progress);
    if (!ui) return forward_error(std::move(ui.error()));
    assets.ui = std::move(*ui);
    auto atlas = create_ui_atlas_texture(device, queue, assets.ui.text_atlas);
    if (!atlas) return forward_error(std::move(atlas.error()));
    assets.ui_atlas_texture = atlas->texture;
    assets.ui_atlas_view = atlas->view;
    assets.ui_atlas_rows = atlas->rows;
    assets.owned_textures.push_back(atlas->texture);
    assets.owned_views.push_back(atlas->view);
    report(progress, 3, 975, "Finalizing game world...");

    BootTextureViews& v = assets.views;
    gpu::TextureView* const fx_slots[kFxTextureCount] = {&v.chrome_gold,  &v.chrome_cyan, &v.shiny,
                                                         &v.nebula_cosmos, &v.fire_strip, &v.smoke_puff,
                                                         &v.ember_spark,   &v.aurvek_fx};
    for (size_t i = 0; i < kFxTextureCount; ++i) *fx_slots[i] = assets.fx_textures[i]->view;
    // The water textures of the map's own folder (the upload fell back where one is missing).
    const std::pair<gpu::TextureView*, const SharedTextureView*> water[] = {
        {&v.water_caustics, &assets.terrain.water_caustics},
        {&v.water_foam, &assets.terrain.water_foam},
        {&v.water_normal, &assets.terrain.water_wave_normals}};
    for (const auto& [slot, view] : water) *slot = *view ? (*view)->view : gpu::TextureView{};
    v.fire_packed = assets.fire_noise_view;
    v.ui_atlas = assets.ui_atlas_view;
    auto fallback = stand_in(device, queue, assets, "boot_fallback", {0, 0, 0, 255});
    if (!fallback) {
        release_loaded_assets(device, assets);
        return forward_error(std::move(fallback.error()));
    }
    v.fallback = *fallback;
    assets.owned_views.push_back(*fallback);
    return assets;
}

void release_loaded_assets(const gpu::Device& device, LoadedAssets& assets) {
    if (assets.stream_stop) assets.stream_stop->store(true);
    assets.mesh_stream_rx.reset();
    assets.mesh_registry.clear();
    assets.meshes_by_id.clear();
    assets.texture_cache = {};
    assets.terrain_cache.clear();
    assets.terrain = {};
    assets.fallback_white.reset();
    assets.fallback_normal.reset();
    assets.fallback_mask.reset();
    assets.fx_textures = {};
    assets.views = {};  // every view is either released below or owned by a shared holder
    for (gpu::TextureView view : assets.owned_views) gpu::release(device, view);
    assets.owned_views.clear();
    for (gpu::Texture t : assets.owned_textures) gpu::release(device, t);
    assets.owned_textures.clear();
}

}  // namespace zo
