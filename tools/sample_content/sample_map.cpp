// The start map: rolling hills from seeded noise, a river and a lake with grass on their banks, dirt
// roads, and a walled town of safe cells around the hero's start cell with a gate in its south
// wall, houses, trees and torches.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "ox_formats/ox_map.h"
#include "tools/sample_content/sample_content.h"
#include "tools/sample_content/sample_models.h"

namespace zo::sample {
namespace {

constexpr int kSide = kOxMapSide;
constexpr float kWaterLevel = 0.0f;
constexpr float kTownHeight = 2.0f;
// The water, clear of the monster grounds, with a meadow running down to its banks: a lake just
// south-west of the town gate, and a river east of the town that the east road crosses on a
// causeway (the town bridge), turning west below the town into the lake, the south road crossing it
// too. Both are in view of a walk out of either way.
constexpr glm::vec2 kLakeCentre{118.0f, 161.0f};
constexpr glm::vec2 kLakeRadius{10.0f, 7.0f};
struct Reach {
    glm::vec2 a, b;
};
constexpr Reach kRiver[] = {{{164.0f, 96.0f}, {164.0f, 158.0f}}, {{164.0f, 158.0f}, {118.0f, 161.0f}}};
constexpr float kRiverBed = 2.5f, kRiverBank = 6.0f;  // full depth within the bed, level ground past the bank
constexpr int kBorder = 4;
constexpr uint8_t kOuterGrassLayer = 3;
constexpr std::string_view kGrassMeshPath = "maps/Varneth/Grass/MeadowGrass.oxmesh";
constexpr uint8_t kBlockedWater = 0x04;
constexpr uint8_t kBlockedSolid = 0x08;
constexpr uint8_t kWall = kOxMapBlockedMask;

struct Rect {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
// House footprints inside the walls, clear of the townsfolk, the hero's start and the street to the gate.
constexpr Rect kHouses[] = {{114, 108, 117, 111}, {150, 114, 153, 117}, {114, 132, 117, 135}, {148, 136, 151, 139}};

bool on_road(int x, int y) {
    return (x >= kGateX0 && x <= kGateX1 && y > kTownY1 && y <= 215) || (y >= 168 && y <= 171 && x >= 100 && x <= 232) ||
           (y >= 126 && y <= 129 && ((x >= 60 && x < kTownX0) || (x > kTownX1 && x <= 220)));
}
bool in_town(int x, int y) { return x >= kTownX0 && x <= kTownX1 && y >= kTownY0 && y <= kTownY1; }

// Smooth value noise over a seeded lattice.
struct Noise {
    uint64_t seed;
    float lattice(int x, int y) const {
        uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ull) ^
                     (static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4Full);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<float>(h & 0xffff) / 65535.0f;
    }
    float at(float x, float y) const {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
        return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
    }
};

float reach_distance(glm::vec2 p, const Reach& r) {
    const glm::vec2 ab = r.b - r.a;
    const float t = std::clamp(glm::dot(p - r.a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (r.a + t * ab));
}

// 0 over deep water, rising to 1 on dry ground past the banks.
float water_shelf(float fx, float fy) {
    const glm::vec2 p(fx, fy);
    float shelf = glm::smoothstep(0.6f, 1.4f, glm::length((p - kLakeCentre) / kLakeRadius));
    for (const Reach& r : kRiver) shelf = std::min(shelf, glm::smoothstep(kRiverBed, kRiverBank, reach_distance(p, r)));
    return shelf;
}

// Within reach of the banks: the meadow that runs down to the water.
constexpr float kBankReach = 12.0f;
float water_reach(glm::vec2 p) {
    float reach = glm::length((p - kLakeCentre) / kLakeRadius) * kLakeRadius.y;
    for (const Reach& r : kRiver) reach = std::min(reach, reach_distance(p, r));
    return reach;
}
bool near_water(int x, int y) { return water_reach(glm::vec2(static_cast<float>(x), static_cast<float>(y))) <= kBankReach; }

float terrain_height(const Noise& n, int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    float h = 1.6f + 2.2f * n.at(fx / 32.0f, fy / 32.0f) + 1.0f * n.at(fx / 12.0f + 50.0f, fy / 12.0f) +
              0.3f * n.at(fx / 5.0f, fy / 5.0f + 90.0f);
    // Higher hills to the north-east.
    const float ne = std::clamp((fx - 150.0f) / 80.0f, 0.0f, 1.0f) * std::clamp((110.0f - fy) / 80.0f, 0.0f, 1.0f);
    h += 5.0f * ne * n.at(fx / 18.0f + 20.0f, fy / 18.0f + 20.0f);
    // The town is level; its surroundings ease into it.
    const float dx = std::max({static_cast<float>(kTownX0) - fx, fx - static_cast<float>(kTownX1), 0.0f});
    const float dy = std::max({static_cast<float>(kTownY0) - fy, fy - static_cast<float>(kTownY1), 0.0f});
    const float town = 1.0f - glm::smoothstep(0.0f, 12.0f, std::sqrt(dx * dx + dy * dy));
    h = glm::mix(h, kTownHeight, town);
    // The lake bowl and the river bed, cut after the levelling so that they keep their depth by the
    // walls; the roads keep their ground across them.
    if (on_road(x, y)) return h * 0.85f + 0.25f;
    return glm::mix(-1.5f, h, water_shelf(fx, fy));
}

uint8_t cell_attributes(int x, int y, float h) {
    if (x < kBorder || y < kBorder || x >= kSide - kBorder || y >= kSide - kBorder) return kBlockedSolid;
    if (in_town(x, y)) {
        const bool wall = x == kTownX0 || x == kTownX1 || y == kTownY0 || y == kTownY1;
        if (wall && !(y == kTownY1 && x >= kGateX0 && x <= kGateX1)) return kWall;
        for (const Rect& r : kHouses)
            if (r.contains(x, y)) return kBlockedSolid | kOxMapSafeZoneBit;
        return kOxMapSafeZoneBit;
    }
    if (h < kWaterLevel + 0.15f) return kBlockedWater;
    return 0;
}

glm::vec4 quat_yaw(float yaw) {
    const glm::quat q = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    return {q.x, q.y, q.z, q.w};
}

OxPlacedObject placed(std::string name, const char* code, glm::vec3 pos, float yaw, glm::vec3 scale = glm::vec3(1.0f)) {
    OxPlacedObject o;
    o.instance_name = std::move(name);
    o.object_code = code;
    o.mesh_path = fmt::format("maps/Varneth/Objects/{}.oxmesh", code);
    o.pos = pos;
    o.rot = quat_yaw(yaw);
    o.scale = scale;
    return o;
}

OxMaterialDesc terrain_material(const char* name) {
    OxMaterialDesc m = flat_material(name, fmt::format("maps/Varneth/Textures/{}.png", name));
    m.smoothness = 0.1f;
    return m;
}

}  // namespace

OxMap make_map(uint64_t seed) {
    const Noise noise{seed ^ 0x5eed0f1a4du};
    OxMap map;
    map.map_name = "Varneth";
    map.water_level_y = kWaterLevel;
    map.heights.resize(kOxMapCells);
    map.attributes.resize(kOxMapCells);
    map.base_tile_layers.resize(kOxMapCells);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t i = static_cast<size_t>(y) * kSide + static_cast<size_t>(x);
            map.heights[i] = terrain_height(noise, x, y);
            map.attributes[i] = cell_attributes(x, y, map.heights[i]);
            map.base_tile_layers[i] = in_town(x, y) ? 2 : on_road(x, y) ? 1 : near_water(x, y) ? 0 : kOuterGrassLayer;
        }

