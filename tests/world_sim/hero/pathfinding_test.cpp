#include "world_sim/hero/pathfinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

using test::flat_map;
using test::set_cell_attribute;

constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float kHuge = 3.0e38f;

using Path = std::vector<glm::vec2>;

void block(OxMap& map, int x, int z, uint8_t bits = 0x04) { set_cell_attribute(map, x, z, bits); }
void block_cells(OxMap& map, int x0, int z0, int x1, int z1) {
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) block(map, x, z);
}

bool free_cell(const OxMap& map, int x, int z) {
    if (x < 0 || x > 255 || z < 0 || z > 255) return false;
    const size_t i = static_cast<size_t>(z) * 256 + x;
    return i < map.attributes.size() && (map.attributes[i] & 0x0C) == 0;
}

// Checks that a cell path is a chain of legal single steps from the start cell and returns its
// cost in the search's units (10 straight, 14 diagonal).
uint32_t checked_cost(const OxMap& map, int sx, int sz, const Path& path) {
    uint32_t cost = 0;
    int x = sx, z = sz;
    for (const glm::vec2& p : path) {
        const int nx = static_cast<int>(std::floor(p.x));
        const int nz = static_cast<int>(std::floor(p.y));
        EXPECT_FLOAT_EQ(p.x, nx + 0.5f);
        EXPECT_FLOAT_EQ(p.y, nz + 0.5f);
        const int dx = nx - x, dz = nz - z;
        EXPECT_TRUE(std::abs(dx) <= 1 && std::abs(dz) <= 1 && (dx != 0 || dz != 0)) << nx << "," << nz;
        EXPECT_TRUE(free_cell(map, nx, nz));
        if (dx != 0 && dz != 0) {
            EXPECT_TRUE(free_cell(map, nx, z) && free_cell(map, x, nz)) << "corner cut at " << nx << "," << nz;
            cost += 14;
        } else {
            cost += 10;
        }
        x = nx;
        z = nz;
    }
    return cost;
}

// Plain Dijkstra over the same moves: the cheapest cost A* must match.
uint32_t dijkstra_cost(const OxMap& map, int sx, int sz, int gx, int gz) {
    std::vector<uint32_t> dist(65536, UINT32_MAX);
    using Item = std::pair<uint32_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> q;
    dist[sz * 256 + sx] = 0;
    q.push({0, sz * 256 + sx});
    while (!q.empty()) {
        auto [d, c] = q.top();
        q.pop();
        if (d > dist[c]) continue;
        const int x = c % 256, z = c / 256;
        if (x == gx && z == gz) return d;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dz) continue;
                const int nx = x + dx, nz = z + dz;
                if (!free_cell(map, nx, nz)) continue;
                if (dx && dz && !(free_cell(map, nx, z) && free_cell(map, x, nz))) continue;
                const uint32_t nd = d + (dx && dz ? 14 : 10);
                if (nd < dist[nz * 256 + nx]) {
                    dist[nz * 256 + nx] = nd;
                    q.push({nd, nz * 256 + nx});
                }
            }
    }
    return UINT32_MAX;
}

TEST(PathAstar, Basics) {
    OxMap map = flat_map();
    EXPECT_EQ(ws_path_astar(map.attributes, 10, 10, 12, 10), (Path{{11.5f, 10.5f}, {12.5f, 10.5f}}));
    EXPECT_EQ(ws_path_astar(map.attributes, 10, 10, 11, 10), (Path{{11.5f, 10.5f}})) << "one step: the goal only";
    EXPECT_TRUE(ws_path_astar(map.attributes, 10, 10, 10, 10).empty()) << "start equals goal";
    block(map, 12, 10);
    EXPECT_TRUE(ws_path_astar(map.attributes, 10, 10, 12, 10).empty()) << "blocked goal";
    block(map, 12, 10, 0x08);
    EXPECT_TRUE(ws_path_astar(map.attributes, 10, 10, 12, 10).empty()) << "either blocking bit";
    block(map, 12, 10, 0x01 | 0x02 | 0xF0);
    EXPECT_EQ(ws_path_astar(map.attributes, 10, 10, 12, 10).size(), 2u) << "other bits are not looked at";
}

