// Background streaming of a map's meshes: a few threads read and decode the listed meshes, prepare
// their material textures (each (path, kind) once per map load) and send each finished mesh to the
// main thread, which uploads it when it drains the channel.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "ox_formats/ox_mesh.h"
#include "platform/channel.h"
#include "platform/result.h"
#include "platform/thread.h"
#include "render_engine/assets/mesh_textures.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr std::string_view kMeshStreamerThreadPrefix = "zo-armory-streamer-";
inline constexpr std::string_view kWingMeshPrefix = "items/wings/";

struct StreamedTexture {
    std::string path;
    TextureKind kind = TextureKind::Color;
    PreparedTexture texture;
};

struct StreamedMesh {
    std::string path;
    OxMesh mesh;
    std::vector<StreamedTexture> textures;  // only those no other mesh of this load prepared first
    bool wing = false;
};

// Shared by every streamer of one map load. Each streamer holds its own copy of the result sender;
// the main thread keeps the receiving end.
struct MeshStreamShared {
    std::atomic<bool> stop{false};  // each worker ends after its current mesh
    std::atomic<size_t> next{0};
    std::vector<std::string> mesh_paths;
    std::shared_ptr<const PackSet> packs;
    std::mutex seen_mutex;
    std::set<std::pair<std::string, TextureKind>> seen;  // under seen_mutex
    bool bc_supported = false;
};

// The thread body: meshes and textures that cannot be read or decoded are skipped silently.
// It ends when the list is done, the stop flag is up or the receiver is gone.
void mesh_stream_worker(MeshStreamShared& shared, const Sender<StreamedMesh>& results);

// Every ".oxmesh" replaced by ".oxrig", left to right.
std::string rig_path_for_mesh(std::string_view mesh_path);

// min(jobs, clamp(cores - 1, 1, 4)); 2 when the core count is unknown.
uint32_t mesh_streamer_count(std::optional<uint32_t> cores, size_t jobs);

// Starts the streamers ("zo-armory-streamer-<i>") for the shared state; a thread that cannot start
// is left out (the others take its share), and none at all is an error.
Result<std::vector<ThreadHandle>> start_mesh_streamers(std::shared_ptr<MeshStreamShared> shared,
                                                       const Sender<StreamedMesh>& results,
                                                       std::optional<uint32_t> cores);

}  // namespace zo
