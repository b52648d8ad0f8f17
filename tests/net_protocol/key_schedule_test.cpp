#include "net_protocol/key_schedule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zo {
namespace {

X25519Key from_hex(std::string_view hex) {
    X25519Key out{};
    for (size_t i = 0; i < 32; ++i) out[i] = static_cast<uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    return out;
}

X25519Key with_byte(uint8_t first) {
    X25519Key k{};
    k[0] = first;
    return k;
}

TEST(KeySchedule, X25519MatchesRfc7748Vectors) {
    struct Case { const char* scalar; const char* u; const char* out; };
    const Case cases[] = {
        {"a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
         "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
         "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
        // Its u has bit 255 set, which X25519 ignores.
        {"4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
         "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
         "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(x25519_scalar_mult(from_hex(c.scalar), from_hex(c.u)), from_hex(c.out));
        X25519Key flipped = from_hex(c.u);
        flipped[31] ^= 0x80;
        EXPECT_EQ(x25519_scalar_mult(from_hex(c.scalar), flipped), from_hex(c.out));
    }

    X25519Key k = with_byte(9), u = with_byte(9);
    for (int i = 1; i <= 1000; ++i) {
        const X25519Key next = x25519_scalar_mult(k, u);
        u = k;
        k = next;
        if (i == 1) {
            EXPECT_EQ(k, from_hex("422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079"));
        }
    }
    EXPECT_EQ(k, from_hex("684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51"));
}

TEST(KeySchedule, LowOrderPointsGiveZero) {
    const X25519Key scalar = from_hex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4");
    EXPECT_EQ(x25519_scalar_mult(scalar, X25519Key{}), X25519Key{});
    EXPECT_EQ(x25519_scalar_mult(scalar, with_byte(1)), X25519Key{});
}

TEST(KeySchedule, GeneratedPairsAreConsistentAndFresh) {
    std::set<X25519Key> publics;
    std::set<ClientNonce> nonces;
    for (int i = 0; i < 8; ++i) {
        const X25519KeyPair pair = x25519_keypair_generate();
        // The stored private key is unclamped; the multiplication clamps it.
        EXPECT_EQ(x25519_scalar_mult(pair.private_key, with_byte(9)), pair.public_key);
        publics.insert(pair.public_key);
        nonces.insert(transport_client_nonce());
    }
    EXPECT_EQ(publics.size(), 8u);
    EXPECT_EQ(nonces.size(), 8u);
}

TEST(KeySchedule, DerivedKeysAreDeterministicDistinctAndBoundToInputs) {
    const X25519KeyPair client = x25519_keypair_generate();
    const X25519KeyPair server = x25519_keypair_generate();
    const X25519Key shared = x25519_scalar_mult(client.private_key, server.public_key);
    EXPECT_EQ(shared, x25519_scalar_mult(server.private_key, client.public_key));
    ClientNonce cn{}, sn{};
    cn.fill(1);
    sn.fill(2);

    const SessionKeys a = transport_derive_keys(shared, cn, sn, client.public_key, server.public_key);
    const SessionKeys b = transport_derive_keys(shared, cn, sn, client.public_key, server.public_key);
    EXPECT_EQ(a.send.encryption_key, b.send.encryption_key);
    EXPECT_EQ(a.receive.mac_key, b.receive.mac_key);
    EXPECT_EQ(a.send.sequence, 0u);
    EXPECT_EQ(a.receive.sequence, 0u);
    const std::set<X25519Key> four = {a.send.encryption_key, a.send.mac_key, a.receive.encryption_key, a.receive.mac_key};
    EXPECT_EQ(four.size(), 4u);

    const SessionKeys swapped_nonces = transport_derive_keys(shared, sn, cn, client.public_key, server.public_key);
    const SessionKeys swapped_keys = transport_derive_keys(shared, cn, sn, server.public_key, client.public_key);
    EXPECT_NE(swapped_nonces.send.encryption_key, a.send.encryption_key);
    EXPECT_NE(swapped_keys.send.encryption_key, a.send.encryption_key);
    EXPECT_NE(swapped_keys.receive.mac_key, a.receive.mac_key);

    // The server's view: what the client sends, the server receives with the same keys.
    const SessionKeys srv = transport_derive_server_keys(shared, cn, sn, client.public_key, server.public_key);
    EXPECT_EQ(srv.receive.encryption_key, a.send.encryption_key);
    EXPECT_EQ(srv.receive.mac_key, a.send.mac_key);
    EXPECT_EQ(srv.send.encryption_key, a.receive.encryption_key);
}

}  // namespace
}  // namespace zo
