// Server record decoding.
#include "net_protocol/wire/server_record.h"

#include "net_protocol/wire/wire_text.h"

namespace zo {

namespace {
constexpr std::string_view kEntityKindMonster = "monster";
}  // namespace

WireResult<ServerPacket> wire_decode_server_packet(std::span<const uint8_t> body) {
    return wire_decode<ServerPacket>(body);
}

bool entity_spawn_is_monster(const EntitySpawn& spawn) { return ascii_iequals(spawn.kind, kEntityKindMonster); }

}  // namespace zo
