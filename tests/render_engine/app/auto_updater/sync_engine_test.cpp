// Whole sync runs against nginx on loopback: a signed manifest, verification, stripes, deltas,
// the sequential fallback, placement, pruning, the installed record and the self-update.
#include "render_engine/app/auto_updater/sync_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <map>
#include <thread>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/tcp_socket.h"
#include "render_engine/app/auto_updater/download_worker.h"
#include "render_engine/app/auto_updater/self_update.h"
#include "render_engine/app/auto_updater/support/http_script_server.h"
#include "render_engine/app/auto_updater/support/nginx_server.h"
#include "render_engine/app/auto_updater/update_manifest.h"
#include "render_engine/assets/boot_progress.h"
#include "support/temp_dir.h"
#include "vfs_pack/blake3_hash.h"
#include "vfs_pack/pack_fixture.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint64_t kMiB = 1 << 20;

std::string seeded_pattern(size_t size, uint32_t seed) {
    std::string s(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = static_cast<char>(x);
    }
    return s;
}

std::string blake3_hex(std::string_view bytes) {
    Blake3Hasher h = blake3_new();
    blake3_update(h, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const Blake3Digest d = blake3_finalize(h);
    std::string out;
    for (uint8_t b : d) out += fmt::format("{:02x}", b);
    return out;
}

std::string text_or_missing(const fs::path& path) {
    auto bytes = read_file_bytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

void write_text_file(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(write_file_atomic(path, bytes));
}

// Every ".update_part" below the folder.
std::vector<std::string> part_files(const fs::path& root) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().string().ends_with(".update_part")) out.push_back(e.path().lexically_relative(root).string());
    }
    return out;
}

uint16_t closed_port() {
    auto l = tcp_listen_loopback(0);
    return l ? l->port : 1;  // closed again when `l` goes away
}

// The updater log from the moment the mark was made.
struct LogMark {
    size_t start = text_or_missing(updater_log_path()) == "<missing>" ? 0 : text_or_missing(updater_log_path()).size();
    std::string text() const {
        const std::string all = text_or_missing(updater_log_path());
        return all.size() >= start ? all.substr(start) : all;
    }
};

struct Keys {
    UpdateSigningKey pk{};
    std::array<uint8_t, 64> sk{};
    Keys() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(pk.data(), sk.data());
    }
    std::string sign(std::string_view body) const {
        std::string sig(64, '\0');
        crypto_sign_detached(reinterpret_cast<uint8_t*>(sig.data()), nullptr,
                             reinterpret_cast<const uint8_t*>(body.data()), body.size(), sk.data());
        return sig;
    }
};

struct Published {
    Published(std::string p, std::string b, std::string digest = {}, uint64_t size = 0, bool served = true)
        : path(std::move(p)), bytes(std::move(b)), digest_override(std::move(digest)), size_override(size),
          on_server(served) {}
    std::string path;
    std::string bytes;
    std::string digest_override;  // a wrong digest for the manifest, when set
    uint64_t size_override = 0;
    bool on_server = true;
};

std::string manifest_json(const std::vector<Published>& files, std::string_view version = "1.2") {
    std::string json = fmt::format(R"({{"schemaVersion":"1","clientVersion":"{}","generatedUnixMs":1700000000000,"files":[)",
                                   version);
    for (size_t i = 0; i < files.size(); ++i) {
        const Published& f = files[i];
        json += fmt::format(R"({}{{"path":"{}","size":{},"blake3":"{}"}})", i ? "," : "", f.path,
                            f.size_override ? f.size_override : f.bytes.size(),
                            f.digest_override.empty() ? blake3_hex(f.bytes) : f.digest_override);
    }
    return json + "]}";
}

struct SyncFixture : ::testing::Test {
    test::TempDir dir;
    test::NginxServer server;
    Keys keys;
    BootProgress progress;
    std::vector<std::vector<std::string>> relaunches;
    fs::path root() const { return dir / "install"; }

    void start(test::NginxOptions o = {}) {
        auto started = test::start_nginx(dir / "server", o);
        ASSERT_TRUE(started) << error_text(started.error());
        server = std::move(*started);
    }

    void publish(const std::vector<Published>& files, bool sign = true) {
        const std::string json = manifest_json(files);
        server.put("manifest.json", json);
        if (sign) server.put("manifest.json.sig", keys.sign(json));
        for (const Published& f : files) {
            if (f.on_server) server.put("files/" + f.path, f.bytes);
        }
    }

