// The frame cipher of the game connection: a keyed BLAKE3 keystream and a truncated keyed BLAKE3
// tag over the ciphertext (encrypt, then authenticate), with one sequence number per direction.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace zo {

// One direction of one connection. Touched by one thread only.
struct DirectionKeys {
    std::array<uint8_t, 32> encryption_key{};
    std::array<uint8_t, 32> mac_key{};
    uint64_t sequence = 0;  // of the next frame in this direction

    DirectionKeys() = default;
    DirectionKeys(const DirectionKeys&) = default;
    DirectionKeys(DirectionKeys&&) noexcept = default;
    DirectionKeys& operator=(const DirectionKeys&) = default;
    DirectionKeys& operator=(DirectionKeys&&) noexcept = default;
    ~DirectionKeys();  // wipes both keys
};

// The whole frame (length word included), or nothing for an empty or oversized payload, in which
// case the sequence does not move.
std::optional<std::vector<uint8_t>> transport_seal_frame(DirectionKeys& keys, std::span<const uint8_t> payload);
// The same into a buffer the caller keeps from frame to frame (fresh pages cost more than the
// cipher): `frame` becomes the whole frame and holds only ciphertext afterwards. False, with
// `frame` and the sequence unchanged, when no frame results.
bool transport_seal_frame_into(DirectionKeys& keys, std::span<const uint8_t> payload, std::vector<uint8_t>& frame);

// Checks and decrypts one body (everything after the length word). Errors are the fixed texts of
// the transport; a failed open changes nothing.
Result<std::vector<uint8_t>> transport_open_frame(DirectionKeys& keys, std::span<const uint8_t> body);
// The same, decrypting in place: on success the plaintext is the returned part of `body` (which the
// caller wipes once done with it); on failure `body` is unchanged.
Result<std::span<uint8_t>> transport_open_frame_in_place(DirectionKeys& keys, std::span<uint8_t> body);

}  // namespace zo
