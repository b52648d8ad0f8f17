// Feeds arbitrary bytes to the archive reader as a whole .zpak file: opening, TOC parsing and
// reading every entry must fail cleanly, never crash, hang or allocate without bound.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "vfs_pack/pack_archive.h"

namespace {

// Made exclusively (no file of another user or an earlier run is written through) and removed when
// the fuzzer exits.
std::filesystem::path g_path;
int g_fd = -1;

void remove_scratch() {
    if (g_fd >= 0) ::close(g_fd);
    if (!g_path.empty()) ::unlink(g_path.c_str());
}

void open_scratch() {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : (tmp ? tmp : "/tmp");
    std::string name = (dir / "pack_archive_fuzz_XXXXXX.zpak").string();
    g_fd = ::mkstemps(name.data(), 5);
    if (g_fd < 0) std::abort();
    g_path = std::move(name);
    std::atexit(remove_scratch);
}

void write_scratch(const uint8_t* data, size_t size) {
    if (::ftruncate(g_fd, 0) != 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(g_fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_fd < 0) open_scratch();
    write_scratch(data, size);
    (void)zo::parse_pack_header({data, size});
    auto archive = zo::open_pack_archive(g_path);
    if (!archive) return 0;
    for (const auto& [entry_path, entry] : archive->entries) {
        auto bytes = zo::read_pack_entry(*archive, entry_path);
        // A successful read must match what the TOC promised.
        if (bytes && *bytes && (*bytes)->size() != entry.uncompressed_len) std::abort();
    }
    return 0;
}
