// AUTH_RESULT and SERVER_ANNOUNCEMENT: entering the game with a character or deleting one resets
// the world before the account screens take the reply; announcements are held for the banner.
#include <algorithm>
#include <utility>

#include "world_sim/packet_sync_handlers.h"
#include "world_sim/world_state.h"
#include "world_sim/wire_text_caps.h"

namespace zo {
namespace {

constexpr std::string_view kCharEnterGame = "CHAR_ENTER_GAME";
constexpr std::string_view kDelete = "CHAR_DELETE";

}  // namespace

void sync_auth_result(WorldState& world, ServerPacket& p) {
    if (!p.auth_result) return;
    AuthResult& reply = *p.auth_result;
    ws_cap_wire_text(reply.character_name, kWireNameCap);
    ws_cap_wire_text(reply.message, kWireTextCap);
    ws_cap_wire_text(reply.reason, kWireTextCap);
    for (PlayerRecord& c : reply.characters) ws_cap_player_texts(c);
    if (reply.ok && reply.kind == kCharEnterGame) {
        ws_world_reset_session(world);
        auto chosen = std::find_if(reply.characters.begin(), reply.characters.end(),
                                   [&](const PlayerRecord& c) { return c.slot == reply.selected_slot; });
        if (chosen != reply.characters.end()) {
            world.local_player = *chosen;
            world.bonus_timer = static_cast<double>(chosen->vip_time_left);
            ++world.inventory_version;
        }
    } else if (reply.ok && reply.kind == kDelete) {
        ws_world_reset_session(world);
    }
    world.auth_replies.push_back(std::move(reply));
}

void sync_announcement(WorldState& world, ServerPacket& p) {
    if (!p.announcement) return;
    ServerAnnouncement& next = *p.announcement;
    ws_cap_announcement_texts(next);
    const auto& held = world.announcement;
    // A maintenance warning with a shutdown moment holds its place against every other kind.
    if (next.kind != kAnnouncementKindMaintenance && held && held->announcement.kind == kAnnouncementKindMaintenance &&
        held->announcement.shutdown_at_ms != 0) {
        return;
    }
    const float seconds = static_cast<float>(announcement_display_seconds(next));
    world.announcement = HeldAnnouncement{std::move(next), world.world_clock, seconds};
}

}  // namespace zo
