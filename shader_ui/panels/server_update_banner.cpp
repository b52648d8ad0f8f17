#include "shader_ui/panels/server_update_banner.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "net_protocol/wire/message_records.h"
#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kDefaultMaintenanceTitle = "SERVER UPDATE & MAINTENANCE";
constexpr std::string_view kDefaultTitle = "ANNOUNCEMENT";

}  // namespace

std::optional<BannerView> server_banner_view(const ServerAnnouncement& a, float shown_at, float duration,
                                             float world_clock, int64_t now_ms) {
    const std::string_view title = trim_unicode_white_space(a.title);
    BannerView v;
    v.body = a.message;
    if (ascii_iequals(a.kind, "maintenance") && a.shutdown_at_ms != 0) {
        const uint64_t now = now_ms > 0 ? static_cast<uint64_t>(now_ms) : 0;
        const uint64_t r = a.shutdown_at_ms > now ? a.shutdown_at_ms - now : 0;
        if (r >= 1) {
            v.heading = fmt::format("{} IN {}s", title.empty() ? kDefaultMaintenanceTitle : title, (r + 999) / 1000);
        } else {
            v.heading = kBannerClosing;
        }
        v.pulse = 0.9f + 0.1f * std::sin(4.5f * world_clock);
        return v;
    }
    const float e = std::max(world_clock - shown_at, 0.0f);
    const float d = std::max(duration, 4.0f);
    if (!(e < d)) return std::nullopt;
    v.heading = title.empty() ? std::string(kDefaultTitle) : std::string(title);
    const float u = std::min(e / 0.35f, 1.0f);
    const float w = std::clamp((d - e) / 0.65f, 0.0f, 1.0f);
    const float t = std::min(u, w);
    v.alpha = t * t * (3.0f - 2.0f * t);
    if (v.alpha <= 0.01f) return std::nullopt;
    return v;
}

void hud_server_update_banner(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>&,
                              std::vector<UiRect>&, float W, float H, WorldState& world, glm::vec2) {
    if (!world.announcement) return;
    const HeldAnnouncement& held = *world.announcement;
    const std::optional<BannerView> view = server_banner_view(held.announcement, held.received_at, held.display_seconds,
                                                              world.world_clock, world.clock.unix_ms());
    if (!view) return;
    const float a = view->alpha;
    const float p = view->pulse;
    const float text_w = std::max(ui_measure_text(ui.text_atlas, 1, 17.5f, view->heading),
                                  ui_measure_text(ui.text_atlas, 0, 13.5f, view->body));
    const float width = std::max(std::round(std::min(std::max(W - 64.0f, 640.0f), text_w + 188.0f)), 640.0f);
    const float x = std::round((W - width) / 2.0f);
    const float y = std::round(std::clamp(0.145f * H, 108.0f, 172.0f));
    UiQuad q;
    q.rect = {x, y, width, 76.0f};
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = {0.036f, 0.033f, 0.03f, 0.94f * a};
    q.border_color = {0.92f, 0.75f, 0.39f, 0.94f * a};
    q.geom_params = {0.0f, 1.5f, 0.0f, 0.0f};
    q.shader_params = {0.0f, 1.0f, 0.0f, 0.0f};
    quads.push_back(q);
    ui_draw_text_fit_centered(ui, quads, view->heading, W / 2.0f, y + 25.0f, width - 72.0f, 1, 17.5f,
                              {0.985f * p, 0.835f * p, 0.465f * p, a}, true);
    ui_draw_text_fit_centered(ui, quads, view->body, W / 2.0f, y + 53.0f, width - 64.0f, 0, 13.5f,
                              {0.975f, 0.955f, 0.915f, 0.98f * a}, true);
}

}  // namespace zo
