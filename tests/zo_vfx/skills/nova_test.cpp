#include "zo_vfx/skills/classes/nova.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

constexpr glm::vec3 kNovaAt(60.0f, 7.0f, 70.0f);  // only x and z count
constexpr glm::vec3 kNovaEye(60.0f, 12.0f, 58.0f);

struct NovaRun {
    VfxBatch batch;
    test::SkillRecorder rec;
    NovaLight light;
    float h0 = 0.0f;

    void run(float elapsed, float duration, float radius, float fade = 1.0f, float time = 2.0f) {
        const OxMap map = test::flat_map(1.5f);
        h0 = ox_map_height_at(map, kNovaAt.x, kNovaAt.z);
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        vfx_skill_nova(light, batch, map, kNovaAt, radius, kNovaEye, time, elapsed, duration, fade);
    }
};

void nova_expect_vec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Nova, ChargeGrowsOnElapsedTime) {
    NovaRun n;
    n.run(0.3f, 2.0f, 5.0f);
    nova_expect_vec(n.light.position, {kNovaAt.x, n.h0 + 2.0388235f, kNovaAt.z});
    EXPECT_NEAR(n.light.radius_value, -17.529412f, 1e-4f);
    EXPECT_NEAR(n.rec.all("contrast_bed").at(0)->nums[0], 2.1455882f, 1e-4f);
    EXPECT_NEAR(n.rec.all("terrain_sacred_seal").at(0)->nums[0], 2.0014706f, 1e-4f);
    // Orb, three crystals, four rings and twenty streams, twenty-four sparks and four bolts; no burst.
    EXPECT_EQ(n.rec.count("elemental_sphere"), 1u);
    EXPECT_EQ(n.rec.count("faceted_crystal"), 3u);
    EXPECT_EQ(n.rec.count("ribbon"), 24u);
    EXPECT_EQ(n.rec.count("spark_streak"), 24u);
    EXPECT_EQ(n.rec.count("lightning_tendrils"), 4u);
    EXPECT_EQ(n.rec.count("nova_dome"), 0u);
    EXPECT_TRUE(n.batch.add.vertices.empty());
    // The streams end on the ground, G above it, and start at the orb's height.
    for (const test::PrimCall* c : n.rec.all("ribbon")) {
        if (c->points != 9) continue;
        EXPECT_NEAR(c->p0.y, n.h0 + 2.0388235f, 1e-4f);
        EXPECT_GE(c->p1.y, n.h0 + 0.25f - 1e-4f);
        EXPECT_LE(c->p1.y, n.h0 + 2.2f + 1e-4f);
    }
}

TEST(Nova, BurstStartsAtTheChargeEndWhateverTheDuration) {
    for (float duration : {0.9f, 3.0f}) {
        SCOPED_TRACE(duration);
        NovaRun n;
        n.run(0.68f, duration, 10.0f);
        nova_expect_vec(n.light.position, {kNovaAt.x, n.h0 + 1.68f, kNovaAt.z});
        EXPECT_EQ(n.light.radius_value, -32.0f);
        EXPECT_NEAR(n.rec.all("contrast_bed").at(0)->nums[0], 0.78f, 1e-5f);
        EXPECT_NEAR(n.rec.all("terrain_ribbon_ring").at(0)->nums[1], 0.75f, 1e-5f);
        // Four tilted rings of 25 points, radius 0.56 round the ring centre.
        const glm::vec3 centre(kNovaAt.x, n.h0 + 1.48f, kNovaAt.z);
        size_t rings = 0;
        for (const test::PrimCall* c : n.rec.all("ribbon"))
            if (c->points == 25) {
                ++rings;
                EXPECT_NEAR(glm::length(c->p0 - centre), 0.56f, 1e-4f);
                EXPECT_NEAR(glm::length(c->p1 - c->p0), 0.0f, 1e-4f);  // the ring closes on itself
            }
        EXPECT_EQ(rings, 4u);
        EXPECT_EQ(n.rec.count("ribbon"), 4u + 48u);
        EXPECT_EQ(n.rec.count("lightning_tendrils"), 16u);
        EXPECT_EQ(n.rec.count("spark_streak"), 96u);
        EXPECT_EQ(n.rec.count("faceted_crystal"), 36u);
        EXPECT_EQ(n.rec.count("nova_dome"), 2u);
    }
    NovaRun before;
    before.run(0.6799f, 3.0f, 10.0f);
    EXPECT_EQ(before.rec.count("nova_dome"), 0u);
}

