// The shared codec pieces: BLAKE3 modes against b3sum's output, LZ4 and DEFLATE with hostile
// sizes, UTF-8 errors and path quoting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "pack_fixture.h"
#include "vfs_pack/blake3_hash.h"
#include "vfs_pack/lz4_block.h"
#include "vfs_pack/pack_keys.h"
#include "vfs_pack/path_quote.h"
#include "vfs_pack/raw_deflate.h"
#include "platform/utf8.h"

namespace zo {
namespace {

using test::bytes_of;
using test::sample_bytes;

std::string hex(std::span<const uint8_t> b) {
    std::string s;
    for (uint8_t c : b) s += fmt::format("{:02x}", c);
    return s;
}

// Expected values were made with b3sum 1.2.0, independently of this code.
TEST(Blake3, ModesMatchReferenceOutput) {
    EXPECT_EQ(hex(blake3_hash(bytes_of("abc"))), "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
    Blake3Key key{};
    std::memcpy(key.data(), PACK_KEY.data(), 32);
    EXPECT_EQ(hex(blake3_keyed_hash(key, bytes_of("abc"))),
              "bc6b92f744df6e993959ea0f24debd7c86bb547bb385a492e038ae39e6caa3af");
    EXPECT_EQ(hex(blake3_derive_key("zo test context", bytes_of("abc"))),
              "7387e519f0bb278dcb3616b34cb531b1284622b568b4bd7f925a6dc8964f3ce9");
}

TEST(Blake3, KeystreamIsOneContinuousOutputAcrossBlocks) {
    // 70,000 bytes span three 32 KiB blocks, the last one short.
    PackNonce nonce{};
    for (int i = 0; i < 16; ++i) nonce[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> stream(70000, 0);
    const PackKey built_in = *pack_key_from_setting([](std::string_view) { return std::nullopt; });
    pack_keystream_xor(built_in, PACK_TOC_STREAM_LABEL, nonce, stream);
    EXPECT_EQ(hex(std::span(stream).first(8)), "ba29df35a04520b1");
    EXPECT_EQ(hex(blake3_hash(stream)), "5cd1199389bf68519b5e9b9f73ad21939ae071977ae403afbfd5cd16c8c84107");

    // XOR twice restores the data; an empty buffer is allowed.
    auto data = sample_bytes(40000);
    auto copy = data;
    pack_keystream_xor(test::test_key(), PACK_FILE_STREAM_LABEL, nonce, copy);
    EXPECT_NE(copy, data);
    pack_keystream_xor(test::test_key(), PACK_FILE_STREAM_LABEL, nonce, copy);
    EXPECT_EQ(copy, data);
    std::vector<uint8_t> empty;
    pack_keystream_xor(test::test_key(), PACK_FILE_STREAM_LABEL, nonce, empty);
}

TEST(Lz4Block, RoundTripsAndRejectsBadBlocks) {
    for (size_t n : {0u, 1u, 1000u, 300000u}) {
        auto data = sample_bytes(n, static_cast<uint32_t>(n));
        auto packed = lz4_compress_size_prepended(data);
        ASSERT_TRUE(packed);
        auto back = lz4_decompress_size_prepended(*packed);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_EQ(*back, data);
        // Into a caller's buffer: decoded only when the prefix matches its size.
        std::vector<uint8_t> room(n, 0xAA);
        ASSERT_EQ(lz4_decompress_size_prepended_into(*packed, room).value(), n);
        EXPECT_EQ(room, data);
        std::vector<uint8_t> other(n + 1, 0xAA);
        ASSERT_EQ(lz4_decompress_size_prepended_into(*packed, other).value(), n) << "the prefix, not decoded";
        EXPECT_EQ(other, std::vector<uint8_t>(n + 1, 0xAA));
    }
    auto packed = *lz4_compress_size_prepended(sample_bytes(1000));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto wrong_size = packed;
    wrong_size[0] ^= 1;
    auto huge = packed;
    std::memset(huge.data(), 0xFF, 4);  // 4 GiB from a 1 KB block: refused before allocating
    const Case cases[] = {
        {"short prefix", {1, 0, 0}},
        {"prefix disagrees", wrong_size},
        {"4 GiB prefix", huge},
        {"truncated block", std::vector<uint8_t>(packed.begin(), packed.end() - 10)},
        {"garbage", {10, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = lz4_decompress_size_prepended(c.bytes);
        ASSERT_FALSE(r);
        EXPECT_FALSE(r.error().message.empty());
        std::vector<uint8_t> room(1000);
        auto into = lz4_decompress_size_prepended_into(c.bytes, room);
        EXPECT_TRUE(!into || *into != room.size()) << "never a full read of a bad block";
    }
}

TEST(RawDeflate, GrowsPastAWrongHintButNotPastWhatInputCanYield) {
    auto data = sample_bytes(200000);
    auto packed = *raw_deflate_compress(data);
    for (uint64_t hint : {uint64_t{0}, uint64_t{100}, uint64_t{200000}, UINT64_MAX}) {
        SCOPED_TRACE(hint);
        auto back = raw_deflate_decompress(packed, hint);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_EQ(*back, data);
    }
    // Bytes after the end of the stream are ignored.
    auto trailing = packed;
    trailing.insert(trailing.end(), {1, 2, 3});
    EXPECT_EQ(*raw_deflate_decompress(trailing, data.size()), data);
    // A stream of zeros at maximal ratio still decodes fully from a tiny hint.
    std::vector<uint8_t> zeros(10 << 20, 0);
    auto z = *raw_deflate_compress(zeros, 12);
    EXPECT_EQ(raw_deflate_decompress(z, 1)->size(), zeros.size());

    EXPECT_FALSE(raw_deflate_decompress(std::vector<uint8_t>(packed.begin(), packed.begin() + 100), data.size()));
    EXPECT_FALSE(raw_deflate_decompress(std::vector<uint8_t>{0xFF, 0xFF, 0xFF}, 10));
    // No input at all is an entry of no bytes, stored without a stream.
    auto none = raw_deflate_decompress({}, 0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

// Into a caller's buffer: the exact room decodes, a shorter one reports "longer than that" without
// writing past it, and a longer one reports the real length.
TEST(RawDeflate, IntoAFixedBufferReportsTheLengthItNeeds) {
    const auto data = sample_bytes(50000);
    const auto packed = *raw_deflate_compress(data);
    std::vector<uint8_t> room(data.size() + 8, 0xAA);
    struct Case { const char* name; size_t room; size_t produced; };
    const Case cases[] = {
        {"exact", data.size(), data.size()},
        {"one short", data.size() - 1, data.size()},  // room + 1: "needs more"
        {"larger", data.size() + 8, data.size()},
        {"none", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(room.begin(), room.end(), 0xAA);
        auto n = raw_deflate_decompress_into(packed, std::span(room.data(), c.room));
        ASSERT_TRUE(n);
        EXPECT_EQ(*n, c.produced);
        if (c.room >= data.size()) {
            EXPECT_TRUE(std::equal(data.begin(), data.end(), room.begin()));
        }
        EXPECT_EQ(room.back(), 0xAA) << "nothing written past the room given";
    }
    EXPECT_EQ(*raw_deflate_decompress_into({}, {}), 0u);
    EXPECT_FALSE(raw_deflate_decompress_into(std::vector<uint8_t>{0xFF, 0xFF, 0xFF}, room));
}

TEST(Utf8, ErrorsNameTheFirstBadSequence) {
    struct Case {
        std::string_view bytes;
        const char* error;  // nullptr: valid
    };
    const Case cases[] = {
        {"plain/ascii.txt", nullptr},
        {"caf\xC3\xA9/\xE2\x82\xAC/\xF0\x9F\x98\x80", nullptr},
        {"ab\xFF", "invalid utf-8 sequence of 1 bytes from index 2"},
        {"a\xC3(", "invalid utf-8 sequence of 1 bytes from index 1"},
        {"\xE2\x82(", "invalid utf-8 sequence of 2 bytes from index 0"},
        {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // surrogate
        {"\xC0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},      // overlong
        {"xy\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto r = validate_utf8(c.bytes);
        if (!c.error) {
            EXPECT_TRUE(r);
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().message, c.error);
        }
    }
    EXPECT_EQ(utf8_lossy("a\xFF" "b\xE2\x82"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(PathQuote, EscapesBackslashQuoteAndControls) {
    EXPECT_EQ(quote_path_bytes("C:\\Game\\packs"), "\"C:\\\\Game\\\\packs\"");
    EXPECT_EQ(quote_path_bytes("/a/\"b\"\n\x01"), "\"/a/\\\"b\\\"\\n\\u{1}\"");
    EXPECT_EQ(quote_path_bytes("caf\xC3\xA9 \xFF"), "\"caf\xC3\xA9 \\xff\"");
    EXPECT_EQ(quote_path(std::filesystem::path("dir/x.zpak")), "\"dir/x.zpak\"");
}

}  // namespace
}  // namespace zo
