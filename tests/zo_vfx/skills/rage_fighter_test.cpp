// The rage fighter's dash and burst skills, seen through their primitive calls. Expected values
// are worked out by hand from the skills' formulas (python3 for the powers and roots).
#include "zo_vfx/skills/classes/rage_fighter.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

constexpr float kFighterTestPi = 3.14159265358979f;
constexpr glm::vec3 kFighterEye(90.0f, 9.0f, 80.0f);

struct FighterRun {
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    test::SkillRecorder rec;

    template <typename F>
    FighterRun& run(F&& emit) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        emit(*this);
        return *this;
    }
};

enum class Fighter { Charge, ChainDrive, DragonSlasher, KillingBlow, DarkSide, DragonRoar, PhoenixShot, BeastUppercut };

FighterRun fighter_cast(Fighter which, const OxMap& map, glm::vec3 o, glm::vec3 t, float p, float yaw = 0.0f,
                        float radius = 4.0f, float time = 1.0f) {
    FighterRun r;
    r.run([&](FighterRun& k) {
        VfxBatch& b = k.batch;
        switch (which) {
        case Fighter::Charge: vfx_skill_charge(b, map, o, t, yaw, time, p); break;
        case Fighter::ChainDrive: vfx_skill_chain_drive(b, map, o, t, yaw, kFighterEye, time, p); break;
        case Fighter::DragonSlasher: vfx_skill_dragon_slasher(b, map, o, t, yaw, time, p); break;
        case Fighter::KillingBlow: vfx_skill_killing_blow(b, map, o, t, yaw, time, p); break;
        case Fighter::DarkSide: vfx_skill_dark_side(b, map, o, t, radius, kFighterEye, time, p); break;
        case Fighter::DragonRoar: vfx_skill_dragon_roar(b, k.fire, map, o, t, yaw, radius, kFighterEye, time, p); break;
        case Fighter::PhoenixShot: vfx_skill_phoenix_shot(b, k.fire, map, o, t, yaw, kFighterEye, time, p); break;
        case Fighter::BeastUppercut: vfx_skill_beast_uppercut(b, k.fire, map, o, t, yaw, kFighterEye, time, p); break;
        }
    });
    return r;
}

constexpr Fighter kAllFighterSkills[] = {Fighter::Charge,   Fighter::ChainDrive, Fighter::DragonSlasher,
                                         Fighter::KillingBlow, Fighter::DarkSide, Fighter::DragonRoar,
                                         Fighter::PhoenixShot, Fighter::BeastUppercut};

TEST(RageFighter, EnvelopeEndsDrawNothing) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 o(80, 1.03f, 80), t(83, 1.03f, 84);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Fighter f : kAllFighterSkills) {
        SCOPED_TRACE(int(f));
        for (float p : {0.0f, 1.0f, nan, -0.5f, 1.5f}) EXPECT_TRUE(fighter_cast(f, map, o, t, p).rec.calls.empty()) << p;
        EXPECT_FALSE(fighter_cast(f, map, o, t, 0.3f).rec.calls.empty());
    }
    // Charge rises over 1/11: 11 p = 0.0044 is below the floor, 0.0066 above it; 2.8 (1 - p) likewise.
    EXPECT_TRUE(fighter_cast(Fighter::Charge, map, o, t, 0.0004f).rec.calls.empty());
    EXPECT_FALSE(fighter_cast(Fighter::Charge, map, o, t, 0.0006f).rec.calls.empty());
    EXPECT_TRUE(fighter_cast(Fighter::Charge, map, o, t, 0.9983f).rec.calls.empty());
    EXPECT_FALSE(fighter_cast(Fighter::Charge, map, o, t, 0.998f).rec.calls.empty());
}

