// The defence towers' shots and standing glows through the recording primitive table.
#include "zo_vfx/skills/global/bastion_shots.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"

namespace zo {
namespace {

constexpr float kTowerTestGround = 1.0f;
constexpr glm::vec3 kTowerTestFrom(10.0f, 2.0f, 10.0f);
constexpr glm::vec3 kTowerTestTo(14.0f, 1.0f, 13.0f);
constexpr glm::vec3 kTowerTestEye(20.0f, 9.0f, 0.0f);

struct TowerRun {
    OxMap map = test::flat_map(kTowerTestGround);
    VfxBatch batch;
    test::SkillRecorder rec;

    void shot(uint8_t type, uint8_t rank, uint8_t spec, float p, float time = 0.3f) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        vfx_bastion_tower_shot(batch, map, type, rank, spec, kTowerTestFrom, kTowerTestTo, p, time, kTowerTestEye);
    }
    void glow(uint8_t slot, uint8_t type, uint8_t rank, uint8_t spec, float time = 0.5f) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        vfx_bastion_tower_effect(batch, map, {30.0f, kTowerTestGround, 30.0f}, slot, type, rank, spec, time,
                                 kTowerTestEye);
    }
};

TEST(BastionTowerShot, RankBytesClampAndUnknownTypesAreGolems) {
    struct Case { uint8_t rank; size_t bolts; float width; };
    // Sentinel bolts: 2 up to rank 2, 3 at ranks 3 and 4; half width (0.088 + 0.014 r)(0.85 + 0.14 r).
    const Case cases[] = {{0, 2, 0.102f * 0.99f}, {1, 2, 0.102f * 0.99f}, {4, 3, 0.144f * 1.41f},
                          {7, 3, 0.144f * 1.41f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rank));
        TowerRun r;
        r.shot(1, c.rank, 0, 0.2f);
        const auto bolts = r.rec.all("ribbon");
        ASSERT_EQ(bolts.size(), c.bolts);
        EXPECT_NEAR(bolts[0]->nums[0], c.width, 1e-5f);
        EXPECT_EQ(bolts[0]->points, 14u);
    }
    for (uint8_t type : {0, 5, 9, 255}) {
        SCOPED_TRACE(int(type));
        TowerRun r;
        r.shot(type, 2, 0, 0.5f);
        ASSERT_FALSE(r.rec.calls.empty());
        EXPECT_EQ(r.rec.calls[0].prim, "lightning_tendrils");
        EXPECT_EQ(r.rec.calls[0].points, 16u) << "the earth bolt";
        EXPECT_EQ(r.rec.count("magma_extrusion"), 1u);
    }
}

TEST(BastionTowerShot, FullLayersDrawNothing) {
    struct Case { size_t add, veil; bool draws; };
    const Case cases[] = {{128472, 0, true}, {128473, 0, false}, {0, 129272, true}, {0, 129273, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.add << " / " << c.veil);
        for (uint8_t type = 1; type <= 5; ++type) {
            TowerRun r;
            r.batch.add.vertices.resize(c.add);
            r.batch.veil.vertices.resize(c.veil);
            r.shot(type, 4, 1, 0.6f);
            EXPECT_EQ(!r.rec.calls.empty(), c.draws) << "type " << int(type);
        }
    }
}

TEST(BastionTowerShot, SecondMortarArcStartsAfter016AimedPastTheTarget) {
    struct Case { float p; uint8_t rank, spec; size_t arcs; };
    const Case cases[] = {{0.01f, 4, 1, 0}, {0.165f, 4, 1, 1}, {0.2f, 4, 1, 2}, {0.2f, 4, 2, 1}, {0.2f, 3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " rank " << int(c.rank) << " spec " << int(c.spec));
        TowerRun r;
        r.shot(3, c.rank, c.spec, c.p);
        EXPECT_EQ(r.rec.count("ribbon"), c.arcs);
    }
    TowerRun r;
    r.shot(3, 4, 1, 0.2f);
    const auto arcs = r.rec.all("ribbon");
    ASSERT_EQ(arcs.size(), 2u);
    // python3: e = 0.04 / 0.56; S + e (T + (0.85, 0, -0.65) - S) + (0, 4 e (1 - e) 3.9, 0).
    EXPECT_NEAR(arcs[1]->p1.x, 10.34642857f, 1e-4f);
    EXPECT_NEAR(arcs[1]->p1.y, 2.96326531f, 1e-4f);
    EXPECT_NEAR(arcs[1]->p1.z, 10.16785714f, 1e-4f);
    EXPECT_EQ(r.rec.count("faceted_crystal"), 2u) << "a glowing shell on each arc at rank 4";
}

