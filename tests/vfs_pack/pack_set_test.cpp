#include "vfs_pack/pack_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "pack_fixture.h"
#include "platform/log.h"
#include "support/non_regular.h"
#include "support/temp_dir.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/path_quote.h"

namespace zo {
namespace {

using test::bytes_of;
using test::sample_bytes;
using test::source;
using test::write_archive;
using test::write_bytes;
using ::testing::ElementsAre;

std::vector<std::string> archive_names(const PackSet& set) {
    std::vector<std::string> out;
    for (const auto& a : set.archives) out.push_back(a.name);
    return out;
}

TEST(AssetPath, NormalisesSlashesLeadingSeparatorsAndAsciiCase) {
    struct Case {
        std::string_view in, out;
    };
    const Case cases[] = {
        {"\\Characters\\Knight\\Set_Helm.OXMESH", "characters/knight/set_helm.oxmesh"},
        {"///", ""},
        {"", ""},
        {"/\\/Ui/Icon.png", "ui/icon.png"},
        {"maps//Lorencia/ a b.json", "maps//lorencia/ a b.json"},
        {"Music/\xC3\x84rger/./../X.mp3", "music/\xC3\x84rger/./../x.mp3"},  // non-ASCII kept, dots kept
        {"AZ[`@az", "az[`@az"},
    };
    std::string reused = "left over from a longer path that came before";
    for (const auto& c : cases) {
        EXPECT_EQ(normalize_asset_path(c.in), c.out) << c.in;
        normalize_asset_path_into(c.in, reused);
        EXPECT_EQ(reused, c.out) << c.in;
    }
}

TEST(PackSet, LaterArchiveInByteOrderOverridesEarlierOnes) {
    test::TempDir dir;
    write_archive(dir / "a.zpak", {source("x", bytes_of("from a")), source("only_a", bytes_of("a"))});
    write_archive(dir / "B.ZPAK", {source("x", bytes_of("from B")), source("only_b", bytes_of("b"))});
    write_archive(dir / "10_x.zpak", {source("n", bytes_of("10"))});
    write_archive(dir / "9_x.zpak", {source("n", bytes_of("9"))});
    auto set = open_pack_set(dir.path);
    ASSERT_TRUE(set) << error_text(set.error());
    EXPECT_THAT(archive_names(*set), ElementsAre("10_x.zpak", "9_x.zpak", "B.ZPAK", "a.zpak"));
    EXPECT_EQ(*read_asset(*set, "x"), bytes_of("from a"));
    EXPECT_EQ(*read_asset(*set, "n"), bytes_of("9"));
    EXPECT_EQ(*read_asset(*set, "only_b"), bytes_of("b"));
    EXPECT_EQ(locate_asset(*set, "x").archive, 3);
}

TEST(PackSet, TakesOnlyFilesWithTheZpakExtension) {
    test::TempDir dir;
    const auto good = test::make_archive({source("x", bytes_of("x"))});
    // Not archives by name, and deliberately not valid archives either.
    for (const char* name : {".zpak", "x.zpak.bak", "x.zpa", "x.zpakk", "zpak", "notes.txt"}) {
        write_bytes(dir / name, bytes_of("junk"));
    }
    {
        auto none = open_pack_set(dir.path);
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error().message, "No .zpak archives found in " + quote_path(dir.path));
        EXPECT_TRUE(none.error().causes.empty());
    }
    write_bytes(dir / "..zpak", good);
    write_bytes(dir / "Mixed.ZpAk", good);
    auto set = open_pack_set(dir.path);
    ASSERT_TRUE(set) << error_text(set.error());
    EXPECT_THAT(archive_names(*set), ElementsAre("..zpak", "Mixed.ZpAk"));
}

TEST(PackSet, OneBadArchiveFailsTheWholeSetWithItsOwnError) {
    test::TempDir dir;
    write_archive(dir / "01_a.zpak", {source("x", bytes_of("x"))});
    write_bytes(dir / "02_bad.zpak", std::vector<uint8_t>(47, 0));
    write_archive(dir / "03_c.zpak", {source("y", bytes_of("y"))});
    auto set = open_pack_set(dir.path);
    ASSERT_FALSE(set);
    auto direct = open_pack_archive(dir / "02_bad.zpak");
    ASSERT_FALSE(direct);
    EXPECT_EQ(set.error().message, direct.error().message);
    EXPECT_EQ(set.error().causes, direct.error().causes);
}

TEST(PackSet, MissingFolderCarriesTheSystemCause) {
    test::TempDir dir;
    auto set = open_pack_set(dir / "nope");
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error().message, "Missing asset packs directory " + quote_path(dir / "nope"));
    EXPECT_THAT(set.error().causes, ElementsAre("No such file or directory"));
}

