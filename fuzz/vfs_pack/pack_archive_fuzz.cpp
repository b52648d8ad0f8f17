// Feeds arbitrary bytes to the archive reader as a whole .zpak file: opening, TOC parsing and
// reading every entry must fail cleanly, never crash, hang or allocate without bound.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "vfs_pack/pack_archive.h"

namespace {

std::filesystem::path scratch_file() {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : (tmp ? tmp : "/tmp");
    return dir / ("pack_archive_fuzz_" + std::to_string(::getpid()) + ".zpak");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = scratch_file();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    (void)zo::parse_pack_header({data, size});
    auto archive = zo::open_pack_archive(path);
    if (!archive) return 0;
    for (const auto& [entry_path, entry] : archive->entries) {
        auto bytes = zo::read_pack_entry(*archive, entry_path);
        // A successful read must match what the TOC promised.
        if (bytes && *bytes && (*bytes)->size() != entry.uncompressed_len) std::abort();
    }
    return 0;
}
