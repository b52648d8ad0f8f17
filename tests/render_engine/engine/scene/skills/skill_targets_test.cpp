// The monster target lists of FireBurst and ChaoticVornel, the placements of the Tarrow, Inferno
// and Orrindel meshes, and the fog cap of the wraith casts. Expected numbers were worked out by hand
// (python3) from the formulas, not by running this code.
#include "render_engine/engine/scene/skills/skill_targets.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

constexpr glm::vec3 kTgtOrigin{100.0f, 0.0f, 100.0f};

struct SkillTargets : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    std::vector<SkillHopTarget> out;

    void SetUp() override {
        e->world.map.heights.assign(256 * 256, 0.0f);
        e->world.map.attributes.assign(256 * 256, 0);
    }
    WorldEntity& monster(int32_t id, glm::vec3 at, std::string name = "Goblin") {
        WorldEntity m;
        m.id = id;
        m.is_monster = 1;
        m.hp = 10;
        m.position = at;
        m.code_name = std::move(name);
        e->world.entities.entities.push_back(m);
        return e->world.entities.entities.back();
    }
    SkillFrameValues values(const ActiveSkillFx& fx) const {
        SkillFrameValues v;
        v.ground_origin = {fx.origin.x, 0.03f, fx.origin.z};
        v.ground_target = {fx.target.x, 0.03f, fx.target.z};
        v.facing = {0.0f, 0.0f, 1.0f};
        return v;
    }
};

