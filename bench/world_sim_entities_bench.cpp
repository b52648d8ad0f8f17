// The monster and NPC update runs every frame over every creature in view, and a moves packet looks
// up each of its entries among them. Targets: `ws_entities_tick` over 1,000 creatures at most
// 0.5 ms (offline, every creature gets the full update; online, those far from the hero the
// reduced one); a packet of 2,000 moves against 2,000 creatures looks its ids up through the
// first-match index at least 10 times faster than by linear scans (BM_FirstMatchLinear is that
// baseline) and in at most 0.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "world_sim/entities/combat.h"
#include "world_sim/entities/entity_tick.h"
#include "world_sim/entities/simulation.h"

namespace zo {
namespace {

OxMap bench_map() {
    OxMap map;
    map.water_level_y = -100.0f;
    map.heights.resize(kOxMapCells);
    for (size_t i = 0; i < kOxMapCells; ++i) map.heights[i] = static_cast<float>(i % 97) * 0.01f;
    map.attributes.assign(kOxMapCells, 0);
    for (size_t i = 0; i < kOxMapCells; i += 7) map.attributes[i] = 0x04;
    return map;
}

EntitySpawn bench_spawn(int32_t id) {
    EntitySpawn s;
    s.entity_id = id;
    s.kind = id % 5 ? "MONSTER" : "NPC";
    s.type_id = id % 40;
    s.code_name = id % 3 ? "Spider" : "Lich";
    s.life = 1000;
    s.max_life = 1000;
    s.level = 20;
    s.tile_x = 20 + id % 200;
    s.tile_y = 20 + (id * 7) % 200;
    s.direction = id % 8;
    s.scale = 1.0f;
    if (id % 4 == 0) s.effect_ids = {55};
    return s;
}

EntitySim crowd(const OxMap& map, int32_t count) {
    std::vector<EntitySpawn> spawns;
    for (int32_t i = 1; i <= count; ++i) spawns.push_back(bench_spawn(i));
    EntitySim sim;
    ws_entities_replace_all(sim, spawns, map);
    // A third walks, a tenth lies dead.
    for (size_t i = 0; i < sim.entities.size(); ++i) {
        WorldEntity& e = sim.entities[i];
        if (i % 3 == 0) {
            e.move_to = e.position + glm::vec3(1.0f, 0.0f, 0.5f);
            e.move_t = 0.0f;
            e.move_duration = 1.0e6f;  // keeps walking for the whole run
            e.state = kEntityWalking;
        } else if (i % 10 == 1) {
            entity_start_dying(e);
        }
    }
    return sim;
}

void BM_EntitiesTick(benchmark::State& state) {
    const bool offline = state.range(0) != 0;
    const OxMap map = bench_map();
    EntitySim sim = crowd(map, 1000);
    const glm::vec3 hero(120.5f, 0.0f, 120.5f);
    std::vector<PlayerPosition> players;
    for (int32_t i = 0; i < 50; ++i) players.push_back({i + 1, glm::vec3(100.0f + i, 0.0f, 100.0f)});
    uint32_t rng = 0xDEADBEEF;
    for (auto _ : state) {
        ws_entities_tick(sim, 0.016f, hero, 0.3f, offline, map, rng, players);
        benchmark::DoNotOptimize(sim.entities.data());
    }
    state.counters["entities"] = static_cast<double>(sim.entities.size());
}
BENCHMARK(BM_EntitiesTick)->Arg(0)->Arg(1)->ArgNames({"offline"})->Unit(benchmark::kMicrosecond);

std::vector<WorldEntity> lookup_list(int32_t count) {
    std::vector<WorldEntity> list(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) list[static_cast<size_t>(i)].id = (i * 7919) % 100003;
    return list;
}

std::vector<int32_t> lookup_ids(const std::vector<WorldEntity>& list) {
    std::vector<int32_t> ids;
    for (size_t i = 0; i < list.size(); ++i) ids.push_back(list[(i * 31) % list.size()].id);
    return ids;
}

// Baseline: the first match by scanning, once per move.
void BM_FirstMatchLinear(benchmark::State& state) {
    const std::vector<WorldEntity> list = lookup_list(2000);
    const std::vector<int32_t> ids = lookup_ids(list);
    for (auto _ : state) {
        size_t sum = 0;
        for (int32_t id : ids) {
            auto it = std::find_if(list.begin(), list.end(), [id](const WorldEntity& e) { return e.id == id; });
            sum += static_cast<size_t>(it - list.begin());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FirstMatchLinear)->Unit(benchmark::kMicrosecond);

// The index as a moves packet uses it: built once, then one lookup per move.
void BM_FirstMatchIndex(benchmark::State& state) {
    const std::vector<WorldEntity> list = lookup_list(2000);
    const std::vector<int32_t> ids = lookup_ids(list);
    for (auto _ : state) {
        const EntityIdIndex index = entity_id_index_build(list);
        size_t sum = 0;
        for (int32_t id : ids) sum += entity_id_index_find(index, id).value_or(0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FirstMatchIndex)->Unit(benchmark::kMicrosecond);

// The whole packet: 2,000 moves of 1 to 3 tiles against 2,000 creatures.
void BM_ApplyMoves2000(benchmark::State& state) {
    const OxMap map = bench_map();
    const EntitySim start = crowd(map, 2000);
    std::vector<EntityMove> moves;
    for (int32_t i = 1; i <= 2000; ++i) {
        const EntitySpawn s = bench_spawn(i);
        EntityMove m;
        m.entity_id = i;
        m.x = s.tile_x + 1 + i % 3;
        m.y = s.tile_y;
        m.duration_ms = 400;
        moves.push_back(m);
    }
    for (auto _ : state) {
        state.PauseTiming();
        EntitySim sim = start;
        state.ResumeTiming();
        ws_entities_apply_moves(sim, moves, map);
        benchmark::DoNotOptimize(sim.entities.data());
    }
}
BENCHMARK(BM_ApplyMoves2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
