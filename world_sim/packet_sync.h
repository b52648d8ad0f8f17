// Packet sync: once per frame, every server record received since the last frame is applied to the
// world, in the order of arrival: first the fields that count whatever the type, then the handler
// its type text selects.
#pragma once

namespace zo {

struct WorldState;

// Drains the connection's received records and applies them. Never fails; unknown types and
// records of another map are dropped as the stale rules say.
void ws_apply_server_packets(WorldState& world);

}  // namespace zo