// An entry the listing cannot read costs that entry only, with one tagged line naming the folder.
TEST(PackSet, ListingGoesOnPastAnUnreadableEntry) {
    std::vector<DirectoryStep> steps;
    steps.emplace_back(std::optional<std::filesystem::path>("packs/01_a.zpak"));
    steps.emplace_back(make_error("Input/output error"));
    steps.emplace_back(std::optional<std::filesystem::path>("packs/notes.txt"));
    steps.emplace_back(std::optional<std::filesystem::path>("packs/02_b.ZPAK"));
    steps.emplace_back(std::optional<std::filesystem::path>{});
    size_t at = 0;
    DirectoryListing listing{"packs", [&]() -> DirectoryStep { return steps.at(at++); }};
    std::vector<std::string> log;
    set_log_sink([&log](std::string_view line) { log.emplace_back(line); });
    std::vector<std::filesystem::path> found;
    while (auto p = next_pack_file(listing)) found.push_back(*p);
    set_log_sink({});
    EXPECT_THAT(found, ElementsAre("packs/01_a.zpak", "packs/02_b.ZPAK"));
    EXPECT_THAT(log, ElementsAre("[Packs] skipping an entry of \"packs\" that cannot be listed: Input/output error"));
}

// A FIFO named like an archive would block a plain open forever; a folder or a dangling link is no
// archive either. Each fails the set at once, with the archive's path.
TEST(PackSet, NonRegularArchivesFailAtOnce) {
    test::TempDir dir;
    write_archive(dir / "01_a.zpak", {source("x", bytes_of("x"))});
    for (const auto& c : test::kNonRegularCases) {
        SCOPED_TRACE(c.name);
        const auto odd = dir / "02_odd.zpak";
        test::plant_non_regular(c.kind, odd);
        Result<PackSet> set = make_error("not run");
        EXPECT_TRUE(test::finishes_within(std::chrono::seconds(1), [&] { set = open_pack_set(dir.path); }, odd));
        ASSERT_FALSE(set);
        EXPECT_EQ(set.error().message, "Cannot open archive " + quote_path(odd));
        EXPECT_THAT(set.error().causes, ElementsAre(c.kind == test::NonRegular::DanglingLink
                                                        ? "No such file or directory"
                                                        : "not a regular file: " + odd.string()));
    }
}

struct QueryFixture : ::testing::Test {
    test::TempDir dir;
    PackSet set;
    void SetUp() override {
        write_archive(dir / "01_base.zpak", {source("dir/file.txt", bytes_of("base text")),
                                            source("A.txt", bytes_of("capital")),
                                            source("dir/sub/deep.bin", sample_bytes(5000), 1),
                                            source("bad.txt", {'o', 'k', 0xC3})});
        write_archive(dir / "02_more.zpak", {source("dir/file.txt", bytes_of("patched text"), 2),
                                            source("zz/last.bin", bytes_of("z"))});
        auto opened = open_pack_set(dir.path);
        ASSERT_TRUE(opened) << error_text(opened.error());
        set = std::move(*opened);
    }
};

