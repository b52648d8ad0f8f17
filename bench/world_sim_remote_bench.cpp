// Other players and the ground interactors run every frame. Targets: the tick of 200 nearby players
// that each carry a mount, a pet, the raven and a summoned creature stays under 1 ms, reported as a
// ratio to the same tick with no companions and no summons (BM_RemotePlayersTick/companions:0 is
// that baseline); collecting the 32 trample spheres takes at most 20 µs and allocates nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/heap_allocations.h"
#include "world_sim/remote_players.h"
#include "world_sim/trample_spheres.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

OxMap bench_map(const char* name) {
    OxMap map;
    map.map_name = name;
    map.water_level_y = 0.5f;
    map.heights.resize(kOxMapCells);
    for (size_t i = 0; i < kOxMapCells; ++i) map.heights[i] = static_cast<float>(i % 97) * 0.01f;
    map.attributes.assign(kOxMapCells, 0);
    map.base_tile_layers.assign(kOxMapCells, 1);
    return map;
}

OxSkillsCatalog summon_catalog() {
    OxSkillsCatalog skills;
    OxSkillDef goblin;
    goblin.skillId = 901;
    goblin.codeName = "SummonGoblin";
    goblin.displayName = "Summon Goblin";
    skills.skills = {goblin};
    skills_catalog_build_indexes(skills);
    return skills;
}

std::vector<RemotePlayer> crowd(const OxMap& map, bool companions) {
    const OxSkillsCatalog skills = summon_catalog();
    std::vector<RemotePlayer> players;
    for (int32_t i = 0; i < 200; ++i) {
        PlayerRecord r;
        r.player_id = i + 1;
        r.hp = 100;
        r.max_hp = 100;
        r.cell_x = 110 + i % 15;
        r.cell_y = 110 + i / 15;
        if (companions) {
            r.companion_item_1 = 1803 + i % 5;  // mounts and the raven
            r.companion_item_2 = i % 2 ? 1801 : 1808;
            r.companion_item_3 = 1806;
            r.summon_skill_id = 901;
        }
        RemotePlayer p = ws_remote_player_from_wire(r, map);
        ws_remote_player_sync_summon(p, skills, map);
        // Half of them walk.
        if (i % 2) ws_remote_player_set_move(p, r.cell_x + 2, r.cell_y + 1, 1, 400, map);
        players.push_back(std::move(p));
    }
    return players;
}

void BM_RemotePlayersTick(benchmark::State& state) {
    const OxMap map = bench_map("Varneth");
    std::vector<RemotePlayer> players = crowd(map, state.range(0) != 0);
    EntitySim entities;
    const glm::vec3 hero(117.5f, 0.0f, 117.5f);
    for (auto _ : state) {
        for (RemotePlayer& p : players) ws_remote_player_tick(p, 0.016f, hero, map, entities);
        benchmark::DoNotOptimize(players.data());
    }
}
BENCHMARK(BM_RemotePlayersTick)->Arg(0)->Arg(1)->ArgNames({"companions"})->Unit(benchmark::kMicrosecond);

void BM_TrampleSpheres(benchmark::State& state) {
    const bool snow = state.range(0) != 0;
    WorldState world;
    world.map = bench_map(snow ? "Ithmar" : "Varneth");
    world.hero.position = {117.5f, 0.0f, 117.5f};
    world.remote_players = crowd(world.map, true);
    for (int32_t i = 0; i < 256; ++i) {
        WorldEntity e;
        e.id = i + 1;
        e.hp = 10;
        e.position = {100.0f + static_cast<float>(i % 30), 0.0f, 100.0f + static_cast<float>(i / 30)};
        world.entities.entities.push_back(e);
    }
    for (int i = 0; i < 24; ++i) {
        GroundRipple r;
        r.position = {118.0f, 0.2f * static_cast<float>(i % 5), 118.0f};
        r.size = 1.0f;
        r.strength = 1.0f;
        r.lifetime = 2.0f;
        r.age = 0.05f * static_cast<float>(i);
        world.ground_ripples.push_back(r);
    }
    for (int i = 0; i < 96; ++i) {
        Footprint f;
        f.position = {110.0f + static_cast<float>(i % 20), 0.0f, 117.0f};
        f.age = static_cast<float>(i) * 0.4f;
        f.local = i % 3 == 0 ? 1 : 0;
        world.footprints.push_back(f);
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        TrampleSpheres spheres = ws_collect_ground_interactors(world);
        allocations += bench::heap_allocations() - before;
        benchmark::DoNotOptimize(spheres.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TrampleSpheres)->Arg(0)->Arg(1)->ArgNames({"snow"})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
