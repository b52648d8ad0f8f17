// Instance streams and draw lists: thinning, the wardrobe's particles, the eight lists over one
// instance stream, the water decision, capped uploads and the wardrobe's studio block.
#include "render_engine/engine/render_passes/instancing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "frame_test_support.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/engine/render_passes/post_and_ui.h"

namespace zo {
namespace {

using test::FrameEngine;
using test::writes_to;
using ::testing::ElementsAre;

std::vector<VfxInstance> numbered(size_t n) {
    std::vector<VfxInstance> v(n);
    for (size_t i = 0; i < n; ++i) v[i].params.x = static_cast<float>(i);
    return v;
}
std::vector<int> ids(const std::vector<VfxInstance>& v) {
    std::vector<int> out;
    for (const auto& p : v) out.push_back(static_cast<int>(p.params.x));
    return out;
}

TEST(Instancing, ThinningByEffectDensity) {
    struct Case {
        uint8_t density;
        std::vector<int> kept;
    };
    const Case cases[] = {{0, {0, 1, 5, 6}}, {1, {0, 1, 3, 4, 6}}, {2, {0, 1, 2, 3, 4, 5, 6}}, {9, {0, 1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.density));
        auto v = numbered(7);
        const auto* storage = v.data();
        thin_particles_by_density(v, c.density, 1.08f);
        EXPECT_EQ(ids(v), c.kept);
        EXPECT_EQ(v.data(), storage);  // in place
    }
    auto big = numbered(2);
    big[0].pos_size.w = 2.0f;
    thin_particles_by_density(big, 3, 1.08f);
    EXPECT_FLOAT_EQ(big[0].pos_size.w, 2.16f);
}

TEST(Instancing, WardrobeParticlesFitBehindTheWorldsOrAreDropped) {
    std::vector<VfxInstance> scratch;
    FrameLists lists;
    lists.alpha_particles = numbered(2110);  // 2,100 world, 10 wardrobe
    lists.additive_particles = numbered(30);  // 20 world, 10 wardrobe
    ParticleCounts c = prepare_particle_streams(lists, 2100, 20, 2, scratch);
    EXPECT_EQ(c.alpha_world, 2048u);
    EXPECT_EQ(c.alpha_total, 2048u);
    EXPECT_EQ(c.additive_world, 20u);
    EXPECT_EQ(c.additive_total, 30u);
    EXPECT_EQ(lists.additive_particles[20].params.x, 20.0f);

    // Thinning touches only the world's part; the wardrobe's is appended whole after it.
    lists = {};
    lists.alpha_particles = numbered(12);
    c = prepare_particle_streams(lists, 10, std::nullopt, 0, scratch);
    EXPECT_EQ(ids(lists.alpha_particles), (std::vector<int>{0, 1, 5, 6, 10, 11}));
    EXPECT_EQ(c.alpha_world, 4u);
    EXPECT_EQ(c.alpha_total, 6u);

    // No recorded length: nothing is set aside.
    lists = {};
    lists.alpha_particles = numbered(5);
    c = prepare_particle_streams(lists, std::nullopt, std::nullopt, 2, scratch);
    EXPECT_EQ(c.alpha_world, 5u);
    EXPECT_EQ(c.alpha_total, 5u);
}

SharedGpuMesh mesh_with_pass_bits(uint8_t bits) {
    GpuMesh m;
    m.pass_bits = bits;
    return std::make_shared<const GpuMesh>(std::move(m));
}

// A small scene: meshes by class, records placed along +x from the camera target.
struct Scene {
    std::vector<SharedGpuMesh> meshes;
    std::vector<MeshDrawRecord> records;
    std::vector<ModelDrawSlot> slots;
    std::vector<DrawSortEntry> scratch;
    std::vector<ModelInstanceRef> instances;
    ModelDrawLists lists;

