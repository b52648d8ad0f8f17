// The elf and summoner showcase series through the staged client, each whole: minutes of software
// rendering with validation, so they run only in the long entry (ZO_LONG_TESTS, ctest -L long). The
// elf combat run, the longest class series, reports its time.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <map>

#include "e2e/client_fixture.h"
#include "platform/file_io.h"

namespace zo::e2e {
namespace {

struct ClassShowcaseSeries : ClientEndToEnd {
    void SetUp() override {
        if (std::getenv("ZO_LONG_TESTS") == nullptr) GTEST_SKIP() << "a long run: ctest -L long";
        ClientEndToEnd::SetUp();
    }

    std::filesystem::path out_dir() const { return dir / "qa_out" / "class"; }

    // Runs the series; checks its exit, console and pictures; returns the pictures by folder
    // ("" for the output folder itself) and the run's seconds.
    std::map<std::string, size_t> run_series(const char* option, size_t files, bool hud, double& seconds) {
        const auto start = std::chrono::steady_clock::now();
        launch({}, {option, out_dir().string()});
        const auto status = wait_exit(1800s * kTimeScale);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::map<std::string, size_t> pictures;
        EXPECT_TRUE(status) << option << " still running\n" << log();
        if (!status) return pictures;
        EXPECT_EQ(*status, 0) << log();
        const std::string printed = read_text_file(dir / "stdout.log");
        EXPECT_EQ(count(printed, "  [SHOWCASE] Zapisano kadr 1080p -> "), files) << printed;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(out_dir())) {
            if (!entry.is_regular_file()) continue;
            const auto folder = std::filesystem::relative(entry.path().parent_path(), out_dir());
            ++pictures[folder == "." ? "" : folder.string()];
            auto bytes = read_file_bytes(entry.path());
            EXPECT_TRUE(bytes) << entry.path();
            if (!bytes) continue;
            int w = 0, h = 0, channels = 0;
            EXPECT_EQ(stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels), 1)
                << entry.path();
            EXPECT_EQ(w, 1920) << entry.path();
            EXPECT_EQ(h, 1080) << entry.path();
            EXPECT_EQ(channels, 4) << entry.path();
        }
        EXPECT_TRUE(boxes_shown().empty());
        expect_no_validation_message();
        // The HUD's quest tracker may save the settings, keeping the user's own values.
        if (!hud) {
            expect_user_files_untouched();
        } else {
            const std::string settings = read_text_file(run_dir / "settings.json");
            EXPECT_NE(settings.find("\"vsync_mode\": 0"), std::string::npos) << settings;
        }
        return pictures;
    }

    static size_t count(const std::string& text, std::string_view what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(ClassShowcaseSeries, LongElfCombatWritesThirtyNinePicturesInThreeFolders) {
    stage();
    double seconds = 0;
    const auto pictures = run_series("--capture-elf-combat", 39, false, seconds);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"", 11}, {"multishot_all_weapons", 20}, {"summons", 8}}));
    RecordProperty("elf_combat_seconds", std::to_string(seconds));
    std::printf("elf combat: 39 shots in %.1f s (%.2f s a shot)\n", seconds, seconds / 39.0);
}

TEST_F(ClassShowcaseSeries, LongSummonerWritesTwentyPicturesInFourFolders) {
    stage();
    double seconds = 0;
    const auto pictures = run_series("--capture-summoner", 20, false, seconds);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"01_Buffy", 4},
                                                       {"02_Debuffy_i_Klatwy", 8},
                                                       {"03_Skille_Bojowe", 4},
                                                       {"04_Ksiagi_Klatw", 4}}));
}

TEST_F(ClassShowcaseSeries, LongElfAllBuffsWritesSixteenPictures) {
    stage();
    double seconds = 0;
    const auto pictures = run_series("--capture-elf-all-buffs", 16, false, seconds);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"", 16}}));
}

TEST_F(ClassShowcaseSeries, LongElfBuffsWritesNinePictures) {
    stage();
    double seconds = 0;
    const auto pictures = run_series("--capture-elf-buffs", 9, true, seconds);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"", 9}}));
}

}  // namespace
}  // namespace zo::e2e
