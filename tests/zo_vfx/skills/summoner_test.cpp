// The summoner's emitters against hand-computed values, through the recording primitive table.
#include "zo_vfx/skills/classes/summoner.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

constexpr float kSmnGround = 1.5f;
constexpr glm::vec3 kSmnEye(60.0f, 12.0f, 48.0f);

struct SummonerRun {
    OxMap map = test::flat_map(kSmnGround);
    VfxBatch batch;
    test::SkillRecorder rec;
    std::vector<VfxInstance> alpha, additive;
    std::vector<WorldFireIn> fire;

    template <class Fn>
    void run(Fn&& fn) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        fn(*this);
    }
};

void smn_expect_vec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

bool smn_same_calls(const test::SkillRecorder& a, const test::SkillRecorder& b) {
    if (a.calls.size() != b.calls.size()) return false;
    for (size_t i = 0; i < a.calls.size(); ++i) {
        const test::PrimCall &x = a.calls[i], &y = b.calls[i];
        if (x.prim != y.prim || x.p0 != y.p0 || x.p1 != y.p1 || x.nums != y.nums || x.colour != y.colour) return false;
    }
    return true;
}

// ---- Book summons ----

TEST(SummonerGhostPhantom, ReturnsEightWraithsAndSixteenGlowsWheneverItDraws) {
    const OxMap map = test::flat_map(kSmnGround);
    const glm::vec3 at(60.0f, 0.0f, 70.0f);
    struct Case { float p; bool full_layers; size_t wraiths; };
    const Case cases[] = {{0.0f, false, 0}, {1.0f, false, 0}, {0.05f, false, 8}, {0.5f, false, 8},
                          {0.5f, true, 8},  {0.997f, true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        VfxBatch batch;
        if (c.full_layers) {
            batch.veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices, kVfxLayerMaxIndices);
            batch.add = test::vfx_prefilled_layer(kVfxLayerMaxVertices, kVfxLayerMaxIndices);
        }
        const GhostPhantomOutput out = vfx_skill_ghost_phantom(batch, map, at, 4.2f, kSmnEye, 3.0f, c.p);
        EXPECT_EQ(out.wraiths.size(), c.wraiths);
        EXPECT_EQ(out.glows.size(), 2 * c.wraiths);
        EXPECT_GE(out.wraiths.capacity(), 8u);
        EXPECT_GE(out.glows.capacity(), 16u);
        if (c.wraiths == 0) { EXPECT_TRUE(batch.veil.vertices.empty() && batch.add.vertices.empty()); }
        for (const GhostPhantomWraith& w : out.wraiths) {
            EXPECT_EQ(w.trail[0], w.head);
            EXPECT_NEAR(glm::length(w.heading), 1.0f, 1e-5f);
        }
    }
}

TEST(SummonerGhostPhantom, OrbitTightensToAQuarterOfTheRadius) {
    SummonerRun r;
    const glm::vec3 at(60.0f, 0.0f, 70.0f);
    const float R = 4.2f;
    GhostPhantomOutput late, early;
    r.run([&](SummonerRun& s) { late = vfx_skill_ghost_phantom(s.batch, s.map, at, R, kSmnEye, 3.0f, 0.997f); });
    r.run([&](SummonerRun& s) { early = vfx_skill_ghost_phantom(s.batch, s.map, at, R, kSmnEye, 3.0f, 0.05f); });
    const auto ground_distance = [&](const glm::vec3& q) { return std::hypot(q.x - at.x, q.z - at.z); };
    const float e_late = 2.4f * (1.0f - 0.997f);
    for (const GhostPhantomWraith& w : late.wraiths) {
        EXPECT_NEAR(ground_distance(w.head), 0.262488f * R, 1e-4f);  // 0.94 - 0.68 * 0.997^1.22
        EXPECT_NEAR(w.strength, e_late, 1e-5f);
    }
    for (size_t k = 0; k < late.glows.size(); ++k)
        EXPECT_NEAR(late.glows[k].strength, (k % 2 == 0 ? 0.96f : 0.88f) * e_late, 1e-5f);
    // At p = 0.05 trail points 5..9 reach back before the cast: clock 0, radius 0.94 R.
    for (const GhostPhantomWraith& w : early.wraiths)
        for (int n = 5; n < 10; ++n) EXPECT_NEAR(ground_distance(w.trail[n]), 0.94f * R, 1e-4f) << n;
    // The wraith records carry their own size and phase.
    EXPECT_NEAR(early.wraiths[1].scale, 0.98f + 0.14f * 0.9463001f, 1e-5f);  // |sin 1.9|
    EXPECT_NEAR(early.wraiths[3].phase, 1.13f + 3.0f * 2.317f, 1e-5f);
    // The patch under each wraith follows it.
    const auto beds = r.rec.all("contrast_bed");
    ASSERT_EQ(beds.size(), 18u);
    EXPECT_NEAR(beds[1]->p0.x, late.wraiths[0].head.x, 1e-5f);
    EXPECT_NEAR(beds[10]->p0.z, early.wraiths[0].head.z, 1e-5f);
}

