// The sky map's monster attacks and body lights, the bolt path and the flare sprite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "zo_vfx/maps/aurvek.h"
#include "zo_vfx/maps/aurvek_monster_body.h"
#include "zo_vfx/maps/aurvek_monster_fx.h"

namespace zo {
namespace {

TEST(SkyMapMonsterFx, KindsFollowTheNamesAndTheSeedBit) {
    struct Case {
        const char* monster;
        const char* attack;
        uint32_t bits;
        uint8_t kind;
    };
    const Case cases[] = {
        {"QueenTamsire", "ATTACK1", 0, 0}, {"QueenTamsire", "attack1", 1, 0}, {"QueenTamsire", "AtTaCk2", 0, 1},
        {"QueenTamsire", "skill", 0, 1},   {"QueenTamsire", "SKILL", 0, 1},   {"QueenTamsire", "bite", 2, 0},
        {"QueenTamsire", "bite", 3, 1},    {"QueenTamsire", "", 5, 1},        {"MegaCrust", "x", 0, 2},
        {"AlphaCrust", "x", 0, 2},         {"Vusmir", "x", 0, 3},             {"GreatVusmir", "x", 0, 3},
        {"PhantomKnight", "x", 0, 4},      {"PhoenixLord", "x", 0, 5},        {"PhoenixOfDarkness", "x", 0, 5},
        {"phantomknight", "x", 0, 0xFF},   {"QueenTamsireX", "attack1", 0, 0xFF}, {"", "", 0, 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vfx_aurvek_monster_kind(c.monster, c.attack, c.bits), c.kind) << c.monster << "/" << c.attack;
}

TEST(SkyMapMonsterFx, SeedKnownAnswersAndHostileInputs) {
    // By hand in python with f32 products: 12345 ^ (982 x 0x9E3779B1).
    EXPECT_EQ(vfx_aurvek_monster_fx_seed(12.345f, {7.5f, 0, 0}), 0xE8CCFCCFu);
    // Negative time gives 0; trunc(-2.25 x 131) = -294.
    EXPECT_EQ(vfx_aurvek_monster_fx_seed(-3.0f, {-2.25f, 0, 0}), 0x4C4A3EBAu);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(vfx_aurvek_monster_fx_seed(nan, {nan, 0, 0}), 0u);
    EXPECT_EQ(vfx_aurvek_monster_fx_seed(1e30f, {0, 0, 0}), 0xFFFFFFFFu);
    EXPECT_EQ(vfx_aurvek_monster_fx_seed(0.0f, {1e30f, 0, 0}), uint32_t(0x7FFFFFFF) * 0x9E3779B1u);
}

TEST(SkyMapMonsterFx, SpawnStoresKnownMonstersUpToTwentyFour) {
    AurvekFxState s = aurvek_fx_state_new();
    vfx_aurvek_monster_fx_spawn(s, "QueenTamsire", {1, 2, 3}, {4, 5, 6}, "ATTACK1", 10.0f);
    ASSERT_EQ(s.monster_fx.size(), 1u);
    EXPECT_EQ(s.monster_fx[0].kind, 0);
    EXPECT_EQ(s.monster_fx[0].from, glm::vec3(1, 2, 3));
    EXPECT_EQ(s.monster_fx[0].to, glm::vec3(4, 5, 6));
    EXPECT_EQ(s.monster_fx[0].start_time, 10.0f);
    EXPECT_EQ(s.monster_fx[0].seed, vfx_aurvek_monster_fx_seed(10.0f, {1, 2, 3}));
    vfx_aurvek_monster_fx_spawn(s, "phantomknight", {}, {}, "x", 10.0f);
    EXPECT_EQ(s.monster_fx.size(), 1u);
    for (int i = 0; i < 40; ++i) vfx_aurvek_monster_fx_spawn(s, "Vusmir", {float(i), 0, 0}, {}, "x", 10.0f);
    EXPECT_EQ(s.monster_fx.size(), 24u);
    EXPECT_EQ(s.monster_fx[23].from.x, 22.0f) << "the 25th and later are dropped";
}

TEST(SkyMapMonsterFx, EntriesDrawUntilTheirEndAndWaitForRoom) {
    const AurvekMonsterFx first{{0, 0, 0}, {5, 0, 5}, 0.0f, 1234, 1};
    std::vector<VfxInstance> out;
    for (int age = 0; age <= 14; ++age) {
        out.clear();
        EXPECT_TRUE(vfx_aurvek_monster_fx_draw(out, first, float(age) / 25.0f)) << age;
        EXPECT_EQ(out.size(), 9u + 7u + 2u) << age;
    }
    EXPECT_FALSE(vfx_aurvek_monster_fx_draw(out, first, 14.2f / 25.0f));
    EXPECT_FALSE(vfx_aurvek_monster_fx_draw(out, first, 15.0f / 25.0f));

    const AurvekMonsterFx twin{{0, 0, 0}, {5, 0, 5}, 100.0f, 1234, 1};

    // Not started: nothing, kept.
    out.clear();
    EXPECT_TRUE(vfx_aurvek_monster_fx_draw(out, twin, 99.0f));
    EXPECT_TRUE(out.empty());
    // Dated far in the future (an older clock): dropped.
    EXPECT_FALSE(vfx_aurvek_monster_fx_draw(out, twin, 10.0f));
    EXPECT_FALSE(vfx_aurvek_monster_fx_draw(out, twin, std::numeric_limits<float>::quiet_NaN()));

    // With fewer than 600 free places the entry waits, yet still expires by age.
    out.assign(8192 - 599, VfxInstance{});
    EXPECT_TRUE(vfx_aurvek_monster_fx_draw(out, twin, 100.2f));
    EXPECT_EQ(out.size(), 8192u - 599u);
    EXPECT_FALSE(vfx_aurvek_monster_fx_draw(out, twin, 101.0f));
    out.assign(8192 - 600, VfxInstance{});
    EXPECT_TRUE(vfx_aurvek_monster_fx_draw(out, twin, 100.2f));
    EXPECT_GT(out.size(), 8192u - 600u);

    // The tick drops ended entries and keeps the order of the rest.
    AurvekFxState s = aurvek_fx_state_new();
    s.monster_fx = {twin, AurvekMonsterFx{{}, {}, 99.0f, 1, 4}, AurvekMonsterFx{{}, {}, 100.5f, 2, 3}};
    out.clear();
    vfx_aurvek_monster_fx_tick(s, out, 101.0f);
    ASSERT_EQ(s.monster_fx.size(), 2u);
    EXPECT_EQ(s.monster_fx[0].kind, 4);
    EXPECT_EQ(s.monster_fx[1].kind, 3);
}

TEST(SkyMapMonsterFx, EveryKindStaysWithinTheListLimit) {
    // Each kind at every age, started with just its threshold of room: nothing past 8192.
    for (uint8_t kind = 0; kind <= 5; ++kind) {
        const AurvekMonsterFx m{{10, 1, 10}, {14, 1, 12}, 50.0f, 0xBEEFu + kind, kind};
        const size_t room = kind == 5 ? kAurvekPhoenixMinRoom : kAurvekMonsterFxMinRoom;
        size_t most = 0;
        for (int age = 0; age <= 64; ++age) {
            std::vector<VfxInstance> out(8192 - room);
            vfx_aurvek_monster_fx_draw(out, m, 50.0f + age / 25.0f + 1e-4f);
            EXPECT_LE(out.size(), 8192u) << int(kind) << " at " << age;
            most = std::max(most, out.size() - (8192 - room));
        }
        EXPECT_GT(most, 0u) << int(kind);
        if (kind == 5) {
            EXPECT_EQ(most, 744u);
        }
    }
    // The phoenix waits with 743 free places.
    const AurvekMonsterFx phoenix{{}, {3, 0, 3}, 50.0f, 7, 5};
    std::vector<VfxInstance> out(8192 - 743);
    EXPECT_TRUE(vfx_aurvek_monster_fx_draw(out, phoenix, 50.7f));
    EXPECT_EQ(out.size(), 8192u - 743u);
}

TEST(SkyMapMonsterFx, EmbersLandInsideTheirSquare) {
    const AurvekMonsterFx m{{}, {20, 3, 40}, 0.0f, 99, 0};
    for (int age = 5; age <= 54; age += 7) {
        std::vector<VfxInstance> out;
        vfx_aurvek_monster_fx_draw(out, m, age / 25.0f + 1e-4f);
        for (const VfxInstance& v : out) {
            if (v.params.x != 26.0f || v.params.y != 5.0f) continue;  // the falling trail puffs
            EXPECT_GE(v.pos_size.x, 20.0f);
            EXPECT_LE(v.pos_size.x, 22.0f);
            EXPECT_GE(v.pos_size.z, 39.0f);
            EXPECT_LE(v.pos_size.z, 41.0f);
        }
    }
    std::vector<VfxInstance> early;
    vfx_aurvek_monster_fx_draw(early, m, 4.0f / 25.0f);
    EXPECT_TRUE(early.empty()) << "nothing before age 5";
}

TEST(SkyMapMonsterFx, FireMeshPhaseWindow) {
    const AurvekMonsterFx ring{{}, {}, 0.0f, 1, 2}, bolts{{}, {}, 0.0f, 1, 3}, other{{}, {}, 0.0f, 1, 4};
    EXPECT_LT(vfx_aurvek_monster_fire_phase(ring, 4.0f / 25.0f), 0.0f);
    EXPECT_NEAR(vfx_aurvek_monster_fire_phase(ring, 7.0f / 25.0f), 2.0f, 1e-4f);
    EXPECT_LT(vfx_aurvek_monster_fire_phase(ring, 20.5f / 25.0f), 0.0f);
    EXPECT_NEAR(vfx_aurvek_monster_fire_phase(bolts, 11.5f / 25.0f), 0.5f, 1e-4f);
    EXPECT_LT(vfx_aurvek_monster_fire_phase(other, 10.0f / 25.0f), 0.0f);
}

// Bones at (b, 0, 0); `missing` has none.
struct LineBones {
    std::optional<uint32_t> missing;
    static std::optional<glm::vec3> look(const void* ctx, uint32_t b) {
        const auto* self = static_cast<const LineBones*>(ctx);
        if (self->missing && *self->missing == b) return std::nullopt;
        return glm::vec3(float(b), 0.0f, 0.0f);
    }
    BoneWorldPos fn() const { return {this, &LineBones::look}; }
};

glm::vec3 seg_start(const VfxInstance& v) { return glm::vec3(v.pos_size) - v.pos_size.w * glm::vec3(v.params.y, v.params.z, v.params.w); }
glm::vec3 seg_end(const VfxInstance& v) { return glm::vec3(v.pos_size) + v.pos_size.w * glm::vec3(v.params.y, v.params.z, v.params.w); }

TEST(SkyMapMonsterBody, NamesRoomAndVusmirArcs) {
    LineBones bones;
    std::vector<VfxInstance> out;
    for (const char* name : {"vusmir", "Vusmirr", "Phantom", "PhantomKnight "}) {
        vfx_aurvek_monster_body(out, name, 7, 3.0f, bones.fn());
        EXPECT_TRUE(out.empty()) << name;
    }
    out.assign(8192 - 159, VfxInstance{});
    vfx_aurvek_monster_body(out, "QueenTamsire", 7, 3.0f, bones.fn());
    EXPECT_EQ(out.size(), 8192u - 159u);
    out.assign(8192 - 160, VfxInstance{});
    vfx_aurvek_monster_body(out, "QueenTamsire", 7, 3.0f, bones.fn());
    EXPECT_EQ(out.size(), 8192u - 160u + 43u);

    // Over many ticks every Vusmir arc runs from bone 13 + k to 14 + k (3 segments each).
    for (int tick = 0; tick < 60; ++tick) {
        out.clear();
        vfx_aurvek_monster_body(out, "Vusmir", 1234, tick / 25.0f + 1e-3f, bones.fn());
        ASSERT_EQ(out.size(), 21u + 12u);
        for (size_t a = 21; a < out.size(); a += 3) {
            const glm::vec3 s = seg_start(out[a]), e = seg_end(out[a + 2]);
            const float k = std::round(s.x) - 13.0f;
            EXPECT_GE(k, 0.0f);
            EXPECT_LE(k, 12.0f);
            EXPECT_NEAR(s.x, 13.0f + k, 1e-4f);
            EXPECT_NEAR(e.x, 14.0f + k, 1e-4f);
        }
    }
    // A missing bone skips its joint and every arc that needs it, nothing else.
    bones.missing = 20;
    for (int tick = 0; tick < 60; ++tick) {
        out.clear();
        vfx_aurvek_monster_body(out, "Vusmir", 1234, tick / 25.0f + 1e-3f, bones.fn());
        for (const VfxInstance& v : out)
            if (v.params.x == 27.0f) {
                EXPECT_GT(std::abs(seg_start(v).x - 20.0f) + std::abs(seg_end(v).x - 20.0f), 0.5f);
            }
    }
    // No bones at all: nothing, no crash.
    out.clear();
    vfx_aurvek_monster_body(out, "PhoenixLord", 1, 1.0f, BoneWorldPos{});
    EXPECT_TRUE(out.empty());
}

TEST(SkyMapMonsterBody, SameTickSameBoltsAndFlareClamps) {
    LineBones bones;
    std::vector<VfxInstance> a, b, c;
    vfx_aurvek_monster_body(a, "AlphaCrust", 5, 4.001f, bones.fn());
    vfx_aurvek_monster_body(b, "AlphaCrust", 5, 4.035f, bones.fn());  // same tick 100
    vfx_aurvek_monster_body(c, "AlphaCrust", 5, 4.041f, bones.fn());  // tick 101
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].params.x == 27.0f) {
            EXPECT_EQ(a[i].pos_size, b[i].pos_size);
        }
    bool changed = false;
    for (size_t i = 0; i < a.size() && i < c.size(); ++i) changed |= a[i].params.x == 27.0f && a[i].pos_size != c[i].pos_size;
    EXPECT_TRUE(changed);

