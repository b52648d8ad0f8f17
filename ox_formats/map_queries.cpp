// Map queries: walking height, the deep-water rule, straight-line walkability and the walkable
// layer built from bridge-like placed objects.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "ox_formats/ox_map.h"
#include "platform/ascii.h"
#include "ox_formats/pose.h"
#include "platform/numeric.h"

namespace zo {

namespace {

constexpr float kMaxWorldCoord = 254.999f;
constexpr float kWaterThresholdLift = 0.15f;
constexpr float kMissingCellHeight = 1.65f;
constexpr float kDeepWaterDepth = 0.25f;
constexpr float kWaterSurfaceLift = 0.145f;
constexpr float kVarnethWaterHeight = 1.68f;
constexpr std::string_view kVarnethName = "Varneth";
constexpr float kSamplesPerUnit = 4.0f;
constexpr float kMinLayerWeight = 0.35f;
constexpr float kMinDeckHeight = 0.35f;
constexpr float kMinUpNormal = 0.6f;
constexpr float kRasterMargin = 0.06f;
constexpr float kBarycentricTolerance = 0.08f;
constexpr float kTinyArea = 0.00001f;

struct WalkableObject {
    std::string_view code;
    float rise_limit;
};
constexpr WalkableObject kWalkableObjects[] = {
    {"ArchedFootbridge", 2.2f},        {"TowerStoneStairs", 3.5f},       {"FrozenStoneBridge", 0.48f},
    {"DungeonBridgeDeck", 0.48f},      {"CitadelStoneSteps", 3.5f},      {"ElvenTerraceSteps", 3.5f},
    {"TimberWalkwayDeckA", 2.2f},      {"TimberWalkwayDeckB", 2.2f},     {"GlacialRockBoulder", 0.65f},
    {"StoneBridgeArchway", 0.48f},     {"ArenaRampartStairs", 3.5f},     {"StadiumStoneBridgeA", 2.2f},
    {"StadiumStoneBridgeB", 2.2f},     {"ArenaStoneFloorSlab", 2.2f},    {"TimberPlatformPlank", 2.2f},
    {"DungeonStoneBridgeA", 0.48f},    {"DungeonStoneBridgeB", 0.48f},   {"DungeonStoneBridgeC", 0.48f},
    {"TimberStaircaseRamp", 3.5f},     {"DungeonEntranceGate", 0.45f},   {"TorchlitWoodenBridge", 0.35f},
    {"TiravalGlacierStepA", 3.5f},     {"TiravalGlacierStepB", 3.5f},    {"TiravalWoodenWalkway", 0.48f},
    {"ElvenWoodenFootbridge", 0.35f},  {"CitadelEntranceStairs", 3.5f},  {"GlacialRockOutcropMedium", 0.65f},
    {"TiravalTimberBridgeMain", 0.48f}, {"TiravalTimberBridgeSpan", 0.48f},
};
static_assert(std::size(kWalkableObjects) == 29);

constexpr std::string_view kCandidateMeshNames[] = {
    "StoneBridgeArchway", "TorchlitWoodenBridge", "CitadelStoneSteps",    "DungeonEntranceGate",
    "ElvenWoodenFootbridge", "ElvenTerraceSteps", "FrozenStoneBridge",    "GlacialRockOutcropMedium",
    "GlacialRockBoulder", "CitadelEntranceStairs", "StadiumStoneBridge",  "ArchedFootbridge",
    "ArenaRampartStairs", "ArenaStoneFloorSlab",  "TimberWalkwayDeck",    "TimberPlatformPlank",
    "TimberStaircaseRamp", "DungeonStoneBridge",  "DungeonBridgeDeck",    "TowerStoneStairs",
    "TiravalTimberBridge", "TiravalWoodenWalkway", "TiravalGlacierStep",
};
static_assert(std::size(kCandidateMeshNames) == 23);

[[gnu::always_inline]] inline float cell(const OxMap& map, int64_t i, int64_t j) {
    const uint64_t index = static_cast<uint64_t>(j) * kOxMapSide + static_cast<uint64_t>(i);
    return index < map.heights.size() ? map.heights[index] : kMissingCellHeight;
}

bool open_cell(const OxMap& map, int64_t x, int64_t y) {
    if (x < 0 || x > 255 || y < 0 || y > 255) return false;
    const size_t index = static_cast<size_t>(y) * kOxMapSide + static_cast<size_t>(x);
    return index < map.attributes.size() && (map.attributes[index] & kOxMapBlockedMask) == 0;
}

float coordinate(float v) {
    if (v != v) v = 0.0f;  // NaN counts as 0 before anything indexes a grid
    return std::clamp(v, 0.0f, kMaxWorldCoord);
}

bool finite3(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int sample_index(float v, bool upper) {
    const float f = upper ? std::ceil(v) : std::floor(v);
    return std::clamp(saturating_cast<int>(f), 0, int(kOxWalkableLayerSide) - 1);
}

void rasterise(std::vector<float>& layer, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float limit) {
    const glm::vec3 e1 = p1 - p0;
    const glm::vec3 e2 = p2 - p0;
    const glm::vec3 n = glm::cross(e1, e2);
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    const float inv = 1.0f / len;
    if (!std::isfinite(inv) || inv == 0.0f) return;
    if (std::abs(n.y) / len <= kMinUpNormal) return;  // walls and steep faces
    const float ymin = std::min({p0.y, p1.y, p2.y});
    const float ymax = std::max({p0.y, p1.y, p2.y});
    const float ymean = (p0.y + p1.y + p2.y) * (1.0f / 3.0f);
    if (ymax < kMinDeckHeight || ymean > limit) return;

    const int i_lo = sample_index((std::min({p0.x, p1.x, p2.x}) - kRasterMargin) * kSamplesPerUnit, false);
    const int i_hi = sample_index((std::max({p0.x, p1.x, p2.x}) + kRasterMargin) * kSamplesPerUnit, true);
    const int j_lo = sample_index((std::min({p0.z, p1.z, p2.z}) - kRasterMargin) * kSamplesPerUnit, false);
    const int j_hi = sample_index((std::max({p0.z, p1.z, p2.z}) + kRasterMargin) * kSamplesPerUnit, true);
    if (i_hi < i_lo || j_hi < j_lo) return;
    const float d = e1.x * e2.z - e1.z * e2.x;
    if (std::abs(d) < kTinyArea) return;

    for (int j = j_lo; j <= j_hi; ++j) {
        const float pz = (float(j) + 0.5f) * 0.25f - p0.z;
        for (int i = i_lo; i <= i_hi; ++i) {
            const float px = (float(i) + 0.5f) * 0.25f - p0.x;
            float u = (e2.z * px - e2.x * pz) / d;  // weight of p1
            float v = (e1.x * pz - e1.z * px) / d;  // weight of p2
            if (u < -kBarycentricTolerance || v < -kBarycentricTolerance || 1.0f - u - v < -kBarycentricTolerance)
                continue;
            u = std::clamp(u, 0.0f, 1.0f);
            v = std::clamp(v, 0.0f, 1.0f);
            const float w0 = std::max(1.0f - u - v, 0.0f);
            float h = (p1.y * u + p0.y * w0 + p2.y * v) / std::max(u + v + w0, kTinyArea);
            h = std::clamp(h, ymin, ymax);
            float& sample = layer[size_t(j) * kOxWalkableLayerSide + size_t(i)];
            if (h > sample) sample = h;
        }
    }
}

// The deep-water rule of one cell, out of line: the height query inlines only the common dry test.
[[gnu::noinline]] float deep_water_cell_height(const OxMap& map, int32_t x, int32_t y, float threshold, float h) {
    // Deep water: walkable at the surface when a surrounding 2 x 2 block lies below the threshold.
    const int64_t blocks[4][2] = {{x, y}, {int64_t{x} - 1, y}, {x, int64_t{y} - 1}, {int64_t{x} - 1, int64_t{y} - 1}};
    for (const auto& b : blocks) {
        const int64_t bx = b[0], by = b[1];
        if (bx < 0 || bx >= 255 || by < 0 || by >= 255) continue;
        if (!open_cell(map, bx, by)) continue;
        const float m = (((cell(map, bx, by) + cell(map, bx + 1, by)) + cell(map, bx, by + 1)) + cell(map, bx + 1, by + 1)) *
                        0.25f;
        if (threshold > m)
            return ascii_iequals(map.map_name, kVarnethName) ? kVarnethWaterHeight : map.water_level_y + kWaterSurfaceLift;
    }
    return h;
}

[[gnu::always_inline]] inline float cell_height(const OxMap& map, int32_t x, int32_t y, float threshold) {
    const float h = cell(map, std::clamp(x, 0, 255), std::clamp(y, 0, 255));
    if (!(map.water_level_y - kDeepWaterDepth > h)) return h;
    return deep_water_cell_height(map, x, y, threshold, h);
}

}  // namespace

float ox_map_cell_height(const OxMap& map, int32_t x, int32_t y, float threshold) {
    return cell_height(map, x, y, threshold);
}

namespace {

struct CellCorners {
    float h00, h10, h01, h11;
};

CellCorners cell_corners(const OxMap& map, int xi, int zi) {
    const float t = map.water_level_y + kWaterThresholdLift;
    return {cell_height(map, xi, zi, t), cell_height(map, xi + 1, zi, t), cell_height(map, xi, zi + 1, t),
            cell_height(map, xi + 1, zi + 1, t)};
}

// What a height query derives from one coordinate alone: the clamped coordinate, its terrain cell
// and the fraction across it.
struct CellAxis {
    float coord;
    int cell;
    float frac;
};

[[gnu::always_inline]] inline CellAxis cell_axis(float v) {
    CellAxis a;
    a.coord = coordinate(v);
    // The coordinate is clamped to [0, 255): truncation is its floor and always fits an int.
    a.cell = static_cast<int>(a.coord);
    a.frac = a.coord - float(a.cell);
    return a;
}

// The walkable-layer sample of a clamped coordinate and the fraction across it.
struct LayerAxis {
    int sample;
    float frac;
};

[[gnu::always_inline]] inline LayerAxis layer_axis(float coord) {
    const float u = std::clamp(coord * kSamplesPerUnit - 0.5f, 0.0f, 1023.0f);
    const int c = std::min(static_cast<int>(u), 1022);  // u lies in [0, 1023]: truncation is its floor
    return {c, u - float(c)};
}

// The walking height from the two axes, with the four corner heights of cell (xi, zi) from
// `corners_at` and the walkable-layer axes from `layer_axes` (asked only when the map has a layer).
template <class CornersAt, class LayerAxes>
[[gnu::always_inline]] inline float height_from_axes(const OxMap& map, const CellAxis& ax, const CellAxis& az,
                                                     CornersAt&& corners_at, LayerAxes&& layer_axes) {
    const float fx = ax.frac;
    const float fz = az.frac;
    const CellCorners k = corners_at(ax.cell, az.cell);
    const float h00 = k.h00, h10 = k.h10, h01 = k.h01, h11 = k.h11;
    const float a = h00 + (h10 - h00) * fx;
    const float b = h01 + (h11 - h01) * fx;
    const float coarse = a + (b - a) * fz;

    const std::vector<float>* layer = map.walkable_layer.get();
    if (!layer || layer->size() != kOxWalkableLayerSize) return coarse;
    const auto [lu, lw] = layer_axes();
    const int c = lu.sample;
    const int r = lw.sample;
    const float fu = lu.frac;
    const float fw = lw.frac;
    const size_t base = size_t(r) * kOxWalkableLayerSide + size_t(c);
    const float samples[4] = {(*layer)[base], (*layer)[base + 1], (*layer)[base + kOxWalkableLayerSide],
                              (*layer)[base + kOxWalkableLayerSide + 1]};
    const float weights[4] = {(1 - fu) * (1 - fw), fu * (1 - fw), (1 - fu) * fw, fu * fw};
    float total = 0.0f, value = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(samples[i])) continue;
        total += weights[i];
        value += samples[i] * weights[i];
    }
    if (total > kMinLayerWeight) return std::fmax(coarse, value / total);  // a bridge never lowers the ground
    return coarse;
}

// The walking height at (x, z), with the four corner heights of cell (xi, zi) from `corners_at`.
template <class CornersAt>
[[gnu::always_inline]] inline float height_at(const OxMap& map, float x, float z, CornersAt&& corners_at) {
    const CellAxis ax = cell_axis(x);
    const CellAxis az = cell_axis(z);
    return height_from_axes(map, ax, az, corners_at,
                            [&] { return std::pair{layer_axis(ax.coord), layer_axis(az.coord)}; });
}

}  // namespace

