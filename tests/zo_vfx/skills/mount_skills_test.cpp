// The mount skills: the two-phase earth quake with its own fire records, FireBreath and
// PlasmaStorm. Expected values are worked out by hand from the skills' formulas (python3 for the
// powers); the hashed placements are checked by their invariants, not by value.
#include "zo_vfx/skills/classes/mount_skills.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

constexpr glm::vec3 kMountEye(70.0f, 10.0f, 60.0f);

struct MountRun {
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    std::vector<VfxInstance> alpha;
    test::SkillRecorder rec;

    template <typename F>
    MountRun& run(F&& emit) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        emit(*this);
        return *this;
    }
};

constexpr glm::vec3 kQuakeAt(70.0f, 1.03f, 70.0f);

MountRun quake(const OxMap& map, float p, float radius = 4.0f, float yaw = 0.0f, float time = 1.3f,
               size_t fire_prefill = 0) {
    MountRun r;
    r.fire.resize(fire_prefill);
    r.run([&](MountRun& k) { vfx_skill_earth_quake(k.batch, k.fire, map, kQuakeAt, yaw, radius, kMountEye, time, p); });
    return r;
}

// Ash of the burst: kind 3 with the burst's own aspect (the lava spurts' ash has 1.35).
size_t quake_ash_count(const MountRun& r) {
    size_t n = 0;
    for (const WorldFireIn& f : r.fire) n += std::floor(f.params.x) == 3.0f && f.params.w == 1.45f;
    return n;
}