    UpdateSyncOptions options() {
        UpdateSyncOptions o;
        o.root = root();
        o.host = "127.0.0.1";
        o.port = server.port;
        o.default_port = 1;  // the configured port is not the default one: it is tried first
        o.alternate_port = closed_port();
        o.signing_key = keys.pk;
        o.executable = root() / launcher_file_name();
        o.arguments = {"--server", "realm"};
        o.sleep_ms = [](uint32_t) {};
        o.start_process = [this](const fs::path& program, std::span<const std::string> args, const fs::path& cwd) {
            std::vector<std::string> call{program.string(), cwd.string()};
            call.insert(call.end(), args.begin(), args.end());
            relaunches.push_back(call);
            return Result<uint32_t>(42);
        };
        return o;
    }

    // Requests of the access log ("<status> <request line>") whose line mentions `needle`.
    std::vector<std::string> requests_for(std::string_view needle) {
        std::vector<std::string> out;
        for (const std::string& line : server.access_log()) {
            if (line.find(needle) == std::string::npos) continue;
            // "<conn> <n> <status> "<request>"": drop the connection numbers.
            const size_t a = line.find(' ');
            const size_t b = line.find(' ', a + 1);
            out.push_back(line.substr(b + 1));
        }
        return out;
    }
};

struct Sync : SyncFixture {
    void SetUp() override { start(); }
};

TEST_F(Sync, FreshInstallDownloadsStripesAndWholeFilesThenIsUpToDate) {
    const std::vector<Published> files = {
        {"packs/big.zpak", seeded_pattern(30 * kMiB, 1)},
        {"audio/a b.ogg", seeded_pattern(70000, 2)},
        {"version.json", R"({"v":"1.2"})"},
    };
    publish(files);
    write_text_file(root() / "packs" / "old.zpak", "dropped by the new manifest");
    LogMark log;

    const UpdateOutcome first = run_update_sync(options(), progress);
    EXPECT_EQ(update_outcome_text(first), "Synced { downloaded_files: 3, pruned_files: 1 }");
    for (const Published& f : files) EXPECT_EQ(text_or_missing(root() / f.path), f.bytes) << f.path;
    EXPECT_FALSE(fs::exists(root() / "packs" / "old.zpak"));
    EXPECT_TRUE(part_files(root()).empty());
    EXPECT_EQ(boot_detail_text(progress).second, "1.2");

    // The probe, then 8 stripes: 7 of 4 MiB and one of 2 MiB.
    const auto big = requests_for("/files/packs/big.zpak");
    EXPECT_EQ(std::count_if(big.begin(), big.end(), [](const std::string& r) { return r.starts_with("206 "); }), 9);
    EXPECT_THAT(requests_for("/files/audio/a%20b.ogg"), ElementsAre("200 \"GET /files/audio/a%20b.ogg HTTP/1.1\""));
    EXPECT_THAT(log.text(), HasSubstr("Manifest v1.2 on port " + std::to_string(server.port) +
                                      " — downloading 3 file(s) (30.1 MB net, 0 KB reused locally): "
                                      "[\"packs/big.zpak\", \"audio/a b.ogg\", \"version.json\"]\n"));

    // The record holds every file but version.json.
    const auto record = load_installed_manifest(root());
    ASSERT_TRUE(record);
    EXPECT_THAT(record->trackedPaths, ElementsAre("packs/big.zpak", "audio/a b.ogg", "version.json"));
    ASSERT_EQ(record->cachedHashes.size(), 2u);
    EXPECT_EQ(record->cachedHashes[0].path, "packs/big.zpak");

    // Nothing to do now; the two large files come from the cache, so nothing is hashed but
    // version.json, which is always hashed: the record is written again.
    LogMark again;
    const UpdateOutcome second = run_update_sync(options(), progress);
    EXPECT_EQ(update_outcome_text(second), "UpToDate");
    EXPECT_THAT(again.text(), HasSubstr("— downloading 0 file(s) (0 KB net, 0 KB reused locally): []\n"));
    EXPECT_EQ(boot_status_text(progress).second, "Update v1.2 found: 0 new + 0 updated file(s) • 0 KB to download");
}

TEST_F(Sync, UpToDateRecordIsWrittenOnlyWhenSomethingWasHashedOrNoneExisted) {
    const std::vector<Published> files = {{"packs/a.zpak", seeded_pattern(100000, 3)}, {"audio/b.ogg", seeded_pattern(70000, 4)}};
    publish(files);
    for (const Published& f : files) write_text_file(root() / f.path, f.bytes);

    EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)), "UpToDate");
    auto record = load_installed_manifest(root());
    ASSERT_TRUE(record);  // none existed: written
    EXPECT_EQ(record->cachedHashes.size(), 2u);

    // Every file now comes from the cache: a marker in the record survives the run.
    record->generatedUnixMs = 5;
    save_installed_manifest(root(), *record);
    EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)), "UpToDate");
    EXPECT_EQ(load_installed_manifest(root())->generatedUnixMs, 5u);

    // --force-update trusts no cache: everything is hashed and the record rewritten.
    UpdateSyncOptions forced = options();
    forced.force_update = true;
    EXPECT_EQ(update_outcome_text(run_update_sync(forced, progress)), "UpToDate");
    EXPECT_EQ(load_installed_manifest(root())->generatedUnixMs, 1700000000000u);
}

