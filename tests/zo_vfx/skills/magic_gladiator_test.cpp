// The magic gladiator's skills through their primitive calls, and the storm's vortex shells as
// written into the veil layer. Expected values are worked out by hand from the skills' formulas
// (python3 for the powers).
#include "zo_vfx/skills/classes/magic_gladiator.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

constexpr float kGladTestPi = 3.14159265358979f;
constexpr float kGladTestDeg = kGladTestPi / 180.0f;
constexpr glm::vec3 kGladEye(60.0f, 9.0f, 50.0f);
constexpr glm::vec3 kGladAt(60.0f, 1.03f, 60.0f);

struct GladRun {
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    test::SkillRecorder rec;

    template <typename F>
    GladRun& run(F&& emit) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        emit(*this);
        return *this;
    }
};

TEST(MagicGladiator, EveryLookRestsAtTheEndsOfItsTimeline) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 t = kGladAt + glm::vec3(3, 0, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float p : {0.0f, 1.0f, nan, 0.4f}) {
        GladRun r;
        r.run([&](GladRun& k) {
            VfxBatch& b = k.batch;
            vfx_skill_mana_rays(b, map, kGladAt, t, 0.0f, kGladEye, 1.0f, p);
            vfx_skill_fire_slash(b, k.fire, map, kGladAt, t, 0.0f, 1.0f, p);
            vfx_skill_flame_strike(b, k.fire, map, kGladAt, t, 0.0f, 1.0f, p);
            vfx_skill_spiral_slash(b, map, kGladAt, t, 0.0f, 1.0f, p);
            vfx_skill_gigantic_storm(b, map, kGladAt, t, 5.0f, kGladEye, 1.0f, p);
            vfx_skill_power_slash(b, map, kGladAt, t, 0.0f, kGladEye, 1.0f, p);
        });
        if (p == 0.4f) {
            // Lances 3, arcs 2 + 1 + 2 + 3, eruptions 1 + 3, and the storm's shells in the veil.
            EXPECT_EQ(r.rec.count("lance_cone"), 3u);
            EXPECT_EQ(r.rec.count("blade_arc"), 8u);
            EXPECT_EQ(r.rec.count("magma_eruption"), 4u);
            EXPECT_EQ(r.batch.veil.vertices.size(), 2109u);
        } else {
            EXPECT_TRUE(r.rec.calls.empty()) << p;
            EXPECT_TRUE(r.batch.veil.vertices.empty()) << p;
        }
    }
}