TEST(PathAstar, StartOnABlockedCellIsNotTested) {
    OxMap map = flat_map();
    block(map, 10, 10);
    EXPECT_EQ(ws_path_astar(map.attributes, 10, 10, 11, 10), (Path{{11.5f, 10.5f}}));
}

TEST(PathAstar, NeverCutsACorner) {
    OxMap map = flat_map();
    block(map, 11, 10);  // one orthogonal neighbour of the diagonal step (10,10) -> (11,11)
    const Path p = ws_path_astar(map.attributes, 10, 10, 11, 11);
    EXPECT_EQ(p, (Path{{10.5f, 11.5f}, {11.5f, 11.5f}}));
    block(map, 10, 11);  // both: the way round takes five steps
    const Path around = ws_path_astar(map.attributes, 10, 10, 11, 11);
    EXPECT_EQ(checked_cost(map, 10, 10, around), dijkstra_cost(map, 10, 10, 11, 11));
    EXPECT_GT(around.size(), 2u);
}

TEST(PathAstar, FindsCheapestLegalPathsAmongObstacles) {
    // A fixed scatter of blocks and two walls with gaps; every path is a legal chain of steps and
    // as cheap as plain Dijkstra finds.
    OxMap map = flat_map();
    uint32_t s = 12345;
    for (int i = 0; i < 9000; ++i) {
        s = s * 1664525u + 1013904223u;
        block(map, (s >> 8) % 256, (s >> 20) % 256);
    }
    block_cells(map, 60, 0, 61, 200);
    block_cells(map, 120, 40, 121, 255);
    struct Case {
        int sx, sz, gx, gz;
    };
    const Case cases[] = {{10, 10, 100, 20}, {5, 250, 200, 5}, {130, 130, 30, 220}, {70, 100, 71, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sz << " -> " << c.gx << "," << c.gz);
        set_cell_attribute(map, c.sx, c.sz, 0);
        set_cell_attribute(map, c.gx, c.gz, 0);
        const Path p = ws_path_astar(map.attributes, c.sx, c.sz, c.gx, c.gz);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.back(), glm::vec2(c.gx + 0.5f, c.gz + 0.5f));
        EXPECT_EQ(checked_cost(map, c.sx, c.sz, p), dijkstra_cost(map, c.sx, c.sz, c.gx, c.gz));
    }
}

// Among entries of equal f the one with the smaller g comes out first, so on an open grid the
// straight steps near the start are taken before the diagonal. Expected paths and expansion counts
// were worked out with a separate Python model of the search rules, the same under either order
// of entries equal in both f and g; taking the larger g first would give (11,11), (12,11), (13,11)
// after 3 expansions, and (11,11), (12,12), (13,12), (14,12) after 4.
TEST(PathAstar, EqualFGoesToTheSmallerG) {
    const OxMap map = flat_map();
    struct Case {
        uint8_t gx, gz;
        Path path;
        uint32_t expansions;
    };
    const Case cases[] = {
        {13, 11, {{11.5f, 10.5f}, {12.5f, 10.5f}, {13.5f, 11.5f}}, 5},
        {14, 12, {{11.5f, 10.5f}, {12.5f, 10.5f}, {13.5f, 11.5f}, {14.5f, 12.5f}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.gx} << "," << int{c.gz});
        const AstarSearch r = ws_path_astar_search(map.attributes, 10, 10, c.gx, c.gz);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.expansions, c.expansions);
    }
}

