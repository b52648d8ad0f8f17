// The Direct3D 12 shader and pipeline-state disk cache: the 128-bit hash H128 and the three keys
// built on it (compiled shader, root signature, pipeline state), the folders and file names, the
// process-wide memory map of shader blobs, and the read and store rules. The keys, files and flows
// are complete; no Direct3D 12 back end exists on this platform, so nothing calls the hooks yet.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace zo {

inline constexpr std::string_view kPsoCacheDirEnv = "VARDOZO_PSO_CACHE_DIR";
inline constexpr size_t kDx12BlobMinBytes = 16;

// Two 64-bit words of state; every key kind starts from its own seed.
struct H128 {
    uint64_t w = 0;
    uint64_t h = 0;
    void absorb(uint64_t v);  // 32- and 8-bit fields zero-extended, floats as their bits, bools 0/1
    void absorb_f32(float v);
    void absorb_bytes(std::span<const uint8_t> bytes);
    void absorb_text(std::string_view text);
    // The two halves, little-endian, first half first.
    std::array<uint8_t, 16> finish() const;
};

using PsoCacheKey = std::array<uint8_t, 16>;
// 32 lower-case hexadecimal digits.
std::string pso_cache_key_hex(const PsoCacheKey& key);

// The key of one compiled shader entry point.
PsoCacheKey shader_cache_key(bool dxc, bool debug_info, std::string_view target_profile, std::string_view entry_point,
                             std::string_view hlsl);
// Kept with each pipeline layout: the hash of its serialized root signature.
PsoCacheKey root_sig_hash(std::span<const uint8_t> serialized_root_signature);

// The values of a Direct3D 12 graphics pipeline-state description that the key covers, as the
// description holds them (enumerations as their numbers).
struct Dx12InputElement {
    std::string semantic_name;  // not hashed: renaming a semantic keeps the key
    uint32_t semantic_index = 0;
    uint32_t format = 0;
    uint32_t input_slot = 0;
    uint32_t aligned_byte_offset = 0;
    uint32_t input_slot_class = 0;
    uint32_t instance_data_step_rate = 0;
};
struct Dx12RenderTargetBlend {
    bool blend_enable = false;
    bool logic_op_enable = false;
    uint32_t src_blend = 2, dest_blend = 1, blend_op = 1;
    uint32_t src_blend_alpha = 2, dest_blend_alpha = 1, blend_op_alpha = 1;
    uint32_t logic_op = 4;
    uint8_t render_target_write_mask = 0x0F;
};
struct Dx12DepthStencilOp {
    uint32_t fail_op = 1, depth_fail_op = 1, pass_op = 1, func = 8;
};
struct Dx12GraphicsPipelineDesc {
    std::vector<uint8_t> vs;
    std::optional<std::vector<uint8_t>> ps;
    std::vector<Dx12InputElement> input_elements;
    // blend
    bool alpha_to_coverage_enable = false;
    bool independent_blend_enable = false;
    std::array<Dx12RenderTargetBlend, 8> render_targets{};
    // rasterizer
    uint32_t fill_mode = 3;
    uint32_t cull_mode = 3;
    bool front_counter_clockwise = false;
    int32_t depth_bias = 0;
    float depth_bias_clamp = 0.0f;
    float slope_scaled_depth_bias = 0.0f;
    bool depth_clip_enable = true;
    bool multisample_enable = false;
    bool antialiased_line_enable = false;
    uint32_t forced_sample_count = 0;
    uint32_t conservative_raster = 0;
    // depth-stencil
    bool depth_enable = false;
    uint32_t depth_write_mask = 0;
    uint32_t depth_func = 2;
    bool stencil_enable = false;
    uint8_t stencil_read_mask = 0xFF;
    uint8_t stencil_write_mask = 0xFF;
    Dx12DepthStencilOp front_face, back_face;
    // the rest
    uint32_t sample_mask = 0xFFFFFFFFu;
    uint32_t ib_strip_cut_value = 0;
    uint32_t primitive_topology_type = 3;
    uint32_t num_render_targets = 0;
    std::array<uint32_t, 8> rtv_formats{};
    uint32_t dsv_format = 0;
    uint32_t sample_count = 1;
    uint32_t sample_quality = 0;
    uint32_t node_mask = 0;
    uint32_t flags = 0;
};
PsoCacheKey pipeline_state_key(const PsoCacheKey& root_signature_hash, const Dx12GraphicsPipelineDesc& desc);

// ---- folders and files -----------------------------------------------------------------------

// Resolved anew for every lookup and store: the pipeline-state folder the engine chose, else a
// folder named by VARDOZO_PSO_CACHE_DIR (not empty), else %LOCALAPPDATA%\VardoZo\cache_pso;
// none when no such folder can be created.
struct Dx12CacheRootInputs {
    std::optional<std::filesystem::path> engine_dir;  // the engine's pso_cache_dir
    EnvLookup env;
};
std::optional<std::filesystem::path> dx12_cache_root(const Dx12CacheRootInputs& in);

std::filesystem::path dx12_shader_blob_path(const std::filesystem::path& root, const PsoCacheKey& key);  // dx12_sh/<hex>.dxbc
std::filesystem::path dx12_pso_blob_path(const std::filesystem::path& root, const PsoCacheKey& key);     // dx12_pso/<hex>.pso

// What a cached file's bytes allow: fewer than 16 bytes are deleted, the rest used as they are.
enum class Dx12BlobVerdict : uint8_t { Use, Delete };
Dx12BlobVerdict dx12_blob_verdict(std::span<const uint8_t> bytes);

// Reads a cached blob; a short file is deleted, a missing or unreadable one gives none.
std::optional<std::vector<uint8_t>> read_dx12_blob(const std::filesystem::path& file);
// Stores a blob of at least 16 bytes atomically (temporary name, rename); `only_if_absent` keeps an
// existing file. Every failure only means no cache.
void store_dx12_blob(const std::filesystem::path& file, std::span<const uint8_t> blob, bool only_if_absent);

// ---- the hooks -------------------------------------------------------------------------------

using SharedBlob = std::shared_ptr<const std::vector<uint8_t>>;

// A compiled shader entry point: the memory map, then the disk; none means compile.
SharedBlob lookup_shader_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key);
// After a successful compile: into the memory map, and to disk when the file is new.
void store_shader_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key, std::span<const uint8_t> blob);
// The driver's cached pipeline-state blob, when one of at least 16 bytes is on disk.
std::optional<std::vector<uint8_t>> read_pso_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key);
// The driver refused the blob: it is deleted so the next creation stores a fresh one.
void reject_pso_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key);
void store_pso_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key, std::span<const uint8_t> blob);

// The roots the engine's own folder choice gives.
Dx12CacheRootInputs system_dx12_cache_root_inputs();

}  // namespace zo
