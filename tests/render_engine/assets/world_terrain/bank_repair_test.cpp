#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "render_engine/assets/world_terrain/terrain_prepare.h"
#include "render_engine/assets/world_terrain/terrain_test_maps.h"

namespace zo {
namespace {

using test::TerrainMapBuilder;

bool same_bytes(const OxMap& a, const OxMap& b) {
    return a.heights == b.heights && a.terrain_vertices.size() == b.terrain_vertices.size() &&
           std::memcmp(a.terrain_vertices.data(), b.terrain_vertices.data(),
                       a.terrain_vertices.size() * sizeof(MapTerrainVertex)) == 0;
}

// Flat ground at the water level; only cell (50, 50) is blocked bank (bit 0x04), so only the grid
// points (50..51, 50..51) can qualify, and of those only (51, 51) reaches a point 0.45 high at
// (53, 53) with its 5 x 5 block. A dark vertex with a tilted normal sits on (51, 51).
struct BankScene {
    TerrainMapBuilder b{"varneth", 0.0f, 0.0f};
    size_t ground = b.layer("ValleyMeadowGrass", false);
    uint32_t on_point = 0;
    explicit BankScene(float peak = 0.45f, float vertex_x = 51.0f) {
        b.attr(50, 50) = 0x04;
        b.height(53, 53) = peak;
        on_point = b.vertex({vertex_x, 0.0f, 51.0f}, {0.2f, 0.2f, 0.2f, 0.7f}, {0.6f, 0.8f, 0.0f}, {0, 0, 1, -1});
        b.triangle(ground, on_point, on_point, on_point);
    }
};

TEST(BankRepair, MarkedPointsGetRelaxedLightAndFreshNormals) {
    BankScene s;
    OxMap map = s.b.build();
    repair_varneth_banks(map);
    const MapTerrainVertex& v = map.terrain_vertices[s.on_point];
    // One seen point in the block: the relaxed colour is its own, raised to the 0.38 floor.
    EXPECT_FLOAT_EQ(v.color.r, 0.38f);
    EXPECT_FLOAT_EQ(v.color.b, 0.38f);
    EXPECT_FLOAT_EQ(v.color.a, 0.7f);
    EXPECT_FLOAT_EQ(v.normal.y, 1.0f);  // flat around (51, 51)
    EXPECT_EQ(v.tangent, glm::vec4(0, 0, 1, -1));
    EXPECT_FLOAT_EQ(v.position.y, 0.0f);
    EXPECT_FLOAT_EQ(map.heights[53 * 256 + 53], 0.45f) << "only marked points are blurred";
}

TEST(BankRepair, LeavesTheMapByteIdenticalWhenNothingQualifies) {
    struct Case {
        const char* what;
        float peak;
        float vertex_x;
        std::function<void(BankScene&)> edit;
    };
    const Case cases[] = {
        {"0.44 high with one blocked corner", 0.44f, 51.0f, [](BankScene&) {}},
        {"guarded by a citadel", 0.45f, 51.0f,
         [](BankScene& s) {
             OxPlacedObject o;
             o.object_code = "OldCitadelKeep";
             o.pos = {52.0f, 0.0f, 53.0f};
             s.b.map.placed_objects.push_back(o);
         }},
        {"a blocked cell in the 5 x 5 block", 0.45f, 51.0f, [](BankScene& s) { s.b.attr(49, 53) = 0x08; }},
        {"a safe-zone corner", 0.45f, 51.0f, [](BankScene& s) { s.b.attr(51, 51) = 0x01; }},
        {"a road corner", 0.45f, 51.0f, [](BankScene& s) { s.b.tile(50, 51) = 2; }},
        {"too far above the water", 0.45f, 51.0f,
         [](BankScene& s) {
             for (int z = 49; z <= 53; ++z)
                 for (int x = 49; x <= 53; ++x) s.b.height(x, z) += 0.3f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BankScene s(c.peak, c.vertex_x);
        c.edit(s);
        OxMap map = s.b.build();
        const OxMap read = map;
        repair_varneth_banks(map);
        EXPECT_TRUE(same_bytes(map, read));
    }
}

TEST(BankRepair, GuardsAndGridPointsFollowTheirExactRules) {
    struct Case {
        const char* what;
        const char* code;
        float vertex_x;
        bool repaired;
    };
    const Case cases[] = {
        {"exactly 0.45 qualifies", nullptr, 51.0f, true},
        {"a lower-case citadel guards nothing", "oldcitadelkeep", 51.0f, true},
        {"a gate guards", "NorthGate", 51.0f, false},
        {"a rampart guards", "RampartWall", 51.0f, false},
        {"0.04 off a grid point is on it", nullptr, 51.04f, true},
        // 51.05f is 51.0499992 and so on the point; the next float is past 0.05.
        {"0.05 off a grid point is not", nullptr, std::nextafter(51.05f, 52.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BankScene s(0.45f, c.vertex_x);
        if (c.code) {
            OxPlacedObject o;
            o.object_code = c.code;
            o.pos = {51.5f, 0.0f, 51.5f};
            s.b.map.placed_objects.push_back(o);
        }
        OxMap map = s.b.build();
        repair_varneth_banks(map);
        EXPECT_EQ(map.terrain_vertices[s.on_point].color.r == 0.38f, c.repaired);
    }
}

TEST(BankRepair, BlurLowersAJaggedBankAndThePondRimSinksEvenWhenGuarded) {
    TerrainMapBuilder b("varneth", 0.0f, 0.0f);
    for (int row = 48; row <= 52; ++row)
        for (int col = 48; col <= 52; ++col) b.attr(col, row) = 0x04;
    b.height(50, 50) = 0.2f;  // a spike on the bank
    // The pond: a shallow point among deep ones, next to a guarded gate.
    for (int z = 129; z <= 133; ++z)
        for (int x = 238; x <= 242; ++x) b.height(x, z) = -0.5f;
    b.height(240, 131) = 0.05f;
    OxPlacedObject gate;
    gate.object_code = "PondGate";
    gate.pos = {240.0f, 0.0f, 131.0f};
    b.map.placed_objects.push_back(gate);
    OxMap map = b.build();
    repair_varneth_banks(map);
    EXPECT_LT(map.heights[50 * 256 + 50], 0.2f);
    EXPECT_GT(map.heights[50 * 256 + 50], 0.0f);
    EXPECT_GT(map.heights[49 * 256 + 50], 0.0f) << "the spike spreads into its marked neighbours";
    EXPECT_LT(map.heights[131 * 256 + 240], -0.18f + 1e-6f);
}

}  // namespace
}  // namespace zo