TEST(MagicGladiator, ManaRaysFanAroundTheHeading) {
    const OxMap map = test::vfx_flat_map(1.0f);
    struct Case { const char* what; glm::vec3 target; float yaw; float p; float heading; float length; };
    const Case cases[] = {
        // reach 0.3 + 0.7 min(1, 2.5 p); length reach clamp(dist, 5, 7.2)
        {"on the caster", kGladAt, 0.4f, 0.2f, 0.4f, 5.0f * 0.65f},
        {"twenty away", kGladAt + glm::vec3(0, 0, -20), 0.4f, 0.5f, kGladTestPi, 7.2f},
        {"six away, early", kGladAt + glm::vec3(6, 0, 0), 0.0f, 0.0f + 0.1f, 0.5f * kGladTestPi, 6.0f * 0.475f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GladRun r;
        r.run([&](GladRun& k) { vfx_skill_mana_rays(k.batch, map, kGladAt, c.target, c.yaw, kGladEye, 2.0f, c.p); });
        const auto lances = r.rec.all("lance_cone");
        const auto helices = r.rec.all("ribbon");
        const auto gems = r.rec.all("faceted_crystal");
        const auto sparks = r.rec.all("spark_streak");
        ASSERT_EQ(lances.size(), 3u);
        ASSERT_EQ(helices.size(), 3u);
        ASSERT_EQ(gems.size(), 3u);
        ASSERT_EQ(sparks.size(), 3u);
        const glm::vec3 S(kGladAt.x + 0.42f * std::sin(c.heading), 2.15f, kGladAt.z + 0.42f * std::cos(c.heading));
        const float spread[3] = {-18.0f, 0.0f, 18.0f};
        for (size_t i = 0; i < 3; ++i) {
            const float a = c.heading + spread[i] * kGladTestDeg;
            const glm::vec3 D(std::sin(a), 0.0f, std::cos(a));
            EXPECT_NEAR(glm::length(lances[i]->p0 - S), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::length(lances[i]->p1 - (S + c.length * D)), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::length(gems[i]->p0 - lances[i]->p1), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::length(sparks[i]->p1 + D), 0.0f, 1e-5f);
            // The helix winds 0.18 around the ray from its start to its tip.
            ASSERT_EQ(helices[i]->points, 14u);
            EXPECT_NEAR(glm::length(helices[i]->p0 - S), 0.18f, 1e-4f);
            EXPECT_NEAR(glm::length(helices[i]->p1 - lances[i]->p1), 0.18f, 1e-4f);
        }
    }
}

TEST(MagicGladiator, FireSlashCrossesArcsAndRunsFireAlongThem) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 t = kGladAt + glm::vec3(0, 0, 10);
    GladRun r;
    r.run([&](GladRun& k) { vfx_skill_fire_slash(k.batch, k.fire, map, kGladAt, t, 0.0f, 1.0f, 0.5f); });
    const auto arcs = r.rec.all("blade_arc");
    const auto runs = r.rec.all("fire_along_path");
    ASSERT_EQ(arcs.size(), 2u);
    ASSERT_EQ(runs.size(), 2u);
    // Strike centre 0.22 of the way, arcs 0.42 back from it.
    const glm::vec3 P(60.0f, 2.02f, 60.0f + 2.2f - 0.42f);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(glm::length(arcs[k]->p0 - P), 0.0f, 1e-4f);
        EXPECT_NEAR(arcs[k]->nums[3], k == 0 ? -0.1776f : 0.1776f, 1e-6f);
        EXPECT_EQ(runs[k]->points, 8u);
        EXPECT_NEAR(glm::length(runs[k]->p0 - P), 1.75f, 1e-4f);  // on the arc at radius 1.75
        EXPECT_NEAR(runs[k]->nums[2], 1.1f + 3.7f * float(k), 1e-5f);
    }
    const auto erupt = r.rec.all("magma_eruption");
    ASSERT_EQ(erupt.size(), 1u);
    EXPECT_NEAR(erupt[0]->p0.z, 62.2f, 1e-4f);
    EXPECT_EQ(erupt[0]->points, 22u);
}

TEST(MagicGladiator, FlameStrikeEruptionsStartOneAfterAnother) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 t = kGladAt + glm::vec3(10, 0, 0);
    struct Case { float p; bool arc; float arc_alpha; std::vector<float> q; };
    const Case cases[] = {
        {0.1f, true, 0.96f * 0.7f, {0.1f}},
        {0.45f, false, 0.0f, {0.45f, 0.38202247f, 0.29487179f}},
        {0.5f, false, 0.0f, {0.5f, 0.43820225f, 0.35897436f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        GladRun r;
        r.run([&](GladRun& k) { vfx_skill_flame_strike(k.batch, k.fire, map, kGladAt, t, 0.0f, 1.0f, c.p); });
        const auto arcs = r.rec.all("blade_arc");
        ASSERT_EQ(arcs.size(), c.arc ? 1u : 0u);
        if (c.arc) {
            EXPECT_NEAR(arcs[0]->colour.w, c.arc_alpha, 1e-5f);
        }
        const auto erupt = r.rec.all("magma_eruption");
        ASSERT_EQ(erupt.size(), c.q.size());
        const float reach[3] = {1.55f, 3.1f, 4.65f};
        for (size_t k = 0; k < erupt.size(); ++k) {
            EXPECT_NEAR(erupt[k]->nums[4], c.q[k], 1e-5f);
            EXPECT_NEAR(erupt[k]->p0.x, 60.0f + reach[k], 1e-4f);
            EXPECT_NEAR(erupt[k]->nums[0], 0.7f * float(k), 1e-6f);  // angle yaw + 0.7 k
        }
    }
}

TEST(MagicGladiator, SpiralSlashTravelsAndCounterSpins) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 t = kGladAt + glm::vec3(0, 0, 10);
    const float time = 0.1f;
    GladRun r;
    r.run([&](GladRun& k) { vfx_skill_spiral_slash(k.batch, map, kGladAt, t, 0.0f, time, 0.5f); });
    const auto arcs = r.rec.all("blade_arc");
    ASSERT_EQ(arcs.size(), 2u);
    const glm::vec3 C(60.0f, 1.98f, 60.0f + 10.0f * 0.60709744f);  // 0.5^0.72 of the way
    const float th = 16.0f * time;
    EXPECT_NEAR(glm::length(arcs[0]->p0 - C), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(arcs[0]->p1 - glm::vec3(std::sin(th), 0, std::cos(th))), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(arcs[1]->p1 - glm::vec3(std::sin(kGladTestPi - th), 0, std::cos(kGladTestPi - th))), 0.0f,
                1e-5f);
    EXPECT_EQ(r.rec.all("mach_vapor_cone").at(0)->p0, arcs[0]->p0);
}