    // Terrain: one vertex per cell corner, quads grouped by layer (grass, road, town stone).
    map.terrain_vertices.resize(kOxMapCells);
    auto height = [&](int x, int y) {
        return map.heights[static_cast<size_t>(std::clamp(y, 0, kSide - 1)) * kSide + static_cast<size_t>(std::clamp(x, 0, kSide - 1))];
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            MapTerrainVertex& v = map.terrain_vertices[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)];
            v.position = {static_cast<float>(x), height(x, y), static_cast<float>(y)};
            v.normal = glm::normalize(glm::vec3(height(x - 1, y) - height(x + 1, y), 2.0f, height(x, y - 1) - height(x, y + 1)));
            v.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
            const float shade = 0.85f + 0.15f * noise.at(static_cast<float>(x) / 3.0f, static_cast<float>(y) / 3.0f);
            v.color = {shade, shade, shade, 1.0f};
            v.uv = {static_cast<float>(x) * 0.25f, static_cast<float>(y) * 0.25f};
        }
    // The outer grass is its own layer in the grass texture: the client thickens grass only on the
    // meadow layer, so the blades stay by the water, where the camera meets them, and the software
    // renderer is not asked for a map-wide field of them.
    const char* layers[] = {"TerrainGrass", "TerrainDirt", "TerrainStone", "TerrainGrassOuter"};
    for (uint8_t layer = 0; layer < 4; ++layer) {
        OxTerrainLayerDraw draw;
        draw.first_index = static_cast<uint32_t>(map.terrain_indices.size());
        for (int y = 0; y + 1 < kSide; ++y)
            for (int x = 0; x + 1 < kSide; ++x) {
                if (map.base_tile_layers[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] != layer) continue;
                const auto a = static_cast<uint32_t>(y * kSide + x);
                for (uint32_t i : {a, a + kSide, a + 1, a + 1, a + kSide, a + kSide + 1}) map.terrain_indices.push_back(i);
            }
        draw.index_count = static_cast<uint32_t>(map.terrain_indices.size()) - draw.first_index;
        draw.material = terrain_material(layers[layer]);
        if (layer == kOuterGrassLayer) draw.material.albedo_path = "maps/Varneth/Textures/TerrainGrass.png";
        map.terrain_layers.push_back(std::move(draw));
    }

