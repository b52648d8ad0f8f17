// EvilSpirit: the wraith hash against hand-worked values, wraith counts, when a wraith appears and
// glows, that the replayed flight is the same every frame and stops at its cap, hostile clocks and
// headings, and the strikes' divers.
#include "zo_vfx/skills/classes/storm_and_spirits.h"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

constexpr glm::vec3 kSpiritOrigin(80.0f, 0.0f, 90.0f);

TEST(SpiritHash, MatchesTheHandWorkedSteps) {
    // Python on u32: key = S x 0x9e3779b9 ^ 0x85ebca6b; x = (i x 0x76bd4a11 + c) ^ key; lowbias32; (x >> 8) / 2^24.
    struct Case {
        uint32_t serial, index, salt;
        double value;
    };
    for (const Case c : {Case{0, 0, 0x16a0c1b6u, 0.4517936706542969}, Case{0, 3, 0x84d7d149u, 0.18547838926315308},
                         Case{0, 9, 0xabeb1f28u, 0.647359311580658}, Case{1, 0, 0x16a0c1b6u, 0.34092622995376587},
                         Case{1, 3, 0x84d7d149u, 0.19069671630859375}, Case{1, 9, 0xabeb1f28u, 0.19831454753875732}})
        EXPECT_EQ(static_cast<double>(spirit_hash(c.serial, c.index, c.salt)), c.value) << c.serial << " " << c.index;
    EXPECT_EQ(static_cast<double>(spirit_base_value(0)), 0.1352725625038147);
    EXPECT_EQ(static_cast<double>(spirit_base_value(1)), 0.9611858129501343);
}

struct SpiritRun {
    OxMap map = test::vfx_flat_map(1.0f);
    VfxBatch batch;
    std::vector<VfxInstance> alpha;
    EvilSpiritOutput out;
    test::SkillRecorder rec;

    void run(float elapsed, uint64_t count = 7, uint32_t serial = 5, float fade = 1.0f) {
        rec = {};
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        vfx_skill_evil_spirit(out, batch, alpha, map, kSpiritOrigin, 0.4f, {0, 10, 0}, 3.0f, elapsed, fade, serial, count,
                              false);
    }
};

TEST(EvilSpirit, WraithCountsAndInnerShare) {
    struct Case {
        uint64_t given;
        uint32_t wraiths, inner;
    };
    for (const Case c : {Case{0, 3, 2}, Case{1, 3, 2}, Case{3, 3, 2}, Case{4, 4, 3}, Case{7, 7, 5}, Case{10, 10, 6},
                         Case{11, 10, 6}, Case{UINT64_MAX, 10, 6}}) {
        EXPECT_EQ(evil_spirit_wraith_count(c.given), c.wraiths) << c.given;
        EXPECT_EQ(evil_spirit_inner_count(evil_spirit_wraith_count(c.given)), c.inner) << c.given;
        SpiritRun r;
        r.run(1.0f, c.given);
        EXPECT_EQ(r.out.wraiths.size(), c.wraiths) << "every wraith has spawned by 0.25 s";
    }
}

TEST(EvilSpirit, AWraithAppearsPastItsSpawnAndGlowsFromTwelvePoints) {
    SpiritRun r;
    r.run(0.025f);  // every age is at most 0.025
    EXPECT_TRUE(r.out.wraiths.empty());
    EXPECT_TRUE(r.out.glows.empty());
    EXPECT_TRUE(r.rec.calls.empty());
    r.run(0.17f);  // ages under 0.176: at most 11 history points
    EXPECT_FALSE(r.out.wraiths.empty());
    EXPECT_TRUE(r.out.glows.empty());
    r.run(1.0f);
    EXPECT_EQ(r.out.glows.size(), 7u);
    for (const EvilSpiritWraith& w : r.out.wraiths) {
        EXPECT_EQ(w.trail[0], w.head);
        EXPECT_NEAR(glm::length(w.heading), 1.0f, 1e-4f);
        EXPECT_GE(w.head.y, 1.0f + 0.56f - 1e-4f);
        EXPECT_LE(w.head.y, 1.0f + 2.75f + 1e-4f);
        EXPECT_LE(std::abs(w.bank), 0.36f);
        EXPECT_FLOAT_EQ(w.alpha, 1.0f);
    }
}