float ox_map_height_at(const OxMap& map, float x, float z) {
    return height_at(map, x, z, [&](int xi, int zi) { return cell_corners(map, xi, zi); });
}

namespace {

[[gnu::always_inline]] inline float height_sampled(OxHeightSampler& sampler, float x, float z) {
    return height_at(sampler.map, x, z, [&](int xi, int zi) {
        if (!sampler.has_cell || xi != sampler.cell_x || zi != sampler.cell_z) {
            const CellCorners k = cell_corners(sampler.map, xi, zi);
            sampler.corners = {k.h00, k.h10, k.h01, k.h11};
            sampler.cell_x = xi;
            sampler.cell_z = zi;
            sampler.has_cell = true;
        }
        return CellCorners{sampler.corners[0], sampler.corners[1], sampler.corners[2], sampler.corners[3]};
    });
}

}  // namespace

float ox_map_height_sampled(OxHeightSampler& sampler, float x, float z) { return height_sampled(sampler, x, z); }

void ox_map_heights_sampled(OxHeightSampler& sampler, std::span<const float> xs, std::span<const float> zs,
                            float* out) {
    const size_t n = std::min(xs.size(), zs.size());
    for (size_t k = 0; k < n; ++k) out[k] = height_sampled(sampler, xs[k], zs[k]);
}

