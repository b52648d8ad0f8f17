// The ledger of one connection: every request written that the realm answers, when it went out and
// what answers it. The reader crosses requests off as their answers come; the connection thread
// reads from it how late answers come, gives up on one that waits too long while the realm sends
// other records, and knows at a drop which requests may never have reached the realm.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/wire/client_record.h"
#include "net_protocol/wire/server_record.h"

namespace zo {

// The requests the ledger keeps. Chat lines are kept only to know, at a drop, whether their echo
// had come; nothing is given up or measured by them.
enum class LedgerRequest : uint8_t { Attack, Pickup, Talk, Warp, Purchase, Sale, Buyback, SyncRequest, Chat };

struct LedgerEntry {
    LedgerRequest request = LedgerRequest::Attack;
    uint64_t number = 0;  // in the queue's order, as NetClient::queued counts
    int64_t key = 0;      // the attack's target, the pick-up's loot id
    std::string text;     // the chat line, the action of a PLAYER_SYNC answer
    std::chrono::steady_clock::time_point written{};
    uint64_t packets_then = 0;  // records received on the connection when it was written
};

struct RequestLedger {
    std::vector<LedgerEntry> waiting;  // oldest first
    // How long the newest answer took; taken by the connection thread.
    std::optional<std::chrono::steady_clock::duration> answer_wait;
};

// The request a packet is, when the realm answers it. An attack is kept when it names a monster
// (id 1 or above) and carries a damage figure: a support cast reports no damage and is answered
// by nothing of its own.
std::optional<LedgerRequest> ledger_request_of(const ClientPacket& packet);
// Chat lines are kept only for the drop.
bool ledger_request_is_timed(LedgerRequest request);

// A request is about to be written; `packets` is the reader's count then. Noted before the write,
// as its answer may be read before the write returns.
void ledger_note_written(RequestLedger& ledger, const ClientPacket& packet, uint64_t number,
                         std::chrono::steady_clock::time_point now, uint64_t packets);
// A request noted and then not written (its write failed): no longer waits.
void ledger_forget(RequestLedger& ledger, uint64_t number);
// Crosses off what `packet` answers; notes the wait of each answered timed request.
void ledger_note_received(RequestLedger& ledger, const ServerPacket& packet, std::chrono::steady_clock::time_point now);
// The oldest timed request still waiting, if any.
const LedgerEntry* ledger_oldest_timed(const RequestLedger& ledger);
// Takes the timed requests that have waited `limit` or longer while records arrived after them
// (`packets` is the reader's count now): a realm that sends nothing is the silence watch's.
std::vector<LedgerEntry> ledger_take_overdue(RequestLedger& ledger, std::chrono::steady_clock::time_point now,
                                             std::chrono::steady_clock::duration limit, uint64_t packets);

}  // namespace zo