TEST(EvilSpirit, TheReplayIsTheSameEveryFrameAndStopsAtItsCap) {
    SpiritRun a, b;
    a.run(1.3f);
    b.run(1.3f);
    ASSERT_EQ(a.out.wraiths.size(), b.out.wraiths.size());
    for (size_t i = 0; i < a.out.wraiths.size(); ++i)
        for (int j = 0; j < 10; ++j) EXPECT_EQ(a.out.wraiths[i].trail[j], b.out.wraiths[i].trail[j]);
    // Past 2.48 s every wraith hangs at the state after 155 whole steps.
    a.run(3.0f);
    b.run(4.0f);
    ASSERT_EQ(a.out.wraiths.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(a.out.wraiths[i].head, b.out.wraiths[i].head);
        EXPECT_EQ(a.out.wraiths[i].heading, b.out.wraiths[i].heading);
    }
    // A later clock below the cap continues the same paths: the earlier frame's head is in the later trail's span.
    a.run(1.0f);
    b.run(1.0f + 0.016f);
    for (size_t i = 0; i < 7; ++i) EXPECT_LT(glm::length(b.out.wraiths[i].trail[0] - a.out.wraiths[i].head), 0.3f);
}

// Every frame flies the wraiths again from their spawn, and what a step works out from the clock
// alone is kept between frames. A cast must come out bit for bit as on a thread that has flown
// nothing before, whatever was flown before it: other origins, serials and counts, later or
// earlier clocks.
TEST(EvilSpirit, AFlightIsTheSameWhateverWasFlownBefore) {
    struct Cast {
        glm::vec3 origin;
        uint32_t serial;
        uint64_t count;
        float elapsed;
    };
    const Cast casts[] = {
        {kSpiritOrigin, 5, 7, 1.2f},
        {kSpiritOrigin, 5, 7, 0.5f},  // an earlier clock than the one before
        {kSpiritOrigin, 5, 7, 3.0f},
        {kSpiritOrigin + glm::vec3(0.5f, 0.0f, 0.0f), 5, 7, 3.0f},
        {kSpiritOrigin + glm::vec3(0.0f, 0.0f, 0.5f), 5, 7, 3.0f},
        {kSpiritOrigin + glm::vec3(0.0f, 2.0f, 0.0f), 5, 7, 3.0f},
        {kSpiritOrigin, 6, 7, 3.0f},
        {kSpiritOrigin, 5, 3, 3.0f},  // fewer wraiths: a different inner share
        {kSpiritOrigin, 5, 10, 2.0f},
    };
    const OxMap map = test::shaped_map([](int x, int y) { return 1.0f + 0.8f * std::sin(0.7f * float(x)) * std::cos(0.5f * float(y)); });
    const auto fly = [&map](const Cast& c) {
        VfxBatch batch;
        std::vector<VfxInstance> alpha;
        EvilSpiritOutput out;
        vfx_skill_evil_spirit(out, batch, alpha, map, c.origin, 0.4f, {0, 10, 0}, 3.0f, c.elapsed, 1.0f, c.serial,
                              c.count, false);
        return out.wraiths;
    };
    std::vector<std::vector<EvilSpiritWraith>> want;
    for (const Cast& c : casts) {
        std::vector<EvilSpiritWraith> fresh;
        std::thread([&] { fresh = fly(c); }).join();
        ASSERT_FALSE(fresh.empty());
        want.push_back(fresh);
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < std::size(casts); ++k) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", cast " << k);
            const std::vector<EvilSpiritWraith> got = fly(casts[k]);
            ASSERT_EQ(got.size(), want[k].size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].head, want[k][i].head);
                EXPECT_EQ(got[i].heading, want[k][i].heading);
                EXPECT_EQ(got[i].bank, want[k][i].bank);
                for (int j = 0; j < 10; ++j) EXPECT_EQ(got[i].trail[j], want[k][i].trail[j]);
            }
        }
    }
}

