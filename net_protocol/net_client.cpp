// The session is not built yet: every client is offline.
#include "net_protocol/net_client.h"

namespace zo {

NetClient net_client_connect(const std::string&) {
    NetClient client;
    client.status = std::string(kNetStatusOffline);
    return client;
}

}  // namespace zo