TEST(RageFighter, ChargeLanceAndRingsFollowThePath) {
    const OxMap map = test::vfx_sloped_map();
    const glm::vec3 o(100, test::vfx_sloped_height(100, 100) + 0.03f, 100);
    const float h_o = test::vfx_sloped_height(100, 100);
    struct Case { const char* what; glm::vec3 target; float yaw; float p; glm::vec3 dir; float lance; };
    // r = 0.35 + 0.65 * 2.2 p below p = 1/2.2, else 1; lance = r clamp(dist, 2.5, 6.2).
    const Case cases[] = {
        {"on the caster, yaw 0", o, 0.0f, 0.3f, {0, 0, 1}, 2.5f * 0.779f},
        {"on the caster, yaw pi/2", o, 0.5f * kFighterTestPi, 0.5f, {1, 0, 0}, 2.5f},
        {"ten away", o + glm::vec3(-6, 0, -8), 0.0f, 0.5f, {-0.6f, 0, -0.8f}, 6.2f},
        {"four away", o + glm::vec3(0, 0, 4), 1.0f, 0.6f, {0, 0, 1}, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FighterRun r = fighter_cast(Fighter::Charge, map, o, c.target, c.p, c.yaw);
        const auto lance = r.rec.all("lance_cone");
        ASSERT_EQ(lance.size(), 1u);
        EXPECT_EQ(lance[0]->layer, test::RecLayer::Both);
        const glm::vec3 P0(o.x, h_o + 1.02f, o.z);
        EXPECT_NEAR(glm::length(lance[0]->p0 - P0), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(lance[0]->p1 - (P0 + c.lance * c.dir)), 0.0f, 1e-4f);
        const auto rings = r.rec.all("mach_vapor_cone");
        ASSERT_EQ(rings.size(), 5u);
        const glm::vec3 Pt(c.target.x, test::vfx_sloped_height(c.target.x, c.target.z) + 1.02f, c.target.z);
        const float radii[5] = {0.87f, 0.7825f, 0.695f, 0.6075f, 0.52f};
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(rings[k]->layer, test::RecLayer::Add);
            EXPECT_NEAR(glm::length(rings[k]->p0 - (P0 + float(k) / 4.0f * (Pt - P0))), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::length(rings[k]->p1 - c.dir), 0.0f, 1e-5f);
            EXPECT_NEAR(rings[k]->nums[0], radii[k], 1e-5f);
        }
    }
}

TEST(RageFighter, ChainDriveArcsLiveOnTheirOwnClocks) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 o(80, 1.03f, 80), t(80, 1.03f, 84);
    // p = 0.5: clocks 1 (skipped), 0.818, 0.5, 0.182; weights 0.5455, 1, 1 (envelope 1).
    const FighterRun r = fighter_cast(Fighter::ChainDrive, map, o, t, 0.5f);
    const auto arcs = r.rec.all("blade_arc");
    ASSERT_EQ(arcs.size(), 3u);
    const float heights[3] = {-0.07f, 0.07f, 0.21f};
    const float alphas[3] = {0.94f * 0.54545456f, 0.94f, 0.94f};
    for (size_t n = 0; n < 3; ++n) {
        const int k = int(n) + 1;
        EXPECT_NEAR(arcs[n]->p0.y, 2.02f + heights[n], 1e-5f);
        EXPECT_NEAR(arcs[n]->p0.z, 84.0f - 0.32f, 1e-5f);
        EXPECT_NEAR(arcs[n]->colour.w, alphas[n], 1e-5f);
        EXPECT_NEAR(arcs[n]->nums[3], k % 2 == 0 ? -0.087f : 0.087f, 1e-6f);  // rise 0.15 s_k
        EXPECT_NEAR(arcs[n]->nums[6], float(k) + 9.0f, 1e-5f);               // phase k + 9 time
    }
    EXPECT_EQ(r.rec.count("ice_cluster"), 1u);
    const auto flakes = r.rec.all("snowflake");
    ASSERT_EQ(flakes.size(), 6u);
    const float R = 0.4f + 0.7f * 0.5f;
    for (size_t j = 0; j < 6; ++j) {
        EXPECT_NEAR(std::hypot(flakes[j]->p0.x - 80.0f, flakes[j]->p0.z - 84.0f), R, 1e-4f);
        EXPECT_EQ(flakes[j]->layer, test::RecLayer::Both);
    }
    EXPECT_NEAR(flakes[1]->p0.y - 2.02f, 0.3967f, 1e-4f);
    EXPECT_NEAR(flakes[3]->p0.y - 2.02f, -0.3703f, 1e-4f);
}

