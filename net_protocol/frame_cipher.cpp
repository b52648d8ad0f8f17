#include "net_protocol/frame_cipher.h"

#include <cstring>

#include "net_protocol/little_endian.h"
#include "net_protocol/transport_constants.h"
#include "platform/entropy.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {
namespace {

// XORs the keystream for (key, sequence) over `data` in blocks, so no payload-sized keystream exists.
void apply_keystream(const std::array<uint8_t, 32>& key, uint64_t sequence, std::span<uint8_t> data) {
    auto h = blake3_new_keyed(key);
    uint8_t seq[8];
    put_u64(seq, sequence);
    blake3_update(h, kFrameStreamLabel);
    blake3_update(h, std::span<const uint8_t>(seq, 8));
    alignas(64) uint8_t block[kFrameKeystreamBlock];
    for (size_t done = 0; done < data.size();) {
        const size_t n = std::min(sizeof block, data.size() - done);
        blake3_finalize_xof(h, done, std::span<uint8_t>(block, n));
        uint8_t* d = data.data() + done;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t a, b;
            std::memcpy(&a, d + i, 8);
            std::memcpy(&b, block + i, 8);
            a ^= b;
            std::memcpy(d + i, &a, 8);
        }
        for (; i < n; ++i) d[i] ^= block[i];
        done += n;
    }
    wipe_secret(block);
    blake3_wipe(h);
}

std::array<uint8_t, kFrameTagSize> frame_tag(const std::array<uint8_t, 32>& key, uint64_t sequence,
                                             std::span<const uint8_t> ciphertext) {
    auto h = blake3_new_keyed(key);
    uint8_t head[12];
    put_u64(head, sequence);
    put_u32(head + 8, static_cast<uint32_t>(ciphertext.size()));
    blake3_update(h, kFrameMacLabel);
    blake3_update(h, std::span<const uint8_t>(head, sizeof head));
    blake3_update(h, ciphertext);
    const auto full = blake3_finalize(h);
    blake3_wipe(h);
    std::array<uint8_t, kFrameTagSize> tag{};
    std::memcpy(tag.data(), full.data(), tag.size());
    return tag;
}

}  // namespace

DirectionKeys::~DirectionKeys() {
    wipe_secret(encryption_key);
    wipe_secret(mac_key);
}

bool transport_seal_frame_into(DirectionKeys& keys, std::span<const uint8_t> payload, std::vector<uint8_t>& frame) {
    if (payload.empty() || payload.size() > kFrameMaxPayload) return false;
    const size_t n = payload.size();
    // Sized before any plaintext is copied in, so a reallocation frees only old ciphertext.
    frame.resize(4 + 8 + n + kFrameTagSize);
    const uint64_t s = keys.sequence++;
    put_u32(frame.data(), kFrameEncryptedFlag | static_cast<uint32_t>(n + kFrameOverhead));
    put_u64(frame.data() + 4, s);
    const std::span<uint8_t> ciphertext(frame.data() + 12, n);
    std::memcpy(ciphertext.data(), payload.data(), n);
    apply_keystream(keys.encryption_key, s, ciphertext);
    const auto tag = frame_tag(keys.mac_key, s, ciphertext);
    std::memcpy(frame.data() + 12 + n, tag.data(), tag.size());
    return true;
}

std::optional<std::vector<uint8_t>> transport_seal_frame(DirectionKeys& keys, std::span<const uint8_t> payload) {
    std::vector<uint8_t> frame;
    if (!transport_seal_frame_into(keys, payload, frame)) return std::nullopt;
    return frame;
}

namespace {

// Steps 1 to 4 of opening: the checks, then the sequence moves on. The ciphertext on success.
Result<std::span<const uint8_t>> check_body(DirectionKeys& keys, std::span<const uint8_t> body, uint64_t& sequence) {
    if (body.size() <= kFrameOverhead) return make_error(std::string(kErrTruncatedFrame));
    const uint64_t s = get_u64(body.data());
    if (s != keys.sequence) return make_error(std::string(kErrSequenceMismatch));
    const auto ciphertext = body.subspan(8, body.size() - kFrameOverhead);
    const auto tag = frame_tag(keys.mac_key, s, ciphertext);
    if (!constant_time_equal(tag, body.subspan(body.size() - kFrameTagSize))) {
        return make_error(std::string(kErrMacFailed));
    }
    keys.sequence = s + 1;
    sequence = s;
    return ciphertext;
}

}  // namespace

Result<std::vector<uint8_t>> transport_open_frame(DirectionKeys& keys, std::span<const uint8_t> body) {
    uint64_t s = 0;
    auto ciphertext = check_body(keys, body, s);
    if (!ciphertext) return forward_error(ciphertext.error());
    std::vector<uint8_t> plain(ciphertext->begin(), ciphertext->end());
    apply_keystream(keys.encryption_key, s, plain);
    return plain;
}

Result<std::span<uint8_t>> transport_open_frame_in_place(DirectionKeys& keys, std::span<uint8_t> body) {
    uint64_t s = 0;
    auto ciphertext = check_body(keys, body, s);
    if (!ciphertext) return forward_error(ciphertext.error());
    const std::span<uint8_t> plain = body.subspan(8, ciphertext->size());
    apply_keystream(keys.encryption_key, s, plain);
    return plain;
}

}  // namespace zo
