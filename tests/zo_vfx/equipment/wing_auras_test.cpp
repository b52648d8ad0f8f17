#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "zo_vfx/equipment/wing_auras.h"

namespace zo {
namespace {

// Bone b sits at (b, 0, 0) in the wing's model space.
std::vector<glm::mat4> wing_test_palette(size_t bones) {
    std::vector<glm::mat4> p;
    for (size_t b = 0; b < bones; ++b) p.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(float(b), 0.0f, 0.0f)));
    return p;
}

struct WingTestRun {
    std::vector<VfxInstance> alpha, add;
    WingAuraResult result;
};

WingTestRun wing_test_call(VfxParticlePool& pool, std::string_view kind, std::string_view code,
                           const std::vector<glm::mat4>& palette, glm::vec3 owner = glm::vec3(0.0f), float dt = 0.05f,
                           float T = 0.0f, glm::mat4 wing = glm::mat4(1.0f)) {
    WingTestRun r;
    r.result = vfx_wing_aura(pool, kind, code, wing, palette, owner, 0.0f, dt, T, r.alpha, r.add);
    return r;
}

std::vector<float> wing_test_xs(const std::vector<VfxInstance>& list, float kind) {
    std::vector<float> xs;
    for (const VfxInstance& i : list)
        if (i.params.x == kind) xs.push_back(i.pos_size.x);
    return xs;
}

TEST(WingAuras, EffectNameAndKindChoice) {
    struct Case { const char* kind; const char* code; WingAuraKind want; };
    const Case cases[] = {
        {"None", "WingsOfSatan", WingAuraKind::Satan},   {"", "WingsOfSatan", WingAuraKind::Satan},
        {"none", "WingsOfSatan", WingAuraKind::Default}, {"Satan", "WingsOfSatan", WingAuraKind::Default},
        {"Devil", "x", WingAuraKind::Satan},             {"WingOfStorm", "x", WingAuraKind::Storm},
        {"WingsOfStorm", "x", WingAuraKind::Default},    {"storm", "x", WingAuraKind::Default},
        {"WingsOfSpirits", "x", WingAuraKind::Spirits},  {"Curse", "", WingAuraKind::Curse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " / " + c.code);
        EXPECT_EQ(wing_aura_kind(wing_effect_name(c.kind, c.code)), c.want);
    }
    VfxParticlePool pool = vfx_particle_pool_new();
    const auto satan = wing_test_call(pool, "None", "WingsOfSatan", wing_test_palette(8));
    EXPECT_EQ(satan.result.tint, glm::vec3(1.0f, 0.44f, 0.22f));
    EXPECT_EQ(satan.result.light_radius, -5.0f);
}

