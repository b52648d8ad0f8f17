#include "render_engine/assets/map_loading.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/thread.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/loader_workers.h"
#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/assets/map_files.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"
#include "vfs_pack/asset_path.h"

namespace zo {

namespace {

constexpr std::string_view kMapsLogTag = "Maps";

struct MapFile {
    uint32_t id;
    std::string_view path;
};
constexpr std::array<MapFile, 40> kMapFiles = {{
    {1, "maps/Dungeon/Dungeon.oxmap"},
    {2, "maps/Ithmar/Ithmar.oxmap"},
    {3, "maps/Selvak/Selvak.oxmap"},
    {4, "maps/LostTower/LostTower.oxmap"},
    {6, "maps/Arena/Arena.oxmap"},
    {7, "maps/Quorral/Quorral.oxmap"},
    {8, "maps/Sabrun/Sabrun.oxmap"},
    {9, "maps/DevilSquare/DevilSquare.oxmap"},
    {10, "maps/Aurvek/Aurvek.oxmap"},
    {11, "maps/RerovIzerir/RerovIzerir.oxmap"},
    {18, "maps/ChaosCastle/ChaosCastle.oxmap"},
    {24, "maps/Pethrine/Pethrine.oxmap"},
    {30, "maps/ValleyOfWendal/ValleyOfWendal.oxmap"},
    {31, "maps/LandOfTrials/LandOfTrials.oxmap"},
    {33, "maps/Okhar/Okhar.oxmap"},
    {34, "maps/Hollin/Hollin.oxmap"},
    {37, "maps/Bresmor/Bresmor.oxmap"},
    {38, "maps/BresmorRelics/BresmorRelics.oxmap"},
    {39, "maps/BresmorBoss/BresmorBoss.oxmap"},
    {41, "maps/Barracks/Barracks.oxmap"},
    {42, "maps/Refuge/Refuge.oxmap"},
    {51, "maps/Tiraval/Tiraval.oxmap"},
    {56, "maps/SwampOfCalmness/SwampOfCalmness.oxmap"},
    {57, "maps/Yssfal/Yssfal.oxmap"},
    {58, "maps/YssfalHatchery/YssfalHatchery.oxmap"},
    {63, "maps/Gorvath/Gorvath.oxmap"},
    {80, "maps/Dunmere1/Dunmere1.oxmap"},
    {81, "maps/Dunmere2/Dunmere2.oxmap"},
    {90, "maps/GoblinEstate/GoblinEstate.oxmap"},
    {91, "maps/BastionDefense/BastionDefense.oxmap"},
    {95, "maps/EclipseCaldera/EclipseCaldera.oxmap"},
    {192, "maps/BastionDefense/BastionSelvak.oxmap"},
    {193, "maps/BastionDefense/BastionTiraval.oxmap"},
    {194, "maps/BastionDefense/BastionIthmar.oxmap"},
    {195, "maps/BastionDefense/BastionDungeon.oxmap"},
    {196, "maps/BastionDefense/BastionLostTower.oxmap"},
    {197, "maps/BastionDefense/BastionQuorral.oxmap"},
    {198, "maps/BastionDefense/BastionSabrun.oxmap"},
    {199, "maps/BastionDefense/BastionBresmor.oxmap"},
    {200, "maps/BastionDefense/BastionYssfal.oxmap"},
}};

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}


// Leaving map `left` for another: its terrain goes to the cache, the oldest beyond the limit drop.
void file_previous_terrain(LoadedAssets& a, uint32_t left, uint32_t entered, PreparedTerrain previous) {
    if (left == entered) return;  // a fresh load of the same map replaces it
    std::erase(a.recent_map_ids, left);
    a.terrain_cache.insert_or_assign(left, std::move(previous));
    a.recent_map_ids.push_back(left);
    const size_t limit = terrain_cache_limit(low_detail_mode.load());
    while (a.recent_map_ids.size() > limit) {
        a.terrain_cache.erase(a.recent_map_ids.front());
        a.recent_map_ids.erase(a.recent_map_ids.begin());
    }
}

std::vector<LoadedRig> load_rigs(const PackSet& packs, std::span<const std::string> paths) {
    const auto cores = reported_hardware_threads();
    const uint32_t wanted = cores ? std::clamp<uint32_t>(*cores, 2, 8) : 4;
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(wanted, paths.size()));
    RigBatch batch;
    batch.paths = paths;
    batch.packs = &packs;
    std::vector<std::vector<LoadedRig>> results(count);
    std::vector<ThreadHandle> threads;
    for (uint32_t i = 0; i < count; ++i) {
        auto t = spawn_named_thread(fmt::format("zo-rig-load-{}", i), 0,
                                    [&batch, &out = results[i]] { out = rig_load_worker(batch); });
        if (t) threads.push_back(std::move(*t));
        else log_line(kMapsLogTag, "Cannot start a rig loader: " + error_text(t.error()));
    }
    if (threads.empty()) results.assign(1, rig_load_worker(batch));  // load them here instead
    for (ThreadHandle& t : threads) join_thread(t);
    std::vector<LoadedRig> out;
    for (auto& r : results)
        for (auto& rig : r) out.push_back(std::move(rig));
    return out;
}

