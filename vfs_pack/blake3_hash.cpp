#include "vfs_pack/blake3_hash.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/entropy.h"

namespace zo {

Blake3Hasher blake3_new() {
    Blake3Hasher h;
    blake3_hasher_init(&h.state);
    return h;
}

Blake3Hasher blake3_new_keyed(const Blake3Key& key) {
    Blake3Hasher h;
    blake3_hasher_init_keyed(&h.state, key.data());
    return h;
}

Blake3Hasher blake3_new_derive_key(std::string_view context) {
    Blake3Hasher h;
    blake3_hasher_init_derive_key_raw(&h.state, context.data(), context.size());
    return h;
}

void blake3_update(Blake3Hasher& hasher, std::span<const uint8_t> bytes) {
    if (!bytes.empty()) blake3_hasher_update(&hasher.state, bytes.data(), bytes.size());
}

void blake3_update(Blake3Hasher& hasher, std::string_view bytes) {
    if (!bytes.empty()) blake3_hasher_update(&hasher.state, bytes.data(), bytes.size());
}

Blake3Digest blake3_finalize(const Blake3Hasher& hasher) {
    Blake3Digest out{};
    blake3_hasher_finalize(&hasher.state, out.data(), out.size());
    return out;
}

void blake3_finalize_xof(const Blake3Hasher& hasher, uint64_t position, std::span<uint8_t> out) {
    if (!out.empty()) blake3_hasher_finalize_seek(&hasher.state, position, out.data(), out.size());
}

namespace {

void xor_bytes(uint8_t* dst, const uint8_t* stream, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, dst + i, 8);
        std::memcpy(&b, stream + i, 8);
        a ^= b;
        std::memcpy(dst + i, &a, 8);
    }
    for (; i < n; ++i) dst[i] ^= stream[i];
}

// One scratch block per call, sized down for short data.
struct XofScratch {
    alignas(64) uint8_t small[4096];
    std::vector<uint8_t> large;
    uint8_t* data = small;
    explicit XofScratch(size_t need) {
        if (need > sizeof small) {
            large.resize(need);
            data = large.data();
        }
    }
};

}  // namespace

void blake3_xof_xor(const Blake3Hasher& hasher, std::span<uint8_t> data) {
    if (data.empty()) return;
    const size_t block = std::min(data.size(), kBlake3XofBlock);
    XofScratch scratch(block);
    for (size_t done = 0; done < data.size();) {
        const size_t n = std::min(block, data.size() - done);
        blake3_hasher_finalize_seek(&hasher.state, done, scratch.data, n);
        xor_bytes(data.data() + done, scratch.data, n);
        done += n;
    }
}

void blake3_xof_xor_append(const Blake3Hasher& hasher, std::span<const uint8_t> src, std::vector<uint8_t>& dst) {
    if (src.empty()) return;
    const size_t block = std::min(src.size(), kBlake3XofBlock);
    XofScratch scratch(block);
    for (size_t done = 0; done < src.size();) {
        const size_t n = std::min(block, src.size() - done);
        blake3_hasher_finalize_seek(&hasher.state, done, scratch.data, n);
        const size_t at = dst.size();
        dst.insert(dst.end(), src.begin() + done, src.begin() + done + n);
        xor_bytes(dst.data() + at, scratch.data, n);
        done += n;
    }
}

Blake3Digest blake3_hash(std::span<const uint8_t> bytes) {
    auto h = blake3_new();
    blake3_update(h, bytes);
    return blake3_finalize(h);
}

void blake3_wipe(Blake3Hasher& hasher) {
    wipe_secret(std::span<uint8_t>(reinterpret_cast<uint8_t*>(&hasher.state), sizeof hasher.state));
}

Blake3Digest blake3_keyed_hash(const Blake3Key& key, std::span<const uint8_t> bytes) {
    auto h = blake3_new_keyed(key);
    blake3_update(h, bytes);
    const Blake3Digest out = blake3_finalize(h);
    blake3_wipe(h);
    return out;
}

Blake3Digest blake3_derive_key(std::string_view context, std::span<const uint8_t> material) {
    auto h = blake3_new_derive_key(context);
    blake3_update(h, material);
    const Blake3Digest out = blake3_finalize(h);
    blake3_wipe(h);
    return out;
}

bool constant_time_equal(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    if (a.size() != b.size()) return false;
    // volatile keeps the compiler from turning the loop into an early-exit compare.
    volatile uint8_t diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff = diff | static_cast<uint8_t>(a[i] ^ b[i]);
    return diff == 0;
}

std::string blake3_hex(const Blake3Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(digest.size() * 2, '0');
    for (size_t i = 0; i < digest.size(); ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
    return out;
}

}  // namespace zo
