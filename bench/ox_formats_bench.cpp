// Asset-format reading speeds: JSON numbers, the skills catalog, meshes (against LZ4 + memcpy).
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <lz4.h>

#include "ox_formats/lz4_size_prepended.h"
#include "ox_formats/ox_mesh.h"
#include "ox_formats/pose.h"
#include "ox_formats/skills_catalog.h"

namespace {

std::span<const uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

void BM_SkillsCatalogParse(benchmark::State& state) {
    const auto doc = zo::embedded_skills_catalog();
    for (auto _ : state) {
        auto c = zo::parse_skills_catalog(doc);
        benchmark::DoNotOptimize(c);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}
BENCHMARK(BM_SkillsCatalogParse)->Unit(benchmark::kMillisecond);

// About what a map's height grid carries: 200k numbers with fractions.
void BM_JsonFloatArray(benchmark::State& state) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-50.0f, 400.0f);
    std::string text = "[";
    for (int i = 0; i < 200000; ++i) text += fmt::format("{}{}", i ? "," : "", dist(rng));
    text += "]";
    for (auto _ : state) {
        auto v = zo::json_read_document<std::vector<float>>(bytes_of(text));
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsonFloatArray)->Unit(benchmark::kMillisecond);

void BM_JsonByteArray(benchmark::State& state) {
    std::string text = "[";
    for (int i = 0; i < 65536; ++i) text += fmt::format("{}{}", i ? "," : "", (i * 7) % 256);
    text += "]";
    for (auto _ : state) {
        auto v = zo::json_read_document<std::vector<uint8_t>>(bytes_of(text));
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsonByteArray)->Unit(benchmark::kMicrosecond);

zo::OxMesh big_mesh() {
    zo::OxMesh m;
    m.name = "Big";
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> d(-1, 1);
    for (int i = 0; i < 200000; ++i) {
        zo::OxMeshVertex v;
        v.pos = {float(i % 512) * 0.1f, d(rng), float(i / 512) * 0.1f};
        v.normal = {0, 1, 0};
        v.tangent = {1, 0, 0, 1};
        v.uv = {float(i % 512) / 512.0f, float(i / 512) / 512.0f};
        v.weights = {1, 0, 0, 0};
        m.vertices.push_back(v);
    }
    for (int i = 0; i < 600000; ++i) m.indices.push_back(uint32_t((uint64_t(i) * 7919) % 200000));
    zo::OxSubMesh sub;
    sub.index_count = 600000;
    sub.material = zo::ox_default_material();
    m.submeshes.push_back(sub);
    return m;
}

const std::vector<uint8_t>& big_mesh_file() {
    static const auto file = zo::write_ox_mesh(big_mesh());
    return file;
}

void BM_ReadOxMesh200k(benchmark::State& state) {
    const auto& file = big_mesh_file();
    for (auto _ : state) {
        auto m = zo::read_ox_mesh(file);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_ReadOxMesh200k)->Unit(benchmark::kMillisecond);

// Baseline: decompress the same geometry block and copy the two arrays out.
void BM_Lz4PlusMemcpy200k(benchmark::State& state) {
    const auto& file = big_mesh_file();
    const uint32_t meta_len = zo::read_u32_le(file.data() + 8);
    const uint32_t geo_len = zo::read_u32_le(file.data() + 12);
    const uint8_t* block = file.data() + 16 + meta_len;
    const uint32_t size = zo::read_u32_le(block);
    const size_t vbytes = 200000 * sizeof(zo::OxMeshVertex);
    for (auto _ : state) {
        std::vector<uint8_t> out(size);
        LZ4_decompress_safe(reinterpret_cast<const char*>(block + 4), reinterpret_cast<char*>(out.data()),
                            int(geo_len - 4), int(size));
        std::vector<zo::OxMeshVertex> v(200000);
        std::memcpy(v.data(), out.data(), vbytes);
        std::vector<uint32_t> idx(600000);
        std::memcpy(idx.data(), out.data() + vbytes, size - vbytes);
        benchmark::DoNotOptimize(v.data());
        benchmark::DoNotOptimize(idx.data());
    }
}
BENCHMARK(BM_Lz4PlusMemcpy200k)->Unit(benchmark::kMillisecond);

// 120 bones in a chain-like hierarchy, every bone animated with 30 position and 30 rotation keys.
zo::OxRig bench_rig() {
    zo::OxRig rig;
    zo::OxAnimClip clip;
    clip.name = "Attack";
    clip.duration = 2.0f;
    clip.looping = true;
    for (int i = 0; i < 120; ++i) {
        zo::OxBone b;
        b.name = "Bone" + std::to_string(i);
        b.parent = i == 0 ? -1 : (i - 1) / 2;
        b.rest_pos = {0, 0.1f, 0};
        rig.bones.push_back(b);
        zo::OxBoneTrack t;
        t.bone_index = uint16_t(i);
        for (int k = 0; k < 30; ++k) {
            const float time = float(k) / 29.0f * 2.0f;
            t.pos_keys.push_back({time, {0.01f * float(k), 0.1f, 0}});
            const float a = 0.05f * float(k + i);
            t.rot_keys.push_back({time, {std::sin(a), 0, 0, std::cos(a)}});
        }
        clip.tracks.push_back(t);
    }
    rig.clips.push_back(clip);
    zo::ox_rig_derive_fields(rig);
    return rig;
}

void BM_EvaluatePose120Bones(benchmark::State& state) {
    const zo::OxRig rig = bench_rig();
    float t = 0.0f;
    for (auto _ : state) {
        auto pose = zo::ox_rig_evaluate_pose(rig, "attack", t, zo::TimeMode::ClipDefault);
        benchmark::DoNotOptimize(pose.data());
        t += 0.013f;
    }
}
BENCHMARK(BM_EvaluatePose120Bones)->Unit(benchmark::kMicrosecond);

}  // namespace
