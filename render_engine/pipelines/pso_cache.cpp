#include "render_engine/pipelines/pso_cache.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "render_engine/app/settings/settings_store.h"
#include "render_engine/assets/packs_dir.h"

namespace zo {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPsoTag = "PipelineCache";

// Numbers temporary blob names within this process.
std::atomic<uint64_t> g_temp_counter{0};

void log_refusal(const fs::path& candidate, std::string_view why) {
    log_line(kPsoTag, fmt::format("cache folder {} not used: {}", candidate.string(), why));
}

// A real folder at `dir` (created when missing); a link or a file standing there is refused.
bool ensure_real_folder(const fs::path& dir) {
    auto st = file_status_nofollow(dir);
    if (!st) {
        if (auto made = zo::create_directories(dir); !made) {
            log_refusal(dir, error_text(made.error()));
            return false;
        }
        st = file_status_nofollow(dir);
        if (!st) {
            log_refusal(dir, error_text(st.error()));
            return false;
        }
    }
    if (st->kind == FileKind::Symlink) {
        log_refusal(dir, "a link stands there");
        return false;
    }
    if (st->kind != FileKind::Directory) {
        log_refusal(dir, "it is not a folder");
        return false;
    }
    return true;
}

}  // namespace

CacheDirInputs system_cache_dir_inputs() {
    CacheDirInputs in;
    if (auto packs = locate_packs_dir()) {
        in.packs_dir = *packs;
    }  // else: no packs folder, so no candidate beside it (its error is the boot's to report)
    const fs::path exe = executable_path();
    if (!exe.empty() && exe.has_parent_path()) in.executable_dir = exe.parent_path();
    in.user_dir = user_settings_dir();
    in.writable = [](const fs::path& dir) { return probe_dir_writable(dir); };
    return in;
}

std::optional<fs::path> choose_cache_dir(std::span<const fs::path> candidates,
                                         const std::function<bool(const fs::path&)>& writable) {
    for (const auto& c : candidates) {
        if (!ensure_real_folder(c)) continue;
        if (!writable(c)) {
            log_refusal(c, "it cannot be written");
            continue;
        }
        return c;
    }
    return std::nullopt;
}

namespace {

// The folder that contains the packs folder, when known.
std::optional<fs::path> beside_packs(const CacheDirInputs& in) {
    if (!in.packs_dir) return std::nullopt;
    fs::path packs = in.packs_dir->lexically_normal();
    if (packs.has_filename() == false) packs = packs.parent_path();  // "game/packs/" names "game/packs"
    if (!packs.has_parent_path()) return std::nullopt;
    return packs.parent_path();
}

}  // namespace

std::optional<fs::path> choose_bc7_cache_dir(const CacheDirInputs& in) {
    std::vector<fs::path> candidates;
    if (auto g = beside_packs(in)) candidates.push_back(*g / kBc7CacheDirName);
    candidates.push_back(in.user_dir / kBc7CacheDirName);
    return choose_cache_dir(candidates, in.writable);
}

std::optional<fs::path> choose_pso_cache_dir(const CacheDirInputs& in) {
    std::vector<fs::path> candidates;
    if (auto g = beside_packs(in)) candidates.push_back(*g / kPsoCacheDirName);
    if (in.executable_dir && !in.executable_dir->empty()) candidates.push_back(*in.executable_dir / kPsoCacheDirName);
    candidates.push_back(in.user_dir / kPsoCacheDirName);
    return choose_cache_dir(candidates, in.writable);
}

const std::optional<fs::path>& bc7_cache_dir() {
    static const std::optional<fs::path> dir = choose_bc7_cache_dir(system_cache_dir_inputs());
    return dir;
}

const std::optional<fs::path>& pso_cache_dir() {
    static const std::optional<fs::path> dir = choose_pso_cache_dir(system_cache_dir_inputs());
    return dir;
}

// ---- the Vulkan blob -------------------------------------------------------------------------

