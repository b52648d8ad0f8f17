// Asset-format reading speeds: JSON numbers, the skills catalog, meshes (against LZ4 + memcpy).
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <lz4.h>

#include "ox_formats/lz4_asset_block.h"
#include "ox_formats/ox_map.h"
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
        auto v = zo::ox_json_read_document<std::vector<float>>(bytes_of(text));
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
        auto v = zo::ox_json_read_document<std::vector<uint8_t>>(bytes_of(text));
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
    static const auto file = zo::write_ox_mesh(big_mesh()).value();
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
    const uint32_t meta_len = zo::ox_read_u32_le(file.data() + 8);
    const uint32_t geo_len = zo::ox_read_u32_le(file.data() + 12);
    const uint8_t* block = file.data() + 16 + meta_len;
    const uint32_t size = zo::ox_read_u32_le(block);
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

zo::OxMap full_map() {
    zo::OxMap m;
    m.map_name = "Varneth";
    m.water_level_y = 0.3f;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> h(-1.0f, 6.0f);
    m.heights.resize(zo::kOxMapCells);
    for (float& v : m.heights) v = h(rng);
    m.attributes.resize(zo::kOxMapCells);
    m.base_tile_layers.resize(zo::kOxMapCells);
    for (size_t i = 0; i < zo::kOxMapCells; ++i) {
        m.attributes[i] = uint8_t((i * 2654435761u >> 24) & 0x0D);
        m.base_tile_layers[i] = uint8_t(i % 9);
    }
    return m;
}

// Metadata of a full map: three 65,536-cell grids.
void BM_ReadOxMapFullGrids(benchmark::State& state) {
    const auto file = zo::write_ox_map(full_map()).value();
    for (auto _ : state) {
        auto m = zo::read_ox_map(file);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_ReadOxMapFullGrids)->Unit(benchmark::kMillisecond);

void BM_MapHeightAt(benchmark::State& state) {
    zo::OxMap m = full_map();
    auto layer = std::make_shared<std::vector<float>>(zo::kOxWalkableLayerSize, -INFINITY);
    for (size_t i = 0; i < layer->size(); i += 7) (*layer)[i] = 2.0f;
    m.walkable_layer = layer;
    float x = 0.0f, sum = 0.0f;
    for (auto _ : state) {
        sum += zo::ox_map_height_at(m, x, 255.0f - x);
        x += 0.173f;
        if (x > 255.0f) x = 0.0f;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_MapHeightAt);

// 200 placed objects, each a 5,000-triangle deck mesh about 3 x 3 units wide.
void BM_WalkableObjects200x5k(benchmark::State& state) {
    zo::OxMesh deck;
    const int side = 50;  // 50 x 50 quads = 5,000 triangles
    for (int z = 0; z <= side; ++z)
        for (int x = 0; x <= side; ++x) {
            zo::OxMeshVertex v;
            v.pos = {float(x) * 0.06f, 1.0f + 0.1f * std::sin(float(x) * 0.2f), float(z) * 0.06f};
            deck.vertices.push_back(v);
        }
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const uint32_t a = uint32_t(z * (side + 1) + x);
            deck.indices.insert(deck.indices.end(), {a, a + 1, a + uint32_t(side) + 2, a, a + uint32_t(side) + 2, a + uint32_t(side) + 1});
        }
    std::vector<zo::OxMapMesh> meshes = {{"props/ArchedFootbridge.oxmesh", deck}};
    zo::OxMap m = full_map();
    for (int i = 0; i < 200; ++i) {
        zo::OxPlacedObject o;
        o.object_code = "ArchedFootbridge";
        o.mesh_path = "props/ArchedFootbridge.oxmesh";
        o.pos = {float(i % 20) * 12.0f + 5.0f, 0.5f, float(i / 20) * 24.0f + 5.0f};
        o.rot = {0, std::sin(0.1f * float(i)), 0, std::cos(0.1f * float(i))};
        m.placed_objects.push_back(o);
    }
    for (auto _ : state) {
        zo::ox_map_walkable_objects(m, meshes);
        benchmark::DoNotOptimize(m.walkable_layer.get());
    }
}
BENCHMARK(BM_WalkableObjects200x5k)->Unit(benchmark::kMillisecond);

}  // namespace
