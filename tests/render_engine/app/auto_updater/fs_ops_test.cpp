#include "render_engine/app/auto_updater/fs_ops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/file_io.h"
#include "platform/log.h"
#include "render_engine/app/auto_updater/sync_engine.h"
#include "render_engine/app/settings/settings_fixture.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

void write_file(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(write_file_atomic(file, bytes));
}

std::string read(const fs::path& file) {
    auto text = read_file_text(file);
    return text ? *text : "<missing>";
}

TEST(ManifestPaths, NormaliseOrRefuse) {
    const struct Case {
        std::string in;
        std::optional<std::string> out;
    } cases[] = {
        {"\\packs\\01_shaders_ui.zpak", "packs/01_shaders_ui.zpak"},
        {"//packs/a.zpak//", "packs/a.zpak"},
        {"Packs/X.zpak", "Packs/X.zpak"},
        {"packs/manifest.json", "packs/manifest.json"},
        {"mixed\\seps/file.bin", "mixed/seps/file.bin"},
        {"a.old.txt", "a.old.txt"},
        {"packs//x", std::nullopt},
        {"packs\\/x", std::nullopt},
        {"../x", std::nullopt},
        {"packs/../../x", std::nullopt},
        {"./x", std::nullopt},
        {"packs/.hidden", std::nullopt},
        {".installed_manifest.json", std::nullopt},
        {"C:/x", std::nullopt},
        {"packs/a:stream", std::nullopt},
        {std::string("packs/a\0b", 9), std::nullopt},
        {"packs/x.update_part", std::nullopt},
        {"packs/x.UPDATE_PART", std::nullopt},
        {"packs/x.upload_part", std::nullopt},
        {"backup.OLD/x", std::nullopt},
        {"ZoClient.exe.old", std::nullopt},
        {"cache_bc7/a.bin", std::nullopt},
        {"CACHE_PSO/a.bin", std::nullopt},
        {"manifest.json", std::nullopt},
        {"/Settings.JSON", std::nullopt},
        {"", std::nullopt},
        {"///", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_manifest_path(c.in), c.out) << c.in;
}

TEST(ManifestPaths, LiveBinaries) {
    EXPECT_TRUE(is_live_binary("ZoClient.exe"));
    EXPECT_TRUE(is_live_binary("ZO_ENGINE.DLL"));
    EXPECT_FALSE(is_live_binary("bin/zoclient.exe"));
    EXPECT_FALSE(is_live_binary("zoclient.exe.bak"));
}

// File steps over a real folder, with a destination that can be held "locked": it can be
// neither replaced, deleted nor renamed, as a running program's file on Windows.
struct LockableOps {
    fs::path locked;
    std::vector<uint32_t> waits;
    std::vector<std::string> steps;

    FileReplaceOps ops() {
        FileReplaceOps real = system_file_replace_ops();
        FileReplaceOps o = real;
        o.remove = [this, real](const fs::path& p) -> Status {
            steps.push_back("remove " + p.filename().string());
            if (p == locked) return make_error("Text file busy");
            return real.remove(p);
        };
        o.rename = [this, real](const fs::path& from, const fs::path& to) -> Status {
            steps.push_back("rename " + from.filename().string() + " " + to.filename().string());
            if (from == locked || to == locked) return make_error("Permission denied");
            return real.rename(from, to);
        };
        o.sleep = [this](uint32_t ms) { waits.push_back(ms); };
        return o;
    }
};

TEST(ReplaceFile, RenamesOverTheDestinationFirst) {
    test::TempDir dir;
    write_file(dir / "new", "new");
    write_file(dir / "target", "old");
    LockableOps lock;
    ASSERT_TRUE(replace_file_with_retries(dir / "new", dir / "target", lock.ops()));
    EXPECT_EQ(read(dir / "target"), "new");
    EXPECT_FALSE(fs::exists(dir / "new"));
    // One atomic rename: at no point was the destination missing.
    EXPECT_THAT(lock.steps, ElementsAre("rename new target"));
    EXPECT_THAT(lock.waits, IsEmpty());
}

TEST(ReplaceFile, MovesAFolderInTheWayAside) {
    test::TempDir dir;
    write_file(dir / "new", "new");
    write_file(dir / "target" / "inside", "x");  // rename(2) cannot replace a non-empty folder
    ASSERT_TRUE(replace_file_with_retries(dir / "new", dir / "target"));
    EXPECT_EQ(read(dir / "target"), "new");
    EXPECT_EQ(read(dir / "target.stale_old" / "inside"), "x");  // could not be deleted: left behind
}

TEST(ReplaceFile, ALockedDestinationFailsAfter15TriesAndKeepsTheSource) {
    test::TempDir dir;
    write_file(dir / "new", "new");
    write_file(dir / "target", "old");
    LockableOps lock;
    lock.locked = dir / "target";
    const auto r = replace_file_with_retries(dir / "new", dir / "target", lock.ops());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "remove/swap " + (dir / "target").string() + ": Text file busy");
    EXPECT_THAT(lock.waits, ElementsAreArray({100u, 140u, 180u, 220u, 260u, 300u, 340u, 380u, 420u, 450u, 450u, 450u,
                                              450u, 450u, 450u}));
    EXPECT_EQ(read(dir / "new"), "new");
    EXPECT_EQ(read(dir / "target"), "old");
    // Each attempt: the plain rename, the delete, the old stale file, the swap.
    EXPECT_THAT(std::vector<std::string>(lock.steps.begin(), lock.steps.begin() + 4),
                ElementsAre("rename new target", "remove target", "remove target.stale_old",
                            "rename target target.stale_old"));
}