TEST_F(Sync, UnsignedOrOversizedManifestsChangeNothing) {
    write_text_file(root() / "packs" / "keep.zpak", "local");
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* log;
        const char* console;  // the refusal the console names (the closed alternate port must not hide it)
    };
    const Case cases[] = {
        {"no signature", [&] { publish({{"packs/new.zpak", "x"}}, false); }, "HTTP 404 for /manifest.json.sig",
         "manifest.json.sig: HTTP 404 for /manifest.json.sig"},
        {"signature of another manifest",
         [&] {
             publish({{"packs/new.zpak", "x"}});
             server.put("manifest.json", manifest_json({{"packs/evil.zpak", "y"}}));
         },
         "manifest.json signature does not match the update key", "manifest.json signature does not match the update key"},
        {"size near the u64 maximum",
         [&] { publish({{"packs/huge.zpak", "x", "", UINT64_MAX - 1}}); },
         "Refusing manifest: 'packs/huge.zpak' claims 18446744073709551614 bytes",
         "'packs/huge.zpak' claims 18446744073709551614 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        LogMark log;
        std::vector<std::string> console;
        set_log_sink([&console](std::string_view line) { console.emplace_back(line); });
        EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)), "OfflineFallback");
        set_log_sink({});
        EXPECT_THAT(console, ElementsAre(fmt::format("[AutoUpdater] Manifest from update server 127.0.0.1:{} refused ({}) "
                                                     "— continuing with local packs.",
                                                     server.port, c.console)));
        EXPECT_THAT(log.text(), HasSubstr(c.log));
        EXPECT_EQ(text_or_missing(root() / "packs" / "keep.zpak"), "local");  // nothing pruned
        EXPECT_FALSE(fs::exists(root() / "packs" / "new.zpak"));
        EXPECT_FALSE(fs::exists(root() / "packs" / "evil.zpak"));
        EXPECT_TRUE(part_files(root()).empty());
    }
}

// A run that placed one file before another failed: the folders it made for the failed file are
// gone, and the outcome counts the placed one.
TEST_F(Sync, AFallbackLeavesNoEmptyFoldersItMade) {
    // The larger file is the first job, so it is always taken before the other one gives up.
    publish({{"docs/small.txt", seeded_pattern(100, 6)}, {"new/deeper/gone.bin", "0123456789", "", 0, false}});
    write_text_file(root() / "new" / "old.txt", "the user's");  // an existing folder stays
    LogMark log;
    EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)), "OfflineFallback { placed_files: 1 }");
    EXPECT_EQ(text_or_missing(root() / "docs" / "small.txt"), seeded_pattern(100, 6));
    EXPECT_TRUE(fs::exists(root() / "new" / "old.txt"));
    EXPECT_FALSE(fs::exists(root() / "new" / "deeper"));
    EXPECT_THAT(log.text(), HasSubstr("ABORTED: cancelled=false dl_failed=true\n"));
    EXPECT_THAT(log.text(), HasSubstr("1 file(s) were placed before the update stopped\n"));
    EXPECT_TRUE(part_files(root()).empty());
}

// One file under several spellings: only the first entry is fetched and placed.
TEST_F(Sync, DuplicatePathsKeepTheFirstEntry) {
    publish({{"docs/dup.bin", "first"},
             {"docs\\\\dup.bin", "second", "", 0, false},
             {"/docs/dup.bin", "third", "", 0, false},
             {"DOCS/Dup.BIN", "fourth", "", 0, false}});
    LogMark log;
    EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)),
              "Synced { downloaded_files: 1, pruned_files: 0 }");
    EXPECT_EQ(text_or_missing(root() / "docs" / "dup.bin"), "first");
    EXPECT_THAT(log.text(), HasSubstr("Ignoring manifest entry 'docs\\dup.bin': it names 'docs/dup.bin' again\n"));
    EXPECT_THAT(log.text(), HasSubstr("Ignoring manifest entry '/docs/dup.bin': it names 'docs/dup.bin' again\n"));
    EXPECT_THAT(log.text(), HasSubstr("Ignoring manifest entry 'DOCS/Dup.BIN': it names 'docs/dup.bin' again\n"));
    EXPECT_THAT(requests_for("/files/"), ElementsAre("200 \"GET /files/docs/dup.bin HTTP/1.1\""));
    const auto record = load_installed_manifest(root());
    ASSERT_TRUE(record);
    EXPECT_THAT(record->trackedPaths, ElementsAre("docs/dup.bin"));
}