Result<OxMap> load_map_now(LoadedAssets& a, const gpu::Device& device, const gpu::Queue& queue,
                           const EnginePipelines& pipelines, uint32_t map_id, std::optional<glm::vec2> hero) {
    // A map left earlier: swap terrains, load nothing, leave the running stream alone.
    if (auto node = a.terrain_cache.extract(map_id); !node.empty()) {
        std::erase(a.recent_map_ids, map_id);
        PreparedTerrain previous = std::exchange(a.terrain, std::move(node.mapped()));
        const uint32_t left = std::exchange(a.loaded_map_id, map_id);
        file_previous_terrain(a, left, map_id, std::move(previous));
        return a.terrain.map;
    }

    stop_mesh_stream(a);
    if (!a.packs) return make_error("No asset packs are mounted");
    const PackSet& packs = *a.packs;
    const std::string_view path = map_file_for_id(map_id);
    auto file = read_map_file_with_override(packs, path);
    if (!file) return std::unexpected(std::move(file.error()));
    auto parsed = read_ox_map(file->bytes, kSkirtVertices, kSkirtIndices);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    OxMap map = std::move(*parsed);
    file->bytes = {};

    // Mesh paths in first-seen order with their nearest placement; rigs not yet loaded.
    std::vector<std::string> kept;
    std::map<std::string, std::pair<float, bool>> by_path;  // squared distance, eager
    std::vector<std::string> rigs;
    auto keep = [&](const std::string& p, float d, bool eager) {
        auto [it, fresh] = by_path.try_emplace(p, d, eager);
        if (fresh) {
            kept.push_back(p);
            return;
        }
        it->second.first = std::min(it->second.first, d);
        it->second.second = it->second.second || eager;
    };
    for (const OxPlacedObject& o : map.placed_objects) {
        const std::string p = normalize_asset_path(o.mesh_path);
        if (!p.empty()) {
            float d = 0.0f;
            if (hero) {
                const float dx = o.pos.x - hero->x, dz = o.pos.z - hero->y;
                d = dx * dx + dz * dz;
            }
            keep(p, d, d <= kNearMeshDistanceSquared || is_walkable_surface_name(p));
        }
        if (o.rig_path) {
            std::string r = normalize_asset_path(*o.rig_path);
            if (!r.empty() && !a.rig_registry.contains(r) && std::ranges::find(rigs, r) == rigs.end())
                rigs.push_back(std::move(r));
        }
    }
    for (const OxGrassBatch& g : map.grass_batches) {
        const std::string p = normalize_asset_path(g.mesh_path);
        if (!p.empty()) keep(p, 0.0f, true);
    }

    if (!rigs.empty())
        for (auto& [rig_path, rig] : load_rigs(packs, rigs)) a.rig_registry.insert_or_assign(std::move(rig_path), std::move(rig));

    std::vector<std::string> decode;
    std::vector<std::pair<float, std::string>> far;
    for (const std::string& p : kept) {
        a.deferred_meshes.erase(p);
        if (a.mesh_registry.contains(p)) continue;
        const auto& [d, eager] = by_path.at(p);
        if (eager) decode.push_back(p);
        else far.emplace_back(d, p);
    }
    std::stable_sort(far.begin(), far.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    auto decoded = decode_meshes_parallel(packs, decode, nullptr);
    if (!decoded) return std::unexpected(std::move(decoded.error()));

    std::vector<TextureRequest> requests;
    auto request = [&](std::string_view p, TextureKind kind, bool coverage) {
        push_texture_request(a.texture_cache, requests, p, kind, coverage);
    };
    const std::string water(water_folder_for_map(map.map_name));
    request(water + "/WaterCaustics.png", TextureKind::Color, false);
    request(water + "/WaterFoam.png", TextureKind::Color, false);
    request(water + "/WaterWaveNormals.png", TextureKind::Normal, false);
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
    for (const DecodedMesh& m : *decoded)
        for (const OxSubMesh& s : m.mesh.submeshes) {
            if (!s.material.albedo_path.empty())
                request(s.material.albedo_path, TextureKind::Color, wants_alpha_coverage(s.material.render_mode));
            if (s.material.normal_path) request(*s.material.normal_path, TextureKind::Normal, false);
            if (s.material.mask_path) request(*s.material.mask_path, TextureKind::Mask, false);
        }
    load_world_textures(device, queue, packs, requests, a.texture_cache, nullptr);

    std::vector<OxMapMesh> walkable;
    for (DecodedMesh& m : *decoded) {
        const bool wings = m.path.find(kWingsPathPart) != std::string::npos;
        GpuMesh gpu_mesh = upload_gpu_mesh(device, queue, pipelines, packs, a.texture_cache, m.path, m.mesh, wings,
                                                 a.fallback_white, a.fallback_normal, a.fallback_mask);
        register_gpu_mesh(a.mesh_registry, a.meshes_by_id, m.path, std::move(gpu_mesh));
        if (is_walkable_surface_name(m.path)) walkable.push_back({m.path, std::move(m.mesh)});
    }
    decoded->clear();
    // Walkable meshes registered by an earlier map are read again for their geometry.
    for (const std::string& p : kept) {
        if (!is_walkable_surface_name(p)) continue;
        if (std::ranges::any_of(walkable, [&](const OxMapMesh& w) { return w.path == p; })) continue;
        auto bytes = read_asset(packs, p);
        if (!bytes) continue;
        auto mesh = read_ox_mesh(*bytes);
        if (!mesh) continue;
        walkable.push_back({p, std::move(*mesh)});
    }

    PreparedTerrain terrain =
        file->from_override
            ? terrain_upload(device, queue, pipelines, packs, a.texture_cache, std::move(map), a.fallback_white,
                             a.fallback_normal, a.fallback_mask)
            : terrain_prepare(device, queue, pipelines, packs, a.texture_cache, std::move(map), a.fallback_white,
                              a.fallback_normal, a.fallback_mask);
    ox_map_walkable_objects(terrain.map, walkable);

    OxMap result = terrain.map;
    PreparedTerrain previous = std::exchange(a.terrain, std::move(terrain));
    const uint32_t left = std::exchange(a.loaded_map_id, map_id);
    file_previous_terrain(a, left, map_id, std::move(previous));

    if (!far.empty()) {
        std::vector<std::string> paths;
        paths.reserve(far.size());
        for (auto& [d, p] : far) paths.push_back(std::move(p));
        start_mesh_stream(a, device, std::move(paths));
    }
    return result;
}

}  // namespace