TEST_F(QueryFixture, ReadsThroughNormalisedPaths) {
    for (const char* path : {"dir/file.txt", "\\DIR\\File.TXT", "//dir/file.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(*read_asset_string(set, path), "patched text");
        EXPECT_TRUE(asset_exists(set, path));
    }
    // Stored with a capital letter: no query can reach it, though the archive holds it.
    auto capital = read_asset(set, "A.txt");
    ASSERT_FALSE(capital);
    EXPECT_EQ(error_text(capital.error()), "Asset not found in .zpak archives: 'a.txt'");
    EXPECT_FALSE(asset_exists(set, "A.txt"));
    EXPECT_TRUE(**read_pack_entry(set.archives[0], "A.txt") == bytes_of("capital"));

    auto text = read_asset_string(set, "bad.txt");
    ASSERT_FALSE(text);
    EXPECT_EQ(error_text(text.error()), "incomplete utf-8 byte sequence from index 2");
    EXPECT_EQ(*read_asset(set, "bad.txt"), (std::vector<uint8_t>{'o', 'k', 0xC3}));
}

TEST_F(QueryFixture, SizeFingerprintAndLocation) {
    const PackEntry& deep = set.archives[0].entries.at("dir/sub/deep.bin");
    auto sf = asset_size_and_fingerprint(set, "Dir/Sub/Deep.bin");
    ASSERT_TRUE(sf);
    EXPECT_EQ(sf->size, 5000u);
    EXPECT_NE(deep.stored_len, 5000u);
    uint64_t expected = 0;
    for (int i = 7; i >= 0; --i) expected = expected << 8 | deep.mac[i];
    EXPECT_EQ(sf->fingerprint, expected);
    EXPECT_TRUE(std::equal(sf->mac.begin(), sf->mac.end(), deep.mac.begin()));
    EXPECT_FALSE(asset_size_and_fingerprint(set, "missing"));

    EXPECT_EQ(locate_asset(set, "dir/sub/deep.bin"), (AssetLocation{0, static_cast<int64_t>(deep.offset)}));
    EXPECT_EQ(locate_asset(set, "dir/file.txt").archive, 1);
    EXPECT_EQ(locate_asset(set, "missing"), (AssetLocation{-1, -1}));
}

// An offset past the signed range is refused before it is converted, never shown negative.
TEST(PackSet, OffsetPastTheSignedRangeLocatesAsMissing) {
    test::TempDir dir;
    struct Case { const char* name; uint64_t offset; int64_t located; };
    const Case cases[] = {
        {"largest signed", uint64_t{INT64_MAX}, INT64_MAX},
        {"2^63", uint64_t{1} << 63, -1},
        {"all ones", UINT64_MAX, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PackAssembly far = test::editing([&](std::vector<PackEntry>& es) { es[0].offset = c.offset; });
        test::TempDir sub;
        write_archive(sub / "p.zpak", {source("far", bytes_of("far"))}, far);
        auto set = *open_pack_set(sub.path);
        EXPECT_EQ(locate_asset(set, "far"), (AssetLocation{0, c.located}));
        EXPECT_EQ(error_text(read_asset(set, "far").error()), "Payload out of bounds for 'far'");
    }
}

// One buffer serves reads of every size and compression; after a failure it holds nothing, and
// each read gives what read_asset gives, errors included.
TEST_F(QueryFixture, ReadIntoReusesOneBuffer) {
    std::vector<uint8_t> buffer;
    for (const char* path : {"dir/sub/deep.bin", "dir/file.txt", "A.TXT", "zz/last.bin", "bad.txt", "dir/sub/deep.bin"}) {
        SCOPED_TRACE(path);
        auto fresh = read_asset(set, path);
        auto into = read_asset_into(set, path, buffer);
        ASSERT_EQ(fresh.has_value(), into.has_value());
        if (fresh) {
            EXPECT_EQ(buffer, *fresh);
        } else {
            EXPECT_EQ(error_text(into.error()), error_text(fresh.error()));
            EXPECT_TRUE(buffer.empty());
        }
    }
    EXPECT_GE(buffer.capacity(), 5000u) << "the largest read's memory is kept for the next one";

    test::TempDir other;
    const PackAssembly bad_tag = test::editing([](std::vector<PackEntry>& es) { es[0].mac[1] ^= 1; });
    write_archive(other / "p.zpak", {source("t.bin", sample_bytes(3000), kPackFlagDeflate)}, bad_tag);
    auto damaged = *open_pack_set(other.path);
    auto failed = read_asset_into(damaged, "t.bin", buffer);
    ASSERT_FALSE(failed);
    EXPECT_EQ(error_text(failed.error()), "Integrity (MAC) verification failed for 't.bin'");
    EXPECT_TRUE(buffer.empty()) << "no half-read bytes are left behind";
}

TEST_F(QueryFixture, IndexPointingAtAnArchiveWithoutTheEntry) {
    index_pack_paths(set.index, "ghost", 0);
    EXPECT_EQ(error_text(read_asset(set, "ghost").error()), "Failed to read asset 'ghost'");
    EXPECT_EQ(locate_asset(set, "ghost"), (AssetLocation{0, -1}));
    EXPECT_FALSE(asset_size_and_fingerprint(set, "ghost"));
    EXPECT_TRUE(asset_exists(set, "ghost"));
}

TEST_F(QueryFixture, ListsByNormalisedPrefixInByteOrder) {
    const std::vector<std::string> all{"A.txt", "bad.txt", "dir/file.txt", "dir/sub/deep.bin", "zz/last.bin"};
    EXPECT_EQ(list_assets_with_prefix(set, ""), all);
    EXPECT_EQ(list_assets_with_prefix(set, "/"), all);
    EXPECT_THAT(list_assets_with_prefix(set, "\\DIR/"), ElementsAre("dir/file.txt", "dir/sub/deep.bin"));
    EXPECT_THAT(list_assets_with_prefix(set, "dir/s"), ElementsAre("dir/sub/deep.bin"));
    EXPECT_TRUE(list_assets_with_prefix(set, "nothing/").empty());
}

TEST_F(QueryFixture, ReadErrorsOfAnEntryPassUnchanged) {
    test::TempDir other;
    const PackAssembly bad_tag = test::editing([](std::vector<PackEntry>& es) { es[0].mac[1] ^= 1; });
    write_archive(other / "p.zpak", {source("t.txt", bytes_of("t")), source("u.txt", bytes_of("u"))}, bad_tag);
    auto s = *open_pack_set(other.path);
    EXPECT_EQ(error_text(read_asset(s, "T.TXT").error()), "Integrity (MAC) verification failed for 't.txt'");
    EXPECT_EQ(*read_asset(s, "u.txt"), bytes_of("u"));
}

TEST(PackSet, ManyThreadsReadOneSetWithoutLocks) {
    test::TempDir dir;
    std::vector<PackSource> sources;
    for (uint32_t i = 0; i < 24; ++i) {
        sources.push_back(source(fmt::format("assets/{:02}.bin", i), sample_bytes(20000 + i * 997, i), i % 3));
    }
    write_archive(dir / "01.zpak", sources);
    auto set = std::make_shared<const PackSet>(*open_pack_set(dir.path));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (size_t i = 0; i < sources.size(); ++i) {
                    const auto& s = sources[(i + t) % sources.size()];
                    auto bytes = read_asset(*set, s.path);
                    if (!bytes || *bytes != s.data) ++wrong;
                    if (!asset_size_and_fingerprint(*set, s.path)) ++wrong;
                }
                if (list_assets_with_prefix(*set, "assets/").size() != sources.size()) ++wrong;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace zo
