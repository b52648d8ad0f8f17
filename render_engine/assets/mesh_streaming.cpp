#include "render_engine/assets/mesh_streaming.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/log.h"
#include "render_engine/assets/boot_assets.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

bool albedo_alpha_matters(OxRenderMode mode) {
    return mode == OxRenderMode::AlphaCutout || mode == OxRenderMode::BlackKeyCutout ||
           mode == OxRenderMode::AlphaBlend;
}

// True when this worker is the first of the load to claim (path, kind).
bool claim_texture(MeshStreamShared& shared, const std::string& path, TextureKind kind) {
    std::lock_guard lock(shared.seen_mutex);
    return shared.seen.emplace(path, kind).second;
}

}  // namespace

void mesh_stream_worker(MeshStreamShared& shared, const Sender<StreamedMesh>& results) {
    while (!shared.stop->load()) {
        const size_t i = shared.next.fetch_add(1);
        if (i >= shared.mesh_paths.size()) return;
        const std::string& path = shared.mesh_paths[i];
        auto bytes = read_asset(*shared.packs, path);
        if (!bytes) continue;
        auto mesh = read_ox_mesh(*bytes);
        if (!mesh) continue;

        StreamedMesh msg;
        msg.path = path;
        msg.wings = path.find(kWingsPathPart) != std::string::npos;
        for (const OxSubMesh& sub : mesh->submeshes) {
            const OxMaterialDesc& m = sub.material;
            const std::pair<const std::string*, TextureKind> refs[] = {
                {&m.albedo_path, TextureKind::Color},
                {m.normal_path ? &*m.normal_path : nullptr, TextureKind::Normal},
                {m.mask_path ? &*m.mask_path : nullptr, TextureKind::Mask},
            };
            for (auto [ref, kind] : refs) {
                if (!ref) continue;
                std::string tex = normalize_asset_path(*ref);
                if (tex.empty() || !claim_texture(shared, tex, kind)) continue;
                const bool alpha = kind == TextureKind::Color && albedo_alpha_matters(m.render_mode);
                std::optional<std::vector<uint8_t>> source;
                std::optional<RgbaMipChain> chain;
                PreparedTexture t = prepare_texture(*shared.packs, tex, alpha, kind, shared.bc_supported, source, chain);
                if (prepared_failed(t)) continue;
                msg.textures.push_back(StreamedTexture{std::move(tex), kind, std::move(t)});
            }
        }
        msg.mesh = std::move(*mesh);
        if (!results.send(std::move(msg))) return;  // the map load is gone
    }
}

std::string rig_path_for_mesh(std::string_view mesh_path) {
    static constexpr std::string_view from = ".oxmesh";
    std::string out;
    out.reserve(mesh_path.size());
    size_t pos = 0;
    for (size_t hit = mesh_path.find(from); hit != std::string_view::npos; hit = mesh_path.find(from, pos)) {
        out.append(mesh_path.substr(pos, hit - pos));
        out.append(".oxrig");
        pos = hit + from.size();
    }
    out.append(mesh_path.substr(pos));
    return out;
}

uint32_t mesh_streamer_count(std::optional<uint32_t> cores, size_t jobs) {
    const uint32_t by_cores = cores ? std::clamp<uint32_t>(*cores > 0 ? *cores - 1 : 0, 1, 4) : 2;
    return static_cast<uint32_t>(std::min<size_t>(jobs, by_cores));
}

Result<std::vector<ThreadHandle>> start_mesh_streamers(std::shared_ptr<MeshStreamShared> shared,
                                                       const Sender<StreamedMesh>& results,
                                                       std::optional<uint32_t> cores) {
    const uint32_t count = mesh_streamer_count(cores, shared->mesh_paths.size());
    std::vector<ThreadHandle> threads;
    std::string last_error;
    for (uint32_t i = 0; i < count; ++i) {
        shared->running.fetch_add(1);
        auto t = spawn_named_thread(fmt::format("{}{}", kMeshStreamerThreadPrefix, i), 0,
                                    [shared, results] {
                                        mesh_stream_worker(*shared, results);
                                        shared->running.fetch_sub(1);
                                    });
        if (t) {
            threads.push_back(std::move(*t));
        } else {
            shared->running.fetch_sub(1);
            last_error = error_text(t.error());
            log_line("Assets", fmt::format("Cannot start mesh streamer {}: {}", i, last_error));
        }
    }
    if (count > 0 && threads.empty()) return make_error("No mesh streamer could start: " + last_error);
    return threads;
}