    // Water: a quad at the water level over every two-by-two block of cells that holds a low cell.
    constexpr int kWaterStep = 2;
    for (int by = 0; by + kWaterStep < kSide; by += kWaterStep)
        for (int bx = 0; bx + kWaterStep < kSide; bx += kWaterStep) {
            bool low = false;
            for (int y = by; y < by + kWaterStep; ++y)
                for (int x = bx; x < bx + kWaterStep; ++x) low |= map.heights[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] < kWaterLevel;
            if (!low) continue;
            const auto first = static_cast<uint32_t>(map.water_vertices.size());
            for (int k = 0; k < 4; ++k) {
                MapWaterVertex v;
                v.position = {static_cast<float>(bx + (k % 2) * kWaterStep), kWaterLevel, static_cast<float>(by + (k / 2) * kWaterStep)};
                v.normal = {0.0f, 1.0f, 0.0f};
                v.color = {0.25f, 0.45f, 0.55f, 0.8f};
                v.uv0 = {v.position.x / 16.0f, v.position.z / 16.0f};
                v.uv1 = {v.position.x / 40.0f, v.position.z / 40.0f};
                map.water_vertices.push_back(v);
            }
            for (uint32_t i : {0u, 2u, 1u, 1u, 2u, 3u}) map.water_indices.push_back(first + i);
        }

