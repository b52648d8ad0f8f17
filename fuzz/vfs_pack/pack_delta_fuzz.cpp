// Plans a pack update from a fuzzed remote header, TOC slice and manifest size against a fixed old
// archive (written once from the pack writer into a temporary file). Any input gives a plan or an
// error; every plan must cover the payload area exactly once, satisfy the accounting identity and
// copy only from inside the old file. Input layout: pack_delta_fuzz_input.h.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "fuzz/vfs_pack/pack_delta_fuzz_input.h"
#include "vfs_pack/pack_delta.h"

namespace {

std::filesystem::path g_old_path;
uint64_t g_old_size = 0;

void remove_old_archive() {
    std::error_code ec;
    std::filesystem::remove(g_old_path, ec);
}

void write_old_archive() {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : (tmp ? tmp : "/tmp");
    g_old_path = dir / ("pack_delta_fuzz_old_" + std::to_string(::getpid()) + ".zpak");
    const auto& key = zo::active_pack_key();
    if (!key) std::abort();
    auto bytes = zo::build_pack(*key, zo::fuzz::delta_fuzz_old_sources());
    if (!bytes || !zo::write_pack_file(g_old_path, *bytes)) std::abort();
    g_old_size = bytes->size();
    std::atexit(remove_old_archive);
}

void check_plan(const zo::PackDeltaPlan& plan, const zo::PackHeader& header, size_t toc_len) {
    if (zo::kPackHeaderSize + toc_len + plan.copy_bytes + plan.download_bytes != plan.total_size) std::abort();
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    uint64_t copied = 0, downloaded = 0;
    for (const auto& c : plan.copy_ranges) {
        if (c.length == 0 || c.local_offset > g_old_size || c.length > g_old_size - c.local_offset) std::abort();
        ranges.emplace_back(c.remote_offset, c.length);
        copied += c.length;
    }
    for (const auto& d : plan.download_ranges) {
        if (d.length == 0) std::abort();
        ranges.emplace_back(d.offset, d.length);
        downloaded += d.length;
    }
    if (copied != plan.copy_bytes || downloaded != plan.download_bytes) std::abort();
    std::sort(ranges.begin(), ranges.end());
    uint64_t at = zo::kPackHeaderSize;
    for (const auto& [offset, length] : ranges) {
        if (offset != at) std::abort();
        at += length;
    }
    if (at != header.toc_offset) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_old_path.empty()) write_old_archive();
    auto input = zo::fuzz::delta_fuzz_decode(data, size);
    if (!input) return 0;
    const std::vector<uint8_t>& header = input->header;
    const std::vector<uint8_t>& toc = input->toc;
    const uint64_t manifest = input->manifest;

    auto plan = zo::plan_pack_delta(g_old_path, manifest, header, toc);
    if (!plan) {
        if (plan.error().message.empty()) std::abort();
        return 0;
    }
    auto parsed = zo::parse_pack_header(header);
    if (!parsed || parsed->toc_stored_len != toc.size() || plan->total_size != manifest) std::abort();
    check_plan(*plan, *parsed, toc.size());
    return 0;
}