TEST(PathAstar, WalledInGoalGivesUpAfterExactly30000Expansions) {
    OxMap map = flat_map();
    block_cells(map, 199, 199, 201, 201);
    set_cell_attribute(map, 200, 200, 0);  // the free goal inside the ring
    const AstarSearch r = ws_path_astar_search(map.attributes, 20, 20, 200, 200);
    EXPECT_TRUE(r.path.empty());
    EXPECT_EQ(r.expansions, 30000u);

    // A small enclosed start area runs out of cells before the cap.
    OxMap pen = flat_map();
    block_cells(pen, 9, 9, 13, 13);
    block_cells(pen, 10, 10, 12, 12);
    for (int z = 10; z <= 12; ++z)
        for (int x = 10; x <= 12; ++x) set_cell_attribute(pen, x, z, 0);
    const AstarSearch small = ws_path_astar_search(pen.attributes, 11, 11, 100, 100);
    EXPECT_TRUE(small.path.empty());
    EXPECT_EQ(small.expansions, 9u);
}

TEST(PathAstar, ShortGridIsBlockedPastItsEnd) {
    OxMap map = flat_map();
    test::cut_grids(map, 20 * 256 + 15);  // row 20 ends before x = 15
    EXPECT_TRUE(ws_path_astar(map.attributes, 10, 20, 16, 20).empty());
    EXPECT_TRUE(ws_path_astar(map.attributes, 10, 10, 10, 30).empty());
    EXPECT_EQ(ws_path_astar(map.attributes, 10, 20, 14, 20).size(), 4u);
    EXPECT_TRUE(ws_path_astar({}, 10, 10, 11, 10).empty());
}

TEST(LineWalkable, EndsAndShortSegments) {
    OxMap map = flat_map();
    block(map, 10, 10);
    const auto walk = [&](glm::vec2 a, glm::vec2 b) { return ws_path_line_walkable(map.attributes, a, b); };
    EXPECT_TRUE(walk({10.5f, 10.9995f}, {10.5f, 11.0003f})) << "under 0.001 from a blocked start to a free end";
    EXPECT_FALSE(walk({10.5f, 9.9995f}, {10.5f, 10.0f})) << "a short segment ending on a blocked cell";
    EXPECT_FALSE(walk({12.5f, 10.5f}, {10.5f, 10.5f})) << "ending on a blocked cell";
    EXPECT_FALSE(walk({5.5f, 10.5f}, {15.5f, 10.5f})) << "crossing a blocked cell";
    EXPECT_TRUE(walk({5.5f, 12.5f}, {15.5f, 12.5f}));
    EXPECT_TRUE(walk({10.9f, 10.5f}, {12.5f, 10.5f})) << "the start's own cell is not tested";
    EXPECT_FALSE(walk({10.5f, 10.5f}, {12.5f, 10.5f})) << "but samples falling in it are";
}

TEST(LineWalkable, DiagonalStepNeedsBothOrthogonalCells) {
    // A single sample (under 0.22 long) from cell (10,10) to (11,11): only the corner rule can refuse.
    const glm::vec2 a(10.95f, 10.95f), b(11.05f, 11.05f);
    OxMap map = flat_map();
    EXPECT_TRUE(ws_path_line_walkable(map.attributes, a, b));
    for (auto [x, z] : {std::pair{10, 11}, std::pair{11, 10}}) {
        OxMap m = flat_map();
        block(m, x, z);
        EXPECT_FALSE(ws_path_line_walkable(m.attributes, a, b)) << x << "," << z;
    }
}

TEST(LineWalkable, KeepsClearOfWallsAlongTheWay) {
    OxMap map = flat_map();
    block_cells(map, 9, 0, 9, 30);  // a wall along x = 9
    const auto walk = [&](glm::vec2 a, glm::vec2 b) { return ws_path_line_walkable(map.attributes, a, b); };
    EXPECT_TRUE(walk({10.5f, 5.5f}, {10.5f, 20.5f}));
    EXPECT_FALSE(walk({10.1f, 5.5f}, {10.1f, 20.5f})) << "0.17 to the left of travel lies in the wall";
    EXPECT_TRUE(walk({10.1f, 20.5f}, {10.1f, 20.6f})) << "a single sample has no side test";
    EXPECT_TRUE(walk({10.1f, 20.5f}, {10.5f, 20.5f}));
}

