// The elf combat script on lavapipe (with validation), stopped at its first shot: the frame is
// rendered and read back, the file cannot be written, and the script ends there with the error,
// the showcase light still on and its capture objects released.
#include <gtest/gtest.h>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/capture/headless_test_support.h"
#include "render_engine/capture/showcase/elf_showcases.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

struct ElfCombatLavapipe : gpu::test::VulkanFixture {
    test::ProgramDir dir{true};
};

TEST_F(ElfCombatLavapipe, AnUnwritableFirstShotEndsTheSeriesWithTheLightOn) {
    auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, 1280, 720, false));
    ASSERT_TRUE(booted) << error_text(booted.error());
    std::unique_ptr<EngineState> engine = std::move(*booted);
    const auto out = dir.temp / "elf";
    // A folder where the first picture goes: the frame renders but cannot be written.
    std::filesystem::create_directories(out / kElfSkillFiles[0]);

    ::testing::internal::CaptureStdout();
    const Status done = capture_elf_combat(*engine, out.string());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(done);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(engine->frame_setup.capture_studio);
    EXPECT_FALSE(engine->world_ready);
    EXPECT_EQ(engine->render_targets.output_width, 1920u);
    EXPECT_GT(engine->frame_index, 0u);
    EXPECT_FALSE(std::filesystem::exists(out / kElfBowFolder));
    ASSERT_EQ(engine->world.hero.skill_fx.size(), 1u);
    EXPECT_FLOAT_EQ(engine->world.hero.skill_fx[0].elapsed, 0.36f) << "nothing ticked the staged effect";

    gpu::device_wait_idle(engine->device);
    release_engine_state_gpu(*engine);
}

}  // namespace
}  // namespace zo
