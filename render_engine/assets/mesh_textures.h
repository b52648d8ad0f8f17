// Material textures: the texture cache keyed by (path, kind), texture preparation from the
// cheapest source (a pack variant, the disk cache of BC7/BC5 files, else decode and encode), and
// the parallel batches that decode meshes and prepare textures on short-lived worker threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "ox_formats/ox_bc_texture.h"
#include "ox_formats/ox_mesh.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "platform/thread.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/assets/texture_sources.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr std::string_view kMeshWorkerPanicked = "Worker thread panicked while decoding .oxmesh";
inline constexpr std::string_view kFailedToParseMesh = "Failed to parse mesh '{}'";
inline constexpr std::string_view kDecodingGeometryText = "Decoding 3D world geometry ({}/{}), please wait.";
inline constexpr std::string_view kPreparingTexturesText = "Preparing world & character textures ({}/{}), please wait.";
inline constexpr std::string_view kUploadingTexturesText = "Uploading PBR textures to GPU ({}/{}), please wait.";

// ---- the texture cache ---------------------------------------------------------------------------

enum class TextureKind : uint8_t { Color = 0, Mask = 1, Normal = 2 };

// "bc7s", "bc7m", "bc5n": the kind's part of the pre-compressed variant names.
std::string_view texture_variant_name(TextureKind kind);

struct TextureKey {
    std::string path;  // normalised
    TextureKind kind = TextureKind::Color;
    bool operator==(const TextureKey&) const = default;
};
struct TextureKeyHash {
    size_t operator()(const TextureKey& key) const noexcept;
};

// Entries are only added; a texture that failed is never entered, so it is tried again.
struct TextureCache {
    std::unordered_map<TextureKey, SharedTextureView, TextureKeyHash> entries;
};

const SharedTextureView* texture_cache_find(const TextureCache& cache, std::string_view path, TextureKind kind);

struct PreparedRgba {
    bool srgb = false;  // true exactly for kind Color
    RgbaMipChain chain;
};
struct PreparedFailed {};
// Compressed, Rgba or Failed, in that order.
using PreparedTexture = std::variant<OxBcTexture, PreparedRgba, PreparedFailed>;
inline bool prepared_failed(const PreparedTexture& t) { return std::holds_alternative<PreparedFailed>(t); }

// ---- cache names -------------------------------------------------------------------------------

// The path without one final ".png", ".jpg" or ".jpeg" (byte for byte); other endings stay.
std::string_view texture_stem(std::string_view path);
// stem + "." + variant + ".oxbc".
std::string texture_pack_variant_name(std::string_view path, TextureKind kind);
// Whether textures of `path` are kept to about 1024 texels a side (the low-detail flag is set, the
// path is not under "ui/" and does not name a minimap).
bool reduced_resolution_applies(std::string_view path, bool reduced_flag);
// "m_<H1 as 16 hex digits>_<size hex>.oxbc", from the pack entry's size and MAC.
std::string texture_fingerprint_file_name(std::string_view path, TextureKind kind, bool alpha_coverage, bool reduced,
                                          const AssetSizeAndFingerprint& entry);
// "<H2 as 16 hex digits>_<length hex>.oxbc", from the source bytes.
std::string texture_content_file_name(std::string_view path, TextureKind kind, bool alpha_coverage, bool reduced,
                                      std::span<const uint8_t> source);

// The disk cache folder: the pipelines' compressed-texture folder (or what a test or tool set),
// chosen once; temporary files that an interrupted writer left there are swept on that first use.
std::optional<std::filesystem::path> texture_disk_cache_dir();
// Replaces the folder (none: no disk cache) and sweeps it; for tools and tests.
void set_texture_disk_cache_dir(std::optional<std::filesystem::path> dir);

// What texture preparation did, process-wide (tests and benchmarks read the difference).
struct TexturePrepCounters {
    std::atomic<uint64_t> source_reads{0};   // image bytes read from the packs
    std::atomic<uint64_t> decodes{0};        // images decoded and mipmapped
    std::atomic<uint64_t> encodes{0};        // chains block-compressed
    std::atomic<uint64_t> cache_hits{0};     // textures taken from a disk-cache file
    std::atomic<uint64_t> variant_hits{0};   // textures taken from a pack variant
};
TexturePrepCounters& texture_prep_counters();

// ---- preparing and getting textures ------------------------------------------------------------

// The texture's GPU-ready data from the cheapest source; touches no GPU object, any thread. The
// two slots carry the source bytes and the decoded chain between calls for kinds of one image.
PreparedTexture prepare_texture(const PackSet& packs, std::string_view path, bool alpha_coverage, TextureKind kind,
                                bool bc_supported, std::optional<std::vector<uint8_t>>& source_slot,
                                std::optional<RgbaMipChain>& chain_slot);

