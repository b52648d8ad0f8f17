// The hero's blood drip runs every frame while the gear shows it. Target: one drip step with the
// effect settled (droplets falling, pools spreading and merging) at most 50 µs, and no heap
// allocation in the step (the `allocations` counter must read 0).
#include <benchmark/benchmark.h>

#include "bench/support/heap_allocations.h"
#include "world_sim/hero/blood_drip.h"
#include "world_sim/hero/hero_state.h"

namespace zo {
namespace {

OxMap bench_map() {
    OxMap map;
    map.water_level_y = -100.0f;
    map.heights.resize(kOxMapCells);
    for (size_t i = 0; i < kOxMapCells; ++i) map.heights[i] = static_cast<float>(i % 13) * 0.05f;
    map.attributes.assign(kOxMapCells, 0);
    return map;
}

void BM_DripTick(benchmark::State& state) {
    const OxMap map = bench_map();
    HeroState hero;
    hero.position = {128.5f, 0.0f, 128.5f};
    hero.velocity = {3.0f, 0.0f, 0.0f};  // running: the higher emission rate
    hero.hero_particles.reserve(kHeroDropletRoom);
    hero.trail_particles.reserve(kHeroPoolRoom);
    for (int i = 0; i < 10; ++i) hero.particle_sources.surface_points.push_back({128.5f, 0.8f + 0.1f * i, 128.5f});
    hero.particle_sources.segments.push_back({glm::vec3{128.0f, 1.0f, 128.5f}, glm::vec3{129.0f, 1.6f, 128.5f}});
    ws_hero_drip_fast_forward(hero, 6.0f, map);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        ws_hero_drip_tick(hero, 1.0f / 60.0f, map);
        allocations += bench::heap_allocations() - before;
        benchmark::DoNotOptimize(hero.trail_particles.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["pools"] = static_cast<double>(hero.trail_particles.size());
}

BENCHMARK(BM_DripTick);

}  // namespace
}  // namespace zo