TEST(BastionTowerShot, FadeAndImpactTiming) {
    TowerRun end;
    end.shot(2, 2, 0, 1.0f);
    for (const test::PrimCall& c : end.rec.calls) EXPECT_EQ(c.colour.a, 0.0f) << c.prim;
    EXPECT_EQ(end.rec.count("ice_cluster"), 0u) << "no shard strength at the end";
    struct Case { float p; size_t seals; size_t head_sparks; };
    const Case cases[] = {{0.39f, 0, 1}, {0.4f, 1, 1}, {0.73f, 1, 0}};  // head spark while 1.35 p < 0.98
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        TowerRun r;
        r.shot(1, 2, 0, c.p);
        EXPECT_EQ(r.rec.count("terrain_sacred_seal"), c.seals);
        EXPECT_EQ(r.rec.count("spark_streak"), c.head_sparks + (c.seals ? 6u : 0u));
    }
}

TEST(BastionTowerEffect, SlotsTurnInOppositeSensesAndPylonRanks) {
    TowerRun even, odd;
    even.glow(2, 1, 2, 0);
    odd.glow(3, 1, 2, 0);
    const auto s2 = even.rec.all("terrain_sacred_seal"), s3 = odd.rec.all("terrain_sacred_seal");
    ASSERT_EQ(s2.size(), 1u);
    ASSERT_EQ(s3.size(), 1u);
    // w = (0.42 + 0.12 r) t, negated for odd slots; the ring starts at -1.4 w.
    EXPECT_NEAR(s2[0]->nums[1], 0.66f * 0.5f, 1e-6f);
    EXPECT_NEAR(s3[0]->nums[1], -0.66f * 0.5f, 1e-6f);
    EXPECT_NEAR(even.rec.all("terrain_ribbon_ring")[0]->nums[3], -1.4f * 0.33f, 1e-6f);
    EXPECT_NEAR(odd.rec.all("terrain_ribbon_ring")[0]->nums[3], 1.4f * 0.33f, 1e-6f);

    struct Case { uint8_t rank; float layer; size_t arcs; size_t light; };
    const Case cases[] = {{2, 21.0f, 2, 0}, {3, 24.0f, 3, 1}, {4, 24.0f, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rank));
        TowerRun r;
        r.glow(1, 4, c.rank, 0);
        EXPECT_EQ(r.rec.all("terrain_sacred_seal")[0]->nums[2], c.layer);
        EXPECT_EQ(r.rec.count("lightning_tendrils"), c.arcs);
        EXPECT_EQ(r.rec.count("seal_light_extrusion"), c.light);
        EXPECT_EQ(r.rec.count("faceted_crystal"), size_t(c.rank) + 1);
    }
}

TEST(BastionTowerEffect, GuardAndGolemBranches) {
    struct Case { size_t add, veil; bool draws; };
    const Case guard[] = {{128872, 0, true}, {128873, 0, false}, {0, 129872, true}, {0, 129873, false}};
    for (const Case& c : guard) {
        TowerRun r;
        r.batch.add.vertices.resize(c.add);
        r.batch.veil.vertices.resize(c.veil);
        r.glow(0, 5, 4, 2);
        EXPECT_EQ(!r.rec.calls.empty(), c.draws) << c.add << " / " << c.veil;
    }
    TowerRun shield;
    shield.glow(0, 7, 4, 1);
    EXPECT_EQ(shield.rec.count("aegis_shield_arc"), 3u);
    EXPECT_EQ(shield.rec.all("terrain_sacred_seal")[0]->nums[2], 18.0f);
    TowerRun banner;
    banner.glow(0, 0, 4, 2);
    const auto rings = banner.rec.all("terrain_ribbon_ring");
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_NEAR(rings[1]->nums[1], 6.45f, 1e-6f) << "the banner's reach does not scale with the seal";
    EXPECT_EQ(banner.rec.all("terrain_sacred_seal")[0]->nums[2], 1.0f);
    EXPECT_EQ(banner.rec.count("faceted_crystal"), 4u + 4u);
}

}  // namespace
}  // namespace zo
