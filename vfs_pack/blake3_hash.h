// BLAKE3 in its three modes (plain, keyed, derive-key) with extendable output.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "blake3.h"

namespace zo {

using Blake3Digest = std::array<uint8_t, 32>;
using Blake3Key = std::array<uint8_t, 32>;

// An incremental hasher; copyable, so a prefix can be hashed once and reused.
struct Blake3Hasher {
    blake3_hasher state{};
};

Blake3Hasher blake3_new();
Blake3Hasher blake3_new_keyed(const Blake3Key& key);
// Key derivation: the context string is the domain separator, the input is the key material.
Blake3Hasher blake3_new_derive_key(std::string_view context);

void blake3_update(Blake3Hasher& hasher, std::span<const uint8_t> bytes);
void blake3_update(Blake3Hasher& hasher, std::string_view bytes);

// The ordinary 32-byte hash.
Blake3Digest blake3_finalize(const Blake3Hasher& hasher);
// Extendable output: fills `out` with output bytes starting at byte `position` of the stream.
void blake3_finalize_xof(const Blake3Hasher& hasher, uint64_t position, std::span<uint8_t> out);

// XORs the extendable output stream (from byte 0) over `data`, producing it in blocks of
// kBlake3XofBlock bytes so memory stays small whatever the data length.
inline constexpr size_t kBlake3XofBlock = 32768;
void blake3_xof_xor(const Blake3Hasher& hasher, std::span<uint8_t> data);
// Appends `src` XORed with the output stream to `dst`, block by block, so each block is written
// once and XORed while still in cache (no separate copy pass). Reserve `dst` first.
void blake3_xof_xor_append(const Blake3Hasher& hasher, std::span<const uint8_t> src, std::vector<uint8_t>& dst);

// Overwrites a hasher's working state. A keyed or key-derivation hasher holds enough to recompute
// its output (and the key), so wipe it before it goes out of scope.
void blake3_wipe(Blake3Hasher& hasher);

Blake3Digest blake3_hash(std::span<const uint8_t> bytes);
// Both wipe their working state before returning.
Blake3Digest blake3_keyed_hash(const Blake3Key& key, std::span<const uint8_t> bytes);
Blake3Digest blake3_derive_key(std::string_view context, std::span<const uint8_t> material);

// The digest as 64 lowercase hex digits, as manifests write it.
std::string blake3_hex(const Blake3Digest& digest);

// Compares two byte strings of equal length in time independent of their contents.
bool constant_time_equal(std::span<const uint8_t> a, std::span<const uint8_t> b);

}  // namespace zo