TEST(EvilSpirit, HostileClocksAndHeadingsStayBounded) {
    SpiritRun r;
    r.run(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(r.out.wraiths.empty());
    for (const float elapsed : {std::numeric_limits<float>::infinity(), 1e30f}) {
        r.run(elapsed);
        ASSERT_EQ(r.out.wraiths.size(), 7u);
        for (const EvilSpiritWraith& w : r.out.wraiths)
            EXPECT_TRUE(std::isfinite(w.head.x) && std::isfinite(w.head.y) && std::isfinite(w.head.z));
    }
    // A heading grown huge or infinite is wrapped by remainder, never by a loop.
    const OxMap map = test::vfx_flat_map(0.0f);
    EvilSpiritSteerParams w;
    w.map = &map;
    w.origin = kSpiritOrigin;
    w.orbit_radius = 1.0f;
    w.speed = 6.0f;
    for (const float heading0 : {1e30f, std::numeric_limits<float>::infinity()}) {
        glm::vec3 pos = kSpiritOrigin + glm::vec3(30.0f, 1.0f, 0.0f), dir;
        float heading = heading0, turn = 0.0f;
        vfx_evil_spirit_steer(dir, w, 3.0f, 0.016f, pos, heading, turn);
        EXPECT_NEAR(glm::length(dir), 1.0f, 1e-4f);
    }
}

TEST(EvilSpiritStrikes, TwoDiversForEachOfTheFirstSixTargets) {
    const OxMap map = test::vfx_flat_map(0.5f);
    std::vector<EvilSpiritTarget> targets;
    for (uint64_t k = 0; k < 8; ++k) targets.push_back({k == 0 ? (uint64_t{1} << 40) : k * 977, {70.0f + float(k), 1.0f, 60.0f}});
    std::vector<EvilSpiritWraith> out;
    VfxBatch batch;
    struct Case {
        size_t list;
        uint64_t count;
        float strength;
        size_t divers;
    };
    for (const Case c : {Case{0, 0, 1.0f, 0}, Case{8, 8, 0.02f, 0}, Case{8, 0, 1.0f, 0}, Case{8, 8, 1.0f, 12},
                         Case{2, 8, 1.0f, 4}, Case{8, 3, 0.5f, 6}}) {
        out.assign(3, EvilSpiritWraith{});  // stale entries are cleared
        test::SkillRecorder rec;
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        vfx_skill_evil_spirit_strikes(out, batch, map, std::span(targets.data(), c.list), c.count, {}, 2.0f, c.strength,
                                      17.5f, false);
        EXPECT_EQ(out.size(), c.divers) << c.list << " " << c.count;
        EXPECT_EQ(rec.count("contrast_bed"), c.divers / 2);
    }
    // The hero (id 2^40) has low 32 bits 0: seed = swarm seed + 3; even id, so diver 0 turns one way, diver 1 the other.
    vfx_skill_evil_spirit_strikes(out, batch, map, std::span(targets.data(), 1), 1, {}, 2.0f, 0.8f, 17.5f, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0].phase, 17.5f + 3.0f + 2.0f);
    EXPECT_FLOAT_EQ(out[1].phase, 5.7f + 20.5f + 2.0f);
    EXPECT_FLOAT_EQ(out[0].bank, -0.24f);
    EXPECT_FLOAT_EQ(out[1].bank, 0.24f);
    EXPECT_FLOAT_EQ(out[0].alpha, 0.8f);
    for (const EvilSpiritWraith& w : out) {
        const float r = std::hypot(w.head.x - 70.0f, w.head.z - 60.0f);
        EXPECT_GE(r, 0.42f - 1e-4f);
        EXPECT_LE(r, 1.52f + 1e-4f);
        EXPECT_GE(w.head.y, 0.5f + 0.46f - 1e-4f);
    }
}

TEST(EvilSpiritSwarm, PaletteAndStrengthShapeTheSwarm) {
    const OxMap map = test::vfx_flat_map(0.0f);
    VfxBatch batch;
    for (const bool glad : {false, true}) {
        test::SkillRecorder rec;
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        // Sweep the clock so that strike sites flash.
        for (float t = 0.0f; t < 6.0f; t += 0.05f) vfx_skill_evil_spirit_swarm(batch, map, kSpiritOrigin, {}, t, 1.0f, 21.3f, glad);
        ASSERT_GT(rec.count("lightning_tendrils"), 0u);
        for (const test::PrimCall* c : rec.all("lightning_tendrils")) EXPECT_EQ(c->nums[2], glad ? 2.0f : 0.0f);
        for (const test::PrimCall* c : rec.all("spark_streak")) {
            EXPECT_GE(c->colour.a, 0.03f);
            EXPECT_LE(std::hypot(c->p0.x - kSpiritOrigin.x, c->p0.z - kSpiritOrigin.z), 9.95f + 1e-3f);
        }
        EXPECT_EQ(rec.count("quad") % 28u, 0u);  // 14 fin pairs a flashing site
    }
    // Without strength no mote is bright enough.
    test::SkillRecorder rec;
    rec.batch = &batch;
    test::ScopedSkillRecorder scope(rec);
    vfx_skill_evil_spirit_swarm(batch, map, kSpiritOrigin, {}, 2.0f, 0.0f, 21.3f, false);
    EXPECT_EQ(rec.count("spark_streak"), 0u);
}

}  // namespace
}  // namespace zo
