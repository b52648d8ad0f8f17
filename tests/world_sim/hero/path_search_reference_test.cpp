// The path search against the straightforward form it replaced (fresh working arrays on every
// call, kept here as the reference), on random grids: the same cells, the same expansion counts
// and the same smoothed paths, call after call on one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/allocation_counter.h"
#include "world_sim/hero/pathfinding.h"
#include "world_sim/support/synthetic_map.h"

namespace zo::reference_path_search {
namespace {

constexpr uint32_t kUnset = 0xFFFFFFFFu;

struct RefStep {
    int dx, dz;
    uint32_t cost;
};
constexpr RefStep kRefSteps[8] = {{1, 0, 10},  {-1, 0, 10}, {0, 1, 10},  {0, -1, 10},
                                  {1, 1, 14},  {-1, 1, 14}, {1, -1, 14}, {-1, -1, 14}};

struct RefEntry {
    uint64_t key;  // f << 32 | g
    uint32_t cell;
};

// A plain binary heap on the key; the order of equal keys matches the search's own heap, which is
// part of what the comparison checks.
struct RefHeap {
    std::vector<RefEntry> items;
    void push(RefEntry e) {
        items.push_back(e);
        lift(items.size() - 1, e);
    }
    RefEntry pop() {
        const RefEntry top = items.front();
        const RefEntry last = items.back();
        items.pop_back();
        const size_t n = items.size();
        if (n == 0) return top;
        size_t hole = 0;
        for (size_t child = 1; child < n; child = 2 * hole + 1) {
            if (child + 1 < n && items[child + 1].key < items[child].key) ++child;
            items[hole] = items[child];
            hole = child;
        }
        lift(hole, last);
        return top;
    }
    void lift(size_t at, RefEntry e) {
        while (at > 0) {
            const size_t up = (at - 1) / 2;
            if (items[up].key <= e.key) break;
            items[at] = items[up];
            at = up;
        }
        items[at] = e;
    }
};

bool ref_walkable(std::span<const uint8_t> grid, int32_t x, int32_t z) {
    if (x < 0 || x > 255 || z < 0 || z > 255) return false;
    const size_t i = static_cast<size_t>(z) * 256 + static_cast<size_t>(x);
    return i < grid.size() && (grid[i] & 0x0C) == 0;
}

uint32_t ref_heuristic(int32_t x, int32_t z, int32_t gx, int32_t gz) {
    const uint32_t a = static_cast<uint32_t>(std::abs(x - gx));
    const uint32_t b = static_cast<uint32_t>(std::abs(z - gz));
    const uint32_t lo = std::min(a, b);
    return 14 * lo + 10 * (std::max(a, b) - lo);
}

glm::vec2 ref_centre(uint32_t cell) {
    return {static_cast<float>(cell % 256) + 0.5f, static_cast<float>(cell / 256) + 0.5f};
}

AstarSearch ref_astar(std::span<const uint8_t> grid, uint8_t sx, uint8_t sz, uint8_t gx, uint8_t gz) {
    AstarSearch out;
    if (sx == gx && sz == gz) return out;
    const uint32_t start = uint32_t{sz} * 256 + sx;
    const uint32_t goal = uint32_t{gz} * 256 + gx;
    std::vector<uint32_t> best(65536, kUnset);
    std::vector<uint32_t> parent(65536, kUnset);
    RefHeap open;
    best[start] = 0;
    open.push({uint64_t{ref_heuristic(sx, sz, gx, gz)} << 32, start});
    while (!open.items.empty()) {
        const RefEntry top = open.pop();
        const uint32_t top_g = static_cast<uint32_t>(top.key);
        if (top.cell == goal) {
            for (uint32_t at = goal;;) {
                out.path.push_back(ref_centre(at));
                if (parent[at] == kUnset || parent[at] == start) break;
                at = parent[at];
            }
            std::reverse(out.path.begin(), out.path.end());
            return out;
        }
        if (best[top.cell] < top_g) continue;
        if (out.expansions >= kAstarExpansionCap) return out;
        ++out.expansions;
        const int32_t x = static_cast<int32_t>(top.cell % 256);
        const int32_t z = static_cast<int32_t>(top.cell / 256);
        for (const RefStep& s : kRefSteps) {
            const int32_t nx = x + s.dx, nz = z + s.dz;
            if (nx < 0 || nx > 255 || nz < 0 || nz > 255) continue;
            if (s.dx != 0 && s.dz != 0 && !(ref_walkable(grid, nx, z) && ref_walkable(grid, x, nz))) continue;
            if (!ref_walkable(grid, nx, nz)) continue;
            const uint32_t next = static_cast<uint32_t>(nz * 256 + nx);
            const uint32_t g = top_g + s.cost;
            if (g >= best[next]) continue;
            best[next] = g;
            parent[next] = top.cell;
            open.push({(uint64_t{g + ref_heuristic(nx, nz, gx, gz)} << 32) | g, next});
        }
    }
    return out;
}

int32_t ref_clamped_cell(float v) {
    const float f = std::floor(v);
    if (!(f >= 0.0f)) return 0;  // NaN too
    return f > 255.0f ? 255 : static_cast<int32_t>(f);
}

std::vector<glm::vec2> ref_find_path(const OxMap& map, glm::vec2 from, glm::vec2 goal) {
    const std::span<const uint8_t> grid = map.attributes;
    int32_t sx = ref_clamped_cell(from.x), sz = ref_clamped_cell(from.y);
    if (!ref_walkable(grid, sx, sz)) {
        if (const auto near = ws_nearest_walkable_tile(map, from)) {
            sx = ref_clamped_cell(near->x);
            sz = ref_clamped_cell(near->z);
        }
    }
    const int32_t ex = ref_clamped_cell(goal.x), ez = ref_clamped_cell(goal.y);
    if (sx == ex && sz == ez) return {goal};
    std::vector<glm::vec2> waypoints =
        ref_astar(grid, static_cast<uint8_t>(sx), static_cast<uint8_t>(sz), static_cast<uint8_t>(ex),
                  static_cast<uint8_t>(ez))
            .path;
    if (waypoints.empty()) return {};
    waypoints.back() = goal;
    std::vector<glm::vec2> points{from};
    points.insert(points.end(), waypoints.begin(), waypoints.end());
    std::vector<glm::vec2> out;
    for (size_t i = 0; i + 1 < points.size();) {
        size_t j = i + 1;
        for (size_t k = points.size() - 1; k >= i + 2; --k) {
            if (ws_path_line_walkable(grid, points[i], points[k])) {
                j = k;
                break;
            }
        }
        out.push_back(points[j]);
        i = j;
    }
    return out;
}

void set_blocked(OxMap& map, int x, int z, uint8_t bits) {
    map.attributes[static_cast<size_t>(z) * 256 + static_cast<size_t>(x)] = bits;
}

// One random grid: scattered blocked cells at a random density, a few walls with gaps, now and
// then a goal walled in (the search gives up after its cap) or a grid cut short.
struct RandomCase {
    OxMap map;
    uint8_t sx, sz, gx, gz;
    glm::vec2 from, goal;
};

RandomCase random_case(std::mt19937& rng) {
    RandomCase c{test::flat_map(), 0, 0, 0, 0, {}, {}};
    std::uniform_int_distribution<int> cell(0, 255);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Bit 0x01 alone does not block: it checks the search reads the blocking bits only.
    constexpr uint8_t kBits[] = {0x04, 0x08, 0x0C, 0x01};
    const uint32_t density = static_cast<uint32_t>(rng() % 1000) * 1'717'986u;  // up to 0.4 of 2^32
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 256; ++x)
            if (rng() < density) set_blocked(c.map, x, z, kBits[rng() % 4]);
    const int walls = static_cast<int>(rng() % 6);
    for (int w = 0; w < walls; ++w) {
        const bool across = rng() % 2 == 0;
        const int at = cell(rng), gap = cell(rng);
        for (int i = 0; i < 256; ++i)
            if (std::abs(i - gap) > 2) set_blocked(c.map, across ? i : at, across ? at : i, 0x04);
    }
    c.sx = static_cast<uint8_t>(cell(rng));
    c.sz = static_cast<uint8_t>(cell(rng));
    c.gx = static_cast<uint8_t>(cell(rng));
    c.gz = static_cast<uint8_t>(cell(rng));
    const uint32_t kind = rng() % 10;
    if (kind == 0) {
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = c.gx + dx, z = c.gz + dz;
                if ((dx != 0 || dz != 0) && x >= 0 && x < 256 && z >= 0 && z < 256) set_blocked(c.map, x, z, 0x04);
            }
    } else if (kind == 1) {
        test::cut_grids(c.map, static_cast<size_t>(rng() % 65536));
    } else if (kind == 2) {
        c.gx = static_cast<uint8_t>(std::clamp(c.sx + static_cast<int>(rng() % 9) - 4, 0, 255));
        c.gz = static_cast<uint8_t>(std::clamp(c.sz + static_cast<int>(rng() % 9) - 4, 0, 255));
    }
    c.from = {c.sx + unit(rng), c.sz + unit(rng)};
    c.goal = {c.gx + unit(rng), c.gz + unit(rng)};
    return c;
}

