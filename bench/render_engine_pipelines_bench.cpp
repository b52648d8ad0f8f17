// The pipeline build's costs on lavapipe (no validation, as players run it):
//  - a cold build of all 18 modules and 65 pipelines with 4 workers, against the same with 1
//    worker (the baseline; the ratio is the parallel speed-up);
//  - a warm build (the saved Vulkan blob handed to the cache object) against the cold one;
//  - H128 hashing 1 MiB, against BLAKE3 on the same bytes.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/file_io.h"
#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/dx12_pso_disk_cache.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {
namespace {

struct Lavapipe {
    gpu::Instance instance;
    gpu::Device device;
    std::filesystem::path warm_dir;

    Lavapipe() {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Vulkan);
        auto i = gpu::create_instance(desc);
        if (!i) die(zo::error_text(i.error()));
        instance = *i;
        auto adapters = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Vulkan));
        if (adapters.empty()) die("no Vulkan adapter");
        auto d = gpu::request_device(adapters.front(), {"bench_device", gpu::adapter_features(adapters.front()),
                                                        gpu::adapter_limits(adapters.front()),
                                                        gpu::MemoryHints::Performance});
        if (!d) die(zo::error_text(d.error()));
        device = d->first;
        warm_dir = std::filesystem::temp_directory_path() /
                   fmt::format("zo_pipelines_bench_cache_{}", zo::current_process_id());
        std::filesystem::remove_all(warm_dir);
        std::filesystem::create_directories(warm_dir);
    }
    ~Lavapipe() { std::filesystem::remove_all(warm_dir); }

    [[noreturn]] static void die(const std::string& why) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::exit(1);
    }
};

Lavapipe& gpu_once() {
    static Lavapipe lp;
    return lp;
}

void build_once(const gpu::Device& device, const std::optional<std::filesystem::path>& cache_folder) {
    EnginePipelines block = build_boot_pipelines_in(device, gpu::TextureFormat::Bgra8UnormSrgb, 4, nullptr, cache_folder);
    benchmark::DoNotOptimize(block.world.main_model_opaque);
    release_engine_pipelines(block);
}

void BM_ColdBuild(benchmark::State& state) {
    auto& lp = gpu_once();
    set_pipeline_worker_cap_override(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) build_once(lp.device, std::nullopt);
    set_pipeline_worker_cap_override(std::nullopt);
}
BENCHMARK(BM_ColdBuild)->Arg(1)->Arg(4)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_WarmBuild(benchmark::State& state) {
    auto& lp = gpu_once();
    set_pipeline_worker_cap_override(4);
    build_once(lp.device, lp.warm_dir);  // leaves the blob the timed builds load
    for (auto _ : state) build_once(lp.device, lp.warm_dir);
    set_pipeline_worker_cap_override(std::nullopt);
}
BENCHMARK(BM_WarmBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

std::vector<uint8_t> bytes_1mib() {
    std::vector<uint8_t> b(1 << 20);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    return b;
}

void BM_H128(benchmark::State& state) {
    const auto bytes = bytes_1mib();
    for (auto _ : state) benchmark::DoNotOptimize(root_sig_hash(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_H128);

void BM_Blake3Baseline(benchmark::State& state) {
    const auto bytes = bytes_1mib();
    for (auto _ : state) {
        Blake3Hasher h = blake3_new();
        blake3_update(h, bytes);
        benchmark::DoNotOptimize(blake3_finalize(h));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Blake3Baseline);

}  // namespace
}  // namespace zo
