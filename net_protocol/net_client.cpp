// The session is not built yet: every client is offline.
#include "net_protocol/net_client.h"

namespace zo {

namespace {
constexpr const char* kOfflineStatus = "OFFLINE CAPTURE";
}

NetClient net_client_connect(const std::string& address) { return NetClient{address, false, kOfflineStatus}; }

}  // namespace zo
