#include "render_engine/pipelines/dx12_pso_disk_cache.h"

#include <bit>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "render_engine/pipelines/pso_cache.h"

namespace zo {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kP = 0x100000001b3ull;
constexpr uint64_t kG = 0x9e3779b97f4a7c15ull;
constexpr uint64_t kM1 = 0xbf58476d1ce4e5b9ull;
constexpr uint64_t kM2 = 0x94d049bb133111ebull;

uint64_t mix_down(uint64_t x) {
    x ^= x >> 30;
    x *= kM1;
    x ^= x >> 27;
    x *= kM2;
    x ^= x >> 31;
    return x;
}

uint64_t load_le64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

void H128::absorb(uint64_t v) {
    w = (w ^ v) * kP;
    h = (std::rotl(h, 13) ^ (v * kG)) * kM1;
}

void H128::absorb_f32(float v) { absorb(std::bit_cast<uint32_t>(v)); }

void H128::absorb_bytes(std::span<const uint8_t> bytes) {
    const size_t n = bytes.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64_t x = load_le64(bytes.data() + i);
        w = (w ^ x) * kP;
        h = std::rotl(h, 19) ^ (x * kM1);
    }
    for (; i < n; ++i) {
        const uint64_t c = bytes[i];
        w = (w ^ c) * kP;
        h = (std::rotl(h, 7) ^ c) * kM2;
    }
    absorb(n);
}

void H128::absorb_text(std::string_view text) {
    absorb_bytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::array<uint8_t, 16> H128::finish() const {
    const uint64_t a = mix_down(w ^ std::rotl(h, 31));
    const uint64_t b = mix_down(h ^ std::rotl(w, 35));
    std::array<uint8_t, 16> out{};
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<uint8_t>(a >> (8 * i));
        out[8 + i] = static_cast<uint8_t>(b >> (8 * i));
    }
    return out;
}

std::string pso_cache_key_hex(const PsoCacheKey& key) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (uint8_t b : key) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

PsoCacheKey shader_cache_key(bool dxc, bool debug_info, std::string_view target_profile, std::string_view entry_point,
                             std::string_view hlsl) {
    H128 k{0xf01715b72be1d2dbull, 0x3689cc6b146e4083ull};
    k.absorb(dxc ? 1 : 0);
    k.absorb(debug_info ? 1 : 0);
    k.absorb_text(target_profile);
    k.absorb_text(entry_point);
    k.absorb_text(hlsl);
    return k.finish();
}

PsoCacheKey root_sig_hash(std::span<const uint8_t> serialized_root_signature) {
    H128 k{0x616ffe90cf98d211ull, 0x1000094d2860b089ull};
    k.absorb_bytes(serialized_root_signature);
    return k.finish();
}

PsoCacheKey pipeline_state_key(const PsoCacheKey& root_signature_hash, const Dx12GraphicsPipelineDesc& d) {
    H128 k{0xaba95e6a234d9afaull, 0x6c23f50a4ab1b6b1ull};
    auto u = [&](uint64_t v) { k.absorb(v); };
    auto i32 = [&](int32_t v) { k.absorb(static_cast<uint32_t>(v)); };  // the 32-bit pattern, zero-extended
    k.absorb_bytes(root_signature_hash);
    k.absorb_bytes(d.vs);
    if (d.ps) {
        u(1);
        k.absorb_bytes(*d.ps);
    } else {
        u(0);
    }
    u(d.input_elements.size());
    for (const auto& e : d.input_elements) {
        u(e.semantic_index);
        u(e.format);
        u(e.input_slot);
        u(e.aligned_byte_offset);
        u(e.input_slot_class);
        u(e.instance_data_step_rate);
    }
    u(d.alpha_to_coverage_enable);
    u(d.independent_blend_enable);
    for (const auto& rt : d.render_targets) {
        u(rt.blend_enable);
        u(rt.logic_op_enable);
        u(rt.src_blend);
        u(rt.dest_blend);
        u(rt.blend_op);
        u(rt.src_blend_alpha);
        u(rt.dest_blend_alpha);
        u(rt.blend_op_alpha);
        u(rt.logic_op);
        u(rt.render_target_write_mask);
    }
    u(d.fill_mode);
    u(d.cull_mode);
    u(d.front_counter_clockwise);
    i32(d.depth_bias);
    k.absorb_f32(d.depth_bias_clamp);
    k.absorb_f32(d.slope_scaled_depth_bias);
    u(d.depth_clip_enable);
    u(d.multisample_enable);
    u(d.antialiased_line_enable);
    u(d.forced_sample_count);
    u(d.conservative_raster);
    u(d.depth_enable);
    u(d.depth_write_mask);
    u(d.depth_func);
    u(d.stencil_enable);
    u(d.stencil_read_mask);
    u(d.stencil_write_mask);
    for (const Dx12DepthStencilOp* face : {&d.front_face, &d.back_face}) {
        u(face->fail_op);
        u(face->depth_fail_op);
        u(face->pass_op);
        u(face->func);
    }
    u(d.sample_mask);
    u(d.ib_strip_cut_value);
    u(d.primitive_topology_type);
    u(d.num_render_targets);
    for (uint32_t f : d.rtv_formats) u(f);
    u(d.dsv_format);
    u(d.sample_count);
    u(d.sample_quality);
    u(d.node_mask);
    u(d.flags);
    return k.finish();
}

