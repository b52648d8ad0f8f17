#include "shader_ui/panels/connection_notice.h"

#include <algorithm>
#include <cmath>

#include "net_protocol/net_client.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/server_update_banner.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kPlateHeight = 64.0f;
constexpr float kAnnouncementHeight = 76.0f;
constexpr float kGap = 10.0f;

bool announcement_shown(const WorldState& world) {
    if (!world.announcement) return false;
    const HeldAnnouncement& held = *world.announcement;
    return server_banner_view(held.announcement, held.received_at, held.display_seconds, world.world_clock,
                              world.clock.unix_ms())
        .has_value();
}

}  // namespace

bool connection_notice_shown(const WorldState& world) {
    return !ws_plays_offline(world.net) && (world.net.cached_online == 0 || net_uplink_slow(world.net));
}

void hud_connection_notice(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>&, std::vector<UiRect>&,
                           float W, float H, WorldState& world, glm::vec2) {
    if (!connection_notice_shown(world)) return;
    const bool interrupted = world.net.cached_online == 0;
    const std::string_view heading = interrupted ? kConnectionNoticeHeading : kSlowConnectionHeading;
    const std::string_view body = interrupted ? kConnectionNoticeBody : kSlowConnectionBody;
    const float text_w = std::max(ui_measure_text(ui.text_atlas, 1, 16.0f, heading),
                                  ui_measure_text(ui.text_atlas, 0, 13.0f, body));
    const float width = std::round(std::clamp(text_w + 96.0f, 420.0f, std::max(W - 64.0f, 420.0f)));
    const float x = std::round((W - width) / 2.0f);
    // Under the server's announcement when one shows, where that banner would stand otherwise.
    float y = std::round(std::clamp(0.145f * H, 108.0f, 172.0f));
    if (announcement_shown(world)) y += kAnnouncementHeight + kGap;
    const float clock = std::isfinite(world.world_clock) ? world.world_clock : 0.0f;
    const float pulse = 0.86f + 0.14f * std::sin(3.2f * clock);
    UiQuad q;
    q.rect = {x, y, width, kPlateHeight};
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = {0.05f, 0.03f, 0.026f, 0.94f};
    q.border_color = {0.96f, 0.52f, 0.42f, 0.94f};
    q.geom_params = {0.0f, 1.5f, 0.0f, 0.0f};
    q.shader_params = {0.0f, 1.0f, 0.0f, 0.0f};
    quads.push_back(q);
    ui_draw_text_fit_centered(ui, quads, heading, W / 2.0f, y + 22.0f, width - 48.0f, 1, 16.0f,
                              {0.99f * pulse, 0.62f * pulse, 0.5f * pulse, 1.0f}, true);
    ui_draw_text_fit_centered(ui, quads, body, W / 2.0f, y + 45.0f, width - 40.0f, 0, 13.0f,
                              {0.975f, 0.955f, 0.915f, 0.98f}, true);
}

}  // namespace zo
