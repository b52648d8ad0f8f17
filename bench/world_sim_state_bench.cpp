// Building the world state and changing maps only guard against waste: construction runs once
// and a map change once per map. Targets: building an offline world with 240 spawns costs at most
// twice the one copy of the boot map it must make (BM_CopyBootMap is that baseline), and a map
// change with 256 creatures and 100 other players in view stays under 1 ms.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// A boot map the size of a real one: full grids and the terrain mesh over them.
OxMap boot_map() {
    OxMap map;
    map.map_name = "Varneth";
    map.water_level_y = -100.0f;
    map.heights.resize(kOxMapCells);
    for (size_t i = 0; i < kOxMapCells; ++i) map.heights[i] = static_cast<float>(i % 97) * 0.01f;
    map.attributes.assign(kOxMapCells, 0);
    map.base_tile_layers.assign(kOxMapCells, 1);
    map.terrain_vertices.resize(257 * 257);
    map.terrain_indices.resize(256 * 256 * 6);
    for (size_t i = 0; i < map.terrain_indices.size(); ++i) map.terrain_indices[i] = static_cast<uint32_t>(i % 66049);
    return map;
}

std::vector<EntitySpawn> spawns(uint32_t count, int32_t map_id) {
    std::vector<EntitySpawn> out;
    for (uint32_t i = 0; i < count; ++i) {
        EntitySpawn s = test::sample_spawn(i);
        s.map_id = map_id;
        s.map_instance = 0;
        out.push_back(std::move(s));
    }
    return out;
}

void BM_CopyBootMap(benchmark::State& state) {
    const OxMap map = boot_map();
    for (auto _ : state) {
        OxMap copy = map;
        benchmark::DoNotOptimize(copy.heights.data());
    }
}
BENCHMARK(BM_CopyBootMap)->Unit(benchmark::kMicrosecond);

void BM_WorldStateNewOffline(benchmark::State& state) {
    const OxMap map = boot_map();
    const std::vector<EntitySpawn> offline = spawns(240, 0);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<EntitySpawn> list = offline;
        NetClient net;
        state.ResumeTiming();
        WorldState world = ws_world_state_new(map, OxCharacterCatalog{}, OxSkillsCatalog{}, std::move(net),
                                              std::move(list));
        benchmark::DoNotOptimize(world.entities.entities.data());
        state.PauseTiming();
        {
            WorldState gone = std::move(world);  // the release is not part of construction
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorldStateNewOffline)->Unit(benchmark::kMicrosecond);

void BM_WorldSetMap(benchmark::State& state) {
    WorldState world;
    world.net.cached_online = 1;
    world.local_player.level = 50;
    world.local_player.map_id = 3;
    for (const EntitySpawn& s : spawns(256, 3)) world.entities.entities.push_back(ws_entity_from_spawn(s, world.map));
    for (uint32_t i = 0; i < 100; ++i) {
        world.remote_players.push_back(ws_remote_player_from_wire(test::sample_player(i), world.map));
    }
    OxMap next = boot_map();
    next.map_name = "Selvak";
    for (auto _ : state) {
        state.PauseTiming();
        OxMap map = next;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ws_world_set_map(world, std::move(map)));
    }
}
BENCHMARK(BM_WorldSetMap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
