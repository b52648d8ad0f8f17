// The scene's homing volleys: the entry's key and per-bolt values against hand-worked hashes, when an
// entry stays in the list, what a bolt draws at its launch, where it starts, and the wraith strand.
#include "zo_vfx/skills/global/scene_projectiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "tests/zo_vfx/skills/skill_recorder.h"

namespace zo {
namespace {

struct ProjKnown {
    float spawn;
    float origin_x;
    uint32_t key;
    uint32_t seed;  // key x 0x9E3779B1
    uint32_t h0, h1, h2;
    uint32_t k[8];
};

TEST(SceneProjectileValues, KeysAndBoltHashesMatchTheHandWorkedOnes) {
    // Worked with Python on u32 arithmetic: key = sat_u32(spawn x 1000) ^ (u32)sat_i32(x x 131) x 0x9E3779B1.
    const ProjKnown table[] = {
        {0.0f, 0.0f, 0x0u, 0x0u, 0xdf7aaac7u, 0xbbe1bb05u, 0xbbd8a076u, {9, 9, 6, 5, 4, 3, 8, 2}},
        {12.5f, 3.0f, 0xe329e06du, 0x5872b05du, 0x8b3857abu, 0xf39a34f4u, 0xf43704abu, {3, 8, 9, 4, 8, 5, 9, 2}},
        // O.x x 131 = -949.75: the i32 -949 wraps into 0xFFFFFC4B before the product.
        {2.0f, -7.25f, 0x7c59e50bu, 0x76c68f9bu, 0x70321351u, 0x292f48f5u, 0xf65e6b34u, {7, 5, 4, 1, 4, 8, 5, 2}},
        {100.0f, -0.5f, 0xd3eb9cafu, 0x8e8f0bffu, 0xcbbbd9eeu, 0xf10f8c8fu, 0x5b64f162u, {0, 9, 0, 1, 9, 8, 0, 1}},
    };
    for (const ProjKnown& c : table) {
        SCOPED_TRACE(c.spawn);
        const uint32_t key = scene_projectile_key(c.spawn, {c.origin_x, 5.0f, 9.0f});
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(key * 0x9E3779B1u, c.seed);
        EXPECT_EQ(scene_projectile_bolt(key, 0).hash, c.h0);
        EXPECT_EQ(scene_projectile_bolt(key, 1).hash, c.h1);
        EXPECT_EQ(scene_projectile_bolt(key, 2).hash, c.h2);
        for (uint32_t i = 0; i < 8; ++i) {
            const SceneProjectileBolt b = scene_projectile_bolt(key, i);
            EXPECT_EQ(b.k, c.k[i]) << i;
            EXPECT_EQ(b.m, key % 50u + i);
            EXPECT_EQ(b.flight, 30u + c.k[i]);
            EXPECT_EQ(b.life, 40u + c.k[i]);
        }
    }
    // Saturating conversions: NaN gives 0, inf the type's ends.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(scene_projectile_key(nan, {nan, 0, 0}), 0u);
    EXPECT_EQ(scene_projectile_key(inf, {1e30f, 0, 0}), 0x1e3779b0u);
    EXPECT_EQ(scene_projectile_key(-inf, {-inf, 0, 0}), 0x80000000u);
}

struct ProjRun {
    VfxBatch batch;
    test::SkillRecorder rec;
    bool run(const SceneProjectile& p, float time, glm::vec3 hero = {60.0f, 2.0f, 64.0f}) {
        rec = {};
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        return vfx_projectile_flight(batch, p, hero, {50.0f, 8.0f, 40.0f}, time);
    }
};

TEST(SceneProjectileFlight, KeepsAnEntryUntilItsLastBoltEnds) {
    ProjRun r;
    const SceneProjectile p{{50.0f, 1.0f, 50.0f}, 0.0f, 0u};
    // Before its spawn: kept, nothing drawn.
    EXPECT_TRUE(r.run(p, -0.01f));
    EXPECT_TRUE(r.rec.calls.empty());
    // Key 0 has bolts with k = 9 (life 49 steps): kept at 48.75 steps, dropped at 49.25.
    EXPECT_TRUE(r.run(p, 1.95f));
    EXPECT_FALSE(r.run(p, 1.97f));
    EXPECT_TRUE(r.rec.calls.empty());
    // A NaN clock could never end the entry: it goes.
    EXPECT_FALSE(r.run(p, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(r.run({{50.0f, 1.0f, 50.0f}, std::numeric_limits<float>::quiet_NaN(), 0u}, 1.0f));
    // The silent tail draws nothing but keeps the entry: at 48.5 steps only the k = 9 bolts live,
    // past their impact (k + 39 = 48).
    EXPECT_TRUE(r.run(p, 48.5f / 25.0f));
    EXPECT_TRUE(r.rec.calls.empty());
}

TEST(SceneProjectileFlight, AtLaunchEachBoltDrawsItsStarAndGlowButNoRibbon) {
    ProjRun r;
    const SceneProjectile p{{50.0f, 1.0f, 50.0f}, 3.0f, scene_projectile_key(3.0f, {50.0f, 1.0f, 50.0f})};
    ASSERT_TRUE(r.run(p, 3.0f));
    EXPECT_EQ(r.rec.count("ribbon"), 0u);
    ASSERT_EQ(r.rec.count("spark_streak"), 8u * 5u);
    for (const test::PrimCall* c : r.rec.all("spark_streak")) {
        ASSERT_EQ(c->layer, test::RecLayer::Add);
        EXPECT_TRUE(c->colour == glm::vec4(0.95f, 0.92f, 2.3f, 0.96f) || c->colour == glm::vec4(0.5f, 0.5f, 1.55f, 0.55f));
    }
    // Mid-flight every bolt has its two ribbons of up to 15 points ending at its head.
    ASSERT_TRUE(r.run(p, 3.0f + 20.0f / 25.0f));
    EXPECT_EQ(r.rec.count("ribbon"), 16u);
    for (const test::PrimCall* c : r.rec.all("ribbon")) {
        EXPECT_EQ(c->points, 15u);
        EXPECT_EQ(c->nums[1], 2.0f);
    }
}

TEST(SceneProjectileFlight, BoltsStartAboveTheirStartAndEndNearTheHero) {
    // Spawn 100, x -0.5: bolts 0, 2 and 6 have k = 0 (flight 30 steps); bolts 4..7 start 0.9 higher.
    const glm::vec3 O(40.0f, 3.0f, 70.0f), hero(55.0f, 1.0f, 60.0f);
    const SceneProjectile p{O, 100.0f, scene_projectile_key(100.0f, {-0.5f, 0.0f, 0.0f})};
    struct Case {
        uint32_t bolt;
        glm::vec3 start;
    };
    for (const Case c : {Case{0, O + glm::vec3(0, 1, 0)}, Case{2, O + glm::vec3(0, 1, 0)}, Case{6, O + glm::vec3(0, 1.9f, 0)}}) {
        const glm::vec3 at = scene_projectile_bolt_position(p, c.bolt, 0.0f, hero);
        EXPECT_NEAR(at.x, c.start.x, 1e-4f) << c.bolt;
        EXPECT_NEAR(at.y, c.start.y, 1e-4f) << c.bolt;
        EXPECT_NEAR(at.z, c.start.z, 1e-4f) << c.bolt;
    }
    // At the end of its flight a bolt is one unit above the hero, off by its jitter (at most 0.25 an axis),
    // and it follows the hero when the hero moves.
    for (uint32_t i = 0; i < 8; ++i) {
        const float T = static_cast<float>(scene_projectile_bolt(p.key, i).flight);
        for (const glm::vec3 h : {hero, hero + glm::vec3(3.0f, 0.0f, -2.0f)}) {
            const glm::vec3 end = scene_projectile_bolt_position(p, i, T, h);
            EXPECT_LE(std::abs(end.x - h.x), 0.25f + 1e-4f);
            EXPECT_LE(std::abs(end.y - (h.y + 1.0f)), 0.25f + 1e-4f);
            EXPECT_LE(std::abs(end.z - h.z), 0.25f + 1e-4f);
        }
    }
}

// The bolt position as written out step by step, in double, for a bolt of key `key`.
glm::vec3 proj_formula_position(const SceneProjectile& p, uint32_t i, double sigma, const glm::dvec3& hero) {
    const SceneProjectileBolt b = scene_projectile_bolt(p.key, i);
    const double T = b.flight, m = b.m;
    const glm::dvec3 S = glm::dvec3(p.origin) + glm::dvec3(0.0, i >= 4 ? 0.9 : 0.0, 0.0);
    const double r = std::max(0.0, T - sigma), q = r * 40.0 / 30.0;
    const double w = (q < 10.0 ? 7.0 * q : q + 60.0) * 30.0 / T;
    const double A = std::min(15.0 * std::max(0.0, 40.0 - q), 150.0) / 100.0;
    double u = std::floor(25.0 * static_cast<double>(p.spawn_time)) + sigma;
    u = (b.m % 2u == 0u ? -u : u) + 53731.0 * m;
    const double t1 = 0.0613 * u, t2 = 0.048 * (u + 55555.0), t3 = 0.1113 * (u + 11111.0);
    const glm::dvec3 d(std::sin(t1) * std::sin(t2) * std::cos(t3) - std::sin(t3) * std::cos(t2), std::cos(t1) * std::sin(t2),
                       std::sin(t1) * std::sin(t2) * std::sin(t3) + std::cos(t3) * std::cos(t2));
    const double F = std::floor(u / 10.0), jb = 51231.0 * m;
    const glm::dvec3 j(0.25 * std::cos(0.01 * (jb + F)), 0.25 * std::cos(0.01 * (jb + 7422.0 + F)),
                       0.25 * std::cos(0.01 * (jb + 3711.0 + F)));
    return glm::vec3(((hero + j) * (100.0 - w) + (S + A * d) * w) / 100.0) + glm::vec3(0.0f, 1.0f, 0.0f);
}

TEST(SceneProjectileFlight, BoltPositionsAreTheFormulaWhateverFlewBefore) {
    // The jitters of recent windows are kept: a position is the formula's bit for bit when first
    // asked, and again after thousands of other bolts and windows have been flown.
    const glm::vec3 hero(55.0f, 1.0f, 60.0f);
    const SceneProjectile p{{40.0f, 3.0f, 70.0f}, 100.0f, scene_projectile_key(100.0f, {-0.5f, 0.0f, 0.0f})};
    auto expect_formula = [&] {
        for (uint32_t i = 0; i < 8; ++i)
            for (const float sigma : {0.0f, 3.5f, 9.99f, 10.0f, 17.25f, 30.0f}) {
                const glm::vec3 got = scene_projectile_bolt_position(p, i, sigma, hero);
                const glm::vec3 want = proj_formula_position(p, i, sigma, glm::dvec3(hero));
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << i << " " << sigma;
            }
    };
    expect_formula();
    VfxBatch batch;
    for (uint32_t k = 0; k < 600; ++k) {
        const glm::vec3 at(10.0f + 0.37f * static_cast<float>(k), 2.0f, 50.0f);
        const float spawn = 3.0f + 0.11f * static_cast<float>(k);
        const SceneProjectile other{at, spawn, scene_projectile_key(spawn, at)};
        batch.add = {};
        vfx_projectile_flight(batch, other, hero, {50.0f, 8.0f, 30.0f}, spawn + 0.6f);
    }
    expect_formula();
}

TEST(SceneProjectileFlight, TrailPointsAreTheBoltPositionsOfTheirSteps) {
    // The trail's points are the bolt's positions at its steps s - 14 to s in order (a point on its
    // predecessor left out), ending at the head: from the launch (where the swing is still growing),
    // through the middle, to the last steps (where the start weight turns from q + 60 to 7 q and
    // falls to 0 at the hero).
    const glm::vec3 hero(58.0f, 1.5f, 61.0f);
    for (const float spawn : {3.0f, 100.0f, 1234.5f}) {
        const SceneProjectile p{{44.0f, 2.0f, 52.0f}, spawn, scene_projectile_key(spawn, {44.0f, 2.0f, 52.0f})};
        for (const float nominal : {1.5f, 7.25f, 14.0f, 22.6f, 29.9f}) {
            const float time = spawn + nominal / 25.0f;
            const float steps = 25.0f * (time - spawn);  // as the flight counts them from the clock
            ProjRun r;
            ASSERT_TRUE(r.run(p, time, hero));
            const auto ribbons = r.rec.all("ribbon");
            ASSERT_EQ(ribbons.size(), 16u);
            for (uint32_t i = 0; i < 8; ++i) {
                const test::PrimCall& c = *ribbons[2 * i];
                const int first = static_cast<int>(std::min(14.0f, std::floor(steps)));
                ASSERT_LE(c.path.size(), static_cast<size_t>(first + 1));
                ASSERT_GE(c.path.size(), static_cast<size_t>(first + 1) - 2);
                size_t matched = 0;
                glm::vec3 head(0.0f);
                for (int j = first; j >= 0; --j) {
                    head = scene_projectile_bolt_position(p, i, steps - static_cast<float>(j), hero);
                    if (matched < c.path.size() && glm::length(c.path[matched] - head) < 1e-3f) ++matched;
                }
                EXPECT_EQ(matched, c.path.size()) << spawn << " " << steps << " " << i;
                EXPECT_LT(glm::length(c.path.back() - head), 1e-3f) << spawn << " " << steps << " " << i;
            }
        }
    }
}

TEST(GhostWraithTrail, VeilAndAdditiveCopiesByAlpha) {
    const glm::vec3 pts[3] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}};
    const glm::vec3 tint(0.5f, 0.6f, 1.0f);
    struct Case {
        size_t count;
        float veil, add;
        size_t veil_calls, add_calls;
    };
    for (const Case c : {Case{1, 0.8f, 0.8f, 0, 0}, Case{3, 0.005f, 0.8f, 0, 0}, Case{3, 0.8f, 0.005f, 1, 0},
                         Case{3, 0.8f, 0.5f, 1, 1}}) {
        VfxBatch batch;
        test::SkillRecorder rec;
        rec.batch = &batch;
        {
            test::ScopedSkillRecorder scope(rec);
            vfx_ghost_wraith_trail(batch, pts, c.count, {0, 5, -5}, 0.2f, -2.0f, tint, c.veil, c.add);
        }
        size_t veil = 0, add = 0;
        for (const test::PrimCall* k : rec.all("comet_trail")) {
            EXPECT_EQ(k->nums[1], 30.0f);
            EXPECT_FLOAT_EQ(k->nums[2], 2.5f);
            if (k->layer == test::RecLayer::Veil) {
                ++veil;
                EXPECT_FLOAT_EQ(k->nums[0], 0.2f);
                EXPECT_EQ(k->colour, glm::vec4(tint, c.veil));
            } else {
                ++add;
                EXPECT_FLOAT_EQ(k->nums[0], 0.176f);
                EXPECT_NEAR(k->colour.b, 1.06f, 1e-6f);
                EXPECT_EQ(k->colour.a, c.add);
            }
        }
        EXPECT_EQ(veil, c.veil_calls);
        EXPECT_EQ(add, c.add_calls);
    }
}

}  // namespace
}  // namespace zo
