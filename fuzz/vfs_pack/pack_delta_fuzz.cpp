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

uint64_t load_u64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

void store_u64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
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
    if (size < zo::fuzz::kDeltaInputHead) return 0;
    const bool seal_toc = data[0] & 1;
    const uint64_t manifest_delta = load_u64(data + 1);
    const size_t header_len = std::min(size - zo::fuzz::kDeltaInputHead, zo::kPackHeaderSize);
    std::vector<uint8_t> header(data + zo::fuzz::kDeltaInputHead, data + zo::fuzz::kDeltaInputHead + header_len);
    std::vector<uint8_t> toc(data + zo::fuzz::kDeltaInputHead + header_len, data + size);

    if (seal_toc && header.size() == zo::kPackHeaderSize) {
        zo::PackNonce nonce{};
        std::memcpy(nonce.data(), header.data() + 8, nonce.size());
        const auto& key = zo::active_pack_key();
        auto sealed = zo::seal_pack_toc(*key, nonce, toc);
        if (!sealed) return 0;
        toc = std::move(*sealed);
        store_u64(header.data() + 32, toc.size());
    }
    uint64_t manifest = manifest_delta;
    if (header.size() == zo::kPackHeaderSize) manifest += load_u64(header.data() + 24) + load_u64(header.data() + 32);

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
