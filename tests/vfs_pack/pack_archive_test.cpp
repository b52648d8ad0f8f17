#include "vfs_pack/pack_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "pack_fixture.h"
#include "support/temp_dir.h"
#include "vfs_pack/pack_keys.h"
#include "vfs_pack/path_quote.h"

namespace zo {
namespace {

using test::bytes_of;
using test::make_archive;
using test::sample_bytes;
using test::source;
using test::write_archive;
using test::write_bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<uint8_t> read_ok(const PackArchive& a, std::string_view path) {
    auto r = read_pack_entry(a, path);
    EXPECT_TRUE(r) << (r ? "" : error_text(r.error()));
    if (!r || !*r) {
        ADD_FAILURE() << "no entry " << path;
        return {};
    }
    return **r;
}

std::string read_error(const PackArchive& a, std::string_view path) {
    auto r = read_pack_entry(a, path);
    if (r) return "(no error)";
    return error_text(r.error());
}

PackHeader header_of(const std::vector<uint8_t>& bytes) { return *parse_pack_header(bytes); }

void patch_header(std::vector<uint8_t>& bytes, const PackHeader& h) {
    auto fresh = serialize_pack_header(h);
    std::copy(fresh.begin(), fresh.end(), bytes.begin());
}

TEST(PackArchive, RoundTripsEveryFlagValueByteExact) {
    test::TempDir dir;
    std::vector<PackSource> sources;
    for (uint32_t flags : {0u, 1u, 2u, 3u, 4u}) {
        sources.push_back(source(fmt::format("f{}/big.bin", flags), sample_bytes(100000, flags), flags));
        sources.push_back(source(fmt::format("f{}/small.txt", flags), bytes_of("hello"), flags));
    }
    sources.push_back(source("empty.bin", {}, 0));
    const auto path = write_archive(dir / "round.zpak", sources);

    auto archive = open_pack_archive(path);
    ASSERT_TRUE(archive) << error_text(archive.error());
    EXPECT_EQ(archive->name, "round.zpak");
    EXPECT_EQ(archive->entries.size(), sources.size());
    for (const auto& s : sources) {
        SCOPED_TRACE(s.path);
        EXPECT_EQ(read_ok(*archive, s.path), s.data);
    }
    // Flags 3 is DEFLATE (bit value 2 wins); 4 is stored as is.
    const auto& f3 = archive->entries.at("f3/big.bin");
    const auto& f4 = archive->entries.at("f4/big.bin");
    EXPECT_LT(f3.stored_len, f3.uncompressed_len);
    EXPECT_EQ(f4.stored_len, f4.uncompressed_len);
    const auto& empty = archive->entries.at("empty.bin");
    EXPECT_EQ(empty.stored_len, 0u);
    EXPECT_EQ(empty.mac, pack_entry_mac(test::test_key(), empty.nonce, {}));

    // Payloads are enciphered: no plaintext appears in the file.
    auto file = *read_file_bytes(path);
    const auto& plain = sources[0].data;
    EXPECT_EQ(std::search(file.begin(), file.end(), plain.begin(), plain.begin() + 64), file.end());
}

TEST(PackArchive, LookupsAreExact) {
    test::TempDir dir;
    auto archive = *open_pack_archive(write_archive(dir / "x.zpak", {source("a/b.bin", bytes_of("x"))}));
    for (const char* other : {"A/b.bin", "/a/b.bin", "a\\b.bin", "a/b.bin ", "a/b"}) {
        auto r = read_pack_entry(archive, other);
        ASSERT_TRUE(r);
        EXPECT_FALSE(*r) << other;
    }
}

TEST(PackArchive, RejectsBadHeadersWithTheirMessages) {
    test::TempDir dir;
    const auto good = make_archive({source("a.txt", bytes_of("a"))});
    auto bad_magic = good;
    bad_magic[0] = 'X';
    auto offset47 = good;
    auto h = header_of(good);
    h.toc_offset = 47;
    patch_header(offset47, h);
    auto overflow = good;
    h = header_of(good);
    h.toc_offset = UINT64_MAX - 10;
    h.toc_stored_len = 100;
    patch_header(overflow, h);
    auto past_end = good;
    h = header_of(good);
    h.toc_stored_len += 1;
    patch_header(past_end, h);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;  // {} is the quoted path
        std::vector<std::string> causes;
    };
    const Case cases[] = {
        {"empty", {}, "Invalid ZPAK archive header: {}", {}},
        {"47 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 47), "Invalid ZPAK archive header: {}", {}},
        {"bad magic", bad_magic, "Invalid ZPAK header in {}", {"Invalid ZPAK archive header magic"}},
        {"toc_offset 47", offset47, "Invalid ZPAK header in {}", {"Invalid ZPAK toc_offset 47"}},
        {"bounds overflow", overflow, "Corrupted TOC bounds in archive {}", {}},
        {"toc past end", past_end, "Corrupted TOC bounds in archive {}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = write_bytes(dir / "a\"b\\c.zpak", c.bytes);
        auto archive = open_pack_archive(path);
        ASSERT_FALSE(archive);
        EXPECT_EQ(archive.error().message, fmt::format(fmt::runtime(c.message), "\"" + dir.path.string() + "/a\\\"b\\\\c.zpak\""));
        EXPECT_EQ(archive.error().causes, c.causes);
    }

    auto missing = open_pack_archive(dir / "missing.zpak");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "Cannot open archive " + quote_path(dir / "missing.zpak"));
    EXPECT_THAT(missing.error().causes, ElementsAre("No such file or directory"));
}

TEST(PackArchive, TocOffset48WithNoPayloadsOpens) {
    test::TempDir dir;
    const auto bytes = make_archive({});
    EXPECT_EQ(header_of(bytes).toc_offset, 48u);
    auto archive = open_pack_archive(write_bytes(dir / "empty.zpak", bytes));
    ASSERT_TRUE(archive) << error_text(archive.error());
    EXPECT_TRUE(archive->entries.empty());
}

TEST(PackToc, CountLimitComesBeforeDeciphering) {
    const PackNonce nonce{};
    const std::vector<uint8_t> garbage{1, 2, 3};
    auto over = parse_pack_toc(nonce, 1'000'001, garbage);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "Unreasonable ZPAK file_count 1000001");
    EXPECT_TRUE(over.error().causes.empty());

