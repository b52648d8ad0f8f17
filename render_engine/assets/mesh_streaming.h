// Background streaming of a map's meshes: a few threads read and decode the listed meshes (nearest
// first), prepare their material textures (each (path, kind) once per stream) and send each finished
// mesh over a channel of 16 to the main thread, which uploads a few of them each frame.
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
#include "platform/gpu/gpu.h"
#include "platform/thread.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "vfs_pack/pack_set.h"

namespace zo {

// The OS keeps 15 bytes of a thread name, so "zo-armory-streamer-<i>" would lose its number.
inline constexpr std::string_view kMeshStreamerThreadPrefix = "zo-armory-st-";
inline constexpr size_t kMeshStreamCapacity = 16;
inline constexpr uint32_t kMeshStreamFrameLimit = 6;  // messages the scene's prefetch takes a frame

struct LoadedAssets;

struct StreamedTexture {
    std::string path;  // normal form
    TextureKind kind = TextureKind::Color;
    PreparedTexture prepared;  // never Failed
};

struct StreamedMesh {
    std::string path;  // as listed (normal form)
    OxMesh mesh;
    std::vector<StreamedTexture> textures;  // only those no other mesh of this stream prepared first
    bool wings = false;  // the path contains "items/wings/"
};

using StreamStopFlag = std::shared_ptr<std::atomic<bool>>;

// Shared by every streamer of one stream (held by shared ownership only, as the threads are not
// waited for while a map loads). Each streamer holds its own copy of the sender; the main thread
// keeps the receiving end.
struct MeshStreamShared {
    StreamStopFlag stop = std::make_shared<std::atomic<bool>>(false);  // read before each path
    std::atomic<size_t> next{0};
    std::vector<std::string> mesh_paths;  // nearest first
    std::shared_ptr<const PackSet> packs;
    std::mutex seen_mutex;
    std::set<std::pair<std::string, TextureKind>> seen;  // cached, prepared or being prepared
    bool bc_supported = false;
    std::atomic<uint32_t> running{0};  // workers not yet ended
};

// The streamer threads of every stream started so far. A map load never waits for them; they are
// joined once ended (at the next start) and all of them at shutdown, after their stop flags are
// raised. The receiver must be gone before the destructor runs, so that no worker stays blocked
// in a send: `LoadedAssets` declares this field before `mesh_stream_rx`.
struct MeshStreamWorkers {
    struct Stream {
        std::shared_ptr<MeshStreamShared> shared;
        std::vector<ThreadHandle> threads;
    };
    std::vector<Stream> streams;

    MeshStreamWorkers() = default;
    MeshStreamWorkers(MeshStreamWorkers&&) noexcept = default;
    MeshStreamWorkers& operator=(MeshStreamWorkers&&) noexcept;
    ~MeshStreamWorkers();
};
// Raises every stop flag and joins every thread.
void join_mesh_streamers(MeshStreamWorkers& workers);
// Joins the threads of streams whose workers have all ended.
void reap_mesh_streamers(MeshStreamWorkers& workers);

// The thread body: meshes and textures that cannot be read or decoded are skipped silently.
// It ends when the list is done, the stop flag is up or the receiver is gone.
void mesh_stream_worker(MeshStreamShared& shared, const Sender<StreamedMesh>& results);

// Every ".oxmesh" replaced by ".oxrig", left to right.
std::string rig_path_for_mesh(std::string_view mesh_path);

// min(jobs, clamp(cores - 1, 1, 4)); 2 when the core count is unknown.
uint32_t mesh_streamer_count(std::optional<uint32_t> cores, size_t jobs);

// Starts the streamers ("zo-armory-st-<i>") for the shared state; a thread that cannot start
// is left out (the others take its share), and none at all is an error.
Result<std::vector<ThreadHandle>> start_mesh_streamers(std::shared_ptr<MeshStreamShared> shared,
                                                       const Sender<StreamedMesh>& results,
                                                       std::optional<uint32_t> cores);

// Map loading, before anything else on a fresh load: raises the current stop flag and drops the
// receiver (messages in flight are lost; their meshes load on demand later).
void stop_mesh_stream(LoadedAssets& assets);

// Map loading, after the near meshes are registered: streams `paths` (nearest first) on up to four
// threads with a new channel, stop flag and requested-texture set seeded from the texture cache.
// Nothing starts for an empty list. Threads that cannot start are left out (the receiver is set all
// the same and clears once the channel reports closed).
void start_mesh_stream(LoadedAssets& assets, const gpu::Device& device, std::vector<std::string> paths,
                       std::optional<uint32_t> cores = reported_hardware_threads());

// Once a frame: takes at most `max` finished meshes without waiting, creates their textures,
// uploads and registers them; a copy of a mesh already registered is discarded.
void stream_in_meshes(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                      const EnginePipelines& pipelines, uint32_t max);

}  // namespace zo