void ox_map_heights_on_grid(const OxMap& map, std::span<const float> xs, std::span<const float> zs, float* out) {
    constexpr size_t kChunk = 64;
    std::array<CellAxis, kChunk> columns;
    std::array<LayerAxis, kChunk> column_samples;
    const bool has_layer = map.walkable_layer && map.walkable_layer->size() == kOxWalkableLayerSize;
    // Columns in chunks, so any grid works without allocating; along a row, neighbouring points in
    // one terrain cell read its corners once.
    for (size_t c0 = 0; c0 < xs.size(); c0 += kChunk) {
        const size_t cn = std::min(kChunk, xs.size() - c0);
        for (size_t c = 0; c < cn; ++c) {
            columns[c] = cell_axis(xs[c0 + c]);
            if (has_layer) column_samples[c] = layer_axis(columns[c].coord);
        }
        for (size_t r = 0; r < zs.size(); ++r) {
            const CellAxis row = cell_axis(zs[r]);
            const LayerAxis row_sample = has_layer ? layer_axis(row.coord) : LayerAxis{0, 0.0f};
            int last_x = -1;
            CellCorners corners{};
            float* o = out + r * xs.size() + c0;
            for (size_t c = 0; c < cn; ++c) {
                o[c] = height_from_axes(
                    map, columns[c], row,
                    [&](int xi, int zi) {
                        if (xi != last_x) {
                            corners = cell_corners(map, xi, zi);
                            last_x = xi;
                        }
                        return corners;
                    },
                    [&] { return std::pair{column_samples[c], row_sample}; });
            }
        }
    }
}

