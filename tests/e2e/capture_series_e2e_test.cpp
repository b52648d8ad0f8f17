// The staged client run as QA runs it, one capture series per run, each whole: minutes of software
// rendering with validation, so they run only in the long entry (ZO_LONG_TESTS, ctest -L long).
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <fstream>

#include "e2e/client_fixture.h"
#include "platform/file_io.h"

namespace zo::e2e {
namespace {

struct Series {
    const char* option;
    size_t files;
    size_t showcase_lines;
    size_t gear_lines;
    int width, height;
    // The series draws the game's HUD, whose quest tracker saves the settings the first time it
    // sees quests: the file may be written again, with the user's own values kept.
    bool hud = true;
};

struct ClientCaptureSeries : ClientEndToEnd {
    void SetUp() override {
        if (std::getenv("ZO_LONG_TESTS") == nullptr) GTEST_SKIP() << "a long run: ctest -L long";
        ClientEndToEnd::SetUp();
    }

    std::filesystem::path out_dir() const { return dir / "qa_out" / "series"; }

    // Runs the series and checks the run, its console and the pictures it left.
    void run_series(const Series& s) {
        launch({}, {s.option, out_dir().string()});
        const auto status = wait_exit(1500s * kTimeScale);
        ASSERT_TRUE(status) << s.option << " still running\n" << log();
        EXPECT_EQ(*status, 0) << log();
        const std::string printed = read_text_file(dir / "stdout.log");
        EXPECT_EQ(count(printed, "  [SHOWCASE] Zapisano kadr 1080p -> "), s.showcase_lines) << printed;
        EXPECT_EQ(count(printed, "[GearShaders] Captured "), s.gear_lines) << printed;
        size_t pictures = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out_dir())) {
            if (!entry.is_regular_file()) continue;
            ++pictures;
            auto bytes = read_file_bytes(entry.path());
            ASSERT_TRUE(bytes) << entry.path();
            int w = 0, h = 0, channels = 0;
            ASSERT_EQ(stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels), 1)
                << entry.path();
            EXPECT_EQ(w, s.width) << entry.path();
            EXPECT_EQ(h, s.height) << entry.path();
            EXPECT_EQ(channels, 4) << entry.path();
        }
        EXPECT_EQ(pictures, s.files);
        EXPECT_TRUE(boxes_shown().empty());
        expect_no_validation_message();
        if (!s.hud) return expect_user_files_untouched();
        const std::string settings = read_text_file(run_dir / "settings.json");
        EXPECT_NE(settings.find("\"vsync_mode\": 0"), std::string::npos) << settings;
        EXPECT_NE(settings.find("\"time_of_day_override\": 2"), std::string::npos) << settings;
        EXPECT_FALSE(std::filesystem::exists(home / ".vardozo" / "settings.json"));
    }

    static size_t count(const std::string& text, std::string_view what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(ClientCaptureSeries, LongBanModalsWriteSixPicturesAndFourLines) {
    stage();
    run_series({"--capture-ban-modals", 6, 4, 0, 1920, 1080, false});
}

TEST_F(ClientCaptureSeries, LongQelModalsWriteFourPicturesAndThreeLines) {
    stage();
    run_series({"--capture-qel-modals", 4, 3, 0, 1920, 1080});
}

// Files an older series left go; a folder under one of their names and any other file stay.
TEST_F(ClientCaptureSeries, LongShowcaseReplacesTheOlderSeriesAndWritesSixPictures) {
    stage();
    std::filesystem::create_directories(out_dir());
    std::ofstream(out_dir() / "01_EastBridge_River_And_ShaderHUD.png") << "old";
    std::ofstream(out_dir() / "03_MerchantShop_Zodiz_Blacksmith.png") << "old";
    std::filesystem::create_directory(out_dir() / "02_TownFountain_ArmoryStudio_Flock.png");
    std::ofstream(out_dir() / "02_TownFountain_ArmoryStudio_Flock.png" / "inside.txt") << "kept";
    run_series({"--capture-showcase", 6, 6, 0, 1920, 1080});
    EXPECT_FALSE(std::filesystem::exists(out_dir() / "01_EastBridge_River_And_ShaderHUD.png"));
    EXPECT_FALSE(std::filesystem::exists(out_dir() / "03_MerchantShop_Zodiz_Blacksmith.png"));
    EXPECT_EQ(read_text_file(out_dir() / "02_TownFountain_ArmoryStudio_Flock.png" / "inside.txt"), "kept");
}

TEST_F(ClientCaptureSeries, LongGearShadersWriteSeventeenCrops) {
    stage();
    run_series({"--capture-gear-shaders", 17, 0, 17, 1200, 750});
    EXPECT_TRUE(std::filesystem::exists(out_dir() / "shader_01.png"));
    EXPECT_TRUE(std::filesystem::exists(out_dir() / "shader_16.png"));
    EXPECT_TRUE(std::filesystem::exists(out_dir() / "qa_elf_wings_of_spirits.png"));
}

}  // namespace
}  // namespace zo::e2e
