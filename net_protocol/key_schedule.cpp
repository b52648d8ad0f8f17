#include "net_protocol/key_schedule.h"

#include <sodium.h>

#include <atomic>
#include <cstring>

#include "net_protocol/little_endian.h"
#include "net_protocol/transport_constants.h"
#include "platform/entropy.h"
#include "platform/file_io.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {
namespace {

std::atomic<uint64_t> g_nonce_counter{0};
std::atomic<uint64_t> g_keypair_counter{0};

std::array<uint8_t, 16> time_value() {
    unsigned __int128 t = wall_clock_unix_ns();
    std::array<uint8_t, 16> out{};
    for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(t >> (8 * i));
    return out;
}

std::array<uint8_t, 4> process_id_bytes() {
    const uint32_t pid = current_process_id();
    return {static_cast<uint8_t>(pid), static_cast<uint8_t>(pid >> 8), static_cast<uint8_t>(pid >> 16),
            static_cast<uint8_t>(pid >> 24)};
}

// The calling thread's SipHash key, drawn once from the OS; the first word moves on after every use
// so no two random words of a thread share a key.
struct ThreadRandomKey {
    uint64_t k0 = 0, k1 = 0;
    bool ready = false;
};
thread_local ThreadRandomKey t_random_key;

uint64_t random_word(std::span<const uint8_t> input) {
    auto& key = t_random_key;
    if (!key.ready) {
        uint8_t raw[16];
        fill_os_random(raw);
        std::memcpy(&key.k0, raw, 8);
        std::memcpy(&key.k1, raw + 8, 8);
        wipe_secret(raw);
        key.ready = true;
    }
    const uint64_t word = siphash13(key.k0, key.k1, input);
    key.k0 += 1;
    return word;
}

uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

void sip_round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
}

std::span<const uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

X25519KeyPair::~X25519KeyPair() { wipe_secret(private_key); }

uint64_t siphash13(uint64_t k0, uint64_t k1, std::span<const uint8_t> bytes) {
    uint64_t v0 = 0x736f6d6570736575ULL ^ k0;
    uint64_t v1 = 0x646f72616e646f6dULL ^ k1;
    uint64_t v2 = 0x6c7967656e657261ULL ^ k0;
    uint64_t v3 = 0x7465646279746573ULL ^ k1;
    const size_t n = bytes.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t m = 0;
        for (int j = 0; j < 8; ++j) m |= static_cast<uint64_t>(bytes[i + j]) << (8 * j);
        v3 ^= m;
        sip_round(v0, v1, v2, v3);
        v0 ^= m;
    }
    uint64_t last = static_cast<uint64_t>(n & 0xff) << 56;
    for (size_t j = 0; i + j < n; ++j) last |= static_cast<uint64_t>(bytes[i + j]) << (8 * j);
    v3 ^= last;
    sip_round(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    for (int r = 0; r < 3; ++r) sip_round(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

ClientNonce transport_client_nonce() {
    const uint64_t c = g_nonce_counter.fetch_add(1);
    uint8_t cb[8];
    put_u64(cb, c);
    uint8_t rb[8];
    put_u64(rb, random_word(cb));
    const auto t = time_value();
    const auto pid = process_id_bytes();
    auto h = blake3_new();
    blake3_update(h, kNonceEntropyLabel);
    blake3_update(h, t);
    blake3_update(h, cb);
    blake3_update(h, rb);
    blake3_update(h, pid);
    const auto digest = blake3_finalize(h);
    ClientNonce nonce{};
    std::memcpy(nonce.data(), digest.data(), nonce.size());
    return nonce;
}

X25519KeyPair x25519_keypair_generate() {
    const uint64_t c = g_keypair_counter.fetch_add(1);
    const auto t = time_value();
    uint8_t cb[8];
    put_u64(cb, c);
    auto h = blake3_new();
    blake3_update(h, kKeyPairLabel);
    blake3_update(h, t);
    blake3_update(h, cb);
    blake3_update(h, process_id_bytes());
    for (uint64_t i = 0; i < 4; ++i) {
        uint8_t input[24];
        put_u64(input, c + i);
        std::memcpy(input + 8, t.data(), t.size());
        uint8_t word[8];
        put_u64(word, random_word(input));
        blake3_update(h, word);
    }
    // The inputs above are guessable apart from the SipHash key; 32 fresh OS bytes make the
    // private key unpredictable on their own. The server never sees how the key was made.
    uint8_t os_random[32];
    fill_os_random(os_random);
    blake3_update(h, os_random);
    wipe_secret(os_random);

    X25519KeyPair pair;
    pair.private_key = blake3_finalize(h);
    blake3_wipe(h);
    X25519Key base{};
    base[0] = 9;
    pair.public_key = x25519_scalar_mult(pair.private_key, base);
    return pair;
}

X25519Key x25519_scalar_mult(const X25519Key& scalar, const X25519Key& u) {
    X25519Key out{};
    // libsodium clamps the scalar, masks bit 255 and reduces u; it refuses low-order points with
    // -1, where X25519 itself gives the all-zero result.
    if (crypto_scalarmult_curve25519(out.data(), scalar.data(), u.data()) != 0) out.fill(0);
    return out;
}

SessionKeys transport_derive_keys(const X25519Key& shared_secret, const ClientNonce& client_nonce,
                                  const ClientNonce& server_nonce, const X25519Key& client_public,
                                  const X25519Key& server_public) {
    uint8_t material[136];
    std::memcpy(material, shared_secret.data(), 32);
    std::memcpy(material + 32, kHelloMagic.data(), 4);
    material[36] = static_cast<uint8_t>(kHelloVersion);
    material[37] = static_cast<uint8_t>(kHelloVersion >> 8);
    material[38] = 0;
    material[39] = 0;
    std::memcpy(material + 40, client_nonce.data(), 16);
    std::memcpy(material + 56, server_nonce.data(), 16);
    std::memcpy(material + 72, client_public.data(), 32);
    std::memcpy(material + 104, server_public.data(), 32);
    Blake3Key master = blake3_derive_key(kKeyScheduleContext, material);
    wipe_secret(material);

    SessionKeys keys;
    keys.send.encryption_key = blake3_keyed_hash(master, bytes_of(kLabelClientToServerEnc));
    keys.send.mac_key = blake3_keyed_hash(master, bytes_of(kLabelClientToServerMac));
    keys.receive.encryption_key = blake3_keyed_hash(master, bytes_of(kLabelServerToClientEnc));
    keys.receive.mac_key = blake3_keyed_hash(master, bytes_of(kLabelServerToClientMac));
    wipe_secret(master);
    return keys;
}

SessionKeys transport_derive_server_keys(const X25519Key& shared_secret, const ClientNonce& client_nonce,
                                         const ClientNonce& server_nonce, const X25519Key& client_public,
                                         const X25519Key& server_public) {
    SessionKeys client = transport_derive_keys(shared_secret, client_nonce, server_nonce, client_public, server_public);
    SessionKeys server;
    server.send = client.receive;
    server.receive = client.send;
    return server;
}

}  // namespace zo
