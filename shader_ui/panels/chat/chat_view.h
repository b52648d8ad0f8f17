// The chat panel's own record inside the UI state: its copy of the message log, the input being
// typed and the view switches. The chat Parts fill in its behaviour; the UI core creates it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "world_sim/world_state.h"

namespace zo {

inline constexpr std::string_view kChatWelcomeText =
    "Welcome to VardoZo \u2014 Press [Enter] to chat, [Alt+Click] item to link, [F5] Color Strips.";
inline constexpr size_t kChatViewLineCapacity = 600;
inline constexpr size_t kChatHistoryCapacity = 32;
inline constexpr uint8_t kChatLineKindSystem = 12;

// What a chat click or key asks for (carried by UI action 169).
enum class ChatEventKind : uint8_t {
    None = 0,
    SelectTab = 1,
    CycleChannel = 2,
    ToggleColorStrips = 3,
    TogglePinned = 4,
    TogglePost = 5,
    ToggleItems = 6,
    ToggleZen = 7,
    ToggleExp = 8,
    ToggleSystem = 9,
    ToggleLog = 10,
    BeginResize = 11,
    OpenAndShowLog = 12,
    OpenInput = 13,
    OpenWhisperId = 14,
    Submit = 15,
    WhisperTo = 16,
};

struct ChatEvent {
    ChatEventKind kind = ChatEventKind::None;
    uint8_t tab = 0;          // SelectTab
    float pointer_y = 0.0f;   // BeginResize
    std::string name;         // WhisperTo
};

struct ChatLinkEntry {
    std::string label;
    std::string key;
    ItemRecord item;
};

struct ChatView {
    std::deque<ChatLine> lines;  // oldest first, at most 600
    uint64_t last_seq = 0;
    std::string last_whisperer;
    std::string whisper_target;
    std::string message;
    std::deque<std::string> history;  // at most 32
    std::optional<size_t> history_cursor;
    std::vector<ChatLinkEntry> links;  // at most 4
    uint64_t visible_lines = 13;
    uint64_t resize_start_lines = 13;
    float resize_start_y = 0.0f;
    uint64_t scroll = 0;
    uint64_t max_scroll = 0;
    std::array<float, 4> log_rect{};
    std::array<float, 4> resize_rect{};
    float fade = 0.0f;
    bool color_strips = true;
    bool frame_pinned = false;
    bool resizing = false;
    bool log_visible = true;
    bool show_post = true;
    bool show_items = true;
    bool show_zen = true;
    bool show_exp = true;
    bool show_system = true;
    bool input_open = false;
    bool whisper_focus = false;
    uint8_t tab = 0;
    uint8_t channel = 0;
};

// A chat view in its initial state: one system line with the welcome text.
ChatView chat_welcome_line();

struct WorldState;
// One chat event of the chat window.
// Least form: the view's own switches, tab, channel, input and whisper target; the chat window's
// owner adds sending, resizing and the whisper-id prompt.
void chat_handle_event(ChatView& chat, const ChatEvent& event, WorldState& world);

}  // namespace zo
