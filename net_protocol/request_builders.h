// One request builder per client action.
#pragma once

#include <cstdint>
#include <string_view>

#include "net_protocol/net_client.h"

namespace zo {

// ITEM_DROP_GROUND: puts a bag item on the ground at a tile. Nothing is sent while offline.
void net_send_item_drop_ground(NetClient& net, std::string_view item_uid, int32_t column, int32_t row);

}  // namespace zo
