#include "world_sim/hero/pathfinding.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/numeric.h"

namespace zo {
namespace {

constexpr size_t kHeapRoom = 1024;
constexpr float kSampleStep = 0.22f;
constexpr float kSideClearance = 0.17f;
constexpr float kShortSegment = 0.001f;
constexpr int kNearestRings = 5;
constexpr float kEdgeMin = 3.0f;
constexpr float kEdgeMax = 252.0f;
constexpr float kInnerLow = 0.22f;
constexpr float kInnerHigh = 0.78f;

struct Step {
    int dx, dz;
    uint32_t cost;
};
// Orthogonal rows first, then diagonals; the order decides which of two equal entries is pushed first.
constexpr Step kSteps[8] = {{1, 0, 10},  {-1, 0, 10}, {0, 1, 10},  {0, -1, 10},
                            {1, 1, 14},  {-1, 1, 14}, {1, -1, 14}, {-1, -1, 14}};
// Each step as a change of cell index.
constexpr int32_t kStepOffsets[8] = {1, -1, kOxMapSide, -kOxMapSide, kOxMapSide + 1, kOxMapSide - 1, 1 - kOxMapSide,
                                     -1 - kOxMapSide};

// An open-list entry's order key: f above 4,095 - h. For equal f a smaller g is a larger h, so the
// key orders entries as (f, g) does, the smallest f first and, among equal f, the smaller g, and
// leaves equal (f, g) pairs to the heap's shape, as before; g is f - h. f stays below 2^20: a
// search expands at most kAstarExpansionCap cells, each step costing at most 14, and h is at most
// 14 * 255 = 3,570.
static_assert(14 * (kAstarExpansionCap + 1) + 14 * 255 < (1u << 20));
static_assert(14 * 255 < 4096);
uint32_t order_key(uint32_t g, uint32_t h) { return ((g + h) << 12) | (4095 - h); }
uint32_t key_g(uint32_t key) { return (key >> 12) - (4095 - (key & 4095)); }

// A binary min-heap of (order key, cell), numbered from 1 (the root) so that a node's children are
// slots 2i and 2i + 1: an add fewer each level of a walk down, which a failed search takes some
// 360,000 times.
struct HeapEntry {
    uint32_t key;
    uint32_t cell;
};

// Slot 0 holds key 0, below every entry's: a lift stops at the root without a test of its own.
[[gnu::always_inline]] inline void heap_lift(HeapEntry* heap, size_t at, HeapEntry e) {
    for (size_t parent = at / 2; e.key < heap[parent].key; parent = at / 2) {
        heap[at] = heap[parent];
        at = parent;
    }
    // One 8-byte store, not one per field: a pop soon reads the entry whole, and a load that spans
    // two pending stores waits until both reach the cache.
    static_assert(std::endian::native == std::endian::little && sizeof(HeapEntry) == 8);
    const uint64_t word = uint64_t{e.key} | uint64_t{e.cell} << 32;
    std::memcpy(heap + at, &word, sizeof word);
}

[[gnu::always_inline]] inline void heap_push(HeapEntry* heap, size_t& n, HeapEntry e) { heap_lift(heap, ++n, e); }

// Removes the top entry (the caller has read it): walks the hole down to a leaf along the smaller
// child (the left one on equal keys), then lifts the last entry into it. Every node above the
// second-deepest level has both children, so that many steps need no bounds test, and the step
// from the second-deepest level chooses by selects: whether the walk ends there is what a branch
// would mispredict. The child choice is unpredictable too, so it is an add, not a branch. Reads
// up to slot 2n (room the caller keeps), never uses what lies past n. The walk counts the hole's
// left child, not the hole: the hole is its half, which the store's address takes for nothing.
[[gnu::always_inline]] inline void heap_pop(HeapEntry* heap, size_t& n) {
    const HeapEntry last = heap[n];
    if (--n == 0) return;
    size_t child = 2;
    for (int level = std::bit_width(n) - 2; level > 0; --level) {
        child += heap[child + 1].key < heap[child].key ? 1 : 0;
        heap[child / 2] = heap[child];
        child = 2 * child;
    }
    size_t hole = child / 2;
    child += (child + 1 <= n) & (heap[child + 1].key < heap[child].key) ? 1 : 0;
    const size_t ends_here = (child <= n ? size_t{0} : ~size_t{0});  // all ones when the hole is a leaf
    const size_t from = child ^ ((child ^ hole) & ends_here);
    heap[hole] = heap[from];
    heap_lift(heap, from, last);
}

struct Cell {
    int32_t x = 0;
    int32_t z = 0;
    bool operator==(const Cell&) const = default;
};

// Floor, then saturate: NaN gives 0, huge values the 32-bit limits (which fail every range test).
int32_t to_cell(float v) { return saturating_cast<int32_t>(std::floor(v)); }
Cell cell_of(glm::vec2 p) { return {to_cell(p.x), to_cell(p.y)}; }
Cell clamped_cell_of(glm::vec2 p) { return {std::clamp(to_cell(p.x), 0, 255), std::clamp(to_cell(p.y), 0, 255)}; }

bool walkable(std::span<const uint8_t> grid, int32_t x, int32_t z) {
    if (x < 0 || x > 255 || z < 0 || z > 255) return false;
    const size_t index = static_cast<size_t>(z) * kOxMapSide + static_cast<size_t>(x);
    return index < grid.size() && (grid[index] & kOxMapBlockedMask) == 0;
}
bool walkable(std::span<const uint8_t> grid, Cell c) { return walkable(grid, c.x, c.z); }

// 14 min + 10 (max - min) of the two distances, written as 7 (a + b) + 3 |a - b|: the compiler
// makes min and max a branch, which goes either way from one push to the next.
uint32_t heuristic(int32_t x, int32_t z, int32_t gx, int32_t gz) {
    const int32_t a = std::abs(x - gx);
    const int32_t b = std::abs(z - gz);
    return static_cast<uint32_t>(7 * (a + b) + 3 * std::abs(a - b));
}

// A clamp that takes NaN to the low bound, so a bad coordinate lands on the grid's edge.
float clamp_sat(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

glm::vec2 centre(uint32_t index) {
    return {static_cast<float>(index % kOxMapSide) + 0.5f, static_cast<float>(index / kOxMapSide) + 0.5f};
}

// The steps (bit i for kSteps[i]) that lead from a cell not on the border of a full grid to a cell
// a search may enter, given the cell's byte: no branch on what the cells hold.
uint32_t inner_open_steps(const uint8_t* around) {
    const auto passable = [&](int32_t d) { return (around[d] & kOxMapBlockedMask) == 0 ? 1u : 0u; };
    const uint32_t e = passable(1), w = passable(-1), s = passable(kOxMapSide), n = passable(-kOxMapSide);
    // No corner cutting: a diagonal step needs both orthogonal neighbours open.
    return e | (w << 1) | (s << 2) | (n << 3) | ((e & s & passable(kOxMapSide + 1)) << 4) |
           ((w & s & passable(kOxMapSide - 1)) << 5) | ((e & n & passable(1 - kOxMapSide)) << 6) |
           ((w & n & passable(-1 - kOxMapSide)) << 7);
}

// The same for any cell of any grid, steps off the grid excluded.
uint32_t edge_open_steps(std::span<const uint8_t> grid, int32_t x, int32_t z) {
    uint32_t open = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        const Step& s = kSteps[i];
        const bool corner_free =
            s.dx == 0 || s.dz == 0 || (walkable(grid, x + s.dx, z) && walkable(grid, x, z + s.dz));
        if (corner_free && walkable(grid, x + s.dx, z + s.dz)) open |= 1u << i;
    }
    return open;
}

// A cell's search state in one word: the search's generation, the best g found for the cell and
// the step (a row of kSteps) that reached it, so its parent is the cell that step came from; one
// word per cell keeps the tables a search walks small. Generations count down, so a word an
// earlier search left (or a cleared one, all ones) is larger than any the current search writes
// and reads as unreached. g stays below 2^19: it grows by at most 14 per expanded cell.
constexpr uint32_t kStepBits = 3;
constexpr uint32_t kGBits = 19;
constexpr uint32_t kGenerationShift = kStepBits + kGBits;
constexpr uint32_t kGenerations = 1u << (32 - kGenerationShift);
static_assert(14 * (kAstarExpansionCap + 1) < (1u << kGBits));

// Unused words before and after the cells' states: a neighbour of any cell can be read.
constexpr size_t kStateMargin = kOxMapSide + 1;

// The search's working tables, kept per thread so a call neither allocates nor clears 65,536
// entries: a cell's state counts only when its stamp is the current search's generation.
struct SearchTables {
    std::vector<uint32_t> state;       // generation << 22 | best g << 3 | step, per cell, within margins
    std::vector<HeapEntry> open;       // the heap's room (slot 0 holds key 0): its size, not its capacity
    std::vector<glm::vec2> points;     // ws_find_path's anchor list
    uint32_t generation = 0;
    // The walkable regions of the last full grid a long search ran on (see `region_of`): the grid's
    // bytes as they were, each cell's region (0 for a blocked cell) and each region's cell count.
    std::vector<uint8_t> region_grid;
    std::vector<uint16_t> region;
    std::vector<uint32_t> region_cells;
    std::vector<uint32_t> flood;
    // Per cell of that grid, bit i set when kSteps[i] leads to a cell a search may enter (on the
    // grid, unblocked, no corner cut): a long search reads one byte instead of eight cells.
    std::vector<uint8_t> region_steps;
};

SearchTables& search_tables() {
    thread_local SearchTables t;
    if (t.state.empty()) {
        t.state.assign(kOxMapCells + 2 * kStateMargin, ~0u);
        t.open.resize(kHeapRoom);
    }
    return t;
}

// Walkable regions: cells joined by orthogonal steps. A diagonal step needs both orthogonal
// neighbours open, so it never joins cells those two steps would not, and the regions are exactly
// what a search from a walkable start can reach. Relabelled only when the grid's bytes changed since
// the last long search on this thread; a map's grid rarely does.
void label_regions(SearchTables& t, std::span<const uint8_t> grid) {
    t.region_grid.assign(grid.begin(), grid.begin() + kOxMapCells);
    t.region_steps.resize(kOxMapCells);
    for (int32_t z = 0; z < kOxMapSide; ++z) {
        for (int32_t x = 0; x < kOxMapSide; ++x) {
            const size_t cell = static_cast<size_t>(z) * kOxMapSide + static_cast<size_t>(x);
            t.region_steps[cell] = static_cast<uint8_t>(x > 0 && x < 255 && z > 0 && z < 255
                                                            ? inner_open_steps(grid.data() + cell)
                                                            : edge_open_steps(grid, x, z));
        }
    }
    t.region.assign(kOxMapCells, 0);
    t.region_cells.assign(1, 0);
    t.flood.resize(kOxMapCells);
    uint32_t* const stack = t.flood.data();
    for (uint32_t seed = 0; seed < kOxMapCells; ++seed) {
        if (t.region[seed] != 0 || (grid[seed] & kOxMapBlockedMask) != 0) continue;
        // At most 32,768 regions (a checkerboard), so the label fits 16 bits.
        const auto label = static_cast<uint16_t>(t.region_cells.size());
        uint32_t cells = 0;
        size_t top = 0;
        stack[top++] = seed;
        t.region[seed] = label;
        while (top != 0) {
            const uint32_t c = stack[--top];
            ++cells;
            const uint32_t x = c % kOxMapSide;
            const auto visit = [&](uint32_t n) {
                if (t.region[n] == 0 && (grid[n] & kOxMapBlockedMask) == 0) {
                    t.region[n] = label;
                    stack[top++] = n;
                }
            };
            if (x > 0) visit(c - 1);
            if (x < kOxMapSide - 1) visit(c + 1);
            if (c >= kOxMapSide) visit(c - kOxMapSide);
            if (c + kOxMapSide < kOxMapCells) visit(c + kOxMapSide);
        }
        t.region_cells.push_back(cells);
    }
}

// The regions of a full grid, relabelled first when the grid changed.
const std::vector<uint16_t>& regions_of(SearchTables& t, std::span<const uint8_t> grid) {
    if (t.region_grid.size() != kOxMapCells || !std::equal(t.region_grid.begin(), t.region_grid.end(), grid.begin()))
        label_regions(t, grid);
    return t.region;
}

// Expansions after which a search asks whether the goal can be reached at all: short searches never
// pay for the grid compare, and a goal walled off from the start costs this many, not the cap.
constexpr uint32_t kRegionCheckAt = 1024;

// Starts a search: a new, smaller generation, so every stamp left by earlier searches reads as
// unreached. The stamp has ten bits; when they run out the table is cleared once (every 1,023
// searches) and counting starts over from the top.
uint32_t next_generation(SearchTables& t) {
    if (t.generation <= 1) {
        std::fill(t.state.begin(), t.state.end(), ~0u);
        t.generation = kGenerations;
    }
    return --t.generation;
}

// The steps from a cell of any grid that lead to a cell a search may enter and has not reached
// more cheaply than `reach` allows (see astar_into). Out of line: it runs on the border and on
// short grids only, and inlined it crowds the search loop's registers.
[[gnu::noinline]] uint32_t edge_cheaper_steps(std::span<const uint8_t> grid, const uint32_t* state, int32_t x,
                                               int32_t z, uint32_t reach) {
    uint32_t steps = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        const Step& s = kSteps[i];
        const int32_t nx = x + s.dx;
        const int32_t nz = z + s.dz;
        if (nx < 0 || nx > 255 || nz < 0 || nz > 255) continue;
        // No corner cutting: a diagonal step needs both orthogonal neighbours open.
        if (s.dx != 0 && s.dz != 0 && !(walkable(grid, nx, z) && walkable(grid, x, nz))) continue;
        if (!walkable(grid, nx, nz)) continue;
        const uint32_t next = static_cast<uint32_t>(nz) * kOxMapSide + static_cast<uint32_t>(nx);
        if (state[next] > reach + (s.cost << kStepBits)) steps |= 1u << i;
    }
    return steps;
}

// The steps from a cell whose eight neighbours' states are readable that lead to a cell this search
// has not reached more cheaply than `reach` allows; off-grid and blocked steps are the caller's to
// mask. Bit by bit from the top, each a doubling and an add: fewer instructions than a shift and
// an or per step.
[[gnu::always_inline]] inline uint32_t cheaper_steps(const uint32_t* around, uint32_t reach) {
    static_assert(kSteps[0].cost == 10 && kSteps[3].cost == 10 && kSteps[4].cost == 14 && kSteps[7].cost == 14);
    const uint32_t straight = reach + (10u << kStepBits);
    const uint32_t diagonal = reach + (14u << kStepBits);
    const auto above = [&](int i, uint32_t limit) { return limit < around[kStepOffsets[i]] ? 1u : 0u; };
    uint32_t cheaper = above(7, diagonal);
    cheaper = cheaper + cheaper + above(6, diagonal);
    cheaper = cheaper + cheaper + above(5, diagonal);
    cheaper = cheaper + cheaper + above(4, diagonal);
    cheaper = cheaper + cheaper + above(3, straight);
    cheaper = cheaper + cheaper + above(2, straight);
    cheaper = cheaper + cheaper + above(1, straight);
    return cheaper + cheaper + above(0, straight);
}

// The search itself; appends the path (cell centres, start excluded) to `path` and returns the
// cells expanded.
uint32_t astar_into(std::span<const uint8_t> grid, uint8_t start_x, uint8_t start_z, uint8_t goal_x, uint8_t goal_z,
                    std::vector<glm::vec2>& path) {
    if (start_x == goal_x && start_z == goal_z) return 0;

    SearchTables& t = search_tables();
    // A cell's state is below stamp | g << 3 exactly when this search reached it with less than g;
    // earlier searches' words (larger generations) never are, so one compare tests both.
    const uint32_t stamp = next_generation(t) << kGenerationShift;
    uint32_t* const state = t.state.data() + kStateMargin;
    HeapEntry* heap = t.open.data();
    size_t open = 0;
    heap[0].key = 0;  // see heap_lift
    // The most entries with which the room still holds an expansion's pushes and a pop's reads.
    size_t open_limit = (t.open.size() - 2) / 2 - 8;
    const bool full_grid = grid.size() >= kOxMapCells;

    const uint32_t start = uint32_t{start_z} * kOxMapSide + start_x;
    const uint32_t goal = uint32_t{goal_z} * kOxMapSide + goal_x;
    uint32_t expansions = 0;
    const uint8_t* open_steps = nullptr;  // the grid's steps per cell, once a long search has them
    // The regions answer for a full grid and a walkable start; otherwise a count no search reaches.
    const uint32_t region_check_at =
        full_grid && (grid[start] & kOxMapBlockedMask) == 0 ? kRegionCheckAt : kAstarExpansionCap + 1;
    state[start] = stamp;
    heap_push(heap, open, {order_key(0, heuristic(start_x, start_z, goal_x, goal_z)), start});
    while (open != 0) {
        // The cell's steps are chosen before its entry leaves the heap and pushed after: nothing in
        // the choice waits on the heap's walk, so the processor may overlap the two.
        const uint32_t top_g = key_g(heap[1].key);
        const uint32_t cell = heap[1].cell;
        if (cell == goal) {
            // Walk back once to count the steps, then write them in order in place.
            const auto parent_of = [&](uint32_t at) {
                return static_cast<uint32_t>(static_cast<int32_t>(at) - kStepOffsets[state[at] & 7]);
            };
            size_t steps = 1;
            for (uint32_t at = parent_of(goal); at != start; at = parent_of(at)) ++steps;
            const size_t first = path.size();
            path.resize(first + steps);
            size_t i = first + steps;
            for (uint32_t at = goal; at != start; at = parent_of(at)) path[--i] = centre(at);
            return expansions;
        }
        // Stale: a cheaper entry for this cell came out already.
        if (state[cell] < (stamp | (top_g << kStepBits))) {
            heap_pop(heap, open);
            continue;
        }
        if (expansions >= kAstarExpansionCap) return expansions;
        if (expansions == region_check_at) {
            // A goal outside the start's region is never found: the search would expand every cell
            // of the region once (its heuristic is consistent), up to the cap, and give up, so
            // that count is the answer. `t`'s tables are not touched by the labelling.
            const std::vector<uint16_t>& region = regions_of(t, grid);
            if (region[goal] != region[start]) return std::min(t.region_cells[region[start]], kAstarExpansionCap);
            open_steps = t.region_steps.data();
        }
        ++expansions;

        const int32_t x = static_cast<int32_t>(cell % kOxMapSide);
        const int32_t z = static_cast<int32_t>(cell / kOxMapSide);
        // A step of cost c improves on a cell exactly when the cell's state exceeds this plus c << 3:
        // the step bits of the state cannot lift a word with the same g past it.
        const uint32_t reach = stamp | (top_g << kStepBits) | 7;
        uint32_t steps = 0;  // bit i: kSteps[i] leads to a cell this search has not reached as cheaply
        if (open_steps != nullptr) {
            // The table leaves out the steps off the grid and the state table has a margin of a
            // row and a cell on both ends, so a long search needs no border test.
            steps = open_steps[cell] & cheaper_steps(state + cell, reach);
        } else if (full_grid && x > 0 && x < 255 && z > 0 && z < 255) {
            // Inside the border every neighbour is on the grid: no branch on what the cells hold.
            steps = inner_open_steps(grid.data() + cell) & cheaper_steps(state + cell, reach);
        } else {
            steps = edge_cheaper_steps(grid, state, x, z, reach);
        }
        heap_pop(heap, open);

        // Room for this cell's eight pushes and for the pop's reads past the end; the grown room is
        // kept for the thread's later searches.
        if (open > open_limit) {
            t.open.resize(std::max(2 * (open + 8) + 2, 2 * t.open.size()));
            heap = t.open.data();
            open_limit = (t.open.size() - 2) / 2 - 8;
        }
        for (; steps != 0; steps &= steps - 1) {
            const int i = std::countr_zero(steps);
            const uint32_t next = static_cast<uint32_t>(static_cast<int32_t>(cell) + kStepOffsets[i]);
            const uint32_t g = top_g + kSteps[i].cost;
            state[next] = stamp | (g << kStepBits) | static_cast<uint32_t>(i);
            heap_push(heap, open, {order_key(g, heuristic(x + kSteps[i].dx, z + kSteps[i].dz, goal_x, goal_z)), next});
        }
    }
    return expansions;
}

}  // namespace

