// The rift rune aura: what the cards and mythic names turn on, its element counts and its guard.
#include "zo_vfx/skills/global/rift_rune_aura.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"

namespace zo {
namespace {

constexpr glm::vec3 kRiftTestHero(40.0f, 2.0f, 60.0f);
constexpr glm::vec3 kRiftTestEye(48.0f, 10.0f, 50.0f);

struct RiftRun {
    OxMap map = test::flat_map(2.0f);
    VfxBatch batch;
    test::SkillRecorder rec;

    void run(const std::vector<RiftOwnedCard>& cards, const std::vector<std::string>& names, float time = 0.0f) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        vfx_rift_rune_aura(batch, map, kRiftTestHero, kRiftTestEye, time, cards, names);
    }
};

TEST(RiftRuneAura, NoCardsDrawOnlyTheBaseSeal) {
    RiftRun r;
    r.run({}, {});
    ASSERT_EQ(r.rec.calls.size(), 1u);
    EXPECT_EQ(r.rec.calls[0].prim, "terrain_sacred_seal");
    EXPECT_NEAR(r.rec.calls[0].nums[0], 1.28f, 1e-6f);
    EXPECT_EQ(r.rec.calls[0].nums[2], 27.0f);
    // A null card pointer with a count of 0 is the same empty list.
    RiftRun null_cards;
    null_cards.rec.batch = &null_cards.batch;
    {
        test::ScopedSkillRecorder scope(null_cards.rec);
        vfx_rift_rune_aura(null_cards.batch, null_cards.map, kRiftTestHero, kRiftTestEye, 0.0f,
                           std::span<const RiftOwnedCard>(static_cast<const RiftOwnedCard*>(nullptr), 0), {});
    }
    EXPECT_EQ(null_cards.rec.calls.size(), 1u);
}

TEST(RiftRuneAura, CardsAndNamesDeriveTheLook) {
    const std::string nul_name("chosen\0RUNELORD", 15);
    std::string huge(1 << 20, 'x');
    huge.replace(huge.size() - 12, 12, "CHRONO-STORM");
    const std::string bad_utf8 = "\xff\xfe\xc3 RUNELOR";
    struct Case {
        const char* name;
        std::vector<RiftOwnedCard> cards;
        std::vector<std::string> names;
        float s;
        bool runelord, chrono;
    };
    const Case cases[] = {
        {"mastery 5", {{32, 5, 0}}, {}, 1.6f, false, false},
        {"first entry wins even at level 0", {{32, 0, 0}, {32, 5, 0}}, {}, 1.0f, false, false},
        {"upper-case name", {}, {"RUNELORD ASCENSION"}, 1.0f, true, false},
        {"mixed case does not count", {}, {"Runelord Ascension"}, 1.0f, false, false},
        {"a level-1 card counts whatever the names", {{104, 1, 0}}, {"nothing"}, 1.0f, true, false},
        {"a level-0 card falls back to the names", {{105, 0, 0}}, {"ZZ CHRONO-STORM"}, 1.0f, false, true},
        {"text after a NUL", {}, {nul_name}, 1.0f, true, false},
        {"a megabyte name", {}, {huge}, 1.0f, false, true},
        {"invalid bytes, no match", {}, {bad_utf8}, 1.0f, false, false},
        {"255 mastery", {{32, 255, 0}}, {}, 1.0f + 0.12f * 255.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RiftAuraLook look = rift_aura_look(c.cards, c.names);
        EXPECT_NEAR(look.s, c.s, 1e-5f);
        EXPECT_EQ(look.runelord, c.runelord);
        EXPECT_EQ(look.chrono, c.chrono);
    }
    // A duplicated flame card at level 0 first: no flame.
    const RiftAuraLook dup = rift_aura_look(std::vector<RiftOwnedCard>{{25, 0, 0}, {25, 3, 0}}, {});
    EXPECT_EQ(dup.flame, 0);
}

TEST(RiftRuneAura, LevelNineCountsAndOrder) {
    RiftRun r;
    r.run({{26, 9, 0}, {27, 9, 0}, {28, 9, 0}, {29, 9, 0}, {25, 1, 0}, {104, 1, 0}, {105, 1, 0}}, {});
    EXPECT_EQ(r.rec.count("faceted_crystal"), 6u);
    EXPECT_EQ(r.rec.count("wraith_skull_tinted"), 7u);
    EXPECT_EQ(r.rec.count("lightning_tendrils"), 8u);
    EXPECT_EQ(r.rec.count("spark_streak"), 13u);
    const auto seals = r.rec.all("terrain_sacred_seal");
    ASSERT_EQ(seals.size(), 1u + 1u + 1u + 1u + 1u + 1u + 1u);  // base, flame, frost, thunder, poison, runelord, chrono
    EXPECT_EQ(seals[1]->nums[2], 20.0f) << "the Runelord flame seal";
    EXPECT_EQ(seals[5]->nums[2], 8.0f);
    EXPECT_EQ(seals[6]->nums[2], 27.0f);
    EXPECT_NEAR(seals[6]->nums[0], 5.95f, 1e-6f);
    for (const test::PrimCall* c : r.rec.all("faceted_crystal")) EXPECT_EQ(c->layer, test::RecLayer::Veil);
    for (const test::PrimCall* c : r.rec.all("wraith_skull_tinted")) EXPECT_EQ(c->layer, test::RecLayer::Both);
    const auto arcs = r.rec.all("lightning_tendrils");
    EXPECT_EQ(arcs[0]->colour, glm::vec4(0.95f, 0.72f, 1.88f, 0.88f)) << "chrono colours the thunder";
    // The last arc closes the polygon on the first corner.
    EXPECT_NEAR(arcs[7]->p1.x, arcs[0]->p0.x, 1e-4f);
    EXPECT_NEAR(arcs[7]->p1.z, arcs[0]->p0.z, 1e-4f);
}

TEST(RiftRuneAura, MasteryScalesRadiiAndTheGuardStopsEverything) {
    RiftRun r;
    r.run({{32, 5, 0}, {26, 1, 0}}, {});
    const auto seals = r.rec.all("terrain_sacred_seal");
    ASSERT_EQ(seals.size(), 2u);
    EXPECT_NEAR(seals[0]->nums[0], 1.28f * 1.6f, 1e-5f);
    EXPECT_NEAR(seals[1]->nums[0], 4.35f * 1.6f, 1e-5f);
    const auto crystals = r.rec.all("faceted_crystal");
    ASSERT_EQ(crystals.size(), 3u);
    EXPECT_NEAR(crystals[0]->nums[0], 0.13f, 1e-6f) << "sizes do not scale";

    struct Case { size_t add, veil; size_t calls; };
    const Case cases[] = {{128072, 0, 1}, {128073, 0, 0}, {0, 129272, 1}, {0, 129273, 0}};
    for (const Case& c : cases) {
        RiftRun g;
        g.batch.add.vertices.resize(c.add);
        g.batch.veil.vertices.resize(c.veil);
        g.run({}, {});
        EXPECT_EQ(g.rec.calls.size(), c.calls) << c.add << " / " << c.veil;
    }
}

TEST(RiftRuneAura, StarfallPulse) {
    struct Case { float t; float half; float alpha; };
    // v = frac(t / 1.5): half size 1.4 + 4.7 v, alpha 0.86 (1 - v)^0.8; python3 for t = 0.75.
    const Case cases[] = {{0.0f, 1.4f, 0.86f}, {0.75f, 3.75f, 0.4939403f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        RiftRun r;
        r.run({{30, 1, 0}}, {}, c.t);
        const auto seals = r.rec.all("terrain_sacred_seal");
        ASSERT_EQ(seals.size(), 2u);
        EXPECT_NEAR(seals[1]->nums[0], c.half, 1e-5f);
        EXPECT_NEAR(seals[1]->colour.a, c.alpha, 1e-5f);
        EXPECT_EQ(r.rec.count("terrain_ribbon_ring"), 2u);
    }
}

}  // namespace
}  // namespace zo
