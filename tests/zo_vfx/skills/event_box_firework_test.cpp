// The event box firework: its envelope, the records it appends to the additive list and the
// triangles it leaves to the batch, against values computed by hand (python3).
#include "zo_vfx/skills/global/event_box_firework.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"

namespace zo {
namespace {

constexpr float kFwTestGround = 1.5f;
constexpr glm::vec3 kFwTestBox(100.0f, 7.0f, 100.0f);
constexpr glm::vec3 kFwTestEye(110.0f, 9.0f, 90.0f);

struct FwRun {
    OxMap map = test::flat_map(kFwTestGround);
    VfxBatch batch;
    std::vector<VfxInstance> additive;
    test::SkillRecorder rec;

    void run(float p, float time = 0.0f) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        vfx_skill_event_box_firework(batch, additive, map, kFwTestBox, kFwTestEye, time, p);
    }
};

void fw_expect_near(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(EventBoxFirework, EnvelopeEndsDrawNothing) {
    for (float p : {0.0f, 1.0f, 0.0002f, 0.9988f, -0.5f, 1.5f}) {
        SCOPED_TRACE(p);
        FwRun r;
        r.run(p);
        EXPECT_TRUE(r.additive.empty());
        EXPECT_TRUE(r.rec.calls.empty());
    }
}

TEST(EventBoxFirework, EarlyShowHasHaloEmbersAndTwoRockets) {
    FwRun r;
    r.run(0.1f);
    // Halo, ten embers and the heads of the rockets launched at 0 and 0.07.
    ASSERT_EQ(r.additive.size(), 13u);
    const VfxInstance& halo = r.additive[0];
    EXPECT_EQ(halo.params, glm::vec4(15.0f, 0.1f, 0.0f, 3.65f));
    fw_expect_near(glm::vec3(halo.pos_size), {100.0f, kFwTestGround + 1.48f, 100.0f});
    EXPECT_NEAR(halo.color.a, 0.342f, 1e-5f);  // 0.76 e2, e2 = 7.5 (0.1 - 0.04)
    for (size_t i = 1; i <= 10; ++i) EXPECT_EQ(r.additive[i].params.x, 18.0f);
    EXPECT_EQ(r.additive[1].color, glm::vec4(0.52f, 2.45f, 1.42f, r.additive[1].color.a));
    // python3: the rocket path P(q) at q = 0.1 / 0.17 and q = 0.03 / 0.19.
    const VfxInstance& head0 = r.additive[11];
    const VfxInstance& head1 = r.additive[12];
    EXPECT_EQ(head0.params.x, 22.0f);
    fw_expect_near(glm::vec3(head0.pos_size), {99.97398806f, 4.83011514f, 100.09142249f});
    fw_expect_near(glm::vec3(head1.pos_size), {99.87413021f, 2.83744917f, 99.95701018f});
    EXPECT_EQ(head0.color, glm::vec4(2.9f, 1.68f, 0.38f, 0.96f));
    EXPECT_NEAR(glm::length(glm::vec3(head0.params.y, head0.params.z, head0.params.w)), 1.0f, 1e-5f);

    EXPECT_EQ(r.rec.count("terrain_sacred_seal"), 1u);
    EXPECT_EQ(r.rec.count("terrain_ribbon_ring"), 1u);
    const auto trails = r.rec.all("ribbon");
    ASSERT_EQ(trails.size(), 2u);
    for (const test::PrimCall* t : trails) {
        EXPECT_EQ(t->layer, test::RecLayer::Add);
        EXPECT_EQ(t->points, 10u);
        EXPECT_NEAR(t->nums[0], 0.055f, 1e-6f);
    }
    fw_expect_near(trails[0]->p0, glm::vec3(head0.pos_size));
    EXPECT_EQ(r.rec.count("dome"), 0u);
}

TEST(EventBoxFirework, BurstsAppendStarsAndGlitterWithoutACap) {
    struct Case { float p; size_t records; size_t domes; bool ground; };
    // python3 counts: halo and embers 11, heads, 2 flashes + 26 stars a burst, glitter for even stars
    // past 0.26 of a burst whose sparkle exceeds 0.04 (time 0).
    const Case cases[] = {{0.5f, 110, 1, true}, {0.1f, 13, 0, true}, {0.7f, 113, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        FwRun r;
        r.additive.resize(9000);  // already past what the upload draws: the emitter appends anyway
        r.run(c.p);
        EXPECT_EQ(r.additive.size() - 9000, c.records);
        EXPECT_EQ(r.rec.count("dome"), c.domes);
        EXPECT_EQ(r.rec.count("terrain_sacred_seal"), c.ground ? 1u : 0u);
    }
}

}  // namespace
}  // namespace zo
