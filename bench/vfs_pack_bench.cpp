// Pack archive costs: reading big entries, fresh and into a reused buffer, against the sum of
// their parts (keystream, tag, decompression into warm memory), opening a large pack set, and
// reading from several threads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "vfs_pack/lz4_block.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_keys.h"
#include "vfs_pack/pack_set.h"
#include "vfs_pack/pack_writer.h"
#include "vfs_pack/raw_deflate.h"

namespace fs = std::filesystem;
using namespace zo;

namespace {

constexpr size_t kBigEntry = 64u << 20;

// Removed at exit.
struct BenchDir {
    fs::path path;
    BenchDir() {
        path = fs::temp_directory_path() / ("zo_vfs_pack_bench_" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

BenchDir& bench_dir() {
    static BenchDir dir;
    return dir;
}

// Asset-like bytes: runs and repeats with noise, roughly 2-3:1 under LZ4.
std::vector<uint8_t> asset_bytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 7;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = (i & 3) == 0 ? static_cast<uint8_t>(x >> 24) : static_cast<uint8_t>((i >> 6) * 31);
    }
    return out;
}

PackSource source(std::string path, std::vector<uint8_t> data, uint32_t flags) {
    PackSource s;
    s.path = std::move(path);
    s.data = std::move(data);
    s.flags = flags;
    return s;
}

const PackKey& key() { return *active_pack_key(); }

struct BigArchive {
    PackSet set;  // one archive
    const PackArchive& archive() const { return set.archives[0]; }
    std::vector<uint8_t> plain;
    std::vector<uint8_t> compressed;  // the payload before enciphering
};

// One pack set per compression, of one archive holding one 64 MiB entry.
const BigArchive& big_archive(uint32_t flags) {
    static std::unique_ptr<BigArchive> made[3];
    auto& slot = made[flags];
    if (!slot) {
        slot = std::make_unique<BigArchive>();
        slot->plain = asset_bytes(kBigEntry, 1);
        const auto dir = bench_dir().path / ("big_" + std::to_string(flags));
        fs::create_directories(dir);
        std::vector<PackSource> s{source("big.bin", slot->plain, flags)};
        if (!write_pack_file(dir / "big.zpak", *build_pack(key(), s))) std::abort();
        slot->set = std::move(*open_pack_set(dir));
        if (flags == kPackFlagLz4) slot->compressed = *lz4_compress_size_prepended(slot->plain);
        if (flags == kPackFlagDeflate) slot->compressed = *raw_deflate_compress(slot->plain);
    }
    return *slot;
}

void BM_ReadPackEntry64MiB(benchmark::State& state) {
    const auto flags = static_cast<uint32_t>(state.range(0));
    const auto& big = big_archive(flags);
    for (auto _ : state) {
        auto bytes = read_pack_entry(big.archive(), "big.bin");
        if (!bytes || !*bytes) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigEntry));
    state.SetLabel(std::string(pack_compression_name(flags)));
}
BENCHMARK(BM_ReadPackEntry64MiB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A read into the caller's buffer, reused from one read to the next: what a loader that keeps
// its buffer pays. Target: at most 1.3 x BM_ReadPartsSum64MiB of the same compression.
void BM_ReadAssetInto64MiB(benchmark::State& state) {
    const auto flags = static_cast<uint32_t>(state.range(0));
    const auto& big = big_archive(flags);
    // The buffer a loader keeps is warm after its first read, and so are the archive's pages.
    std::vector<uint8_t> buffer;
    if (!read_asset_into(big.set, "big.bin", buffer)) state.SkipWithError("read failed");
    for (auto _ : state) {
        if (!read_asset_into(big.set, "big.bin", buffer)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigEntry));
    state.SetLabel(std::string(pack_compression_name(flags)));
}
BENCHMARK(BM_ReadAssetInto64MiB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor of a read: keystream over the stored length, tag over the plaintext, decompression,
// all in warm memory (buffers made once, outside the loop).
void BM_ReadPartsSum64MiB(benchmark::State& state) {
    const auto flags = static_cast<uint32_t>(state.range(0));
    const auto& big = big_archive(flags);
    const PackEntry& e = big.archive().entries.at("big.bin");
    std::vector<uint8_t> stream(e.stored_len);
    std::vector<uint8_t> out(kBigEntry);
    benchmark::DoNotOptimize(pack_entry_mac(key(), e.nonce, big.plain));  // warm, as the read's buffer is
    for (auto _ : state) {
        pack_keystream_xor(key(), PACK_FILE_STREAM_LABEL, e.nonce, stream);
        benchmark::DoNotOptimize(pack_entry_mac(key(), e.nonce, big.plain));
        if (flags == kPackFlagLz4) benchmark::DoNotOptimize(lz4_decompress_size_prepended_into(big.compressed, out));
        if (flags == kPackFlagDeflate) benchmark::DoNotOptimize(raw_deflate_decompress_into(big.compressed, out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigEntry));
    state.SetLabel(std::string(pack_compression_name(flags)));
}
BENCHMARK(BM_ReadPartsSum64MiB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What any read pays besides the parts above: a fresh 64 MiB output buffer filled from the map
// (first-touch page faults of a new allocation, plus one pass over the bytes).
void BM_FreshCopy64MiB(benchmark::State& state) {
    const auto& big = big_archive(0);
    const auto bytes = big.archive().mapping.bytes();
    for (auto _ : state) {
        std::vector<uint8_t> out;
        out.reserve(kBigEntry);
        out.insert(out.end(), bytes.begin() + 48, bytes.begin() + 48 + kBigEntry);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigEntry));
}
BENCHMARK(BM_FreshCopy64MiB)->Unit(benchmark::kMillisecond);

// 40 archives of 5,000 small entries each.
const fs::path& many_archives_dir() {
    static const fs::path dir = [] {
        const fs::path d = bench_dir().path / "set";
        fs::create_directories(d);
        const PackKey& k = key();
        for (int a = 0; a < 40; ++a) {
            std::vector<StagedPackEntry> staged;
            for (int i = 0; i < 5000; ++i) {
                PackSource s = source("assets/pack" + std::to_string(a) + "/dir" + std::to_string(i % 50) + "/file_" +
                                          std::to_string(i) + ".bin",
                                      asset_bytes(16, a * 5000 + i), 0);
                staged.push_back(*stage_pack_entry(k, s));
            }
            char name[32];
            std::snprintf(name, sizeof name, "%02d_pack.zpak", a);
            if (!write_pack_file(d / name, *assemble_pack(k, std::move(staged)))) std::abort();
        }
        return d;
    }();
    return dir;
}

void BM_OpenPackSet40x5000(benchmark::State& state) {
    const auto& dir = many_archives_dir();
    for (auto _ : state) {
        auto set = open_pack_set(dir);
        if (!set || set->index.size() != 200'000) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_OpenPackSet40x5000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Many 256 KiB LZ4 entries read from 1 or 4 threads at once.
const PackSet& shared_set() {
    static const PackSet set = [] {
        const fs::path d = bench_dir().path / "threads";
        fs::create_directories(d);
        std::vector<PackSource> s;
        for (int i = 0; i < 64; ++i) s.push_back(source("t/" + std::to_string(i), asset_bytes(256 << 10, i), kPackFlagLz4));
        if (!write_pack_file(d / "01.zpak", *build_pack(key(), s))) std::abort();
        return std::move(*open_pack_set(d));
    }();
    return set;
}

void BM_ReadAssetThreads(benchmark::State& state) {
    const PackSet& set = shared_set();
    int i = state.thread_index();
    for (auto _ : state) {
        auto bytes = read_asset(set, "t/" + std::to_string(i++ % 64));
        if (!bytes) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAssetThreads)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