TEST(Nova, BurstSizeAndTimeline) {
    struct Case { float radius; float r_max; };
    for (const Case& c : {Case{4.0f, 9.8f}, Case{15.0f, 11.6f}, Case{10.5f, 10.5f}, Case{1e9f, 11.6f},
                          Case{-1e9f, 9.8f}, Case{std::nanf(""), 9.8f}}) {
        SCOPED_TRACE(c.radius);
        EXPECT_NEAR(nova_burst_shape(3.0f, 3.0f, c.radius).r_max, c.r_max, 1e-5f);
        NovaRun n;
        n.run(3.0f, 3.0f, c.radius);  // e = 1: the wave at its full size
        EXPECT_NEAR(n.rec.all("terrain_ribbon_ring").at(0)->nums[1], c.r_max, 1e-4f);
        // The seal stops at 6.4, the inner dome at 3.4.
        EXPECT_NEAR(n.rec.all("terrain_sacred_seal").at(0)->nums[0], 6.4f, 1e-5f);
        EXPECT_NEAR(n.rec.all("nova_dome").at(1)->nums[1], 3.4f, 1e-5f);
    }
    // Duration 0.9 takes the 0.35 s floor: e = 0.22 / 0.35 at elapsed 0.9.
    for (float duration : {0.9f, 0.0f, -5.0f, std::nanf("")}) {
        SCOPED_TRACE(duration);
        EXPECT_NEAR(nova_burst_shape(0.9f, duration, 10.0f).e, 0.6285714f, 1e-5f);
        NovaRun n;
        n.run(0.9f, duration, 10.0f);
        EXPECT_NEAR(n.rec.all("seal_light_extrusion").at(0)->nums[1], 1.8121429f, 1e-4f);
    }
    EXPECT_NEAR(nova_burst_shape(3.0f, 3.0f, 10.0f).e, 1.0f, 1e-6f);
}

TEST(Nova, GroundDiscIsWrittenThroughTheLayerAppend) {
    NovaRun n;
    n.run(0.68f, 3.0f, 10.0f, 0.5f);
    const VfxLayer& add = n.batch.add;  // every primitive only records, so the add layer holds the disc
    ASSERT_EQ(add.vertices.size(), 361u);
    ASSERT_EQ(add.indices.size(), 1944u);
    EXPECT_EQ(add.velocities.size(), add.vertices.size());
    for (uint32_t i : add.indices) ASSERT_LT(i, 361u);
    const float fb = 0.5f;  // e = 0
    for (const VfxVertex& v : add.vertices) {
        EXPECT_EQ(v.sub_mode, 22u);
        EXPECT_EQ(v.uv_params.z, 0.04f);
        EXPECT_EQ(v.uv_params.w, 2.0f);
        EXPECT_EQ(v.normal_phase, glm::vec4(0, 1, 0, 0.7f));
        EXPECT_NEAR(v.color_primary.a, 0.96f * fb, 1e-6f);
        EXPECT_NEAR(v.pos_ws.y, n.h0 + 0.042f, 1e-5f);
    }
    nova_expect_vec(add.vertices.front().pos_ws, {kNovaAt.x - 0.75f, n.h0 + 0.042f, kNovaAt.z - 0.75f});
    nova_expect_vec(add.vertices[18].pos_ws, {kNovaAt.x + 0.75f, n.h0 + 0.042f, kNovaAt.z - 0.75f});
    nova_expect_vec(add.vertices.back().pos_ws, {kNovaAt.x + 0.75f, n.h0 + 0.042f, kNovaAt.z + 0.75f});
    EXPECT_EQ(add.vertices[19].uv_params.y, 1.0f / 18.0f);
    // Cell 0: (0, 19, 1), (1, 19, 20).
    EXPECT_EQ(std::vector<uint32_t>(add.indices.begin(), add.indices.begin() + 6),
              (std::vector<uint32_t>{0, 19, 1, 1, 19, 20}));
}