GladRun storm(const OxMap& map, glm::vec3 centre, float radius, float time = 0.0f, size_t veil_prefill = 0) {
    GladRun r;
    r.batch.veil = test::vfx_prefilled_layer(veil_prefill, 0);
    r.batch.veil.velocities.resize(veil_prefill);
    r.run([&](GladRun& k) { vfx_skill_gigantic_storm(k.batch, map, kGladAt, centre, radius, kGladEye, time, 0.5f); });
    return r;
}

TEST(MagicGladiator, GiganticStormShellsAreWrittenWholeOrNotAtAll) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 T = kGladAt + glm::vec3(4, 0, 3);
    const GladRun r = storm(map, T, 5.0f);
    const VfxLayer& veil = r.batch.veil;
    ASSERT_EQ(veil.vertices.size(), 2109u);
    ASSERT_EQ(veil.indices.size(), 11664u);
    EXPECT_EQ(veil.velocities.size(), veil.vertices.size());
    test::expect_vfx_layer_sound(veil);
    // The first quad of shell 1 and its closing seam.
    EXPECT_EQ(veil.indices[3888], 703u);
    EXPECT_EQ(veil.indices[3889], 703u + 37u);
    EXPECT_EQ(veil.indices[3890], 704u);
    // At time 0 the bottom ring sits round T, the top one leans -0.18 in x.
    struct Case { size_t shell, ring, column; glm::vec3 pos; float u; };
    const Case cases[] = {
        {0, 0, 0, {64.0f + 0.85f * 0.72f, 1.04f, 63.0f}, 0.0f},
        {1, 0, 0, {64.0f + 0.85f * 0.94f, 1.04f, 63.0f}, 0.0f},
        {0, 18, 0, {64.0f - 0.18f + 2.95f * 0.72f, 5.69f, 63.0f}, 0.0f},
        {2, 18, 9, {64.0f - 0.18f, 5.69f, 63.0f + 2.95f * 1.16f}, 0.25f},
        {0, 0, 36, {64.0f + 0.85f * 0.72f, 1.04f, 63.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shell * 1000 + c.ring * 37 + c.column);
        const VfxVertex& v = veil.vertices[c.shell * 703 + c.ring * 37 + c.column];
        EXPECT_NEAR(glm::length(v.pos_ws - c.pos), 0.0f, 1e-4f);
        EXPECT_EQ(v.sub_mode, 26u);
        EXPECT_NEAR(v.uv_params.x, c.u, 1e-6f);
        EXPECT_NEAR(v.uv_params.y, float(c.ring) / 18.0f, 1e-6f);
        EXPECT_EQ(v.uv_params.w, 3.0f + float(c.shell));
        EXPECT_NEAR(v.normal_phase.y, 0.15f, 1e-6f);
        EXPECT_NEAR(v.color_primary.w, 0.92f, 1e-6f);  // e(0.5) = 1
    }

    // No room for all three: none, while the rest of the storm still draws.
    const GladRun full = storm(map, T, 5.0f, 0.0f, 128964);
    EXPECT_EQ(full.batch.veil.vertices.size(), 128964u);
    EXPECT_EQ(full.rec.count("terrain_sacred_seal"), 1u);
    EXPECT_EQ(full.rec.count("seal_light_extrusion"), 1u);
    EXPECT_EQ(full.rec.count("lightning_tendrils"), 12u);
    EXPECT_EQ(full.rec.count("ribbon"), 4u);
    EXPECT_EQ(storm(map, T, 5.0f, 0.0f, 128963).batch.veil.vertices.size(), 131072u);
}

