// The running client on the sky map: the frame steps the sky's simulation at 25 Hz, draws the
// monster attacks the world raised, and hands every flash to the audio as a thunder event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "zo_audio/world_sound_events.h"
#include "zo_vfx/maps/aurvek.h"

namespace zo {
namespace {

TEST(SkyMapFrame, FramesStepTheSkyDrawMonsterAttacksAndSendThunder) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    auto tex = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 320, 180, engine->surface_format,
                                                                     gpu::TextureUsageRenderAttachment));
    ASSERT_TRUE(tex);
    const gpu::TextureView surface = *gpu::create_texture_view(gpu.device, *tex);

    EngineState& e = *engine;
    e.loaded_map_id = 10;
    e.world.local_player.map_id = 10;
    const glm::vec3 hero{57.5f, 1.35f, 79.5f};
    e.world.hero.position = hero;
    e.aurvek_fx.rng = 155;  // this generator state flashes on the first step
    e.world.ui_events.clear();
    const glm::vec3 target = hero + glm::vec3(-3.0f, 0.0f, 4.0f);
    e.world.entities.world_fx.push_back(WorldFxEvent{"QueenTamsire", hero + glm::vec3(2, 0, 1), target, "ATTACK1"});

    float clock = 400.0f;
    size_t frames_with_embers = 0;
    for (int n = 0; n < 30; ++n) {
        clock += 0.04f;
        e.world.world_clock = clock;
        gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
        render_frame(e, enc, surface, 60.0f, false);
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb);
        ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));

        EXPECT_EQ(e.aurvek_fx.last_tick, aurvek_effect_tick(clock)) << n;
        EXPECT_TRUE(e.world.entities.world_fx.empty()) << "the scene drains the attack events";
        EXPECT_EQ(e.aurvek_fx.thunder_pending, 0u) << "handed on every frame";
        if (n == 0) {
            ASSERT_EQ(e.aurvek_fx.monster_fx.size(), 1u);
            EXPECT_EQ(e.aurvek_fx.monster_fx[0].kind, 0);
            const auto thunder = std::count_if(e.world.ui_events.begin(), e.world.ui_events.end(),
                                               [](const UiEvent& u) { return u.kind == kSoundEventThunder; });
            EXPECT_EQ(thunder, 1) << "the first step flashed";
            EXPECT_EQ(e.aurvek_fx.flash.kind, 1u);
            EXPECT_FALSE(e.frame_lists.atmos_clouds.empty());
        }
        // The queen's ember rain over its target (from age 5): trail puffs inside the 2 x 2 square.
        const auto embers = std::count_if(e.frame_lists.additive_particles.begin(),
                                          e.frame_lists.additive_particles.end(), [&](const VfxInstance& v) {
                                              return v.params.x == 26.0f && v.params.y == 5.0f &&
                                                     v.pos_size.x >= target.x && v.pos_size.x <= target.x + 2.0f &&
                                                     std::abs(v.pos_size.z - target.z) <= 1.0f;
                                          });
        if (embers >= 20) ++frames_with_embers;
    }
    EXPECT_GE(frames_with_embers, 20u);
}

}  // namespace
}  // namespace zo
