// A chat line as the world logs it, for the chat tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "world_sim/chat_and_events.h"

namespace zo::test {

inline ChatLine chat_line(uint8_t kind, std::string text, uint64_t seq = 1, std::string sender = {}) {
    ChatLine l;
    l.kind = static_cast<ChatLineKind>(kind);
    l.text = std::move(text);
    l.seq = seq;
    l.sender = std::move(sender);
    return l;
}

}  // namespace zo::test