TEST(RageFighter, DragonSlasherHeadFliesTheStraightLineBetweenTheGroundPoints) {
    // A ridge between caster and target: the head ignores it.
    const OxMap map = test::vfx_sloped_map();
    const glm::vec3 o(100, 0.5f, 100), t(100, 3.5f, 110);
    struct Case { float p; float q; };
    const Case cases[] = {{0.1f, 0.2f}, {0.25f, 0.5f}, {0.6f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        const FighterRun r = fighter_cast(Fighter::DragonSlasher, map, o, t, c.p);
        const auto head = r.rec.all("dragon_head");
        ASSERT_EQ(head.size(), 1u);
        EXPECT_NEAR(head[0]->p0.z, 100.0f + 10.0f * c.q, 1e-4f);
        EXPECT_NEAR(head[0]->p0.y, 0.5f + 3.0f * c.q + 1.1f + 1.2f * (1.0f - c.q), 1e-4f);
        EXPECT_NEAR(glm::length(head[0]->p1 - glm::normalize(glm::vec3(0, -0.35f, 1))), 0.0f, 1e-5f);
        const auto dome = r.rec.all("dome");
        ASSERT_EQ(dome.size(), 1u);
        EXPECT_NEAR(dome[0]->nums[0], 0.65f + 1.85f * c.p, 1e-5f);
        EXPECT_NEAR(dome[0]->p0.y, test::vfx_sloped_height(100, 110) + 0.05f, 1e-4f);
        EXPECT_EQ(r.rec.count("blade_arc"), 1u);
    }
}

TEST(RageFighter, KillingBlowCrossesTwoArcsAtTheImpact) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 o(80, 1.03f, 80), t(90, 1.03f, 80);
    const FighterRun r = fighter_cast(Fighter::KillingBlow, map, o, t, 0.4f);
    const auto arcs = r.rec.all("blade_arc");
    ASSERT_EQ(arcs.size(), 2u);
    // Impact 0.68 of the way, 1.06 above ground; arcs 0.35 back toward the caster.
    for (const test::PrimCall* a : arcs) EXPECT_NEAR(glm::length(a->p0 - glm::vec3(86.8f - 0.35f, 2.06f, 80)), 0.0f, 1e-4f);
    EXPECT_NEAR(arcs[0]->nums[3], -0.1116f, 1e-6f);
    EXPECT_NEAR(arcs[1]->nums[3], 0.1116f, 1e-6f);
    EXPECT_EQ(arcs[0]->nums[5], 4.0f);
    EXPECT_EQ(arcs[1]->nums[5], 1.0f);
    const auto ring = r.rec.all("mach_vapor_cone");
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_NEAR(ring[0]->nums[0], 0.55f + 1.15f * 0.4f, 1e-5f);
}