// Links in the install, as a hostile manifest would use them: one inside a folder the updater
// manages and the user's own top-level link (the staged layout's packs link).
TEST_F(Sync, NothingIsWrittenThroughALinkInTheInstall) {
    publish({{"docs/inner/notes.txt", "notes"}, {"packs/99_evil.zpak", "evil"}, {"docs/readme.txt", "readme"}});
    write_text_file(dir / "outside" / "docsdir" / "keep.txt", "outside");
    write_text_file(dir / "packs_real" / "01_shaders_ui.zpak", "packs");
    fs::create_directories(root() / "docs");
    fs::create_directory_symlink(dir / "outside" / "docsdir", root() / "docs" / "inner");
    fs::create_directory_symlink(dir / "packs_real", root() / "packs");
    LogMark log;
    EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)), "OfflineFallback { placed_files: 1 }");
    EXPECT_EQ(text_or_missing(root() / "docs" / "readme.txt"), "readme");
    std::vector<std::string> outside;
    for (const fs::path& folder : {dir / "outside", dir / "packs_real"}) {
        for (auto& e : fs::recursive_directory_iterator(folder)) outside.push_back(e.path().filename().string());
    }
    EXPECT_THAT(outside, ::testing::UnorderedElementsAre("docsdir", "keep.txt", "01_shaders_ui.zpak"));
    EXPECT_THAT(log.text(), HasSubstr("Refusing 'docs/inner/notes.txt': 'docs/inner' is a link, not a folder of the "
                                      "install\n"));
    EXPECT_THAT(log.text(), HasSubstr("Refusing 'packs/99_evil.zpak': 'packs' is a link, not a folder of the install\n"));
    EXPECT_THAT(log.text(), HasSubstr("2 file(s) refused"));
    EXPECT_TRUE(part_files(root()).empty());
}

TEST_F(Sync, TriesTheAlternatePortFirstOnlyForTheDefaultPort) {
    publish({{"a.txt", "hello"}});
    UpdateSyncOptions o = options();
    o.default_port = server.port;  // configured as the default: the alternate goes first
    LogMark log;
    EXPECT_EQ(update_outcome_text(run_update_sync(o, progress)), "Synced { downloaded_files: 1, pruned_files: 0 }");
    EXPECT_THAT(log.text(), HasSubstr(fmt::format("on port {} —", server.port)));

    std::vector<std::string> lines;
    set_log_sink([&](std::string_view line) { lines.emplace_back(line); });
    UpdateSyncOptions down = options();
    down.port = down.default_port = closed_port();
    EXPECT_EQ(update_outcome_text(run_update_sync(down, progress)), "OfflineFallback");
    UpdateSyncOptions other = options();
    other.port = closed_port();
    EXPECT_EQ(update_outcome_text(run_update_sync(other, progress)), "OfflineFallback");
    set_log_sink({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr(fmt::format("[AutoUpdater] Update server 127.0.0.1:{} / 127.0.0.1:{} unreachable (",
                                                down.alternate_port, down.port)));
    EXPECT_THAT(lines[0], ::testing::EndsWith(") — continuing with local packs."));
    EXPECT_THAT(lines[1], HasSubstr(fmt::format("[AutoUpdater] Update server 127.0.0.1:{} unreachable (", other.port)));
}

TEST_F(Sync, StripedDigestMismatchFallsBackOnceThenAborts) {
    publish({{"packs/big.zpak", seeded_pattern(13 * kMiB, 5), std::string(64, 'a')}});
    LogMark log;
    EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)), "OfflineFallback");
    const std::string text = log.text();
    auto count = [&](std::string_view needle) {
        size_t n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Striped range failed/mismatched for 'packs/big.zpak' — queuing sequential fallback."), 1u);
    EXPECT_EQ(count("Running sequential WholeFile fallback for 'packs/big.zpak' (13631488)..."), 1u);
    // Attempts 1 and 3 on the manifest's port, 2 and 4 on the alternate (closed here).
    EXPECT_EQ(count("Sequential fallback attempt 3/4 failed for 'packs/big.zpak': BLAKE3 mismatch for packs/big.zpak"),
              1u);
    EXPECT_EQ(count("Sequential fallback attempt 4/4 failed for 'packs/big.zpak': "), 1u);
    EXPECT_THAT(text, HasSubstr("ABORTED: cancelled=false dl_failed=true\n"));
    EXPECT_TRUE(part_files(root()).empty());
    EXPECT_FALSE(fs::exists(root() / "packs" / "big.zpak"));
}

