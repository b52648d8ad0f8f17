// The class showcase series (guardian, evil spirit, dark knight, dark lord, elf and summoner) as QA
// runs them through the staged client, each whole: minutes of software rendering with validation,
// so they run only in the long entry (ZO_LONG_TESTS, ctest -L long). The elf combat run, the longest,
// reports its time.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "e2e/client_fixture.h"
#include "platform/file_io.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_writer.h"

namespace zo::e2e {
namespace {

struct ClientClassShowcase : ClientEndToEnd {
    void SetUp() override {
        if (std::getenv("ZO_LONG_TESTS") == nullptr) GTEST_SKIP() << "a long run: ctest -L long";
        ClientEndToEnd::SetUp();
    }

    std::filesystem::path out_dir() const { return dir / "qa_out" / "class"; }

    // The sample packs with one more, holding their start map under map 2's path as well: the
    // sample content has no second map. Copies, since the build's packs are shared.
    std::filesystem::path packs_with_map_two() {
        const std::filesystem::path packs = dir / "packs_map_two";
        std::filesystem::create_directories(packs);
        for (const auto& entry : std::filesystem::directory_iterator(build_dir() / "packs"))
            if (entry.path().extension() == ".zpak") std::filesystem::copy_file(entry.path(), packs / entry.path().filename());
        auto archive = open_pack_archive(packs / "04_map_varneth.zpak");
        EXPECT_TRUE(archive) << error_text(archive.error());
        if (!archive) return packs;
        auto map = read_pack_entry(*archive, normalize_asset_path("maps/Varneth/Varneth.oxmap"));
        EXPECT_TRUE(map && *map);
        if (!map || !*map) return packs;
        PackSource source;
        source.path = normalize_asset_path("maps/Ithmar/Ithmar.oxmap");
        source.data = std::move(**map);
        auto built = build_pack(*active_pack_key(), std::span<const PackSource>(&source, 1));
        EXPECT_TRUE(built) << error_text(built.error());
        if (built) {
            EXPECT_TRUE(write_pack_file(packs / "05_map_ithmar.zpak", *built));
        }
        return packs;
    }

    double last_seconds = 0;  // of the last run_series

    // Runs the series and returns its 1920 x 1080 RGBA pictures counted by folder ("" the output
    // folder itself).
    std::map<std::string, size_t> run_series(const char* option, size_t shots) {
        const auto start = std::chrono::steady_clock::now();
        launch({}, {option, out_dir().string()});
        const auto status = wait_exit(1800s * kTimeScale);
        last_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(status) << option << " still running\n" << log();
        if (!status) return {};
        EXPECT_EQ(*status, 0) << log();
        const std::string printed = read_text_file(dir / "stdout.log");
        size_t lines = 0;
        for (size_t at = printed.find("  [SHOWCASE] Zapisano kadr 1080p -> "); at != std::string::npos;
             at = printed.find("  [SHOWCASE] Zapisano kadr 1080p -> ", at + 1))
            ++lines;
        EXPECT_EQ(lines, shots) << printed;
        std::map<std::string, size_t> pictures;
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
        return pictures;
    }

    // A series without the HUD leaves the user's files alone; the HUD's quest tracker may save the
    // settings, keeping the user's own values.
    void expect_settings_kept(bool hud) {
        if (!hud) return expect_user_files_untouched();
        const std::string settings = read_text_file(run_dir / "settings.json");
        EXPECT_NE(settings.find("\"vsync_mode\": 0"), std::string::npos) << settings;
    }
};

TEST_F(ClientClassShowcase, LongGuardianPreviewWritesFourPictures) {
    stage();
    const auto pictures = run_series("--capture-guardian-preview", 4);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"", 4}}));
}

TEST_F(ClientClassShowcase, LongEvilSpiritWritesThreePicturesAndRemovesItsWarmUp) {
    stage(packs_with_map_two());
    const auto pictures = run_series("--capture-evil-spirit", 4);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"", 3}}));
    EXPECT_FALSE(std::filesystem::exists(out_dir() / "00_warmup.png"));
}

// Without map 2 the run ends on an error naming it, after the warm-up shot alone.
TEST_F(ClientClassShowcase, LongEvilSpiritWithoutMapTwoFailsNamingIt) {
    stage();
    launch({}, {"--capture-evil-spirit", out_dir().string()});
    const auto status = wait_exit(600s * kTimeScale);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 1) << log();
    const std::string report = read_text_file(run_dir / "crash.txt");
    EXPECT_NE(report.find("Map 2 (Ithmar) did not load"), std::string::npos) << report;
    EXPECT_TRUE(std::filesystem::is_regular_file(out_dir() / "00_warmup.png"));
    EXPECT_FALSE(std::filesystem::exists(out_dir() / "01_EvilSpirit_Ithmar_Full.png"));
    EXPECT_TRUE(boxes_shown().empty());
}

TEST_F(ClientClassShowcase, LongDarkKnightWritesNineteenPicturesInThreeFolders) {
    stage();
    const auto pictures = run_series("--capture-dark-knight", 19);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{
                            {"01_Buffy_i_Combo", 4}, {"02_Skille_Broni_i_Tarczy", 6}, {"03_Skille_Bojowe_DK", 9}}));
}

TEST_F(ClientClassShowcase, LongDarkLordWritesTwentyOnePicturesInThreeFolders) {
    stage();
    const auto pictures = run_series("--capture-dark-lord", 21);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"01_Pety_i_Wierzchowiec", 6},
                                                        {"02_Buffy_i_Portal", 5},
                                                        {"03_Skille_Bojowe_i_Konia", 10}}));
}

TEST_F(ClientClassShowcase, LongElfCombatWritesThirtyNinePicturesInThreeFolders) {
    stage();
    const auto pictures = run_series("--capture-elf-combat", 39);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"", 11}, {"multishot_all_weapons", 20}, {"summons", 8}}));
    expect_settings_kept(false);
    RecordProperty("elf_combat_seconds", std::to_string(last_seconds));
    std::printf("elf combat: 39 shots in %.1f s (%.2f s a shot)\n", last_seconds, last_seconds / 39.0);
}

TEST_F(ClientClassShowcase, LongSummonerWritesTwentyPicturesInFourFolders) {
    stage();
    const auto pictures = run_series("--capture-summoner", 20);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"01_Buffy", 4},
                                                       {"02_Debuffy_i_Klatwy", 8},
                                                       {"03_Skille_Bojowe", 4},
                                                       {"04_Ksiagi_Klatw", 4}}));
    expect_settings_kept(false);
}

TEST_F(ClientClassShowcase, LongElfAllBuffsWritesSixteenPictures) {
    stage();
    const auto pictures = run_series("--capture-elf-all-buffs", 16);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"", 16}}));
    expect_settings_kept(false);
}

TEST_F(ClientClassShowcase, LongElfBuffsWritesNinePictures) {
    stage();
    const auto pictures = run_series("--capture-elf-buffs", 9);
    EXPECT_EQ(pictures, (std::map<std::string, size_t>{{"", 9}}));
    expect_settings_kept(true);
}

}  // namespace
}  // namespace zo::e2e
