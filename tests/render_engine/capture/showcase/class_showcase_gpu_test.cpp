// Whole runs of the guardian, evil spirit, dark knight and dark lord scripts on lavapipe (with
// validation), each game frame replaced by a clear so that a run fits a unit test: the files and
// folders they leave, the map check, the warm-up file, the flight frames, the lighting flag and
// the order of folder errors and GPU objects.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/engine/engine_state.h"
#include "support/temp_dir.h"
#include "render_engine/capture/showcase/dark_knight.h"
#include "render_engine/capture/showcase/dark_lord.h"
#include "render_engine/capture/showcase/evil_spirit.h"
#include "render_engine/capture/showcase/guardian_preview.h"

namespace zo {
namespace {

using Script = Status (*)(EngineState&, const std::string&, const FrameCaptureHooks&);

size_t files_in(const std::filesystem::path& dir) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) n += entry.is_regular_file() ? 1 : 0;
    return n;
}

// The engine state holds the fixture's device alone: the scripts' staging needs no boot, and the
// frames are clears. Its targets claim the capture size unless a test says otherwise.
struct ClassShowcaseLavapipe : gpu::test::VulkanFixture {
    test::TempDir temp;
    std::unique_ptr<EngineState> engine;
    uint32_t renders = 0;
    uint32_t target_builds = 0;
    std::vector<std::string> lines;
    // Called before each frame's clear, with the number of frames drawn so far.
    std::function<void(EngineState&, uint32_t)> on_frame;

    void SetUp() override {
        VulkanFixture::SetUp();
        if (HasFatalFailure()) return;
        engine = std::make_unique<EngineState>();
        engine->device = device;
        engine->queue = queue;
        set_surface(kCaptureWidth, kCaptureHeight);
        engine->gpu_ops.create_render_targets = [this](const EngineState&, uint32_t w, uint32_t h) {
            ++target_builds;
            RenderTargets t;
            t.output_width = w;
            t.output_height = h;
            return t;
        };
    }
    void TearDown() override {
        if (engine) {
            gpu::device_wait_idle(engine->device);
            release_engine_state_gpu(*engine);
            engine.reset();
        }
        gpu::test::VulkanFixture::TearDown();
    }
    void set_surface(uint32_t w, uint32_t h) {
        engine->render_targets.output_width = w;
        engine->render_targets.output_height = h;
    }
    FrameCaptureHooks hooks() {
        FrameCaptureHooks h;
        h.write_stdout = [this](std::string_view s) { lines.emplace_back(s); };
        h.render = [this](EngineState& st, gpu::CommandEncoder& encoder, const gpu::TextureView& view, float, bool) {
            if (on_frame) on_frame(st, renders);
            ++renders;
            gpu::RenderPassDescriptor desc;
            desc.label = "showcase test clear";
            desc.color_attachments = {{view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0.3, 0.2, 0.1, 1.0}}};
            gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
            gpu::end_render_pass(pass);
        };
        return h;
    }
    Status run(Script script, const std::filesystem::path& out) { return script(*engine, out.string(), hooks()); }
};

// As the renderer does on the frame after the map id changes, when the map loads.
void load_wanted_map(EngineState& st, uint32_t) { st.loaded_map_id = static_cast<uint32_t>(st.world.local_player.map_id); }

TEST_F(ClassShowcaseLavapipe, GuardianWritesFourShotsAndEndsOnTheElfWithoutThePreview) {
    const auto out = temp / "guardian";
    const Status done = run(capture_guardian_preview_with, out);
    ASSERT_TRUE(done) << error_text(done.error());
    EXPECT_EQ(files_in(out), 4u);
    for (std::string_view f : kGuardianFiles) EXPECT_TRUE(std::filesystem::is_regular_file(out / f)) << f;
    EXPECT_EQ(renders, 4u * 8u);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_FALSE(engine->frame_setup.capture_preview);
    EXPECT_FLOAT_EQ(engine->world.world_clock, 15.2f);
}

TEST_F(ClassShowcaseLavapipe, EvilSpiritLeavesThreeFilesOnMapTwoAndAnUndeletableWarmUpIsNoError) {
    const auto out = temp / "spirit";
    uint32_t loaded_after_warm_up = 0;
    on_frame = [&](EngineState& st, uint32_t n) {
        load_wanted_map(st, n);
        if (n == 8) loaded_after_warm_up = st.loaded_map_id;
    };
    Status done = run(capture_evil_spirit_with, out);
    ASSERT_TRUE(done) << error_text(done.error());
    EXPECT_EQ(loaded_after_warm_up, 2u);
    EXPECT_EQ(files_in(out), 3u);
    EXPECT_FALSE(std::filesystem::exists(out / "00_warmup.png"));
    for (uint32_t shot = 1; shot < kEvilSpiritShotCount; ++shot)
        EXPECT_TRUE(std::filesystem::is_regular_file(out / kEvilSpiritFiles[shot])) << shot;
    EXPECT_TRUE(engine->world.hero.skill_fx.empty());

    // The warm-up's name turns into a folder during shot 1: it cannot be removed, and that is fine.
    const auto out2 = temp / "spirit_kept";
    renders = 0;
    on_frame = [&](EngineState& st, uint32_t n) {
        load_wanted_map(st, n);
        if (n == 8) {
            std::filesystem::remove(out2 / "00_warmup.png");
            std::filesystem::create_directories(out2 / "00_warmup.png" / "inside");
        }
    };
    done = run(capture_evil_spirit_with, out2);
    ASSERT_TRUE(done) << error_text(done.error());
    EXPECT_TRUE(std::filesystem::is_directory(out2 / "00_warmup.png" / "inside"));
    EXPECT_EQ(files_in(out2), 3u);
}