TEST(EarthQuake, PhasesFollowProgress) {
    const OxMap map = test::vfx_flat_map(1.0f);
    struct Case { float p; bool cracking; bool eruption; };
    const Case cases[] = {{0.3f, true, false}, {0.48f, true, true}, {0.7f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        const MountRun r = quake(map, c.p);
        // Phase A: 22 streaks along the spark spiral; phase B: the crater and the lava cracks.
        EXPECT_EQ(r.rec.count("spark_streak"), c.cracking ? 22u : 0u);
        EXPECT_EQ(r.rec.count("scorched_crater"), c.eruption ? 1u : 0u);
        if (!c.eruption) {
            EXPECT_EQ(r.rec.count("ribbon"), 5u * 2u + 9u);
            EXPECT_EQ(r.rec.count("faceted_rock"), 0u);
        }
        if (!c.cracking) {
            EXPECT_EQ(r.rec.count("ribbon"), 7u * 2u);
            EXPECT_EQ(r.rec.count("faceted_rock"), 14u);
            EXPECT_EQ(r.rec.count("basalt_monolith"), 4u * 2u + 3u);  // two on even cracks, one on odd
        }
        EXPECT_FALSE(r.fire.empty());
    }
    for (float p : {0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const MountRun r = quake(map, p);
        EXPECT_TRUE(r.rec.calls.empty()) << p;
        EXPECT_TRUE(r.fire.empty()) << p;
    }
}

TEST(EarthQuake, AshBurstsEarlyInTheEruptionOnly) {
    const OxMap map = test::vfx_flat_map(1.0f);
    EXPECT_EQ(quake_ash_count(quake(map, 0.47f)), 6u);  // c = 0.0306
    EXPECT_EQ(quake_ash_count(quake(map, 0.8f)), 0u);   // c = 1
    EXPECT_EQ(quake_ash_count(quake(map, 0.3f)), 0u);
}

TEST(EarthQuake, RingRadiusClampsAndTheCentreSitsAheadOfTheCaster) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* what; float radius; float yaw; float R; };
    const Case cases[] = {
        {"radius 2", 2.0f, 0.0f, 3.6f},    {"radius 3", 3.0f, 1.0f, 3.6f},  {"radius 4", 4.0f, 2.0f, 4.0f},
        {"radius 10", 10.0f, -1.0f, 4.5f}, {"negative", -5.0f, 0.5f, 3.6f}, {"nan", nan, 0.0f, 3.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // p = 0.7: the crater has grown in full, half size 0.74 R.
        const MountRun r = quake(map, 0.7f, c.radius, c.yaw);
        const auto crater = r.rec.all("scorched_crater");
        ASSERT_EQ(crater.size(), 1u);
        EXPECT_NEAR(crater[0]->nums[0], 0.74f * c.R, 1e-4f);
        EXPECT_NEAR(crater[0]->p0.x, kQuakeAt.x + 0.42f * std::sin(c.yaw), 1e-5f);
        EXPECT_NEAR(crater[0]->p0.z, kQuakeAt.z + 0.42f * std::cos(c.yaw), 1e-5f);
        EXPECT_EQ(crater[0]->nums[1], 15.0f);
    }
}

TEST(EarthQuake, MonolithsLeanOutwardAndSinkAtTheEnd) {
    const OxMap map = test::vfx_sloped_map();
    const MountRun r = quake(map, 0.62f, 4.0f, 0.7f);
    const glm::vec3 Q(kQuakeAt.x + 0.42f * std::sin(0.7f), 0.0f, kQuakeAt.z + 0.42f * std::cos(0.7f));
    const auto stones = r.rec.all("basalt_monolith");
    ASSERT_EQ(stones.size(), 11u);
    for (const test::PrimCall* s : stones) {
        const glm::vec2 out(s->p0.x - Q.x, s->p0.z - Q.z);
        EXPECT_GT(glm::dot(glm::vec2(s->p1.x, s->p1.z), out), 0.0f);  // the top tips away from the centre
        EXPECT_GT(s->p1.y, std::cos(0.52f + 0.17f) - 1e-3f);          // lean 0.18..0.52, roll at most 0.16
        EXPECT_LE(s->p0.y, test::vfx_sloped_height(s->p0.x, s->p0.z) + 1e-4f);
    }
    // p = 0.986: pillars have sunk (Z = 0.028) while the cracks, rocks and flames go on.
    const MountRun late = quake(map, 0.986f);
    EXPECT_EQ(late.rec.count("basalt_monolith"), 0u);
    EXPECT_EQ(late.rec.count("ribbon"), 14u);
    EXPECT_EQ(late.rec.count("faceted_rock"), 14u);
}

TEST(EarthQuake, FireRecordsKeepTheirKindsAndTheListCap) {
    const OxMap map = test::vfx_sloped_map();
    size_t seen = 0;
    for (float p : {0.05f, 0.2f, 0.3f, 0.45f, 0.48f, 0.55f, 0.7f, 0.9f})
        for (float t : {0.3f, 1.7f, 12.9f, -4.2f}) {
            const MountRun r = quake(map, p, 4.2f, 0.9f, t);
            for (const WorldFireIn& f : r.fire) {
                const float kind = std::floor(f.params.x);
                ASSERT_TRUE(kind == 0.0f || kind == 2.0f || kind == 3.0f) << f.params.x;
                ASSERT_LT(f.params.x, kind + 0.5f);
                ASSERT_GE(f.color.w, 0.012f);
                ASSERT_LE(f.color.w, 0.99f);
                ASSERT_TRUE(std::isfinite(f.pos_size.x) && std::isfinite(f.pos_size.y) && std::isfinite(f.pos_size.w));
            }
            seen += r.fire.size();
        }
    EXPECT_GT(seen, 0u);

    // A full list gets nothing more while every shape still draws.
    for (float p : {0.3f, 0.48f, 0.7f}) {
        SCOPED_TRACE(p);
        const MountRun open = quake(map, p);
        const MountRun full = quake(map, p, 4.0f, 0.0f, 1.3f, 8192);
        EXPECT_EQ(full.fire.size(), 8192u);
        ASSERT_EQ(full.rec.calls.size(), open.rec.calls.size());
        for (size_t i = 0; i < open.rec.calls.size(); ++i) EXPECT_EQ(full.rec.calls[i].prim, open.rec.calls[i].prim);
        EXPECT_GT(open.fire.size(), 2u);
        EXPECT_EQ(quake(map, p, 4.0f, 0.0f, 1.3f, 8190).fire.size(), 8192u);
    }
}

MountRun breath(const OxMap& map, glm::vec3 target, float p, float yaw = 0.0f, size_t alpha_prefill = 0) {
    MountRun r;
    r.alpha.resize(alpha_prefill);
    r.run([&](MountRun& k) {
        vfx_skill_fire_breath(k.batch, k.alpha, k.fire, map, kQuakeAt, target, yaw, kMountEye, 2.0f, p);
    });
    return r;
}

TEST(FireBreath, ReachGrowsToItsClampedLength) {
    const OxMap map = test::vfx_flat_map(1.0f);
    struct Case { const char* what; glm::vec3 target; float yaw; float p; glm::vec3 dir; float reach; };
    const Case cases[] = {
        {"first frames, far", kQuakeAt + glm::vec3(0, 0, 10), 0.0f, 0.1f, {0, 0, 1}, 0.25f * 4.8f},
        {"full, far", kQuakeAt + glm::vec3(-6, 0, 8), 0.0f, 0.5f, {-0.6f, 0, 0.8f}, 4.8f},
        {"full, near", kQuakeAt + glm::vec3(1, 0, 0), 0.0f, 0.7f, {1, 0, 0}, 2.4f},
        {"at the mouth: the yaw", kQuakeAt + glm::vec3(0.1f, 0, 0.1f), 0.5f * 3.14159265f, 0.5f, {1, 0, 0}, 2.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MountRun r = breath(map, c.target, c.p, c.yaw);
        const auto core = r.rec.all("ribbon");
        ASSERT_EQ(core.size(), 4u);  // the core, then three strands
        ASSERT_EQ(core[0]->points, 10u);
        const glm::vec3 M = kQuakeAt + glm::vec3(0.98f * c.dir.x, 1.06f, 0.98f * c.dir.z);
        const glm::vec3 F(kQuakeAt.x + c.reach * c.dir.x, 1.68f, kQuakeAt.z + c.reach * c.dir.z);
        EXPECT_NEAR(glm::length(core[0]->p0 - M), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(core[0]->p1 - F), 0.0f, 1e-4f);
        for (size_t s = 1; s < 4; ++s) EXPECT_EQ(core[s]->points, 28u);
        const auto fire = r.rec.all("fire_breath");
        ASSERT_EQ(fire.size(), 1u);
        EXPECT_NEAR(glm::length(fire[0]->p1 - F), 0.0f, 1e-4f);
        EXPECT_EQ(r.rec.count("spark_streak"), 64u);
    }
}

TEST(FireBreath, ScorchStartsAfterTheOpeningAndPuffsStopAtTheirLimit) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 target = kQuakeAt + glm::vec3(0, 0, 6);
    EXPECT_EQ(breath(map, target, 0.12f).rec.count("scorched_crater"), 0u);
    const MountRun opened = breath(map, target, 0.13f);
    const auto scorch = opened.rec.all("scorched_crater");
    ASSERT_EQ(scorch.size(), 1u);
    EXPECT_NEAR(scorch[0]->nums[0], 0.6475f, 1e-5f);
    // Growing on: at p = 0.8846 it is 1.85 (p - 0.12) / 0.88.
    EXPECT_NEAR(breath(map, target, 0.8846154f).rec.all("scorched_crater").at(0)->nums[0], 1.6074301f, 1e-4f);

    struct Case { size_t prefill; size_t after; };
    const Case cases[] = {{0, 3}, {4093, 4095}, {4095, 4095}, {5000, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefill);
        const MountRun r = breath(map, target, 0.5f, 0.0f, c.prefill);
        EXPECT_EQ(r.alpha.size(), c.after);
    }
    const MountRun r = breath(map, target, 0.5f);
    for (size_t k = 0; k < 3; ++k) {
        const VfxInstance& puff = r.alpha[k];
        const float f = float(k + 1) / 3.0f;
        EXPECT_EQ(puff.params.x, 20.0f);
        EXPECT_NEAR(puff.pos_size.w, 0.56f + 0.3f * f, 1e-6f);
        EXPECT_NEAR(puff.color.w, 0.32f, 1e-6f);  // e(0.5) = 1
    }
}

TEST(PlasmaStorm, RadiusClampsAndStrikesAlternateTheirSources) {
    const OxMap map = test::vfx_sloped_map();
    const glm::vec3 C(120, 0.0f, 110);
    const float hC = test::vfx_sloped_height(120, 110);
    struct Case { float radius; float half; };
    // p = 0.5: G = (0.42 + 0.6 0.5^0.45) R, crater half size 0.85 G.
    const Case cases[] = {{3.0f, 3.79777763f}, {9.0f, 5.25846134f}, {-2.0f, 3.79777763f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        MountRun r;
        r.run([&](MountRun& k) { vfx_skill_plasma_storm(k.batch, map, C, c.radius, kMountEye, 0.0f, 0.5f); });
        const auto crater = r.rec.all("scorched_crater");
        ASSERT_EQ(crater.size(), 1u);
        EXPECT_NEAR(crater[0]->nums[0], c.half, 1e-4f);
        EXPECT_NEAR(r.rec.all("dome").at(0)->nums[0], c.half / 0.85f, 1e-4f);
        const auto bolts = r.rec.all("lightning_tendrils");
        const auto crystals = r.rec.all("faceted_crystal");
        ASSERT_EQ(bolts.size(), 12u);
        ASSERT_EQ(crystals.size(), 12u);
        for (size_t k = 0; k < 12; ++k) {
            const glm::vec3 end = bolts[k]->p1;
            const float hk = test::vfx_sloped_height(end.x, end.z);
            EXPECT_NEAR(end.y, hk + 0.12f, 1e-4f);
            if (k % 2 == 0) {
                EXPECT_NEAR(bolts[k]->p0.y, hk + 4.8f, 1e-4f);
            } else {
                EXPECT_NEAR(glm::length(bolts[k]->p0 - glm::vec3(120, hC + 1.05f, 110)), 0.0f, 1e-4f);
            }
            EXPECT_NEAR(crystals[k]->p0.y, hk + 0.12f + 0.18f + 0.65f * 0.5f, 1e-4f);
        }
        // At time 0 strike 0 lies on +x at 0.28 G.
        EXPECT_NEAR(bolts[0]->p1.x, 120.0f + 0.28f * c.half / 0.85f, 1e-4f);
    }
}

}  // namespace
}  // namespace zo
