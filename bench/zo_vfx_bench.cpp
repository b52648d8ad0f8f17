// The effect batch's per-frame CPU work and its start-up loads:
//  - validation and grouping of two full layers (131,072 vertices, 393,216 indices each, every
//    third triangle referring past the vertex count so the indices are rebuilt) against a plain
//    memcpy of the same bytes (the baseline; the promise is at most 3x);
//  - the skill texture array's 28 layers (512 x 512 PNGs: decode, Lanczos3 to 1024, 11 levels) on
//    2 workers against 1 (the promise is at least 1.6x faster);
//  - the packed noise image, generated from scratch (the promise is at most 200 ms, once).
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_keys.h"
#include "vfs_pack/pack_writer.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_noise.h"
#include "zo_vfx/vfx_skill_textures.h"

namespace zo {
namespace {

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
}

// A full layer as the emitters leave it: modes spread over the three groups, and a third of the
// triangles pointing one past the last vertex.
VfxLayer full_layer() {
    VfxLayer l;
    l.vertices.resize(kVfxLayerMaxVertices);
    for (uint32_t i = 0; i < kVfxLayerMaxVertices; ++i) l.vertices[i].sub_mode = (i * 7) % 31;
    l.indices.resize(kVfxLayerMaxIndices);
    for (uint32_t t = 0; t < kVfxLayerMaxIndices / 3; ++t) {
        const uint32_t k = (t * 3) % (kVfxLayerMaxVertices - 2);
        const uint32_t past = t % 3 == 2 ? kVfxLayerMaxVertices : k + 2;
        l.indices[3 * t] = k;
        l.indices[3 * t + 1] = k + 1;
        l.indices[3 * t + 2] = past;
    }
    return l;
}

void BM_ValidateAndGroupTwoFullLayers(benchmark::State& state) {
    const VfxLayer source = full_layer();
    VfxLayer layers[2] = {source, source};
    SkillBatchSplit orders[2];
    for (auto& o : orders) o.indices.reserve(kVfxLayerMaxIndices);
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            state.PauseTiming();
            std::copy(source.indices.begin(), source.indices.end(), layers[i].indices.begin());
            layers[i].indices.resize(source.indices.size());
            state.ResumeTiming();
            vfx_layer_validate(layers[i]);
            split_skill_triangles(layers[i].vertices, layers[i].indices, orders[i]);
            benchmark::DoNotOptimize(orders[i].indices.data());
        }
    }
}
BENCHMARK(BM_ValidateAndGroupTwoFullLayers)->Unit(benchmark::kMillisecond);

void BM_MemcpyTwoFullLayers(benchmark::State& state) {
    const size_t bytes = size_t{kVfxLayerMaxVertices} * (64 + 12) + size_t{kVfxLayerMaxIndices} * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
        }
    }
}
BENCHMARK(BM_MemcpyTwoFullLayers)->Unit(benchmark::kMillisecond);

struct SkillPacks {
    std::filesystem::path root;
    PackSet packs;
    SkillPacks() {
        root = std::filesystem::temp_directory_path() / fmt::format("zo_vfx_bench_{}", current_process_id());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "packs");
        auto key = active_pack_key();
        if (!key) die(error_text(key.error()));
        std::vector<PackSource> sources;
        for (uint32_t layer = 0; layer < kSkillLayerCount; ++layer) {
            constexpr int kSide = 512;
            std::vector<uint8_t> px(size_t{kSide} * kSide * 4);
            for (size_t i = 0; i < px.size(); i += 4) {
                const uint32_t x = static_cast<uint32_t>(i / 4 % kSide), y = static_cast<uint32_t>(i / 4 / kSide);
                px[i] = static_cast<uint8_t>(x + layer * 9);
                px[i + 1] = static_cast<uint8_t>(y);
                px[i + 2] = static_cast<uint8_t>(x ^ y);
                px[i + 3] = static_cast<uint8_t>((x * y) >> 8);
            }
            PackSource s;
            s.path = normalize_asset_path(kSkillLayerPaths[layer]);
            stbi_write_png_to_func(
                [](void* ctx, void* data, int size) {
                    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
                    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
                },
                &s.data, kSide, kSide, 4, px.data(), kSide * 4);
            sources.push_back(std::move(s));
        }
        auto archive = build_pack(*key, sources);
        if (!archive) die(error_text(archive.error()));
        if (auto st = write_pack_file(root / "packs" / "01_shaders_ui.zpak", *archive); !st) die(error_text(st.error()));
        auto set = open_pack_set(root / "packs");
        if (!set) die(error_text(set.error()));
        packs = std::move(*set);
    }
    ~SkillPacks() { std::filesystem::remove_all(root); }
};

void BM_SkillLayers(benchmark::State& state) {
    static SkillPacks fixture;
    for (auto _ : state) {
        auto layers = load_skill_layers(&fixture.packs, static_cast<uint32_t>(state.range(0)));
        if (!layers) die(error_text(layers.error()));
        benchmark::DoNotOptimize(layers->data());
    }
}
BENCHMARK(BM_SkillLayers)->Arg(1)->Arg(2)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_FireNoiseImage(benchmark::State& state) {
    // The first call generates; the process keeps the image, so only one iteration is the cost.
    for (auto _ : state) benchmark::DoNotOptimize(fire_packed_noise_image().data());
}
BENCHMARK(BM_FireNoiseImage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
