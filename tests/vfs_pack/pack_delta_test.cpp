#include "vfs_pack/pack_delta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <random>

#include "pack_fixture.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"
#include "vfs_pack/path_quote.h"

namespace zo {
namespace {

using test::bytes_of;
using test::make_archive;
using test::sample_bytes;
using test::source;
using test::write_bytes;
using ::testing::ElementsAre;

// A new archive as the updater holds it before planning: header, stored TOC, manifest size.
struct Remote {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> header;
    std::vector<uint8_t> toc;
    PackHeader parsed;
};

Remote remote_of(std::vector<uint8_t> bytes) {
    Remote r;
    r.bytes = std::move(bytes);
    r.parsed = *parse_pack_header(r.bytes);
    r.header.assign(r.bytes.begin(), r.bytes.begin() + kPackHeaderSize);
    const auto toc_at = r.bytes.begin() + static_cast<std::ptrdiff_t>(r.parsed.toc_offset);
    r.toc.assign(toc_at, toc_at + static_cast<std::ptrdiff_t>(r.parsed.toc_stored_len));
    return r;
}

Result<PackDeltaPlan> plan_for(const std::filesystem::path& old, const Remote& r) {
    return plan_pack_delta(old, r.bytes.size(), r.header, r.toc);
}

std::string plan_error(const std::filesystem::path& old, const Remote& r) {
    auto p = plan_for(old, r);
    return p ? "(planned)" : error_text(p.error());
}

// Copies the plan's ranges from the old file, then fills the downloads from the new archive, as the
// updater does; returns the rebuilt file.
std::vector<uint8_t> rebuild(const std::filesystem::path& old, const std::filesystem::path& out, const Remote& r,
                             const PackDeltaPlan& plan) {
    {
        auto file = create_positional_file(out);
        EXPECT_TRUE(file) << error_text(file.error());
        auto st = write_pack_local_spans(old, *file, r.header, r.parsed.toc_offset, r.toc, plan.copy_ranges);
        EXPECT_TRUE(st) << error_text(st.error());
        for (const auto& d : plan.download_ranges) {
            auto w = pack_write_all_at(*file, std::span(r.bytes).subspan(d.offset, d.length), d.offset);
            EXPECT_TRUE(w) << error_text(w.error());
        }
    }
    auto bytes = read_file_bytes(out);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

// Copy and download ranges in order, each list sorted, together covering [48, toc_offset) once.
void expect_partition(const PackDeltaPlan& plan, const Remote& r) {
    EXPECT_EQ(kPackHeaderSize + r.parsed.toc_stored_len + plan.copy_bytes + plan.download_bytes, plan.total_size);
    EXPECT_EQ(plan.total_size, r.bytes.size());
    std::vector<std::pair<uint64_t, uint64_t>> all;
    uint64_t copied = 0, downloaded = 0;
    for (size_t i = 0; i < plan.copy_ranges.size(); ++i) {
        const auto& c = plan.copy_ranges[i];
        if (i > 0) {
            EXPECT_LT(plan.copy_ranges[i - 1].remote_offset, c.remote_offset);
        }
        all.emplace_back(c.remote_offset, c.length);
        copied += c.length;
    }
    for (size_t i = 0; i < plan.download_ranges.size(); ++i) {
        const auto& d = plan.download_ranges[i];
        if (i > 0) {
            EXPECT_LT(plan.download_ranges[i - 1].offset, d.offset);
        }
        all.emplace_back(d.offset, d.length);
        downloaded += d.length;
    }
    EXPECT_EQ(copied, plan.copy_bytes);
    EXPECT_EQ(downloaded, plan.download_bytes);
    std::sort(all.begin(), all.end());
    uint64_t at = kPackHeaderSize;
    for (const auto& [offset, length] : all) {
        EXPECT_EQ(offset, at);
        EXPECT_GT(length, 0u);
        at = offset + length;
    }
    EXPECT_EQ(at, r.parsed.toc_offset);
}

std::vector<uint8_t> header_bytes(uint64_t toc_offset, uint64_t toc_stored_len) {
    PackHeader h;
    h.toc_offset = toc_offset;
    h.toc_stored_len = toc_stored_len;
    return serialize_pack_header(h);
}

TEST(PackDelta, RejectsBadRemoteHeadersBeforeTouchingTheOldFile) {
    const std::filesystem::path missing = "/nonexistent/old.zpak";
    auto bad_magic = header_bytes(48, 0);
    bad_magic[0] = 'X';
    struct Case { const char* name; std::vector<uint8_t> header; size_t toc_bytes; uint64_t manifest; std::string message; };
    const Case cases[] = {
        {"47 bytes", std::vector<uint8_t>(47, 'Z'), 0, 48, "Invalid ZPAK archive header magic"},
        {"bad magic", bad_magic, 0, 48, "Invalid ZPAK archive header magic"},
        {"toc_offset 47", header_bytes(47, 0), 0, 47, "Invalid ZPAK toc_offset 47"},
        {"short TOC slice", header_bytes(48, 11), 10, 59, "Remote TOC slice len 10 != header toc_stored_len 11"},
        {"total overflows", header_bytes(std::numeric_limits<uint64_t>::max() - 5, 11), 11, 0, "ZPAK total size overflow"},
        {"manifest size", header_bytes(48, 11), 11, 60, "Remote ZPAK layout 48 + 11 != manifest size 60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = plan_pack_delta(missing, c.manifest, c.header, std::vector<uint8_t>(c.toc_bytes));
        ASSERT_FALSE(p);
        EXPECT_EQ(error_text(p.error()), c.message);
    }
}

TEST(PackDelta, OldArchiveAndNewTocErrorsPassThroughUnchanged) {
    test::TempDir dir;
    const auto old = write_bytes(dir / "old.zpak", make_archive({source("a.bin", sample_bytes(100))}));
    const auto remote = remote_of(make_archive({source("a.bin", sample_bytes(100))}));

    const auto missing = dir / "missing.zpak";
    auto open_error = open_pack_archive(missing);
    ASSERT_FALSE(open_error);
    EXPECT_EQ(plan_error(missing, remote), error_text(open_error.error()));

    auto damaged = remote;
    damaged.toc[0] ^= 0xff;  // the size prefix of the compressed TOC
    auto toc_error = parse_pack_toc(damaged.parsed.toc_nonce, damaged.parsed.file_count, damaged.toc);
    ASSERT_FALSE(toc_error);
    EXPECT_EQ(plan_error(old, damaged), error_text(toc_error.error()));
}

// The new payload area must be one gapless run of spans from 48 to the TOC; second names of one
// payload are merged, conflicting ones rejected. Entries are laid out by the writer, then edited.
TEST(PackDelta, SpanLayoutChecks) {
    test::TempDir dir;
    const auto old = write_bytes(dir / "old.zpak", make_archive({source("x.bin", sample_bytes(10))}));
    const std::vector<PackSource> sources = {source("a.bin", sample_bytes(1000, 1)), source("b.bin", sample_bytes(500, 2)),
                                             source("c.bin", sample_bytes(300, 3))};
    using Edit = std::function<void(std::vector<PackEntry>&)>;
    const uint64_t b_at = 48 + 1000;
    struct Case { const char* name; Edit edit; std::string message; };
    const Case cases[] = {
        {"a payload with two names",
         [](std::vector<PackEntry>& es) {
             es.push_back(es[1]);
             es.back().path = "b-again.bin";
         },
         ""},
        {"two names, different mac",
         [](std::vector<PackEntry>& es) {
             es.push_back(es[1]);
             es.back().path = "b-again.bin";
             es.back().mac[0] ^= 1;
         },
         fmt::format("Conflicting CAS metadata sharing ZPAK offset {}", b_at)},
        {"one offset, two lengths",
         [](std::vector<PackEntry>& es) {
             es.push_back(es[1]);
             es.back().path = "b-longer.bin";
             es.back().stored_len += 1;
         },
         fmt::format("Non-contiguous ZPAK payload span at {} (expected {})", b_at, b_at + 500)},
        {"a 1-byte gap", [](std::vector<PackEntry>& es) { es[2].offset += 1; },
         fmt::format("Non-contiguous ZPAK payload span at {} (expected {})", b_at + 501, b_at + 500)},
        {"payload area ends short", [](std::vector<PackEntry>& es) { es[2].stored_len -= 1; },
         fmt::format("ZPAK payload end {} != toc_offset {}", b_at + 799, b_at + 800)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto remote = remote_of(make_archive(sources, test::editing(c.edit)));
        auto p = plan_for(old, remote);
        if (c.message.empty()) {
            ASSERT_TRUE(p) << error_text(p.error());
            expect_partition(*p, remote);
            EXPECT_THAT(p->download_ranges, ElementsAre(PackDownloadRange{48, 1800}));
        } else {
            ASSERT_FALSE(p);
            EXPECT_EQ(error_text(p.error()), c.message);
        }
    }
}

TEST(PackDelta, EmptyPayloadAreaOrNothingToReuse) {
    test::TempDir dir;
    const auto old = write_bytes(dir / "old.zpak", make_archive({source("x.bin", sample_bytes(64))}));

    const auto empty = remote_of(make_archive({source("e1.bin", {}), source("e2.bin", {})}));
    ASSERT_EQ(empty.parsed.toc_offset, 48u);
    auto p = plan_for(old, empty);
    ASSERT_TRUE(p) << error_text(p.error());
    EXPECT_TRUE(p->copy_ranges.empty());
    EXPECT_TRUE(p->download_ranges.empty());
    EXPECT_EQ(p->total_size, 48 + empty.parsed.toc_stored_len);
    EXPECT_EQ(p->copy_bytes + p->download_bytes, 0u);

    const auto fresh = remote_of(
        make_archive({source("a.bin", sample_bytes(5000, 7)), source("b.bin", sample_bytes(70000, 8), kPackFlagLz4)}));
    p = plan_for(old, fresh);
    ASSERT_TRUE(p) << error_text(p.error());
    EXPECT_TRUE(p->copy_ranges.empty());
    EXPECT_THAT(p->download_ranges, ElementsAre(PackDownloadRange{48, fresh.parsed.toc_offset - 48}));
}

// Stored entries of exact sizes, so runs have the lengths the island rule turns on. The old archive
// holds every 'c' entry, in the same order but at other offsets.
struct IslandCase {
    const char* name;
    std::vector<std::pair<char, size_t>> layout;  // 'c' an entry the old archive holds, 'n' a new one
    std::vector<std::pair<char, uint64_t>> ranges;  // expected, in file order: 'c' copy, 'd' download
};

TEST(PackDelta, SmallCopyIslandsBetweenDownloadsAreDownloaded) {
    const IslandCase cases[] = {
        {"32,768-byte island", {{'n', 100}, {'c', 16384}, {'c', 16384}, {'n', 200}}, {{'d', 100 + 32768 + 200}}},
        {"32,769-byte island", {{'n', 100}, {'c', 16384}, {'c', 16385}, {'n', 200}}, {{'d', 100}, {'c', 32769}, {'d', 200}}},
        {"small run at the start", {{'c', 10}, {'n', 100}}, {{'c', 10}, {'d', 100}}},
        {"small run at the end", {{'n', 100}, {'c', 10}}, {{'d', 100}, {'c', 10}}},
        {"two islands", {{'n', 1}, {'c', 5}, {'n', 2}, {'c', 40000}, {'n', 3}, {'c', 7}, {'n', 4}},
         {{'d', 8}, {'c', 40000}, {'d', 14}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::vector<PackSource> old_sources, new_sources;
        uint32_t seed = 1;
        for (const auto& [kind, size] : c.layout) {
            auto s = source(fmt::format("{}{}.bin", kind, seed), sample_bytes(size, seed));
            ++seed;
            if (kind == 'c') old_sources.push_back(s);
            new_sources.push_back(std::move(s));
        }
        old_sources.push_back(source("old-only.bin", sample_bytes(333, 99)));
        const auto old = write_bytes(dir / "old.zpak", make_archive(old_sources));
        const auto remote = remote_of(make_archive(new_sources));
        auto p = plan_for(old, remote);
        ASSERT_TRUE(p) << error_text(p.error());
        expect_partition(*p, remote);

        std::vector<std::pair<uint64_t, std::pair<char, uint64_t>>> got;
        for (const auto& r : p->copy_ranges) got.push_back({r.remote_offset, {'c', r.length}});
        for (const auto& r : p->download_ranges) got.push_back({r.offset, {'d', r.length}});
        std::sort(got.begin(), got.end());
        std::vector<std::pair<char, uint64_t>> kinds;
        for (const auto& g : got) kinds.push_back(g.second);
        EXPECT_EQ(kinds, c.ranges);
        EXPECT_EQ(rebuild(old, dir / "new.zpak", remote, *p), remote.bytes);
    }
}

TEST(PackDelta, NeverReusesDeflateOrOutOfBoundsOldPayloads) {
    test::TempDir dir;
    const auto deflated = source("d.bin", sample_bytes(50000, 1), kPackFlagDeflate);
    const auto stored = source("s.bin", sample_bytes(50000, 2));
    const auto lz4 = source("l.bin", sample_bytes(50000, 3), kPackFlagLz4);
    // The old archive's TOC claims its copy of s.bin lies past the end of the file.
    const auto old = write_bytes(dir / "old.zpak", make_archive({deflated, stored, lz4}, test::editing([](auto& es) {
                                                                    es[1].offset += 1'000'000;
                                                                })));
    const auto remote = remote_of(make_archive({deflated, stored, lz4}));
    auto p = plan_for(old, remote);
    ASSERT_TRUE(p) << error_text(p.error());
    expect_partition(*p, remote);
    ASSERT_EQ(p->copy_ranges.size(), 1u);  // l.bin only
    EXPECT_EQ(p->copy_ranges[0].remote_offset, remote.parsed.toc_offset - p->copy_ranges[0].length);
    ASSERT_EQ(p->download_ranges.size(), 1u);
    EXPECT_EQ(p->download_ranges[0].offset, 48u);
}

// Random old and new archives that share some entries: every plan partitions the payload area, and
// copying then downloading rebuilds the new archive byte for byte.
TEST(PackDelta, RandomArchivePairsRebuildExactly) {
    std::mt19937 rng(20260613);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const uint32_t flag_choices[] = {0, kPackFlagLz4, kPackFlagDeflate, 0, 4};
    uint64_t copied = 0, downloaded = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        test::TempDir dir;
        std::vector<PackSource> pool;
        const uint32_t pool_size = 4 + pick(24);
        for (uint32_t i = 0; i < pool_size; ++i) {
            const size_t size = pick(4) == 0 ? 0 : 1 + pick(pick(3) == 0 ? 60000 : 3000);
            pool.push_back(source(fmt::format("p{}/{}.bin", round, i), sample_bytes(size, round * 100 + i),
                                  flag_choices[pick(5)]));
        }
        std::vector<PackSource> old_sources, new_sources;
        for (const auto& s : pool) {
            const uint32_t where = pick(4);  // 0: old only, 1: new only, 2 and 3: both
            if (where != 1) old_sources.push_back(s);
            if (where != 0) new_sources.push_back(s);
        }
        std::shuffle(old_sources.begin(), old_sources.end(), rng);
        std::shuffle(new_sources.begin(), new_sources.end(), rng);
        PackAssembly old_layout;
        old_layout.toc_first = pick(2) == 0;
        PackAssembly new_layout;
        if (pick(3) == 0) {
            new_layout.edit_toc = [](std::vector<PackEntry>& es) {  // a second name for one payload
                if (es.empty()) return;
                es.push_back(es.front());
                es.back().path += ".alias";
            };
        }
        // The writer cannot always settle a TOC placed first (its compressed length can oscillate).
        auto old_bytes = build_pack(test::test_key(), old_sources, old_layout);
        if (!old_bytes) old_bytes = build_pack(test::test_key(), old_sources);
        ASSERT_TRUE(old_bytes) << error_text(old_bytes.error());
        const auto old = write_bytes(dir / "old.zpak", *old_bytes);
        const auto remote = remote_of(make_archive(new_sources, new_layout));
        auto p = plan_for(old, remote);
        ASSERT_TRUE(p) << error_text(p.error());
        expect_partition(*p, remote);
        copied += p->copy_bytes;
        downloaded += p->download_bytes;
        const auto out = dir / "new.zpak";
        ASSERT_EQ(rebuild(old, out, remote, *p), remote.bytes);
        auto opened = open_pack_archive(out);
        ASSERT_TRUE(opened) << error_text(opened.error());
        for (const auto& s : new_sources) {
            auto bytes = read_pack_entry(*opened, s.path);
            ASSERT_TRUE(bytes && *bytes) << s.path;
            EXPECT_EQ(**bytes, s.data);
        }
    }
    EXPECT_GT(copied, 0u);
    EXPECT_GT(downloaded, 0u);
}

TEST(PackDelta, WriteRejectsBadHeadersFilesAndRanges) {
    test::TempDir dir;
    const auto remote = remote_of(make_archive({source("a.bin", sample_bytes(3000, 1))}));
    const auto old = write_bytes(dir / "old.zpak", remote.bytes);
    const uint64_t old_size = remote.bytes.size();
    const auto missing = dir / "missing.zpak";
    struct Case {
        const char* name;
        std::filesystem::path old;
        size_t header_size;
        std::vector<PackCopyRange> ranges;
        std::string message;
    };
    const Case cases[] = {
        {"47-byte header", old, 47, {}, "Expected 48-byte ZPAK header"},
        {"no old file", missing, 48, {}, fmt::format("Cannot open local ZPAK {}: No such file or directory", quote_path(missing))},
        {"range ends at EOF", old, 48, {{old_size - 100, 48, 100}}, ""},
        {"one byte past EOF", old, 48, {{old_size - 100, 48, 101}},
         fmt::format("Local ZPAK span {}..{} exceeds file size {}", old_size - 100, old_size + 1, old_size)},
        {"local end overflows", old, 48, {{std::numeric_limits<uint64_t>::max(), 48, 2}}, "Local span overflow"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = create_positional_file(dir / fmt::format("out{}.zpak", n++));
        ASSERT_TRUE(out);
        const std::vector<uint8_t> header(remote.header.begin(), remote.header.begin() + c.header_size);
        auto st = write_pack_local_spans(c.old, *out, header, remote.parsed.toc_offset, remote.toc, c.ranges);
        if (c.message.empty()) {
            EXPECT_TRUE(st) << error_text(st.error());
        } else {
            ASSERT_FALSE(st);
            EXPECT_EQ(error_text(st.error()), c.message);
        }
    }
}

// A copy longer than one 4 MiB piece lands whole, each piece at its own offset; the header and TOC
// go to their places around it.
TEST(PackDelta, WritesHeaderTocAndLongCopiesInPieces) {
    test::TempDir dir;
    const auto big = source("big.bin", sample_bytes(kPackCopyPiece + 123, 5));
    const auto old = write_bytes(dir / "old.zpak", make_archive({source("first.bin", sample_bytes(777, 6)), big}));
    const auto remote = remote_of(make_archive({big, source("tail.bin", sample_bytes(50, 7))}));
    auto p = plan_for(old, remote);
    ASSERT_TRUE(p) << error_text(p.error());
    ASSERT_EQ(p->copy_ranges.size(), 1u);
    EXPECT_EQ(p->copy_ranges[0], (PackCopyRange{48 + 777, 48, big.data.size()}));
    EXPECT_THAT(p->download_ranges, ElementsAre(PackDownloadRange{48 + big.data.size(), 50}));
    EXPECT_EQ(rebuild(old, dir / "new.zpak", remote, *p), remote.bytes);
}

// Output files are new files: never one that exists, never through a link.
TEST(PackDelta, OutputFilesAreCreatedExclusively) {
    test::TempDir dir;
    const auto existing = write_bytes(dir / "existing.zpak", bytes_of("keep"));
    std::filesystem::create_symlink(dir / "target.zpak", dir / "link.zpak");
    EXPECT_FALSE(create_positional_file(existing));
    EXPECT_FALSE(create_positional_file(dir / "link.zpak"));
    EXPECT_FALSE(std::filesystem::exists(dir / "target.zpak"));
    EXPECT_EQ(read_file_bytes(existing).value(), bytes_of("keep"));
}

Result<size_t> fails_with_no_space(const PositionalFile&, std::span<const uint8_t>, uint64_t) {
    return make_error("No space left on device");
}
Result<size_t> accepts_nothing(const PositionalFile&, std::span<const uint8_t>, uint64_t) { return size_t{0}; }

// Records what a device would receive: at most 3 bytes per write.
std::vector<std::pair<uint64_t, std::vector<uint8_t>>> g_short_writes;
Result<size_t> accepts_three(const PositionalFile&, std::span<const uint8_t> bytes, uint64_t offset) {
    const size_t n = std::min<size_t>(3, bytes.size());
    g_short_writes.push_back({offset, {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)}});
    return n;
}

TEST(PackDelta, WriteAllAtResumesShortWritesAndReportsFailures) {
    const PositionalFile none;
    const auto data = bytes_of("abcdefgh");
    g_short_writes.clear();
    ASSERT_TRUE(pack_write_all_at(none, data, 1000, accepts_three));
    EXPECT_THAT(g_short_writes, ElementsAre(std::pair{uint64_t{1000}, bytes_of("abc")}, std::pair{uint64_t{1003}, bytes_of("def")},
                                            std::pair{uint64_t{1006}, bytes_of("gh")}));
    EXPECT_TRUE(pack_write_all_at(none, {}, 5, accepts_nothing));

    struct Case { const char* name; PositionalWriteFn write; std::string message; };
    const Case cases[] = {
        {"failed write", fails_with_no_space, "seek_write @77: No space left on device"},
        {"zero-byte write", accepts_nothing, "Zero-byte positional write @77"},
        {"a closed handle", positional_write, "seek_write @77: Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = pack_write_all_at(none, data, 77, c.write);
        ASSERT_FALSE(st);
        EXPECT_EQ(error_text(st.error()), c.message);
    }
}

// A failed write ends the operation with the system's error; what was written before it stays.
TEST(PackDelta, FailedWriteKeepsWhatWasWritten) {
    test::TempDir dir;
    const auto remote = remote_of(make_archive({source("a.bin", sample_bytes(3000, 1))}));
    const auto old = write_bytes(dir / "old.zpak", remote.bytes);
    const uint64_t past_any_file = uint64_t{1} << 63;
    {
        auto out = create_positional_file(dir / "out.zpak");
        ASSERT_TRUE(out);
        const std::vector<PackCopyRange> ranges = {{48, 48, 100}};
        auto st = write_pack_local_spans(old, *out, remote.header, past_any_file, remote.toc, ranges);
        ASSERT_FALSE(st);
        EXPECT_EQ(error_text(st.error()), fmt::format("seek_write @{}: File too large", past_any_file));
    }
    EXPECT_EQ(read_file_bytes(dir / "out.zpak").value(), remote.header);

    const PositionalFile closed;
    auto st = write_pack_local_spans(old, closed, remote.header, remote.parsed.toc_offset, remote.toc, {});
    ASSERT_FALSE(st);
    EXPECT_EQ(error_text(st.error()), "seek_write @0: Bad file descriptor");
}

}  // namespace
}  // namespace zo
