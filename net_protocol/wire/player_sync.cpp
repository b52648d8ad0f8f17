// Account reply and player sync payload reading.
#include "net_protocol/wire/player_sync.h"

namespace zo {

WireResult<std::optional<AuthResult>> wire_read_auth_result(WireReader& in) {
    return wire_read<std::optional<AuthResult>>(in);
}

WireResult<std::optional<PlayerSyncPayload>> wire_read_player_sync(WireReader& in) {
    return wire_read<std::optional<PlayerSyncPayload>>(in);
}

}  // namespace zo
