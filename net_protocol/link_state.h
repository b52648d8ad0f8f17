// What the connection thread tells the main loop about the link beyond "connected": a realm that
// keeps the connection but does not answer, requests waiting behind a slow uplink, a request held
// for the next connection, chat lines that were taken but never reached the realm, and requests
// the realm never answered.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net_protocol/request_ledger.h"

namespace zo {

// A chat request the connection thread knows was not sent: its number in the queue's order
// (counted from 1, as NetClient::queued counts) and its message.
struct UnsentChat {
    uint64_t number = 0;
    std::string text;
    bool written = false;  // written before a drop, and its echo had not come
};

// A request the realm did not answer: given up after waiting while the realm sent other records,
// or written (or waiting to be) when the connection dropped.
struct LostRequest {
    LedgerRequest request = LedgerRequest::Attack;
    int64_t key = 0;  // the attack's target, the pick-up's loot id
    bool dropped = false;
};

struct NetLinkState {
    std::atomic<bool> realm_silent{false};
    std::atomic<bool> uplink_slow{false};
    std::atomic<bool> request_held{false};
    std::mutex mutex;  // guards unsent_chat and lost_requests
    std::vector<UnsentChat> unsent_chat;
    std::vector<LostRequest> lost_requests;
};

}  // namespace zo
