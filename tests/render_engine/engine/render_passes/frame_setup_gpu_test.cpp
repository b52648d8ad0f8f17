// One busy frame's uploads on lavapipe with validation on: every write lands inside its buffer
// and the read-back main block holds what the frame computed.
#include <gtest/gtest.h>

#include "frame_test_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/frame_setup.h"

namespace zo {
namespace {

struct FrameSetupLavapipe : gpu::test::VulkanFixture {};

TEST_F(FrameSetupLavapipe, OneFramesUploadsRaiseNoValidationMessage) {
    auto engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    e.device = device;
    e.queue = queue;
    test::make_frame_buffers(device, e.gpu);
    e.ui.auth.on_account_screens = false;
    e.world_ready = true;
    e.ui.wardrobe_open = 1;
    e.ui.wardrobe_rect = {0, 0, 300, 400};
    FrameSetupState& fs = e.frame_setup;
    for (const uint8_t bits : {0x05, 0x10}) {
        GpuMesh mesh;
        mesh.pass_bits = bits;
        e.assets.meshes_by_id.push_back(std::make_shared<const GpuMesh>(std::move(mesh)));
    }
    const glm::vec3 target = e.world.camera.target;
    for (uint32_t i = 0; i < 300; ++i) {
        MeshDrawRecord r;
        r.mesh_index = i % 2;
        r.draw_slot = i;
        r.sphere = {target.x + static_cast<float>(i % 10), target.y, target.z + static_cast<float>(i / 10 % 10), 1.5f};
        r.casts_shadow = 1;
        fs.scene.records.push_back(r);
    }
    fs.scene.world_mark = 280;
    fs.scene_build = nullptr;  // the records above are the frame's scene
    e.frame_lists.model_draw_slots.resize(300);
    e.frame_lists.bone_matrices.assign(kSkinPaletteBones + 192, glm::mat4(1.0f));  // past the palette
    e.frame_lists.alpha_particles.resize(2100);
    e.frame_lists.additive_particles.resize(9000);
    e.frame_lists.fire_particles.resize(9000);
    e.frame_lists.atmos_fog.resize(3000);
    const FramePlan plan = setup_frame(e, 1280, 720, 1280, 720, false);
    ASSERT_TRUE(plan.uploads) << error_text(plan.uploads.error());
    EXPECT_GT(plan.draw_lists[kDrawMainOpaque].size(), 0u);
    EXPECT_GT(plan.draw_lists[kDrawWardrobeOpaque].size(), 0u);
    const auto u = test::read_record<GlobalFrameUniforms>(device, queue, e.gpu.main_global_ub);
    EXPECT_EQ(u.unjittered_vp, plan.unjittered_vp);
    EXPECT_EQ(u.fog_color_viewport_w.w, 1280.0f);
    release_engine_state_gpu(e);
    engine.reset();
}

}  // namespace
}  // namespace zo
