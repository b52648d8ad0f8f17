// Fuzzes the server record decoder as the reader thread calls it on every frame body: any input
// must decode or fail with an error kind, and a decoded record's canonical encoding must decode
// and encode to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net_protocol/wire/server_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto packet = zo::wire_decode_server_packet({data, size});
    if (!packet) return 0;
    // Readers accept over-long varints and writers emit the shortest, so the canonical form is
    // compared as bytes (NaN floats compare too).
    const auto canonical = zo::wire_encode(*packet);
    auto round = zo::wire_decode_server_packet(canonical);
    if (!round || zo::wire_encode(*round) != canonical) std::abort();
    return 0;
}
