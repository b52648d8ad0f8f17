// What the client tells the player in words (the message log, the on-screen notices and the centre
// banner) and the small queues that carry world signals to the UI: UI events, chat bubbles and the
// chat lines this client sent itself; the route of a typed chat line; the timed world events.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "net_protocol/wire/event_tracker_records.h"
#include "net_protocol/link_state.h"
#include "net_protocol/wire/item_record.h"
#include "platform/clock.h"
#include "world_sim/wire_text_caps.h"

namespace zo {

struct WorldState;

// Kinds 0 to 7 are chat kinds; 8 to 13 are system kinds, which a full log gives up first.
enum class ChatLineKind : uint8_t {
    Chat = 0,
    Party = 1,
    Guild = 2,
    Alliance = 3,
    WhisperIn = 4,
    WhisperOut = 5,
    Post = 6,
    Gm = 7,
    Loot = 8,
    Exp = 9,
    Upgrade = 10,
    Failure = 11,
    System = 12,
    Alert = 13,
};

constexpr bool chat_line_kind_is_system(ChatLineKind kind) { return static_cast<uint8_t>(kind) > 7; }

// The label the chat view prints in front of a line; a loot line reads "ZEN" when its text
// mentions zen. Unknown kinds have no tag.
std::string_view chat_line_kind_tag(ChatLineKind kind, std::string_view text);

// The line a typed chat line leaves when it could not be sent, followed by the line itself.
inline constexpr std::string_view kChatNotSentPrefix = "Not sent \u2014 the realm is not answering: ";
// A request the realm left unanswered, and one a drop cut, followed by the action's name.
inline constexpr std::string_view kLostRequestUnansweredFormat = "The realm did not answer the {}";
inline constexpr std::string_view kLostRequestDroppedFormat = "The {} did not happen: the connection dropped";

struct ChatLine {
    std::string sender;  // empty for system lines
    std::string peer;    // the recipient of a sent whisper
    std::string text;    // trimmed
    std::vector<ItemRecord> items;
    uint64_t seq = 0;  // unique and increasing for the whole run
    uint8_t message_flag = 0;
    uint8_t quiet = 0;
    ChatLineKind kind = ChatLineKind::Chat;
};

struct Notice {
    std::string text;
    float age = 0.0f;  // seconds since it was pushed
    uint8_t is_error = 0;
};

struct CenterBanner {
    std::string text;
    uint8_t soft = 0;  // 1: a later ordinary notice may replace it at once
    float seconds_left = 0.0f;
};

inline constexpr size_t kMessageLogCapacity = 600;

// What the message log's writer keeps about the system lines so that eviction does not scan the
// whole log on every push. Lines are appended in sequence order.
struct MessageLogIndex {
    uint32_t system_lines = 0;      // lines of a system kind in the log
    uint64_t oldest_system_seq = 0;  // the oldest of them; 0 when not known
};
inline constexpr size_t kNoticeRoom = 8;
inline constexpr size_t kNoticeLimit = 6;
inline constexpr float kNoticeLifetime = 6.0f;
inline constexpr float kErrorBannerSeconds = 5.2f;
inline constexpr float kSoftBannerSeconds = 4.0f;

// World-to-UI signal; the UI and the audio react to its kind.
struct UiEvent {
    uint8_t kind = 0;
    uint8_t flag = 0;
    int16_t value = 0;
    glm::vec3 position{};  // x, height, y
    std::optional<std::string> text;
};
inline constexpr size_t kUiEventLimit = 48;
inline constexpr size_t kUiEventRoom = 32;

struct ChatBubble {
    std::string speaker_name;
    std::string text;
    int32_t speaker_id = 0;
    float timer = 0.0f;
    uint8_t hero = 0;
    uint8_t gm = 0;
    ChatLineKind kind = ChatLineKind::Chat;
};

// A chat line this client sent and logged itself; echoes and error replies are matched against it.
struct RecentChat {
    std::string channel;
    std::string text;
    uint64_t sent_ns = 0;  // steady clock
    uint64_t seq = 0;      // of the logged line
};
inline constexpr size_t kRecentChatRoom = 16;
inline constexpr size_t kRetractedChatRoom = 8;

// Longest text a log line keeps, in bytes, and longest sender or peer name; longer ones are cut at
// a character boundary. Chat from the server has no length limit of its own, so every line is
// bounded where it is stored.
inline constexpr size_t kChatLineTextLimit = 512;
inline constexpr size_t kChatNameLimit = kWireNameCap;

// The one writer of the message log: caps the line's texts, makes room (while the log holds 600
// lines or more it removes the oldest system line, or the oldest line when there is none), then
// appends the line.
void ws_message_log_append(WorldState& world, ChatLine line);

// Takes the line with that sequence number out of the log; the other lines keep their order.
// Returns whether a line was removed.
bool ws_message_log_remove(WorldState& world, uint64_t seq);

// Appends a system line (no sender, no peer). A blank text adds nothing and takes no sequence
// number.
void ws_log_line(WorldState& world, ChatLineKind kind, std::string text, uint8_t quiet, std::vector<ItemRecord> items);

// Shows a notice, logs it and decides about the centre banner; a blank text changes nothing.
void ws_notice_push(WorldState& world, std::string text, ChatLineKind kind, bool is_error, bool quiet);
void ws_notice_push_str(WorldState& world, std::string_view text, ChatLineKind kind, bool is_error);

// `found` when present; otherwise the rest of a line that begins with "/pm ".
std::optional<std::string> ws_strip_pm_prefix(std::optional<std::string> found, std::string_view line);

// The world tick's aging of the banner and the notices, with the tick's clamped frame time.
void ws_age_banner_and_notices(WorldState& world, float dt);

// Appends an event; when 48 are queued the oldest goes first.
void ws_push_ui_event(WorldState& world, UiEvent event);
// A cue with only its kind set (the click, the error buzz, the reveal sounds).
inline UiEvent ui_sound_event(uint8_t kind) {
    UiEvent e;
    e.kind = kind;
    return e;
}

// ---- Chat bubbles and typed lines ----

inline constexpr size_t kChatBubbleLimit = 16;
inline constexpr float kChatBubbleSeconds = 5.5f;
// Longest text a bubble keeps, in bytes; a longer one is cut at a character boundary.
inline constexpr size_t kChatBubbleTextLimit = kChatLineTextLimit;
inline constexpr size_t kChatSpeakerNameLimit = kChatNameLimit;
inline constexpr uint64_t kRecentChatWindowNs = 8'000'000'000;

// Shows or refreshes the bubble over a speaker; a blank message changes nothing.
void ws_show_chat_bubble(WorldState& world, int32_t speaker_id, bool hero, std::string speaker_name,
                         std::string text, ChatLineKind kind, uint8_t gm);
void ws_show_chat_bubble_plain(WorldState& world, int32_t speaker_id, bool hero, std::string speaker_name,
                               std::string text);

// Sends a typed line and logs it locally. Text that is not valid UTF-8 is refused whole.
// A line that did not reach the realm, shown as such (with the reason) and logged by its length.
void ws_show_chat_not_sent(WorldState& world, std::string_view trimmed);
// The lines the connection lost (queued when it went, or written and not echoed), each shown as not
// sent; a command written is not, as the realm answers commands without an echo.
void ws_note_unsent_chat(WorldState& world);
// The requests the realm did not answer, each told in a system line naming the action; a blow the
// hero waits on is waited on no more.
void ws_note_lost_requests(WorldState& world);
// The lines that tell them.
std::string ws_lost_request_text(const LostRequest& lost);
void ws_send_chat_line(WorldState& world, std::string_view channel, std::string_view whisper_target,
                       std::string_view message, std::vector<std::string> linked_item_keys,
                       std::vector<ItemRecord> linked_items);

// A line's channel and body after its typed prefix.
struct ChatRoute {
    std::string channel;
    std::string target;
    std::string body;
};
ChatRoute ws_route_chat_line(std::string_view trimmed_message, std::string_view tab_channel,
                             std::string_view tab_target, bool gm);

// ---- Event tracker and the rotating world event ----

// Row fields under this simulation's names: the map key for the panel's teleport travels as
// `event_text_b`, the level text of a boss as `level_text`, "text A" as `event_text_a`.
std::vector<EventTrackerEntry> ws_event_tracker_rows(const WorldState& world);
// The same rows written over `rows`, whose strings and lists keep their storage: a caller that
// builds the list every frame allocates only when the rows grow.
void ws_event_tracker_rows(const WorldState& world, std::vector<EventTrackerEntry>& rows);
// The built-in schedule at a time in seconds since 1970 (UTC): four invasions, then 24 mini-bosses.
std::vector<EventTrackerEntry> ws_builtin_event_rows(int64_t unix_seconds);

struct RotatingEvent {
    std::string_view name;
    int32_t map_id = 0;
    uint16_t seconds_left = 0;  // 1..1200
};
RotatingEvent ws_rotating_event_now(const Clock& clock = system_clock_source());
RotatingEvent ws_rotating_event_at(int64_t unix_seconds);

// Whole seconds of a clock reading in milliseconds since 1970; before 1970 counts as 0.
int64_t ws_unix_seconds(const Clock& clock);

}  // namespace zo