TEST(LineWalkable, BadInputNeverReadsOffTheGrid) {
    OxMap map = flat_map();
    test::cut_grids(map, 1000);
    const auto walk = [&](glm::vec2 a, glm::vec2 b) { return ws_path_line_walkable(map.attributes, a, b); };
    EXPECT_FALSE(walk({1.5f, 1.5f}, {kNotANumber, 300.0f}));
    EXPECT_FALSE(walk({1.5f, 1.5f}, {kHuge, 1.5f}));
    EXPECT_FALSE(walk({-kHuge, 1.5f}, {1.5f, 1.5f}));
    EXPECT_FALSE(walk({1.5f, 1.5f}, {-0.5f, 1.5f}));
    EXPECT_FALSE(walk({1.5f, 1.5f}, {1.5f, 10.5f})) << "past the end of a short grid";
    EXPECT_TRUE(walk({1.5f, 1.5f}, {2.5f, 2.5f}));
    EXPECT_FALSE(ws_path_line_walkable({}, {1.5f, 1.5f}, {1.5f, 1.5f}));
}

TEST(NearestWalkable, FreeCellsArePulledOffTheEdge) {
    const OxMap map = test::shaped_map([](int x, int z) { return 0.1f * x + 0.01f * z; });
    struct Case {
        glm::vec2 in;
        glm::vec2 out;
    };
    const Case cases[] = {
        {{1.2f, 1.2f}, {3.0f, 3.0f}},
        {{100.3f, 254.9f}, {100.3f, 252.0f}},
        {{kNotANumber, 50.5f}, {3.0f, 50.5f}},
        {{kHuge, -kHuge}, {252.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y);
        const auto p = ws_nearest_walkable_tile(map, c.in);
        ASSERT_TRUE(p);
        EXPECT_FLOAT_EQ(p->x, c.out.x);
        EXPECT_FLOAT_EQ(p->z, c.out.y);
        EXPECT_FLOAT_EQ(p->y, ox_map_height_at(map, c.out.x, c.out.y));
    }
}

TEST(NearestWalkable, RingsScoreTheNearestInnerPoint) {
    OxMap map = flat_map(1.5f);
    block_cells(map, 95, 95, 105, 105);
    set_cell_attribute(map, 101, 100, 0);
    set_cell_attribute(map, 100, 99, 0);
    // From the centre both candidates are 0.72 away: the first in scan order (lower row) wins.
    auto p = ws_nearest_walkable_tile(map, {100.5f, 100.5f});
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->x, 100.5f);
    EXPECT_FLOAT_EQ(p->z, 99.78f);
    EXPECT_FLOAT_EQ(p->y, 1.5f);
    p = ws_nearest_walkable_tile(map, {100.9f, 100.5f});
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->x, 101.22f);
    EXPECT_FLOAT_EQ(p->z, 100.5f);

    // Ring 5 is the last one looked at.
    OxMap far = flat_map();
    block_cells(far, 90, 90, 110, 110);
    set_cell_attribute(far, 105, 100, 0);
    EXPECT_TRUE(ws_nearest_walkable_tile(far, {100.5f, 100.5f}));
    set_cell_attribute(far, 105, 100, 0x04);
    set_cell_attribute(far, 106, 100, 0);
    EXPECT_FALSE(ws_nearest_walkable_tile(far, {100.5f, 100.5f}));
}

TEST(NearestWalkable, FreeCellsOutside3To252DoNotCount) {
    OxMap map = flat_map();
    block_cells(map, 0, 0, 8, 8);
    for (int z = 0; z <= 8; ++z)
        for (int x = 0; x < 3; ++x) set_cell_attribute(map, x, z, 0);
    set_cell_attribute(map, 1, 1, 0x04);
    EXPECT_FALSE(ws_nearest_walkable_tile(map, {1.2f, 1.2f}));
    EXPECT_FALSE(ws_nearest_walkable_tile(OxMap{}, {100.0f, 100.0f})) << "no grid at all";
}

TEST(FindPath, SameCellGivesTheExactGoal) {
    const OxMap map = flat_map();
    EXPECT_EQ(ws_find_path(map, {10.1f, 10.2f}, {10.9f, 10.7f}), (Path{{10.9f, 10.7f}}));
}

