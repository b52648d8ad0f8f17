#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "zo_vfx/equipment/cape_solver.h"

namespace zo {
namespace {

OxCapeStripDef cape_test_strip(uint8_t cols, uint8_t rows, float width = 0.6f, float height = 0.9f) {
    OxCapeStripDef s;
    s.label = "Back";
    s.cols = cols;
    s.rows = rows;
    s.width_m = width;
    s.height_m = height;
    s.wind_scale = 1.0f;
    return s;
}

size_t cape_test_links(const CapeCloth& c, uint8_t kind) {
    size_t n = 0;
    for (const CapeConstraint& k : c.constraints) n += k.link_kind == kind;
    return n;
}

TEST(CapeSolver, GridSizesAndColliders) {
    struct Case { uint8_t cols, rows; size_t want_cols, want_rows; bool narrow; size_t colliders; };
    const Case cases[] = {
        {0, 0, 2, 2, true, 2},  {1, 5, 2, 5, true, 2},  {2, 1, 2, 2, true, 2},
        {3, 3, 3, 3, true, 2},  {4, 3, 4, 3, false, 6}, {255, 255, 64, 64, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.cols) << "x" << int(c.rows));
        const CapeCloth cloth = cape_cloth_new("Cape", cape_test_strip(c.cols, c.rows), glm::mat4(1.0f), {}, 0, 0.0f);
        EXPECT_EQ(cloth.cols, c.want_cols);
        EXPECT_EQ(cloth.rows, c.want_rows);
        EXPECT_EQ(cloth.narrow, c.narrow);
        EXPECT_EQ(cloth.colliders.size(), c.colliders);
        EXPECT_EQ(cloth.positions.size(), c.want_cols * c.want_rows);
        EXPECT_EQ(cloth.vertices.size(), c.want_cols * c.want_rows);
    }
}

TEST(CapeSolver, LinksOfSmallGrids) {
    const CapeCloth two = cape_cloth_new("Cape", cape_test_strip(2, 2), glm::mat4(1.0f), {}, 0, 0.0f);
    EXPECT_EQ(two.constraints.size(), 5u);
    EXPECT_EQ(cape_test_links(two, 6), 2u);  // vertical: spring and clamp
    EXPECT_EQ(cape_test_links(two, 3), 2u);  // horizontal: distance and spring
    EXPECT_EQ(cape_test_links(two, 1), 1u);  // the diagonal

    const CapeCloth big = cape_cloth_new("Cape", cape_test_strip(4, 4), glm::mat4(1.0f), {}, 0, 0.0f);
    size_t diagonals = 0, anti = 0;
    for (const CapeConstraint& k : big.constraints) {
        if (k.link_kind != 1) continue;
        if (k.link_b > k.link_a) ++diagonals;
        else {
            ++anti;
            EXPECT_GE(k.link_b, big.cols) << "no anti-diagonal reaches the top row";
        }
        EXPECT_FLOAT_EQ(k.min_len, 0.8f * k.rest_len);
    }
    EXPECT_EQ(diagonals, 9u);
    EXPECT_EQ(anti, 6u);
}

TEST(CapeSolver, NarrowStripsHaveNoDepthAndTheMeshPathIsNormalised) {
    const CapeCloth narrow = cape_cloth_new("CapeOfLord", cape_test_strip(3, 4), glm::mat4(1.0f), {}, 0, 0.0f);
    const CapeCloth wide = cape_cloth_new("CapeOfLord", cape_test_strip(4, 4), glm::mat4(1.0f), {}, 0, 0.0f);
    // Heading 0: the back axis is cloth +y; the anchor is the body origin.
    for (size_t i = narrow.cols; i < narrow.positions.size(); ++i) EXPECT_EQ(narrow.positions[i].y, 0.0f);
    for (size_t i = wide.cols; i < wide.positions.size(); ++i) EXPECT_EQ(wide.positions[i].y, 20.0f);
    EXPECT_EQ(narrow.cloth_mesh_path, "items/wings/capeoflord/cloth_back.oxmesh");
}

TEST(CapeSolver, FewBonesAnchorOnTheBody) {
    const glm::mat4 body = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 1.0f, 2.0f));
    std::vector<glm::mat4> palette(19, glm::translate(glm::mat4(1.0f), glm::vec3(100.0f)));
    for (size_t bones : {size_t(19), size_t(60)}) {  // 60 names more bones than the palette holds
        CapeCloth c = cape_cloth_new("Cape", cape_test_strip(5, 3), body, palette, bones, 0.0f);
        cape_cloth_vertices(c);
        // The top row's middle particle sits on the body origin; the others along the body's y axis.
        EXPECT_LT(glm::length(c.vertices[2].pos - glm::vec3(5.0f, 1.0f, 2.0f)), 1e-5f);
        EXPECT_NEAR(c.vertices[0].pos.y, 1.0f - 0.3f, 1e-5f);
        EXPECT_NEAR(c.vertices[4].pos.y, 1.0f + 0.3f, 1e-5f);
    }
}

