// The Nova burst, the emitter that samples the ground most (over a thousand heights a call).
//   BM_NovaBurstReal: one burst call with the real primitives (target: at most 0.3 ms).
//   BM_NovaBurstEmitterSide / BM_HeightBaseline: the emitter's own work (its formulas, its ground
//   samples and the disc it writes itself) with every primitive a no-op, against 1,000 bare height
//   queries on the same map (target: at most 3).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/vec2.hpp>

#include "tests/world_sim/support/synthetic_map.h"
#include "zo_vfx/skills/classes/nova.h"
#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

OxMap wizard_bench_map() {
    return test::shaped_map([](int x, int y) { return 2.0f + 0.5f * std::sin(0.3f * float(x)) * std::cos(0.2f * float(y)); });
}

void wizard_bench_clear(VfxBatch& b) {
    for (VfxLayer* l : {&b.veil, &b.add}) {
        l->vertices.clear();
        l->velocities.clear();
        l->indices.clear();
    }
}

SkillPrimitives wizard_null_primitives() {
    SkillPrimitives t;
    t.contrast_bed = [](VfxLayer&, const OxMap&, const glm::vec3&, float, float, float, const glm::vec4&) {};
    t.terrain_sacred_seal = [](VfxLayer&, const OxMap&, const glm::vec3&, float, float, uint32_t, float,
                               const glm::vec4&) {};
    t.seal_light_extrusion = [](VfxLayer&, const OxMap&, const glm::vec3&, float, float, float, uint32_t, float,
                                const glm::vec4&) {};
    t.nova_dome = [](VfxLayer&, VfxLayer&, const glm::vec3&, float, float, float, const glm::vec4&, const glm::vec4&) {};
    t.ribbon = [](VfxLayer&, std::span<const glm::vec3> pts, glm::vec3, float, float, float, glm::vec4) {
        benchmark::DoNotOptimize(pts.data());
    };
    t.terrain_ribbon_ring = [](VfxLayer&, const OxMap&, const glm::vec3&, float, float, const glm::vec3&, float, float,
                               float, float, const glm::vec4&) {};
    t.lightning_tendrils = [](VfxLayer&, const glm::vec3&, const glm::vec3& s, const glm::vec3&, uint32_t, float, float,
                              float, float, float, const glm::vec4&) { benchmark::DoNotOptimize(s); };
    t.spark_streak = [](VfxLayer&, glm::vec3 c, glm::vec3, float, float, float, glm::vec4) { benchmark::DoNotOptimize(c); };
    t.faceted_crystal = [](VfxLayer&, glm::vec3 c, glm::quat, float, float, float, float, glm::vec4) {
        benchmark::DoNotOptimize(c);
    };
    return t;
}

void BM_NovaBurstReal(benchmark::State& state) {
    const OxMap map = wizard_bench_map();
    VfxBatch batch;
    NovaLight light;
    vfx_skill_nova(light, batch, map, {120, 0, 130}, 10.0f, {120, 12, 118}, 1.0f, 1.4f, 3.0f, 1.0f);
    float t = 1.0f;
    for (auto _ : state) {
        wizard_bench_clear(batch);
        vfx_skill_nova(light, batch, map, {120, 0, 130}, 10.0f, {120, 12, 118}, t, 1.4f, 3.0f, 1.0f);
        t += 0.016f;
        benchmark::DoNotOptimize(batch.add.vertices.data());
    }
    state.counters["veil_vertices"] = double(batch.veil.vertices.size());
    state.counters["add_vertices"] = double(batch.add.vertices.size());
}

void BM_NovaBurstEmitterSide(benchmark::State& state) {
    const OxMap map = wizard_bench_map();
    const SkillPrimitives table = wizard_null_primitives();
    const SkillPrimitives* previous = skill_primitives_install(&table);
    VfxBatch batch;
    NovaLight light;
    vfx_skill_nova(light, batch, map, {120, 0, 130}, 10.0f, {120, 12, 118}, 1.0f, 1.4f, 3.0f, 1.0f);
    float t = 1.0f;
    for (auto _ : state) {
        wizard_bench_clear(batch);
        vfx_skill_nova(light, batch, map, {120, 0, 130}, 10.0f, {120, 12, 118}, t, 1.4f, 3.0f, 1.0f);
        t += 0.016f;
        benchmark::DoNotOptimize(batch.add.vertices.data());
    }
    skill_primitives_install(previous);
    state.counters["add_vertices"] = double(batch.add.vertices.size());
}

void BM_HeightBaseline(benchmark::State& state) {
    const OxMap map = wizard_bench_map();
    std::vector<glm::vec2> points(1000);
    for (size_t i = 0; i < points.size(); ++i) {
        const float a = 0.0063f * float(i), r = 0.75f + 0.009f * float(i);
        points[i] = glm::vec2(120.0f + r * std::cos(a), 130.0f + r * std::sin(a));
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const glm::vec2& p : points) sum += ox_map_height_at(map, p.x, p.y);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_NovaBurstReal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NovaBurstEmitterSide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeightBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