    // 1,000,000 passes the limit and fails only for want of entries; room is not reserved for it.
    auto sealed = *seal_pack_toc(test::test_key(), nonce, {});
    auto at_limit = parse_pack_toc(nonce, 1'000'000, sealed);
    ASSERT_FALSE(at_limit);
    EXPECT_EQ(at_limit.error().message, "Unexpected EOF in .zpak TOC");
    EXPECT_TRUE(parse_pack_toc(nonce, 0, sealed));

    // Undecompressable, even with no entries to read.
    for (uint64_t count : {0u, 3u}) {
        auto bad = parse_pack_toc(nonce, count, garbage);
        ASSERT_FALSE(bad);
        EXPECT_EQ(bad.error().message, "Failed to decompress encrypted .zpak TOC");
        EXPECT_EQ(bad.error().causes.size(), 1u);
    }
}

TEST(PackToc, ParsesEntriesAndRejectsDamagedOnes) {
    const PackNonce nonce{7};
    PackEntry e;
    e.path = "dir/file.bin";
    e.offset = 48;
    e.stored_len = 5;
    e.uncompressed_len = 9;
    e.flags = 1;
    e.nonce[3] = 9;
    e.mac[15] = 4;
    const auto one = *serialize_pack_toc(std::vector<PackEntry>{e});
    ASSERT_EQ(one.size(), 62 + e.path.size());

    auto with = [&](std::vector<uint8_t> plain) { return *seal_pack_toc(test::test_key(), nonce, plain); };
    auto trailing = one;
    trailing.insert(trailing.end(), {0xFF, 0xFF, 0xFF});
    auto parsed = parse_pack_toc(nonce, 1, with(trailing));
    ASSERT_TRUE(parsed) << error_text(parsed.error());
    ASSERT_EQ(parsed->size(), 1u);
    const PackEntry& p = (*parsed)[0];
    EXPECT_EQ(p.path, e.path);
    EXPECT_EQ(p.offset, 48u);
    EXPECT_EQ(p.stored_len, 5u);
    EXPECT_EQ(p.uncompressed_len, 9u);
    EXPECT_EQ(p.flags, 1u);
    EXPECT_EQ(p.nonce, e.nonce);
    EXPECT_EQ(p.mac, e.mac);

    PackEntry bad_utf8 = e;
    bad_utf8.path = "ok/\xFF.bin";
    struct Case {
        const char* name;
        std::vector<uint8_t> plain;
        uint64_t count;
        const char* error;
    };
    const Case cases[] = {
        {"count beyond entries", one, 2, "Unexpected EOF in .zpak TOC"},
        {"one byte of a length", [&] { auto v = one; v.push_back(3); return v; }(), 2, "Unexpected EOF in .zpak TOC"},
        {"truncated entry", std::vector<uint8_t>(one.begin(), one.end() - 1), 1, "Truncated entry in .zpak TOC"},
        {"path longer than the rest", {0xFF, 0xFF, 'a'}, 1, "Truncated entry in .zpak TOC"},
        {"non-UTF-8 path", *serialize_pack_toc(std::vector<PackEntry>{bad_utf8}), 1,
         "invalid utf-8 sequence of 1 bytes from index 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = parse_pack_toc(nonce, c.count, with(c.plain));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.error);
    }

    // The input is left as it was.
    auto sealed = with(one);
    const auto before = sealed;
    ASSERT_TRUE(parse_pack_toc(nonce, 1, sealed));
    EXPECT_EQ(sealed, before);
}

TEST(PackArchive, DamagedTocIsReportedWithItsCause) {
    test::TempDir dir;
    const auto good = make_archive({source("a.txt", bytes_of("a"))});
    auto over = good;
    auto h = header_of(good);
    h.file_count = 1'000'001;
    patch_header(over, h);
    auto scrambled = good;
    scrambled[header_of(good).toc_offset + 2] ^= 0x55;  // damages the LZ4 stream

    const auto p1 = write_bytes(dir / "over.zpak", over);
    auto r1 = open_pack_archive(p1);
    ASSERT_FALSE(r1);
    EXPECT_EQ(r1.error().message, "Corrupted TOC in " + quote_path(p1));
    EXPECT_THAT(r1.error().causes, ElementsAre("Unreasonable ZPAK file_count 1000001"));

    const auto p2 = write_bytes(dir / "scrambled.zpak", scrambled);
    auto r2 = open_pack_archive(p2);
    ASSERT_FALSE(r2);
    EXPECT_EQ(r2.error().message, "Corrupted TOC in " + quote_path(p2));
    ASSERT_GE(r2.error().causes.size(), 2u);
    EXPECT_EQ(r2.error().causes[0], "Failed to decompress encrypted .zpak TOC");
}

TEST(PackArchive, LaterDuplicateEntryWins) {
    test::TempDir dir;
    auto archive = *open_pack_archive(write_archive(
        dir / "dup.zpak", {source("dup", bytes_of("first")), source("other", bytes_of("o")), source("dup", bytes_of("second"), 1)}));
    EXPECT_EQ(archive.entries.size(), 2u);
    EXPECT_EQ(read_ok(archive, "dup"), bytes_of("second"));
}

TEST(PackArchive, PayloadBoundsAreCheckedToTheLastByte) {
    test::TempDir dir;
    // TOC first: the last payload ends exactly at the end of the file.
    const std::vector<PackSource> sources{source("first.bin", bytes_of("one")), source("a/b.bin", sample_bytes(500), 1)};
    const PackAssembly at_end = test::editing({}, true);
    auto ok = *open_pack_archive(write_archive(dir / "end.zpak", sources, at_end));
    const auto& last = ok.entries.at("a/b.bin");
    EXPECT_EQ(last.offset + last.stored_len, ok.mapping.size);
    EXPECT_EQ(read_ok(ok, "a/b.bin"), sources[1].data);

    struct Case {
        const char* name;
        std::function<void(PackEntry&)> edit;
    };
    const Case cases[] = {
        {"one byte beyond", [](PackEntry& e) { e.stored_len += 1; }},
        {"offset beyond", [](PackEntry& e) { e.offset += 1; }},
        {"sum wraps", [](PackEntry& e) { e.offset = UINT64_MAX - 2; }},
        {"length wraps", [](PackEntry& e) { e.stored_len = UINT64_MAX; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PackAssembly damaged = test::editing([&](std::vector<PackEntry>& es) { c.edit(es[1]); }, true);
        auto archive = *open_pack_archive(write_archive(dir / "beyond.zpak", sources, damaged));
        EXPECT_EQ(read_error(archive, "a/b.bin"), "Payload out of bounds for 'a/b.bin'");
        EXPECT_EQ(read_ok(archive, "first.bin"), bytes_of("one"));  // the others still read
    }
}

TEST(PackArchive, FlippedPayloadBytesNeverReadAsWrongData) {
    test::TempDir dir;
    for (uint32_t flags : {0u, 1u, 2u}) {
        SCOPED_TRACE(flags);
        const auto data = sample_bytes(300, flags + 10);
        const auto good = make_archive({source("x.bin", data, flags)});
        auto archive = *open_pack_archive(write_bytes(dir / "good.zpak", good));
        const auto entry = archive.entries.at("x.bin");
        for (uint64_t i = 0; i < entry.stored_len; ++i) {
            auto bytes = good;
            bytes[entry.offset + i] ^= 0x01;
            auto damaged = *open_pack_archive(write_bytes(dir / "flip.zpak", bytes));
            // A compressed stream may decode to the same bytes (a match offset moved by one
            // period of repeating data); anything else must fail.
            auto r = read_pack_entry(damaged, "x.bin");
            if (r) {
                ASSERT_EQ(**r, data) << "byte " << i << " read as wrong data";
            }
            if (r && flags == 0) ADD_FAILURE() << "stored byte " << i << " read despite the flip";
        }
    }
}

TEST(PackArchive, SizeIsCheckedBeforeTheTag) {
    test::TempDir dir;
    struct Case {
        const char* name;
        uint32_t flags;
        std::function<void(PackEntry&)> edit;
        const char* error;
    };
    const Case cases[] = {
        {"stored, size off", 0, [](PackEntry& e) { e.uncompressed_len += 1; e.mac[0] ^= 1; },
         "Mismatched uncompressed size for 'a/b.bin'"},
        {"lz4, size off", 1, [](PackEntry& e) { e.uncompressed_len -= 1; }, "Mismatched uncompressed size for 'a/b.bin'"},
        {"deflate, size u64 max", 2, [](PackEntry& e) { e.uncompressed_len = UINT64_MAX; },
         "Mismatched uncompressed size for 'a/b.bin'"},
        {"bad tag", 0, [](PackEntry& e) { e.mac[15] ^= 0x80; }, "Integrity (MAC) verification failed for 'a/b.bin'"},
        {"bad tag lz4", 1, [](PackEntry& e) { e.mac[0] ^= 1; }, "Integrity (MAC) verification failed for 'a/b.bin'"},
        {"wrong nonce", 2, [](PackEntry& e) { e.nonce[0] ^= 1; }, "Deflate decompression error for 'a/b.bin'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PackAssembly opts = test::editing([&](std::vector<PackEntry>& es) { c.edit(es[0]); });
        auto archive = *open_pack_archive(write_archive(dir / "e.zpak", {source("a/b.bin", sample_bytes(4000), c.flags)}, opts));
        EXPECT_THAT(read_error(archive, "a/b.bin"), ::testing::StartsWith(c.error));
    }
}

// An entry of no bytes may carry no stream at all, whatever its compression flag says.
TEST(PackArchive, DeflateEntryOfNoStoredBytesReadsAsEmpty) {
    test::TempDir dir;
    const PackAssembly no_stream = test::editing([](std::vector<PackEntry>& es) { es[0].stored_len = 0; });
    auto archive = *open_pack_archive(write_archive(dir / "e.zpak", {source("e", {}, kPackFlagDeflate)}, no_stream));
    ASSERT_EQ(archive.entries.at("e").stored_len, 0u);
    EXPECT_TRUE(read_ok(archive, "e").empty());
    std::vector<uint8_t> reused(100, 1);
    EXPECT_TRUE(read_pack_entry_into(archive, "e", reused).value());
    EXPECT_TRUE(reused.empty());
}

TEST(PackArchive, HostileSizesFailWithoutHugeAllocations) {
    test::TempDir dir;
    // A stored payload whose bytes, read as LZ4, announce 4 GiB.
    std::vector<uint8_t> lz4_bomb{0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    const PackAssembly as_lz4 = test::editing([](std::vector<PackEntry>& es) {
        es[0].flags = 1;
        es[0].uncompressed_len = UINT32_MAX;
    });
    auto a = *open_pack_archive(write_archive(dir / "lz4.zpak", {source("bomb", lz4_bomb)}, as_lz4));
    const auto err = read_error(a, "bomb");
    EXPECT_THAT(err, ::testing::StartsWith("LZ4 decompression error for 'bomb': "));
}

TEST(PackKeySetting, DefaultsToTheBuiltInKeyAndNeverEchoesABadValue) {
    auto env = [](std::optional<std::string> v) {
        return [v](std::string_view name) { return name == PACK_KEY_SETTING ? v : std::nullopt; };
    };
    auto def = pack_key_from_setting(env(std::nullopt));
    ASSERT_TRUE(def);
    EXPECT_EQ(std::memcmp(def->data(), PACK_KEY.data(), 32), 0);

    auto custom = pack_key_from_setting(env(std::string(62, '0') + "aF"));
    ASSERT_TRUE(custom);
    EXPECT_EQ((*custom)[31], 0xAF);
    EXPECT_EQ((*custom)[0], 0);

    for (std::string bad : {std::string("secretsecret"), std::string(63, 'a') + "g", std::string(66, 'a')}) {
        auto r = pack_key_from_setting(env(bad));
        ASSERT_FALSE(r);
        EXPECT_EQ(error_text(r.error()), "Invalid VARDOZO_PACK_KEY setting: expected 64 hex digits");
    }
}

}  // namespace
}  // namespace zo