bool vk_blob_usable(std::span<const uint8_t> blob) { return blob.size() >= kVkBlobMinBytes; }
bool vk_blob_warm(std::span<const uint8_t> blob) { return blob.size() >= kVkBlobWarmBytes; }

bool should_write_vk_blob(std::span<const uint8_t> data, const std::optional<std::vector<uint8_t>>& loaded) {
    if (data.size() < kVkBlobMinBytes) return false;
    if (!loaded) return true;
    if (std::ranges::equal(data, *loaded)) return false;
    // A blob of this same device (same vendor, device and cache UUID in its header) is only ever
    // replaced by at least as much data; one of another device or driver is replaced whatever its size.
    const bool same_device = loaded->size() >= kVkBlobMinBytes &&
                             std::equal(data.begin(), data.begin() + kVkBlobMinBytes, loaded->begin());
    return !(same_device && data.size() < loaded->size());
}

fs::path pipeline_blob_temp_path(const fs::path& target, uint32_t pid, uint64_t n) {
    fs::path tmp = target;
    tmp.replace_extension(fmt::format("tmp.{}.{}", pid, n));
    return tmp;
}

uint32_t count_pso_files(const fs::path& folder, uint32_t limit) {
    auto entries = list_directory(folder);
    if (!entries) return 0;  // a missing or unreadable folder counts nothing
    uint32_t n = 0;
    for (const auto& e : *entries) {
        if (n >= limit) break;
        if (fs::path(e.name).extension() == ".pso") ++n;
    }
    return n;
}

Status write_blob_atomically(const fs::path& target, std::span<const uint8_t> bytes) {
    const fs::path tmp = pipeline_blob_temp_path(target, current_process_id(), g_temp_counter.fetch_add(1));
    if (auto written = create_file_exclusive(tmp, bytes); !written)
        return std::unexpected(error_with_context(fmt::format("cannot write {}", tmp.string()), written.error()));
    auto renamed = rename_path(tmp, target);
    if (!renamed) {
        // Some systems refuse to rename over an existing file: remove it and try once more.
        (void)remove_file(target);  // a failure shows in the second rename
        renamed = rename_path(tmp, target);
    }
    (void)remove_file(tmp);  // gone after a successful rename; a leftover after a failed one
    if (!renamed)
        return std::unexpected(error_with_context(fmt::format("cannot move {} over {}", tmp.string(), target.string()),
                                                  renamed.error()));
    return {};
}

PipelineCacheState load_pipeline_cache(const gpu::Device& device) { return load_pipeline_cache_in(device, pso_cache_dir()); }

PipelineCacheState load_pipeline_cache_in(const gpu::Device& device, const std::optional<fs::path>& folder) {
    PipelineCacheState s;
    if (!(gpu::device_features(device) & gpu::FeaturePipelineCache)) {
        // Direct3D 12 keeps one file per pipeline: enough of them make the start warm.
        if (folder) s.warm = count_pso_files(*folder / kDx12PsoDirName) >= kDx12WarmPsoFiles;
        return s;
    }
    if (folder) {
        s.path = *folder / kVkPsoBlobName;
        auto st = file_status_nofollow(*s.path);
        if (st && st->kind != FileKind::Regular) {
            log_line(kPsoTag, fmt::format("ignoring {}: not a regular file", s.path->string()));
        } else if (st) {
            auto bytes = read_file_bytes(*s.path, kMaxPipelineBlobBytes);
            if (!bytes)
                log_line(kPsoTag, fmt::format("ignoring {}: {}", s.path->string(), error_text(bytes.error())));
            else if (!vk_blob_usable(*bytes))
                log_line(kPsoTag, fmt::format("ignoring {}: {} bytes, shorter than a cache header", s.path->string(),
                                              bytes->size()));
            else
                s.blob = std::move(*bytes);
        }
    }
    gpu::PipelineCacheDescriptor desc;
    desc.label = std::string(kVkPsoCacheLabel);
    if (s.blob) {
        // Asked strictly first, so a blob the device refuses is known, said, and rewritten.
        desc.data = *s.blob;
        desc.fallback = false;
        if (auto cache = gpu::create_pipeline_cache(device, desc)) {
            s.cache = *cache;
        } else {
            log_line(kPsoTag, fmt::format("ignoring {}: {}; it will be rewritten", s.path->string(),
                                          error_text(cache.error())));
            s.blob.reset();
        }
    }
    if (!s.cache) {
        desc.data = {};
        desc.fallback = true;
        auto cache = gpu::create_pipeline_cache(device, desc);
        if (cache)
            s.cache = *cache;
        else
            log_line(kPsoTag, fmt::format("no pipeline cache: {}", error_text(cache.error())));
    }
    if (s.blob && s.cache) {
        // What the driver made of the blob: its own data again, or the blob kept whole behind a
        // header of its own, which holds no pipeline it could use.
        const std::vector<uint8_t> held = gpu::pipeline_cache_data(device, s.cache);
        s.blob_handed_back = held.size() > s.blob->size() && std::ranges::equal(std::span(held).last(s.blob->size()), *s.blob);
        s.kept_bytes = s.blob_handed_back ? held.size() - s.blob->size() : held.size();
    }
    s.warm = s.blob && s.kept_bytes >= kVkBlobWarmBytes;
    s.keeps_nothing = s.blob && !s.warm;
    return s;
}