TEST_F(Sync, WholeFileThatFailsFourTimesAbortsAndLeavesNoParts) {
    publish({{"packs/a.zpak", seeded_pattern(1000, 6)}, {"packs/missing.zpak", "gone", "", 0, false}});
    LogMark log;
    // The larger file is placed before the other gives up, and the outcome says so.
    EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)), "OfflineFallback { placed_files: 1 }");
    // Attempts 1 and 2 on the manifest's port, 3 and 4 on the alternate (closed here).
    EXPECT_THAT(log.text(), HasSubstr("WholeFile attempt 2/4 failed for 'packs/missing.zpak': HTTP 404 for "
                                      "/files/packs/missing.zpak\n"));
    EXPECT_THAT(log.text(), HasSubstr("WholeFile attempt 4/4 failed for 'packs/missing.zpak': "));
    EXPECT_THAT(log.text(), HasSubstr("ABORTED: cancelled=false dl_failed=true\n"));
    EXPECT_TRUE(part_files(root()).empty());
    EXPECT_FALSE(fs::exists(root() / "packs" / "missing.zpak"));
}

struct SyncWithoutRanges : SyncFixture {
    void SetUp() override { start(test::NginxOptions{.ranges = false}); }
};

TEST_F(SyncWithoutRanges, ProbeAnswered200MeansWholeFilesOnly) {
    const std::string big = seeded_pattern(13 * kMiB, 7);
    publish({{"packs/big.zpak", big}});
    EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)),
              "Synced { downloaded_files: 1, pruned_files: 0 }");
    EXPECT_EQ(text_or_missing(root() / "packs" / "big.zpak"), big);
    // The probe (answered 200) and one whole-file request.
    EXPECT_THAT(requests_for("big.zpak"), ElementsAre("200 \"GET /files/packs/big.zpak HTTP/1.1\"",
                                                        "200 \"GET /files/packs/big.zpak HTTP/1.1\""));
}

// Two packs: the new one keeps `kept` of the old one's payloads and adds a fresh one.
struct PackPair {
    std::vector<uint8_t> old_pack;
    std::vector<uint8_t> new_pack;
};
PackPair pack_pair(size_t kept) {
    const auto shared = test::sample_bytes(kept, 11);
    PackPair p;
    p.old_pack = test::make_archive({test::source("keep.bin", shared), test::source("old.bin", test::sample_bytes(90000, 12))});
    p.new_pack = test::make_archive({test::source("keep.bin", shared), test::source("new.bin", test::sample_bytes(300000, 13))});
    return p;
}
std::string response_text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

TEST_F(Sync, PackDeltaReusesLocalSpansOnlyAbove64KiB) {
    struct Case {
        size_t kept;
        bool delta;
    };
    for (const Case c : {Case{60000, false}, Case{200000, true}}) {
        SCOPED_TRACE(c.kept);
        const PackPair p = pack_pair(c.kept);
        write_text_file(root() / "packs" / "p.zpak", response_text(p.old_pack));
        publish({{"packs/p.zpak", response_text(p.new_pack)}});
        LogMark log;
        EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)),
                  "Synced { downloaded_files: 1, pruned_files: 0 }");
        EXPECT_EQ(text_or_missing(root() / "packs" / "p.zpak"), response_text(p.new_pack));
        if (c.delta) {
            EXPECT_THAT(log.text(), HasSubstr("[DeltaZpak] 'packs/p.zpak': reusing 195 KB locally, downloading only"));
            EXPECT_THAT(log.text(), HasSubstr("span(s)\n"));
            EXPECT_THAT(log.text(), HasSubstr("195 KB reused locally): [\"packs/p.zpak\"]"));
        } else {
            EXPECT_THAT(log.text(), Not(HasSubstr("[DeltaZpak]")));
        }
    }
}

TEST_F(Sync, RemoteTocOutsideTheFileFallsBackToAFullDownload) {
    const PackPair p = pack_pair(200000);
    write_text_file(root() / "packs" / "p.zpak", response_text(p.old_pack));
    // The manifest's size says one byte more than the pack: its TOC no longer ends the file.
    std::string served = response_text(p.new_pack) + "!";
    publish({{"packs/p.zpak", served}});
    LogMark log;
    EXPECT_EQ(update_outcome_text(run_update_sync(options(), progress)), "Synced { downloaded_files: 1, pruned_files: 0 }");
    EXPECT_THAT(log.text(), HasSubstr("[DeltaZpak] Fallback to full download for 'packs/p.zpak': plan: table of "
                                      "contents"));
    EXPECT_EQ(text_or_missing(root() / "packs" / "p.zpak"), served);
}

