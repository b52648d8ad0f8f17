// The application object that the window event loop drives. Only what the engine run needs is
// declared so far; the window shell completes it.
#pragma once

#include <string>

namespace zo {

struct ClientApp {
    std::string realm_address;
    // The frame tick reported a boot failure (crash.txt and its box) and ended the loop.
    bool boot_failure_reported = false;
};

ClientApp client_app_new(std::string realm_address);

}  // namespace zo