    Scene() {
        meshes = {mesh_with_pass_bits(0x01 | 0x04),  // opaque caster
                  mesh_with_pass_bits(0x01 | 0x04),
                  mesh_with_pass_bits(0x10),  // alpha blend
                  mesh_with_pass_bits(0x02 | 0x08)};
    }
    MeshDrawRecord& add(uint32_t mesh, float x, float radius = 1.0f, uint8_t casts_shadow = 1) {
        MeshDrawRecord r;
        r.mesh_index = mesh;
        r.draw_slot = static_cast<uint32_t>(slots.size());
        r.pose_index = static_cast<uint32_t>(records.size());
        r.sphere = {x, 0.0f, 0.0f, radius};
        r.casts_shadow = casts_shadow;
        slots.emplace_back();
        records.push_back(r);
        return records.back();
    }
    void build(bool reflection = true, bool wardrobe = false, size_t world_mark = SIZE_MAX) {
        DrawListInputs in;
        in.records = records;
        in.world_mark = world_mark == SIZE_MAX ? records.size() : world_mark;
        in.meshes = meshes;
        in.slots = slots;
        in.light_planes = in.reflection_planes = in.main_planes = everything();
        in.shadows = true;
        in.reflection = reflection;
        in.wardrobe = wardrobe;
        build_model_draw_lists(in, scratch, instances, lists);
    }
    static FrustumPlanes everything() {
        FrustumPlanes p;
        p.fill(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        return p;
    }
    std::vector<uint32_t> meshes_in(DrawListId id) const {
        std::vector<uint32_t> out;
        for (const ModelBatch& b : lists[id])
            for (uint32_t i = b.first_instance; i < b.end_instance; ++i) out.push_back(instances[i].draw_slot);
        return out;
    }
};

TEST(Instancing, SameMeshNeighboursShareOneBatch) {
    Scene s;
    s.add(1, 1.0f);
    s.add(0, 2.0f);
    s.add(1, 3.0f);
    s.build(false);
    const auto& main = s.lists[kDrawMainOpaque];
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].mesh_index, 0u);
    EXPECT_EQ(main[1].mesh_index, 1u);
    EXPECT_EQ(main[1].end_instance - main[1].first_instance, 2u);
    EXPECT_THAT(s.meshes_in(kDrawMainOpaque), ElementsAre(1u, 0u, 2u));  // by key, then record order
    EXPECT_EQ(s.instances[main[1].first_instance].bone_base, 0u);
    EXPECT_EQ(s.instances[main[1].first_instance + 1].bone_base, 2u * 192u);
    // Far draws (beyond 28) come after every near one, whatever their mesh.
    Scene far;
    far.add(0, 40.0f);
    far.add(1, 1.0f);
    far.build(false);
    EXPECT_THAT(far.meshes_in(kDrawMainOpaque), ElementsAre(1u, 0u));
}

// The crowd past the nearest monsters draws with pipelines of its own: in the main pass its slots
// are batched apart from the same mesh's other instances (after them, whatever lies between), and
// every other list batches them with the rest.
TEST(Instancing, TheCrowdsSlotsBatchApartInTheMainPassOnly) {
    Scene s;
    s.add(0, 1.0f);
    s.add(0, 2.0f);
    s.add(0, 3.0f);
    s.add(1, 4.0f);
    s.add(0, 5.0f);
    for (uint32_t slot : {1u, 2u}) s.slots[slot]._pad1.w = kCrowdSlotMark;
    s.build(false);
    EXPECT_THAT(s.meshes_in(kDrawMainOpaque), ElementsAre(0u, 4u, 3u, 1u, 2u));
    const auto& main = s.lists[kDrawMainOpaque];
    ASSERT_EQ(main.size(), 3u);
    const auto crowd_only = [&](const ModelBatch& b) {
        for (uint32_t i = b.first_instance; i < b.end_instance; ++i)
            if (!model_slot_in_crowd(s.slots[s.instances[i].draw_slot])) return false;
        return true;
    };
    EXPECT_FALSE(crowd_only(main[0]));
    EXPECT_FALSE(crowd_only(main[1]));
    EXPECT_TRUE(crowd_only(main[2]));
    EXPECT_EQ(main[2].end_instance - main[2].first_instance, 2u);
    // The same mesh, crowd right after the rest: still two batches.
    Scene one;
    one.add(0, 1.0f);
    one.add(0, 2.0f);
    one.slots[1]._pad1.w = kCrowdSlotMark;
    one.build(false);
    EXPECT_EQ(one.lists[kDrawMainOpaque].size(), 2u);
    EXPECT_EQ(one.lists[kDrawShadow].size(), 1u) << "the shadow list batches the crowd with the rest";
}

TEST(Instancing, OverridesSmallFarPropsAndLateDrawsGoToTheirLists) {
    Scene s;
    s.add(0, 1.0f).override_byte = 1;  // slot 0
    s.add(0, 1.0f).override_byte = 2;  // slot 1
    s.add(0, 30.0f, 0.5f);             // slot 2: small and far, no shadow
    s.add(0, 30.0f, 0.8f);             // slot 3: large enough to cast
    s.add(2, 1.0f);                    // slot 4: translucent
    s.add(2, 1.0f);                    // slot 5: late pass
    s.slots[5].motion_params.z = 3.0f;
    s.add(0, 1.0f, 1.0f, 0);           // slot 6: not a world prop
    s.add(0, 1.0f, 1.0f);              // slot 7: radius below 1.15, no reflection
    s.add(7, 1.0f);                    // slot 8: mesh outside the table
    s.build();
    EXPECT_THAT(s.meshes_in(kDrawShadow), ElementsAre(3u, 7u));
    EXPECT_THAT(s.meshes_in(kDrawReflOpaque), ElementsAre());
    EXPECT_THAT(s.meshes_in(kDrawReflBlended), ElementsAre(0u, 1u, 4u, 5u));
    EXPECT_THAT(s.meshes_in(kDrawMainOpaque), ElementsAre(6u, 7u, 2u, 3u));  // the far ones last
    EXPECT_THAT(s.meshes_in(kDrawTranslucent), ElementsAre(0u, 1u, 4u));
    EXPECT_THAT(s.meshes_in(kDrawLateBlended), ElementsAre(5u));
    EXPECT_EQ(s.lists[kDrawTranslucent][0].class_byte, kClassOverride);
    EXPECT_NE(s.lists[kDrawTranslucent][0].override_byte, s.lists[kDrawTranslucent][1].override_byte);
}

TEST(Instancing, ShellsDrawAsOverridesAndNeverCastShadows) {
    Scene s;
    s.add(0, 1.0f, 2.0f);                // slot 0: the equipped mesh, a caster
    s.add(0, 1.0f, 2.0f).is_shell = 1;   // slot 1: its shell, still flagged as a caster
    s.add(0, 1.0f, 2.0f).is_shell = 1;   // slot 2: a second shell merges with the first
    s.build();
    EXPECT_THAT(s.meshes_in(kDrawShadow), ElementsAre(0u));
    EXPECT_THAT(s.meshes_in(kDrawReflOpaque), ElementsAre(0u));
    EXPECT_THAT(s.meshes_in(kDrawMainOpaque), ElementsAre(0u));
    ASSERT_EQ(s.lists[kDrawTranslucent].size(), 1u);
    const ModelBatch& b = s.lists[kDrawTranslucent][0];
    EXPECT_EQ(b.class_byte, kClassOverride);
    EXPECT_EQ(b.override_byte, 1u);
    EXPECT_EQ(b.end_instance - b.first_instance, 2u);
}

TEST(Instancing, WardrobeRecordsFollowTheWorldMark) {
    Scene s;
    s.add(0, 1.0f);
    s.add(0, 500.0f);  // wardrobe records are not culled
    s.add(2, 500.0f);
    s.add(0, 500.0f).override_byte = 1;
    s.build(false, true, 1);
    EXPECT_THAT(s.meshes_in(kDrawMainOpaque), ElementsAre(0u));
    EXPECT_THAT(s.meshes_in(kDrawWardrobeOpaque), ElementsAre(1u));
    EXPECT_THAT(s.meshes_in(kDrawWardrobeBlended), ElementsAre(2u, 3u));
}

TEST(Instancing, FullInstanceStreamLeavesLaterListsEmpty) {
    Scene s;
    for (size_t i = 0; i < kMaxModelInstances + 5; ++i) s.add(0, 1.0f);
    s.add(2, 1.0f);
    s.build();
    EXPECT_EQ(s.instances.size(), kMaxModelInstances);
    size_t shadow = 0;
    for (const ModelBatch& b : s.lists[kDrawShadow]) shadow += b.end_instance - b.first_instance;
    EXPECT_EQ(shadow, kMaxModelInstances);
    for (DrawListId id : {kDrawReflOpaque, kDrawReflBlended, kDrawMainOpaque, kDrawTranslucent})
        EXPECT_TRUE(s.lists[id].empty()) << id;
}

TEST(Instancing, FrustumCullsSpheresWithTheirRadiusAndSlack) {
    Scene s;
    s.add(0, 1.0f);
    s.add(0, -0.9f, 0.5f);  // within radius 0.5 plus 0.5 of slack behind x = 0: kept
    s.add(0, -1.1f, 0.5f);  // beyond it: culled
    DrawListInputs in;
    in.records = s.records;
    in.world_mark = s.records.size();
    in.meshes = s.meshes;
    in.slots = s.slots;
    in.main_planes = Scene::everything();
    in.main_planes[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    build_model_draw_lists(in, s.scratch, s.instances, s.lists);
    EXPECT_THAT(s.meshes_in(kDrawMainOpaque), ElementsAre(0u, 1u));
}

TEST(Instancing, WaterIsSeenOnlyNearTheCameraTarget) {
    MapDrawTables t;
    t.has_water = true;
    t.water_cells[0] = 1;  // tiles 0..16 x 0..16
    const FrustumPlanes all = Scene::everything();
    struct Case {
        const char* name;
        glm::vec3 target;
        std::string_view map;
        uint8_t quality;
        bool studio;
        WaterDecision want;
    };
    const Case cases[] = {
        {"near, quality 2", {20, 0, 20}, "varneth", 2, false, {true, true}},
        {"near, quality 1", {20, 0, 20}, "varneth", 1, false, {true, false}},
        {"near, quality 3", {20, 0, 20}, "varneth", 3, false, {true, true}},
        {"ithmar, any case", {20, 0, 20}, "IthMar", 3, false, {true, false}},
        {"more than 32 away", {60, 0, 8}, "varneth", 2, false, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WaterDecision d = decide_water(t, c.map, 0.0f, c.target, all, c.quality, c.studio);
        EXPECT_EQ(d.visible, c.want.visible);
        EXPECT_EQ(d.reflection, c.want.reflection);
    }
    EXPECT_FALSE(decide_water(t, "varneth", 0.0f, {20, 0, 20}, all, 2, true).reflection);
    MapDrawTables dry = t;
    dry.has_water = false;
    EXPECT_FALSE(decide_water(dry, "varneth", 0.0f, {8, 0, 8}, all, 2, false).visible);
    EXPECT_TRUE(decide_water(dry, "ithmar", 0.0f, {8, 0, 8}, all, 2, false).visible);
}

// A skinned slot's history flag reaches the GPU only where the settings draw something that reads
// the velocity's motion; elsewhere the previous pose would be blended for nothing.
TEST(Instancing, ASkinnedSlotKeepsItsHistoryFlagOnlyWhereTheFrameReadsMotion) {
    struct Case {
        const char* name;
        uint8_t aa_mode;
        uint8_t ao_quality;
        float motion_blur;
        bool fidelityfx_found;
        bool kept;
    };
    const Case cases[] = {
        {"temporal resolve", 0, 0, 0.0f, false, true},
        {"temporal resolve, mode 3", 3, 0, 0.0f, false, true},
        {"vendor upscaler mode", 4, 0, 0.0f, false, true},
        {"spatial upscale", 1, 0, 0.0f, false, false},
        {"spatial upscale with its vendor upscaler found", 1, 0, 0.0f, true, true},
        {"plain resolve", 5, 0, 0.0f, false, false},
        {"plain resolve, occlusion's temporal pass", 5, 1, 0.0f, false, true},
        {"plain resolve, motion blur", 5, 0, 0.5f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameEngine f;
        f->frame_setup.scene_build = nullptr;  // the slot below is the frame's scene
        ModelDrawSlot slot;
        slot.extra_flags.x = 1.0f;
        slot.motion_params = {1.0f, 1.0f, 0.0f, 0.0f};
        f->frame_lists.model_draw_slots = {slot};
        f->render_config.aa_mode = c.aa_mode;
        f->render_config.ao_quality = c.ao_quality;
        f->render_config.motion_blur_strength = c.motion_blur;
        f->render_config.fidelityfx_found = c.fidelityfx_found;
        EXPECT_EQ(post_reads_velocity(f->render_config), c.kept);
        const FramePlan plan = setup_frame(*f, 640, 480, 640, 480, false);
        ASSERT_TRUE(plan.uploads) << error_text(plan.uploads.error());
        // The list is what the upload sends.
        ASSERT_THAT(test::texture_writes_to(f.gpu.device, f->gpu.model_draw_slots_tex), ::testing::SizeIs(1));
        const ModelDrawSlot& sent = f->frame_lists.model_draw_slots[0];
        EXPECT_EQ(sent.motion_params, glm::vec4(c.kept ? 1.0f : 0.0f, 1.0f, 0.0f, 0.0f));
        EXPECT_EQ(sent.extra_flags.x, 1.0f);
    }
}

TEST(Instancing, EveryUploadIsCutAtItsBuffersEnd) {
    FrameEngine f;
    f->frame_setup.scene_build = nullptr;  // the lists below are the frame's scene
    FrameLists& lists = f->frame_lists;
    lists.model_draw_slots.resize(kMaxModelDrawSlots + 3);
    lists.bone_matrices.resize(kSkinPaletteBones + 192);  // one pose too many
    lists.alpha_particles = numbered(3000);
    lists.fire_particles = numbered(9000);
    lists.swim_wakes = numbered(1500);
    // Emitters such as the event box firework append without a cap: the upload cuts the list.
    lists.additive_particles = numbered(9000);
    f->render_config.vfx_density = 2;
    f->frame_index = 1;
    const FramePlan plan = setup_frame(*f, 640, 480, 640, 480, false);
    ASSERT_TRUE(plan.uploads) << error_text(plan.uploads.error());
    const EngineGpuGlobals& g = f->gpu;
    const gpu::Device& d = f.gpu.device;
    const auto slots = test::texture_writes_to(d, g.model_draw_slots_tex);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].size.width, 4096u);
    EXPECT_EQ(slots[0].size.height, kDrawSlotRows);
    // The whole palette's rows in one write, nothing past them.
    const auto palette = test::texture_writes_to(d, g.skin_palette_tex[1]);
    ASSERT_EQ(palette.size(), 1u);
    EXPECT_EQ(palette[0].size.width, kSkinPaletteWidth);
    EXPECT_EQ(palette[0].size.height, kSkinPaletteRows);
    EXPECT_TRUE(test::texture_writes_to(d, g.skin_palette_tex[0]).empty());
    EXPECT_EQ(plan.skin_palette_index, 1u);
    EXPECT_THAT(writes_to(d, g.vfx_alpha_ibuf), ElementsAre(kVfxAlphaBytes));
    EXPECT_THAT(writes_to(d, g.fire_particles_ibuf), ElementsAre(kFireParticlesBytes));
    EXPECT_THAT(writes_to(d, g.swim_wake_ibuf), ElementsAre(kSwimWakeBytes));
    EXPECT_THAT(writes_to(d, g.vfx_additive_ibuf), ElementsAre(kVfxAdditiveBytes));
    EXPECT_EQ(plan.alpha_world_count, 2048u);
    EXPECT_EQ(plan.additive_world_count, 8192u);
    EXPECT_EQ(plan.additive_total_count, 8192u);
}

TEST(Instancing, WardrobeStudioCameraAndBlock) {
    // Out-of-range pair (20, 0) clamps to (10.6, 0.38): eye (0, 0.38 + 1.325, -10.6).
    const StudioCamera cam = wardrobe_studio_camera({0, 0, 300, 400}, {20.0f, 0.0f});
    EXPECT_NEAR(cam.eye.y, 0.38f + 10.6f / 8.0f, 1e-6f);
    EXPECT_FLOAT_EQ(cam.eye.z, -10.6f);
    const glm::vec3 f = glm::normalize(glm::vec3(0.0f, -1.0f / 8.0f, 1.0f));
    EXPECT_NEAR(cam.forward.y, f.y, 1e-6f);
    EXPECT_NEAR(cam.forward.z, f.z, 1e-6f);
    // The look-at point lands in the middle of the picture, in front of the camera.
    const glm::vec4 clip = cam.view_proj * glm::vec4(0.0f, 0.38f, 0.0f, 1.0f);
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
    EXPECT_GT(clip.z / clip.w, 0.0f);
    EXPECT_LT(clip.z / clip.w, 1.0f);
    const GlobalFrameUniforms u = wardrobe_frame_block(cam, 12.5f, {0.8f, 2.0f, 11.0f, 1.0f});
    EXPECT_EQ(u.render_params, glm::vec4(0.8f, -1.0f, 11.0f, 1.0f));
    EXPECT_EQ(u.sky_ambient_point_count.w, 2.0f);
    EXPECT_EQ(u.fish_count_daylight, glm::vec4(0.0f, 1.0f, 0.0f, 10.6f));
    EXPECT_EQ(u.camera_pos_time.w, 12.5f);
    EXPECT_EQ(u.point_lights[2].pos_range, glm::vec4(0.0f));
}

}  // namespace
}  // namespace zo