TEST(RageFighter, AreaSkillsCentreAndClampTheirRadius) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 o(80, 1.03f, 80);
    struct Case { const char* what; glm::vec3 target; float radius; glm::vec3 centre; float dark_r; float roar_r; };
    const Case cases[] = {
        {"0.5 away", o + glm::vec3(0, 0, 0.5f), 4.0f, o, 4.0f, 4.0f},
        {"0.51 away", o + glm::vec3(0, 0, 0.51f), 4.0f, o + glm::vec3(0, 0, 0.51f), 4.0f, 4.0f},
        {"radius 2", o + glm::vec3(5, 0, 0), 2.0f, o + glm::vec3(5, 0, 0), 3.6f, 3.6f},
        {"radius 6", o + glm::vec3(5, 0, 0), 6.0f, o + glm::vec3(5, 0, 0), 4.8f, 4.6f},
        {"negative radius", o + glm::vec3(5, 0, 0), -3.0f, o + glm::vec3(5, 0, 0), 3.6f, 3.6f},
        {"nan radius", o + glm::vec3(5, 0, 0), std::numeric_limits<float>::quiet_NaN(), o + glm::vec3(5, 0, 0), 3.6f, 3.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FighterRun dark = fighter_cast(Fighter::DarkSide, map, o, c.target, 0.5f, 0.0f, c.radius);
        const auto seal = dark.rec.all("terrain_sacred_seal");
        ASSERT_EQ(seal.size(), 1u);
        EXPECT_NEAR(glm::length(seal[0]->p0 - c.centre), 0.0f, 1e-5f);
        EXPECT_NEAR(seal[0]->nums[0], 0.88f * c.dark_r, 1e-5f);
        EXPECT_EQ(seal[0]->nums[2], 8.0f);
        const FighterRun roar = fighter_cast(Fighter::DragonRoar, map, o, c.target, 0.5f, 0.0f, c.radius);
        const auto erupt = roar.rec.all("magma_eruption");
        ASSERT_EQ(erupt.size(), 1u);
        EXPECT_NEAR(erupt[0]->p0.x, c.centre.x, 1e-5f);
        EXPECT_NEAR(erupt[0]->p0.z, c.centre.z, 1e-5f);
        EXPECT_NEAR(erupt[0]->nums[1], 0.92f * c.roar_r, 1e-5f);
        EXPECT_EQ(erupt[0]->points, 30u);
    }
}

TEST(RageFighter, DarkSideStrikesRunOutAlongTheStarsChords) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 o(80, 1.03f, 80), t(86, 1.03f, 80);
    const float R = 4.0f;
    const FighterRun r = fighter_cast(Fighter::DarkSide, map, o, t, 0.5f, 0.0f, R);
    const auto lances = r.rec.all("lance_cone");
    const auto bolts = r.rec.all("lightning_tendrils");
    ASSERT_EQ(lances.size(), 5u);
    ASSERT_EQ(bolts.size(), 5u);
    // clock^0.6 of 1, 0.848, 0.609, 0.370, 0.130; weights 0, 0.4261, 1, 1, 0.9130; chord 2R sin(2pi/5).
    const float reach[5] = {1.0f, 0.90569937f, 0.74240369f, 0.55031919f, 0.29460224f};
    const float weight[5] = {0.0f, 0.42608696f, 1.0f, 1.0f, 0.91304348f};
    const float chord = 1.90211303f * R;
    for (size_t k = 0; k < 5; ++k) {
        const float th = 0.2f + float(k) * 2.0f * kFighterTestPi / 5.0f;
        const glm::vec3 S(86.0f + R * std::cos(th), 2.05f, 80.0f + R * std::sin(th));
        EXPECT_NEAR(glm::length(lances[k]->p0 - S), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(lances[k]->p1 - S), reach[k] * chord, 1e-4f);
        EXPECT_NEAR(lances[k]->colour.w, 0.94f * weight[k], 1e-5f);
        EXPECT_NEAR(glm::length(bolts[k]->p1 - lances[k]->p1), 0.0f, 1e-5f);
        EXPECT_EQ(bolts[k]->layer, test::RecLayer::Add);
    }
    // The tip of strike 0 is the point two places on: the star's next corner.
    const float th2 = 0.2f + 4.0f * kFighterTestPi / 5.0f;
    EXPECT_NEAR(glm::length(lances[0]->p1 - glm::vec3(86.0f + R * std::cos(th2), 2.05f, 80.0f + R * std::sin(th2))), 0.0f,
                1e-4f);
}