TEST_F(ClassShowcaseLavapipe, EvilSpiritFailsNamingTheMapThatDidNotLoadAndAFailedShotKeepsTheWarmUp) {
    // No map loads: the error names map 2 and nothing after the warm-up is drawn.
    const auto out = temp / "no_map";
    Status done = run(capture_evil_spirit_with, out);
    ASSERT_FALSE(done);
    EXPECT_NE(error_text(done.error()).find("Map 2"), std::string::npos) << error_text(done.error());
    EXPECT_EQ(renders, 8u);
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "00_warmup.png"));
    EXPECT_EQ(files_in(out), 1u);

    // Shot 2's file cannot be written: its error, and the warm-up and shot 1 stay.
    const auto out2 = temp / "blocked";
    std::filesystem::create_directories(out2 / kEvilSpiritFiles[2] / "inside");
    on_frame = load_wanted_map;
    renders = 0;
    done = run(capture_evil_spirit_with, out2);
    ASSERT_FALSE(done);
    EXPECT_EQ(renders, 3u * 8u);
    EXPECT_TRUE(std::filesystem::is_regular_file(out2 / "00_warmup.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(out2 / kEvilSpiritFiles[1]));
    EXPECT_FALSE(std::filesystem::exists(out2 / kEvilSpiritFiles[3]));
}

TEST_F(ClassShowcaseLavapipe, DarkKnightWritesNineteenFilesInItsThreeFoldersAndKeepsTheLighting) {
    const auto out = temp / "knight";
    const Status done = run(capture_dark_knight_with, out);
    ASSERT_TRUE(done) << error_text(done.error());
    EXPECT_EQ(files_in(out / "01_Buffy_i_Combo"), 4u);
    EXPECT_EQ(files_in(out / "02_Skille_Broni_i_Tarczy"), 6u);
    EXPECT_EQ(files_in(out / "03_Skille_Bojowe_DK"), 9u);
    EXPECT_EQ(files_in(out), 0u);
    EXPECT_EQ(renders, 19u * 8u);
    EXPECT_EQ(lines.size(), 19u) << "the script prints nothing of its own";
    EXPECT_TRUE(engine->frame_setup.capture_studio);
}

TEST_F(ClassShowcaseLavapipe, DarkLordFliesTheRavenBeforeShotFourAndClearsTheLightingOnSuccess) {
    const auto out = temp / "lord";
    float clock_at_flight_start = 0.0f;
    float clock_at_capture = 0.0f;
    on_frame = [&](EngineState& st, uint32_t n) {
        // Shot 4's frames start after three shots; the first 22 are the flight's.
        if (n == 3 * 8) clock_at_flight_start = st.world.world_clock;
        if (n == 3 * 8 + 22) clock_at_capture = st.world.world_clock;
    };
    const Status done = run(capture_dark_lord_with, out);
    ASSERT_TRUE(done) << error_text(done.error());
    EXPECT_EQ(files_in(out / "01_Pety_i_Wierzchowiec"), 6u);
    EXPECT_EQ(files_in(out / "02_Buffy_i_Portal"), 5u);
    EXPECT_EQ(files_in(out / "03_Skille_Bojowe_i_Konia"), 10u);
    EXPECT_EQ(renders, 21u * 8u + 22u);
    EXPECT_NEAR(clock_at_flight_start, 14.5f + 0.045f, 1e-4f) << "each flight frame follows its step";
    EXPECT_NEAR(clock_at_capture, 14.5f + 0.99f, 1e-4f);
    EXPECT_EQ(lines.size(), 21u);
    EXPECT_FALSE(engine->frame_setup.capture_studio);
}

TEST_F(ClassShowcaseLavapipe, AFailedDarkLordShotStopsTheRunAndLeavesTheLightingSet) {
    const auto out = temp / "lord_fail";
    std::filesystem::create_directories(out / "02_Buffy_i_Portal" / "03a_1008_CriticalDamage_CAST.png" / "x");
    const Status done = run(capture_dark_lord_with, out);
    ASSERT_FALSE(done);
    EXPECT_EQ(files_in(out / "01_Pety_i_Wierzchowiec"), 6u);
    EXPECT_EQ(files_in(out / "02_Buffy_i_Portal"), 0u);
    EXPECT_EQ(files_in(out / "03_Skille_Bojowe_i_Konia"), 0u);
    EXPECT_TRUE(engine->frame_setup.capture_studio);
}

TEST_F(ClassShowcaseLavapipe, FolderErrorsComeBeforeAnyGpuObjectOrFile) {
    set_surface(1280, 720);
    const auto blocker = temp / "a_file";
    std::ofstream(blocker) << "x";
    // A subfolder's name taken by a file fails the class showcases after the main folder is made.
    const auto knight = temp / "knight";
    std::filesystem::create_directories(knight);
    std::ofstream(knight / "03_Skille_Bojowe_DK") << "x";
    const auto lord = temp / "lord";
    std::filesystem::create_directories(lord);
    std::ofstream(lord / "02_Buffy_i_Portal") << "x";
    struct Case {
        Script script;
        std::filesystem::path out;
    };
    const Case cases[] = {
        {capture_guardian_preview_with, blocker / "g"}, {capture_evil_spirit_with, blocker / "e"},
        {capture_dark_knight_with, blocker / "k"},      {capture_dark_lord_with, blocker / "l"},
        {capture_dark_knight_with, knight},             {capture_dark_lord_with, lord},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(run(c.script, c.out)) << c.out;
        EXPECT_EQ(target_builds, 0u) << "no new targets: " << c.out;
    }
    EXPECT_EQ(renders, 0u);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(std::filesystem::exists(knight / "01_Buffy_i_Combo" / "01a_1007_GreaterFortitude_CAST.png"));
}

}  // namespace
}  // namespace zo
