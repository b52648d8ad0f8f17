// The guild crest's file dialog with a picker that the test answers: one dialog at a time, the
// exit from exclusive fullscreen, cancel and path answers, and the refusal of oversized pictures.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/file_io.h"
#include "render_engine/app/client_app/guild_crest_dialog.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/guild/guild_logo_upload.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using namespace std::chrono_literals;

// A dialog that stays open until the test answers it.
struct ScriptedPicker {
    std::mutex mutex;
    std::condition_variable changed;
    int opened = 0;
    std::optional<std::optional<std::string>> answer;  // set: the open dialog closes with it

    CrestFilePicker picker() {
        return [this]() -> std::optional<std::string> {
            std::unique_lock lock(mutex);
            ++opened;
            changed.notify_all();
            changed.wait(lock, [&] { return answer.has_value(); });
            std::optional<std::string> out = *answer;
            answer.reset();
            return out;
        };
    }
    bool wait_opened(int n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return opened >= n; });
    }
    void close_with(std::optional<std::string> path) {
        std::lock_guard lock(mutex);
        answer = std::move(path);
        changed.notify_all();
    }
    int opens() {
        std::lock_guard lock(mutex);
        return opened;
    }
};

FakeDisplay one_monitor() {
    FakeDisplay d;
    Monitor m;
    m.position = PixelPoint{0, 0};
    m.size = PixelSize{1920, 1080};
    m.work_area = PixelRect{0, 0, 1920, 1040};
    m.video_modes = {VideoMode{1920, 1080, 60000, 32}};
    d.monitors.push_back(m);
    d.primary = 0;
    return d;
}

struct CrestFixture : ::testing::Test {
    EventLoop loop = create_fake_event_loop(one_monitor());
    ClientApp app;
    ScriptedPicker dialog;
    std::vector<std::string> uploads;

    void SetUp() override {
        auto window = create_window(loop, WindowAttributes{});
        ASSERT_TRUE(window);
        app.window = *window;
        app.engine = std::make_unique<EngineState>();
        app.services.pick_crest_file = dialog.picker();
        app.services.guild_logo_upload = [this](UiState&, const std::string& path, WorldState&) -> Status {
            uploads.push_back(path);
            return {};
        };
    }
    void TearDown() override {
        // A dialog still open is closed, so that its thread ends before the test's objects go.
        if (app.crest_answer) {
            dialog.close_with(std::nullopt);
            poll_until_answered();
        }
    }
    bool request() {
        app.engine->ui.crest_request = true;
        return start_guild_crest_dialog(app, loop);
    }
    bool poll_until_answered() {
        for (int i = 0; i < 1000 && app.crest_answer; ++i) {
            poll_guild_crest_answer(app);
            if (app.crest_answer) std::this_thread::sleep_for(10ms);
        }
        return !app.crest_answer;
    }
};