    std::vector<VfxInstance> out;
    push_vfx_flare_sprite(out, {1, 2, 3}, 0.5f, 20.0f, {1, 1, 1}, 0.3f);
    push_vfx_flare_sprite(out, {1, 2, 3}, 0.5f, -3.0f, {1, 1, 1}, 0.3f);
    push_vfx_flare_sprite(out, {1, 2, 3}, 0.5f, 7.5f, {1, 1, 1}, 0.3f);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].params, glm::vec4(29, 0, 0.3f, 15));
    EXPECT_EQ(out[1].params.w, 0.0f);
    EXPECT_EQ(out[2].params.w, 7.5f);
    EXPECT_EQ(out[0].color.w, 1.0f);
    out.assign(8190, VfxInstance{});
    push_vfx_flare_sprite(out, {}, 1, 1, {1, 1, 1}, 0);
    EXPECT_EQ(out.size(), 8190u);
}

TEST(SkyMapMonsterBody, BoltPathKeepsItsEndsAndWidthLaw) {
    std::vector<VfxInstance> out;
    vfx_aurvek_bolt_path(out, {0, 0, 0}, {4, 0, 0}, 9, 100, 4, 0.2f, 0.5f, {1, 1, 1});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(seg_start(out[0]).x, 0.0f, 1e-5f);
    EXPECT_NEAR(seg_end(out[3]).x, 4.0f, 1e-5f);
    for (const VfxInstance& v : out) {
        const float len = 2.0f * v.pos_size.w;
        EXPECT_NEAR(v.color.w, std::clamp(0.5f / len, 0.05f, 0.8f), 1e-6f);
    }
}

}  // namespace
}  // namespace zo