    // Walls in four-cell segments, towers at the corners, pillars by the gate, houses, torches.
    const float wall_y = kTownHeight;
    int n = 0;
    for (int x = kTownX0; x + 4 <= kTownX1 + 1; x += 4) {
        const float cx = static_cast<float>(x) + 2.0f;
        map.placed_objects.push_back(placed(fmt::format("WallN{}", n), "TownWall", {cx, wall_y, kTownY0 + 0.5f}, 0.0f));
        if (x + 3 < kGateX0 || x > kGateX1)
            map.placed_objects.push_back(placed(fmt::format("WallS{}", n), "TownWall", {cx, wall_y, kTownY1 + 0.5f}, 0.0f));
        ++n;
    }
    n = 0;
    for (int y = kTownY0; y + 4 <= kTownY1 + 1; y += 4, ++n) {
        const float cy = static_cast<float>(y) + 2.0f;
        map.placed_objects.push_back(placed(fmt::format("WallW{}", n), "TownWall", {kTownX0 + 0.5f, wall_y, cy}, std::numbers::pi_v<float> / 2));
        map.placed_objects.push_back(placed(fmt::format("WallE{}", n), "TownWall", {kTownX1 + 0.5f, wall_y, cy}, std::numbers::pi_v<float> / 2));
    }
    int t = 0;
    for (int x : {kTownX0, kTownX1})
        for (int y : {kTownY0, kTownY1})
            map.placed_objects.push_back(placed(fmt::format("Tower{}", t++), "WallTower", {x + 0.5f, wall_y, y + 0.5f}, 0.0f));
    map.placed_objects.push_back(placed("GateWest", "Pillar", {kGateX0 - 0.5f, wall_y, kTownY1 + 0.5f}, 0.0f));
    map.placed_objects.push_back(placed("GateEast", "Pillar", {kGateX1 + 1.5f, wall_y, kTownY1 + 0.5f}, 0.0f));
    int h = 0;
    for (const Rect& r : kHouses) {
        const glm::vec3 c{(r.x0 + r.x1 + 1) * 0.5f, kTownHeight, (r.y0 + r.y1 + 1) * 0.5f};
        map.placed_objects.push_back(placed(fmt::format("House{}", h), "House", c, static_cast<float>(h % 2) * std::numbers::pi_v<float>));
        ++h;
    }
    for (float x : {kGateX0 - 0.5f, kGateX1 + 1.5f}) {
        OxWorldLight light;
        light.pos = {x, kTownHeight + 2.2f, kTownY1 + 1.2f};
        light.color = {1.0f, 0.7f, 0.4f};
        light.intensity = 3.0f;
        light.range = 8.0f;
        light.is_fire_vfx = true;
        light.flame_scale = 1.0f;
        map.lights.push_back(light);
    }
    // Trees on open grass, kept off roads, water, the town and the monster grounds' paths.
    uint64_t s = seed * 0x2545F4914F6CDD1Dull + 1;
    int trees = 0;
    for (int attempt = 0; attempt < 600 && trees < 70; ++attempt) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        const int x = 10 + static_cast<int>(s % 236), y = 10 + static_cast<int>((s >> 20) % 236);
        if (on_road(x, y) || (std::abs(x - kHeroStartCell.x) < 22 && std::abs(y - kHeroStartCell.y) < 22)) continue;
        if (map.attributes[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] != 0) continue;
        const float scale = 0.8f + static_cast<float>((s >> 40) % 100) / 200.0f;
        map.placed_objects.push_back(placed(fmt::format("Tree{}", trees++), "Tree",
                                            {x + 0.5f, map.heights[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)], y + 0.5f},
                                            static_cast<float>((s >> 8) % 628) / 100.0f, glm::vec3(scale)));
    }
    // Meadow grass on the banks, a few blades a cell; the client's meadow fill thickens the
    // grass over the rest of the meadow from this batch.
    OxGrassBatch grass;
    grass.batch_name = "MeadowGrass";
    grass.mesh_path = std::string(kGrassMeshPath);
    grass.material = terrain_material("MeadowGrass");
    grass.material.albedo_path = "maps/Varneth/Grass/MeadowGrass.png";
    uint64_t g = seed * 0x9E3779B97F4A7C15ull + 7;
    const auto uniform = [&] {
        g ^= g << 13, g ^= g >> 7, g ^= g << 17;
        return static_cast<float>(g >> 40) / static_cast<float>(1ull << 24);
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t i = static_cast<size_t>(y) * kSide + static_cast<size_t>(x);
            if (map.attributes[i] != 0 || map.base_tile_layers[i] != 0 || map.heights[i] < kWaterLevel + 0.25f) continue;
            for (int k = 0; k < 3; ++k) {
                const float px = static_cast<float>(x) + 0.15f + 0.7f * uniform(), pz = static_cast<float>(y) + 0.15f + 0.7f * uniform();
                OxGrassInstance blade;
                blade.pos_scale = {px, ox_map_height_at(map, px, pz), pz, 0.75f + 0.3f * uniform()};
                blade.rot_tint = {6.2831853f * uniform(), 0.88f, 0.93f, 0.84f};
                blade.extra = {0.9f + 0.2f * uniform(), uniform(), 0.04f, 0.0f};
                grass.instances.push_back(blade);
            }
        }
    map.grass_batches.push_back(std::move(grass));
    return map;
}