AstarSearch ws_path_astar_search(std::span<const uint8_t> grid, uint8_t start_x, uint8_t start_z, uint8_t goal_x,
                                 uint8_t goal_z) {
    AstarSearch out;
    out.expansions = astar_into(grid, start_x, start_z, goal_x, goal_z, out.path);
    return out;
}

std::vector<glm::vec2> ws_path_astar(std::span<const uint8_t> grid, uint8_t start_x, uint8_t start_z, uint8_t goal_x,
                                     uint8_t goal_z) {
    return ws_path_astar_search(grid, start_x, start_z, goal_x, goal_z).path;
}

bool ws_path_line_walkable(std::span<const uint8_t> grid, glm::vec2 from, glm::vec2 to) {
    if (!walkable(grid, cell_of(to))) return false;
    const glm::vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < kShortSegment) return true;

    // Bounded: unless the segment lies on the grid, its first sample is already off it.
    const uint32_t n = saturating_cast<uint32_t>(std::ceil(length / kSampleStep));
    const uint32_t steps = std::max<uint32_t>(n, 1);
    const glm::vec2 side = kSideClearance * glm::vec2(-d.y / length, d.x / length);
    Cell prev = cell_of(from);
    for (uint32_t i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const glm::vec2 p = from + d * t;
        const Cell c = cell_of(p);
        if (!walkable(grid, c)) return false;
        if (c.x != prev.x && c.z != prev.z) {
            if (!walkable(grid, prev.x, c.z) || !walkable(grid, c.x, prev.z)) return false;
        }
        if (i < steps) {
            if (!walkable(grid, cell_of(p + side)) || !walkable(grid, cell_of(p - side))) return false;
        }
        prev = c;
    }
    return true;
}