TEST(FindPath, AnOpenLineIsOneWaypoint) {
    const OxMap map = flat_map();
    EXPECT_EQ(ws_find_path(map, {10.2f, 10.3f}, {40.7f, 22.1f}), (Path{{40.7f, 22.1f}}));
}

TEST(FindPath, SmoothedAroundAWall) {
    OxMap map = flat_map();
    block_cells(map, 20, 5, 21, 40);
    const glm::vec2 from(15.3f, 20.2f), goal(26.6f, 20.4f);
    const Path p = ws_find_path(map, from, goal);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), goal);
    EXPECT_LE(p.size(), 3u) << "round the wall's end in a few straight legs";
    glm::vec2 at = from;
    for (const glm::vec2& w : p) {
        EXPECT_NE(w, from);
        EXPECT_TRUE(ws_path_line_walkable(map.attributes, at, w)) << w.x << "," << w.y;
        at = w;
    }
}

TEST(FindPath, UnreachableGoalIsEmpty) {
    OxMap map = flat_map();
    block_cells(map, 49, 49, 51, 51);
    set_cell_attribute(map, 50, 50, 0);
    EXPECT_TRUE(ws_find_path(map, {10.5f, 10.5f}, {50.5f, 50.5f}).empty());
}

TEST(FindPath, BlockedStartSnapsToTheNearestFreeCellElseStays) {
    OxMap map = flat_map();
    block_cells(map, 30, 30, 32, 32);
    // From inside the block: the search starts from the free cell found nearby.
    const Path p = ws_find_path(map, {31.5f, 31.5f}, {31.5f, 40.5f});
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), glm::vec2(31.5f, 40.5f));

    // Nothing free within five rings in 3..252, but the blocked start cell's own neighbours are
    // free: the search still runs from the blocked cell.
    OxMap edge = flat_map();
    block_cells(edge, 0, 0, 8, 8);
    for (int z = 0; z <= 8; ++z) set_cell_attribute(edge, 0, z, 0);
    EXPECT_EQ(ws_find_path(edge, {1.5f, 1.5f}, {0.5f, 5.5f}).back(), glm::vec2(0.5f, 5.5f));
}

TEST(FindPath, BadInputGivesEmptyOrStaysOnTheGrid) {
    OxMap map = flat_map();
    test::cut_grids(map, 100 * 256);
    EXPECT_TRUE(ws_find_path(map, {10.5f, 10.5f}, {10.5f, 200.5f}).empty()) << "goal past a short grid";
    EXPECT_TRUE(ws_find_path(OxMap{}, {10.5f, 10.5f}, {20.5f, 20.5f}).empty());
    // A bad goal saturates onto an edge cell; every waypoint before the goal lies on the grid.
    for (const glm::vec2 goal : {glm::vec2(kNotANumber, kNotANumber), glm::vec2(kHuge, -kHuge), glm::vec2(-1e9f, 5.0f)}) {
        const Path p = ws_find_path(map, {10.5f, 10.5f}, goal);
        ASSERT_FALSE(p.empty());
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            EXPECT_TRUE(p[i].x >= 0.0f && p[i].x < 256.0f && p[i].y >= 0.0f && p[i].y < 256.0f);
        }
    }
    const Path from_nan = ws_find_path(map, {kNotANumber, kNotANumber}, {20.5f, 20.5f});
    ASSERT_FALSE(from_nan.empty()) << "a NaN start saturates to cell (0, 0)";
    EXPECT_EQ(from_nan.back(), glm::vec2(20.5f, 20.5f));
}

TEST(PathPopFront, DropsTheFirstWaypoint) {
    Path p{{1, 2}, {3, 4}, {5, 6}};
    ws_path_pop_front(p);
    EXPECT_EQ(p, (Path{{3, 4}, {5, 6}}));
    ws_path_pop_front(p);
    ws_path_pop_front(p);
    EXPECT_TRUE(p.empty());
}

}  // namespace
}  // namespace zo
