#include "net_protocol/request_builders.h"

namespace zo {

// The request channel is not built yet: nothing can be sent.
void net_send_item_drop_ground(NetClient& net, std::string_view item_uid, int32_t column, int32_t row) {
    (void)net;
    (void)item_uid;
    (void)column;
    (void)row;
}

}  // namespace zo
