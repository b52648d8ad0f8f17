// Known answers for the key schedule and the frame cipher. Every expected byte below was computed
// outside the client's code by tests/net_protocol/known_answers/transport_known_answers.py: X25519
// and SipHash written there from RFC 7748 and the SipHash paper (checked against the RFC's Alice
// and Bob and the paper's SipHash-2-4 vector), every BLAKE3 value by the b3sum tool
// (--derive-key for the master key, --keyed for the direction keys, keystreams and tags).
// A change here breaks every connection to the server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net_protocol/connection_thread.h"
#include "net_protocol/frame_cipher.h"
#include "net_protocol/key_schedule.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {
namespace {

std::vector<uint8_t> unhex(std::string_view hex) {
    std::vector<uint8_t> out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    return out;
}

template <size_t N>
std::array<uint8_t, N> unhex_array(std::string_view hex) {
    const auto v = unhex(hex);
    EXPECT_EQ(v.size(), N);
    std::array<uint8_t, N> out{};
    std::memcpy(out.data(), v.data(), std::min(N, v.size()));
    return out;
}

std::vector<uint8_t> counting(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(first + i);
    return out;
}

TEST(TransportKnownAnswers, SipHash13) {
    struct Case { size_t length; uint64_t hash; };
    const Case cases[] = {
        {0, 0xabac0158050fc4dcull},  {1, 0xc9f49bf37d57ca93ull},  {7, 0xd3927d989bb11140ull},
        {8, 0x369095118d299a8eull},  {9, 0x25a48eb36c063de4ull},  {15, 0xd320d86d2a519956ull},
        {16, 0xcc4fdd1a7d908b66ull}, {24, 0xf464aeb267349c8cull},
    };
    // Key bytes 00..0f read as two little-endian words.
    const uint64_t k0 = 0x0706050403020100ull, k1 = 0x0f0e0d0c0b0a0908ull;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(siphash13(k0, k1, counting(c.length)), c.hash);
    }
}

TEST(TransportKnownAnswers, LowOrderAndZeroPeerKeysGiveZero) {
    // 0, 1, the two points of order 8, p - 1, p and p + 1; then each with bit 255 set.
    const char* points[] = {
        "0000000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000000",
        "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
        "5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f1157",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "0000000000000000000000000000000000000000000000000000000000000080",
        "0100000000000000000000000000000000000000000000000000000000000080",
        "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b880",
        "5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f11d7",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    };
    const auto scalar = unhex_array<32>("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    for (const char* u : points) {
        SCOPED_TRACE(u);
        EXPECT_EQ(x25519_scalar_mult(scalar, unhex_array<32>(u)), X25519Key{});
    }
}

