// Texture preparation on the null device with BC support (no GPU cost, so the numbers are the
// CPU's):
//  - a warm batch (every texture in the disk cache) against a cold one (decode, encode, write):
//    the counters show 0 source reads and 0 encodes per warm batch, the time ratio is the point;
//  - a batch that decodes and encodes everything, on N workers against 1 (the baseline; the ratio
//    is the parallel speed-up), N up to the count the game would use on this machine;
//  - the order in which one worker reads the packs: `descending_reads` counts steps back within an
//    archive (0 when every archive is read front to back).
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "render_engine/assets/mesh_textures.h"
#include "vfs_pack/pack_keys.h"
#include "vfs_pack/pack_writer.h"

namespace zo {
namespace {

constexpr int kTextures = 24;
constexpr uint32_t kSide = 256;

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
}

std::vector<uint8_t> png(uint32_t seed) {
    std::vector<uint8_t> pixels(size_t{kSide} * kSide * 4);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint32_t px = static_cast<uint32_t>(i / 4 % kSide), py = static_cast<uint32_t>(i / 4 / kSide);
        x = x * 1103515245u + 12345u;
        pixels[i] = static_cast<uint8_t>(px + seed * 17);
        pixels[i + 1] = static_cast<uint8_t>(py * 3);
        pixels[i + 2] = static_cast<uint8_t>((x >> 24) & 0x3F);  // a little noise, as photos have
        pixels[i + 3] = 255;
    }
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, kSide, kSide, 4, pixels.data(), kSide * 4);
    return out;
}

struct Setup {
    std::filesystem::path root;
    PackSet packs;
    gpu::Device device;
    gpu::Queue queue;
    std::vector<TextureRequest> requests;

    Setup() {
        root = std::filesystem::temp_directory_path() / fmt::format("zo_textures_bench_{}", current_process_id());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "packs");
        auto key = active_pack_key();
        if (!key) die(error_text(key.error()));
        // Two archives, the requests in an order unlike the packs'.
        for (int a = 0; a < 2; ++a) {
            std::vector<PackSource> sources;
            for (int i = a; i < kTextures; i += 2) {
                PackSource s;
                s.path = fmt::format("maps/tex{:02}.png", i);
                s.data = png(static_cast<uint32_t>(i));
                sources.push_back(std::move(s));
            }
            auto archive = build_pack(*key, sources);
            if (!archive) die(error_text(archive.error()));
            if (auto st = write_pack_file(root / "packs" / fmt::format("{:02}_bench.zpak", a + 1), *archive); !st)
                die(error_text(st.error()));
        }
        auto set = open_pack_set(root / "packs");
        if (!set) die(error_text(set.error()));
        packs = std::move(*set);
        for (int i = kTextures - 1; i >= 0; --i) requests.push_back({fmt::format("maps/tex{:02}.png", i), false, TextureKind::Color});

        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Null);
        gpu::NullAdapterDesc fake;
        fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
        fake.features = gpu::FeatureTextureCompressionBc;
        desc.null_adapters = {fake};
        auto instance = gpu::create_instance(desc);
        if (!instance) die(error_text(instance.error()));
        auto adapters = gpu::enumerate_adapters(*instance, gpu::backend_bit(gpu::Backend::Null));
        auto d = gpu::request_device(adapters.at(0), {"bench_device", fake.features, gpu::Limits{}, gpu::MemoryHints::Performance});
        if (!d) die(error_text(d.error()));
        device = d->first;
        queue = d->second;
    }
    ~Setup() {
        set_texture_disk_cache_dir(std::nullopt);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path fresh_cache_dir(const char* name) {
        const auto dir = root / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }
    void batch(const BatchOptions& options = {}) {
        TextureCache cache;
        load_world_textures(device, queue, packs, requests, cache, nullptr, options);
        if (cache.entries.size() != requests.size()) die("a texture failed to prepare");
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

struct Counted {
    uint64_t reads = texture_prep_counters().source_reads, encodes = texture_prep_counters().encodes;
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["source_reads"] = static_cast<double>(texture_prep_counters().source_reads - reads) / n;
        state.counters["encodes"] = static_cast<double>(texture_prep_counters().encodes - encodes) / n;
    }
};

void BM_ColdBatch(benchmark::State& state) {
    auto& s = setup();
    Counted counted;
    for (auto _ : state) {
        state.PauseTiming();
        set_texture_disk_cache_dir(s.fresh_cache_dir("cold_cache"));
        state.ResumeTiming();
        s.batch();
    }
    counted.report(state);
}
BENCHMARK(BM_ColdBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_WarmBatch(benchmark::State& state) {
    auto& s = setup();
    set_texture_disk_cache_dir(s.fresh_cache_dir("warm_cache"));
    s.batch();  // fills the cache the timed batches read
    Counted counted;
    for (auto _ : state) s.batch();
    counted.report(state);
}
BENCHMARK(BM_WarmBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Decoding and encoding everything: no disk cache at all.
void BM_EncodeWorkers(benchmark::State& state) {
    auto& s = setup();
    set_texture_disk_cache_dir(std::nullopt);
    BatchOptions options;
    options.workers = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) s.batch(options);
}
void worker_args(benchmark::internal::Benchmark* b) {
    const uint32_t most = texture_worker_count(reported_hardware_threads(), kTextures);
    b->Arg(1);
    for (uint32_t n = 2; n <= most; n *= 2) b->Arg(n);
    if (most > 1 && (most & (most - 1))) b->Arg(most);
}
BENCHMARK(BM_EncodeWorkers)->Apply(worker_args)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ReadOrder(benchmark::State& state) {
    auto& s = setup();
    set_texture_disk_cache_dir(std::nullopt);
    std::vector<std::string> order;
    BatchOptions options;
    options.workers = 1;
    options.before_item = [&](std::string_view path) { order.emplace_back(path); };
    double descending = 0;
    for (auto _ : state) {
        order.clear();
        s.batch(options);
        for (size_t i = 1; i < order.size(); ++i) {
            const auto a = asset_sort_key(s.packs, order[i - 1]), b = asset_sort_key(s.packs, order[i]);
            descending += a.first == b.first && b.second < a.second;
        }
    }
    state.counters["descending_reads"] = descending;
}
BENCHMARK(BM_ReadOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace zo