TEST(CapeSolver, GustCentreHopsEveryTenTicks) {
    // 12 x 12 rows at rest below the top; heading 0 puts the wind on cloth +y, so force.y = weight.
    struct Case { uint32_t tick; size_t col, row; float weight; };
    const Case cases[] = {
        {0, 0, 3, 4.0f},  {9, 0, 3, 4.0f},  {9, 0, 5, 0.0f},  {5, 1, 4, 0.0f},
        {10, 5, 8, 6.0f}, {19, 5, 9, 6.0f}, {15, 5, 10, 5.0f}, {15, 8, 9, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tick " << c.tick << " at " << c.col << "," << c.row);
        CapeCloth cloth = cape_cloth_new("Cape", cape_test_strip(12, 12, 1.1f, 1.1f), glm::mat4(1.0f), {}, 0, 0.0f);
        cloth.colliders.clear();  // only the wind under test
        ASSERT_TRUE(cape_cloth_step(cloth, 1.0f, c.tick, glm::mat4(1.0f), {}, 0, 0.0f));
        EXPECT_NEAR(cloth.forces[c.row * 12 + c.col].y, c.weight, 1e-5f);
    }
    // 101 mod n when the grid holds fewer than 102 particles: 101 mod 36 = 29, cell (5, 4).
    CapeCloth small = cape_cloth_new("Cape", cape_test_strip(6, 6, 0.5f, 0.5f), glm::mat4(1.0f), {}, 0, 0.0f);
    small.colliders.clear();
    ASSERT_TRUE(cape_cloth_step(small, 1.0f, 12, glm::mat4(1.0f), {}, 0, 0.0f));
    EXPECT_NEAR(small.forces[4 * 6 + 5].y, 6.0f, 1e-5f);
}

TEST(CapeSolver, StepsKeepVerticalLinksInRangeAndFailOnAJump) {
    CapeCloth c = cape_cloth_new("Cape", cape_test_strip(6, 10), glm::mat4(1.0f), {}, 0, 0.0f);
    for (uint32_t tick = 0; tick < 300; ++tick) {
        const float t = 0.008f * float(tick);
        const glm::mat4 body = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.3f * std::sin(t), 0.0f, 0.1f * t)),
                                           0.4f * std::sin(2.0f * t), glm::vec3(0.0f, 1.0f, 0.0f));
        ASSERT_TRUE(cape_cloth_step(c, 0.6f * (1.0f + std::sin(t)), tick, body, {}, 0, 0.4f * std::sin(2.0f * t)));
        for (const CapeConstraint& k : c.constraints) {
            if (k.link_kind != 6 || k.link_b < c.cols) continue;
            const float len = glm::length(c.positions[k.link_b] - c.positions[k.link_a]);
            ASSERT_GE(len, 0.8f * k.rest_len - 1e-3f);
            ASSERT_LE(len, k.rest_len + 1e-3f);
        }
    }
    // Rest is 10 cm a row: 5 m is far past 20 rest lengths.
    const glm::mat4 jumped = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_FALSE(cape_cloth_step(c, 0.3f, 0, jumped, {}, 0, 0.0f));
}