TEST(PathSearchReference, SameResultsOnAThousandRandomGrids) {
    std::mt19937 rng(1447);
    size_t found = 0, capped = 0, failed = 0, smoothed = 0;
    std::vector<glm::vec2> reused;
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        const RandomCase c = random_case(rng);
        const AstarSearch want = ref_astar(c.map.attributes, c.sx, c.sz, c.gx, c.gz);
        const AstarSearch got = ws_path_astar_search(c.map.attributes, c.sx, c.sz, c.gx, c.gz);
        ASSERT_EQ(got.path, want.path);
        ASSERT_EQ(got.expansions, want.expansions);
        if (!want.path.empty()) ++found;
        else if (want.expansions >= kAstarExpansionCap) ++capped;
        else ++failed;

        // Into one vector kept across the grids: its old contents must never leak into a route.
        const std::vector<glm::vec2> want_route = ref_find_path(c.map, c.from, c.goal);
        ws_find_path(c.map, c.from, c.goal, reused);
        ASSERT_EQ(reused, want_route);
        if (want_route.size() > 1) ++smoothed;
    }
    // The grids reach every outcome often enough for the comparison to mean something.
    EXPECT_GT(found, 300u);
    EXPECT_GT(capped, 20u);
    EXPECT_GT(failed, 20u);
    EXPECT_GT(smoothed, 300u);
}

