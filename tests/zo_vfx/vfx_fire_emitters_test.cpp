#include "zo_vfx/vfx_fire_emitters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

using FireList = std::vector<WorldFireIn>;

int fire_kind(const WorldFireIn& r) { return static_cast<int>(std::floor(r.params.x + 0.01f)); }

size_t count_kind(const FireList& list, int kind, size_t from = 0) {
    size_t n = 0;
    for (size_t i = from; i < list.size(); ++i) n += fire_kind(list[i]) == kind;
    return n;
}

FireList prefilled(size_t n) { return FireList(n); }

// A time at which no particle sits exactly at the start of its cycle, and an intensity so large
// that every particle clears its floor: the counts are then the emitters' maxima.
constexpr float kT = 0.0123f;
constexpr float kAll = 1e6f;

const glm::vec3 kP(40.0f, 2.0f, 50.0f);

struct Emitter {
    const char* name;
    std::function<void(FireList&, float intensity)> call;
    size_t threshold;  // the list length at or above which the call appends nothing
    size_t most;       // the most records one call appends
};

std::vector<Emitter> all_emitters(const OxMap& map) {
    static const std::vector<glm::vec3> path = {{40, 2, 50}, {41, 2.2f, 50.5f}, {42, 2, 52}, {44, 3, 52}};
    return {
        {"tongue ring", [](FireList& f, float i) { push_fire_tongue_ring(f, kP, 1.2f, 1.5f, 36, kT, 0.3f, i); }, 8176 - 72 + 1, 58},
        {"breath", [](FireList& f, float i) { push_fire_breath(f, kP, kP + glm::vec3(4, -1, 3), 1.0f, kP + glm::vec3(-5, 6, -5), kT, i, 0.3f, 1.1f); }, 8008, 198},
        {"trail", [](FireList& f, float i) { push_fire_trail(f, kP, {1, 0, 0}, 0.3f, 1.4f, kT, 0.3f, i); }, 8157, 26},
        {"meteor tail", [](FireList& f, float i) { push_fire_meteor_tail(f, kP, {0.2f, -1, 0}, 0.4f, 3.0f, kT, 0.3f, i); }, 8097, 74},
        {"small flame", [](FireList& f, float i) { push_fire_small_flame(f, kP, 0.05f, kT, 4, i); }, 8187, 5},
        {"ground ring", [&map](FireList& f, float i) { push_fire_ground_ring(f, map, kP, 2.0f, kT, i, 36); }, 8176 - 72 + 1, 72},
        {"along path", [](FireList& f, float i) { push_fire_along_path(f, path, kT, i, 0.3f); }, 8129, 58},
        {"ball core", [](FireList& f, float i) { push_fire_ball_core(f, kP, {0, 0, 1}, 0.5f, kT, 0.3f, i); }, 8129, 54},
        {"cluster", [](FireList& f, float i) { push_fire_cluster(f, kP, 2.0f, path, kT, 0.8f, i); }, 8043, 96 + 8},
        {"inferno ring", [](FireList& f, float i) { push_fire_inferno_ring(f, kP, 3.0f, 1.5f, kT, 0.3f, i); }, 8045, 144},
    };
}

TEST(FireEmitters, EveryRecordIsWellFormedAndWithinTheEmittersMaximum) {
    const OxMap map = test::vfx_sloped_map();
    for (const Emitter& e : all_emitters(map)) {
        SCOPED_TRACE(e.name);
        for (float intensity : {kAll, 1.0f, 0.3f}) {
            FireList list;
            e.call(list, intensity);
            ASSERT_GT(list.size(), 0u);
            EXPECT_LE(list.size(), e.most);
            for (const WorldFireIn& r : list) {
                const int kind = fire_kind(r);
                EXPECT_TRUE(kind == 0 || kind == 2 || kind == 3) << kind;
                // The per-particle hash must never push the kind's fraction into the next kind.
                EXPECT_GE(r.params.x - float(kind), 0.0f);
                EXPECT_LT(r.params.x - float(kind), 0.49f);
                EXPECT_GT(r.color.a, 0.0f);
                EXPECT_LE(r.color.a, 0.99f);
                EXPECT_EQ(r.color.g, 1.0f);
                EXPECT_EQ(r.color.b, 1.0f);
                for (int c = 0; c < 4; ++c) {
                    EXPECT_TRUE(std::isfinite(r.pos_size[c]));
                    EXPECT_TRUE(std::isfinite(r.params[c]));
                }
            }
        }
    }
}

TEST(FireEmitters, EntryTestsRefuseAFullListOrAWeakOrUnreadableIntensity) {
    const OxMap map = test::vfx_sloped_map();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Emitter& e : all_emitters(map)) {
        SCOPED_TRACE(e.name);
        FireList at = prefilled(e.threshold);
        e.call(at, kAll);
        EXPECT_EQ(at.size(), e.threshold);
        FireList below = prefilled(e.threshold - 1);
        e.call(below, kAll);
        EXPECT_GT(below.size(), e.threshold - 1);
        for (float weak : {0.01f, 0.0f, -1.0f, nan}) {
            FireList list;
            e.call(list, weak);
            EXPECT_TRUE(list.empty()) << weak;
        }
    }
}