TEST_F(CrestFixture, ASecondRequestStartsNothingButStillLeavesExclusiveFullscreen) {
    EXPECT_FALSE(start_guild_crest_dialog(app, loop)) << "no request, nothing to do";
    ASSERT_TRUE(request());
    ASSERT_TRUE(dialog.wait_opened(1));
    EXPECT_TRUE(app.crest_answer);
    EXPECT_FALSE(app.engine->ui.crest_request);

    // The player goes to exclusive fullscreen and clicks the logo again while the dialog is open.
    const VideoMode mode{1920, 1080, 60000, 32};
    set_fullscreen(*app.window, FullscreenKind::Exclusive, &mode);
    ASSERT_EQ(fullscreen_kind(*app.window), FullscreenKind::Exclusive);
    app.left_held = true;
    app.engine->ui.left_button_down = true;
    app.applied_window_mode = 2;
    app.engine->render_config.window_mode = 2;
    app.engine->ui.settings_block.settings.window_mode = 2;
    app.last_frame_at = std::chrono::steady_clock::now() - 10s;
    ASSERT_TRUE(request());
    EXPECT_NE(fullscreen_kind(*app.window), FullscreenKind::Exclusive);
    EXPECT_EQ(app.applied_window_mode, 1);
    EXPECT_EQ(app.engine->render_config.window_mode, 1);
    EXPECT_EQ(app.engine->ui.settings_block.settings.window_mode, 1);
    EXPECT_TRUE(app.engine->ui.settings_block.apply_pending);
    EXPECT_FALSE(app.left_held);
    EXPECT_FALSE(app.engine->ui.left_button_down);
    EXPECT_GT(app.last_frame_at, std::chrono::steady_clock::now() - 1s) << "the frame clock starts again";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(dialog.opens(), 1) << "one dialog at a time";

    poll_guild_crest_answer(app);
    EXPECT_TRUE(app.crest_answer) << "nothing arrived yet";
    dialog.close_with(std::nullopt);
    ASSERT_TRUE(poll_until_answered());
    EXPECT_TRUE(uploads.empty()) << "a cancel uploads nothing";

    // Cancelled: the player may ask again, and this time picks a file.
    ASSERT_TRUE(request());
    ASSERT_TRUE(dialog.wait_opened(2));
    dialog.close_with(std::string("/home/player/crest.png"));
    ASSERT_TRUE(poll_until_answered());
    EXPECT_EQ(uploads, std::vector<std::string>{"/home/player/crest.png"});
    poll_guild_crest_answer(app);
    EXPECT_EQ(uploads.size(), 1u);
}

TEST_F(CrestFixture, AWindowedGameStaysWindowed) {
    app.applied_window_mode = 0;
    app.engine->render_config.window_mode = 0;
    ASSERT_TRUE(request());
    EXPECT_EQ(app.applied_window_mode, 0);
    EXPECT_FALSE(app.engine->ui.settings_block.apply_pending);
}

TEST_F(CrestFixture, ADialogThreadThatEndsWithoutAnswerLetsThePlayerAskAgain) {
    app.services.pick_crest_file = nullptr;  // the worker sends nothing useful
    ASSERT_TRUE(request());
    ASSERT_TRUE(poll_until_answered());
    EXPECT_TRUE(uploads.empty());
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(GuildCrestFile, PicturesLargerThanTheCapAreRefusedFromTheHeader) {
    test::TempDir dir;
    struct Case {
        int width;
        bool taken;
    };
    // A one-row picture compresses to a few bytes, however wide it claims to be.
    for (const Case c : {Case{int(kCrestSourceMaxSide), true}, Case{int(kCrestSourceMaxSide) + 1, false}}) {
        SCOPED_TRACE(c.width);
        std::vector<uint8_t> pixels(size_t(c.width) * 4, 200);
        std::vector<uint8_t> png;
        ASSERT_TRUE(stbi_write_png_to_func(append_bytes, &png, c.width, 1, 4, pixels.data(), c.width * 4));
        const auto path = dir.path / "crest.png";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        UiState ui;
        WorldState world;
        const Status st = guild_logo_upload(ui, path.string(), world);
        EXPECT_EQ(st.has_value(), c.taken);
        EXPECT_EQ(ui.custom_logo_active, c.taken);
    }
}

TEST(GuildCrestFile, DialogAsksForTheCrestPicturesFirst) {
    const OpenFileRequest r = crest_file_request();
    EXPECT_EQ(r.title, "Select Guild Emblem Image (PNG / JPG / WEBP / GIF / BMP)");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].name, "Guild Crest Images (*.png;*.jpg;*.jpeg;*.webp;*.gif;*.bmp)");
    EXPECT_EQ(r.filters[0].patterns, (std::vector<std::string>{"*.png", "*.jpg", "*.jpeg", "*.webp", "*.gif", "*.bmp"}));
    EXPECT_EQ(r.filters[1].name, "All Files (*.*)");
    EXPECT_EQ(r.filters[1].patterns, std::vector<std::string>{"*.*"});
}

}  // namespace
}  // namespace zo
