// The sky map's weather: stepping, flashes and their light, quality, strikes, and the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include "zo_vfx/maps/aurvek.h"
#include "zo_vfx/maps/aurvek_tables.h"

namespace zo {
namespace {

struct SkyRun {
    AurvekFxState state = aurvek_fx_state_new();
    std::vector<VfxInstance> additive, clouds;
    std::vector<glm::vec3> arches;
    glm::vec3 hero{57.5f, 1.35f, 79.5f};  // among the spots
    uint8_t quality = 3;

    void at_tick(int64_t tick) { at_time(static_cast<float>(tick) / 25.0f + 0.001f); }
    void at_time(float t) {
        additive.clear();
        clouds.clear();
        vfx_map_aurvek(state, additive, clouds, hero, t, arches, quality);
    }
    size_t count_kind(float lo, float hi) const {
        return static_cast<size_t>(std::count_if(additive.begin(), additive.end(), [&](const VfxInstance& v) {
            return v.params.x >= lo && v.params.x < hi;
        }));
    }
};

TEST(SkyMapWeather, HashAndTickKnownAnswers) {
    // By hand in python.
    EXPECT_EQ(aurvek_hash(0), 0u);
    EXPECT_EQ(aurvek_hash(1), 0xED345605u);
    EXPECT_EQ(aurvek_hash(0x12345678u), 0xA9356E05u);
    EXPECT_EQ(aurvek_effect_tick(1.0f), 25);
    EXPECT_EQ(aurvek_effect_tick(-0.05f), -1);
    EXPECT_EQ(aurvek_effect_tick(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(aurvek_effect_tick(std::numeric_limits<float>::infinity()), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(aurvek_effect_tick(-1e30f), std::numeric_limits<int64_t>::min());
}

TEST(SkyMapWeather, SteppingCatchesUpAtMostSixTicksAndIgnoresTimeGoingBack) {
    SkyRun a;
    a.at_tick(1000);
    EXPECT_EQ(a.state.last_tick, 1000);
    // The first call ran exactly one step (for tick 1000): a fresh state did not move otherwise.
    EXPECT_NE(a.state.rng, kAurvekRngSeed);

    // A long pause: the same as six single ticks.
    SkyRun b = a;
    a.at_tick(5000);
    EXPECT_EQ(a.state.last_tick, 5000);
    for (int64_t t = 1001; t <= 1006; ++t) b.at_tick(t);
    EXPECT_EQ(a.state.rng, b.state.rng);
    EXPECT_EQ(a.state.sparks.size(), b.state.sparks.size());

    // Backwards: only the mark moves.
    const uint64_t rng = a.state.rng;
    a.at_tick(10);
    EXPECT_EQ(a.state.last_tick, 10);
    EXPECT_EQ(a.state.rng, rng);

    // Hostile clocks never step more than six ticks and never crash.
    for (float t : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f, 3e38f,
                    -5.0f}) {
        a.at_time(t);
        EXPECT_LE(a.state.sparks.size(), 40u);
    }
}

// Runs single ticks until a flash starts; returns its tick.
int64_t run_to_flash(SkyRun& r, int64_t from) {
    for (int64_t t = from; t < from + 20000; ++t) {
        const uint32_t thunder = r.state.thunder_pending;
        r.at_tick(t);
        if (r.state.thunder_pending != thunder || r.state.thunder_pending == UINT32_MAX) {
            if (r.state.flash.kind == 1 && r.state.flash.end_tick == t + 2) return t;
        }
    }
    ADD_FAILURE() << "no flash";
    return from;
}

TEST(SkyMapWeather, AFlashLightsTheCloudsForThreeTicksAndCountsThunder) {
    SkyRun r;
    const int64_t g = run_to_flash(r, 100);
    EXPECT_EQ(r.state.thunder_pending, 1u);
    const float expected[] = {1.65f, 1.55f, 1.1f, 0.0f};
    for (int n = 0; n < 4; ++n) {
        if (n > 0) r.at_tick(g + n);
        ASSERT_EQ(r.clouds.size(), 2u);
        if (r.state.thunder_pending > 1) GTEST_SKIP() << "a second flash followed at once";
        EXPECT_NEAR(r.clouds[0].params.z, expected[n], 1e-5f) << n;
        EXPECT_NEAR(r.clouds[1].params.z, 0.72f * expected[n], 1e-5f) << n;
        EXPECT_EQ(r.state.flash.kind, n < 3 ? 1u : 0u) << n;
    }
    EXPECT_EQ(r.clouds[0].params.x, -6.2f);
    EXPECT_EQ(r.clouds[0].pos_size.w, 68.0f);
    EXPECT_NEAR(r.clouds[0].color.w, 0.88f, 1e-6f);  // max(0.76 x 1.32, 0.32) capped

    SkyRun full;
    full.state.thunder_pending = std::numeric_limits<uint32_t>::max();
    run_to_flash(full, 100);
    EXPECT_EQ(full.state.thunder_pending, std::numeric_limits<uint32_t>::max());
}

// A state with everything live, drawn without stepping.
SkyRun busy_sky(uint8_t quality) {
    SkyRun r;
    r.quality = quality;
    r.hero = {57.5f, 1.35f, 79.5f};
    const int64_t tick = 5000;
    r.state.last_tick = tick;
    r.arches = {{60.0f, 6.0f, 80.0f}};
    SkySpark sp;
    sp.birth_tick = tick - 10;
    for (int i = 0; i < 10; ++i) sp.trail.push({50.0f, 1.0f + 0.1f * i, 70.0f});
    r.state.sparks.push_back(sp);
    r.state.strikes.push_back(SkyStrike{tick, {20.0f, 1.35f, 60.0f}, 77, 0.2f, 0.5f});
    r.state.bolts.push_back(SkyBolt{tick - 1, {50, 0, 70}, {55, 0, 60}, 99});
    r.state.flitters[0].active = 1;
    r.state.flitters[0].trail.push({57, 2, 79});
    r.state.flitters[0].trail.push({57.1f, 2, 79});
    r.state.flitters[0].trail.push({57.2f, 2, 79.1f});
    r.at_tick(tick);
    return r;
}

TEST(SkyMapWeather, QualityZeroKeepsArchesTrailsAndFlittersOnly) {
    const SkyRun low = busy_sky(0);
    EXPECT_TRUE(low.clouds.empty());
    EXPECT_EQ(low.count_kind(27, 29), 0u) << "no strikes, bolts or rain";
    EXPECT_GT(low.count_kind(26, 27), 0u);
    EXPECT_EQ(low.count_kind(33, 34), 2u);

    const SkyRun high = busy_sky(3);
    EXPECT_EQ(high.clouds.size(), 2u);
    EXPECT_GT(high.count_kind(28, 29), 0u);
    EXPECT_GT(high.count_kind(27, 28), 6u) << "strike and bolt segments";
    EXPECT_EQ(high.count_kind(33, 34), 2u);
}

TEST(SkyMapWeather, StrikesNearTheHeroAndDimStrikesFollowTheirRules) {
    SkyRun r;
    r.quality = 1;  // two strikes a frame
    r.hero = {57.5f, 1.35f, 79.5f};
    const int64_t tick = 5000;
    auto strike_segments = [&](std::vector<SkyStrike> strikes) {
        r.state = aurvek_fx_state_new();
        r.state.last_tick = tick;
        r.state.strikes = std::move(strikes);
        r.at_tick(tick);
        return r.count_kind(27, 28);
    };
    const SkyStrike near_hero{tick, {59.0f, 1.35f, 81.0f}, 5, 0.2f, 0.5f};
    const SkyStrike bright{tick, {30.0f, 1.35f, 60.0f}, 6, 0.2f, 0.5f};
    const SkyStrike dim{tick - 40, {30.0f, 1.35f, 60.0f}, 7, 0.2f, 0.5f};
    const size_t one = strike_segments({bright});
    EXPECT_GE(one, 6u);
    EXPECT_EQ(strike_segments({near_hero}), 0u);
    // Near strikes neither draw nor use up the limit of two.
    EXPECT_EQ(strike_segments({near_hero, near_hero, near_hero, bright}), one);
    // Dim strikes count toward the limit but draw nothing.
    EXPECT_EQ(strike_segments({dim, dim, bright}), 0u);
    EXPECT_EQ(strike_segments({dim, bright}), one);
    // Not yet started: passed over.
    EXPECT_EQ(strike_segments({SkyStrike{tick + 3, bright.pos, 6, 0.2f, 0.5f}}), 0u);
}

TEST(SkyMapWeather, NoNearSpotMeansNoCascade) {
    SkyRun r;
    r.hero = {200.0f, 1.0f, 10.0f};  // 95 and more from every spot
    run_to_flash(r, 100);
    EXPECT_TRUE(r.state.near_spots.empty());
    EXPECT_EQ(r.state.cascade, 0u);
    for (int n = 1; n < 30; ++n) r.at_tick(r.state.last_tick + 1);
    EXPECT_TRUE(r.state.strikes.empty());

    // Among the spots, flashes start cascades that add strikes (at most 64).
    SkyRun near;
    for (int64_t t = 100; t < 6000; ++t) near.at_tick(t);
    EXPECT_FALSE(near.state.near_spots.empty());
    EXPECT_LE(near.state.strikes.size(), 64u);
    EXPECT_LE(near.state.sparks.size(), 40u);
}

TEST(SkyMapWeather, NearSpotsAreTheSpotsWithin34InAscendingOrder) {
    SkyRun r;
    r.at_tick(10);
    ASSERT_FALSE(r.state.near_spots.empty());
    EXPECT_TRUE(std::is_sorted(r.state.near_spots.begin(), r.state.near_spots.end()));
    size_t expected = 0;
    for (const SkySpot& s : kSkySpots) {
        const float dx = s.x - r.hero.x, dz = s.z - r.hero.z;
        expected += dx * dx + dz * dz <= 1156.0f;
    }
    EXPECT_EQ(r.state.near_spots.size(), expected);
    EXPECT_NE(std::find(r.state.near_spots.begin(), r.state.near_spots.end(), 200), r.state.near_spots.end());

    // A hero that is not a number has no near spots and breaks nothing.
    r.hero = glm::vec3(std::numeric_limits<float>::quiet_NaN());
    for (int64_t t = 11; t < 200; ++t) r.at_tick(t);
    EXPECT_TRUE(r.state.near_spots.empty());
}

TEST(SkyMapWeather, EmissionNeverPassesTheListLimit) {
    SkyRun r = busy_sky(3);
    for (int n = 0; n < 10; ++n) r.state.flitters[n].active = 0;
    for (size_t start : {8100u, 8180u, 8192u, 9000u}) {
        r.additive.assign(start, VfxInstance{});
        r.clouds.clear();
        r.arches.assign(300, glm::vec3(58.0f, 6.0f, 80.0f));  // hundreds of arches
        vfx_map_aurvek(r.state, r.additive, r.clouds, r.hero, 5000.0f / 25.0f + 0.001f, r.arches, 3);
        EXPECT_LE(r.additive.size(), std::max<size_t>(start, 8192u)) << start;
    }
}

TEST(SkyMapTables, SpotsKeepTheKnownRowsAndRanges) {
    ASSERT_EQ(kSkySpots.size(), 335u);
    const auto row = [](size_t i) { return glm::vec3(kSkySpots[i].x, kSkySpots[i].y, kSkySpots[i].z); };
    EXPECT_EQ(row(0), glm::vec3(15.13f, 1.35f, 15.598f));
    EXPECT_EQ(row(2), glm::vec3(12.033f, 1.35f, 11.212f));
    EXPECT_EQ(row(200), glm::vec3(57.5f, 1.35f, 79.5f));
    EXPECT_EQ(row(334), glm::vec3(96.5f, 1.35f, 80.5f));
    float xmin = 1e9f, xmax = -1e9f, zmin = 1e9f, zmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
    size_t usual_height = 0;
    for (const SkySpot& s : kSkySpots) {
        xmin = std::min(xmin, s.x), xmax = std::max(xmax, s.x);
        zmin = std::min(zmin, s.z), zmax = std::max(zmax, s.z);
        ymin = std::min(ymin, s.y), ymax = std::max(ymax, s.y);
        usual_height += s.y == 1.35f;
        EXPECT_LE(s.group, 5u);
        EXPECT_GE(s.factor, 0.14f);
        EXPECT_LE(s.factor, 1.96f);
    }
    EXPECT_EQ(xmin, 3.55f);
    EXPECT_EQ(xmax, 104.5f);
    EXPECT_EQ(zmin, 10.64f);
    EXPECT_EQ(zmax, 246.5f);
    EXPECT_EQ(ymin, -0.45f);
    EXPECT_EQ(ymax, 4.6f);
    EXPECT_GT(usual_height, 335u / 2) << "most spots lie at 1.35";
}

TEST(SkyMapTables, TheLightMaskHasItsCharacter) {
    const auto at = [](size_t x, size_t z) { return kSkyLightMask[z * 256 + x]; };
    size_t base = 0, zero = 0;
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(at(i, 0), 0);
        EXPECT_EQ(at(i, 255), 0);
        EXPECT_EQ(at(0, i), 0);
        EXPECT_EQ(at(255, i), 0);
    }
    for (uint8_t v : kSkyLightMask) {
        base += v == 45;
        zero += v == 0;
        EXPECT_TRUE(v == 0 || v == 11 || v == 23 || v == 34 || v >= 45) << int(v);
    }
    EXPECT_NEAR(double(base) / 65536.0, 0.69, 0.02);
    EXPECT_NEAR(double(zero) / 65536.0, 0.09, 0.01);
    // Edges step up: a zero cell never touches a cell of 23 or more.
    for (size_t z = 0; z < 256; ++z)
        for (size_t x = 0; x + 1 < 256; ++x) {
            const int a = at(x, z), b = at(x + 1, z);
            if (a == 0 || b == 0) {
                EXPECT_LE(std::max(a, b), 11) << x << "," << z;
            }
        }
    // Separate brighter patches: about 500, up to 255, the largest about 2,600 cells.
    std::vector<uint8_t> seen(65536, 0);
    size_t patches = 0, largest = 0;
    int peak = 0;
    for (size_t k = 0; k < 65536; ++k) {
        if (kSkyLightMask[k] <= 45 || seen[k]) continue;
        ++patches;
        size_t cells = 0;
        std::queue<size_t> q;
        q.push(k);
        seen[k] = 1;
        while (!q.empty()) {
            const size_t c = q.front();
            q.pop();
            ++cells;
            peak = std::max<int>(peak, kSkyLightMask[c]);
            const size_t x = c % 256, z = c / 256;
            const size_t next[4] = {x > 0 ? c - 1 : c, x < 255 ? c + 1 : c, z > 0 ? c - 256 : c, z < 255 ? c + 256 : c};
            for (size_t n : next)
                if (!seen[n] && kSkyLightMask[n] > 45) seen[n] = 1, q.push(n);
        }
        largest = std::max(largest, cells);
    }
    EXPECT_NEAR(double(patches), 500.0, 50.0);
    EXPECT_NEAR(double(largest), 2600.0, 300.0);
    EXPECT_EQ(peak, 255);
}

}  // namespace
}  // namespace zo