Result<std::vector<PackFile>> make_map_files(uint64_t seed, const OxMap& map) {
    std::vector<PackFile> out;
    auto bytes = write_ox_map(map);
    if (!bytes) return std::unexpected(error_with_context(fmt::format("Could not write {}", kMapPath), std::move(bytes.error())));
    out.push_back({std::string(kMapPath), std::move(*bytes), true});

    struct Tex { const char* name; glm::vec3 colour; };
    const Tex textures[] = {{"TerrainGrass", {0.33f, 0.52f, 0.24f}}, {"TerrainDirt", {0.55f, 0.43f, 0.3f}},
                            {"TerrainStone", {0.6f, 0.58f, 0.54f}},  {"WallStone", {0.55f, 0.53f, 0.5f}},
                            {"RoofTiles", {0.55f, 0.22f, 0.16f}},    {"Plaster", {0.85f, 0.8f, 0.7f}},
                            {"Bark", {0.38f, 0.27f, 0.18f}},         {"Leaves", {0.22f, 0.45f, 0.2f}}};
    for (const Tex& t : textures) out.push_back({fmt::format("maps/Varneth/Textures/{}.png", t.name), colour_png(seed, t.colour), false});
    out.push_back({"maps/Varneth/Water/WaterCaustics.png", flat_png(seed + 1, 64, 200, 225, 235), false});
    out.push_back({"maps/Varneth/Water/WaterFoam.png", flat_png(seed + 2, 64, 235, 240, 242), false});
    // A flat normal map: the waves come from the shader's scrolling.
    out.push_back({"maps/Varneth/Water/WaterWaveNormals.png", flat_png(seed + 3, 64, 128, 128, 255), false});

    // Props, each a static mesh in map units, standing on its origin.
    struct Prop { const char* code; const char* texture; MeshBuilder mesh; };
    std::vector<Prop> props;
    {
        MeshBuilder b;
        b.box({0, 1.25f, 0}, {2.0f, 1.25f, 0.45f}, 0);
        for (int i = -2; i <= 1; ++i) b.box({static_cast<float>(i) + 0.5f, 2.7f, 0}, {0.25f, 0.2f, 0.5f}, 0);
        props.push_back({"TownWall", "WallStone", std::move(b)});
    }
    {
        MeshBuilder b;
        b.box({0, 2.0f, 0}, {0.9f, 2.0f, 0.9f}, 0);
        b.box({0, 4.2f, 0}, {1.1f, 0.2f, 1.1f}, 0);
        props.push_back({"WallTower", "WallStone", std::move(b)});
    }
    {
        MeshBuilder b;
        b.box({0, 1.6f, 0}, {0.4f, 1.6f, 0.4f}, 0);
        props.push_back({"Pillar", "WallStone", std::move(b)});
    }
    {
        MeshBuilder b;
        b.box({0, 1.2f, 0}, {1.9f, 1.2f, 1.9f}, 0);
        b.tapered({0, 3.0f, 0}, {2.2f, 0.6f, 2.2f}, {0.1f, 0.1f}, 0);
        props.push_back({"House", "Plaster", std::move(b)});
    }
    {
        MeshBuilder b;
        b.box({0, 1.0f, 0}, {0.15f, 1.0f, 0.15f}, 0);
        b.tapered({0, 2.6f, 0}, {0.9f, 0.9f, 0.9f}, {0.3f, 0.3f}, 0);
        props.push_back({"Tree", "Leaves", std::move(b)});
    }
    // The grass blade: two thin blades crossed about the origin, bending nowhere (the shader sways them).
    {
        MeshBuilder b;
        for (int k = 0; k < 2; ++k)
            b.tapered({0, 0.22f, 0}, {0.05f, 0.22f, 0.005f}, {0.15f, 1.0f}, 0,
                      glm::mat3(glm::angleAxis(static_cast<float>(k) * std::numbers::pi_v<float> / 2.0f, glm::vec3(0, 1, 0))));
        const OxMesh mesh = finish_mesh(std::move(b), "MeadowGrass", flat_material("MeadowGrass", "maps/Varneth/Grass/MeadowGrass.png"), nullptr);
        if (auto st = add_mesh(out, std::string(kGrassMeshPath), mesh); !st) return std::unexpected(st.error());
        out.push_back({"maps/Varneth/Grass/MeadowGrass.png", colour_png(seed + 4, {0.36f, 0.58f, 0.26f}), false});
    }
    for (Prop& p : props) {
        const OxMesh mesh = finish_mesh(std::move(p.mesh), p.code,
                                        flat_material(p.code, fmt::format("maps/Varneth/Textures/{}.png", p.texture)), nullptr);
        if (auto st = add_mesh(out, fmt::format("maps/Varneth/Objects/{}.oxmesh", p.code), mesh); !st) return std::unexpected(st.error());
    }
    return out;
}

}  // namespace zo::sample
