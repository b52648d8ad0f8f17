// Pathfinding cost on the 256 x 256 grid. Targets:
// - A* worst case (a walled-in goal on an open grid: 30,000 expansions, then give up) at most
//   2 ms, 1/8 of a 60 Hz frame. Baseline: BM_BreadthFirstFlood, an 8-way flood of the same grid.
//   BM_AstarWorkingArrays is what per-call working arrays would add to every search.
//   A walled-off goal is now answered from the grid's walkable regions after 1,024 expansions;
//   BM_AstarLongDetour, a goal behind a wall with one far gap, is the costliest search left: the
//   way round is longer than the cap lets the search look, so it expands the full 30,000 cells
//   and gives up.
// - Smoothing (held-mouse steering can ask for a path every frame) of a 300-waypoint maze path at
//   most 5 ms. BM_FindPathMaze is A* plus smoothing; BM_AstarMaze the A* alone, its baseline.
#include <benchmark/benchmark.h>

#include <vector>

#include "world_sim/hero/pathfinding.h"

namespace zo {
namespace {

OxMap open_map() {
    OxMap map;
    map.water_level_y = -100.0f;
    map.heights.assign(kOxMapCells, 0.0f);
    map.attributes.assign(kOxMapCells, 0);
    return map;
}

void block(OxMap& map, int x, int z) { map.attributes[static_cast<size_t>(z) * kOxMapSide + x] = 0x04; }

OxMap walled_in_goal_map() {
    OxMap map = open_map();
    for (int z = 199; z <= 201; ++z)
        for (int x = 199; x <= 201; ++x)
            if (x != 200 || z != 200) block(map, x, z);
    return map;
}

// A serpentine of 3-wide corridors: walls every 4 rows, open at alternate ends.
OxMap maze_map() {
    OxMap map = open_map();
    for (int z = 0; z < 256; ++z) {
        block(map, 20, z);
        block(map, 61, z);
    }
    for (int x = 20; x <= 61; ++x) block(map, x, 20);
    for (int wall = 0; wall < 8; ++wall) {
        const int z = 24 + wall * 4;
        const bool gap_right = wall % 2 == 0;
        for (int x = 21; x <= 60; ++x) {
            if (gap_right ? x >= 58 : x <= 23) continue;
            block(map, x, z);
        }
    }
    for (int x = 20; x <= 61; ++x) block(map, x, 56);
    return map;
}

const glm::vec2 kMazeStart(22.5f, 22.5f);
const glm::vec2 kMazeGoal(22.5f, 54.5f);

void BM_AstarWalledInGoal(benchmark::State& state) {
    const OxMap map = walled_in_goal_map();
    for (auto _ : state) {
        AstarSearch r = ws_path_astar_search(map.attributes, 20, 20, 200, 200);
        benchmark::DoNotOptimize(r.expansions);
    }
}
BENCHMARK(BM_AstarWalledInGoal)->Unit(benchmark::kMicrosecond);

void BM_AstarLongDetour(benchmark::State& state) {
    OxMap map = open_map();
    for (int z = 0; z < 255; ++z) block(map, 128, z);
    uint32_t expansions = 0;
    for (auto _ : state) {
        AstarSearch r = ws_path_astar_search(map.attributes, 20, 20, 236, 20);
        expansions = r.expansions;
        benchmark::DoNotOptimize(r.path.data());
    }
    state.counters["expansions"] = expansions;
}
BENCHMARK(BM_AstarLongDetour)->Unit(benchmark::kMicrosecond);

// Baseline: visit every reachable cell once, 8 ways, with the same corner rule.
void BM_BreadthFirstFlood(benchmark::State& state) {
    const OxMap map = walled_in_goal_map();
    const auto free = [&](int x, int z) {
        return x >= 0 && x < 256 && z >= 0 && z < 256 && (map.attributes[static_cast<size_t>(z) * 256 + x] & 0x0C) == 0;
    };
    for (auto _ : state) {
        std::vector<uint8_t> seen(kOxMapCells, 0);
        std::vector<uint32_t> queue;
        queue.reserve(kOxMapCells);
        queue.push_back(20 * 256 + 20);
        seen[20 * 256 + 20] = 1;
        for (size_t head = 0; head < queue.size(); ++head) {
            const int x = static_cast<int>(queue[head] % 256);
            const int z = static_cast<int>(queue[head] / 256);
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, nz = z + dz;
                    if ((dx == 0 && dz == 0) || !free(nx, nz)) continue;
                    if (dx != 0 && dz != 0 && !(free(nx, z) && free(x, nz))) continue;
                    const uint32_t c = static_cast<uint32_t>(nz * 256 + nx);
                    if (seen[c]) continue;
                    seen[c] = 1;
                    queue.push_back(c);
                }
        }
        benchmark::DoNotOptimize(queue.size());
    }
}
BENCHMARK(BM_BreadthFirstFlood)->Unit(benchmark::kMicrosecond);

// What a search would pay before it starts if it allocated its working tables per call: the two
// 65,536-entry arrays filled with 0xFFFFFFFF and the open list's first room. On hosts whose
// allocator hands the freed pages back to the system this is page faults, not the search; the
// search keeps its tables per thread instead.
void BM_AstarWorkingArrays(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint32_t> best(kOxMapCells, 0xFFFFFFFFu);
        std::vector<uint32_t> parent(kOxMapCells, 0xFFFFFFFFu);
        std::vector<uint64_t> open;
        open.reserve(2 * 1024);
        benchmark::DoNotOptimize(best.data());
        benchmark::DoNotOptimize(parent.data());
        benchmark::DoNotOptimize(open.data());
    }
}
BENCHMARK(BM_AstarWorkingArrays)->Unit(benchmark::kMicrosecond);

void BM_AstarMaze(benchmark::State& state) {
    const OxMap map = maze_map();
    size_t waypoints = 0;
    for (auto _ : state) {
        std::vector<glm::vec2> p = ws_path_astar(map.attributes, 22, 22, 22, 54);
        waypoints = p.size();
        benchmark::DoNotOptimize(p.data());
    }
    state.counters["waypoints"] = static_cast<double>(waypoints);
}
BENCHMARK(BM_AstarMaze)->Unit(benchmark::kMicrosecond);

void BM_FindPathMaze(benchmark::State& state) {
    const OxMap map = maze_map();
    size_t waypoints = 0;
    for (auto _ : state) {
        std::vector<glm::vec2> p = ws_find_path(map, kMazeStart, kMazeGoal);
        waypoints = p.size();
        benchmark::DoNotOptimize(p.data());
    }
    state.counters["smoothed"] = static_cast<double>(waypoints);
}
BENCHMARK(BM_FindPathMaze)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
