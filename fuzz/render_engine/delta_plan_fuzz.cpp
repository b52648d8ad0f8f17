// The updater's side of a pack delta: an arbitrary remote header and table of contents, checked
// and planned against a fixed local pack, with the reused spans written into a part file. Any
// input gives a plan or an error; a plan reuses at least 64 KiB, its part file has the manifest's
// size and holds the local pack's bytes at every copied range. Input layout: the pack delta
// target's (fuzz/vfs_pack/pack_delta_fuzz_input.h).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz/vfs_pack/pack_delta_fuzz_input.h"
#include "platform/file_io.h"
#include "render_engine/app/auto_updater/sync_engine.h"

namespace {

std::filesystem::path g_dir;
std::vector<uint8_t> g_old;

void remove_files() {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
}

void write_local_pack() {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : (tmp ? tmp : "/tmp");
    // A folder of its own, made exclusively.
    std::string dir = (base / "delta_plan_fuzz_XXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    g_dir = dir;
    const auto& key = zo::active_pack_key();
    if (!key) std::abort();
    // Large enough that a reusing plan passes the 64 KiB floor.
    auto sources = zo::fuzz::delta_fuzz_old_sources();
    sources.push_back(zo::fuzz::delta_fuzz_source("d/large.bin", 90000, 9, 0));
    auto bytes = zo::build_pack(*key, sources);
    if (!bytes || !zo::write_pack_file(g_dir / "local.zpak", *bytes)) std::abort();
    g_old = std::move(*bytes);
    std::atexit(remove_files);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_dir.empty()) write_local_pack();
    auto input = zo::fuzz::delta_fuzz_decode(data, size);
    if (!input) return 0;
    const std::vector<uint8_t>& header = input->header;
    const std::vector<uint8_t>& toc = input->toc;
    const uint64_t manifest = input->manifest;

    const std::filesystem::path part = g_dir / "remote.zpak.update_part";
    auto checked = zo::check_remote_pack_header(header, manifest);
    if (!checked) {
        if (checked.error().message.empty()) std::abort();
        return 0;
    }
    // What the updater fetches next is exactly the table the header names; sizes past what the
    // manifest and free-space checks let through before this point are not planned.
    if (toc.size() != checked->toc_stored_len || manifest > (uint64_t{64} << 20)) return 0;
    auto plan = zo::prepare_pack_delta(g_dir / "local.zpak", part, manifest, header, toc);
    if (!plan) {
        if (plan.error().message.empty()) std::abort();
        std::error_code ec;
        std::filesystem::remove(part, ec);
        return 0;
    }
    if (!*plan) return 0;
    const zo::PackDeltaPlan& p = **plan;
    if (p.copy_bytes < zo::kDeltaMinReuseBytes || p.total_size != manifest) std::abort();
    auto written = zo::read_file_bytes(part);
    if (!written || written->size() != manifest) std::abort();
    for (const zo::PackCopyRange& c : p.copy_ranges) {
        if (c.local_offset + c.length > g_old.size() || c.remote_offset + c.length > written->size()) std::abort();
        if (std::memcmp(written->data() + c.remote_offset, g_old.data() + c.local_offset, c.length) != 0) std::abort();
    }
    std::error_code ec;
    std::filesystem::remove(part, ec);
    return 0;
}
