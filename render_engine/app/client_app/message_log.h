// The application layer's writes into the world's message log, notice queue and centre banner.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "world_sim/world_state.h"

namespace zo {

inline constexpr std::string_view kHelperDisabledInEventNotice = "ZO Helper is disabled inside Vodirov Izevud.";

// Appends a trimmed line with its sender and peer; a blank text adds nothing and takes no sequence
// number. A full log drops its oldest system line first, as every writer of the log does.
void app_push_chat_line(WorldState& world, uint8_t kind, std::string sender, std::string peer, std::string text,
                        uint8_t flag, std::vector<ItemRecord> items);

void notice_helper_disabled_in_event(WorldState& world);

}  // namespace zo