TEST_F(SkillTargets, FireBurstTakesOneMonsterPerPointAndAtMostThree) {
    struct Case {
        const char* name;
        uint8_t variant;
        int extra_points;
        bool shared_monster;
        size_t bursts;
    };
    const Case cases[] = {
        {"variant 0 gives none", 0, 3, false, 0},
        {"variant 5 uses three of four points", 5, 3, false, 3},
        {"variant 2 uses two", 2, 3, false, 2},
        {"two points by one monster give one burst", 2, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.entities.entities.clear();
        ActiveSkillFx fx;
        fx.count = c.variant;
        fx.target = kTgtOrigin;
        monster(1, kTgtOrigin + glm::vec3(0.5f, 0.0f, 0.0f));
        for (int i = 0; i < c.extra_points; ++i) {
            const glm::vec3 p = kTgtOrigin + glm::vec3(0.0f, 0.0f, c.shared_monster ? 0.3f : 10.0f * (i + 1));
            fx.extra_points.push_back(p);
            if (!c.shared_monster) monster(10 + i, p);
        }
        skill_fire_burst_targets(*e, fx, out);
        EXPECT_EQ(out.size(), c.bursts);
    }
}

TEST_F(SkillTargets, FireBurstRadiusHeightAndDragonLift) {
    struct Case {
        const char* name;
        float scale;
        std::string model;
        bool dying;
        float dying_time;
        size_t bursts;
        float y;
        float radius;
        float height;
    };
    // radius = clamp(sqrt(s1) * 0.88 + 0.14, 0.46, 1.12); height without anchor = min(2.65, max(1, 1.45 s1)).
    const Case cases[] = {
        {"scale 1", 1.0f, "Goblin", false, 0.0f, 1, 0.0f, 1.02f, 1.45f},
        {"scale 0.5 counts as 0.75", 0.5f, "Goblin", false, 0.0f, 1, 0.0f, 0.902102f, 1.0875f},
        {"scale 3 is capped", 3.0f, "Goblin", false, 0.0f, 1, 0.0f, 1.12f, 2.65f},
        {"living dragon is lifted", 1.0f, "VarerDragon", false, 0.0f, 1, 0.14f, 1.02f, 1.45f},
        {"dying dragon is not", 1.0f, "GoldenVarerDragon", true, 0.5f, 1, 0.0f, 1.02f, 1.45f},
        {"long dead is no target", 1.0f, "Goblin", true, 1.3f, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.entities.entities.clear();
        WorldEntity& m = monster(1, kTgtOrigin + glm::vec3(1.0f, 0.0f, 0.0f), c.model);
        m.scale = c.scale;
        if (c.dying) {
            m.state = kEntityDying;
            m.hp = 0;
            m.dying_time = c.dying_time;
        }
        ActiveSkillFx fx;
        fx.count = 1;
        fx.target = kTgtOrigin;
        skill_fire_burst_targets(*e, fx, out);
        ASSERT_EQ(out.size(), c.bursts);
        if (c.bursts == 0) continue;
        EXPECT_NEAR(out[0].position.y, c.y, 1e-5f);
        EXPECT_NEAR(out[0].radius, c.radius, 1e-5f);
        EXPECT_NEAR(out[0].height, c.height, 1e-5f);
    }
    // The over-head anchor sets the height: 2.3 above the ground, and a tall one is capped at 2.85.
    e->world.entities.entities.clear();
    monster(1, kTgtOrigin).anchor_head = glm::vec3(100.0f, 2.3f, 100.0f);
    monster(2, kTgtOrigin + glm::vec3(0.0f, 0.0f, 20.0f)).anchor_head = glm::vec3(100.0f, 9.0f, 120.0f);
    ActiveSkillFx fx;
    fx.count = 2;
    fx.target = kTgtOrigin;
    fx.extra_points = {kTgtOrigin + glm::vec3(0.0f, 0.0f, 20.0f)};
    skill_fire_burst_targets(*e, fx, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].height, 2.3f, 1e-5f);
    EXPECT_NEAR(out[1].height, 2.85f, 1e-5f);
}

TEST_F(SkillTargets, ChaoticVornelSnapsDropsClampsAndSortsStably) {
    ActiveSkillFx fx;
    fx.origin = kTgtOrigin;
    fx.target = kTgtOrigin + glm::vec3(0.0f, 0.0f, 0.5f);  // 0.25 < 0.3 from the origin: skipped
    monster(1, kTgtOrigin + glm::vec3(0.0f, 0.0f, 5.0f));
    monster(2, kTgtOrigin + glm::vec3(2.0f, 0.0f, 3.0f));
    monster(3, kTgtOrigin + glm::vec3(4.0f, 0.0f, 2.0f));  // 4 to the side: outside the corridor
    fx.extra_points = {
        kTgtOrigin + glm::vec3(0.7f, 0.0f, 5.0f),   // 0.7 from monster 1: a duplicate
        kTgtOrigin + glm::vec3(0.0f, 0.0f, 12.0f),  // clamped to 9.6 along the cast
        kTgtOrigin + glm::vec3(-1.0f, 0.0f, 3.0f),  // the same forward distance as monster 2, later
        kTgtOrigin + glm::vec3(4.5f, 0.0f, 2.5f),   // snaps to monster 3, 0.71 away
    };
    const SkillFrameValues v = values(fx);
    skill_chaotic_vornel_targets(*e, fx, v, out);
    ASSERT_EQ(out.size(), 5u);
    const glm::vec2 want[] = {{104.0f, 102.0f}, {102.0f, 103.0f}, {99.0f, 103.0f}, {100.0f, 105.0f}, {100.0f, 112.0f}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(out[i].position.x, want[i].x);
        EXPECT_FLOAT_EQ(out[i].position.z, want[i].y);
    }
    EXPECT_FLOAT_EQ(out[2].radius, 0.62f);  // a bare point
    EXPECT_FLOAT_EQ(out[2].height, 1.48f);
    EXPECT_FLOAT_EQ(out[1].radius, 1.02f);  // a monster of scale 1

    // NaN positions neither crash the sort nor leak a NaN forward distance.
    fx.extra_points.assign(40, glm::vec3(NAN));
    for (int i = 0; i < 40; ++i) monster(100 + i, kTgtOrigin + glm::vec3(0.0f, 0.0f, 1.0f + 0.2f * (i % 7)));
    skill_chaotic_vornel_targets(*e, fx, v, out);
    EXPECT_FALSE(out.empty());
}

TEST_F(SkillTargets, AFadedCorpseIsNoTarget) {
    // A corpse that faded out (killed at spawn: dying, death time 10, faded) and a live monster
    // flagged faded are not drawn, so neither FireBurst nor ChaoticVornel lands on them.
    for (const bool faded : {false, true}) {
        SCOPED_TRACE(faded);
        e->world.entities.entities.clear();
        monster(1, kTgtOrigin + glm::vec3(0.4f, 0.0f, 3.0f)).faded = faded;
        ActiveSkillFx fx;
        fx.count = 1;
        fx.origin = kTgtOrigin;
        fx.target = kTgtOrigin + glm::vec3(0.0f, 0.0f, 3.0f);
        skill_fire_burst_targets(*e, fx, out);
        EXPECT_EQ(out.size(), faded ? 0u : 1u);
        skill_chaotic_vornel_targets(*e, fx, values(fx), out);
        ASSERT_EQ(out.size(), 1u) << "the target point stays";
        // Snapped to the monster's x, or left at the bare point.
        EXPECT_FLOAT_EQ(out[0].position.x, faded ? kTgtOrigin.x : kTgtOrigin.x + 0.4f);
    }
}

TEST_F(SkillTargets, MeshPlacementsFollowProgress) {
    ActiveSkillFx fx;
    fx.caster_id = 5;
    fx.origin = kTgtOrigin;
    fx.target = kTgtOrigin + glm::vec3(0.0f, 0.0f, 6.0f);
    SkillFrameValues v = values(fx);
    v.w = 1.0f;
    SkillMeshPlacement placed[2];

    struct SpikeCase {
        float p;
        uint32_t meshes;
    };
    for (const SpikeCase c : {SpikeCase{0.1f, 1}, SpikeCase{0.25f, 1}, SpikeCase{0.26f, 2}}) {
        v.p = c.p;
        EXPECT_EQ(skill_mesh_placements(SkillMeshKind::Tarrow, e->world, fx, v, placed), c.meshes) << c.p;
    }
    EXPECT_EQ(placed[0].key, 0x62050005u);  // (5 · 65,536) XOR 0x62000005
    EXPECT_EQ(placed[1].key, 0x62050006u);

    // The lion: half-way and at the top of its arc at p = 0.27, on the target and half faded at 0.61.
    struct LionCase {
        float p;
        uint32_t meshes;
        glm::vec3 anchor;
        float opacity;
    };
    // Start 0.72 along the cast from the origin: z = 100.72; half-way to 106 is 103.36.
    const LionCase lions[] = {
        {0.27f, 1, {100.0f, 0.78f, 103.36f}, 0.98f},
        {0.61f, 1, {100.0f, 0.0f, 106.0f}, 0.49f},
        {0.68f, 0, {}, 0.0f},
        {0.9f, 0, {}, 0.0f},
    };
    for (const LionCase& c : lions) {
        SCOPED_TRACE(c.p);
        v.p = c.p;
        ASSERT_EQ(skill_mesh_placements(SkillMeshKind::Orrindel, e->world, fx, v, placed), c.meshes);
        if (c.meshes == 0) continue;
        EXPECT_NEAR(placed[0].anchor.x, c.anchor.x, 1e-4f);
        EXPECT_NEAR(placed[0].anchor.y, c.anchor.y, 1e-4f);
        EXPECT_NEAR(placed[0].anchor.z, c.anchor.z, 1e-4f);
        EXPECT_NEAR(placed[0].opacity, c.opacity, 1e-5f);
        EXPECT_EQ(placed[0].key, 0x62050004u);
    }
    v.p = 0.27f;  // no pitch half-way: a pure half turn about +Y for yaw 0
    skill_mesh_placements(SkillMeshKind::Orrindel, e->world, fx, v, placed);
    EXPECT_NEAR(placed[0].rotation.x, 0.0f, 1e-6f);
    EXPECT_NEAR(placed[0].rotation.y, 1.0f, 1e-6f);
    EXPECT_NEAR(placed[0].rotation.w, 0.0f, 1e-6f);
}

TEST(SkillMeshKey, UsesTheUnsignedMagnitudeOfTheCaster) {
    struct Case {
        int32_t caster;
        uint64_t tag;
        uint64_t key;
    };
    const Case cases[] = {
        {0, 0x62000002u, 0x62000002u},
        {-5, 0x62000004u, 0x62050004u},
        {INT_MIN, 0x62000005u, 0x800062000005ull},  // 2^31 · 65,536 = 2^47
        {INT_MAX, 0x62000006u, (uint64_t{0x7fffffff} << 16) ^ 0x62000006u},
    };
    for (const Case& c : cases) EXPECT_EQ(skill_mesh_key(c.caster, c.tag), c.key) << c.caster;
}

TEST_F(SkillTargets, FogStopsAtTheListCap) {
    ActiveSkillFx fx;
    fx.target = kTgtOrigin;
    SkillFrameValues v = values(fx);
    v.w = 1.0f;
    GhostPhantomOutput phantom;
    phantom.glows.resize(3);
    EvilSpiritOutput spirits;
    spirits.glows.resize(3);
    struct Case {
        const char* name;
        size_t before;
        size_t after;
        float last_tag;
    };
    const Case cases[] = {
        {"room for all", 0, 5, 2.0f},
        {"one slot: the first slab only", 2559, 2560, 6.0f},
        {"full", 2560, 2560, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AtmosInstance>& fog = e->frame_lists.atmos_fog;
        fog.assign(c.before, AtmosInstance{});
        skill_draw_ghost_phantom_extras(*e, fx, v, phantom);
        EXPECT_EQ(fog.size(), c.after);
        EXPECT_FLOAT_EQ(fog.empty() ? 0.0f : fog.back().params.w, c.last_tag);
        fog.assign(c.before, AtmosInstance{});
        skill_draw_evil_spirit_extras(*e, fx, v, spirits);
        EXPECT_EQ(fog.size(), std::min<size_t>(c.before + 3, 2560));
    }
}

}  // namespace
}  // namespace zo
