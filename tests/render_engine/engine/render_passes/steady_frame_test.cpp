// A steady world frame allocates nothing: the booted engine with its HUD, the nameplates of the
// creatures near the hero and every pass of the frame, recorded on the null device once a few
// frames have grown the engine's storage to a frame's size.
#include <gtest/gtest.h>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

TEST(SteadyFrame, ABootedWorldFrameWithItsHudAndNameplatesRecordsWithoutAllocating) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.frame_setup.ui_services = default_frame_ui_services();
    e.world.local_player.name = "Aldric";
    e.world.local_player.level = 12;
    const glm::vec3 at = e.world.camera.target;
    e.world.hero.position = at;
    for (int i = 0; i < 6; ++i) {
        WorldEntity en;
        en.id = 500 + i;
        en.code_name = i % 2 ? "Spider" : "Smith";
        en.display_name = i % 2 ? "Cave Spider" : "Blacksmith";
        en.is_monster = static_cast<uint8_t>(i % 2);
        en.hp = en.max_hp = 40;
        en.position = at + glm::vec3(static_cast<float>(i) - 2.5f, 0.0f, 1.5f);
        en.move_from = en.move_to = en.position;
        e.world.entities.entities.push_back(std::move(en));
    }
    auto tex = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 320, 180, e.surface_format,
                                                                     gpu::TextureUsageRenderAttachment));
    ASSERT_TRUE(tex);
    const gpu::TextureView surface = *gpu::create_texture_view(gpu.device, *tex);
    // The null device's own log of what reached it is not the frame's work.
    gpu::keep_null_backend_record(gpu.device, false);

    const auto frame = [&](bool counted) -> size_t {
        gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
        test::g_allocations = 0;
        test::t_count_allocations = counted;
        render_frame(e, enc, surface, 60.0f, false);
        test::t_count_allocations = false;
        const size_t made = test::g_allocations.load();
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << error_text(cb.error());
        if (cb) {
            EXPECT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
        }
        return made;
    };
    for (int i = 0; i < 8; ++i) frame(false);
    EXPECT_FALSE(e.frame_setup.ui_quads.empty()) << "the HUD is drawn";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(true), 0u) << "frame " << i;
}

}  // namespace
}  // namespace zo
