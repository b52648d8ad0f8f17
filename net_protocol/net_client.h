// The client connection object handed to the world state.
#pragma once

#include <string>

namespace zo {

struct NetClient {
    std::string address;
    bool online = false;  // a connection thread runs
    std::string status;
};

// Connects to the realm; an address that cannot be used gives an offline client. Never fails.
NetClient net_client_connect(const std::string& address);

}  // namespace zo