TEST(SummonerGhostPhantom, HeadingFallsBackWhenItCannotBeNormalised) {
    const OxMap map = test::flat_map(kSmnGround);
    VfxBatch batch;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const GhostPhantomOutput out = vfx_skill_ghost_phantom(batch, map, {60, 0, 70}, 4.0f, kSmnEye, nan, 0.5f);
    ASSERT_EQ(out.wraiths.size(), 8u);
    for (const GhostPhantomWraith& w : out.wraiths) EXPECT_EQ(w.heading, glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST(SummonerOrrindel, LeapSealAndEruptionFollowProgress) {
    const glm::vec3 origin(60.0f, 0.0f, 60.0f), target(66.0f, 0.0f, 68.0f);  // 10 apart, direction (0.6, 0.8)
    const glm::vec3 L(60.432f, 0.0f, 60.576f);
    {
        SummonerRun r;
        r.run([&](SummonerRun& s) { vfx_skill_orrindel(s.batch, s.fire, s.map, origin, target, 0.3f, kSmnEye, 2.0f, 0.27f); });
        const auto bed = r.rec.all("contrast_bed"), seal = r.rec.all("terrain_sacred_seal");
        ASSERT_EQ(bed.size(), 1u);
        ASSERT_EQ(seal.size(), 1u);
        EXPECT_NEAR(bed[0]->colour.a, 0.76f * 0.7975f, 1e-5f);
        EXPECT_NEAR(seal[0]->colour.a, 0.94f * 0.7975f, 1e-5f);
        EXPECT_NEAR(seal[0]->p0.x, L.x, 1e-4f);
        EXPECT_NEAR(seal[0]->p0.z, L.z, 1e-4f);
        EXPECT_EQ(r.rec.count("magma_eruption"), 0u);
        const auto breath = r.rec.all("fire_breath");
        ASSERT_EQ(breath.size(), 2u);
        // Midway between the launch point and the target, 1.56 up; the wake's mouth sits 0.18 ahead, level.
        const glm::vec3 mid(0.5f * (L.x + target.x), kSmnGround + 1.56f, 0.5f * (L.z + target.z));
        smn_expect_vec(breath[0]->p0, mid + 0.18f * glm::vec3(0.6f, 0.0f, 0.8f));
        smn_expect_vec(breath[0]->p1, mid - 2.15f * glm::vec3(0.6f, 0.0f, 0.8f));
        smn_expect_vec(breath[1]->p0, {mid.x, kSmnGround + 0.2f, mid.z});
        smn_expect_vec(breath[1]->p1, {L.x, kSmnGround + 0.16f, L.z});
        EXPECT_NEAR(breath[0]->nums[2], 1.0f, 1e-6f);
        EXPECT_NEAR(breath[1]->nums[2], 0.72f, 1e-6f);
    }
    {
        SummonerRun r;
        r.run([&](SummonerRun& s) { vfx_skill_orrindel(s.batch, s.fire, s.map, origin, target, 0.3f, kSmnEye, 2.0f, 0.61f); });
        EXPECT_EQ(r.rec.count("contrast_bed") + r.rec.count("terrain_sacred_seal"), 0u);
        const auto breath = r.rec.all("fire_breath");
        ASSERT_EQ(breath.size(), 2u);
        EXPECT_NEAR(breath[0]->nums[2], 0.5f * 0.975f, 1e-5f);
        EXPECT_NEAR(breath[1]->p0.x, target.x, 1e-4f);
        EXPECT_NEAR(breath[1]->p0.z, target.z, 1e-4f);
        const auto magma = r.rec.all("magma_eruption");
        ASSERT_EQ(magma.size(), 1u);
        EXPECT_EQ(magma[0]->layer, test::RecLayer::Both);
        EXPECT_EQ(magma[0]->points, 28u);
        EXPECT_NEAR(magma[0]->nums[4], 0.3000718f, 1e-5f);
        EXPECT_NEAR(magma[0]->nums[5], 0.975f, 1e-5f);
        EXPECT_FLOAT_EQ(magma[0]->nums[1], 3.35f);
    }
    {
        // Caster on the target: the yaw gives the direction.
        SummonerRun r;
        r.run([&](SummonerRun& s) { vfx_skill_orrindel(s.batch, s.fire, s.map, origin, origin, 0.0f, kSmnEye, 2.0f, 0.2f); });
        EXPECT_NEAR(r.rec.all("terrain_sacred_seal").at(0)->p0.z, origin.z + 0.72f, 1e-5f);
    }
}

TEST(SummonerTarrow, RadiusClampWhipsAndEmbers) {
    const glm::vec3 at(60.0f, 0.0f, 70.0f);
    for (auto [radius, R] : {std::pair{1.0f, 2.2f}, std::pair{5.0f, 3.4f}, std::pair{3.0f, 3.0f}}) {
        SummonerRun r;
        r.run([&](SummonerRun& s) { vfx_skill_tarrow(s.batch, s.map, at, radius, kSmnEye, 2.0f, 0.3f); });
        EXPECT_NEAR(r.rec.all("contrast_bed").at(0)->nums[0], 1.06f * R, 1e-5f) << radius;
        EXPECT_NEAR(r.rec.all("cursed_thorn").at(0)->nums[0], 0.82f * R, 1e-5f) << radius;
    }
    SummonerRun r;
    r.run([&](SummonerRun& s) { vfx_skill_tarrow(s.batch, s.map, at, 3.0f, kSmnEye, 2.0f, 0.3f); });
    const auto whips = r.rec.all("comet_trail");
    ASSERT_EQ(whips.size(), 14u);
    EXPECT_EQ(whips[0]->layer, test::RecLayer::Veil);
    EXPECT_EQ(whips[1]->layer, test::RecLayer::Add);
    EXPECT_EQ(whips[0]->points, 9u);
    EXPECT_NEAR(whips[0]->p1.y, kSmnGround + 0.08f + 1.8f, 1e-5f);  // whip 0 rises 0.55 |cos 0| + 1.25
    // At p = 0.3 (cycle u_k = frac(0.125 k + 0.285)) embers 0-3 and 7 burn at full weight.
    const float alphas[8] = {0.88f, 0.88f, 0.88f, 0.88f, 0.788333f, 0.33f, 0.1925f, 0.88f};
    const auto embers = r.rec.all("quad");
    ASSERT_EQ(embers.size(), 8u);
    for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(embers[k]->colour.a, alphas[k], 2e-4f) << k;
    for (float p : {0.0f, 1.0f}) {
        SummonerRun none;
        none.run([&](SummonerRun& s) { vfx_skill_tarrow(s.batch, s.map, at, 3.0f, kSmnEye, 2.0f, p); });
        EXPECT_TRUE(none.rec.calls.empty());
    }
}

// ---- Drain life ----

TEST(SummonerDrainLife, BeamEndsStayOnTheBodies) {
    const glm::vec3 caster(60.0f, 0.0f, 60.0f), victim(64.0f, 0.0f, 63.0f);
    for (float time : {0.0f, 1.37f, 250.25f}) {
        SummonerRun r;
        r.run([&](SummonerRun& s) { vfx_skill_drain_life(s.batch, s.map, caster, victim, kSmnEye, time, 0.4f); });
        const auto ribbons = r.rec.all("ribbon");
        ASSERT_EQ(ribbons.size(), 8u);
        for (const test::PrimCall* c : ribbons) {
            ASSERT_EQ(c->points, 36u);
            EXPECT_EQ(c->path.front(), glm::vec3(victim.x, kSmnGround + 0.98f, victim.z)) << time;
            EXPECT_EQ(c->path.back(), glm::vec3(caster.x, kSmnGround + 1.18f, caster.z)) << time;
        }
    }
}

TEST(SummonerDrainLife, CoincidentEndsTakeTheFallbackFrame) {
    const glm::vec3 at(60.0f, 0.0f, 60.0f);
    SummonerRun r;
    r.run([&](SummonerRun& s) { vfx_skill_drain_life(s.batch, s.map, at, at, kSmnEye, 0.0f, 0.4f); });
    const auto ribbons = r.rec.all("ribbon");
    ASSERT_EQ(ribbons.size(), 8u);
    // Strand 0 at point 17: 0.22 sin(pi t)(cos psi S + sin psi N) with S = (1, 0, 0), N = (0, 0, -1).
    const glm::vec3 offset = ribbons[2]->path[17] - ribbons[0]->path[17];
    smn_expect_vec(offset, {0.17663783f, 0.0f, 0.13077329f}, 2e-5f);
}

// ---- Lightning ----

TEST(SummonerLightning, SameSeedSameShapesOtherSeedOtherShapes) {
    const glm::vec3 at(60.0f, 0.0f, 70.0f);
    const auto surge = [&](float seed) {
        SummonerRun r;
        r.run([&](SummonerRun& s) { vfx_skill_electric_surge(s.batch, s.map, at, 3.6f, kSmnEye, 12.3f, 0.5f, seed); });
        return r.rec;
    };
    const auto shock = [&](float seed) {
        SummonerRun r;
        r.run([&](SummonerRun& s) { vfx_skill_lightning_shock(s.batch, s.map, at, 4.5f, kSmnEye, 12.3f, 0.5f, seed); });
        return r.rec;
    };
    EXPECT_TRUE(smn_same_calls(surge(417.3f), surge(417.3f)));
    EXPECT_FALSE(smn_same_calls(surge(417.3f), surge(98.1f)));
    EXPECT_TRUE(smn_same_calls(shock(417.3f), shock(417.3f)));
    EXPECT_FALSE(smn_same_calls(shock(417.3f), shock(98.1f)));
}

TEST(SummonerLightning, DomeSizes) {
    const glm::vec3 at(60.0f, 0.0f, 70.0f);
    for (auto [radius, R] : {std::pair{1.0f, 2.6f}, std::pair{3.0f, 3.0f}, std::pair{3.6f, 3.6f}, std::pair{9.0f, 3.6f}}) {
        SummonerRun r;
        r.run([&](SummonerRun& s) { vfx_skill_electric_surge(s.batch, s.map, at, radius, kSmnEye, 1.0f, 0.5f, 3.0f); });
        const test::PrimCall* dome = r.rec.all("dome").at(0);
        EXPECT_NEAR(dome->nums[0], 0.96f * R, 1e-5f) << radius;
        EXPECT_NEAR(dome->nums[1], 0.66f * R, 1e-5f) << radius;
        EXPECT_EQ(dome->nums[2], 5.0f);
    }
    // The shock grows: at p = 0.5 its size is 0.4200 + 0.58 * 0.5^0.45 = 0.844585 of R.
    for (auto [radius, R] : {std::pair{3.0f, 4.0f}, std::pair{4.6f, 4.6f}, std::pair{9.0f, 5.2f}}) {
        SummonerRun r;
        r.run([&](SummonerRun& s) { vfx_skill_lightning_shock(s.batch, s.map, at, radius, kSmnEye, 1.0f, 0.5f, 3.0f); });
        const test::PrimCall* dome = r.rec.all("dome").at(0);
        EXPECT_NEAR(dome->nums[0], 0.96f * 0.8445849f * R, 1e-4f) << radius;
        EXPECT_EQ(dome->nums[2], 6.0f);
    }
}

// A strike below its pulse threshold shows neither bolts nor sparks; the sweep must see both kinds.
TEST(SummonerLightning, StrikesBelowTheirPulseDrawNothing) {
    const glm::vec3 at(60.0f, 0.0f, 70.0f);
    const float seed = 37.9f;
    size_t shown = 0, hidden = 0;
    for (int f = 0; f < 240; ++f) {
        const float t = 5.0f + 0.0173f * static_cast<float>(f);
        size_t surge_want = 0, shock_want = 0;
        for (int i = 0; i < 4; ++i) {
            const float fi = static_cast<float>(i);
            const float P = 0.24f + 0.14f * sin_hash_floor(13.3f * fi + 1.7f * seed);
            const float u = skill_fract(((0.13f * fi + 0.41f) * seed + t + 0.531f * fi) / P);
            surge_want += std::exp(-std::pow((u - 0.2f) / 0.16f, 2.0f)) >= 0.24f;
        }
        for (int i = 0; i < 6; ++i) {
            const float fi = static_cast<float>(i);
            const float P = 0.2f + 0.12f * sin_hash_floor(13.7f * fi + 1.9f * seed);
            const float u = skill_fract(((0.37f + 0.11f * fi) * seed + t + 0.317f * fi) / P);
            const float g = std::exp(-std::pow((u - 0.22f) / 0.2f, 2.0f)) + 0.62f * std::exp(-std::pow((u - 0.64f) / 0.18f, 2.0f));
            shock_want += std::min(1.0f, g) >= 0.2f;
        }
        SummonerRun a, b;
        a.run([&](SummonerRun& s) { vfx_skill_electric_surge(s.batch, s.map, at, 3.6f, kSmnEye, t, 0.5f, seed); });
        b.run([&](SummonerRun& s) { vfx_skill_lightning_shock(s.batch, s.map, at, 4.5f, kSmnEye, t, 0.5f, seed); });
        // Surge: 2 main bolts, 2 forks and 3 ground strikes besides the dome strikes; each strike has 4 two-fin sparks.
        EXPECT_EQ(a.rec.count("lightning_tendrils"), 7 + surge_want) << t;
        EXPECT_EQ(a.rec.count("quad"), 8 * surge_want) << t;
        for (size_t k = 4; k < 4 + surge_want; ++k)
            EXPECT_GE(a.rec.calls.empty() ? 0.0f : a.rec.all("lightning_tendrils")[k]->nums[1], 0.034f * (0.75f + 0.35f * 0.24f) - 1e-6f);
        // Shock: three bolts a strike; the eight runes are quads too.
        EXPECT_EQ(b.rec.count("lightning_tendrils"), 3 * shock_want) << t;
        EXPECT_EQ(b.rec.count("quad"), 8 + 8 * shock_want) << t;
        shown += surge_want + shock_want;
        hidden += 10 - surge_want - shock_want;
    }
    EXPECT_GT(shown, 0u);
    EXPECT_GT(hidden, 0u);
}

TEST(SummonerChainLightning, HopsTargetsAndStart) {
    const glm::vec3 origin(60.0f, 0.0f, 60.0f), target(64.0f, 0.0f, 62.0f);
    const glm::vec3 further[5] = {{67, 0, 65}, {70, 0, 61}, {73, 0, 66}, {75, 0, 60}, {77, 0, 70}};
    const auto main_bolts = [](const test::SkillRecorder& rec) {
        std::vector<const test::PrimCall*> out;
        for (const test::PrimCall* c : rec.all("lightning_tendrils"))
            if (c->points == 18) out.push_back(c);
        return out;
    };
    struct Case { size_t further; float p; size_t hops; };
    const Case cases[] = {{0, 0.5f, 1}, {1, 0.5f, 2}, {5, 0.5f, 3}, {2, 0.1f, 1},  {2, 0.14f, 2},
                          {2, 0.2f, 2}, {2, 0.28f, 3}, {2, 0.3f, 3}, {2, 0.0f, 0}, {2, 1.0f, 0}};
    for (const Case& c : cases) {
        SummonerRun r;
        r.run([&](SummonerRun& s) {
            vfx_skill_chain_lightning(s.batch, s.map, origin, target, std::span(further, c.further), std::nullopt,
                                      kSmnEye, 3.0f, c.p, 12.5f);
        });
        const auto bolts = main_bolts(r.rec);
        EXPECT_EQ(bolts.size(), c.hops) << c.further << " " << c.p;
        if (c.hops == 0) { EXPECT_TRUE(r.rec.calls.empty()); }
        if (c.hops > 0) smn_expect_vec(bolts[0]->p0, {origin.x, kSmnGround + 1.22f, origin.z});
        if (c.hops > 2) smn_expect_vec(bolts[2]->p1, {further[1].x, kSmnGround + 0.96f, further[1].z});
    }
    // A null pointer with a count of 0, and a start point that the chain leaves from exactly.
    SummonerRun r;
    const glm::vec3 hand(60.3f, 2.9f, 60.4f);
    r.run([&](SummonerRun& s) {
        vfx_skill_chain_lightning(s.batch, s.map, origin, target, std::span<const glm::vec3>(static_cast<const glm::vec3*>(nullptr), 0),
                                  hand, kSmnEye, 3.0f, 0.5f, 12.5f);
    });
    const auto bolts = main_bolts(r.rec);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_EQ(bolts[0]->p0, hand);
    smn_expect_vec(bolts[0]->p1, {target.x, kSmnGround + 0.96f, target.z});
}

TEST(SummonerChainLightning, BranchCountTurnsAboveTheThreshold) {
    struct Case { float h; uint32_t want; };
    const Case cases[] = {{0.0f, 2}, {0.45f, 2}, {std::nextafter(0.45f, 1.0f), 3}, {0.99f, 3}};
    for (const Case& c : cases) EXPECT_EQ(chain_lightning_branch_count(c.h), c.want) << c.h;
    // Each drawn hop has that many 7-segment branches.
    for (float seed : {0.0f, 3.3f, 71.9f, 250.0f}) {
        SummonerRun r;
        r.run([&](SummonerRun& s) {
            vfx_skill_chain_lightning(s.batch, s.map, {60, 0, 60}, {64, 0, 62}, {}, std::nullopt, kSmnEye, 2.0f, 0.5f, seed);
        });
        const float E = 1.73f * seed;
        const float F = std::floor(0.37f * E + 11.0f * 2.0f);
        size_t branches = 0;
        for (const test::PrimCall* c : r.rec.all("lightning_tendrils")) branches += c->points == 7;
        EXPECT_EQ(branches, chain_lightning_branch_count(sin_hash_floor(5.9f * F + E))) << seed;
        EXPECT_EQ(r.rec.count("contrast_bed"), 1u);
        EXPECT_EQ(r.rec.count("quad"), 20u);  // ten two-fin sparks
    }
}

// ---- Curses ----

TEST(SummonerCurse, WeaknessRunsOnSecondsWithAPulse) {
    SummonerRun r;
    r.run([&](SummonerRun& s) {
        vfx_skill_curse_ritual(s.batch, s.alpha, s.additive, kCurseWeakness, s.map, {60, 0, 70}, 2.0f, kSmnEye, 2.0f,
                               0.04f, 0.12f, 3.0f);
    });
    // e = 0.5 (0.93 + 0.07 sin 6.2) = 0.4620919
    const auto seals = r.rec.all("terrain_sacred_seal");
    ASSERT_EQ(seals.size(), 2u);
    EXPECT_NEAR(seals[0]->colour.a, 0.4343664f, 1e-5f);
    EXPECT_NEAR(r.rec.all("seal_light_streams").at(0)->colour.a, 0.3648677f, 1e-5f);
    EXPECT_NEAR(seals[1]->colour.a, 0.66f * 0.4620919f, 1e-5f);
    EXPECT_EQ(r.rec.count("comet_trail"), 16u);
    EXPECT_EQ(r.alpha.size(), 12u);
    EXPECT_EQ(r.additive.size(), 12u);
}

TEST(SummonerCurse, FullListsDropOnlyWhatTheyMust) {
    struct Case { uint16_t kind; size_t alpha_before, additive_before, alpha_added, additive_added, quads; };
    const Case cases[] = {
        {kCurseBlind, 4094, 0, 0, 0, 8},        // no veils, the stars still shine
        {kCurseBlind, 0, 8190, 18, 0, 8},       // the additive twins go, the veils stay
        {kCurseBlind, 0, 0, 18, 9, 8},
        {kCurseSleep, 0, 8190, 14, 0, 16},
        {kCurseSleep, 4093, 0, 1, 1, 16},       // the loop stops once the list holds 4,094
        {kCurseWeakness, 0, 8190, 12, 0, 0},
    };
    for (const Case& c : cases) {
        SummonerRun r;
        r.alpha.resize(c.alpha_before);
        r.additive.resize(c.additive_before);
        r.run([&](SummonerRun& s) {
            vfx_skill_curse_ritual(s.batch, s.alpha, s.additive, c.kind, s.map, {60, 0, 70}, 2.0f, kSmnEye, 1.1f, 0.5f,
                                   0.5f, 1.0f);
        });
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.alpha_before << " " << c.additive_before);
        EXPECT_EQ(r.alpha.size() - c.alpha_before, c.alpha_added);
        EXPECT_EQ(r.additive.size() - c.additive_before, c.additive_added);
        if (c.kind != kCurseWeakness) { EXPECT_EQ(r.rec.count("quad"), c.quads); }
        else EXPECT_GT(r.rec.count("quad"), 0u);
    }
}

TEST(SummonerCurse, ParticleKindsRadiusAndStrangeKinds) {
    for (uint16_t kind : {kCurseSleep, kCurseBlind, kCurseWeakness, kCurseInnovation}) {
        SummonerRun r;
        r.run([&](SummonerRun& s) {
            vfx_skill_curse_ritual(s.batch, s.alpha, s.additive, kind, s.map, {60, 0, 70}, 2.0f, kSmnEye, 1.7f, 0.5f, 0.5f,
                                   1.0f);
        });
        ASSERT_FALSE(r.alpha.empty());
        for (const VfxInstance& v : r.alpha) {
            EXPECT_GE(v.params.x, 55.06f - 1e-4f);
            EXPECT_LE(v.params.x, 55.94f + 1e-4f);
        }
        for (const VfxInstance& v : r.additive) {
            EXPECT_GE(v.params.x, 56.06f - 1e-4f);
            EXPECT_LE(v.params.x, 56.94f + 1e-4f);
        }
    }
    for (auto [radius, R] : {std::pair{0.5f, 1.45f}, std::pair{10.0f, 3.8f}}) {
        SummonerRun r;
        r.run([&](SummonerRun& s) {
            vfx_skill_curse_ritual(s.batch, s.alpha, s.additive, kCurseSleep, s.map, {60, 0, 70}, radius, kSmnEye, 1.0f,
                                   0.5f, 0.5f, 1.0f);
        });
        EXPECT_NEAR(r.rec.all("contrast_bed").at(0)->nums[0], 1.06f * R, 1e-5f);
        // Sleep at p = 0.5: star 0 stands 1.95 frac(0.575) = 1.12125 above g + 0.28.
        EXPECT_NEAR(r.rec.all("quad").at(0)->p0.y, kSmnGround + 0.28f + 1.12125f, 1e-4f);
    }
    for (uint16_t kind : {uint16_t(0), uint16_t(704), uint16_t(709), uint16_t(65535)}) {
        SummonerRun r;
        r.run([&](SummonerRun& s) {
            vfx_skill_curse_ritual(s.batch, s.alpha, s.additive, kind, s.map, {60, 0, 70}, 2.0f, kSmnEye, 1.0f, 0.5f,
                                   0.5f, 1.0f);
        });
        EXPECT_TRUE(r.rec.calls.empty() && r.alpha.empty() && r.additive.empty()) << kind;
    }
}

TEST(SummonerCurse, WeaknessAndInnovationTurnOppositeWays) {
    const auto first_whip = [](uint16_t kind) {
        SummonerRun r;
        r.run([&](SummonerRun& s) {
            vfx_skill_curse_ritual(s.batch, s.alpha, s.additive, kind, s.map, {60, 0, 70}, 2.0f, kSmnEye, 0.0f, 0.5f,
                                   0.5f, 1.0f);
        });
        return r.rec.all("comet_trail").at(0)->path;
    };
    const auto weak = first_whip(kCurseWeakness), inno = first_whip(kCurseInnovation);
    ASSERT_EQ(weak.size(), 9u);
    // At time 0 whip 0 starts on +x; its tip turns 1.95 rad clockwise or counter-clockwise.
    EXPECT_LT(weak.back().z - 70.0f, 0.0f);
    EXPECT_GT(inno.back().z - 70.0f, 0.0f);
}

}  // namespace
}  // namespace zo
