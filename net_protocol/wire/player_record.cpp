// Player record reading.
#include "net_protocol/wire/player_record.h"

namespace zo {

WireResult<PlayerRecord> wire_read_player_record(WireReader& in) { return wire_read<PlayerRecord>(in); }

WireResult<std::vector<PlayerRecord>> wire_read_player_record_list(WireReader& in) {
    return wire_read<std::vector<PlayerRecord>>(in);
}

WireResult<std::array<std::string, 5>> wire_read_text5(WireReader& in) {
    return wire_read<std::array<std::string, 5>>(in);
}
WireResult<std::array<uint8_t, 8>> wire_read_byte8(WireReader& in) { return wire_read<std::array<uint8_t, 8>>(in); }
WireResult<std::array<uint32_t, 5>> wire_read_u32x5(WireReader& in) {
    return wire_read<std::array<uint32_t, 5>>(in);
}
WireResult<std::array<uint32_t, 11>> wire_read_u32x11(WireReader& in) {
    return wire_read<std::array<uint32_t, 11>>(in);
}
WireResult<std::vector<std::array<uint8_t, 2>>> wire_read_byte_pair_list(WireReader& in) {
    return wire_read<std::vector<std::array<uint8_t, 2>>>(in);
}

}  // namespace zo