TEST(Nova, FullAddLayerSkipsOnlyTheDisc) {
    NovaRun reference;
    reference.run(1.0f, 3.0f, 10.0f);
    struct Case { size_t vertices, indices; bool disc; };
    const Case cases[] = {{kVfxLayerMaxVertices - 361, 0, true}, {kVfxLayerMaxVertices - 360, 0, false},
                          {0, kVfxLayerMaxIndices - 1944, true}, {0, kVfxLayerMaxIndices - 1943, false},
                          {kVfxLayerMaxVertices, kVfxLayerMaxIndices, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << " " << c.indices);
        NovaRun n;
        n.batch.add = test::vfx_prefilled_layer(c.vertices, c.indices);
        n.batch.add.velocities.resize(c.vertices / 2);  // a short velocity list from earlier writers
        n.run(1.0f, 3.0f, 10.0f);
        EXPECT_EQ(n.batch.add.vertices.size(), c.vertices + (c.disc ? 361u : 0u));
        EXPECT_EQ(n.batch.add.indices.size(), c.indices + (c.disc ? 1944u : 0u));
        if (c.disc) {
            EXPECT_EQ(n.batch.add.velocities.size(), n.batch.add.vertices.size());
            for (size_t i = c.indices; i < n.batch.add.indices.size(); ++i)
                ASSERT_GE(n.batch.add.indices[i], c.vertices);
        }
        EXPECT_EQ(n.rec.calls.size(), reference.rec.calls.size());  // every other shape is still attempted
    }
}

TEST(Nova, EnvelopeAndHostileClocks) {
    NovaRun quiet;
    quiet.run(0.3f, 2.0f, 5.0f, 0.005f);
    EXPECT_TRUE(quiet.rec.calls.empty());
    EXPECT_NEAR(quiet.light.radius_value, -17.529412f, 1e-4f);  // the light is still handed back
    struct Case { const char* what; float elapsed, duration, radius, fade, time; };
    const float nan = std::nanf("");
    const Case cases[] = {{"negative elapsed", -4.0f, 2.0f, 5.0f, 1.0f, 1.0f},
                          {"nan elapsed", nan, 2.0f, 5.0f, 1.0f, 1.0f},
                          {"nan duration", 1.2f, nan, 5.0f, 1.0f, 1.0f},
                          {"zero duration", 1.2f, 0.0f, 5.0f, 1.0f, 1.0f},
                          {"huge radius", 1.2f, 2.0f, 1e9f, 1.0f, 1.0f},
                          {"nan fade", 1.2f, 2.0f, 5.0f, nan, 1.0f},
                          {"nan time", 1.2f, 2.0f, 5.0f, 1.0f, nan}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NovaRun n;
        n.run(c.elapsed, c.duration, c.radius, c.fade, c.time);
        EXPECT_TRUE(std::isfinite(n.light.position.y) && std::isfinite(n.light.radius_value));
        EXPECT_LE(n.batch.add.vertices.size(), 361u);
    }
    NovaRun early;
    early.run(-4.0f, 2.0f, 5.0f);
    EXPECT_EQ(early.light.radius_value, -14.0f);  // s clamps to 0
}

}  // namespace
}  // namespace zo
