// Mesh instances: the 256-byte slot and its draw record, path resolution, bounds, the motion
// history across frames and the per-field rules of the two pushes.
#include "render_engine/engine/scene/mesh_instances.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "render_engine/assets/asset_test_support.h"
#include "render_engine/engine/engine_state.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

constexpr std::string_view kRaven = "maps/varneth/fauna/ravenbird/ravenbird.oxmesh";

struct Instances : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();

    void SetUp() override {
        e->reset_temporal_history = false;
        begin_scene_instances(*e);
    }
    uint32_t add_mesh(std::string path, glm::vec3 lo = glm::vec3(-0.5f), glm::vec3 hi = glm::vec3(0.5f),
                      bool skinned = false) {
        GpuMesh m;
        m.name = path;
        m.aabb_min = lo;
        m.aabb_max = hi;
        m.skinned = skinned;
        register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, path, std::move(m));
        return find_gpu_mesh(e->assets, path)->id;
    }
    void next_frame() {
        end_scene_instances(*e);
        begin_scene_instances(*e);
    }
    void push(std::string_view path, const glm::mat4& m = glm::mat4(1.0f), bool skinned = false, uint32_t pose = 0,
              float level = 0.0f, bool suppress = false) {
        push_mesh_instance(*e, path, m, skinned, pose, {0.1f, 0.2f, 0.3f}, level, 1.0f, true, 0.4f, true,
                           {0.5f, 0.6f, 0.7f}, {0.8f, 0.9f, 1.0f}, {0.25f, 0.35f, 0.45f}, suppress);
    }
    void shell(std::string_view path, float intensity, const glm::mat4& m = glm::mat4(1.0f), bool skinned = false) {
        push_mesh_instance_with_glow(*e, path, m, skinned, skinned ? 2u : 0u, {1, 0, 0}, {0, 1, 0}, 17, 2.0f, 0.5f,
                                     intensity);
    }
    size_t count() const { return e->frame_lists.model_draw_slots.size(); }
    const ModelDrawSlot& slot(size_t i) const { return e->frame_lists.model_draw_slots.at(i); }
    const MeshDrawRecord& record(size_t i) const { return e->frame_setup.scene.records.at(i); }
};

float float_at(const ModelDrawSlot& s, size_t offset) {
    float f;
    std::memcpy(&f, reinterpret_cast<const std::byte*>(&s) + offset, sizeof f);
    return f;
}

TEST_F(Instances, ASlotSerialisesTo256BytesAtTheShadersOffsets) {
    const uint32_t id = add_mesh(std::string(kRaven));
    e->actor_key = 0x20000001;
    e->actor_gear_shader = 7.0f;
    const glm::mat4 first = glm::translate(glm::mat4(1.0f), {1, 2, 3});
    push(kRaven, first);
    next_frame();
    e->actor_key = 0x20000001;
    e->actor_gear_shader = 7.0f;
    e->actor_velocity_fast = {0.0f, 0.0f, 0.0f};
    push(kRaven, glm::translate(glm::mat4(1.0f), {4, 5, 6}));
    shell(kRaven, 1.0f);
    ASSERT_EQ(count(), 2u);
    static_assert(sizeof(ModelDrawSlot) == 256);
    const ModelDrawSlot& s = slot(0);
    EXPECT_EQ(float_at(s, 144 + 48), 1.0f);  // prev_model_mat translation x: the previous frame's
    EXPECT_EQ(float_at(s, 144 + 52), 2.0f);
    EXPECT_EQ(float_at(s, 208), 0.0f);  // has_prev_skin
    EXPECT_EQ(float_at(s, 212), 1.0f);  // has_prev_model
    EXPECT_EQ(float_at(s, 224), 7.0f);  // gear shader
    EXPECT_EQ(float_at(s, 232), 1.0f);  // its intensity
    EXPECT_EQ(float_at(s, 240), 0.0f);  // _pad1 unused for ordinary draws
    const ModelDrawSlot& sh = slot(1);
    EXPECT_EQ(float_at(sh, 216), 2.0f);   // aura-shell draw mode
    EXPECT_EQ(float_at(sh, 224), 17.0f);  // its style
    EXPECT_NEAR(float_at(sh, 244), 1.0504f, 1e-5f);  // the flow leans up
    EXPECT_EQ(record(0).mesh_index, id);
    EXPECT_EQ(record(1).draw_slot, 1u);
}

