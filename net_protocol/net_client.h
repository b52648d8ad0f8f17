// The connection object. Only the flags the application shell reads are declared so far.
#pragma once

namespace zo {

struct NetClient {
    bool online = false;           // playing against a server (clear while offline)
    bool realm_reachable = false;  // the server answered the reachability probe
};

}  // namespace zo
