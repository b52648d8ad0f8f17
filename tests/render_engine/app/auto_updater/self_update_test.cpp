// Swapping the running binaries with rollback, the relaunch arguments, and the start-up sweep.
#include "render_engine/app/auto_updater/self_update.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string read_text(const fs::path& path) {
    auto bytes = read_file_bytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

void write_text(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(write_file_atomic(path, bytes));
}

TEST(SelfUpdateArguments, RelaunchAndElevatedForms) {
    const std::vector<std::string> args = {"--server", "my host", "--post-self-update", "a\"b", "",
                                           "--elevated-update", "--post-self-update"};
    EXPECT_THAT(self_update_arguments(args), ElementsAre("--server", "my host", "a\"b", ""));
    EXPECT_THAT(elevated_update_arguments(args),
                ElementsAre("--server", "\"my host\"", "--post-self-update", "\"a\\\"b\"", "", "--post-self-update"));

    const std::vector<std::string> issue = {"--server", "my host", "--elevated-update"};
    EXPECT_EQ(elevated_parameter_text(issue), "--server \"my host\" --elevated-update");
    // This system has no elevation prompt.
    EXPECT_FALSE(relaunch_elevated(fs::current_path()));
}

struct SelfUpdate : ::testing::Test {
    test::TempDir dir;
    std::vector<std::vector<std::string>> starts;
    RelaunchServices services() {
        RelaunchServices s;
        s.arguments = {"--post-self-update", "--server", "r", "--post-self-update"};
        s.current_executable = dir / "elsewhere" / "current";
        s.start_process = [this](const fs::path& program, std::span<const std::string> args, const fs::path& cwd) {
            std::vector<std::string> call{program.string(), cwd.string()};
            call.insert(call.end(), args.begin(), args.end());
            starts.push_back(call);
            return Result<uint32_t>(7);
        };
        return s;
    }
    StagedBinary staged(const std::string& name, std::optional<std::string_view> part_bytes) {
        const fs::path target = dir / name;
        fs::path part = target;
        part += ".update_part";
        if (part_bytes) write_text(part, *part_bytes);
        return StagedBinary{name, part, target};
    }
};

TEST_F(SelfUpdate, SwapsBothBinariesAndRelaunchesWithOneFlag) {
    const auto names = live_binary_file_names();
    write_text(dir / names[0], "old launcher");
    write_text(dir / names[1], "old engine");
    write_text(dir / (names[1] + ".old"), "an earlier leftover");
    const std::vector<StagedBinary> list = {staged(names[0], "new launcher"), staged(names[1], "new engine")};

    EXPECT_TRUE(apply_self_update(dir.path, list, services()));
    EXPECT_EQ(read_text(dir / names[0]), "new launcher");
    EXPECT_EQ(read_text(dir / names[1]), "new engine");
    EXPECT_EQ(read_text(dir / (names[0] + ".old")), "old launcher");
    EXPECT_EQ(read_text(dir / (names[1] + ".old")), "old engine");
    EXPECT_EQ(fs::status(dir / names[0]).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_THAT(starts[0], ElementsAre((dir / names[0]).string(), dir.path.string(), "--server", "r",
                                       "--post-self-update"));

    // The next start removes the moved-aside binaries.
    remove_old_binaries(dir.path, false);
    EXPECT_FALSE(fs::exists(dir / (names[0] + ".old")));
    EXPECT_FALSE(fs::exists(dir / (names[1] + ".old")));
}

TEST_F(SelfUpdate, FailureOnTheSecondBinaryRestoresTheFirst) {
    const auto names = live_binary_file_names();
    write_text(dir / names[0], "old launcher");
    write_text(dir / names[1], "old engine");
    // The engine's part is missing: placing it fails.
    const std::vector<StagedBinary> list = {staged(names[0], "new launcher"), staged(names[1], std::nullopt)};
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(apply_self_update(dir.path, list, services()));
    set_log_sink({});
    EXPECT_EQ(read_text(dir / names[0]), "old launcher");
    EXPECT_EQ(read_text(dir / names[1]), "old engine");
    EXPECT_FALSE(fs::exists(dir / (names[0] + ".old")));
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("[AutoUpdater] Could not place updated binary " + (dir / names[1]).string()));
}

TEST_F(SelfUpdate, WithoutALauncherInTheFolderTheCurrentProgramRestarts) {
    const std::vector<StagedBinary> list = {staged(live_binary_file_names()[1], "new engine")};
    EXPECT_TRUE(apply_self_update(dir.path, list, services()));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][0], (dir / "elsewhere" / "current").string());

    RelaunchServices unknown = services();
    unknown.current_executable.clear();
    EXPECT_FALSE(apply_self_update(dir.path, std::vector<StagedBinary>{}, unknown));
}

TEST(StalePartFiles, SweptOnlyInTheFolderAndItsPackAudioAndVideoFolders) {
    test::TempDir dir;
    const char* removed[] = {"a.update_part", "packs/x.update_part", "packs/packs/x.update_part", "Audio/y.update_part",
                             "video/packs/audio/video/z.update_part", ".update_part"};
    const char* kept[] = {"packs/sub/x.update_part", "other/x.update_part", "x.UPDATE_PART",
                          "packs/a/b/c/d.update_part", "video/packs/audio/video/packs/z.update_part"};
    for (const char* f : removed) write_text(dir / f, "p");
    for (const char* f : kept) write_text(dir / f, "p");
    remove_stale_part_files(dir.path, 0);
    for (const char* f : removed) EXPECT_FALSE(fs::exists(dir / f)) << f;
    for (const char* f : kept) EXPECT_TRUE(fs::exists(dir / f)) << f;
}

}  // namespace
}  // namespace zo