TEST(WingAuras, DefaultAuraColourSetsFromTheCode) {
    struct Case { const char* code; glm::vec3 tint; float intensity; float jewel; float carry; };
    // At T = 0 the jewel pulse is 0; a stationary first frame of 0.05 s carries 0.05 x rate.
    const Case cases[] = {
        {"VIGILHUNTERCAPE", {0.36f, 0.92f, 0.74f}, 0.84f, 0.135f, 0.9f},
        {"MyVigilHunterCape2", {0.36f, 0.92f, 0.74f}, 0.84f, 0.135f, 0.9f},
        {"vigilhunter", {0.94f, 0.56f, 0.30f}, 0.66f, 0.105f, 0.55f},
        {"CRIMSONASSASSINCAPE", {0.96f, 0.18f, 0.26f}, 0.88f, 0.135f, 0.9f},
        {"CapeOfEmperor", {0.95f, 0.74f, 0.38f}, 0.86f, 0.135f, 0.9f},
        {"CapeOfLord", {0.95f, 0.74f, 0.38f}, 0.70f, 0.105f, 0.55f},
        {"CapeOfOverrule", {0.94f, 0.56f, 0.30f}, 0.84f, 0.135f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        VfxParticlePool pool = vfx_particle_pool_new();
        const auto r = wing_test_call(pool, "", c.code, {}, glm::vec3(10.0f, 0.0f, 20.0f));
        EXPECT_EQ(r.result.tint, c.tint);
        EXPECT_FLOAT_EQ(r.result.light_intensity, c.intensity);
        EXPECT_EQ(r.result.light_pos, glm::vec3(10.0f, 1.35f, 20.0f));
        EXPECT_EQ(r.result.has_light, 1u);
        ASSERT_EQ(wing_test_xs(r.add, 18.0f).size(), 2u);
        EXPECT_FLOAT_EQ(r.add[0].pos_size.w, c.jewel);
        EXPECT_FLOAT_EQ(pool.emit_carry, c.carry);
        EXPECT_TRUE(pool.particles.empty());
    }
}

TEST(WingAuras, PoolBindingAgeingAndRemoval) {
    VfxParticlePool pool = vfx_particle_pool_new();
    pool.owner_key = "Old";
    VfxPoolParticle p;
    p.life = 10.0f;
    p.peak_alpha = 1.0f;
    p.age = 5.0f;
    p.params = {17.0f, 1.38f};
    pool.particles.assign(640, p);
    // A new code empties the pool before ageing: nothing of the old aura is drawn.
    auto r = wing_test_call(pool, "", "New", {});
    EXPECT_TRUE(wing_test_xs(r.add, 17.0f).empty());
    EXPECT_EQ(pool.owner_key, "New");

    // age + dtc == life removes; exact binary values keep the sum exact.
    pool.particles.clear();
    VfxPoolParticle dying = p;
    dying.age = 0.25f;
    dying.life = 0.28125f;
    VfxPoolParticle moving = p;
    moving.vel = {1.0f, 0.0f, 0.0f};
    moving.drag = 0.0f;
    pool.particles = {dying, moving};
    pool.emit_carry = 0.0f;
    r = wing_test_call(pool, "", "New", {}, glm::vec3(0.0f), 0.03125f);
    ASSERT_EQ(wing_test_xs(r.add, 17.0f).size(), 1u);
    EXPECT_EQ(pool.particles[0].age, 5.03125f);

    // dt 0 moves and ages by 0.001.
    r = wing_test_call(pool, "", "New", {}, glm::vec3(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(pool.particles[0].age, 5.03225f);
    EXPECT_NEAR(pool.particles[0].pos.x, 0.03125f + 0.001f, 1e-6f);

    // Non-finite steps take the lower bound too.
    r = wing_test_call(pool, "", "New", {}, glm::vec3(0.0f), std::nanf(""));
    EXPECT_FLOAT_EQ(pool.particles[0].age, 5.03325f);
}

TEST(WingAuras, SpawnKnownAnswerAndEviction) {
    VfxParticlePool pool = vfx_particle_pool_new();
    const glm::vec3 point(1.0f, 2.0f, 3.0f);
    const glm::vec3 colours[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    // rate 1000 x dt 0.001 = exactly one particle. Expected values from xorshift32 in python.
    wing_particles_spawn(pool, {&point, 1}, glm::vec3(0.0f), 0.001f, 1000.0f, 0.5f, colours, 0.05f, 0.1f, 0.5f, 1.0f,
                         0.5f, 0.3f);
    ASSERT_EQ(pool.particles.size(), 1u);
    const VfxPoolParticle& q = pool.particles[0];
    EXPECT_EQ(pool.rng, 0x6DC588D3u);
    EXPECT_NEAR(q.pos.x, 1.0826555f, 1e-5f);
    EXPECT_NEAR(q.pos.y, 1.9969940f, 1e-5f);
    EXPECT_NEAR(q.pos.z, 2.8913013f, 1e-5f);
    EXPECT_EQ(q.color, colours[1]);
    EXPECT_NEAR(q.size, 0.0863565f, 1e-6f);
    EXPECT_NEAR(q.life, 0.9941096f, 1e-6f);
    EXPECT_NEAR(q.vel.x, 0.0764497f, 1e-6f);
    EXPECT_NEAR(q.vel.y, 0.2350274f, 1e-6f);
    EXPECT_NEAR(q.vel.z, -0.1902490f, 1e-6f);
    EXPECT_NEAR(q.seed, 0.9730325f, 1e-6f);
    EXPECT_NEAR(q.spin_rate, -0.1708911f, 1e-6f);
    EXPECT_EQ(q.params[0], 17.0f);  // u5 = 0.899 is not below 0.5: an ember
    EXPECT_EQ(q.params[1], 1.38f);
    EXPECT_EQ(q.drag, 1.65f);
    EXPECT_EQ(q.peak_alpha, 0.86f);

    // Equal state and inputs give identical particles; a full pool loses slot 0 to its last.
    VfxParticlePool a = vfx_particle_pool_new(), b = vfx_particle_pool_new();
    for (auto* pool_ptr : {&a, &b}) {
        for (int i = 0; i < 640; ++i) {
            VfxPoolParticle m;
            m.seed = float(i);
            pool_ptr->particles.push_back(m);
        }
        wing_particles_spawn(*pool_ptr, {&point, 1}, glm::vec3(0.0f), 0.001f, 1000.0f, 0.5f, colours, 0.05f, 0.1f,
                             0.5f, 1.0f, 0.5f, 0.3f);
    }
    ASSERT_EQ(a.particles.size(), 640u);
    EXPECT_EQ(a.particles[0].seed, 639.0f);
    EXPECT_EQ(a.particles.back().seed, b.particles.back().seed);
    EXPECT_EQ(a.particles.back().pos, b.particles.back().pos);
    EXPECT_EQ(a.rng, b.rng);
}

TEST(WingAuras, MovingWearerSpawnsMoreAndTrailsTeleportsDoNot) {
    const glm::vec3 point(0.0f);
    const glm::vec3 colour(1.0f);
    VfxParticlePool pool = vfx_particle_pool_new();
    // 10 m/s: due = (1 + 1.45) x 0.05 x 100 = 12.25.
    wing_particles_spawn(pool, {&point, 1}, glm::vec3(10.0f, 0.0f, 0.0f), 0.05f, 100.0f, 0.0f, {&colour, 1}, 0.05f,
                         0.1f, 0.5f, 1.0f, 0.0f, 0.3f);
    ASSERT_EQ(pool.particles.size(), 12u);
    EXPECT_NEAR(pool.emit_carry, 0.25f, 1e-5f);
    for (const VfxPoolParticle& p : pool.particles) EXPECT_NEAR(p.vel.x, -1.8f, 0.2401f);

    // Through the aura: a 2.9 m step in 0.05 s trails; a 3 m step counts as standing still.
    struct Case { float step; bool trails; };
    for (const Case c : {Case{2.9f, true}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.step);
        VfxParticlePool w = vfx_particle_pool_new();
        wing_test_call(w, "", "CapeOfLord", {});  // carry 0.55
        wing_test_call(w, "", "CapeOfLord", {}, glm::vec3(c.step, 0.0f, 0.0f));
        ASSERT_EQ(w.particles.size(), 1u);
        if (c.trails) EXPECT_NEAR(w.particles[0].vel.x, -0.18f * c.step / 0.05f, 0.2401f);
        else EXPECT_NEAR(w.particles[0].vel.x, 0.0f, 0.2401f);
    }
}

TEST(WingAuras, StormOnThirtyBones) {
    const auto palette = wing_test_palette(30);
    VfxParticlePool pool = vfx_particle_pool_new();
    for (int frame = 0; frame < 40; ++frame) {
        const auto r = wing_test_call(pool, "Storm", "WingOfStorm", palette, glm::vec3(0.0f), 0.05f, 0.05f * float(frame));
        EXPECT_EQ(wing_test_xs(r.alpha, 6.0f), (std::vector<float>{9, 20, 19, 10, 18, 28, 27}));
        EXPECT_EQ(r.alpha.size(), 7u);
        EXPECT_EQ(wing_test_xs(r.add, 19.0f), (std::vector<float>{5, 11, 12, 16}));
        EXPECT_EQ(wing_test_xs(r.add, 18.0f), (std::vector<float>{12, 8, 26}));
        for (const VfxInstance& arc : r.add) {
            if (arc.params.x != 11.0f) continue;
            const float mid = arc.pos_size.x;
            EXPECT_TRUE(mid == 16.0f || mid == 25.0f || mid == 11.5f) << mid;  // (11,21), (21,29), (16,7)
        }
        for (const VfxPoolParticle& p : pool.particles) {
            if (p.age != 0.0f) continue;  // spawned this frame, still at its spawn point
            const float near = std::min({std::fabs(p.pos.x - 16.0f), std::fabs(p.pos.x - 7.0f), std::fabs(p.pos.x - 25.0f)});
            EXPECT_LE(near, 0.11f);
        }
    }
    EXPECT_FALSE(pool.particles.empty());
}

TEST(WingAuras, IdentityPaletteCollapsesAndDarknessSpawnsNothing) {
    const std::vector<glm::mat4> identity(8, glm::mat4(1.0f));
    const glm::mat4 wing = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    for (const char* kind : {"Heaven", "Devil", "WingsOfSatan", "Elf"}) {
        SCOPED_TRACE(kind);
        VfxParticlePool pool = vfx_particle_pool_new();
        for (int frame = 0; frame < 5; ++frame) {
            const auto r = wing_test_call(pool, kind, "x", identity, glm::vec3(0.0f), 0.05f, 0.3f * float(frame), wing);
            for (const VfxInstance& i : r.add) {
                EXPECT_NE(i.params.x, 13.0f);
                EXPECT_NE(i.params.x, 11.0f);
                if (i.params.x == 18.0f || i.params.x == 19.0f) {
                    EXPECT_EQ(glm::vec3(i.pos_size), glm::vec3(1, 2, 3));
                }
            }
        }
    }
    VfxParticlePool pool = vfx_particle_pool_new();
    for (int frame = 0; frame < 20; ++frame) {
        const auto r = wing_test_call(pool, "Darkness", "x", identity, glm::vec3(0.0f), 0.05f, 0.1f * float(frame), wing);
        for (const VfxInstance& i : r.add) EXPECT_EQ(i.params.x, 19.0f);  // only the veils of bones 4 and 6
    }
    EXPECT_TRUE(pool.particles.empty());
    EXPECT_EQ(pool.emit_carry, 0.0f);
}

TEST(WingAuras, IllusionLightSwings) {
    const float pi = 3.14159265f;
    struct Case { float T; glm::vec3 rgb; };
    for (const Case c : {Case{1.5f * pi / 2.4f, {0.90f, 0.78f, 0.88f}}, Case{0.5f * pi / 2.4f, {0.52f, 1.0f, 1.0f}}}) {
        VfxParticlePool pool = vfx_particle_pool_new();
        const auto r = wing_test_call(pool, "Illusion", "x", {}, glm::vec3(0.0f), 0.05f, c.T);
        EXPECT_NEAR(r.result.light_color.r, c.rgb.r, 1e-5f);
        EXPECT_NEAR(r.result.light_color.g, c.rgb.g, 1e-5f);
        EXPECT_NEAR(r.result.light_color.b, c.rgb.b, 1e-5f);
        EXPECT_EQ(r.result.light_pos.y, 1.38f);
    }
}

TEST(WingAuras, HostileInputsStayFiniteAndBounded) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    auto palette = wing_test_palette(107);
    palette[16][3] = glm::vec4(nan, 0.0f, 0.0f, 1.0f);
    VfxParticlePool pool = vfx_particle_pool_new();
    std::vector<VfxInstance> alpha, add;
    const char* kinds[] = {"Storm", "Ruin", "Soul", "Darkness", "Illusion", "Elf", "Spirits", "Eternal",
                           "Heaven", "Dragon", "Devil", "Dimension", "Despair", "Curse", "\xff\x00zz", ""};
    for (int frame = 0; frame < 400; ++frame) {
        const float T = frame % 7 == 0 ? nan : (frame % 11 == 0 ? inf : 0.05f * float(frame));
        const float dt = frame % 5 == 0 ? nan : (frame % 13 == 0 ? inf : 0.5f);
        const glm::vec3 owner = frame % 17 == 0 ? glm::vec3(nan) : glm::vec3(0.01f * float(frame), 0.0f, 0.0f);
        alpha.clear();
        add.clear();
        vfx_wing_aura(pool, kinds[frame % std::size(kinds)], "StormCape", glm::mat4(1.0f), palette, owner, inf, dt, T,
                      alpha, add);
        for (const auto* list : {&alpha, &add})
            for (const VfxInstance& i : *list) ASSERT_TRUE(std::isfinite(i.pos_size.x) && std::isfinite(i.pos_size.w));
        ASSERT_LE(pool.particles.size(), 640u);
        for (const VfxPoolParticle& p : pool.particles) ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.vel.y));
    }
    // A full additive list takes nothing more.
    add.assign(kWingAdditiveLimit, VfxInstance{});
    vfx_wing_aura(pool, "Storm", "x", glm::mat4(1.0f), palette, glm::vec3(0.0f), 0.0f, 0.05f, 1.0f, alpha, add);
    EXPECT_EQ(add.size(), kWingAdditiveLimit);
}

}  // namespace
}  // namespace zo
