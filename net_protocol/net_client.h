// The connection object. Only the flags the application shell reads are declared so far.
#pragma once

#include <string>

namespace zo {

struct NetClient {
    bool online = false;           // playing against a server (clear while offline)
    bool realm_reachable = false;  // the server answered the reachability probe
};

// Connects to the realm; an address that cannot be used gives an offline client. Never fails.
NetClient net_client_connect(const std::string& address);

}  // namespace zo
