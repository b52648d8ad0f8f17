// Fuzzes the player sync payload reader, the record with the most fields: any input must decode
// or fail with an error kind, and a decoded payload must encode back to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net_protocol/wire/player_sync.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zo::WireReader in = zo::wire_reader({data, size});
    auto payload = zo::wire_read_player_sync(in);
    if (!payload) return 0;
    // Readers accept over-long varints and writers emit the shortest, so the canonical form is
    // compared: it must decode and encode to itself (bytes, so NaN floats compare too).
    const auto canonical = zo::wire_encode(*payload);
    auto round = zo::wire_decode<std::optional<zo::PlayerSyncPayload>>(canonical);
    if (!round || zo::wire_encode(*round) != canonical) std::abort();
    return 0;
}