// The GPU texture of a prepared one, labelled with its path.
Result<SharedTextureView> create_prepared_texture(const gpu::Device& device, const gpu::Queue& queue,
                                                  std::string_view label, const PreparedTexture& prepared);

// The cached view, else a freshly prepared one (then cached), else the fallback (not cached).
SharedTextureView get_or_load_texture(const gpu::Device& device, const gpu::Queue& queue, const PackSet& packs,
                                      TextureCache& cache, std::string_view path, TextureKind kind, bool alpha_coverage,
                                      const SharedTextureView& fallback);

// ---- parallel batches --------------------------------------------------------------------------

struct TextureRequest {
    std::string path;  // normalised by the caller
    bool alpha_coverage = false;
    TextureKind kind = TextureKind::Color;
};

struct TexturePrepJob {
    std::string path;
    bool want_color = false;
    bool want_mask = false;
    bool want_normal = false;
    bool alpha_coverage = false;  // OR over the job's requests
};

struct PreparedItem {
    std::string path;
    TextureKind kind = TextureKind::Color;
    PreparedTexture texture;
};

struct DecodedMesh {
    std::string path;
    OxMesh mesh;
};

inline constexpr size_t kBatchWorkerStackSize = 2 * 1024 * 1024;
inline constexpr std::string_view kMeshWorkerThreadName = "zo-mesh-decode";
inline constexpr std::string_view kTextureWorkerThreadName = "zo-tex-prepare";

using SpawnThreadFn = std::function<Result<ThreadHandle>(std::string, size_t, std::function<void()>)>;

// Seams of the batches for tests and benchmarks; the defaults are what the game runs.
struct BatchOptions {
    std::optional<uint32_t> workers;                    // none: mesh_worker_count / texture_worker_count
    SpawnThreadFn spawn;                                // none: spawn_named_thread
    std::function<void(std::string_view)> before_item;  // called on the worker with each item's path
};

// One batch's state, shared by its workers for the call.
struct MeshEntry {
    std::string_view path;
    size_t index = 0;  // in the caller's list
    std::pair<uint64_t, uint64_t> position;
};
struct MeshBatch {
    std::span<const MeshEntry> entries;
    const PackSet* packs = nullptr;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    BootProgress* progress = nullptr;
    BatchReport report;
    const BatchOptions* options = nullptr;
};
struct TextureBatch {
    std::span<const TexturePrepJob> jobs;
    const PackSet* packs = nullptr;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    BootProgress* progress = nullptr;
    BatchReport report;
    bool bc_supported = false;
    const BatchOptions* options = nullptr;
};

// Worker bodies: take items by the shared index until the list is done. A mesh worker stops at its
// first failure; a texture worker also stops once the boot is asked to shut down.
Result<std::vector<std::pair<size_t, DecodedMesh>>> mesh_decode_worker(MeshBatch& batch);
std::vector<PreparedItem> texture_prepare_worker(TextureBatch& batch);

// Workers of a batch (P: the hardware threads the system reports, n: the items).
uint32_t mesh_worker_count(std::optional<uint32_t> hardware_threads, size_t items);
uint32_t texture_worker_count(std::optional<uint32_t> hardware_threads, size_t items);
// The system's count, held to the processors the process may run on; none when neither is known.
std::optional<uint32_t> reported_hardware_threads();

// (archive index, payload offset) from locate_asset, both all-ones when the packs lack the path.
std::pair<uint64_t, uint64_t> asset_sort_key(const PackSet& packs, std::string_view path);
// The sort key of a job: its pre-compressed variant's pack position (Color, else Normal, else Mask
// variant), else that of its own path.
std::pair<uint64_t, uint64_t> texture_cache_key(const PackSet& packs, const TexturePrepJob& job);

// Appends a request for the normalised path unless it normalises to nothing or the cache holds
// (path, kind) already; requests already in the list are not looked at.
void push_texture_request(const TextureCache& cache, std::vector<TextureRequest>& requests, std::string_view path,
                          TextureKind kind, bool alpha_coverage);

// Requests grouped into one job per path, in first-request order; cached (path, kind) pairs are left out.
std::vector<TexturePrepJob> group_texture_requests(const TextureCache& cache, std::span<const TextureRequest> requests);

// The meshes in the order of `paths`, or the first failure.
Result<std::vector<DecodedMesh>> decode_meshes_parallel(const PackSet& packs, std::span<const std::string> paths,
                                                        BootProgress* progress, const BatchOptions& options = {});

// Prepares the requests on workers, then creates the GPU textures here and caches them.
void load_world_textures(const gpu::Device& device, const gpu::Queue& queue, const PackSet& packs,
                         std::span<const TextureRequest> requests, TextureCache& cache, BootProgress* progress,
                         const BatchOptions& options = {});

}  // namespace zo
