// Effect meshes fitted by size and the ghost wraith: scale and offset rules, the opacity gates,
// bounds, motion history across frames, the wraith's orientation and its strands.
#include "render_engine/engine/scene/skills/effect_mesh_fit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "zo_vfx/skills/skill_emitters.h"

namespace zo {
namespace {

struct TrailCall {
    glm::vec3 first{0.0f};
    size_t count = 0;
    float width = 0.0f;
    float veil = 0.0f;
    float add = 0.0f;
};
std::vector<TrailCall> g_trail_calls;

void rec_wraith_trail(VfxBatch&, const glm::vec3* points, size_t count, const glm::vec3&, float width, float,
                      const glm::vec3&, float veil, float add) {
    g_trail_calls.push_back({points[0], count, width, veil, add});
}

constexpr glm::vec4 kNoTurn{0.0f, 0.0f, 0.0f, 1.0f};

struct EffectMeshes : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    SkillEmitters table;

    void SetUp() override {
        e->reset_temporal_history = false;
        begin_scene_instances(*e);
        table.ghost_wraith_trail = rec_wraith_trail;
        skill_emitters_install(&table);
        g_trail_calls.clear();
    }
    void TearDown() override { skill_emitters_install(nullptr); }

    uint32_t add_mesh(const std::string& path, glm::vec3 lo, glm::vec3 hi, std::vector<glm::vec3> samples = {}) {
        GpuMesh m;
        m.name = path;
        m.aabb_min = lo;
        m.aabb_max = hi;
        m.spark_points = std::move(samples);
        register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, path, std::move(m));
        return find_gpu_mesh(e->assets, path)->id;
    }
    void fit(std::string_view path, float size, bool stand, float opacity = 1.0f, uint64_t key = 0,
             glm::vec3 anchor = glm::vec3(0.0f)) {
        fit_mesh_to_size(*e, key, path, anchor, size, stand, kNoTurn, 0.0f, {0.3f, 0.4f, 0.5f}, opacity);
    }
    size_t count() const { return e->frame_lists.model_draw_slots.size(); }
    const ModelDrawSlot& slot(size_t i) const { return e->frame_lists.model_draw_slots.at(i); }
    const MeshDrawRecord& record(size_t i) const { return e->frame_setup.scene.records.at(i); }
};

constexpr std::string_view kBox = "skills/impacts/testbox/testbox.oxmesh";

