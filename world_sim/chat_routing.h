// Chat bubbles over speaking characters, and the route of a line the player typed: server commands,
// channel prefixes, the local echo in the message log, the recently-sent queue and the hero's bubble.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "platform/clock.h"
#include "world_sim/chat_and_events.h"

namespace zo {

struct WorldState;

inline constexpr size_t kChatBubbleLimit = 16;
inline constexpr float kChatBubbleSeconds = 5.5f;
// Longest text a bubble keeps, in bytes; a longer one is cut at a character boundary. Chat from the
// server has no length limit of its own.
inline constexpr size_t kChatBubbleTextLimit = 512;
inline constexpr size_t kChatSpeakerNameLimit = 64;
inline constexpr uint64_t kRecentChatWindowNs = 8'000'000'000;

// Shows or refreshes the bubble over a speaker; a blank message changes nothing.
void ws_show_chat_bubble(WorldState& world, int32_t speaker_id, bool hero, std::string speaker_name,
                         std::string text, ChatLineKind kind, uint8_t gm);
void ws_show_chat_bubble_plain(WorldState& world, int32_t speaker_id, bool hero, std::string speaker_name,
                               std::string text);

// Sends a typed line and logs it locally. Text that is not valid UTF-8 is refused whole.
void ws_send_chat_line(WorldState& world, std::string_view channel, std::string_view whisper_target,
                       std::string_view message, std::vector<std::string> linked_item_keys,
                       std::vector<ItemRecord> linked_items, const Clock& clock = system_clock_source());

// A line's channel and body after its typed prefix.
struct ChatRoute {
    std::string channel;
    std::string target;
    std::string body;
};
ChatRoute ws_route_chat_line(std::string_view trimmed_message, std::string_view tab_channel,
                             std::string_view tab_target, bool gm);

}  // namespace zo