// A body sphere pushes out the particle at its centre, wherever on the cloth it sits, and a sphere
// clear of the cloth leaves it as a cloth without spheres would be.
TEST(CapeSolver, BodySpheresPushOutTheParticlesInside) {
    const OxCapeStripDef strip = cape_test_strip(3, 8, 0.6f, 1.4f);
    CapeCloth free_cloth = cape_cloth_new("Cape", strip, glm::mat4(1.0f), {}, 0, 0.0f);
    free_cloth.colliders.clear();
    ASSERT_TRUE(cape_cloth_step(free_cloth, 0.0f, 0, glm::mat4(1.0f), {}, 0, 0.0f));
    struct Case {
        const char* name;
        size_t particle;  // the sphere sits on it; none: a metre away from the whole cloth
    };
    const Case cases[] = {
        {"on row 1", 4}, {"on row 4", 13}, {"on the last row's edge", 21}, {"on the last row", 22},
        {"clear of the cloth", SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 centre =
            c.particle == SIZE_MAX ? glm::vec3(0.0f, 0.0f, -300.0f) : free_cloth.positions.at(c.particle);
        CapeCloth cloth = cape_cloth_new("Cape", strip, glm::mat4(1.0f), {}, 0, 0.0f);
        // On an identity body a bone offset (x, y, z) cm lies at cloth (z, -y, x).
        cloth.colliders = {CapeCollider{0, glm::vec3(centre.z, -centre.y, centre.x), 35.0f}};
        ASSERT_TRUE(cape_cloth_step(cloth, 0.0f, 0, glm::mat4(1.0f), {}, 0, 0.0f));
        if (c.particle == SIZE_MAX) {
            EXPECT_EQ(cloth.positions, free_cloth.positions);
            continue;
        }
        EXPECT_GT(glm::length(cloth.positions[c.particle] - centre), 1.0f) << "left where it was: 0";
    }
}

TEST(CapeSolver, VerticesFallBackAndLeaveSkinningZero) {
    CapeCloth flat = cape_cloth_new("Cape", cape_test_strip(4, 4, 0.0f, 1.0f), glm::mat4(1.0f), {}, 0, 0.0f);
    cape_cloth_vertices(flat);
    static_assert(sizeof(flat.vertices[0]) == 72);
    for (const OxMeshVertex& v : flat.vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(v.tangent, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(v.weights, glm::vec4(0.0f));
        EXPECT_EQ(v.joints, (std::array<uint16_t, 4>{}));
    }
    EXPECT_EQ(flat.vertices.back().uv, glm::vec2(1.0f, 0.99f));

    CapeCloth c = cape_cloth_new("Cape", cape_test_strip(4, 4), glm::mat4(1.0f), {}, 0, 0.0f);
    cape_cloth_vertices(c);
    for (const OxMeshVertex& v : c.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(glm::vec3(v.tangent)), 1.0f, 1e-4f);
    }
}

TEST(CapeSolver, HostileStripsAndPoses) {
    // Zero height: degenerate, never fails, stays finite.
    CapeCloth flat = cape_cloth_new("Cape", cape_test_strip(8, 8, 0.5f, 0.0f), glm::mat4(1.0f), {}, 0, 0.0f);
    EXPECT_TRUE(flat.degenerate);
    for (uint32_t t = 0; t < 20; ++t) EXPECT_TRUE(cape_cloth_step(flat, 0.5f, t, glm::mat4(1.0f), {}, 0, 0.0f));

    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    OxCapeStripDef odd = cape_test_strip(255, 255, inf, nan);
    odd.wind_scale = nan;
    const CapeCloth bad = cape_cloth_new("\xff\xfe", odd, glm::mat4(1.0f), {}, 0, nan);
    EXPECT_TRUE(bad.degenerate);
    EXPECT_EQ(bad.positions.size(), 64u * 64u);

    CapeCloth c = cape_cloth_new("Cape", cape_test_strip(6, 8), glm::mat4(1.0f), {}, 0, 0.0f);
    const std::vector<glm::vec3> before = c.positions;
    glm::mat4 poisoned(1.0f);
    poisoned[3][0] = nan;
    EXPECT_TRUE(cape_cloth_step(c, 0.5f, 3, poisoned, {}, 0, 0.0f));
    EXPECT_EQ(c.positions, before);  // held, not poisoned
    EXPECT_TRUE(cape_cloth_step(c, nan, 3, glm::mat4(1.0f), {}, 0, inf));
    std::vector<glm::mat4> palette(30, glm::mat4(1.0f));
    palette[17][3] = glm::vec4(nan);
    EXPECT_TRUE(cape_cloth_step(c, 0.5f, 3, glm::mat4(1.0f), palette, 30, 0.0f));
    for (const glm::vec3& p : c.positions) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(CapeSolver, StepsAllocateNothing) {
    CapeCloth c = cape_cloth_new("Cape", cape_test_strip(16, 24), glm::mat4(1.0f), {}, 0, 0.0f);
    std::vector<glm::mat4> palette(60, glm::mat4(1.0f));
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (uint32_t t = 0; t < 48; ++t) cape_cloth_step(c, 0.3f, t, glm::mat4(1.0f), palette, 60, 0.0f);
    cape_pin_top_row(c, glm::mat4(1.0f), palette, 60);
    cape_cloth_vertices(c);
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
}

}  // namespace
}  // namespace zo
