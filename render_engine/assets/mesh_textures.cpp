#include "render_engine/assets/mesh_textures.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "ox_formats/bc_codecs.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/thread.h"
#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/pipelines/pso_cache.h"
#include "vfs_pack/asset_path.h"

namespace zo {

namespace {

constexpr std::string_view kLogTag = "Textures";
// Textures are kept to this side where reduced resolution applies.
constexpr uint32_t kReducedSide = 1024;
constexpr uint32_t kReducedDropSide = 2048;
// Largest cache file worth reading: a 16384 x 16384 BC7 chain is about 342 MiB.
constexpr uint64_t kMaxCacheFileBytes = 384ull << 20;

constexpr uint64_t kFnvPrime = 0x100000001b3ull;
constexpr uint64_t kFingerprintHashStart = 0xcc6616b832cece68ull;
constexpr uint64_t kContentHashStart = 0x9660b0d617e67647ull;
constexpr uint8_t kReducedMarker = 0xa5;

uint64_t fnv1a(uint64_t state, std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) state = (state ^ b) * kFnvPrime;
    return state;
}
uint64_t fnv1a(uint64_t state, std::string_view text) {
    return fnv1a(state, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The bytes both cache names hash ahead of their own: path, kind + 1, alpha flag, reduced marker.
uint64_t hash_name_prefix(uint64_t start, std::string_view path, TextureKind kind, bool alpha_coverage, bool reduced) {
    uint64_t h = fnv1a(start, path);
    const uint8_t flags[3] = {static_cast<uint8_t>(static_cast<uint8_t>(kind) + 1), alpha_coverage ? uint8_t{1} : uint8_t{0},
                              kReducedMarker};
    return fnv1a(h, std::span(flags, reduced ? 3 : 2));
}

// Bad input is worth one line per file, not one per request.
void log_once(const std::string& key, std::string_view text) {
    static std::mutex mutex;
    static std::unordered_set<std::string> seen;
    {
        std::lock_guard lock(mutex);
        if (!seen.insert(key).second) return;
    }
    log_line(kLogTag, text);
}

struct DiskCacheDirState {
    std::mutex mutex;
    bool resolved = false;
    std::optional<std::filesystem::path> dir;
};
DiskCacheDirState& disk_cache_dir_state() {
    static DiskCacheDirState state;
    return state;
}

void sweep_and_report(const std::filesystem::path& dir) {
    if (size_t n = sweep_stale_cache_temp_files(dir); n > 0)
        log_line(kLogTag, fmt::format("Removed {} unfinished cache file(s) from {}", n, dir.string()));
}

// A cache file's texture; `invalid` tells a file that stands there but is damaged from a missing one.
std::optional<OxBcTexture> read_cache_file(const std::filesystem::path& file, bool& invalid) {
    invalid = false;
    auto bytes = read_file_bytes(file, kMaxCacheFileBytes);
    if (!bytes) return std::nullopt;  // missing (the usual case) or unreadable: encode again
    auto texture = read_ox_bc(*bytes);
    if (!texture) {
        invalid = true;
        log_once(file.string(), fmt::format("Ignoring damaged texture cache file {}", file.filename().string()));
    }
    return texture;
}

// The first level goes while it is 2048 or more on a side and a smaller one follows.
void drop_large_levels(RgbaMipChain& chain) {
    size_t drop = 0;
    while (chain.levels.size() - drop > 1 &&
           (chain.levels[drop].width >= kReducedDropSide || chain.levels[drop].height >= kReducedDropSide))
        ++drop;
    if (drop == 0) return;
    chain.levels.erase(chain.levels.begin(), chain.levels.begin() + static_cast<std::ptrdiff_t>(drop));
    chain.width = chain.levels.front().width;
    chain.height = chain.levels.front().height;
}

bool block_aligned(const RgbaMipChain& chain) {
    return chain.width >= 4 && chain.height >= 4 && chain.width % 4 == 0 && chain.height % 4 == 0;
}

}  // namespace

// ---- the texture cache ---------------------------------------------------------------------------

std::string_view texture_variant_name(TextureKind kind) {
    switch (kind) {
        case TextureKind::Color: return "bc7s";
        case TextureKind::Mask: return "bc7m";
        case TextureKind::Normal: return "bc5n";
    }
    return "bc7s";
}

size_t TextureKeyHash::operator()(const TextureKey& key) const noexcept {
    return std::hash<std::string>{}(key.path) ^ (static_cast<size_t>(key.kind) * 0x9e3779b97f4a7c15ull);
}

const SharedTextureView* texture_cache_find(const TextureCache& cache, std::string_view path, TextureKind kind) {
    auto it = cache.entries.find(TextureKey{std::string(path), kind});
    return it == cache.entries.end() ? nullptr : &it->second;
}

// ---- cache names -------------------------------------------------------------------------------

std::string_view texture_stem(std::string_view path) {
    for (std::string_view ext : {".png", ".jpg", ".jpeg"})
        if (path.ends_with(ext)) return path.substr(0, path.size() - ext.size());
    return path;
}

std::string texture_pack_variant_name(std::string_view path, TextureKind kind) {
    return fmt::format("{}.{}.oxbc", texture_stem(path), texture_variant_name(kind));
}

bool reduced_resolution_applies(std::string_view path, bool reduced_flag) {
    return reduced_flag && !path.starts_with("ui/") && path.find("minimap") == std::string_view::npos;
}

std::string texture_fingerprint_file_name(std::string_view path, TextureKind kind, bool alpha_coverage, bool reduced,
                                          const AssetSizeAndFingerprint& entry) {
    const uint64_t h = fnv1a(hash_name_prefix(kFingerprintHashStart, path, kind, alpha_coverage, reduced), entry.mac);
    return fmt::format("m_{:016x}_{:x}.oxbc", h, entry.size);
}

std::string texture_content_file_name(std::string_view path, TextureKind kind, bool alpha_coverage, bool reduced,
                                      std::span<const uint8_t> source) {
    const uint64_t h = fnv1a(hash_name_prefix(kContentHashStart, path, kind, alpha_coverage, reduced), source);
    return fmt::format("{:016x}_{:x}.oxbc", h, source.size());
}

std::optional<std::filesystem::path> texture_disk_cache_dir() {
    auto& s = disk_cache_dir_state();
    std::lock_guard lock(s.mutex);
    if (!s.resolved) {
        s.dir = bc7_cache_dir();
        if (s.dir) sweep_and_report(*s.dir);
        s.resolved = true;
    }
    return s.dir;
}

void set_texture_disk_cache_dir(std::optional<std::filesystem::path> dir) {
    auto& s = disk_cache_dir_state();
    std::lock_guard lock(s.mutex);
    s.dir = std::move(dir);
    if (s.dir) sweep_and_report(*s.dir);
    s.resolved = true;
}

TexturePrepCounters& texture_prep_counters() {
    static TexturePrepCounters counters;
    return counters;
}

// ---- preparing and getting textures ------------------------------------------------------------

PreparedTexture prepare_texture(const PackSet& packs, std::string_view path, bool alpha_coverage, TextureKind kind,
                                bool bc_supported, std::optional<std::vector<uint8_t>>& source_slot,
                                std::optional<RgbaMipChain>& chain_slot) {
    auto& counters = texture_prep_counters();
    const bool reduced = reduced_resolution_applies(path, low_detail_mode.load());
    const bool srgb = kind == TextureKind::Color;

    // A shipped variant wins over everything this machine compressed.
    const std::string variant = texture_pack_variant_name(path, kind);
    if (asset_exists(packs, variant)) {
        if (auto bytes = read_asset(packs, variant)) {
            if (auto texture = read_ox_bc(*bytes)) {
                if (reduced) ox_bc_trim_mips(*texture, kReducedSide);
                if (bc_supported) {
                    counters.variant_hits.fetch_add(1);
                    return std::move(*texture);
                }
                if (auto chain = ox_bc_decode_rgba8(*texture)) {
                    counters.variant_hits.fetch_add(1);
                    return PreparedRgba{srgb, std::move(*chain)};
                }
            } else {
                log_once(variant, fmt::format("Ignoring damaged pre-compressed texture {}", variant));
            }
        }
    }

    const std::optional<std::filesystem::path> dir = bc_supported ? texture_disk_cache_dir() : std::nullopt;
    std::optional<std::filesystem::path> fingerprint_pending;
    bool fingerprint_invalid = false;
    if (dir) {
        if (auto entry = asset_size_and_fingerprint(packs, path)) {
            auto file = *dir / texture_fingerprint_file_name(path, kind, alpha_coverage, reduced, *entry);
            if (auto texture = read_cache_file(file, fingerprint_invalid)) {
                counters.cache_hits.fetch_add(1);
                return std::move(*texture);
            }
            fingerprint_pending = std::move(file);
        }
    }

    if (!source_slot) {
        auto bytes = read_asset(packs, path);
        if (!bytes) return PreparedFailed{};  // a missing texture falls back without a word
        counters.source_reads.fetch_add(1);
        source_slot = std::move(*bytes);
    }
    std::optional<std::filesystem::path> content_pending;
    bool content_invalid = false;
    if (dir) {
        auto file = *dir / texture_content_file_name(path, kind, alpha_coverage, reduced, *source_slot);
        if (auto texture = read_cache_file(file, content_invalid)) {
            if (fingerprint_pending) write_ox_bc_cache_file(*fingerprint_pending, *texture, fingerprint_invalid);
            counters.cache_hits.fetch_add(1);
            return std::move(*texture);
        }
        content_pending = std::move(file);
    }

    if (!chain_slot) {
        auto chain = decode_texture_with_mips(*source_slot, alpha_coverage);
        if (!chain) {
            log_once(std::string(path), fmt::format("Cannot decode texture {}: {}", path, error_text(chain.error())));
            return PreparedFailed{};
        }
        counters.decodes.fetch_add(1);
        if (reduced) drop_large_levels(*chain);
        chain_slot = std::move(*chain);
    }
    const RgbaMipChain& chain = *chain_slot;

    if (bc_supported && block_aligned(chain)) {
        OxBcTexture texture = kind == TextureKind::Normal ? encode_bc5(chain) : encode_bc7(chain, srgb);
        counters.encodes.fetch_add(1);
        if (fingerprint_pending)
            write_ox_bc_cache_file(*fingerprint_pending, texture, fingerprint_invalid);
        else if (content_pending)
            write_ox_bc_cache_file(*content_pending, texture, content_invalid);
        return texture;
    }
    return PreparedRgba{srgb, chain};
}

Result<SharedTextureView> create_prepared_texture(const gpu::Device& device, const gpu::Queue& queue,
                                                  std::string_view label, const PreparedTexture& prepared) {
    if (const auto* bc = std::get_if<OxBcTexture>(&prepared)) {
        auto made = create_bc_texture(device, queue, label, *bc);
        if (!made) return forward_error(made.error());
        return std::move(made->view);
    }
    if (const auto* rgba = std::get_if<PreparedRgba>(&prepared))
        return create_rgba_mip_texture(device, queue, label, rgba->srgb, rgba->chain);
    return make_error(fmt::format("Texture '{}' could not be prepared", label));
}

SharedTextureView get_or_load_texture(const gpu::Device& device, const gpu::Queue& queue, const PackSet& packs,
                                      TextureCache& cache, std::string_view path, TextureKind kind, bool alpha_coverage,
                                      const SharedTextureView& fallback) {
    std::string p = normalize_asset_path(path);
    if (p.empty()) return fallback;
    if (const SharedTextureView* hit = texture_cache_find(cache, p, kind)) return *hit;
    const bool bc = (gpu::device_features(device) & gpu::FeatureTextureCompressionBc) != 0;
    std::optional<std::vector<uint8_t>> source;
    std::optional<RgbaMipChain> chain;
    PreparedTexture prepared = prepare_texture(packs, p, alpha_coverage, kind, bc, source, chain);
    if (prepared_failed(prepared)) return fallback;
    auto view = create_prepared_texture(device, queue, p, prepared);
    if (!view) {
        log_once(p, fmt::format("Cannot create texture {}: {}", p, error_text(view.error())));
        return fallback;
    }
    cache.entries.emplace(TextureKey{std::move(p), kind}, *view);
    return *view;
}

// ---- parallel batches --------------------------------------------------------------------------

uint32_t mesh_worker_count(std::optional<uint32_t> hardware_threads, size_t items) {
    uint32_t n = 3;
    if (hardware_threads) {
        const uint64_t p = *hardware_threads;
        n = 3 * p <= 7 ? 2u : static_cast<uint32_t>(std::min<uint64_t>(3 * p / 4, 6));
    }
    return static_cast<uint32_t>(std::clamp<uint64_t>(std::min<uint64_t>(n, items), 1, 6));
}

uint32_t texture_worker_count(std::optional<uint32_t> hardware_threads, size_t items) {
    uint32_t n = 2;
    if (hardware_threads && *hardware_threads >= 4) n = std::min<uint32_t>(*hardware_threads / 2, 6);
    return static_cast<uint32_t>(std::clamp<uint64_t>(std::min<uint64_t>(n, items), 1, 6));
}

std::optional<uint32_t> reported_hardware_threads() {
    const std::optional<unsigned> n = available_hardware_threads();
    return n ? std::optional<uint32_t>(*n) : std::nullopt;
}

std::pair<uint64_t, uint64_t> asset_sort_key(const PackSet& packs, std::string_view path) {
    const AssetLocation loc = locate_asset(packs, path);
    // Unsigned on purpose: "not in the packs" (-1) sorts after every archive.
    return {static_cast<uint64_t>(loc.archive), static_cast<uint64_t>(loc.offset)};
}

std::pair<uint64_t, uint64_t> texture_cache_key(const PackSet& packs, const TexturePrepJob& job) {
    const TextureKind kind = job.want_color ? TextureKind::Color
                             : job.want_normal ? TextureKind::Normal
                                               : TextureKind::Mask;
    const std::string variant = texture_pack_variant_name(job.path, kind);
    if (asset_exists(packs, variant)) return asset_sort_key(packs, variant);
    return asset_sort_key(packs, job.path);
}

void push_texture_request(const TextureCache& cache, std::vector<TextureRequest>& requests, std::string_view path,
                          TextureKind kind, bool alpha_coverage) {
    std::string p = normalize_asset_path(path);
    if (p.empty() || texture_cache_find(cache, p, kind)) return;
    requests.push_back(TextureRequest{std::move(p), alpha_coverage, kind});
}

std::vector<TexturePrepJob> group_texture_requests(const TextureCache& cache, std::span<const TextureRequest> requests) {
    std::vector<TexturePrepJob> jobs;
    std::unordered_map<std::string_view, size_t> by_path;
    for (const TextureRequest& r : requests) {
        if (texture_cache_find(cache, r.path, r.kind)) continue;
        auto [it, fresh] = by_path.try_emplace(r.path, jobs.size());
        if (fresh) jobs.push_back(TexturePrepJob{r.path});
        TexturePrepJob& job = jobs[it->second];
        switch (r.kind) {
            case TextureKind::Color: job.want_color = true; break;
            case TextureKind::Mask: job.want_mask = true; break;
            case TextureKind::Normal: job.want_normal = true; break;
        }
        job.alpha_coverage = job.alpha_coverage || r.alpha_coverage;
    }
    return jobs;
}

namespace {

// Runs `body(w)` for w in 0..count on scoped threads and returns once all have ended; entry w of
// the result is set when that worker ended by an exception. A thread that cannot start runs its
// share here on the calling thread instead.
std::vector<char> run_scoped_workers(uint32_t count, std::string_view name, const SpawnThreadFn& spawn,
                                     const std::function<void(size_t)>& body) {
    std::vector<char> panicked(count, 0);
    auto guarded = [&body, &panicked](size_t w) {
        try {
            body(w);
        } catch (...) {
            panicked[w] = 1;
        }
    };
    std::vector<ThreadHandle> threads;
    threads.reserve(count);
    for (uint32_t w = 0; w < count; ++w) {
        std::function<void()> run = [&guarded, w] { guarded(w); };
        auto started = spawn ? spawn(std::string(name), kBatchWorkerStackSize, run)
                             : spawn_named_thread(std::string(name), kBatchWorkerStackSize, run);
        if (started) {
            threads.push_back(std::move(*started));
            continue;
        }
        log_once(std::string(name) + " spawn", fmt::format("Cannot start a {} worker ({}); working on the calling thread",
                                                          name, error_text(started.error())));
        guarded(w);
    }
    for (ThreadHandle& t : threads) join_thread(t);
    return panicked;
}

bool even_or_last(size_t done, size_t total) { return done % 2 == 0 || done == total; }

}  // namespace

Result<std::vector<std::pair<size_t, DecodedMesh>>> mesh_decode_worker(MeshBatch& batch) {
    std::vector<std::pair<size_t, DecodedMesh>> out;
    const size_t n = batch.entries.size();
    for (;;) {
        const size_t i = batch.next.fetch_add(1);
        if (i >= n) break;
        const MeshEntry& e = batch.entries[i];
        if (batch.options && batch.options->before_item) batch.options->before_item(e.path);
        auto bytes = read_asset(*batch.packs, e.path);
        if (!bytes) return forward_error(std::move(bytes.error()));
        auto mesh = read_ox_mesh(*bytes);
        if (!mesh)
            return forward_error(error_with_context(fmt::format(fmt::runtime(kFailedToParseMesh), e.path),
                                                    std::move(mesh.error())));
        out.emplace_back(e.index, DecodedMesh{std::string(e.path), std::move(*mesh)});
        const size_t done = batch.done.fetch_add(1) + 1;
        if (batch.progress && even_or_last(done, n))
            set_batch_progress(batch.report, *batch.progress, done, 1,
                               600 + static_cast<uint32_t>(std::min<size_t>(done * 65 / n, 65)),
                               fmt::format(fmt::runtime(kDecodingGeometryText), done, n));
    }
    return out;
}

std::vector<PreparedItem> texture_prepare_worker(TextureBatch& batch) {
    std::vector<PreparedItem> out;
    const size_t n = batch.jobs.size();
    for (;;) {
        if (batch.progress && batch.progress->shutdown_requested.load()) break;
        const size_t i = batch.next.fetch_add(1);
        if (i >= n) break;
        const TexturePrepJob& job = batch.jobs[i];
        if (batch.options && batch.options->before_item) batch.options->before_item(job.path);
        // One pair of slots for the job, so its kinds read and decode the image once.
        std::optional<std::vector<uint8_t>> source;
        std::optional<RgbaMipChain> chain;
        const std::pair<bool, TextureKind> kinds[] = {
            {job.want_color, TextureKind::Color}, {job.want_mask, TextureKind::Mask}, {job.want_normal, TextureKind::Normal}};
        for (auto [wanted, kind] : kinds) {
            if (!wanted) continue;
            PreparedTexture t = prepare_texture(*batch.packs, job.path, job.alpha_coverage, kind, batch.bc_supported,
                                                source, chain);
            if (!prepared_failed(t)) out.push_back(PreparedItem{job.path, kind, std::move(t)});
        }
        const size_t done = batch.done.fetch_add(1) + 1;
        if (batch.progress && even_or_last(done, n))
            set_batch_progress(batch.report, *batch.progress, done, 2,
                               665 + static_cast<uint32_t>(std::min<size_t>(done * 120 / n, 120)),
                               fmt::format(fmt::runtime(kPreparingTexturesText), done, n));
    }
    return out;
}

Result<std::vector<DecodedMesh>> decode_meshes_parallel(const PackSet& packs, std::span<const std::string> paths,
                                                        BootProgress* progress, const BatchOptions& options) {
    if (paths.empty()) return std::vector<DecodedMesh>{};
    std::vector<MeshEntry> entries;
    entries.reserve(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) entries.push_back({paths[i], i, asset_sort_key(packs, paths[i])});
    // Each archive is read front to back; paths the packs lack come last.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MeshEntry& a, const MeshEntry& b) { return a.position < b.position; });

    MeshBatch batch;
    batch.entries = entries;
    batch.packs = &packs;
    batch.progress = progress;
    batch.options = &options;
    const uint32_t workers = std::clamp<uint32_t>(
        options.workers.value_or(mesh_worker_count(reported_hardware_threads(), entries.size())), 1,
        static_cast<uint32_t>(entries.size()));
    std::vector<std::optional<Result<std::vector<std::pair<size_t, DecodedMesh>>>>> results(workers);
    const auto panicked = run_scoped_workers(workers, kMeshWorkerThreadName, options.spawn,
                                             [&](size_t w) { results[w] = mesh_decode_worker(batch); });
    for (uint32_t w = 0; w < workers; ++w)
        if (panicked[w] || !results[w]) return make_error(std::string(kMeshWorkerPanicked));

    std::vector<std::pair<size_t, DecodedMesh>> all;
    all.reserve(entries.size());
    for (auto& r : results) {
        if (!*r) return forward_error(std::move(r->error()));
        for (auto& item : **r) all.push_back(std::move(item));
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DecodedMesh> out;
    out.reserve(all.size());
    for (auto& [index, mesh] : all) out.push_back(std::move(mesh));
    return out;
}

void load_world_textures(const gpu::Device& device, const gpu::Queue& queue, const PackSet& packs,
                         std::span<const TextureRequest> requests, TextureCache& cache, BootProgress* progress,
                         const BatchOptions& options) {
    const bool bc = (gpu::device_features(device) & gpu::FeatureTextureCompressionBc) != 0;
    std::vector<TexturePrepJob> jobs = group_texture_requests(cache, requests);
    if (jobs.empty()) {
        if (progress) set_boot_stage(*progress, 2, 800);
        return;
    }
    if (jobs.size() >= 2) {
        std::vector<std::pair<std::pair<uint64_t, uint64_t>, size_t>> keyed;
        keyed.reserve(jobs.size());
        for (size_t i = 0; i < jobs.size(); ++i) keyed.push_back({texture_cache_key(packs, jobs[i]), i});
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<TexturePrepJob> sorted;
        sorted.reserve(jobs.size());
        for (const auto& k : keyed) sorted.push_back(std::move(jobs[k.second]));
        jobs = std::move(sorted);
    }
    const size_t n = jobs.size();
    if (progress) set_boot_progress(*progress, 2, 262, fmt::format(fmt::runtime(kPreparingTexturesText), 0, n));

    TextureBatch batch;
    batch.jobs = jobs;
    batch.packs = &packs;
    batch.progress = progress;
    batch.bc_supported = bc;
    batch.options = &options;
    const uint32_t workers = std::clamp<uint32_t>(
        options.workers.value_or(texture_worker_count(reported_hardware_threads(), n)), 1, static_cast<uint32_t>(n));
    std::vector<std::vector<PreparedItem>> results(workers);
    const auto panicked = run_scoped_workers(workers, kTextureWorkerThreadName, options.spawn,
                                             [&](size_t w) { results[w] = texture_prepare_worker(batch); });
    size_t total = 0;
    for (uint32_t w = 0; w < workers; ++w) {
        if (panicked[w]) results[w].clear();  // what a failed worker made is not trusted
        total += results[w].size();
    }

    const size_t t = std::max<size_t>(total, 1);
    size_t i = 0;
    for (auto& items : results) {
        for (PreparedItem& item : items) {
            if (!texture_cache_find(cache, item.path, item.kind)) {
                if (auto view = create_prepared_texture(device, queue, item.path, item.texture))
                    cache.entries.emplace(TextureKey{std::move(item.path), item.kind}, std::move(*view));
                else
                    log_once(item.path, fmt::format("Cannot create texture {}: {}", item.path, error_text(view.error())));
            }
            item.texture = PreparedFailed{};  // the blocks are on the GPU now
            ++i;
            if (!progress) continue;
            if (i % 4 == 0 || i == t)
                set_boot_progress(*progress, 2, 785 + static_cast<uint32_t>(std::min<size_t>(i * 40 / t, 40)),
                                  fmt::format(fmt::runtime(kUploadingTexturesText), i, t));
            if (i % 20 == 0) std::this_thread::yield();
        }
    }
}

}  // namespace zo