// Cases the random grids rarely hit, each against the reference: a start equal to the goal, a goal
// that is itself blocked, a blocked start, one-step paths (straight and diagonal), searches along
// and into the grid's corners, a diagonal squeezed past one blocked corner, and a single-file
// serpentine whose path is long enough to carry g past 2^18 before it ends at the goal.
TEST(PathSearchReference, EdgeCasesMatch) {
    struct Case {
        const char* what;
        uint8_t sx, sz, gx, gz;
    };
    OxMap map = test::flat_map();
    set_blocked(map, 50, 50, 0x04);   // a blocked goal with free cells around it
    set_blocked(map, 60, 60, 0x08);   // a blocked start
    set_blocked(map, 71, 70, 0x04);   // (70, 70) to (71, 71) may not cut this corner
    set_blocked(map, 255, 254, 0x0C);  // the far corner reachable only along its bottom edge
    const Case cases[] = {
        {"start is the goal", 10, 10, 10, 10},
        {"goal blocked", 40, 40, 50, 50},
        {"start blocked", 60, 60, 64, 66},
        {"one step across", 30, 30, 31, 30},
        {"one step diagonal", 30, 30, 29, 29},
        {"diagonal past a blocked corner", 70, 70, 71, 71},
        {"corner to corner", 0, 0, 255, 255},
        {"along the top edge", 255, 0, 0, 0},
        {"into a corner", 128, 128, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AstarSearch want = ref_astar(map.attributes, c.sx, c.sz, c.gx, c.gz);
        const AstarSearch got = ws_path_astar_search(map.attributes, c.sx, c.sz, c.gx, c.gz);
        EXPECT_EQ(got.path, want.path);
        EXPECT_EQ(got.expansions, want.expansions);
    }

    // Walls on every other row, open at alternate ends: one corridor a cell wide, walked end to end.
    OxMap serpentine = test::flat_map();
    for (int z = 1; z < 220; z += 2)
        for (int x = 0; x < 256; ++x)
            if (x != ((z / 2) % 2 == 0 ? 255 : 0)) set_blocked(serpentine, x, z, 0x04);
    const AstarSearch want = ref_astar(serpentine.attributes, 0, 0, 0, 218);
    ASSERT_FALSE(want.path.empty());
    ASSERT_GT(want.path.size() * 10, size_t{1} << 18);
    const AstarSearch got = ws_path_astar_search(serpentine.attributes, 0, 0, 0, 218);
    EXPECT_EQ(got.path, want.path);
    EXPECT_EQ(got.expansions, want.expansions);
}

// A thread keeps one stamp per search and starts over, clearing its tables, when the stamps run
// out; two thousand searches on a fresh thread cross that point at least once and must each see
// only their own marks: alternating searches over one grid, each checked against the reference.
TEST(PathSearchReference, ManySearchesOnOneThread) {
    OxMap map = test::flat_map();
    for (int z = 0; z < 120; ++z) set_blocked(map, 100, z, 0x04);
    const AstarSearch want_a = ref_astar(map.attributes, 90, 60, 110, 60);
    const AstarSearch want_b = ref_astar(map.attributes, 110, 20, 90, 100);
    ASSERT_FALSE(want_a.path.empty());
    ASSERT_FALSE(want_b.path.empty());
    int mismatches = 0;
    std::thread fresh([&] {
        for (int i = 0; i < 2100; ++i) {
            const bool a = i % 2 == 0;
            const AstarSearch got = ws_path_astar_search(map.attributes, a ? 90 : 110, a ? 60 : 20, a ? 110 : 90,
                                                         a ? 60 : 100);
            const AstarSearch& want = a ? want_a : want_b;
            if (got.path != want.path || got.expansions != want.expansions) ++mismatches;
        }
    });
    fresh.join();
    EXPECT_EQ(mismatches, 0);
}

// A thread's first search starts with a small open list. A goal walled in on an open grid keeps
// well over a thousand entries open before the search gives up, so the list grows while the search
// runs; the results must not notice, on that thread's first search or on its next.
TEST(PathSearchReference, OpenListGrowingMidSearch) {
    OxMap map = test::flat_map();
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dz != 0) set_blocked(map, 200 + dx, 200 + dz, 0x04);
    const AstarSearch want = ref_astar(map.attributes, 20, 20, 200, 200);
    ASSERT_EQ(want.expansions, kAstarExpansionCap);
    const AstarSearch want_found = ref_astar(map.attributes, 20, 20, 202, 202);
    ASSERT_FALSE(want_found.path.empty());

    AstarSearch first, second;
    std::thread fresh([&] {
        first = ws_path_astar_search(map.attributes, 20, 20, 200, 200);
        second = ws_path_astar_search(map.attributes, 20, 20, 202, 202);
    });
    fresh.join();
    EXPECT_EQ(first.expansions, want.expansions);
    EXPECT_TRUE(first.path.empty());
    EXPECT_EQ(second.path, want_found.path);
    EXPECT_EQ(second.expansions, want_found.expansions);
}

