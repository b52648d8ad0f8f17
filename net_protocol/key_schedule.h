// Session key agreement: a fresh client nonce and X25519 key pair per connection attempt, and the
// schedule that turns the shared secret, both nonces and both public keys into the four frame keys.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "net_protocol/frame_cipher.h"

namespace zo {

using ClientNonce = std::array<uint8_t, 16>;
using X25519Key = std::array<uint8_t, 32>;

struct X25519KeyPair {
    X25519Key private_key{};  // exactly as generated; clamped inside the scalar multiplication
    X25519Key public_key{};

    X25519KeyPair() = default;
    X25519KeyPair(const X25519KeyPair&) = default;
    X25519KeyPair& operator=(const X25519KeyPair&) = default;
    ~X25519KeyPair();  // wipes the private key
};

struct SessionKeys {
    DirectionKeys send;     // client to server
    DirectionKeys receive;  // server to client
};

ClientNonce transport_client_nonce();
X25519KeyPair x25519_keypair_generate();
// RFC 7748 X25519. Bit 255 of `u` is ignored; a low-order or zero u-coordinate gives all zeros.
X25519Key x25519_scalar_mult(const X25519Key& scalar, const X25519Key& u);
SessionKeys transport_derive_keys(const X25519Key& shared_secret, const ClientNonce& client_nonce,
                                  const ClientNonce& server_nonce, const X25519Key& client_public,
                                  const X25519Key& server_public);

// The keys the server side uses: its send keys are the client's receive keys and vice versa.
SessionKeys transport_derive_server_keys(const X25519Key& shared_secret, const ClientNonce& client_nonce,
                                         const ClientNonce& server_nonce, const X25519Key& client_public,
                                         const X25519Key& server_public);

// SipHash-1-3 of `bytes` under (k0, k1).
uint64_t siphash13(uint64_t k0, uint64_t k1, std::span<const uint8_t> bytes);

}  // namespace zo