TEST(ReplaceFile, AMissingSourceNeverCostsTheDestinationItsName) {
    test::TempDir dir;
    write_file(dir / "target", "old");
    LockableOps lock;
    const auto r = replace_file_with_retries(dir / "gone", dir / "target", lock.ops());
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, HasSubstr("rename " + (dir / "gone").string() + " -> "));
    EXPECT_EQ(lock.waits.size(), 15u);
    EXPECT_EQ(read(dir / "target"), "old");
    EXPECT_EQ(std::count(lock.steps.begin(), lock.steps.end(), "remove target"), 0);
}

struct Placement {
    BootProgress boot;
    std::atomic<uint64_t> downloaded{500};
    // A clock that stands still: the speed and time-left parts of the text stay out of it however
    // slowly the test runs.
    DownloadProgress progress{.progress = boot, .monotonic_ns = [] { return uint64_t{1'000'000'000}; }};
    PlacementContext context{progress.files_placed, progress, downloaded};
    std::vector<std::string> log_lines;

    Placement() {
        start_download_progress(progress, 4, 1000, "");
        set_log_sink([this](std::string_view line) { log_lines.emplace_back(line); });
    }
    ~Placement() { set_log_sink({}); }
};

std::string updater_log() { return read(updater_log_path()); }

TEST(Placement, StagesLiveBinariesAndVersionFile) {
    test::TempDir dir;
    Placement p;
    p.context.allow_restart = true;
    const auto part = [&](std::string_view name) {
        const fs::path file = dir / (std::string(name) + ".update_part");
        write_file(file, name);
        return file;
    };
    EXPECT_TRUE(place_updated_file(p.context, "ZoClient.exe", part("ZoClient.exe"), dir / "ZoClient.exe"));
    EXPECT_TRUE(place_updated_file(p.context, "Version.JSON", part("Version.JSON"), dir / "Version.JSON"));
    EXPECT_TRUE(place_updated_file(p.context, "version.json", part("version.json"), dir / "version.json"));
    ASSERT_EQ(p.context.staged_binaries.size(), 1u);
    EXPECT_EQ(p.context.staged_binaries[0].target_path, dir / "ZoClient.exe");
    ASSERT_TRUE(p.context.staged_version);
    EXPECT_EQ(p.context.staged_version->path, "version.json");  // the second replaced the first
    EXPECT_FALSE(fs::exists(dir / "ZoClient.exe"));               // nothing moved yet
    EXPECT_EQ(p.progress.files_placed.load(), 3u);
    // Every placement forces a report, whatever the throttle says.
    EXPECT_EQ(boot_status_text(p.boot).second, "Downloading update: file 4 of 4 • 0 KB / 1 KB • 0 KB/s");
    EXPECT_EQ(p.boot.progress_permille.load(), 160u + 380u);
    const std::string log = updater_log();
    EXPECT_THAT(log, HasSubstr("] Staged live binary 'ZoClient.exe'\n"));
    EXPECT_THAT(log, HasSubstr("] Staged 'version.json.update_part' until all packs finish\n"));

    // Without the right to restart, the launcher is replaced like any other file.
    Placement q;
    write_file(dir / "ZoClient.exe", "running");
    EXPECT_TRUE(place_updated_file(q.context, "ZoClient.exe", part("ZoClient.exe"), dir / "ZoClient.exe"));
    EXPECT_EQ(read(dir / "ZoClient.exe"), "ZoClient.exe");
    EXPECT_TRUE(q.context.staged_binaries.empty());
    EXPECT_THAT(updater_log(), HasSubstr("] Updated 'ZoClient.exe'\n"));
}

TEST(Placement, AFailedMoveDeletesThePartAndSaysSo) {
    test::TempDir dir;
    Placement p;
    LockableOps lock;
    lock.locked = dir / "packs" / "a.zpak";
    p.context.file_ops = lock.ops();
    write_file(dir / "packs" / "a.zpak", "old");
    write_file(dir / "packs" / "a.zpak.update_part", "new");
    EXPECT_FALSE(place_updated_file(p.context, "packs/a.zpak", dir / "packs" / "a.zpak.update_part",
                                    dir / "packs" / "a.zpak"));
    EXPECT_FALSE(fs::exists(dir / "packs" / "a.zpak.update_part"));
    EXPECT_EQ(read(dir / "packs" / "a.zpak"), "old");
    const std::string reason = "remove/swap " + (dir / "packs" / "a.zpak").string() + ": Text file busy";
    EXPECT_THAT(p.log_lines, ElementsAre("[AutoUpdater] Failed to place updated file " +
                                         (dir / "packs" / "a.zpak").string() + ": " + reason));
    EXPECT_THAT(updater_log(), HasSubstr("] ERROR placing updated file 'packs/a.zpak': " + reason + "\n"));
}

// Files outside the install stay untouched whatever links stand inside it.
std::vector<std::string> files_below(const fs::path& folder) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(folder)) out.push_back(e.path().lexically_relative(folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(InstallFolders, NeverReachedThroughALink) {
    test::TempDir dir;
    const fs::path root = dir / "install";
    write_file(dir / "outside" / "keep.txt", "outside");
    write_file(root / "docs" / "readme.txt", "inside");
    fs::create_directory_symlink(dir / "outside", root / "docs" / "inner");
    fs::create_directory_symlink(dir / "outside", root / "packs");  // the user's own top-level link
    write_file(root / "plain", "a file where a folder would be");
    const struct Case {
        const char* path;
        const char* error;  // empty: passes
    } cases[] = {
        {"docs/readme.txt", ""},
        {"top.txt", ""},
        {"docs/new/deeper/x.txt", ""},  // missing folders are made by the run
        {"docs/inner/x.txt", "'docs/inner' is a link, not a folder of the install"},
        {"docs/inner/sub/x.txt", "'docs/inner' is a link, not a folder of the install"},
        {"packs/99_evil.zpak", "'packs' is a link, not a folder of the install"},
        {"plain/x.txt", "'plain' is a file, not a folder of the install"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Status checked = check_install_folders(root, c.path);
        std::vector<fs::path> created;
        const Status made = create_install_folders(root, c.path, created);
        if (*c.error == '\0') {
            EXPECT_TRUE(checked);
            EXPECT_TRUE(made) << made.error().message;
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error().message, c.error);
            ASSERT_FALSE(made);
            EXPECT_EQ(made.error().message, c.error);
            EXPECT_THAT(created, IsEmpty());
        }
    }
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(root / "docs" / "new" / "deeper")));
    EXPECT_THAT(files_below(dir / "outside"), ElementsAre("keep.txt"));
}

TEST(InstallFolders, CreatedFoldersAreRemovedOnlyWhenEmpty) {
    test::TempDir dir;
    std::vector<fs::path> created;
    ASSERT_TRUE(create_install_folders(dir.path, "a/b/c/x.txt", created));
    ASSERT_TRUE(create_install_folders(dir.path, "a/d/y.txt", created));
    EXPECT_THAT(created, ElementsAre(dir / "a", dir / "a" / "b", dir / "a" / "b" / "c", dir / "a" / "d"));
    write_file(dir / "a" / "d" / "y.txt", "placed");
    remove_created_folders(created);
    EXPECT_THAT(files_below(dir.path), ElementsAre("a", "a/d", "a/d/y.txt"));
}

TEST(Placement, AFolderSwappedForALinkBeforeTheMoveIsRefused) {
    test::TempDir dir;
    Placement p;
    p.context.root = dir / "install";
    write_file(p.context.root / "docs" / "notes.txt.update_part", "new");
    // The folder is moved out and a link left in its place after the part file was written.
    fs::create_directories(dir / "outside");
    fs::rename(p.context.root / "docs", dir / "outside" / "docs");
    fs::create_directory_symlink(dir / "outside" / "docs", p.context.root / "docs");
    EXPECT_FALSE(place_updated_file(p.context, "docs/notes.txt", p.context.root / "docs" / "notes.txt.update_part",
                                    p.context.root / "docs" / "notes.txt"));
    EXPECT_THAT(files_below(dir / "outside"), ElementsAre("docs"));  // the part went, nothing was placed
    EXPECT_EQ(p.context.placed.load(), 0u);
    EXPECT_THAT(updater_log(), HasSubstr("] ERROR placing updated file 'docs/notes.txt': 'docs' is a link, not a "
                                         "folder of the install\n"));
}

// An install folder and its record of what the last manifest tracked.
struct Install {
    test::SettingsFixture settings;
    fs::path root = settings.root / "game";
    BootProgress boot;

    void track(std::vector<std::string> paths) {
        InstalledManifestRecord record;
        record.trackedPaths = std::move(paths);
        fs::create_directories(root);
        save_installed_manifest(root, record, settings.host());
    }
    uint64_t prune(std::unordered_set<std::string> manifest) {
        return prune_obsolete_files(root, manifest, boot, settings.host());
    }
};

TEST(Pruning, RemovesWhatTheManifestDropped) {
    Install in;
    write_file(in.root / "packs" / "Keep.zpak", "k");         // listed in another letter case
    write_file(in.root / "packs" / "old" / "gone.zpak", "g");  // emptied folder below packs goes
    write_file(in.root / "audio" / "music" / "old.mp3", "m");  // the audio folder goes with it
    write_file(in.root / "video" / "intro.mp4", "v");          // listed: video stays
    write_file(in.root / "packs" / "x.zpak.update_part", "p");  // never pruned
    write_file(in.root / "packs" / ".hidden", "h");
    write_file(in.root / "packs" / "ZoClient.exe.old", "o");
    write_file(in.root / "notes.txt", "n");  // outside the owned folders and untracked
    write_file(in.root / "tracked_old.dll", "t");
    fs::create_directories(in.root / "packs" / "empty_before");
    in.track({"tracked_old.dll", "missing_already.bin", "packs/OLD/GONE.zpak"});

    const uint64_t removed = in.prune({"packs/keep.zpak", "video/intro.mp4"});
    EXPECT_EQ(removed, 3u);  // tracked_old.dll, gone.zpak (once, whatever its case), old.mp3
    EXPECT_TRUE(fs::exists(in.root / "packs" / "Keep.zpak"));
    EXPECT_TRUE(fs::exists(in.root / "video" / "intro.mp4"));
    EXPECT_TRUE(fs::exists(in.root / "notes.txt"));
    EXPECT_TRUE(fs::exists(in.root / "packs" / "x.zpak.update_part"));
    EXPECT_TRUE(fs::exists(in.root / "packs" / ".hidden"));
    EXPECT_TRUE(fs::exists(in.root / "packs" / "ZoClient.exe.old"));
    EXPECT_FALSE(fs::exists(in.root / "tracked_old.dll"));
    EXPECT_FALSE(fs::exists(in.root / "packs" / "old"));
    EXPECT_FALSE(fs::exists(in.root / "packs" / "empty_before"));
    EXPECT_FALSE(fs::exists(in.root / "audio"));
    EXPECT_TRUE(fs::is_directory(in.root / "packs"));
    EXPECT_EQ(boot_status_text(in.boot).second, "Removing obsolete files from older game versions…");
    EXPECT_EQ(in.boot.progress_permille.load(), 945u);
    EXPECT_EQ(in.boot.stage.load(), 6);
}

TEST(Pruning, AnEmptiedPacksFolderStays) {
    Install in;
    write_file(in.root / "packs" / "a.zpak", "a");
    EXPECT_EQ(in.prune({}), 1u);
    EXPECT_TRUE(fs::is_directory(in.root / "packs"));
}

TEST(Pruning, NothingObsoleteChangesNothing) {
    Install in;
    write_file(in.root / "packs" / "a.zpak", "a");
    fs::create_directories(in.root / "audio" / "empty");
    in.track({"packs/a.zpak", "missing_already.bin"});
    EXPECT_EQ(in.prune({"packs/a.zpak"}), 0u);
    EXPECT_TRUE(fs::is_directory(in.root / "audio" / "empty"));
    EXPECT_EQ(in.boot.status_version.load(), 0u);
}

TEST(Pruning, NeverFollowsLinks) {
    Install in;
    const fs::path outside = in.settings.root / "outside";
    write_file(outside / "precious.zpak", "p");
    write_file(outside / "sub" / "precious.bin", "p");
    fs::create_directories(in.root / "packs");
    fs::create_directories(in.root / "audio");
    fs::create_symlink(outside, in.root / "packs" / "linked_dir");
    fs::create_symlink(outside / "precious.zpak", in.root / "packs" / "linked.zpak");
    fs::create_symlink(outside, in.root / "audio" / "sub_link");
    // A tracked path that would pass through a folder link.
    fs::create_symlink(outside, in.root / "data");
    in.track({"data/sub/precious.bin"});

    const uint64_t removed = in.prune({});
    // The links themselves are files the manifest does not list: they go, their targets stay.
    EXPECT_EQ(removed, 3u);
    EXPECT_FALSE(fs::is_symlink(in.root / "packs" / "linked.zpak"));
    EXPECT_FALSE(fs::is_symlink(in.root / "packs" / "linked_dir"));
    EXPECT_EQ(read(outside / "precious.zpak"), "p");
    EXPECT_EQ(read(outside / "sub" / "precious.bin"), "p");
    EXPECT_TRUE(fs::is_symlink(in.root / "data"));
}

}  // namespace
}  // namespace zo
