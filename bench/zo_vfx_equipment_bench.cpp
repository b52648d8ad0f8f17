// Equipment effects against their frame budgets: a 16 x 24 cape (20 steps at most 0.5 ms, 48
// warm-up steps at most 1.2 ms), a Storm wing aura over a full pool of 640 particles (at most
// 30 us) and one floating-book update (at most 10 us). The baseline is one pass over the cape's
// positions, the least work a step can do. `allocations` counts heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "bench/support/heap_allocations.h"
#include "zo_vfx/equipment/cape_solver.h"
#include "zo_vfx/equipment/floating_book.h"
#include "zo_vfx/equipment/wing_auras.h"

namespace zo {
namespace {

OxCapeStripDef bench_cape_strip() {
    OxCapeStripDef s;
    s.label = "Back";
    s.cols = 16;
    s.rows = 24;
    s.width_m = 0.7f;
    s.height_m = 1.1f;
    s.wind_scale = 1.0f;
    return s;
}

const std::vector<glm::mat4>& bench_palette() {
    static const std::vector<glm::mat4> palette = [] {
        std::vector<glm::mat4> p;
        for (int b = 0; b < 107; ++b)
            p.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(0.02f * float(b), 1.0f + 0.01f * float(b % 9), -0.2f)));
        return p;
    }();
    return palette;
}

void report_allocations(benchmark::State& state, uint64_t before) {
    state.counters["allocations"] =
        static_cast<double>(bench::heap_allocations() - before) / static_cast<double>(state.iterations());
}

void BM_Baseline_CapePass(benchmark::State& state) {
    CapeCloth c = cape_cloth_new("Cape", bench_cape_strip(), glm::mat4(1.0f), bench_palette(), 60, 0.0f);
    for (auto _ : state) {
        for (glm::vec3& p : c.positions) p.z -= 0.001f;
        benchmark::DoNotOptimize(c.positions.data());
    }
}
BENCHMARK(BM_Baseline_CapePass);

void BM_Cape_Steps(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    CapeCloth c = cape_cloth_new("Cape", bench_cape_strip(), glm::mat4(1.0f), bench_palette(), 60, 0.0f);
    uint32_t tick = 0;
    const uint64_t before = bench::heap_allocations();
    for (auto _ : state) {
        for (int i = 0; i < steps; ++i) cape_cloth_step(c, 0.3f, tick++, glm::mat4(1.0f), bench_palette(), 60, 0.0f);
        cape_cloth_vertices(c);
        benchmark::DoNotOptimize(c.vertices.data());
    }
    report_allocations(state, before);
}
BENCHMARK(BM_Cape_Steps)->Arg(20)->Arg(48)->Unit(benchmark::kMicrosecond);

void BM_WingAura_StormFullPool(benchmark::State& state) {
    VfxParticlePool pool = vfx_particle_pool_new();
    std::vector<VfxInstance> alpha, add;
    alpha.reserve(2048);
    add.reserve(8192);
    float t = 0.0f;
    const uint64_t before = bench::heap_allocations();
    for (auto _ : state) {
        state.PauseTiming();
        if (pool.particles.size() < 640) {  // keep the pool full: long-lived particles
            VfxPoolParticle p;
            p.life = 1e9f;
            p.peak_alpha = 1.0f;
            p.params = {17.0f, 1.38f};
            pool.owner_key = "WingOfStorm";
            pool.particles.resize(640, p);
        }
        alpha.clear();
        add.clear();
        state.ResumeTiming();
        vfx_wing_aura(pool, "Storm", "WingOfStorm", glm::mat4(1.0f), bench_palette(), glm::vec3(0.0f), 0.0f, 0.016f, t,
                      alpha, add);
        t += 0.016f;
        benchmark::DoNotOptimize(add.data());
    }
    report_allocations(state, before);
}
BENCHMARK(BM_WingAura_StormFullPool)->Unit(benchmark::kMicrosecond);

void BM_FloatingBook_Update(benchmark::State& state) {
    FloatingBook book = floating_book_new(0x20000001);
    std::vector<VfxInstance> add;
    add.reserve(8192);
    float t = 0.0f;
    for (int i = 0; i < 120; ++i, t += 0.016f) {
        add.clear();
        floating_book_update(book, "Book of Vesk", "", glm::vec3(1.0f), glm::vec3(5.0f, 0.0f, 5.0f), 0.2f, 1.0f, 1.1f,
                             0.016f, t, false, false, add, 8192);
    }
    const uint64_t before = bench::heap_allocations();
    for (auto _ : state) {
        add.clear();
        floating_book_update(book, "Book of Vesk", "", glm::vec3(1.0f), glm::vec3(5.0f, 0.0f, 5.0f), 0.2f, 1.0f, 1.1f,
                             0.016f, t, false, false, add, 8192);
        t += 0.016f;
        benchmark::DoNotOptimize(add.data());
    }
    report_allocations(state, before);
}
BENCHMARK(BM_FloatingBook_Update)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
