// Items linked into the chat input.
#pragma once

#include "net_protocol/wire/item_record.h"

namespace zo {

struct UiState;

inline constexpr size_t kChatLinkLimit = 4;

// Adds the item to the chat input's links (at most 4) and opens the input.
// Least form: no label formatting and no duplicate check; the chat owner adds them.
void chat_link_item(UiState& ui, const ItemRecord& item);

}  // namespace zo