MeshStreamWorkers& MeshStreamWorkers::operator=(MeshStreamWorkers&& o) noexcept {
    // Our streams are kept, not joined: their receiver may still be alive here.
    if (this != &o) {
        for (Stream& stream : o.streams) streams.push_back(std::move(stream));
        o.streams.clear();
    }
    return *this;
}

MeshStreamWorkers::~MeshStreamWorkers() { join_mesh_streamers(*this); }

void join_mesh_streamers(MeshStreamWorkers& workers) {
    for (auto& s : workers.streams) s.shared->stop->store(true);
    for (auto& s : workers.streams)
        for (ThreadHandle& t : s.threads) join_thread(t);
    workers.streams.clear();
}

void reap_mesh_streamers(MeshStreamWorkers& workers) {
    std::erase_if(workers.streams, [](MeshStreamWorkers::Stream& s) {
        if (s.shared->running.load() != 0) return false;
        for (ThreadHandle& t : s.threads) join_thread(t);  // each has ended or is about to return
        return true;
    });
}

void stop_mesh_stream(LoadedAssets& assets) {
    if (assets.stream_stop) assets.stream_stop->store(true);
    assets.mesh_stream_rx.reset();
}

void start_mesh_stream(LoadedAssets& assets, const gpu::Device& device, std::vector<std::string> paths,
                       std::optional<uint32_t> cores) {
    reap_mesh_streamers(assets.mesh_streamers);
    if (paths.empty() || !assets.packs) return;
    auto shared = std::make_shared<MeshStreamShared>();
    for (const auto& [key, view] : assets.texture_cache.entries) shared->seen.emplace(key.path, key.kind);
    shared->bc_supported = (gpu::device_features(device) & gpu::FeatureTextureCompressionBc) != 0;
    assets.stream_stop = shared->stop;
    shared->mesh_paths = std::move(paths);
    shared->packs = assets.packs;
    auto [tx, rx] = make_bounded_channel<StreamedMesh>(kMeshStreamCapacity);
    auto threads = start_mesh_streamers(shared, tx, cores);
    // A stream without threads still gets its receiver: it reports closed at once and is cleared.
    if (!threads) log_line("Assets", error_text(threads.error()));
    tx.reset();
    if (threads && !threads->empty())
        assets.mesh_streamers.streams.push_back({shared, std::move(*threads)});
    assets.mesh_stream_rx = std::move(rx);
}

void stream_in_meshes(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                      const EnginePipelines& pipelines, uint32_t max) {
    std::vector<StreamedMesh> batch;
    if (assets.mesh_stream_rx && max > 0) {
        for (uint32_t n = 0; n < max; ++n) {
            StreamedMesh msg;
            const RecvStatus st = assets.mesh_stream_rx->try_recv(msg);
            if (st == RecvStatus::Value) {
                batch.push_back(std::move(msg));
                continue;
            }
            if (st == RecvStatus::Closed) assets.mesh_stream_rx.reset();
            break;
        }
    }
    for (StreamedMesh& msg : batch) {
        if (assets.mesh_registry.contains(msg.path)) {
            // Loaded on demand before this copy arrived: the registered mesh stays.
            if (auto it = assets.deferred_meshes.find(msg.path); it != assets.deferred_meshes.end())
                assets.deferred_meshes.erase(it);
            continue;
        }
        for (StreamedTexture& t : msg.textures) {
            if (texture_cache_find(assets.texture_cache, t.path, t.kind)) continue;
            auto view = create_prepared_texture(device, queue, t.path, t.prepared);
            // A texture the device refuses is left out of the cache; the upload asks for it again.
            if (!view) {
                log_line("Assets", fmt::format("Cannot create texture '{}': {}", t.path, error_text(view.error())));
                continue;
            }
            assets.texture_cache.entries.emplace(TextureKey{t.path, t.kind}, std::move(*view));
        }
        if (!assets.packs) continue;
        GpuMesh mesh = upload_gpu_mesh(device, queue, pipelines, *assets.packs, assets.texture_cache, msg.path, msg.mesh,
                                       msg.wings, assets.fallback_white, assets.fallback_normal, assets.fallback_mask);
        if (auto it = assets.deferred_meshes.find(msg.path); it != assets.deferred_meshes.end())
            assets.deferred_meshes.erase(it);
        register_gpu_mesh(assets.mesh_registry, assets.meshes_by_id, std::move(msg.path), std::move(mesh));
    }
}

}  // namespace zo
