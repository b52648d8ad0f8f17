// Short-lived messages: one chat line, a realm-wide announcement and a chaos machine preview, with
// the banner's and the preview's display rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct ChatMessageRecord {
    std::string channel;
    std::string sender;
    int32_t speaker_id = 0;
    std::string peer;
    std::string message;
    bool message_flag = false;
    std::vector<ItemRecord> linked_items;

    bool operator==(const ChatMessageRecord&) const = default;
};
template <typename V>
void visit_fields(ChatMessageRecord& r, V& v) {
    v(r.channel);
    v(r.sender);
    v(r.speaker_id);
    v(r.peer);
    v(r.message);
    v(r.message_flag);
    v(r.linked_items);
}

struct ServerAnnouncement {
    std::string kind;
    std::string title;
    std::string message;
    uint64_t shutdown_at_ms = 0;
    uint16_t display_seconds = 0;

    bool operator==(const ServerAnnouncement&) const = default;
};
template <typename V>
void visit_fields(ServerAnnouncement& r, V& v) {
    v(r.kind);
    v(r.title);
    v(r.message);
    v(r.shutdown_at_ms);
    v(r.display_seconds);
}

struct ChaosPreview {
    uint32_t request_id = 0;
    bool ok = false;
    std::string preview_text;
    std::string output_name;
    uint8_t success_chance = 0;
    uint8_t vip_bonus = 0;
    int64_t mix_fee = 0;
    std::string reason;

    bool operator==(const ChaosPreview&) const = default;
};
template <typename V>
void visit_fields(ChaosPreview& r, V& v) {
    v(r.request_id);
    v(r.ok);
    v(r.preview_text);
    v(r.output_name);
    v(r.success_chance);
    v(r.vip_bonus);
    v(r.mix_fee);
    v(r.reason);
}

WireResult<std::optional<ChatMessageRecord>> wire_read_chat_message(WireReader& in);
WireResult<std::optional<ChaosPreview>> wire_read_chaos_preview(WireReader& in);
WireResult<std::optional<ServerAnnouncement>> wire_read_server_announcement(WireReader& in);

inline constexpr std::string_view kAnnouncementKindMaintenance = "MAINTENANCE";
inline constexpr std::string_view kAnnouncementDefaultTitle = "ANNOUNCEMENT";
inline constexpr std::string_view kMaintenanceDefaultTitle = "SERVER UPDATE & MAINTENANCE";
inline constexpr std::string_view kMaintenanceClosingHeadline = "SERVER UPDATE \u2014 CLOSING CONNECTION...";

// A maintenance warning by kind (ASCII case-insensitive) with a shutdown moment: shown with a
// countdown while held, instead of for its display time.
bool announcement_has_countdown(const ServerAnnouncement& a);
// Seconds an ordinary announcement stays up: `display_seconds` clamped to 4..90.
uint16_t announcement_display_seconds(const ServerAnnouncement& a);
// The banner headline at wall-clock `now_ms` (Unix milliseconds): the trimmed title or its
// default; for a countdown "{} IN {}s" with started seconds counted whole, then the closing line.
std::string announcement_headline(const ServerAnnouncement& a, uint64_t now_ms);

// "SUCCESS CHANCE (+{}% VIP)" or "SUCCESS CHANCE"; the bar fill (chance capped at 100) over 100;
// the fee shown (negative as 0).
std::string chaos_preview_chance_label(const ChaosPreview& p);
float chaos_preview_chance_fill(const ChaosPreview& p);
int64_t chaos_preview_fee_shown(const ChaosPreview& p);

}  // namespace zo
