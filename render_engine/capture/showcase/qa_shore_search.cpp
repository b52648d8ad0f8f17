#include "render_engine/capture/showcase/qa_shore_search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace zo {
namespace {

constexpr int kSide = kOxMapSide;
constexpr float kMissingCellHeight = 1.65f;
constexpr float kSeedRise = 0.12f;
constexpr float kGrowRise = 0.06f;
constexpr float kDeepDrop = 0.12f;
constexpr int kCandidateFirst = 24;
constexpr int kCandidateLast = 232;
constexpr int kYawCount = 24;
constexpr float kGrassReach2 = 7.84f;       // 2.8 tiles
constexpr uint32_t kGrassCountCap = 22;     // counting stops once it exceeds 21
constexpr uint32_t kGrassLeast = 4;
constexpr float kObjectClear2 = 12.25f;     // 3.5 tiles
constexpr float kViewClear2 = 6.76f;        // 2.6 tiles
constexpr float kDegToRad = 0.017453292f;
constexpr std::array<float, 6> kFrontSteps{1.2f, 1.8f, 2.5f, 3.2f, 4.0f, 5.0f};
constexpr std::array<float, 3> kSideSteps{1.7f, 2.8f, 4.0f};

float grid_height(const OxMap& map, int x, int y) {
    const size_t i = static_cast<size_t>(y) * kSide + static_cast<size_t>(x);
    return i < map.heights.size() ? map.heights[i] : kMissingCellHeight;
}

float corner_height(const OxMap& map, int cx, int cy) {
    return std::min(std::min(grid_height(map, cx, cy), grid_height(map, cx + 1, cy)),
                    std::min(grid_height(map, cx, cy + 1), grid_height(map, cx + 1, cy + 1)));
}

// floor(v) as a tile index clamped to lo..hi; NaN counts as lo.
int clamped_tile(float v, int lo, int hi) {
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(std::floor(v));
}

bool deep_water(const OxMap& map, const std::vector<uint8_t>& mask, glm::vec2 p) {
    const float fx = std::floor(p.x);
    const float fy = std::floor(p.y);
    if (!(fx >= 1.0f && fx <= 254.0f && fy >= 1.0f && fy <= 254.0f)) return false;
    const size_t i = static_cast<size_t>(fy) * kSide + static_cast<size_t>(fx);
    return mask[i] != 0 && map.water_level_y - kDeepDrop > shore_bilinear_height(map, p.x, p.y);
}

bool water_near(const std::vector<uint8_t>& mask, int x, int y) {
    for (int ty = std::max(y - 3, 0); ty <= std::min(y + 3, kSide - 1); ++ty)
        for (int tx = std::max(x - 3, 0); tx <= std::min(x + 3, kSide - 1); ++tx)
            if (mask[static_cast<size_t>(ty) * kSide + static_cast<size_t>(tx)] != 0) return true;
    return false;
}

bool any_within(std::span<const glm::vec2> points, glm::vec2 c, float reach2) {
    for (const glm::vec2 p : points) {
        const float dx = p.x - c.x;
        const float dy = p.y - c.y;
        if (dx * dx + dy * dy < reach2) return true;
    }
    return false;
}

// The grass instances on each tile, counting-sorted by tile; instances off the grid or not finite
// are left out, since no candidate tile lies within reach of them.
struct GrassIndex {
    std::vector<uint32_t> starts;  // 65,537 offsets into `points`
    std::vector<glm::vec2> points;
};

bool grass_tile(const OxGrassInstance& g, size_t& tile) {
    const float x = g.pos_scale.x;
    const float y = g.pos_scale.z;
    if (!(x >= 0.0f && x < static_cast<float>(kSide) && y >= 0.0f && y < static_cast<float>(kSide))) return false;
    tile = static_cast<size_t>(y) * kSide + static_cast<size_t>(x);
    return true;
}

GrassIndex grass_index(const OxMap& map) {
    GrassIndex index;
    index.starts.assign(kOxMapCells + 1, 0);
    size_t tile = 0;
    for (const OxGrassBatch& b : map.grass_batches)
        for (const OxGrassInstance& g : b.instances)
            if (grass_tile(g, tile)) ++index.starts[tile + 1];
    for (size_t i = 1; i < index.starts.size(); ++i) index.starts[i] += index.starts[i - 1];
    index.points.resize(index.starts.back());
    std::vector<uint32_t> fill(index.starts.begin(), index.starts.end() - 1);
    for (const OxGrassBatch& b : map.grass_batches)
        for (const OxGrassInstance& g : b.instances)
            if (grass_tile(g, tile)) index.points[fill[tile]++] = {g.pos_scale.x, g.pos_scale.z};
    return index;
}

uint32_t grass_count_indexed(const GrassIndex& index, int x, int y) {
    const glm::vec2 c{static_cast<float>(x), static_cast<float>(y)};
    uint32_t count = 0;
    for (int ty = std::max(y - 3, 0); ty <= std::min(y + 3, kSide - 1); ++ty) {
        const size_t row = static_cast<size_t>(ty) * kSide;
        const uint32_t lo = index.starts[row + static_cast<size_t>(std::max(x - 3, 0))];
        const uint32_t hi = index.starts[row + static_cast<size_t>(std::min(x + 3, kSide - 1)) + 1];
        for (uint32_t i = lo; i < hi; ++i) {
            const float dx = index.points[i].x - c.x;
            const float dy = index.points[i].y - c.y;
            if (dx * dx + dy * dy < kGrassReach2 && ++count >= kGrassCountCap) return count;
        }
    }
    return count;
}

uint32_t grass_count_naive(const OxMap& map, int x, int y) {
    const glm::vec2 c{static_cast<float>(x), static_cast<float>(y)};
    uint32_t count = 0;
    for (const OxGrassBatch& b : map.grass_batches)
        for (const OxGrassInstance& g : b.instances) {
            const float dx = g.pos_scale.x - c.x;
            const float dy = g.pos_scale.z - c.y;
            if (dx * dx + dy * dy < kGrassReach2 && ++count >= kGrassCountCap) return count;
        }
    return count;
}

struct ShoreView {
    glm::vec2 d{};  // unit ground direction from the camera toward the hero
    glm::vec2 r{};  // the camera's right axis on the ground
    float dist = 0.0f;
};

std::array<ShoreView, kYawCount> shore_views(const ShoreFraming& framing) {
    std::array<ShoreView, kYawCount> views{};
    for (int k = 0; k < kYawCount; ++k) {
        const float yaw = static_cast<float>(15 * k - 180) * kDegToRad;
        const glm::vec3 f = glm::normalize(glm::vec3(std::sin(yaw) * 0.8526402f, -0.5224985f, std::cos(yaw) * 0.8526402f));
        const glm::vec3 right = glm::normalize(glm::vec3(f.z, 0.0f, -f.x));
        const glm::vec3 up = glm::normalize(glm::cross(f, right));
        const glm::vec3 offset = framing.a * right + framing.b * up + kShoreCameraDistance * f;
        const glm::vec2 ground{offset.x, offset.z};
        const float dist = std::sqrt(ground.x * ground.x + ground.y * ground.y);
        views[static_cast<size_t>(k)] = {ground / dist, {right.x, right.z}, dist};
    }
    return views;
}

template <typename CountGrass>
ShoreChoice search(const ShoreScene& scene, CountGrass&& count_grass) {
    ShoreChoice best;
    if (!scene.map) return best;
    const OxMap& map = *scene.map;
    const float w = map.water_level_y;
    const std::vector<uint8_t> mask = shore_water_mask(map);
    const std::array<ShoreView, kYawCount> views = shore_views(shore_framing(scene.fov_deg));
    const bool has_grass = !map.grass_batches.empty();
    for (int y = kCandidateFirst; y <= kCandidateLast; ++y) {
        for (int x = kCandidateFirst; x <= kCandidateLast; ++x) {
            const size_t tile = static_cast<size_t>(y) * kSide + static_cast<size_t>(x);
            if (tile >= map.attributes.size() || (map.attributes[tile] & 0x0D) != 0) continue;
            const glm::vec2 c{static_cast<float>(x), static_cast<float>(y)};
            const float hb = shore_bilinear_height(map, c.x, c.y);
            const float hw = ox_map_height_at(map, c.x, c.y);
            if (!(hw <= w + 1.85f && hb >= w + 0.08f && hw >= w + 0.08f)) continue;
            if (!water_near(mask, x, y)) continue;
            if (any_within(scene.animated_objects, c, kObjectClear2)) continue;
            if (!has_grass) continue;
            const uint32_t grass = std::min(count_grass(x, y), kGrassCountCap);
            if (grass < kGrassLeast) continue;
            const float grass_score = 1.4f * static_cast<float>(grass);
            bool lit = false;
            for (const OxWorldLight& l : map.lights) {
                const float dx = l.pos.x - c.x;
                const float dy = l.pos.z - c.y;
                const float d2 = dx * dx + dy * dy;
                if (d2 >= 9.0f && d2 < 196.0f) {
                    lit = true;
                    break;
                }
            }
            const bool crowded = any_within(scene.entities, c, 25.0f);
            const float rest = grass_score + (lit ? 8.0f : 0.0f) - 9.0f * std::max(hw - w, 0.0f) - (crowded ? 18.0f : 0.0f);
            for (int k = 0; k < kYawCount; ++k) {
                const ShoreView& v = views[static_cast<size_t>(k)];
                int front = 0;
                for (const float s : kFrontSteps) front += deep_water(map, mask, c - s * v.d) ? 1 : 0;
                if (front < 5) continue;
                int side = 0;
                for (const float s : kSideSteps) side += deep_water(map, mask, c - s * v.d - v.r) ? 1 : 0;
                for (const float s : kSideSteps) side += deep_water(map, mask, c - s * v.d + v.r) ? 1 : 0;
                if (side < 4) continue;
                bool blocked = false;
                const int steps = static_cast<int>(v.dist);
                for (int i = 2; i <= steps && !blocked; ++i)
                    blocked = any_within(scene.animated_objects, c - static_cast<float>(i) * v.d, kViewClear2);
                if (blocked) continue;
                const float score = 14.0f * static_cast<float>(front) + 6.0f * static_cast<float>(side) + rest;
                if (score > best.score) best = {c, static_cast<float>(15 * k - 180), score};
            }
        }
    }
    return best;
}

}  // namespace