std::optional<glm::vec3> ws_nearest_walkable_tile(const OxMap& map, glm::vec2 point) {
    const std::span<const uint8_t> grid = map.attributes;
    const Cell c = clamped_cell_of(point);
    if (walkable(grid, c)) {
        const float x = clamp_sat(point.x, kEdgeMin, kEdgeMax);
        const float z = clamp_sat(point.y, kEdgeMin, kEdgeMax);
        return glm::vec3(x, ox_map_height_at(map, x, z), z);
    }

    for (int r = 1; r <= kNearestRings; ++r) {
        std::optional<glm::vec2> best;
        float best_score = 0.0f;
        const auto consider = [&](int dx, int dz) {
            const int32_t x = c.x + dx;
            const int32_t z = c.z + dz;
            if (x < 3 || x > 252 || z < 3 || z > 252 || !walkable(grid, x, z)) return;
            const float fx = static_cast<float>(x);
            const float fz = static_cast<float>(z);
            const glm::vec2 q(clamp_sat(point.x, fx + kInnerLow, fx + kInnerHigh),
                              clamp_sat(point.y, fz + kInnerLow, fz + kInnerHigh));
            const glm::vec2 e = q - point;
            const float score = e.x * e.x + e.y * e.y;
            if (!best || score < best_score) {
                best = q;
                best_score = score;
            }
        };
        for (int dz = -r; dz <= r; ++dz) {
            if (dz == -r || dz == r) {
                for (int dx = -r; dx <= r; ++dx) consider(dx, dz);
            } else {
                consider(-r, dz);
                consider(r, dz);
            }
        }
        if (best) return glm::vec3(best->x, ox_map_height_at(map, best->x, best->y), best->y);
    }
    return std::nullopt;
}

