// What the connection thread tells the main loop about the link beyond "connected": a realm that
// keeps the connection but does not answer, requests waiting behind a slow uplink, a request held
// for the next connection, and chat lines that were taken but never written.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zo {

// A chat request the connection thread knows was not sent: its number in the queue's order
// (counted from 1, as NetClient::queued counts) and its message.
struct UnsentChat {
    uint64_t number = 0;
    std::string text;
};

struct NetLinkState {
    std::atomic<bool> realm_silent{false};
    std::atomic<bool> uplink_slow{false};
    std::atomic<bool> request_held{false};
    std::mutex mutex;  // guards unsent_chat
    std::vector<UnsentChat> unsent_chat;
};

}  // namespace zo
