// The cape driver's own cost against the cloth solver it drives. Target: driver overhead at most
// 5 % of solver time. Read it as (BM_CapeDriver - BM_CapeSolverOnly) / BM_CapeSolverOnly: both
// step the same three strips (two wide, one narrow) the same number of 125 Hz substeps over 60 Hz
// frames of a walking body and write their vertices; the baseline calls the solver directly, so
// the difference is the driver's wind ticks, substep accounting, gusts, rebuild checks and key
// list. No mesh is registered, so no GPU write is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render_engine/assets/boot_assets.h"
#include "render_engine/engine/scene/cape_cloth.h"

namespace zo {
namespace {

constexpr float kFrameDt = 1.0f / 60.0f;

OxWingDef bench_cape() {
    OxWingDef w;
    w.code = "BenchCape";
    w.is_cape = true;
    const struct {
        const char* label;
        uint8_t cols, rows;
        float width;
    } strips[] = {{"Back", 8, 12, 0.7f}, {"Left", 6, 10, 0.4f}, {"Tail", 3, 10, 0.15f}};
    for (const auto& s : strips) {
        OxCapeStripDef d;
        d.label = s.label;
        d.cols = s.cols;
        d.rows = s.rows;
        d.width_m = s.width;
        d.height_m = 1.1f;
        d.damping = 0.02f;
        d.wind_scale = 1.0f;
        w.cape_strips.push_back(d);
    }
    return w;
}

// A body walking a slow circle: never far enough in one frame to rebuild the cloth.
glm::mat4 bench_body(uint64_t frame) {
    const float a = 0.004f * static_cast<float>(frame);
    const glm::vec3 p(128.0f + 3.0f * std::cos(a), 0.0f, 128.0f + 3.0f * std::sin(a));
    return glm::rotate(glm::translate(glm::mat4(1.0f), p), a, glm::vec3(0.0f, 1.0f, 0.0f));
}

void BM_CapeDriver(benchmark::State& state) {
    const OxWingDef wing = bench_cape();
    const std::vector<glm::mat4> bones(60, glm::mat4(1.0f));
    auto assets = std::make_unique<LoadedAssets>();
    const gpu::Queue queue{};
    CharacterCapeState cape;
    std::vector<std::string_view> keys;
    uint64_t frame = 0;
    cape_cloth_update(cape, true, 0, wing, bench_body(frame), bones, bones.size(), kFrameDt, queue, *assets, keys);
    for (auto _ : state) {
        ++frame;
        cape_cloth_update(cape, true, 0, wing, bench_body(frame), bones, bones.size(), kFrameDt, queue, *assets, keys);
        benchmark::DoNotOptimize(cape.cloths.data());
    }
}
BENCHMARK(BM_CapeDriver);

void BM_CapeSolverOnly(benchmark::State& state) {
    const OxWingDef wing = bench_cape();
    const std::vector<glm::mat4> bones(60, glm::mat4(1.0f));
    uint64_t frame = 0;
    std::vector<CapeCloth> cloths;
    for (const OxCapeStripDef& s : wing.cape_strips)
        cloths.push_back(cape_cloth_new(wing.code, s, bench_body(frame), bones, bones.size(), 0.0f));
    uint32_t tick = 0;
    float accumulator = 0.0f;
    for (auto _ : state) {
        ++frame;
        const glm::mat4 body = bench_body(frame);
        const float yaw = std::atan2(-body[2].x, body[2].z);
        accumulator += kFrameDt;
        const auto k = static_cast<uint32_t>(std::floor(accumulator / kCapeSubstep));
        accumulator -= static_cast<float>(k) * kCapeSubstep;
        if (k == 0)
            for (CapeCloth& c : cloths) cape_pin_top_row(c, body, bones, bones.size());
        for (uint32_t i = 0; i < k; ++i)
            for (CapeCloth& c : cloths) cape_cloth_step(c, c.wind_scale * kCapeRebuildWind, tick, body, bones, bones.size(), yaw);
        if (frame % 3 == 0) ++tick;
        for (CapeCloth& c : cloths) cape_cloth_vertices(c);
        benchmark::DoNotOptimize(cloths.data());
    }
}
BENCHMARK(BM_CapeSolverOnly);

}  // namespace
}  // namespace zo