TEST_F(Instances, TheSlotListStopsAt16384WithoutAdvancingTheSequence) {
    add_mesh(std::string(kRaven));
    e->actor_key = 0x40000000;
    for (size_t i = 0; i < kMaxModelDrawSlots; ++i) push(kRaven);
    EXPECT_EQ(count(), kMaxModelDrawSlots);
    EXPECT_EQ(e->actor_instance_seq, kMaxModelDrawSlots);
    push(kRaven);
    shell(kRaven, 1.0f);
    EXPECT_EQ(count(), kMaxModelDrawSlots);
    EXPECT_EQ(e->frame_setup.scene.records.size(), kMaxModelDrawSlots);
    EXPECT_EQ(e->actor_instance_seq, kMaxModelDrawSlots);
}

TEST_F(Instances, AnySpellingOfAPathFindsTheLowerCaseEntry) {
    const uint32_t id = add_mesh(std::string(kRaven));
    add_mesh("maps/other.oxmesh");  // the raven is not the only mesh, nor the last
    for (const char* p : {"maps/Varneth/Fauna/RavenBird/RavenBird.oxmesh",
                          "maps\\Varneth\\Fauna\\RavenBird\\RavenBird.oxmesh",
                          "/maps/Varneth/Fauna/RavenBird/RavenBird.oxmesh", "maps/varneth/fauna/ravenbird/ravenbird.oxmesh"}) {
        SCOPED_TRACE(p);
        const size_t before = count();
        push(p);
        ASSERT_EQ(count(), before + 1);
        EXPECT_EQ(record(before).mesh_index, id);
    }
    // Bytes above 0x7F pass through normalisation unchanged (a server may send any).
    const uint32_t accented = add_mesh("items/drak\xc3\x89/../x.oxmesh");
    push("/Items\\DRAK\xc3\x89/../X.oxmesh");
    EXPECT_EQ(e->frame_setup.scene.records.back().mesh_index, accented);
}

TEST_F(Instances, AnUnknownPathAddsNothingAndIsNotReadAgain) {
    test::TempDir temp;
    e->actor_key = 0x20000001;
    push("items/Unknown/Thing.oxmesh");
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(e->actor_instance_seq, 0u);
    EXPECT_TRUE(e->assets.missing_meshes.contains("items/unknown/thing.oxmesh"));

    // The next frame the packs hold a mesh under that path: a second read would load and push it.
    OxMesh mesh;
    mesh.name = "Thing";
    for (uint32_t i = 0; i < 3; ++i) {
        OxMeshVertex v;
        v.pos = {float(i), 0, 0};
        mesh.vertices.push_back(v);
        mesh.indices.push_back(i);
    }
    OxSubMesh sub;
    sub.index_count = 3;
    sub.material = ox_default_material();
    mesh.submeshes.push_back(sub);
    const auto bytes = write_ox_mesh(mesh);
    ASSERT_TRUE(bytes);
    e->assets.packs = std::make_shared<const PackSet>(test::pack_set_of(temp.path, {{"items/unknown/thing.oxmesh", *bytes}}));
    next_frame();
    push("items/Unknown/Thing.oxmesh");
    shell("items/unknown/thing.oxmesh", 1.0f);
    EXPECT_EQ(count(), 0u);
    EXPECT_FALSE(find_gpu_mesh(e->assets, "items/unknown/thing.oxmesh"));
}

