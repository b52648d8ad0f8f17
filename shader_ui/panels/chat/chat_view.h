// The chat panel's own record inside the UI state: its copy of the message log, the input being
// typed and the view switches; how it follows the world's log once a frame, which lines each tab
// and switch shows, and the text a line shows.
#pragma once

#include <algorithm>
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
inline constexpr uint8_t kChatLineKindAlert = 13;
inline constexpr uint64_t kChatScrollLimit = 600;  // rows
// A view line keeps at most this many bytes of text (the world's own cap), so that wrapping a line
// never costs more than wrapping a full chat message.
inline constexpr size_t kChatViewTextLimit = kChatLineTextLimit;
inline constexpr float kChatFadeRate = 11.0f;  // per second

// Send channels and filter tabs.
inline constexpr uint8_t kChatChannelNormal = 0;
inline constexpr uint8_t kChatChannelParty = 1;
inline constexpr uint8_t kChatChannelGuild = 2;
inline constexpr uint8_t kChatChannelAlliance = 3;
inline constexpr uint8_t kChatChannelWhisper = 4;
inline constexpr uint8_t kChatChannelPost = 5;
inline constexpr uint8_t kChatTabAll = 0;
inline constexpr uint8_t kChatTabChat = 1;
inline constexpr uint8_t kChatTabParty = 2;
inline constexpr uint8_t kChatTabGuild = 3;
inline constexpr uint8_t kChatTabWhisper = 4;
inline constexpr uint8_t kChatTabSystem = 5;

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
    // WhisperTo: the character name, held inline. The log registers a sender's click every frame
    // while the input frame shows, and a heap string there would allocate each frame.
    std::array<char, kChatNameLimit> name{};
    uint8_t name_size = 0;
};
static_assert(kChatNameLimit <= 255);

// The log cuts names to `kChatNameLimit` bytes, so none of its senders is cut here; a longer name
// is cut at a UTF-8 boundary.
inline void chat_event_set_name(ChatEvent& event, std::string_view name) {
    size_t n = std::min(name.size(), event.name.size());
    if (n < name.size()) {
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    std::copy_n(name.data(), n, event.name.data());
    event.name_size = static_cast<uint8_t>(n);
}
inline std::string_view chat_event_name(const ChatEvent& event) { return {event.name.data(), event.name_size}; }

struct ChatLinkEntry {
    std::string label;
    std::string key;
    ItemRecord item;
};

// One visible line as the panel last wrapped it: the key it was wrapped under and the byte ranges
// of its rows within `display`. Kept from frame to frame so that a steady log is not wrapped again.
struct ChatWrapEntry {
    uint64_t seq = 0;
    float width = 0.0f;
    float size = 0.0f;
    std::string display;                        // the line's display text
    std::string row_text;                       // the rows, one after another
    std::vector<std::array<uint32_t, 2>> rows;  // [begin, end) in `row_text`
};

// One row of the log: a wrapped piece of one visible line.
struct ChatRow {
    uint32_t line = 0;   // index into ChatView::lines
    uint32_t entry = 0;  // index into ChatView::wraps
    uint32_t piece = 0;  // index into the entry's rows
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

    // The panel's storage, reused every frame: the wrap cache (in visible order), its spare half,
    // the rows and a scratch text.
    std::vector<ChatWrapEntry> wraps;
    std::vector<ChatWrapEntry> wraps_spare;
    size_t wrap_count = 0;  // entries of `wraps` in use
    std::vector<ChatRow> rows;
    std::string scratch;
};

// A chat view in its initial state: one system line with the welcome text.
ChatView chat_welcome_line();

// Brings the view up to date with the world's log (fade, log restart, withdrawn lines, new lines,
// items that arrived after their line).
void chat_sync_frame(ChatView& chat, const WorldState& world, float dt);

// Whether the view's tab and category switches show the line.
bool chat_line_visible(const ChatView& chat, const ChatLine& line);

// Walks the view's lines oldest first and yields the visible ones. Yields a pointer into the view
// (valid until the view changes) rather than a copy, so that a frame's walk allocates nothing.
struct ChatVisibleLines {
    const ChatView* chat = nullptr;
    size_t next = 0;
};
const ChatLine* chat_lines_next_visible(ChatVisibleLines& it);

// "To {peer}: {text}" for a sent whisper, "{sender}: {text}" for chat with a sender, else the text.
std::string chat_line_display_text(const ChatLine& line);
// The same text written over `out` (its storage kept).
void chat_line_display_text_into(const ChatLine& line, std::string& out);

// "[" + "Exc Anc " / "Ancient " / "Exc " + name + " +level" / " xcount" + "]".
std::string item_chat_label(const ItemRecord& item);

struct WorldState;
// One chat event of a click region or a chat key; every event but None plays the click sound.
void chat_handle_event(ChatView& chat, const ChatEvent& event, WorldState& world);

}  // namespace zo
