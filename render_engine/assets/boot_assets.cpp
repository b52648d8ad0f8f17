#include "render_engine/assets/boot_assets.h"

#include <array>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/thread.h"
#include "render_engine/assets/bastion_towers_mesh.h"
#include "render_engine/assets/loader_workers.h"
#include "render_engine/assets/map_files.h"
#include "render_engine/assets/map_loading.h"
#include "vfs_pack/asset_path.h"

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

void report(BootProgress* progress, uint8_t stage, uint32_t permille, std::string_view text) {
    if (progress) set_boot_progress_str(*progress, stage, permille, text);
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
                                      bool eager_all_meshes, BootProgress* progress) {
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

    if (asset_exists(*packs, kCharacterCatalogPath)) {
        auto catalog = load_character_catalog(*packs);
        if (!catalog) return forward_error(std::move(catalog.error()));
        assets.character_catalog = std::move(*catalog);
    } else {
        log_line("Assets", "No characters/catalog.json in the packs: starting without the hero catalog");
    }
    report(progress, 1, 585, "Loading world & skill catalogs...");

    auto map_file = read_map_file_with_override(*packs, kStartingMapPath);
    if (!map_file) return forward_error(std::move(map_file.error()));
    auto map = read_ox_map(map_file->bytes);
    if (!map) return forward_error(std::move(map.error()));
    map_file->bytes = {};
    assets.boot_map = *map;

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
    report(progress, 3, 975, "Finalizing game world...");

    BootTextureViews& v = assets.views;
    struct StandIn {
        gpu::TextureView* view;
        const char* label;
        std::array<uint8_t, 4> rgba;
    };
    const StandIn stand_ins[] = {
        {&v.chrome_gold, "boot_chrome_gold", {200, 160, 60, 255}},
        {&v.chrome_cyan, "boot_chrome_cyan", {60, 190, 210, 255}},
        {&v.shiny, "boot_shiny", {255, 255, 255, 255}},
        {&v.nebula_cosmos, "boot_nebula_cosmos", {20, 10, 40, 255}},
        {&v.water_caustics, "boot_water_caustics", {0, 0, 0, 255}},
        {&v.water_foam, "boot_water_foam", {0, 0, 0, 255}},
        {&v.water_normal, "boot_water_normal", {128, 128, 255, 255}},
        {&v.fire_strip, "boot_fire_strip", {0, 0, 0, 0}},
        {&v.smoke_puff, "boot_smoke_puff", {0, 0, 0, 0}},
        {&v.ember_spark, "boot_ember_spark", {0, 0, 0, 0}},
        {&v.fire_packed, "boot_fire_packed", {0, 0, 0, 0}},
        {&v.aurvek_fx, "boot_aurvek_fx", {0, 0, 0, 0}},
        {&v.ui_atlas, "boot_ui_atlas", {255, 255, 255, 255}},
        {&v.fallback, "boot_fallback", {0, 0, 0, 255}},
    };
    for (const StandIn& s : stand_ins) {
        auto view = stand_in(device, queue, assets, s.label, s.rgba);
        if (!view) {
            release_loaded_assets(device, assets);
            return forward_error(std::move(view.error()));
        }
        *s.view = *view;
    }
    return assets;
}

void release_loaded_assets(const gpu::Device& device, LoadedAssets& assets) {
    if (assets.stream_stop) assets.stream_stop->store(true);
    assets.mesh_stream_rx.reset();
    assets.mesh_registry.clear();
    assets.meshes_by_id.clear();
    assets.texture_cache = {};
    assets.terrain_cache.clear();
    assets.fallback_white.reset();
    assets.fallback_normal.reset();
    assets.fallback_mask.reset();
    BootTextureViews& v = assets.views;
    for (gpu::TextureView* view : {&v.chrome_gold, &v.chrome_cyan, &v.shiny, &v.nebula_cosmos, &v.water_caustics,
                                   &v.water_foam, &v.water_normal, &v.fire_strip, &v.smoke_puff, &v.ember_spark,
                                   &v.fire_packed, &v.aurvek_fx, &v.ui_atlas, &v.fallback})
        if (*view) {
            gpu::release(device, *view);
            *view = {};
        }
    for (gpu::Texture t : assets.owned_textures) gpu::release(device, t);
    assets.owned_textures.clear();
}

}  // namespace zo