std::string_view map_file_for_id(uint32_t map_id) {
    for (const MapFile& m : kMapFiles)
        if (m.id == map_id) return m.path;
    return kStartingMapPath;
}

std::string_view water_folder_for_map(std::string_view name) {
    struct Water {
        std::string_view map;
        std::string_view folder;
    };
    static constexpr Water kWater[] = {
        {"Arena", "maps/Arena/Water"},           {"Selvak", "maps/Selvak/Water"},
        {"Quorral", "maps/Quorral/Water"},       {"Dungeon", "maps/Dungeon/Water"},
        {"LostTower", "maps/LostTower/Water"},   {"Tiraval", "maps/Tiraval/Water"},
        {"Stronghold", "maps/Tiraval/Water"},    {"GoblinEstate", "maps/Tiraval/Water"},
    };
    for (const Water& w : kWater)
        if (iequals(w.map, name)) return w.folder;
    return "maps/Varneth/Water";
}

size_t terrain_cache_limit(bool reduced_resolution) { return reduced_resolution ? 2 : 6; }

Result<OxMap> load_map_by_id(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                             const EnginePipelines& pipelines, uint32_t map_id, std::optional<glm::vec2> hero_cell) {
    // The frame renderer asks again every frame while the map differs: a failed map is not read
    // again (nor logged again) before its wait is over.
    const auto now = std::chrono::steady_clock::now();
    if (auto f = assets.failed_map_loads.find(map_id); f != assets.failed_map_loads.end() && now < f->second.retry_at)
        return std::unexpected(f->second.error);
    auto result = load_map_now(assets, device, queue, pipelines, map_id, hero_cell);
    if (result) {
        assets.failed_map_loads.erase(map_id);
        return result;
    }
    auto [it, first] = assets.failed_map_loads.try_emplace(map_id);
    FailedMapLoad& f = it->second;
    if (first)
        log_line(kMapsLogTag, fmt::format("Could not load map {} ({}): {}", map_id, map_file_for_id(map_id),
                                      error_text(result.error())));
    f.error = result.error();
    f.wait = first ? kMapRetryFirstWait : std::min(f.wait * 2, kMapRetryLongestWait);
    f.retry_at = now + f.wait;
    return result;
}

bool wants_alpha_coverage(OxRenderMode mode) {
    return mode == OxRenderMode::AlphaCutout || mode == OxRenderMode::BlackKeyCutout || mode == OxRenderMode::AlphaBlend;
}

}  // namespace zo