TEST_F(Sync, ExecutablesFirstThenTheRestAfterTheRestart) {
    const std::string launcher = launcher_file_name();
    const std::vector<Published> files = {{launcher, "new launcher"}, {"packs/a.zpak", seeded_pattern(5000, 8)}};
    publish(files);
    write_text_file(root() / launcher, "old launcher");
    UpdateSyncOptions o = options();
    o.root_is_exe_dir = true;
    o.allow_restart = true;
    o.arguments = {"--server", "my host", "--post-self-update", "--elevated-update"};

    EXPECT_EQ(update_outcome_text(run_update_sync(o, progress)), "RestartingForSelfUpdate");
    EXPECT_EQ(text_or_missing(root() / launcher), "new launcher");
    EXPECT_EQ(text_or_missing(root() / (launcher + ".old")), "old launcher");
    EXPECT_FALSE(fs::exists(root() / "packs" / "a.zpak"));  // after the restart
    ASSERT_EQ(relaunches.size(), 1u);
    EXPECT_THAT(relaunches[0], ElementsAre((root() / launcher).string(), root().string(), "--server", "my host",
                                           "--post-self-update"));
    EXPECT_EQ(boot_status_text(progress).second,
              "Installing the new game executable, the game will restart automatically…");

    // The run after the restart: the launcher stays, the pack comes.
    remove_old_binaries(root(), true);
    EXPECT_FALSE(fs::exists(root() / (launcher + ".old")));
    o.post_self_update = true;
    EXPECT_EQ(update_outcome_text(run_update_sync(o, progress)), "Synced { downloaded_files: 1, pruned_files: 0 }");
    EXPECT_EQ(text_or_missing(root() / "packs" / "a.zpak"), files[1].bytes);
    EXPECT_EQ(relaunches.size(), 1u);
}

TEST_F(Sync, FailedSelfUpdateIsNotSuccess) {
    const std::string launcher = launcher_file_name();
    publish({{launcher, "new launcher"}});
    write_text_file(root() / launcher, "old launcher");
    UpdateSyncOptions o = options();
    o.root_is_exe_dir = true;
    o.allow_restart = true;
    o.start_process = [](const fs::path&, std::span<const std::string>, const fs::path&) -> Result<uint32_t> {
        return make_error("no such program");
    };
    LogMark log;
    EXPECT_EQ(update_outcome_text(run_update_sync(o, progress)), "OfflineFallback");
    EXPECT_THAT(log.text(), HasSubstr("Self-update failed"));
    EXPECT_TRUE(part_files(root()).empty());
}

// A whole file served by a script: the head promises 200 bytes, the body stalls after 100.
TEST(SyncQuit, QuitDuringADownloadRemovesPartsAndReportsCancelled) {
    test::TempDir dir;
    Keys keys;
    const std::string body = seeded_pattern(200, 9);
    const std::string json = manifest_json({{"a.bin", body}});
    using namespace test;
    auto server = start_http_script_server({
        {read_request(), send(http_response("200 OK", {fmt::format("Content-Length: {}", json.size())}, json))},
        {read_request(), send(http_response("200 OK", {"Content-Length: 64"}, keys.sign(json)))},
        {read_request(), send(http_response("200 OK", {"Content-Length: 200"}, body.substr(0, 100))), sleep_for(2000ms)},
    });
    BootProgress progress;
    UpdateSyncOptions o;
    o.root = dir / "install";
    o.host = "127.0.0.1";
    o.port = server->port();
    o.default_port = 1;
    o.alternate_port = server->port();
    o.signing_key = keys.pk;
    o.sleep_ms = [](uint32_t) {};
    std::thread quit([&] {
        while (!fs::exists(dir / "install" / "a.bin.update_part")) std::this_thread::sleep_for(5ms);
        request_boot_shutdown(progress);
    });
    LogMark log;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(update_outcome_text(run_update_sync(o, progress)), "OfflineFallback");
    quit.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_THAT(log.text(), HasSubstr("WholeFile attempt 1/4 failed for 'a.bin': cancelled by user\n"));
    EXPECT_THAT(log.text(), HasSubstr("ABORTED: cancelled=true dl_failed=false\n"));
    EXPECT_TRUE(part_files(dir / "install").empty());
}