// ---- folders and files -----------------------------------------------------------------------

std::optional<fs::path> dx12_cache_root(const Dx12CacheRootInputs& in) {
    if (in.engine_dir) return in.engine_dir;
    if (in.env) {
        if (auto dir = in.env(kPsoCacheDirEnv); dir && !dir->empty()) {
            if (zo::create_directories(*dir)) return fs::path(*dir);
        }
        if (auto local = in.env("LOCALAPPDATA"); local && !local->empty()) {
            const fs::path dir = fs::path(*local) / "VardoZo" / kPsoCacheDirName;
            if (zo::create_directories(dir)) return dir;
        }
    }
    return std::nullopt;
}

fs::path dx12_shader_blob_path(const fs::path& root, const PsoCacheKey& key) {
    return root / kDx12ShaderDirName / (pso_cache_key_hex(key) + ".dxbc");
}
fs::path dx12_pso_blob_path(const fs::path& root, const PsoCacheKey& key) {
    return root / kDx12PsoDirName / (pso_cache_key_hex(key) + ".pso");
}

Dx12BlobVerdict dx12_blob_verdict(std::span<const uint8_t> bytes) {
    return bytes.size() < kDx12BlobMinBytes ? Dx12BlobVerdict::Delete : Dx12BlobVerdict::Use;
}

std::optional<std::vector<uint8_t>> read_dx12_blob(const fs::path& file) {
    auto st = file_status_nofollow(file);
    if (!st || st->kind != FileKind::Regular) return std::nullopt;  // missing, or not ours to read
    auto bytes = read_file_bytes(file, kMaxPipelineBlobBytes);
    if (!bytes) return std::nullopt;  // a read error only means no cache
    if (dx12_blob_verdict(*bytes) == Dx12BlobVerdict::Delete) {
        (void)remove_file(file);  // the next successful compile stores a fresh one
        return std::nullopt;
    }
    return std::move(*bytes);
}

void store_dx12_blob(const fs::path& file, std::span<const uint8_t> blob, bool only_if_absent) {
    if (blob.size() < kDx12BlobMinBytes) return;
    if (only_if_absent && file_status_nofollow(file)) return;
    // A failed write leaves no cache entry, nothing worse: the next start compiles again.
    (void)write_blob_atomically(file, blob);
}

// ---- the hooks -------------------------------------------------------------------------------

namespace {

struct ShaderBlobMap {
    std::mutex mutex;
    std::map<PsoCacheKey, SharedBlob> blobs;
};
ShaderBlobMap& shader_blob_map() {
    static ShaderBlobMap map;
    return map;
}

// The root's subfolder, created on demand; none turns the cache off for this call.
std::optional<fs::path> cache_folder(const Dx12CacheRootInputs& in, std::string_view sub) {
    auto root = dx12_cache_root(in);
    if (!root) return std::nullopt;
    const fs::path dir = *root / sub;
    if (!zo::create_directories(dir)) return std::nullopt;
    return root;
}

}  // namespace

SharedBlob lookup_shader_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key) {
    auto& map = shader_blob_map();
    {
        std::lock_guard lock(map.mutex);
        if (auto it = map.blobs.find(key); it != map.blobs.end()) return it->second;
    }
    auto root = cache_folder(in, kDx12ShaderDirName);
    if (!root) return nullptr;
    auto bytes = read_dx12_blob(dx12_shader_blob_path(*root, key));
    if (!bytes) return nullptr;
    auto blob = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    std::lock_guard lock(map.mutex);
    map.blobs[key] = blob;
    return blob;
}

void store_shader_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key, std::span<const uint8_t> blob) {
    if (blob.size() < kDx12BlobMinBytes) return;
    {
        auto& map = shader_blob_map();
        std::lock_guard lock(map.mutex);
        map.blobs[key] = std::make_shared<const std::vector<uint8_t>>(blob.begin(), blob.end());
    }
    if (auto root = cache_folder(in, kDx12ShaderDirName)) store_dx12_blob(dx12_shader_blob_path(*root, key), blob, true);
}

std::optional<std::vector<uint8_t>> read_pso_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key) {
    auto root = cache_folder(in, kDx12PsoDirName);
    if (!root) return std::nullopt;
    return read_dx12_blob(dx12_pso_blob_path(*root, key));
}

void reject_pso_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key) {
    if (auto root = cache_folder(in, kDx12PsoDirName))
        (void)remove_file(dx12_pso_blob_path(*root, key));  // already gone is as good
}

void store_pso_blob(const Dx12CacheRootInputs& in, const PsoCacheKey& key, std::span<const uint8_t> blob) {
    if (auto root = cache_folder(in, kDx12PsoDirName)) store_dx12_blob(dx12_pso_blob_path(*root, key), blob, false);
}

Dx12CacheRootInputs system_dx12_cache_root_inputs() { return {pso_cache_dir(), system_env_lookup()}; }

}  // namespace zo
