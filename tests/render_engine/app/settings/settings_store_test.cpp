#include "render_engine/app/settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/log.h"
#include "render_engine/app/settings/settings_fixture.h"
#include "render_engine/app/settings/settings_sanitize.h"
#include "support/non_regular.h"

#include <thread>

namespace zo {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::SettingsFixture;

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

uint32_t mode_of(const fs::path& file) {
    struct stat st{};
    if (stat(file.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Runs a test body in another current directory and comes back.
struct CurrentDir {
    fs::path saved = fs::current_path();
    explicit CurrentDir(const fs::path& dir) { fs::current_path(dir); }
    ~CurrentDir() { fs::current_path(saved); }
};

TEST(SettingsStore, WithoutABaseFolderTheCurrentDirectoryIsUsed) {
    SettingsFixture f;
    f.env.clear();
    const auto host = f.host();
    EXPECT_EQ(user_settings_dir(host), fs::path("."));
    EXPECT_EQ(settings_file_path(host), fs::path(".") / "settings.json");

    CurrentDir here(f.root.path);
    ClientSettingsConfig s;
    s.master_vol = 12;
    ASSERT_TRUE(save_client_settings(s, host));
    EXPECT_TRUE(fs::is_regular_file(f.root / "settings.json"));
    EXPECT_EQ(load_client_settings(host), s);
}

TEST(SettingsStore, PicksTheBaseFolderFromTheEnvironment) {
    SettingsFixture f;
    CurrentDir here(f.root.path);  // the values below are relative to it
    struct Case {
        std::map<std::string, std::string, std::less<>> env;
        fs::path expected;
    };
    const Case cases[] = {
        {{{"LOCALAPPDATA", "A"}, {"USERPROFILE", "U"}, {"HOME", "H"}}, fs::path("A") / "VardoZo"},
        {{{"USERPROFILE", "U"}, {"HOME", "H"}}, fs::path("U") / ".vardozo"},
        {{{"HOME", "H"}}, fs::path("H") / ".vardozo"},
        {{{"USERPROFILE", ""}, {"HOME", "H"}}, fs::path(".vardozo")},  // set, though empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        f.env = c.env;
        EXPECT_EQ(user_settings_dir(f.host()), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST(SettingsStore, OlderSettingsAreCopiedOnceAndKept) {
    SettingsFixture f;
    const fs::path old_file = f.root / "local" / "ZO 2.0" / "settings.json";
    f.write(old_file, R"({"master_vol": 7})");
    const auto host = f.host();

    EXPECT_EQ(user_settings_dir(host), f.user_dir());
    EXPECT_EQ(read_text(f.user_file()), R"({"master_vol": 7})");
    EXPECT_EQ(read_text(old_file), R"({"master_vol": 7})");
    EXPECT_EQ(load_client_settings(host)->master_vol, 7);

    ClientSettingsConfig s;
    s.master_vol = 55;
    ASSERT_TRUE(save_client_settings(s, host));
    EXPECT_EQ(user_settings_dir(host), f.user_dir());
    EXPECT_EQ(load_client_settings(host)->master_vol, 55) << "the old file is not copied again";
    EXPECT_EQ(read_text(old_file), R"({"master_vol": 7})");

    // HOME-based folders follow the same rule.
    SettingsFixture home;
    home.env = {{"HOME", home.root.path.string()}};
    home.write(home.root / ".zo20" / "settings.json", "{}");
    EXPECT_EQ(settings_file_path(home.host()), home.root / ".vardozo" / "settings.json");
    EXPECT_TRUE(fs::exists(home.root / ".vardozo" / "settings.json"));
}

TEST(SettingsStore, WritablePortableInstallKeepsSettingsBesideTheProgram) {
    SettingsFixture f;
    fs::create_directory(f.program_dir / "packs");
    const auto host = f.host();
    EXPECT_EQ(settings_file_path(host), f.program_dir / "settings.json");

    ClientSettingsConfig s;
    s.vsync_mode = 2;
    ASSERT_TRUE(save_client_settings(s, host));
    EXPECT_EQ(load_client_settings(host), s);
    EXPECT_EQ(entries(f.program_dir), (std::vector<std::string>{"packs", "settings.json"}))
        << "no probe or temporary file is left behind";
    EXPECT_EQ(mode_of(f.program_dir / "settings.json"), 0600u);
    EXPECT_FALSE(fs::exists(f.user_file()));
}

TEST(SettingsStore, WithoutPacksThePerUserFileIsUsed) {
    SettingsFixture f;
    EXPECT_EQ(settings_file_path(f.host()), f.user_file());
    SettingsHost unknown = f.host();
    unknown.executable_path.clear();
    EXPECT_EQ(settings_file_path(unknown), f.user_file());
}

TEST(SettingsStore, ReadOnlyPortableInstallIsReadButNotWritten) {
    SettingsFixture f;
    fs::create_directory(f.program_dir / "packs");
    f.write(f.program_dir / "settings.json", R"({"sfx_vol": 33})");
    f.read_only.insert(f.program_dir);
    const auto host = f.host();

    EXPECT_FALSE(probe_dir_writable(f.program_dir, host));
    EXPECT_EQ(settings_file_path(host), f.program_dir / "settings.json");
    ASSERT_TRUE(load_client_settings(host));
    EXPECT_EQ(load_client_settings(host)->sfx_vol, 33);

    ClientSettingsConfig s;
    s.sfx_vol = 44;
    EXPECT_FALSE(save_client_settings(s, host));
    EXPECT_FALSE(save_client_settings(s, host));
    EXPECT_EQ(f.renames, 0) << "no rename after a failed temporary write";
    EXPECT_EQ(read_text(f.program_dir / "settings.json"), R"({"sfx_vol": 33})") << "never written in place";

    // Once the per-user folder has its own file, that one is in force.
    f.write(f.user_file(), R"({"sfx_vol": 66})");
    EXPECT_EQ(settings_file_path(host), f.user_file());
    EXPECT_EQ(load_client_settings(host)->sfx_vol, 66);
}

TEST(SettingsStore, FailedRenameRemovesTheTemporaryAndWritesInPlace) {
    SettingsFixture f;
    f.write(f.user_file(), "{}");
    f.fail_rename = true;
    ClientSettingsConfig s;
    s.music_vol = 1;
    EXPECT_TRUE(save_client_settings(s, f.host()));
    EXPECT_EQ(f.renames, 1);
    EXPECT_EQ(read_text(f.user_file()), client_settings_to_json(s));
    EXPECT_FALSE(fs::exists(f.user_dir() / "settings.json.tmp"));
    EXPECT_EQ(mode_of(f.user_file()), 0600u);

    // When the in-place write fails too, the save reports it.
    f.read_only.insert(f.user_dir());
    EXPECT_FALSE(save_client_settings(ClientSettingsConfig{}, f.host()));
}

TEST(SettingsStore, SaveReplacesTheFileThroughATemporary) {
    SettingsFixture f;
    ClientSettingsConfig s;
    ASSERT_TRUE(save_client_settings(s, f.host()));
    EXPECT_EQ(read_text(f.user_file()), client_settings_to_json(s));
    EXPECT_EQ(f.renames, 1);
    EXPECT_EQ(entries(f.user_dir()), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(mode_of(f.user_file()), 0600u);
}

TEST(SettingsStore, ProbeRefusesLinksAndClearsAStaleProbe) {
    SettingsFixture f;
    const auto host = f.host();
    EXPECT_FALSE(probe_dir_writable(f.root / "missing", host));

    const fs::path probe = f.program_dir / ".zo20_wprobe_4242";
    f.write(f.root / "victim.txt", "keep me");
    fs::create_symlink(f.root / "victim.txt", probe);
    EXPECT_TRUE(probe_dir_writable(f.program_dir, host));
    EXPECT_EQ(read_text(f.root / "victim.txt"), "keep me") << "the link's target is untouched";
    EXPECT_FALSE(fs::exists(fs::symlink_status(probe)));

    f.write(probe, "stale");
    EXPECT_TRUE(probe_dir_writable(f.program_dir, host));
    EXPECT_FALSE(fs::exists(probe));
}

TEST(SettingsStore, LoadRejectsBadFilesAndLeavesThemInPlace) {
    SettingsFixture f;
    const char* rejected[] = {
        R"({"window_mode": 256})",
        R"({"window_mode": -1})",
        R"({"window_mode": 1.0})",
        R"({"window_mode": 1e2})",
        R"({"window_mode": "1"})",
        R"({"window_mode": true})",
        R"({"show_fps_hud": 1})",
        R"({"emote_wheel_slots": [0, 1, 2, 3, 4, 5, 6]})",
        R"({"emote_wheel_slots": [0, 1, 2, 3, 4, 5, 6, 7, 8]})",
        R"({"emote_wheel_slots": [0, 1, 2, 3, 4, 5, 6, 300]})",
        R"({"tracked_quest_ids": [4294967296]})",
        R"({"pinned_hud_shortcuts": null})",
        R"({"master_vol": 1, "master_vol": 1})",
        R"({"master_vol": 1,})",
        R"({"hotkeys": {"skill_slots": ["1", "2", "3", "4"]}})",
        R"({"hotkeys": {"guild": null}})",
        R"({} x)",
        R"({}{})",
    };
    std::vector<std::string> log;
    set_log_sink([&log](std::string_view line) { log.emplace_back(line); });
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        f.write(f.user_file(), text);
        log.clear();
        EXPECT_FALSE(load_client_settings(f.host()));
        EXPECT_EQ(read_text(f.user_file()), text);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log[0].starts_with("[Settings] ignoring ")) << log[0];
    }
    set_log_sink({});

    fs::remove(f.user_file());
    EXPECT_FALSE(load_client_settings(f.host())) << "missing file";

    std::string big = "{}" + std::string(kMaxSettingsFileBytes - 2, ' ');
    f.write(f.user_file(), big);
    EXPECT_TRUE(load_client_settings(f.host())) << "white space up to the cap is fine";
    big += ' ';
    f.write(f.user_file(), big);
    EXPECT_FALSE(load_client_settings(f.host())) << "one byte over the cap";
}

TEST(SettingsStore, EmptyAndUnknownFormsLoadAsDefaultsAndTheNextSaveDropsUnknownMembers) {
    SettingsFixture f;
    for (const char* text : {"{}", "[]", R"({"x":{"a":[1,{"b":[]}]},"Inventory":"Q"})", "{}\r\n\t "}) {
        SCOPED_TRACE(text);
        f.write(f.user_file(), text);
        auto loaded = load_client_settings(f.host());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, ClientSettingsConfig{});
        ASSERT_TRUE(save_client_settings(*loaded, f.host()));
        EXPECT_EQ(read_text(f.user_file()), client_settings_to_json(ClientSettingsConfig{}));
    }
}

TEST(SettingsStore, LoadSanitisesAndMigratesTheOldLowProfile) {
    SettingsFixture f;
    f.write(f.user_file(), R"({"window_mode": 9, "aa_mode": 4, "scale_idx": 3, "msaa_mode": 0,
        "world_lod_quality": 0, "foliage_quality": 0, "water_quality": 0, "shadow_quality": 0,
        "ao_quality": 0, "ssr_quality": 0, "volumetric_fog_quality": 0})");
    auto loaded = load_client_settings(f.host());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->window_mode, 2);
    EXPECT_EQ(loaded->aa_mode, 5) << "the old low profile got the new LOW preset";
    EXPECT_TRUE(loaded->low_preset_v2_migrated);
}

// A load only reads, also on two threads at once; the older masked password is sealed by the
// next save instead.
TEST(SettingsStore, LoadOnlyReadsAndTheNextSaveSealsAnOlderPassword) {
    SettingsFixture f;
    ClientSettingsConfig s;
    s.remembered_login = "name";
    s.remembered_password_obf = settings_encode_saved_password_v1("hunter2");
    const std::string text = client_settings_to_json(s);
    f.write(f.user_file(), text);
    const auto before = entries(f.user_dir());

    std::optional<ClientSettingsConfig> loaded[2];
    std::thread other([&] { loaded[1] = load_client_settings(f.host()); });
    loaded[0] = load_client_settings(f.host());
    other.join();
    for (const auto& l : loaded) {
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->remembered_password_obf.starts_with("v1:"));
        EXPECT_EQ(settings_remembered_password(*l, settings_secret_dir(f.host())), "hunter2");
    }
    EXPECT_EQ(read_text(f.user_file()), text) << "a load never writes";
    EXPECT_EQ(entries(f.user_dir()), before) << "no key file, no temporary";

    ASSERT_TRUE(save_client_settings(*loaded[0], f.host()));
    auto saved = load_client_settings(f.host());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->remembered_password_obf.starts_with("v2:"));
    EXPECT_EQ(settings_remembered_password(*saved, settings_secret_dir(f.host())), "hunter2");
    EXPECT_EQ(mode_of(f.user_dir() / ".secret_key"), 0600u);
}

// Links planted at the temporary name and at settings.json: a save writes through neither, and
// settings.json ends as a regular file of its own.
TEST(SettingsStore, SaveNeverWritesThroughPlantedLinks) {
    SettingsFixture f;
    f.write(f.root / "victim_tmp", "keep tmp");
    f.write(f.root / "victim_json", "keep json");
    fs::create_directories(f.user_dir());
    fs::create_symlink(f.root / "victim_tmp", f.user_dir() / "settings.json.tmp");
    fs::create_symlink(f.root / "victim_json", f.user_file());
    const auto victim_modes = std::make_pair(mode_of(f.root / "victim_tmp"), mode_of(f.root / "victim_json"));

    ClientSettingsConfig s;
    s.music_vol = 7;
    ASSERT_TRUE(save_client_settings(s, f.host()));
    EXPECT_EQ(read_text(f.root / "victim_tmp"), "keep tmp");
    EXPECT_EQ(read_text(f.root / "victim_json"), "keep json");
    EXPECT_EQ(std::make_pair(mode_of(f.root / "victim_tmp"), mode_of(f.root / "victim_json")), victim_modes);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.user_file())));
    EXPECT_EQ(read_text(f.user_file()), client_settings_to_json(s));
    EXPECT_EQ(mode_of(f.user_file()), 0600u);
    EXPECT_EQ(entries(f.user_dir()), std::vector<std::string>{"settings.json"});

    // When the rename fails, the in-place fallback refuses a link at settings.json too.
    fs::remove(f.user_file());
    fs::create_symlink(f.root / "victim_json", f.user_file());
    f.fail_rename = true;
    EXPECT_FALSE(save_client_settings(s, f.host()));
    EXPECT_EQ(read_text(f.root / "victim_json"), "keep json");
}

// A FIFO at settings.json would block a plain open for ever; it, a folder and a dangling link all
// load as no settings at once.
TEST(SettingsStore, NonRegularSettingsFileLoadsAsNoneAtOnce) {
    SettingsFixture f;
    for (const auto& c : test::kNonRegularCases) {
        SCOPED_TRACE(c.name);
        test::plant_non_regular(c.kind, f.user_file());
        std::optional<ClientSettingsConfig> loaded = ClientSettingsConfig{};
        EXPECT_TRUE(test::finishes_within(std::chrono::seconds(1), [&] { loaded = load_client_settings(f.host()); },
                                          f.user_file()));
        EXPECT_FALSE(loaded);
    }
}

}  // namespace
}  // namespace zo
