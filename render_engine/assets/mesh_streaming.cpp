#include "render_engine/assets/mesh_streaming.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/log.h"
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
    while (!shared.stop.load()) {
        const size_t i = shared.next.fetch_add(1);
        if (i >= shared.mesh_paths.size()) return;
        const std::string& path = shared.mesh_paths[i];
        auto bytes = read_asset(*shared.packs, path);
        if (!bytes) continue;
        auto mesh = read_ox_mesh(*bytes);
        if (!mesh) continue;

        StreamedMesh msg;
        msg.path = path;
        msg.wing = path.starts_with(kWingMeshPrefix);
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
        auto t = spawn_named_thread(fmt::format("{}{}", kMeshStreamerThreadPrefix, i), 0,
                                    [shared, results] { mesh_stream_worker(*shared, results); });
        if (t) {
            threads.push_back(std::move(*t));
        } else {
            last_error = error_text(t.error());
            log_line("Assets", fmt::format("Cannot start mesh streamer {}: {}", i, last_error));
        }
    }
    if (count > 0 && threads.empty()) return make_error("No mesh streamer could start: " + last_error);
    return threads;
}

}  // namespace zo
