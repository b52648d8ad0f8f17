// Items linked into the chat input: the label written into the message and the key sent with it.
#pragma once

#include <string>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct UiState;

inline constexpr size_t kChatLinkLimit = 4;

// The key a linked item travels under: its unique key, or for an item that exists only on this
// client (empty key, "offline_" or "proto_") "PROTO:{type}:{level}:{skill}:{luck}:{opt}:{exc}:{anc}".
// The server can only show a PROTO key; it proves no ownership.
std::string chat_link_key(const ItemRecord& item);

// Links the item into the message being typed (a fifth link drops the oldest, whose label stays in
// the text), writes its label when the message has room, and opens the input.
void chat_link_item(UiState& ui, const ItemRecord& item);

}  // namespace zo