TEST(RageFighter, DragonRoarSpiralCarriesTheHeadAndItsBreath) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 o(80, 1.03f, 80), t(86, 1.03f, 80);
    const FighterRun r = fighter_cast(Fighter::DragonRoar, map, o, t, 0.8f, 0.3f, 4.0f, 2.0f);
    const auto ribbons = r.rec.all("ribbon");
    ASSERT_EQ(ribbons.size(), 1u);
    ASSERT_EQ(ribbons[0]->points, 22u);
    // Grown in full (g = 1): the last point rises 2.65 + 0.35 at radius 0.85 + 0.58 R.
    const glm::vec3 tip = ribbons[0]->path.back();
    EXPECT_NEAR(tip.y, 1.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(std::hypot(tip.x - 86.0f, tip.z - 80.0f), 0.85f + 0.58f * 4.0f, 1e-4f);
    const auto head = r.rec.all("dragon_head");
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0]->p0, tip);
    const auto breath = r.rec.all("fire_breath");
    ASSERT_EQ(breath.size(), 1u);
    EXPECT_EQ(breath[0]->p0, tip);
    EXPECT_NEAR(glm::length(breath[0]->p1 - tip), 2.0f, 1e-4f);
    EXPECT_NEAR(breath[0]->nums[0], 1.0f, 1e-6f);  // ground height at the centre
}

TEST(RageFighter, PhoenixFliesThenTheGroundErupts) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 o(80, 1.03f, 80), t(80, 1.03f, 88);
    struct Case { float p; bool bird; float bird_alpha; bool erupt; float erupt_p; };
    // e(0.65) = 0.98: the bird at the target with alpha 0.625 e, the eruption at (0.65 - 0.527) / 0.473.
    const Case cases[] = {
        {0.3f, true, 1.0f, false, 0.0f},
        {0.65f, true, 0.6125f, true, 0.26004228f},
        {0.75f, false, 0.0f, true, 0.47145877f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        const FighterRun r = fighter_cast(Fighter::PhoenixShot, map, o, t, c.p);
        const auto bird = r.rec.all("phoenix");
        ASSERT_EQ(bird.size(), c.bird ? 1u : 0u);
        EXPECT_EQ(r.rec.count("streaming_plume"), bird.size());
        EXPECT_EQ(r.rec.count("fire_breath"), bird.size());
        if (c.bird) {
            EXPECT_NEAR(bird[0]->nums[3], c.bird_alpha, 1e-5f);
        }
        if (c.p == 0.65f) {
            EXPECT_NEAR(glm::length(bird[0]->p0 - glm::vec3(80, 1.95f, 88)), 0.0f, 1e-4f);
        }
        const auto erupt = r.rec.all("magma_eruption");
        ASSERT_EQ(erupt.size(), c.erupt ? 1u : 0u);
        if (c.erupt) {
            EXPECT_NEAR(erupt[0]->nums[4], c.erupt_p, 1e-5f);
            EXPECT_EQ(erupt[0]->p0.z, 88.0f);
        }
    }
}

TEST(RageFighter, BeastUppercutArcsClimbOverTheEruption) {
    const OxMap map = test::vfx_flat_map(1.0f);
    const glm::vec3 o(80, 1.03f, 80), t(80, 1.03f, 90);
    const float p = 0.5f;
    const FighterRun r = fighter_cast(Fighter::BeastUppercut, map, o, t, p);
    const auto erupt = r.rec.all("magma_eruption");
    ASSERT_EQ(erupt.size(), 1u);
    EXPECT_NEAR(erupt[0]->p0.z, 87.2f, 1e-4f);
    const auto arcs = r.rec.all("blade_arc");
    ASSERT_EQ(arcs.size(), 3u);
    const float y0 = 1.0f + 0.75f + 1.45f * std::pow(p, 0.55f);
    // The side of +z is +x: k = -1, 0, 1 sit at x = 79.72, 80, 80.28.
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_NEAR(arcs[n]->p0.x, 80.0f + 0.28f * (float(n) - 1.0f), 1e-4f);
        EXPECT_NEAR(arcs[n]->p0.y, y0, 1e-4f);
        EXPECT_NEAR(glm::length(arcs[n]->p1 - glm::normalize(glm::vec3(0, 0.85f, 0.52f))), 0.0f, 1e-5f);
    }
    const auto column = r.rec.all("fire_breath");
    ASSERT_EQ(column.size(), 1u);
    EXPECT_NEAR(column[0]->p0.y, 1.1f, 1e-5f);
    EXPECT_NEAR(column[0]->p1.y, 3.55f, 1e-5f);
    EXPECT_EQ(column[0]->p0.x, column[0]->p1.x);
}

}  // namespace
}  // namespace zo
