// Feeds frames through the reader's frame loop as the socket would deliver them. The first byte picks
// the mode: even, the rest is the raw byte stream (length words, bodies, tags as the peer sends
// them); odd, the rest is a list of payloads (u16 length, then the bytes), each sealed with the
// loop's keys, so the packet decoder sees authentic plaintexts. With bit value 2 also set, each
// length is followed by a byte e, and zero bytes are appended to that payload: e of them below 232,
// else 2^(e - 232) - 1, up to a whole 8 MiB frame (zeros decode as empty texts and records: the
// costliest input per byte; most fills stay small so that most inputs stay quick). The second byte
// sets the read size. Run with -malloc_limit_mb=128 (frame_reader_fuzz.options):
// no decode may allocate past its 64 MiB cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include "net_protocol/frame_cipher.h"
#include "net_protocol/reader_thread.h"
#include "net_protocol/transport_constants.h"

namespace {

zo::DirectionKeys fuzz_keys() {
    zo::DirectionKeys k;
    k.encryption_key.fill(0x42);
    k.mac_key.fill(0x24);
    return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool sealed = data[0] & 1;
    const bool zero_fill = data[0] & 2;
    const size_t chunk = static_cast<size_t>(data[1]) + 1;
    std::vector<uint8_t> stream;
    size_t frames = 0;
    if (sealed) {
        zo::DirectionKeys sealer = fuzz_keys();
        std::vector<uint8_t> payload;
        const size_t head = zero_fill ? 3 : 2;
        for (size_t pos = 2; pos + head <= size;) {
            const size_t len = std::min<size_t>(data[pos] | data[pos + 1] << 8, size - pos - head);
            const uint8_t e = zero_fill ? data[pos + 2] : 0;
            const size_t zeros = e < 232 ? e : (size_t{1} << (e - 232)) - 1;
            pos += head;
            payload.assign(data + pos, data + pos + len);
            payload.resize(std::min(len + zeros, zo::kFrameMaxPayload), 0);
            if (auto frame = zo::transport_seal_frame(sealer, payload)) {
                stream.insert(stream.end(), frame->begin(), frame->end());
                ++frames;
            }
            pos += len;
        }
    } else {
        stream.assign(data + 2, data + size);
    }

    size_t at = 0;
    const zo::FrameByteSource source = [&](std::span<uint8_t> out) -> zo::Result<size_t> {
        const size_t n = std::min({out.size(), chunk, stream.size() - at});
        if (n > 0) std::memcpy(out.data(), stream.data() + at, n);
        at += n;
        return n;
    };
    auto [tx, rx] = zo::make_channel<zo::ServerPacket>();
    zo::DirectionKeys keys = fuzz_keys();
    const auto end = zo::net_read_frames(source, tx, keys);
    if (!end.queue_open) std::abort();  // the receiver is alive throughout
    size_t packets = 0;
    while (rx.try_recv()) ++packets;
    // One packet per opened frame, except a last one whose plaintext did not decode.
    if (packets != keys.sequence && packets + 1 != keys.sequence) std::abort();
    if (sealed && packets > frames) std::abort();
    return 0;
}