PipelineCacheSave save_vk_pipeline_cache(const gpu::Device& device, PipelineCacheState& state) {
    const PipelineCacheSave out = write_vk_pipeline_cache(device, state);
    if (state.cache) gpu::release(device, state.cache);
    state.cache = {};
    return out;
}

PipelineCacheSave write_vk_pipeline_cache(const gpu::Device& device, const PipelineCacheState& state) {
    PipelineCacheSave out;
    if (!state.cache) {
        out.why_not = "the device has no pipeline cache";
        return out;
    }
    std::vector<uint8_t> data = gpu::pipeline_cache_data(device, state.cache);
    // A blob handed back is dropped from the data, shrinking a file that grew by a header a start.
    const bool handed_back = state.blob_handed_back && data.size() >= state.blob->size() &&
                             std::ranges::equal(std::span(data).last(state.blob->size()), *state.blob);
    if (handed_back) data.resize(data.size() - state.blob->size());
    out.data_bytes = data.size();
    const bool write = handed_back ? data.size() >= kVkBlobMinBytes && data != *state.blob
                                   : should_write_vk_blob(data, state.blob);
    if (!state.path) {
        out.why_not = "no cache folder";
    } else if (!write) {
        out.why_not = data.size() < kVkBlobMinBytes ? "the device gave no data" : "unchanged";
    } else {
        (void)zo::create_directories(state.path->parent_path());  // a failure shows in the write
        if (auto written = write_blob_atomically(*state.path, data); !written) {
            out.why_not = error_text(written.error());
            log_line(kPsoTag, fmt::format("pipeline cache not saved: {}", out.why_not));
        } else {
            out.written = true;
        }
    }
    return out;
}

std::string_view describe_pipeline_cache_warmth(const PipelineCacheState& state) {
    if (state.warm) return "warm pipeline cache";
    if (state.keeps_nothing) return "the pipeline cache keeps no pipelines on this device";
    return "cold pipeline cache";
}

std::string describe_pipeline_cache(const PipelineCacheState& state, const PipelineCacheSave& save) {
    if (!state.path) return fmt::format("pipeline cache: none on disk ({})", save.why_not);
    std::string loaded = state.blob ? fmt::format("loaded {} bytes", state.blob->size()) : std::string("nothing loaded");
    if (state.keeps_nothing) loaded += " (no pipelines in it: this device keeps none)";
    const std::string saved = save.written ? fmt::format("saved {} bytes", save.data_bytes)
                                           : fmt::format("not saved ({}, {} bytes)", save.why_not, save.data_bytes);
    return fmt::format("pipeline cache {}: {}, {}", state.path->string(), loaded, saved);
}

}  // namespace zo