// Options for a run against one scripted server: every request on its port, waits skipped.
UpdateSyncOptions scripted_options(const fs::path& root, uint16_t port, const Keys& keys) {
    UpdateSyncOptions o;
    o.root = root;
    o.host = "127.0.0.1";
    o.port = o.alternate_port = port;  // one port for everything
    o.default_port = 1;
    o.signing_key = keys.pk;
    o.sleep_ms = [](uint32_t) {};
    return o;
}

// A server that trickles the manifest one byte at a time: the run gives up at its deadline.
TEST(SyncDeadline, ManifestTrickleEndsAtTheDeadline) {
    test::TempDir dir;
    Keys keys;
    const std::string json = manifest_json({{"a.bin", "abc"}});
    using namespace test;
    auto server = start_http_script_server({
        {read_request(),
         dribble(http_response("200 OK", {fmt::format("Content-Length: {}", json.size())}, json), 20ms)},
    });
    UpdateSyncOptions o = scripted_options(dir / "install", server->port(), keys);
    o.manifest_deadline_ms = 500;
    BootProgress progress;
    std::vector<std::string> console;
    set_log_sink([&console](std::string_view line) { console.emplace_back(line); });
    LogMark log;
    EXPECT_EQ(update_outcome_text(run_update_sync(o, progress)), "OfflineFallback");
    set_log_sink({});
    const std::string line = fmt::format("Update server 127.0.0.1:{} sent no manifest and signature within 0.5 s",
                                         server->port());
    EXPECT_THAT(log.text(), HasSubstr(line));
    ASSERT_EQ(console.size(), 1u);
    EXPECT_THAT(console[0], ::testing::StartsWith("[AutoUpdater] " + line));
    EXPECT_FALSE(fs::exists(dir / "install" / "a.bin"));
}

