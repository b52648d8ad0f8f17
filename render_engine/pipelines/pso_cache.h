// The two disk-cache folders (BC7/BC5 textures and GPU pipeline state), chosen once per process,
// and the Vulkan pipeline-cache blob "vk_pso_v1.bin" loaded before and saved after every pipeline
// build. The folders beside a shared install may be writable by others, so a blob is untrusted
// input: the GPU layer's header check gates it, and the file rules never let a good blob be
// replaced by shorter data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/result.h"

namespace zo {

inline constexpr std::string_view kBc7CacheDirName = "cache_bc7";
inline constexpr std::string_view kPsoCacheDirName = "cache_pso";
inline constexpr std::string_view kVkPsoBlobName = "vk_pso_v1.bin";
inline constexpr std::string_view kDx12ShaderDirName = "dx12_sh";
inline constexpr std::string_view kDx12PsoDirName = "dx12_pso";
inline constexpr std::string_view kVkPsoCacheLabel = "vardozo_vk_pso_cache";

inline constexpr size_t kVkBlobMinBytes = 32;     // the Vulkan cache header
inline constexpr size_t kVkBlobWarmBytes = 1024;  // a blob this large holds compiled pipelines
inline constexpr uint32_t kDx12WarmPsoFiles = 36;
inline constexpr uint32_t kDx12PsoCountLimit = 40;
// Larger files are not read: a real blob is a few megabytes at most.
inline constexpr uint64_t kMaxPipelineBlobBytes = 256ull << 20;

// ---- folders ---------------------------------------------------------------------------------

// What the folder choice looks at; the system's values by default, fixed ones in tests.
struct CacheDirInputs {
    std::optional<std::filesystem::path> packs_dir;       // none: the packs were not found
    std::optional<std::filesystem::path> executable_dir;  // none: the executable's path is unknown
    std::filesystem::path user_dir;                       // the per-user settings folder
    // Whether a file can be created in the folder.
    std::function<bool(const std::filesystem::path&)> writable;
};
CacheDirInputs system_cache_dir_inputs();

// The first candidate that exists as a real folder (created with its parents when missing; a link
// or a file standing there is refused) and is writable. Each refusal is logged with its path.
std::optional<std::filesystem::path> choose_cache_dir(std::span<const std::filesystem::path> candidates,
                                                      const std::function<bool(const std::filesystem::path&)>& writable);
// Beside the packs folder, else the per-user folder.
std::optional<std::filesystem::path> choose_bc7_cache_dir(const CacheDirInputs& in);
// Beside the packs folder, else beside the executable, else the per-user folder.
std::optional<std::filesystem::path> choose_pso_cache_dir(const CacheDirInputs& in);

// Process-wide, computed once on first use (threads asking together wait for the one choice).
// The pipeline-state folder is kept here rather than published through the environment, so no
// thread ever writes the environment while another reads it.
const std::optional<std::filesystem::path>& bc7_cache_dir();
const std::optional<std::filesystem::path>& pso_cache_dir();

// ---- the Vulkan blob -------------------------------------------------------------------------

struct PipelineCacheState {
    std::optional<std::filesystem::path> path;  // of vk_pso_v1.bin
    std::optional<std::vector<uint8_t>> blob;   // what was read and handed to the cache object
    gpu::PipelineCache cache;                   // none on devices without pipeline caches
    // The driver hands the blob back whole after bytes of its own (it keeps what it is given as
    // opaque data, and builds nothing from it): what it kept of its own is the rest.
    bool blob_handed_back = false;
    size_t kept_bytes = 0;  // the cache object's data after the blob was given, less a handed-back blob
    // Judged by what the driver kept of the blob, not by the file's size.
    bool warm = false;
    // The blob fits this device yet holds no pipelines: what the device saved last time was all
    // it keeps (a software device writes a bare header), so no start will ever be warmer.
    bool keeps_nothing = false;
};

// What a save did with the cache object's data.
struct PipelineCacheSave {
    size_t data_bytes = 0;  // what the cache object held
    bool written = false;
    std::string why_not;    // when not written
};

// A blob of fewer than 32 bytes is dropped; 1,024 bytes or more the driver kept of it makes the
// build warm.
bool vk_blob_usable(std::span<const uint8_t> blob);
bool vk_blob_warm(std::span<const uint8_t> blob);
// Whether the cache object's data should replace the file: at least 32 bytes, different from what
// was loaded, and not a shorter copy of a blob of this same device (same 32-byte header).
bool should_write_vk_blob(std::span<const uint8_t> data, const std::optional<std::vector<uint8_t>>& loaded);
// "vk_pso_v1.bin" -> "vk_pso_v1.tmp.<pid>.<n>".
std::filesystem::path pipeline_blob_temp_path(const std::filesystem::path& target, uint32_t pid, uint64_t n);
// Entries of a folder named exactly "*.pso", counted up to `limit`; 0 for a missing folder.
uint32_t count_pso_files(const std::filesystem::path& folder, uint32_t limit = kDx12PsoCountLimit);

// The build's cache: the blob and a cache object on devices with pipeline caches, else the
// warmth of the Direct3D 12 cache folder.
PipelineCacheState load_pipeline_cache(const gpu::Device& device);
PipelineCacheState load_pipeline_cache_in(const gpu::Device& device, const std::optional<std::filesystem::path>& folder);
// Writes the cache object's data when the rules above allow it, then releases the object. A blob
// of another device or driver version (the GPU layer refuses its header) is ignored with one log
// line, and the save then replaces it. A blob the driver handed back is cut from its data first,
// so the file holds what the driver made of its own and does not grow by a header every start.
PipelineCacheSave save_vk_pipeline_cache(const gpu::Device& device, PipelineCacheState& state);
// The write alone, the object kept: what a build still compiling into it has finished so far.
PipelineCacheSave write_vk_pipeline_cache(const gpu::Device& device, const PipelineCacheState& state);
// What the loaded cache gives the build, in a few words: warm, cold (nothing cached yet, or no
// cache folder), or a blob of this device that holds no pipelines.
std::string_view describe_pipeline_cache_warmth(const PipelineCacheState& state);
// The one line a boot logs about its cache: what was loaded, of what size, and what was saved.
std::string describe_pipeline_cache(const PipelineCacheState& state, const PipelineCacheSave& save);

// Writes `bytes` to a fresh temporary name beside `target` (created exclusively, never through a
// link) and renames it over the target; the process id and a counter keep writers apart.
Status write_blob_atomically(const std::filesystem::path& target, std::span<const uint8_t> bytes);

}  // namespace zo