TEST(FireEmitters, TongueRingClampsItsCountAndReservesTwoRecordsATongue) {
    struct Case { uint64_t count; size_t tongues; };
    const Case cases[] = {{0, 6}, {3, 6}, {20, 20}, {100, 36}, {~uint64_t{0}, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        FireList list;
        push_fire_tongue_ring(list, kP, 1.0f, 1.0f, c.count, kT, 0.2f, kAll);
        EXPECT_EQ(count_kind(list, 0), c.tongues);
    }
    FireList fits = prefilled(8164);  // 8164 + 2 x 6 = 8176
    push_fire_tongue_ring(fits, kP, 1.0f, 1.0f, 6, kT, 0.2f, kAll);
    EXPECT_GT(fits.size(), 8164u);
    FireList full = prefilled(8165);
    push_fire_tongue_ring(full, kP, 1.0f, 1.0f, 6, kT, 0.2f, kAll);
    EXPECT_EQ(full.size(), 8165u);
}

TEST(FireEmitters, SmallFlameHasAshOnlyForEvenSeedsAndItsSecondSparkHangsBelow) {
    for (uint64_t seed : {2u, 3u, 10u, 11u}) {
        SCOPED_TRACE(seed);
        for (float t : {0.0123f, 0.31f, 0.77f}) {
            FireList list;
            push_fire_small_flame(list, kP, 0.05f, t, seed, kAll);
            EXPECT_EQ(count_kind(list, 3), seed % 2 == 0 ? 1u : 0u);
            ASSERT_EQ(count_kind(list, 2), 2u);
            const WorldFireIn* sparks[2] = {};
            int n = 0;
            for (const WorldFireIn& r : list)
                if (fire_kind(r) == 2) sparks[n++] = &r;
            EXPECT_GT(sparks[0]->pos_size.y, kP.y);
            EXPECT_LT(sparks[1]->pos_size.y, kP.y);
        }
    }
}

TEST(FireEmitters, PathNeedsThreePointsAndKeepsItsFlamesOffTheEnds) {
    const std::vector<glm::vec3> two = {{1, 0, 1}, {5, 0, 1}};
    FireList none;
    push_fire_along_path(none, two, kT, kAll, 0.0f);
    EXPECT_TRUE(none.empty());

    const std::vector<glm::vec3> three = {{1, 0, 1}, {5, 0, 1}, {9, 0, 1}};
    FireList list;
    push_fire_along_path(list, three, 0.2f, kAll, 0.0f);
    EXPECT_EQ(count_kind(list, 0), 28u);
    EXPECT_EQ(count_kind(list, 2), 30u);
    for (const WorldFireIn& r : list) {
        if (fire_kind(r) != 0) continue;
        EXPECT_GE(r.pos_size.x, 1.0f + 0.05f * 8.0f - 1e-4f);  // s is clamped to 0.05..0.97
        EXPECT_LE(r.pos_size.x, 1.0f + 0.97f * 8.0f + 1e-4f);
    }
}

TEST(FireEmitters, ClusterWithoutPointsDrawsItsFieldAndTwoFlamesAPointWhenGiven) {
    FireList bare;
    push_fire_cluster(bare, kP, 2.0f, {}, kT, 0.8f, kAll);
    EXPECT_EQ(count_kind(bare, 0), 46u);
    EXPECT_EQ(count_kind(bare, 2), 32u);
    EXPECT_EQ(count_kind(bare, 3), 18u);

    const std::vector<glm::vec3> points = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}};
    FireList with;
    push_fire_cluster(with, kP, 2.0f, points, kT, 0.8f, kAll);
    EXPECT_EQ(with.size(), bare.size() + 6);
    // Point flames come right after the field, each near its point.
    for (size_t k = 0; k < points.size(); ++k) {
        for (size_t h = 0; h < 2; ++h) {
            const WorldFireIn& r = with[46 + 2 * k + h];
            EXPECT_NEAR(r.pos_size.x, points[k].x, 0.051f);
            EXPECT_NEAR(r.pos_size.z, points[k].z, 0.051f);
        }
    }
}

// Two emitters may end above the GPU list's cap by design; the upload draws only what fits. This
// pins that they do not cut themselves short (nor anyone "fix" the upload past the buffer's end).
TEST(FireEmitters, BreathAndClusterMayEndAboveTheListCap) {
    FireList breath = prefilled(8007);
    push_fire_breath(breath, kP, kP + glm::vec3(4, -1, 3), 1.0f, kP + glm::vec3(-5, 6, -5), kT, kAll, 0.3f, 1.1f);
    EXPECT_GT(breath.size(), size_t{kFireListCap});

    const std::vector<glm::vec3> many(400, glm::vec3(3, 0, 3));
    FireList cluster = prefilled(8042);
    push_fire_cluster(cluster, kP, 2.0f, many, kT, 0.8f, kAll);
    // Field (46), then point pairs while the list is below 8190, then sparks (32) and ash (18).
    const size_t after_field = 8042 + 46;
    const size_t pairs = (8190 - after_field + 1) / 2;
    EXPECT_EQ(cluster.size(), after_field + 2 * pairs + 32 + 18);
    EXPECT_GT(cluster.size(), size_t{kFireListCap});
}

