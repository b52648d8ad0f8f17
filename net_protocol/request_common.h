// What every request builder shares: the blank request and the hand-off to the request queue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "net_protocol/net_client.h"
#include "net_protocol/request_actions.h"
#include "platform/utf8.h"
#include "net_protocol/wire/client_record.h"

namespace zo {

// The blank request: field 2 = 1, field 6 = -1, everything else empty, zero or absent.
inline ClientPacket blank_request(std::string_view action) {
    ClientPacket p;
    p.action = std::string(action);
    return p;
}

// Queues the request. A closed queue (the connection thread has ended) drops it: requests are
// fire-and-forget. A world request outside a session in the world is not queued: a realm takes
// none before the session has signed in and entered. Never logs the request, which may hold the
// password.
inline bool enqueue_request(const NetClient& net, ClientPacket&& packet) {
    if (!net.requests) return false;
    if (!net_is_account_action(packet.action) && !net_world_open(net)) return false;
    if (!net.requests->send(std::move(packet))) return false;
    if (net.queued) net.queued->fetch_add(1);
    return true;
}

inline std::string trimmed_text(std::string_view text) { return std::string(trim_unicode_white_space(text)); }

// An optional target cell travels as field 35 (the cell) and field 36 (present or not).
inline void set_target_cell(ClientPacket& p, std::optional<uint16_t> cell) {
    p.cell_or_id = cell.value_or(0);
    p.item_flag = cell ? 1 : 0;
}

// Two u8 choices packed into one u16: the first in the low byte.
inline uint16_t pack_two_bytes(uint8_t first, uint8_t second) {
    return static_cast<uint16_t>(first | (second << 8));
}

inline constexpr uint8_t kMaxCharacterSlot = 4;
inline uint8_t capped_slot(uint8_t slot) { return slot < kMaxCharacterSlot ? slot : kMaxCharacterSlot; }

}  // namespace zo