TEST_F(Instances, BoundingSpheres) {
    add_mesh("items/wings/w1/cloth_0.oxmesh", glm::vec3(-5.0f), glm::vec3(5.0f));
    add_mesh("items/tiny.oxmesh", glm::vec3(0.0f), glm::vec3(0.01f));
    add_mesh("items/box.oxmesh", glm::vec3(-1.0f), glm::vec3(1.0f));
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), {10, 0, 0});
    const glm::mat4 scaled = glm::scale(moved, glm::vec3(2.0f));
    glm::mat4 broken = moved;
    broken[3][1] = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void()> push;
        glm::vec4 sphere;
    };
    const float box = std::sqrt(3.0f) * 2.0f;
    const Case cases[] = {
        {"cloth, never culled", [&] { push("Items/Wings/W1/Cloth_0.oxmesh", moved); }, {0, 0, 0, 1'000'000}},
        {"tiny skinned", [&] { push("items/tiny.oxmesh", moved, true, 1); }, {10.005f, 0.005f, 0.005f, 2.95f}},
        {"tiny static", [&] { push("items/tiny.oxmesh", moved); }, {10.005f, 0.005f, 0.005f, 1.1f}},
        {"tiny static shell", [&] { shell("items/tiny.oxmesh", 1.0f, moved); }, {10.005f, 0.005f, 0.005f, 1.2f}},
        {"tiny skinned shell", [&] { shell("items/tiny.oxmesh", 1.0f, moved, true); }, {10.005f, 0.005f, 0.005f, 2.95f}},
        {"scaled box", [&] { push("items/box.oxmesh", scaled); }, {10, 0, 0, box + 0.35f}},
        {"non-finite matrix", [&] { push("items/box.oxmesh", broken); }, {0, 0, 0, 1'000'000}},
        {"non-finite matrix, shell", [&] { shell("items/box.oxmesh", 1.0f, broken); }, {0, 0, 0, 1'000'000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t at = count();
        c.push();
        ASSERT_EQ(count(), at + 1);
        const glm::vec4 s = record(at).sphere;
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(s[k], c.sphere[k], 1e-4f) << k;
    }
}

TEST_F(Instances, MotionHistoryFollowsTheActorAcrossFrames) {
    const uint32_t a = add_mesh("items/a.oxmesh");
    const uint32_t b = add_mesh("items/b.oxmesh");
    const glm::mat4 m0 = glm::translate(glm::mat4(1.0f), {1, 0, 0});
    const glm::mat4 m1 = glm::translate(glm::mat4(1.0f), {2, 0, 0});
    const auto actor = [&](const glm::mat4& m, bool swapped = false, bool skinned = false) {
        e->actor_key = 0x20000001;
        e->actor_instance_seq = 0;
        push(swapped ? "items/b.oxmesh" : "items/a.oxmesh", m, skinned, 5);
        push(swapped ? "items/a.oxmesh" : "items/b.oxmesh", m, skinned, 5);
    };
    actor(m0);
    EXPECT_EQ(slot(0).motion_params.y, 0.0f);
    EXPECT_EQ(slot(0).prev_model_mat, m0);
    next_frame();
    actor(m1, false, true);
    // Skinned now, not last frame: the previous matrix but not the previous pose.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(slot(i).prev_model_mat, m0);
        EXPECT_EQ(slot(i).motion_params.y, 1.0f);
        EXPECT_EQ(slot(i).motion_params.x, 0.0f);
        EXPECT_EQ(record(i).prev_pose_index, 0u);
    }
    next_frame();
    actor(m1, false, true);
    EXPECT_EQ(slot(0).motion_params.x, 1.0f);
    EXPECT_EQ(record(0).prev_pose_index, 5u);
    next_frame();
    actor(m1, true);  // the two meshes swapped: neither key was seen
    EXPECT_EQ(record(0).mesh_index, b);
    EXPECT_EQ(record(1).mesh_index, a);
    EXPECT_EQ(slot(0).motion_params.y, 0.0f);
    EXPECT_EQ(slot(1).motion_params.y, 0.0f);
    next_frame();  // a frame without the actor
    next_frame();
    actor(m1, true);
    EXPECT_EQ(slot(0).motion_params.y, 0.0f);
    // A camera cut: nothing is looked up while the reset flag is set.
    next_frame();
    actor(m0, true);
    next_frame();
    e->reset_temporal_history = true;
    actor(m1, true);
    EXPECT_EQ(slot(0).motion_params.y, 0.0f);
    EXPECT_EQ(slot(0).prev_model_mat, m1);
}

TEST_F(Instances, ActorKeyZeroHasNoHistoryAndKeepsTheSequence) {
    add_mesh("items/a.oxmesh");
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), {3, 0, 0});
    for (int f = 0; f < 2; ++f) {
        e->actor_key = 0;
        e->actor_instance_seq = 4;
        push("items/a.oxmesh", m, true, 3);
        shell("items/a.oxmesh", 1.0f, m, true);
        EXPECT_EQ(e->actor_instance_seq, 4u);
        EXPECT_TRUE(e->transforms_cur.empty());
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(slot(i).prev_model_mat, m);
            EXPECT_EQ(slot(i).motion_params.x, 0.0f);
            EXPECT_EQ(slot(i).motion_params.y, 0.0f);
        }
        next_frame();
    }
}

TEST_F(Instances, InstanceKeysAreFnv1aOfTheirSixteenBytes) {
    // Reference values from a separate FNV-1a 64 over struct.pack('<QII', key, seq, mesh_id) in Python.
    EXPECT_EQ(mesh_instance_key(0x20000001, 0, 3), 0x173d5d53ddd61a37ull);
    EXPECT_EQ(mesh_instance_key(0x20000001 ^ kShellActorKeyMask, 1, 3), 0xcd2d221c238af70cull);
    for (int i = 0; i < 4; ++i) add_mesh("items/m" + std::to_string(i) + ".oxmesh");
    e->actor_key = 0x20000001;
    push("items/m3.oxmesh");
    shell("items/m3.oxmesh", 1.0f);
    EXPECT_TRUE(e->transforms_cur.find(0x173d5d53ddd61a37ull));
    EXPECT_TRUE(e->transforms_cur.find(0xcd2d221c238af70cull));
    EXPECT_EQ(e->transforms_cur.size(), 2u);
}