std::vector<uint8_t> shore_water_mask(const OxMap& map) {
    std::vector<uint8_t> mask(kOxMapCells, 0);
    std::vector<uint32_t> queue;
    queue.reserve(4096);
    const float w = map.water_level_y;
    auto mark = [&](int x, int y, float limit) {
        const size_t i = static_cast<size_t>(y) * kSide + static_cast<size_t>(x);
        if (mask[i] != 0 || !(corner_height(map, x, y) <= limit)) return;
        mask[i] = 1;
        queue.push_back(static_cast<uint32_t>(i));
    };
    for (const MapWaterVertex& v : map.water_vertices) {
        const int tx = clamped_tile(v.position.x, 0, 254);
        const int ty = clamped_tile(v.position.z, 0, 254);
        for (const auto [dx, dy] : {std::array{-1, -1}, std::array{0, -1}, std::array{-1, 0}, std::array{0, 0}})
            mark(std::max(tx + dx, 0), std::max(ty + dy, 0), w + kSeedRise);
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const int x = static_cast<int>(queue[head] % kSide);
        const int y = static_cast<int>(queue[head] / kSide);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || nx > 254 || ny < 0 || ny > 254) continue;
                mark(nx, ny, w + kGrowRise);
            }
    }
    return mask;
}

float shore_bilinear_height(const OxMap& map, float x, float y) {
    x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 254.999f);
    y = std::isnan(y) ? 0.0f : std::clamp(y, 0.0f, 254.999f);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const int x1 = std::min(x0 + 1, kSide - 1);
    const int y1 = std::min(y0 + 1, kSide - 1);
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float top = grid_height(map, x0, y0) * (1.0f - fx) + grid_height(map, x1, y0) * fx;
    const float bottom = grid_height(map, x0, y1) * (1.0f - fx) + grid_height(map, x1, y1) * fx;
    return top * (1.0f - fy) + bottom * fy;
}

ShoreFraming shore_framing(float fov_deg) {
    const float t = std::tan(0.5f * fov_deg * kDegToRad);
    return {-7.24375f * t * 1.7777778f, 2.372222f * t};
}

ShoreChoice find_shore(const ShoreScene& scene) {
    if (!scene.map) return {};
    const GrassIndex index = grass_index(*scene.map);
    return search(scene, [&](int x, int y) { return grass_count_indexed(index, x, y); });
}

ShoreChoice find_shore_naive(const ShoreScene& scene) {
    if (!scene.map) return {};
    return search(scene, [&](int x, int y) { return grass_count_naive(*scene.map, x, y); });
}

}  // namespace zo