bool ox_map_line_walkable(const OxMap& map, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x0 == x1 && y0 == y1) return true;
    if (x0 < 0 || x0 > 255 || y0 < 0 || y0 > 255) return false;
    const int64_t dx = std::abs(int64_t{x1} - x0);
    const int64_t dy = std::abs(int64_t{y1} - y0);
    const int64_t sx = x1 > x0 ? 1 : -1;
    const int64_t sy = y1 > y0 ? 1 : -1;
    int64_t err = dx - dy;
    int64_t x = x0, y = y0;
    // Every step stays on open cells inside the grid, so the walk ends within 511 steps.
    for (;;) {
        if (!open_cell(map, x, y)) return false;
        if (x == x1 && y == y1) return true;
        const int64_t e2 = 2 * err;
        if (e2 >= -dy && e2 <= dx) {
            // A diagonal step must not squeeze between two blocked cells.
            if (!open_cell(map, x + sx, y) && !open_cell(map, x, y + sy)) return false;
            x += sx;
            y += sy;
            err += dx - dy;
        } else if (e2 >= -dy) {
            x += sx;
            err -= dy;
        } else {
            y += sy;
            err += dx;
        }
    }
}

void ox_map_walkable_objects(OxMap& map, std::span<const OxMapMesh> meshes) {
    std::unordered_map<std::string_view, const OxMesh*> candidates;
    for (const auto& m : meshes) {
        const bool named = std::any_of(std::begin(kCandidateMeshNames), std::end(kCandidateMeshNames),
                                       [&](std::string_view n) { return m.path.find(n) != std::string::npos; });
        if (named) candidates.insert_or_assign(m.path, &m.mesh);
    }
    if (candidates.empty()) return;

    auto layer = std::make_shared<std::vector<float>>(kOxWalkableLayerSize, -std::numeric_limits<float>::infinity());
    std::vector<glm::vec3> world;
    for (const auto& object : map.placed_objects) {
        const auto* entry = std::find_if(std::begin(kWalkableObjects), std::end(kWalkableObjects),
                                         [&](const WalkableObject& w) { return w.code == object.object_code; });
        if (entry == std::end(kWalkableObjects)) continue;
        const auto found = candidates.find(object.mesh_path);
        if (found == candidates.end()) continue;
        const OxMesh& mesh = *found->second;
        if (mesh.indices.size() < 3) continue;

        const glm::mat3 rotation = glm::mat3_cast(ox_quat_from_xyzw(object.rot));
        world.resize(mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            world[i] = object.pos + rotation * (mesh.vertices[i].pos * object.scale);
        const float limit = entry->rise_limit + object.pos.y;

        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
            // Indices past the vertex list and non-finite corners cannot be rasterised.
            if (i0 >= world.size() || i1 >= world.size() || i2 >= world.size()) continue;
            if (!finite3(world[i0]) || !finite3(world[i1]) || !finite3(world[i2])) continue;
            rasterise(*layer, world[i0], world[i1], world[i2], limit);
        }
    }
    map.walkable_layer = std::move(layer);
}

}  // namespace zo