void ws_find_path(const OxMap& map, glm::vec2 from, glm::vec2 goal, std::vector<glm::vec2>& out) {
    out.clear();
    const std::span<const uint8_t> grid = map.attributes;
    Cell s = clamped_cell_of(from);
    if (!walkable(grid, s)) {
        // Stuck on a blocked cell: search from the nearest free one, else from where we stand.
        if (const auto near = ws_nearest_walkable_tile(map, from)) s = clamped_cell_of({near->x, near->z});
    }
    const Cell e = clamped_cell_of(goal);
    if (s == e) {
        out.push_back(goal);
        return;
    }

    // The anchor list starts at the true position, not the snapped start cell.
    std::vector<glm::vec2>& points = search_tables().points;
    points.clear();
    points.push_back(from);
    astar_into(grid, static_cast<uint8_t>(s.x), static_cast<uint8_t>(s.z), static_cast<uint8_t>(e.x),
               static_cast<uint8_t>(e.z), points);
    const size_t n = points.size();
    if (n == 1) return;
    points.back() = goal;

    // Smoothing: from each anchor jump to the furthest point still reachable in a straight line.
    size_t i = 0;
    while (i + 1 < n) {
        size_t j = i + 1;
        for (size_t k = n - 1; k >= i + 2; --k) {
            if (ws_path_line_walkable(grid, points[i], points[k])) {
                j = k;
                break;
            }
        }
        out.push_back(points[j]);
        i = j;
    }
}

std::vector<glm::vec2> ws_find_path(const OxMap& map, glm::vec2 from, glm::vec2 goal) {
    std::vector<glm::vec2> out;
    ws_find_path(map, from, goal, out);
    return out;
}

void ws_path_pop_front(std::vector<glm::vec2>& path) {
    assert(!path.empty());
    if (!path.empty()) path.erase(path.begin());
}

}  // namespace zo
