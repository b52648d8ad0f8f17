// The hero's frame update runs once a frame. Targets:
// - a typical tick (walking a route among monsters and NPCs, sway, drip off) at most 50 µs;
// - a tick that re-routes out of a dead end every frame at most 2 ms, read as a ratio to one
//   ws_find_path over the same grid (BM_FindPathBaseline);
// - one blood-drip step with the effect settled (droplets falling, pools spreading and merging) at
//   most 50 µs, and no heap allocation in the step (the `allocations` counter must read 0).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/heap_allocations.h"
#include "world_sim/hero/blood_drip.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/movement.h"
#include "world_sim/hero/pathfinding.h"
#include "world_sim/world_state.h"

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

// A walled grid: a wall along z = 140 from x = 110 to 146, and a pocket one cell wide
// opening south whose north end meets the wall. A hero in the pocket heading north has to go round.
OxMap walled_map() {
    OxMap map = bench_map();
    auto block = [&](int x, int z) { map.attributes[static_cast<size_t>(z) * kOxMapSide + x] = 0x04; };
    for (int x = 110; x < 147; ++x) block(x, 140);
    for (int z = 130; z < 140; ++z) {
        block(127, z);
        block(129, z);
    }
    return map;
}

std::unique_ptr<WorldState> bench_world(OxMap map) {
    auto world = std::make_unique<WorldState>();
    world->map = std::move(map);
    for (int i = 0; i < 40; ++i) {
        WorldEntity e;
        e.id = i + 1;
        e.is_monster = i % 4 != 0;
        e.hp = e.max_hp = 100;
        e.position = {90.5f + static_cast<float>(i % 10) * 6.0f, 0.0f, 90.5f + static_cast<float>(i / 10) * 6.0f};
        world->entities.entities.push_back(e);
    }
    return world;
}

void BM_HeroTypicalTick(benchmark::State& state) {
    std::unique_ptr<WorldState> world = bench_world(bench_map());
    HeroState& hero = world->hero;
    hero.position = {100.5f, 0.0f, 100.5f};
    bool east = true;
    for (auto _ : state) {
        if (!hero.move_target.moving) {
            east = !east;
            hero.path = ws_find_path(world->map, {hero.position.x, hero.position.z}, {east ? 140.5f : 100.5f, 100.5f});
            if (!hero.path.empty()) hero.move_target = {1, {hero.path[0].x, 0.0f, hero.path[0].y}};
        }
        ws_hero_movement_tick(*world, 1.0f / 60.0f, world->map, world->entities, world->net);
        benchmark::DoNotOptimize(hero.position);
    }
}
BENCHMARK(BM_HeroTypicalTick);

// Closer to the wall than one step: straight, slid and turned steps all end in the wall.
constexpr glm::vec2 kPocket{128.5f, 139.99f};
constexpr glm::vec2 kBeyond{128.5f, 146.5f};

void BM_HeroDeadEndReroute(benchmark::State& state) {
    std::unique_ptr<WorldState> world = bench_world(walled_map());
    HeroState& hero = world->hero;
    size_t route = 0;
    for (auto _ : state) {
        // Every frame starts stuck in the pocket with the target straight through the wall.
        hero.position = {kPocket.x, 0.0f, kPocket.y};
        hero.path.clear();
        hero.move_target = {1, {kBeyond.x, 0.0f, kBeyond.y}};
        ws_hero_movement_tick(*world, 1.0f / 60.0f, world->map, world->entities, world->net);
        route = hero.path.size();
    }
    state.counters["waypoints"] = static_cast<double>(route);
}
BENCHMARK(BM_HeroDeadEndReroute)->Unit(benchmark::kMicrosecond);

void BM_FindPathBaseline(benchmark::State& state) {
    const OxMap map = walled_map();
    size_t route = 0;
    for (auto _ : state) route = ws_find_path(map, kPocket, kBeyond).size();
    state.counters["waypoints"] = static_cast<double>(route);
}
BENCHMARK(BM_FindPathBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
