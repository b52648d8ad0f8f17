// A scripted run of the sky-map effects: the same instance lists on every run and every build, and
// no allocation once the lists have grown.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "tests/support/allocation_counter.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/maps/aurvek.h"
#include "zo_vfx/maps/aurvek_monster_body.h"
#include "zo_vfx/maps/aurvek_monster_fx.h"
#include "zo_vfx/maps/debuff_poison.h"
#include "zo_vfx/maps/jagged_bolt.h"
#include "zo_vfx/maps/world_object_glow.h"

namespace zo {
namespace {

std::optional<glm::vec3> golden_bone(const void* ctx, uint32_t b) {
    const glm::vec3 base = *static_cast<const glm::vec3*>(ctx);
    if (b > 70) return std::nullopt;
    return base + glm::vec3(0.05f * float(b % 7), 0.04f * float(b), 0.03f * float(b % 5));
}

struct SkyGoldenRun {
    AurvekFxState state = aurvek_fx_state_new();
    std::vector<VfxInstance> additive, clouds, alpha;
    VfxBatch batch;
    OxMap map = test::vfx_sloped_map(1.0f);
    std::vector<glm::vec3> arches{{60.0f, 6.0f, 82.0f}, {48.0f, 6.0f, 70.0f}};
    uint64_t digest = 0xCBF29CE484222325ull;

    SkyGoldenRun() {
        additive.reserve(8192);
        clouds.reserve(16);
        alpha.reserve(2048);
    }

    void mix(const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) digest = (digest ^ p[i]) * 0x100000001B3ull;
    }

    void frame(int n) {
        additive.clear();
        clouds.clear();
        alpha.clear();
        batch.veil.vertices.clear();
        batch.veil.indices.clear();
        batch.add.vertices.clear();
        batch.add.indices.clear();
        const float t = 400.0f + float(n) / 30.0f;
        const glm::vec3 hero{57.5f + 0.02f * float(n), 1.35f, 79.5f - 0.01f * float(n)};
        if (n % 25 == 0) {
            static constexpr const char* kNames[] = {"QueenTamsire", "MegaCrust", "Vusmir", "PhantomKnight",
                                                     "PhoenixLord", "QueenTamsire", "GreatVusmir", "Nobody"};
            vfx_aurvek_monster_fx_spawn(state, kNames[(n / 25) % 8], hero + glm::vec3(3, 0, 2),
                                        hero + glm::vec3(-2, 0, 4), n % 50 == 0 ? "ATTACK1" : "skill", t);
        }
        vfx_map_aurvek(state, additive, clouds, hero, t, arches, static_cast<uint8_t>(1 + n % 3));
        vfx_aurvek_monster_fx_tick(state, additive, t);
        const glm::vec3 body = hero + glm::vec3(4, 0, 0);
        const BoneWorldPos bones{&body, &golden_bone};
        for (const char* name : {"Vusmir", "Pelvorin", "AlphaCrust", "QueenTamsire", "PhoenixOfDarkness"})
            vfx_aurvek_monster_body(additive, name, 41, t, bones);
        vfx_jagged_bolt(additive, body, hero, 5, aurvek_effect_tick(t), 5, 0.2f, 0.06f, {0.5f, 0.6f, 1.3f});
        vfx_debuff_poison(batch, alpha, map, hero + glm::vec3(1, 0, 1), hero + glm::vec3(0, 6, -6), t, 0.96f, 3.08f);
        const glm::vec3 glow = vfx_world_object_glow(state.flash, hero.x, hero.z, t);
        const float mask = vfx_mask_grid_sample(hero.x, hero.z);
        mix(additive.data(), additive.size() * sizeof(VfxInstance));
        mix(clouds.data(), clouds.size() * sizeof(VfxInstance));
        mix(alpha.data(), alpha.size() * sizeof(VfxInstance));
        mix(batch.add.vertices.data(), batch.add.vertices.size() * sizeof(VfxVertex));
        mix(batch.veil.vertices.data(), batch.veil.vertices.size() * sizeof(VfxVertex));
        mix(&glow, sizeof glow);
        mix(&mask, sizeof mask);
        mix(&state.thunder_pending, sizeof state.thunder_pending);
    }
};

uint64_t golden_digest() {
    SkyGoldenRun run;
    for (int n = 0; n < 200; ++n) run.frame(n);
    return run.digest;
}

TEST(SkyMapGolden, TwoHundredScriptedFramesGiveTheSameLists) {
    const uint64_t first = golden_digest();
    EXPECT_EQ(first, golden_digest());
    // The same bytes in every build type (release, sanitizers); change only with the effects.
    EXPECT_EQ(first, 0x18A769DBA3B37314ull);
}

TEST(SkyMapGolden, ASteadyFrameAllocatesNothing) {
    SkyGoldenRun run;
    for (int n = 0; n < 400; ++n) run.frame(n);  // lists and state grow to their working sizes
    test::g_allocations = 0;
    test::g_count_allocations = true;
    for (int n = 400; n < 700; ++n) run.frame(n);
    test::g_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
}

}  // namespace
}  // namespace zo