TEST(MagicGladiator, GiganticStormCentreAndRadius) {
    const OxMap map = test::vfx_flat_map(1.0f);
    struct Case { const char* what; glm::vec3 centre; float radius; glm::vec3 at; float R; };
    const Case cases[] = {
        {"0.5 away", kGladAt + glm::vec3(0, 0, 0.5f), 5.0f, kGladAt, 5.0f},
        {"0.6 away", kGladAt + glm::vec3(0, 0, 0.6f), 5.0f, kGladAt + glm::vec3(0, 0, 0.6f), 5.0f},
        {"radius 3", kGladAt + glm::vec3(5, 0, 0), 3.0f, kGladAt + glm::vec3(5, 0, 0), 4.8f},
        {"radius 9", kGladAt + glm::vec3(5, 0, 0), 9.0f, kGladAt + glm::vec3(5, 0, 0), 6.4f},
        {"negative", kGladAt + glm::vec3(5, 0, 0), -1.0f, kGladAt + glm::vec3(5, 0, 0), 4.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GladRun r = storm(map, c.centre, c.radius);
        const auto seal = r.rec.all("terrain_sacred_seal");
        ASSERT_EQ(seal.size(), 1u);
        EXPECT_NEAR(glm::length(seal[0]->p0 - c.at), 0.0f, 1e-5f);
        EXPECT_NEAR(seal[0]->nums[0], 0.88f * c.R, 1e-5f);
        EXPECT_EQ(seal[0]->nums[2], 22.0f);
        const auto strokes = r.rec.all("lightning_tendrils");
        ASSERT_EQ(strokes.size(), 12u);
        for (size_t k = 0; k < 12; ++k) {
            EXPECT_NEAR(strokes[k]->p0.y, 1.0f + 5.4f, 1e-5f);
            EXPECT_NEAR(strokes[k]->p1.y, 1.08f, 1e-5f);
            EXPECT_EQ(strokes[k]->nums[2], k % 2 == 0 ? 2.0f : 0.0f);
        }
        // Stroke 0 at time 0 stands 0.28 R out on +x.
        EXPECT_NEAR(strokes[0]->p1.x, c.at.x + 0.28f * c.R, 1e-4f);
    }
}

TEST(MagicGladiator, PowerSlashTrailFollowsItsFront) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 t = kGladAt + glm::vec3(0, 0, 5);
    struct Case { float p; float L; float trail; };
    // L = p^0.76 clamp(5, 4.8, 6.4); the trail spans 0.9 min(L, 2.4).
    const Case cases[] = {{0.2f, 1.4714747f, 1.3243272f}, {0.5f, 2.9524817f, 2.16f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        GladRun r;
        r.run([&](GladRun& k) { vfx_skill_power_slash(k.batch, map, kGladAt, t, 0.0f, kGladEye, 1.0f, c.p); });
        const auto arcs = r.rec.all("blade_arc");
        const auto trails = r.rec.all("ribbon");
        ASSERT_EQ(arcs.size(), 3u);
        ASSERT_EQ(trails.size(), 3u);
        EXPECT_EQ(r.rec.count("spark_streak"), 15u);
        const float spread[3] = {-22.0f, 0.0f, 22.0f};
        for (size_t i = 0; i < 3; ++i) {
            const float a = spread[i] * kGladTestDeg;
            const glm::vec3 D(std::sin(a), 0, std::cos(a));
            const glm::vec3 E(60.0f + c.L * D.x, 0.0f, 60.0f + c.L * D.z);
            EXPECT_NEAR(glm::length(arcs[i]->p0 - (E - 0.45f * D + glm::vec3(0, 1.92f, 0))), 0.0f, 1e-4f);
            ASSERT_EQ(trails[i]->points, 10u);
            EXPECT_NEAR(std::hypot(trails[i]->p0.x - E.x, trails[i]->p0.z - E.z), 0.0f, 1e-4f);
            EXPECT_NEAR(std::hypot(trails[i]->p1.x - trails[i]->p0.x, trails[i]->p1.z - trails[i]->p0.z), c.trail, 1e-4f);
            EXPECT_NEAR(trails[i]->p1.y, 1.0f + 0.18f + 0.36f, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace zo