TEST_F(Instances, LevelEffectSwitch) {
    for (const char* p : {"npcs/guard/guard.oxmesh", "monsters/orc/orc.oxmesh"}) add_mesh(p);
    struct Case {
        const char* path;
        float level;
        bool suppress;
        float w;
    };
    const Case cases[] = {
        {"npcs/guard/guard.oxmesh", 1.0f, false, -1.0f}, {"NPCs\\Guard\\Guard.oxmesh", 3.0f, false, -1.0f},
        {"npcs/guard/guard.oxmesh", 1.0f, true, 1.0f},   {"npcs/guard/guard.oxmesh", 0.9f, false, 0.0f},
        {"monsters/orc/orc.oxmesh", 5.0f, false, 0.0f},  {"monsters/orc/orc.oxmesh", 5.0f, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        push(c.path, glm::mat4(1.0f), false, 0, c.level, c.suppress);
        EXPECT_EQ(e->frame_lists.model_draw_slots.back().part_color1.w, c.w);
    }
}

TEST_F(Instances, ShellsTheirThresholdFlagsAndFlow) {
    add_mesh("items/sword.oxmesh");
    add_mesh("items/books/tome.oxmesh");
    shell("items/sword.oxmesh", 0.005f);
    shell("items/sword.oxmesh", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(count(), 0u);
    shell("items/sword.oxmesh", 0.0051f);
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(record(0).is_shell, 1u);
    EXPECT_EQ(record(0).casts_shadow, 0u);
    EXPECT_EQ(draw_override(record(0)), 1u);
    shell("items/sword.oxmesh", 9.0f);
    EXPECT_EQ(slot(1).motion_params.w, 2.5f);
    EXPECT_EQ(slot(1).extra_flags.w, 0.145f);  // the shell offset 0.5 clamped
    shell("items/books/tome.oxmesh", 1.0f);
    // A standing actor: f = (0, 1.32, 0), k = 0.22 x 1.32 + 0.76 = 1.0504 (a book: 0.05 x 1.32 + 0.22).
    EXPECT_NEAR(slot(1)._pad1.y, 1.0504f, 1e-5f);
    EXPECT_NEAR(slot(2)._pad1.y, 0.286f, 1e-5f);
    EXPECT_EQ(slot(1)._pad1.x, 0.0f);
    EXPECT_EQ(slot(1)._pad1.z, 0.0f);

    // Moving fast along +x leans the shell back along -x, at the strength cap.
    const glm::vec3 flow = shell_flow_vector({20, 0, 0}, {20, 0, 0}, false);
    EXPECT_NEAR(glm::length(flow), 2.15f, 1e-4f);
    EXPECT_LT(flow.x, 0.0f);
    const glm::vec3 nan_flow = shell_flow_vector(glm::vec3(std::numeric_limits<float>::infinity()), {}, false);
    EXPECT_TRUE(std::isfinite(nan_flow.x) && std::isfinite(nan_flow.y) && std::isfinite(nan_flow.z));
}

TEST_F(Instances, FramesSwapTheirTransformMaps) {
    add_mesh("items/a.oxmesh");
    e->actor_key = 7;
    push("items/a.oxmesh");
    EXPECT_EQ(e->transforms_cur.size(), 1u);
    next_frame();
    EXPECT_TRUE(e->transforms_cur.empty());
    EXPECT_EQ(e->frame_setup.previous_transforms.size(), 1u);
    EXPECT_EQ(e->frame_lists.bone_matrices.size(), 192u);
    EXPECT_EQ(e->frame_lists.bone_matrices[191], glm::mat4(1.0f));
    EXPECT_EQ(e->actor_key, 0u);
    next_frame();
    EXPECT_TRUE(e->frame_setup.previous_transforms.empty());
}

TEST(PrevTransformMap, ReplacesGrowsAndClearsWithoutForgettingLiveKeys) {
    PrevTransformMap m;
    for (uint64_t k = 0; k < 5000; ++k) m.insert(k * 0x10000, {glm::mat4(static_cast<float>(k)), 0, 0});
    m.insert(0x10000 * 42, {glm::mat4(1.0f), 1, 9});
    EXPECT_EQ(m.size(), 5000u);
    ASSERT_TRUE(m.find(0x10000 * 42));
    EXPECT_EQ(m.find(0x10000 * 42)->pose_slot, 9u);
    EXPECT_EQ(m.find(0x10000 * 4999)->model, glm::mat4(4999.0f));
    EXPECT_FALSE(m.find(5));
    const size_t table = m.entries.size();
    m.clear();
    EXPECT_FALSE(m.find(0x10000 * 42));
    m.insert(3, {});
    EXPECT_TRUE(m.find(3));
    EXPECT_EQ(m.entries.size(), table);
}

}  // namespace
}  // namespace zo