TEST_F(EffectMeshes, ScaleAndOffsetFitTheBox) {
    struct Case {
        const char* name;
        glm::vec3 lo, hi;
        float size;
        bool stand;
        float scale, lift;
    };
    const Case cases[] = {
        {"2x1x0.5 to 1", {0, 0, 0}, {2, 1, 0.5f}, 1.0f, false, 0.5f, -0.25f},
        {"2x1x0.5 to 100", {0, 0, 0}, {2, 1, 0.5f}, 100.0f, false, 8.0f, -4.0f},
        {"2x1x0.5 to 0.01", {0, 0, 0}, {2, 1, 0.5f}, 0.01f, false, 0.12f, -0.06f},
        {"centred from y 0 to 2", {0, 0, 0}, {4, 2, 1}, 2.0f, false, 0.5f, -0.5f},
        {"standing from y -1 to 1", {-1, -1, -1}, {1, 1, 1}, 2.0f, true, 1.0f, 1.0f},
        {"standing from y 0", {0, 0, 0}, {1, 1, 1}, 1.0f, true, 1.0f, 0.02f},
        {"degenerate box", {0, 0, 0}, {0.01f, 0.01f, 0.01f}, 0.4f, true, 8.0f, 0.02f},
        {"NaN size", {0, 0, 0}, {1, 1, 1}, NAN, true, 0.12f, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin_scene_instances(*e);
        add_mesh(std::string(kBox), c.lo, c.hi);
        fit(kBox, c.size, c.stand, 1.0f, 0, {3.0f, 5.0f, 7.0f});
        ASSERT_EQ(count(), 1u);
        EXPECT_NEAR(slot(0).model_mat[0][0], c.scale, 1e-5f);
        EXPECT_NEAR(slot(0).model_mat[3][1], 5.0f + c.lift, 1e-5f);
        EXPECT_FLOAT_EQ(slot(0).model_mat[3][0], 3.0f);
    }
}

TEST_F(EffectMeshes, SlotFieldsGatesAndBounds) {
    const uint32_t id = add_mesh(std::string(kBox), {-1, -1, -1}, {1, 1, 1});
    fit(kBox, 2.0f, false, 0.005f);
    EXPECT_EQ(count(), 0u) << "opacity 0.005 draws nothing";
    fit(kBox, 2.0f, false, 0.006f);
    ASSERT_EQ(count(), 1u);
    const ModelDrawSlot& s = slot(0);
    EXPECT_EQ(s.glow_upgrade, glm::vec4(0.3f, 0.4f, 0.5f, 0.0f));
    EXPECT_EQ(s.extra_flags, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f));
    EXPECT_EQ(s.part_color1, glm::vec4(1.0f));
    EXPECT_EQ(s.part_color2, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(s.motion_params, glm::vec4(0.0f, 0.0f, 1.0f, 0.006f));
    EXPECT_EQ(record(0).mesh_index, id);
    EXPECT_EQ(record(0).draw_slot, 0u);
    EXPECT_EQ(record(0).casts_shadow, 0u);
    // Static: half the diagonal (sqrt 3) at scale 1, plus 0.35.
    EXPECT_NEAR(record(0).sphere.w, 1.7320508f + 0.35f, 1e-5f);

    // A small mesh keeps the 0.75 floor before the allowance.
    begin_scene_instances(*e);
    fit(kBox, 0.2f, false);
    EXPECT_NEAR(record(0).sphere.w, 0.75f + 0.35f, 1e-5f);

    // Looked up in lower case; a cloth mesh is never culled.
    add_mesh("skills/auras/soulbarrier/soulbarrier.oxmesh", {-1, -1, -1}, {1, 1, 1});
    add_mesh("items/wings/w/cloth_a_slot0.oxmesh", {-1, -1, -1}, {1, 1, 1});
    begin_scene_instances(*e);
    fit("skills/auras/SoulBarrier/SoulBarrier.oxmesh", 1.0f, false);
    fit("items/wings/w/cloth_a_slot0.oxmesh", 1.0f, false);
    ASSERT_EQ(count(), 2u);
    EXPECT_EQ(record(1).sphere, glm::vec4(0.0f, 0.0f, 0.0f, 1'000'000.0f));

    // A missing mesh draws nothing, but the key and sequence are still set.
    begin_scene_instances(*e);
    fit("skills/impacts/none/none.oxmesh", 1.0f, false, 1.0f, 0x77);
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(e->actor_key, 0x77u);
}

TEST_F(EffectMeshes, TheSameKeyKeepsItsMotionAcrossFrames) {
    const uint32_t id = add_mesh(std::string(kBox), {-1, -1, -1}, {1, 1, 1});
    for (uint64_t key : {uint64_t{0x62000002}, uint64_t{0}}) {
        SCOPED_TRACE(key);
        begin_scene_instances(*e);
        fit(kBox, 1.0f, false, 1.0f, key, {1, 0, 0});
        if (key != 0) {
            EXPECT_NE(e->transforms_cur.find(mesh_instance_key(key, 0, id)), nullptr);
        }
        end_scene_instances(*e);
        begin_scene_instances(*e);
        fit(kBox, 1.0f, false, 1.0f, key, {2, 0, 0});
        ASSERT_EQ(count(), 1u);
        EXPECT_EQ(slot(0).motion_params.y, key != 0 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(slot(0).prev_model_mat[3][0], key != 0 ? 1.0f : 2.0f);
        end_scene_instances(*e);
    }
}

void draw_wraith(EngineState& e, float opacity, uint32_t strands = 4, glm::vec3 direction = {0, 0, 1},
                 float follow = 0.0f, float width = 0.0f) {
    const glm::vec3 path[10]{};
    draw_ghost_wraith_summon(e, 0x62110000, {10, 2, 10}, direction, path, 1.0f, 0.0f, {0.86f, 0.24f, 2.35f},
                             {0.1f, 0.1f, 0.1f}, {1, 1, 1}, {0.6f, 0.2f, 2}, {0.2f, 0.1f, 1.7f}, strands, follow, width,
                             3.0f, opacity);
}

TEST_F(EffectMeshes, WraithGatesAndStrandAlphas) {
    std::vector<glm::vec3> samples;
    for (int i = 0; i < 40; ++i) samples.push_back({0.01f * float(i), -1.0f, 0.0f});
    add_mesh("skills/summons/ghostwraith/ghostwraith.oxmesh", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, samples);
    struct Case {
        float opacity;
        size_t slots, strands;
        float veil, add;
    };
    const Case cases[] = {{0.01f, 0, 0, 0, 0}, {0.015f, 1, 0, 0, 0}, {0.5f, 1, 4, 0.17f, 0.0225f}, {1.0f, 1, 4, 0.34f, 0.045f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        begin_scene_instances(*e);
        g_trail_calls.clear();
        draw_wraith(*e, c.opacity);
        ASSERT_EQ(count(), c.slots);
        ASSERT_EQ(g_trail_calls.size(), c.strands);
        for (size_t j = 0; j < c.strands; ++j) {
            EXPECT_EQ(g_trail_calls[j].count, 9u);
            EXPECT_NEAR(g_trail_calls[j].veil, c.veil, 1e-6f);
            EXPECT_NEAR(g_trail_calls[j].add, j == 0 || j == 3 ? c.add : 0.0f, 1e-6f) << j;
        }
        if (c.slots) {
            EXPECT_EQ(slot(0).motion_params, glm::vec4(0.0f, 0.0f, 3.0f, c.opacity));
            EXPECT_EQ(slot(0).ancient_color.w, 3.0f);
            EXPECT_EQ(slot(0).extra_flags, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f));
        }
    }
}

TEST_F(EffectMeshes, WraithPitchAndEmissionPoints) {
    // 0.12 - 0.65 asin(0.78) straight up; level flight and no direction fly at 0.12.
    EXPECT_NEAR(ghost_wraith_pitch({0, 1, 0}), -0.4615f, 1e-4f);
    EXPECT_NEAR(ghost_wraith_pitch({0, 0, 1}), 0.12f, 1e-6f);
    EXPECT_NEAR(ghost_wraith_pitch({0, 0, 0}), 0.12f, 1e-6f);
    EXPECT_NEAR(ghost_wraith_pitch({0, -1, 0}), 0.55f, 1e-6f);

    // Five points above and in front, then 40 usable ones: strands leave from usable 5, 15, 25, 35
    // (N = 4) or 4, 12, 20, 28, 36 (N = 5). With no follow and no wave the strand is its emission point;
    // the sample's x tells its index (yaw and pitch leave x alone).
    struct Case {
        int above, usable;
        uint32_t strands;
        std::vector<int> samples;
    };
    const Case cases[] = {{5, 40, 4, {10, 20, 30, 40}}, {5, 40, 5, {9, 17, 25, 33, 41}}, {7, 3, 4, {1, 3, 6, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strands);
        std::vector<glm::vec3> samples;
        for (int i = 0; i < c.above + c.usable; ++i)
            samples.push_back({0.01f * float(i), i < c.above ? 1.0f : -1.0f, i < c.above ? 1.0f : 0.0f});
        add_mesh("skills/summons/ghostwraith/ghostwraith.oxmesh", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f},
                 samples);
        begin_scene_instances(*e);
        g_trail_calls.clear();
        draw_wraith(*e, 1.0f, c.strands);
        ASSERT_EQ(g_trail_calls.size(), c.samples.size());
        for (size_t j = 0; j < c.samples.size(); ++j)
            EXPECT_NEAR(g_trail_calls[j].first.x - 10.0f, 0.01f * float(c.samples[j]), 1e-4f) << j;
    }
}

}  // namespace
}  // namespace zo
