// Chat, announcement and chaos preview records: readers and display rules.
#include "net_protocol/wire/message_records.h"

#include <algorithm>

#include <fmt/format.h>

#include "net_protocol/wire/wire_text.h"

namespace zo {

namespace {
constexpr std::string_view kMaintenanceCountdownHeadline = "{} IN {}s";
constexpr std::string_view kChaosChanceVipLabel = "SUCCESS CHANCE (+{}% VIP)";
constexpr std::string_view kChaosChanceLabel = "SUCCESS CHANCE";
}  // namespace

WireResult<std::optional<ChatMessageRecord>> wire_read_chat_message(WireReader& in) {
    return wire_read<std::optional<ChatMessageRecord>>(in);
}
WireResult<std::optional<ChaosPreview>> wire_read_chaos_preview(WireReader& in) {
    return wire_read<std::optional<ChaosPreview>>(in);
}
WireResult<std::optional<ServerAnnouncement>> wire_read_server_announcement(WireReader& in) {
    return wire_read<std::optional<ServerAnnouncement>>(in);
}

bool announcement_has_countdown(const ServerAnnouncement& a) {
    return a.shutdown_at_ms != 0 && ascii_iequals(a.kind, kAnnouncementKindMaintenance);
}

uint16_t announcement_display_seconds(const ServerAnnouncement& a) {
    return std::clamp<uint16_t>(a.display_seconds, 4, 90);
}

std::string announcement_headline(const ServerAnnouncement& a, uint64_t now_ms) {
    const bool maintenance = ascii_iequals(a.kind, kAnnouncementKindMaintenance);
    std::string_view title = trim_blanks(a.title);
    if (title.empty()) title = maintenance ? kMaintenanceDefaultTitle : kAnnouncementDefaultTitle;
    if (!announcement_has_countdown(a)) return std::string(title);
    if (a.shutdown_at_ms <= now_ms) return std::string(kMaintenanceClosingHeadline);
    const uint64_t left_ms = a.shutdown_at_ms - now_ms;
    return fmt::format(kMaintenanceCountdownHeadline, title, (left_ms + 999) / 1000);
}

std::string chaos_preview_chance_label(const ChaosPreview& p) {
    if (p.vip_bonus != 0) return fmt::format(kChaosChanceVipLabel, p.vip_bonus);
    return std::string(kChaosChanceLabel);
}

float chaos_preview_chance_fill(const ChaosPreview& p) {
    return static_cast<float>(std::min<uint8_t>(p.success_chance, 100)) / 100.0f;
}

int64_t chaos_preview_fee_shown(const ChaosPreview& p) { return std::max<int64_t>(p.mix_fee, 0); }

}  // namespace zo
