// Pack delta updates. Planning against two 200,000-entry TOCs, beside parse_pack_toc of one of them
// (the baseline; planning must stay within 0.5 s and reads no payload). Copying a whole payload area
// from the old file, beside std::filesystem::copy_file of the same page-cached bytes (the baseline;
// the copy must reach at least 0.7x its speed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "vfs_pack/pack_delta.h"
#include "vfs_pack/pack_writer.h"

namespace zo {
namespace {

constexpr uint32_t kEntries = 200'000;
constexpr size_t kCopyMiB = 128;

std::filesystem::path g_bench_dir;

void remove_bench_dir() {
    std::error_code ec;
    std::filesystem::remove_all(g_bench_dir, ec);
}

// Both copies read the old file from the page cache: every run after the first finds it there.
const std::filesystem::path& bench_dir() {
    if (g_bench_dir.empty()) {
        g_bench_dir = std::filesystem::temp_directory_path() / fmt::format("zo_pack_delta_bench_{}", ::getpid());
        std::filesystem::create_directories(g_bench_dir);
        std::atexit(remove_bench_dir);
    }
    return g_bench_dir;
}

std::vector<uint8_t> payload(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

struct Pair {
    std::filesystem::path old_path;
    std::vector<uint8_t> remote;  // the whole new archive
    PackHeader header;
    std::span<const uint8_t> header_bytes() const { return std::span(remote).first(kPackHeaderSize); }
    std::span<const uint8_t> toc() const { return std::span(remote).subspan(header.toc_offset, header.toc_stored_len); }
};

// An old archive and a new one that keeps 9 in 10 of its entries (every tenth changed), with
// `size(i)` bytes of stored payload per entry.
template <typename SizeFn>
Pair make_pair(const std::string& name, uint32_t entries, SizeFn size) {
    const auto& key = *active_pack_key();
    std::vector<PackSource> old_sources, new_sources;
    old_sources.reserve(entries);
    new_sources.reserve(entries);
    for (uint32_t i = 0; i < entries; ++i) {
        PackSource s;
        s.path = fmt::format("assets/group{}/item{}.bin", i % 97, i);
        s.data = payload(size(i), i);
        old_sources.push_back(s);
        if (i % 10 == 0) s.data[0] ^= 1;
        new_sources.push_back(std::move(s));
    }
    Pair p;
    p.old_path = bench_dir() / (name + "_old.zpak");
    auto old_bytes = build_pack(key, old_sources);
    auto new_bytes = build_pack(key, new_sources);
    if (!old_bytes || !new_bytes || !write_pack_file(p.old_path, *old_bytes)) std::abort();
    p.remote = std::move(*new_bytes);
    p.header = *parse_pack_header(p.remote);
    return p;
}

const Pair& toc_pair() {
    static const Pair p = make_pair("toc", kEntries, [](uint32_t i) { return 16 + i % 48; });
    return p;
}

// The new archive is the old one: the whole payload area is one copy range.
const Pair& copy_pair() {
    static const Pair p = [] {
        const auto& key = *active_pack_key();
        std::vector<PackSource> sources;
        for (uint32_t i = 0; i < kCopyMiB; ++i) {
            PackSource s;
            s.path = fmt::format("video/part{}.bin", i);
            s.data = payload(1 << 20, i);
            sources.push_back(std::move(s));
        }
        Pair pair;
        pair.old_path = bench_dir() / "copy_old.zpak";
        auto bytes = build_pack(key, sources);
        if (!bytes || !write_pack_file(pair.old_path, *bytes)) std::abort();
        pair.remote = std::move(*bytes);
        pair.header = *parse_pack_header(pair.remote);
        return pair;
    }();
    return p;
}

void BM_ParsePackToc200k(benchmark::State& state) {
    const Pair& p = toc_pair();
    for (auto _ : state) {
        auto entries = parse_pack_toc(p.header.toc_nonce, p.header.file_count, p.toc());
        if (!entries) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_ParsePackToc200k)->Unit(benchmark::kMillisecond);

void BM_PlanPackDelta200k(benchmark::State& state) {
    const Pair& p = toc_pair();
    size_t copies = 0;
    for (auto _ : state) {
        auto plan = plan_pack_delta(p.old_path, p.remote.size(), p.header_bytes(), p.toc());
        if (!plan) {
            state.SkipWithError(error_text(plan.error()).c_str());
            return;
        }
        copies = plan->copy_ranges.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["copy_ranges"] = static_cast<double>(copies);
}
BENCHMARK(BM_PlanPackDelta200k)->Unit(benchmark::kMillisecond);

void BM_CopyFileBaseline(benchmark::State& state) {
    const Pair& p = copy_pair();
    const auto out = bench_dir() / "copy_file_out.zpak";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(out);
        state.ResumeTiming();
        std::filesystem::copy_file(p.old_path, out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.remote.size()));
}
BENCHMARK(BM_CopyFileBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WritePackLocalSpans(benchmark::State& state) {
    const Pair& p = copy_pair();
    const auto out = bench_dir() / "spans_out.zpak";
    const std::vector<PackCopyRange> ranges = {
        {kPackHeaderSize, kPackHeaderSize, p.header.toc_offset - kPackHeaderSize}};
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(out);
        state.ResumeTiming();
        auto file = create_positional_file(out);
        if (!file) {
            state.SkipWithError(error_text(file.error()).c_str());
            return;
        }
        auto st = write_pack_local_spans(p.old_path, *file, p.header_bytes(), p.header.toc_offset, p.toc(), ranges);
        if (!st) {
            state.SkipWithError(error_text(st.error()).c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.remote.size()));
}
BENCHMARK(BM_WritePackLocalSpans)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zo
