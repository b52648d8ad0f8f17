// The timed world effects: which names start one, the list's limit, lifetimes by style, the wait
// while the particle list is full, and the fading light.
#include <gtest/gtest.h>

#include "zo_vfx/maps/world_fx.h"
#include "zo_vfx/skills/global/scene_projectiles.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

TEST(WorldFx, NamesAreComparedExactlyAndTheListHoldsThirtyTwo) {
    struct Case {
        const char* name;
        uint8_t style;
    };
    const Case cases[] = {
        {"VarerDragon", 0}, {"CursedWizard", 1}, {"ThunderLich", 2}, {"EliteRuthlessLavaGiant", 3},
        {"BlizzardQueen", 4}, {"PoisonBullFighter", 5}, {"ThrexCommander", 6},
        {"varerdragon", kWorldFxNoStyle}, {"Lich ", kWorldFxNoStyle}, {"", kWorldFxNoStyle},
    };
    for (const Case& c : cases) EXPECT_EQ(vfx_world_fx_style(c.name), c.style) << c.name;

    std::vector<WorldFxEntry> list;
    vfx_world_fx_spawn(list, "Nobody", {}, {}, 1.0f);
    EXPECT_TRUE(list.empty());
    for (int i = 0; i < 40; ++i) vfx_world_fx_spawn(list, "Lich", {1.0f, 2.0f, 3.0f}, {}, 1.5f);
    EXPECT_EQ(list.size(), 32u);
    // 1500 XOR (131 × 0x9E3779B1 mod 2^32), by hand.
    EXPECT_EQ(list[0].seed, 1500u ^ 0xF6634593u);
}

TEST(WorldFx, EntriesLiveForTheirStylesLifetimeAndWaitWhileTheListIsFull) {
    const struct {
        const char* name;
        float lifetime;
    } styles[] = {{"RedDragon", 0.65f}, {"Lich", 0.62f},  {"Hydra", 0.52f}, {"Gorgon", 0.85f},
                  {"Yeti", 0.75f},      {"Dudavuduv", 0.85f}, {"Morghast", 0.9f}};
    for (const auto& s : styles) {
        SCOPED_TRACE(s.name);
        std::vector<WorldFxEntry> list;
        std::vector<VfxInstance> particles;
        particles.reserve(8192);
        vfx_world_fx_spawn(list, s.name, {0, 0, 0}, {4, 0, 0}, 10.0f);
        vfx_world_fx_draw(list, particles, 10.0f + s.lifetime - 0.01f);
        EXPECT_EQ(list.size(), 1u);
        EXPECT_FALSE(particles.empty());
        EXPECT_TRUE(vfx_world_fx_light(list[0], 10.0f + s.lifetime - 0.01f));
        EXPECT_FALSE(vfx_world_fx_light(list[0], 10.0f + s.lifetime + 0.01f));
        vfx_world_fx_draw(list, particles, 10.0f + s.lifetime + 0.01f);
        EXPECT_TRUE(list.empty());
    }

    std::vector<WorldFxEntry> list;
    std::vector<VfxInstance> particles(8192 - 119);
    vfx_world_fx_spawn(list, "Gorgon", {}, {}, 10.0f);  // spawned at 10
    vfx_world_fx_spawn(list, "Gorgon", {}, {}, 12.0f);  // ahead of the clock
    vfx_world_fx_draw(list, particles, 11.4f);
    EXPECT_EQ(list.size(), 2u) << "119 free: nothing drawn, kept below 1.5 s";
    EXPECT_EQ(particles.size(), 8192u - 119u);
    vfx_world_fx_draw(list, particles, 11.5f);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].spawn_time, 12.0f) << "the future entry waits";
    // A light fades with age: full at spawn, none after the lifetime.
    const auto start = vfx_world_fx_light(list[0], 12.0f);
    ASSERT_TRUE(start);
    EXPECT_LT(start->radius, 0.0f);
    EXPECT_GT(start->intensity, vfx_world_fx_light(list[0], 12.4f)->intensity);
    EXPECT_FALSE(vfx_world_fx_light(list[0], 11.9f));
    // An entry far ahead belongs to an older clock and is dropped.
    vfx_world_fx_draw(list, particles, 6.0f);
    EXPECT_TRUE(list.empty());
}

TEST(SceneProjectiles, AVolleyLivesUntilItsLastDartEnds) {
    // The darts' lives are 40 + (hash mod 10) steps of 1/25 s, so every volley ends within 49 steps.
    for (uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu}) {
        uint32_t last = 0;
        for (uint32_t i = 0; i < 8; ++i) last = std::max(last, scene_projectile_dart_life(seed, i));
        EXPECT_GE(last, 40u);
        EXPECT_LE(last, 49u);
        VfxBatch batch;
        const SceneProjectile p{{}, 10.0f, seed};
        EXPECT_TRUE(vfx_projectile_flight(batch, p, {}, {}, 9.0f));
        EXPECT_TRUE(vfx_projectile_flight(batch, p, {}, {}, 10.0f + static_cast<float>(last) / 25.0f - 0.001f));
        EXPECT_FALSE(vfx_projectile_flight(batch, p, {}, {}, 10.0f + static_cast<float>(last) / 25.0f + 0.01f));
    }
}

}  // namespace
}  // namespace zo