// A file whose head or body trickles in below the minimum rate: each attempt ends after one
// window, and the run ends as OfflineFallback.
TEST(SyncDeadline, DownloadBelowTheMinimumRateEndsEachAttempt) {
    const std::string body = seeded_pattern(300, 5);
    const std::string head = test::http_response("200 OK", {"Content-Length: 300"});
    struct Case {
        const char* name;
        test::ConnectionScript script;
        const char* error;
    };
    const Case cases[] = {
        {"head", {test::read_request(), test::dribble(head + body, 20ms)}, "read header: too slow: "},
        {"body", {test::read_request(), test::send(head + body.substr(0, 100)), test::dribble(body.substr(100), 20ms)},
         "stream read a.bin: too slow: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        Keys keys;
        const std::string json = manifest_json({{"a.bin", body}});
        std::vector<test::ConnectionScript> scripts = {
            {test::read_request(),
             test::send(test::http_response("200 OK", {fmt::format("Content-Length: {}", json.size())}, json))},
            {test::read_request(), test::send(test::http_response("200 OK", {"Content-Length: 64"}, keys.sign(json)))},
        };
        for (int k = 0; k < 4; ++k) scripts.push_back(c.script);
        auto server = test::start_http_script_server(scripts);
        UpdateSyncOptions o = scripted_options(dir / "install", server->port(), keys);
        o.pace_window_ms = 250;  // 16 KiB/s asks for 4096 B per window; the trickle gives about 13
        BootProgress progress;
        LogMark log;
        EXPECT_EQ(update_outcome_text(run_update_sync(o, progress)), "OfflineFallback");
        for (int k = 1; k <= 4; ++k) {
            EXPECT_THAT(log.text(), HasSubstr(fmt::format("WholeFile attempt {}/4 failed for 'a.bin': {}", k, c.error)));
        }
        EXPECT_THAT(log.text(), HasSubstr("ABORTED: cancelled=false dl_failed=true\n"));
        EXPECT_TRUE(part_files(dir / "install").empty());
        EXPECT_FALSE(fs::exists(dir / "install" / "a.bin"));
    }
}

// One stripe against scripted answers: every attempt fails the same way.
TEST(DownloadWorker, StripeFailuresAreLoggedPerAttemptAndQueueTheTask) {
    struct Case {
        const char* name;
        std::string answer;
        const char* error;
    };
    const Case cases[] = {
        {"200 to a range", test::http_response("200 OK", {"Content-Length: 10"}, "0123456789"),
         "HTTP 200 (expected 206) for range 0..9 of f.bin"},
        {"no length", test::http_response("206 Partial Content", {}, "0123456789"),
         "Range Content-Length None != requested 10 for f.bin"},
        {"wrong length", test::http_response("206 Partial Content", {"Content-Length: 9"}, "012345678"),
         "Range Content-Length Some(9) != requested 10 for f.bin"},
        {"early close", test::http_response("206 Partial Content", {"Content-Length: 10"}, "01234"),
         "incomplete range 0..9 for f.bin (5 / 10 B)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::vector<test::ConnectionScript> scripts(4, {test::read_request(), test::send(c.answer)});
        auto server = test::start_http_script_server(scripts);
        BootProgress progress;
        UpdateSyncOptions o;
        o.root = dir.path;
        o.host = "127.0.0.1";
        o.port = o.alternate_port = server->port();  // no alternate slot: all four on one port
        std::vector<UpdateTask> tasks = {{"f.bin", std::string(64, '0'), 10}};
        auto file = std::make_shared<FileJob>();
        file->part_path = dir / "f.bin.update_part";
        file->target_path = dir / "f.bin";
        file->remaining = 1;
        ASSERT_TRUE(create_shared_part_file(file->part_path, 10));
        std::vector<DownloadJob> jobs = {{file, 0, 10, 0}};
        std::atomic<uint64_t> downloaded{0};
        DownloadProgress dp{.progress = progress};
        PlacementContext placement{dp.files_placed, dp, downloaded};
        DownloadShared shared{o, server->port(), progress, {}, {}, jobs, tasks, downloaded, dp, placement};
        LogMark log;
        download_worker(shared);
        EXPECT_THAT(shared.failed_tasks, ElementsAre(0u));
        EXPECT_FALSE(shared.abort.load());
        EXPECT_EQ(downloaded.load(), 0u);  // every attempt took its bytes back
        for (int k = 1; k <= 4; ++k) {
            EXPECT_THAT(log.text(), HasSubstr(fmt::format("RangeChunk attempt {}/4 failed 0..10 'f.bin': {}\n", k, c.error)));
        }
        EXPECT_FALSE(fs::exists(file->part_path));
        EXPECT_EQ(server->accepted.load(), 4);
    }
}

// One whole-file attempt against scripted answers.
TEST(DownloadWorker, WholeFileAttemptChecks) {
    const std::string body = "0123456789";
    struct Case {
        const char* name;
        std::string answer;
        const char* error;  // empty: the attempt succeeds
        bool kept = false;  // the connection stays for the next request
    };
    const Case cases[] = {
        {"exact", test::http_response("200 OK", {"Content-Length: 10"}, body), "", true},
        {"no length, closed after the whole file", test::http_response("200 OK", {}, body), "", false},
        {"server closes", test::http_response("200 OK", {"Content-Length: 10", "Connection: close"}, body), "", false},
        {"not found", test::http_response("404 Not Found", {"Content-Length: 0"}), "HTTP 404 for /files/f.bin"},
        {"wrong length", test::http_response("200 OK", {"Content-Length: 9"}, "012345678"),
         "Content-Length 9 != manifest size 10"},
        {"early close", test::http_response("200 OK", {}, "01234"), "incomplete download for f.bin (5 / 10 bytes)"},
        {"other bytes", test::http_response("200 OK", {"Content-Length: 10"}, "9876543210"),
         "BLAKE3 mismatch for f.bin: got "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto server = test::start_http_script_server({{test::read_request(), test::send(c.answer)}});
        BootProgress progress;
        DownloadProgress dp{.progress = progress};
        std::atomic<uint64_t> downloaded{0};
        UpdateEndpoint endpoint = new_update_endpoint("127.0.0.1", server->port());
        const UpdateTask task{"f.bin", blake3_hex(body), 10};
        uint64_t added = 0;
        auto done = fetch_whole_file_attempt(endpoint, task, dir / "f.bin.update_part", progress, downloaded, dp, added);
        if (*c.error == '\0') {
            ASSERT_TRUE(done) << done.error().message;
            EXPECT_EQ(text_or_missing(dir / "f.bin.update_part"), body);
            EXPECT_EQ(added, 10u);
            EXPECT_EQ(static_cast<bool>(endpoint.kept_alive), c.kept);
        } else {
            ASSERT_FALSE(done);
            EXPECT_THAT(done.error().message, ::testing::StartsWith(c.error));
            EXPECT_FALSE(endpoint.kept_alive);
        }
        EXPECT_EQ(downloaded.load(), added);  // the caller takes these back after a failure
    }
}

TEST(DownloadWorker, AlternateSlotPorts) {
    UpdateSyncOptions o;
    o.alternate_port = 80;
    o.port = 55902;
    EXPECT_EQ(alternate_slot_port(o, 55902), std::optional<uint16_t>(80));
    EXPECT_EQ(alternate_slot_port(o, 80), std::optional<uint16_t>(55902));
    o.port = 80;
    EXPECT_EQ(alternate_slot_port(o, 80), std::nullopt);
}

}  // namespace
}  // namespace zo