// A long search remembers the walkable regions of the grid it ran on. The same grid edited in
// place, and another grid with the same regions but one cell different, must each be searched as
// they now are: a goal walled in, then opened, then walled in from another side.
TEST(PathSearchReference, RegionsFollowTheGridAsItChanges) {
    OxMap map = test::flat_map();
    for (int z = 0; z < 256; ++z) set_blocked(map, 128, z, 0x04);  // two halves, no way across
    const auto same_as_reference = [&](const char* what) {
        SCOPED_TRACE(what);
        const AstarSearch want = ref_astar(map.attributes, 20, 20, 230, 40);
        const AstarSearch got = ws_path_astar_search(map.attributes, 20, 20, 230, 40);
        EXPECT_EQ(got.path, want.path);
        EXPECT_EQ(got.expansions, want.expansions);
        return !want.path.empty();
    };
    EXPECT_FALSE(same_as_reference("walled off"));
    set_blocked(map, 128, 90, 0);  // a gap: a detour
    EXPECT_TRUE(same_as_reference("one gap"));
    set_blocked(map, 128, 90, 0x08);
    EXPECT_FALSE(same_as_reference("closed again by the other blocking bit"));
    set_blocked(map, 128, 90, 0x01);  // a bit that does not block
    EXPECT_TRUE(same_as_reference("opened by a non-blocking bit"));
    // A walkable start on a grid cut short never uses the regions: its far cells are blocked.
    test::cut_grids(map, 80 * 256);  // the gap's row is gone
    EXPECT_FALSE(same_as_reference("cut short"));
}

// Once a thread has searched, a search writing into a kept vector allocates nothing: a long
// found path, a search that gives up at its cap, and a start on a blocked cell.
TEST(PathSearchReference, RepeatedSearchesAllocateNothing) {
    OxMap map = test::flat_map();
    for (int z = 0; z < 200; ++z) set_blocked(map, 100, z, 0x04);
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dz != 0) set_blocked(map, 200 + dx, 200 + dz, 0x04);
    set_blocked(map, 20, 20, 0x08);
    struct Query {
        glm::vec2 from, goal;
    };
    const Query queries[] = {{{20.5f, 100.5f}, {180.5f, 30.5f}}, {{20.5f, 20.5f}, {200.5f, 200.5f}},
                             {{20.5f, 20.5f}, {60.5f, 150.5f}}};
    std::vector<glm::vec2> out;
    out.reserve(512);
    for (const Query& q : queries) ws_find_path(map, q.from, q.goal, out);  // warms this thread's tables

    for (const Query& q : queries) {
        const size_t before = test::g_allocations.load();
        test::t_count_allocations = true;
        ws_find_path(map, q.from, q.goal, out);
        test::t_count_allocations = false;
        EXPECT_EQ(test::g_allocations.load() - before, 0u);
        EXPECT_EQ(out, ref_find_path(map, q.from, q.goal));
    }
}

}  // namespace
}  // namespace zo::reference_path_search