TEST(FireEmitters, InfernoAppendsAtMost144) {
    FireList list;
    push_fire_inferno_ring(list, kP, 3.0f, 1.5f, kT, 0.3f, kAll);
    EXPECT_EQ(list.size(), 144u);
    FireList full = prefilled(8045);
    push_fire_inferno_ring(full, kP, 3.0f, 1.5f, kT, 0.3f, kAll);
    EXPECT_EQ(full.size(), 8045u);
}

TEST(FireEmitters, GroundRingFlamesStandOnTheTerrainUnderThem) {
    const OxMap map = test::vfx_sloped_map();
    FireList list;
    push_fire_ground_ring(list, map, {60.0f, 99.0f, 70.0f}, 3.0f, kT, kAll, 5);  // 5 -> 12 flames
    EXPECT_EQ(count_kind(list, 0), 12u);
    for (const WorldFireIn& r : list) {
        if (fire_kind(r) != 0) continue;
        const float x = r.params.y / 0.38f;  // the age holds 0.38 x
        EXPECT_NEAR(r.pos_size.y, test::vfx_sloped_height(r.pos_size.x, r.pos_size.z) + 0.04f + 0.34f * x, 1e-4f);
    }
}

TEST(FireEmitters, ZeroDirectionsFallBackToTheirFixedAxes) {
    struct Case {
        const char* name;
        std::function<void(FireList&, const glm::vec3&)> call;
        glm::vec3 fallback;
    };
    const Case cases[] = {
        {"trail", [](FireList& f, const glm::vec3& d) { push_fire_trail(f, kP, d, 0.3f, 1.4f, kT, 0.3f, 1.0f); }, {0, 0, 1}},
        {"meteor", [](FireList& f, const glm::vec3& d) { push_fire_meteor_tail(f, kP, d, 0.4f, 3.0f, kT, 0.3f, 1.0f); },
         {-0.42f, -0.9f, 0.12f}},
        {"ball", [](FireList& f, const glm::vec3& d) { push_fire_ball_core(f, kP, d, 0.5f, kT, 0.3f, 1.0f); }, {0, 0, 1}},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FireList expected;
        c.call(expected, c.fallback);
        for (const glm::vec3& bad : {glm::vec3(0.0f), glm::vec3(nan, 0, 0), glm::vec3(1e-30f, 0, 0)}) {
            FireList got;
            c.call(got, bad);
            ASSERT_EQ(got.size(), expected.size());
            // The meteor's fallback is written as given, 1.0004 long; passed in, it is normalised.
            for (size_t i = 0; i < got.size(); ++i) {
                for (int k = 0; k < 4; ++k) {
                    EXPECT_NEAR(got[i].pos_size[k], expected[i].pos_size[k], 2e-3f) << i;
                    EXPECT_NEAR(got[i].params[k], expected[i].params[k], 2e-3f) << i;
                }
            }
        }
    }
}

TEST(FireEmitters, MeteorTailDrawsEveryFourthSmallParticleAsAsh) {
    FireList list;
    push_fire_meteor_tail(list, kP, {0.2f, -1, 0}, 0.4f, 3.0f, kT, 0.3f, kAll);
    EXPECT_EQ(count_kind(list, 3), 8u);
    EXPECT_EQ(count_kind(list, 2), 24u);
    for (const WorldFireIn& r : list) {
        if (fire_kind(r) == 3) {
            EXPECT_FLOAT_EQ(r.pos_size.w, 0.052f);
            EXPECT_FLOAT_EQ(r.params.w, 0.85f);
        } else if (fire_kind(r) == 2) {
            EXPECT_FLOAT_EQ(r.pos_size.w, 0.032f);
            EXPECT_FLOAT_EQ(r.params.w, 3.1f);
        }
    }
}

TEST(FireEmitters, BreathSpreadsOverAtLeastItsMinimumLength) {
    // With the target 0.1 ahead, the sparks still run out along 0.4 of the axis (up to 1.28 of it).
    const glm::vec3 mouth(10, 5, 10);
    FireList list;
    push_fire_breath(list, mouth, mouth + glm::vec3(0.1f, 0, 0), 0.0f, mouth + glm::vec3(0, 3, -6), 0.37f, kAll, 0.0f, 1.0f);
    float reach = 0.0f;
    for (const WorldFireIn& r : list)
        if (fire_kind(r) == 2) reach = std::max(reach, r.pos_size.x - mouth.x);
    EXPECT_GT(reach, 0.3f);
    EXPECT_LE(reach, 1.28f * 0.4f + 1e-4f);

    // A breath whose target is its mouth still draws, along a fixed axis.
    FireList still;
    push_fire_breath(still, mouth, mouth, 0.0f, mouth + glm::vec3(0, 3, -6), 0.37f, 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(still.empty());
    for (const WorldFireIn& r : still) EXPECT_TRUE(std::isfinite(r.pos_size.x + r.pos_size.y + r.pos_size.z));
}

}  // namespace
}  // namespace zo