// Client: RFC 7748's Alice; server: Bob. Client nonce 10..1f, server nonce a0..af.
TEST(TransportKnownAnswers, HellosAndSessionKeys) {
    const auto client_private = unhex_array<32>("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const auto server_private = unhex_array<32>("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    const auto client_hello_bytes = unhex_array<kHelloSize>(
        "5156583202000000101112131415161718191a1b1c1d1e1f8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    const auto server_hello_bytes = unhex_array<kHelloSize>(
        "5156583202000000a0a1a2a3a4a5a6a7a8a9aaabacadaeafde9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    X25519Key base{};
    base[0] = 9;

    Hello client;
    client.nonce = unhex_array<16>("101112131415161718191a1b1c1d1e1f");
    client.public_key = x25519_scalar_mult(client_private, base);
    EXPECT_EQ(encode_hello(client), client_hello_bytes);

    const Hello server = decode_hello(server_hello_bytes);
    EXPECT_EQ(server.version, 2);
    EXPECT_EQ(server.status, 0);
    EXPECT_EQ(server.nonce, unhex_array<16>("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"));
    EXPECT_EQ(server.public_key, x25519_scalar_mult(server_private, base));

    const X25519Key shared = x25519_scalar_mult(client_private, server.public_key);
    EXPECT_EQ(shared, unhex_array<32>("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742"));
    EXPECT_EQ(x25519_scalar_mult(server_private, client.public_key), shared);

    // Master key ffbea19c582d3a354e8de49a2fcf21c00eede4e8a4f95c0a4934563fc117801d.
    const SessionKeys keys = transport_derive_keys(shared, client.nonce, server.nonce, client.public_key, server.public_key);
    const auto c2s_enc = unhex_array<32>("2a9c9d2b78d35eb3ac32954e0386965c17c670d0e962f68b3c64970cd2e690ec");
    const auto c2s_mac = unhex_array<32>("4885897c3f542a1e7e9c261f238fd38f60e78030849f4106c81c591cf7a58300");
    const auto s2c_enc = unhex_array<32>("83f69d4d99fe98ddf49600cfa78f8b961d53da9bb65f455a7aaa83563c28732c");
    const auto s2c_mac = unhex_array<32>("bf20f75033769d86e8228a2909bdf2f41cdaaf301447f9f5336b77e7292b0ab8");
    EXPECT_EQ(keys.send.encryption_key, c2s_enc);
    EXPECT_EQ(keys.send.mac_key, c2s_mac);
    EXPECT_EQ(keys.receive.encryption_key, s2c_enc);
    EXPECT_EQ(keys.receive.mac_key, s2c_mac);

    const SessionKeys server_keys =
        transport_derive_server_keys(shared, client.nonce, server.nonce, client.public_key, server.public_key);
    EXPECT_EQ(server_keys.send.encryption_key, s2c_enc);
    EXPECT_EQ(server_keys.receive.mac_key, c2s_mac);
}

DirectionKeys frame_keys(uint64_t sequence) {
    DirectionKeys k;
    for (size_t i = 0; i < 32; ++i) {
        k.encryption_key[i] = static_cast<uint8_t>(i);
        k.mac_key[i] = static_cast<uint8_t>(0x80 + i);
    }
    k.sequence = sequence;
    return k;
}

// Encryption key 00..1f, MAC key 80..9f: whole frames, sealed and opened.
TEST(TransportKnownAnswers, WholeFrames) {
    struct Case { const char* name; uint64_t sequence; std::vector<uint8_t> payload; const char* frame; };
    const Case cases[] = {
        {"1 byte at sequence 0", 0, {0x42}, "190000800000000000000000db0e1625202ef482786cb5a15c03a0827b"},
        {"5 bytes at sequence 2^32", uint64_t{1} << 32, {'h', 'e', 'l', 'l', 'o'},
         "1d00008000000000010000007fd871a2194d8e4a1c30fcd1ab3f5aeecd999e6206"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirectionKeys send = frame_keys(c.sequence);
        const auto frame = transport_seal_frame(send, c.payload);
        ASSERT_TRUE(frame);
        EXPECT_EQ(*frame, unhex(c.frame));
        EXPECT_EQ(send.sequence, c.sequence + 1);

        const auto wire = unhex(c.frame);
        DirectionKeys receive = frame_keys(c.sequence);
        auto plain = transport_open_frame(receive, std::span<const uint8_t>(wire).subspan(4));
        ASSERT_TRUE(plain) << plain.error().message;
        EXPECT_EQ(*plain, c.payload);
        EXPECT_EQ(receive.sequence, c.sequence + 1);
    }
}

// 1,100 bytes (byte i = 7i + 3) at sequence 1: the keystream runs past its first 1,024-byte block.
TEST(TransportKnownAnswers, FrameCrossingTheKeystreamBlock) {
    std::vector<uint8_t> payload(1100);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 + 3);
    DirectionKeys send = frame_keys(1);
    const auto frame = transport_seal_frame(send, payload);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->size(), 1128u);
    const std::span<const uint8_t> bytes(*frame);
    const auto ciphertext = bytes.subspan(12, 1100);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12), unhex("640400800100000000000000"));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 16, bytes.end()), unhex("6dfa05ba1f62f19296fffc415dac6239"));
    EXPECT_EQ(std::vector<uint8_t>(ciphertext.begin() + 1016, ciphertext.begin() + 1032),
              unhex("0c54098a7e533867cf81b37b3d671659"));
    EXPECT_EQ(blake3_hash(ciphertext),
              unhex_array<32>("85678844f6f69b1c7bd2b6422317a008c6d04c7a8a71676997ba69aafc86989f"));

    DirectionKeys receive = frame_keys(1);
    auto plain = transport_open_frame(receive, bytes.subspan(4));
    ASSERT_TRUE(plain) << plain.error().message;
    EXPECT_EQ(*plain, payload);
}

}  // namespace
}  // namespace zo
