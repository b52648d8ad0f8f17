#include "shader_ui/panels/server_update_banner.h"

#include <gtest/gtest.h>

#include <memory>

#include "net_protocol/wire/message_records.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ServerAnnouncement announcement(std::string kind, std::string title, uint64_t deadline) {
    ServerAnnouncement a;
    a.kind = std::move(kind);
    a.title = std::move(title);
    a.message = "Body";
    a.shutdown_at_ms = deadline;
    return a;
}

TEST(ServerUpdateBanner, MaintenanceCountsDownThenCloses) {
    const int64_t now = 1'700'000'000'000;
    const uint64_t n = static_cast<uint64_t>(now);
    auto view = server_banner_view(announcement("MainTenance", "  ", n + 1500), 0, 0, 0, now);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->heading, "SERVER UPDATE & MAINTENANCE IN 2s");
    EXPECT_EQ(view->alpha, 1.0f);
    view = server_banner_view(announcement("maintenance", "PATCH", n - 10), 0, 0, 0, now);
    EXPECT_EQ(view->heading, kBannerClosing);
    // A maintenance notice without a deadline is a timed notice.
    view = server_banner_view(announcement("maintenance", "", 0), 0, 0, 1.0f, now);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->heading, "ANNOUNCEMENT");
}

TEST(ServerUpdateBanner, TimedNoticeFadesAndLastsAtLeastFourSeconds) {
    const ServerAnnouncement a = announcement("info", "Event", 0);
    EXPECT_FALSE(server_banner_view(a, 10.0f, 1.0f, 10.0f, 0));          // alpha 0 at the start
    EXPECT_NEAR(server_banner_view(a, 10.0f, 1.0f, 10.35f, 0)->alpha, 1.0f, 1e-5f);
    EXPECT_TRUE(server_banner_view(a, 10.0f, 1.0f, 13.5f, 0));            // a 1 s notice stays 4 s
    EXPECT_FALSE(server_banner_view(a, 10.0f, 1.0f, 14.0f, 0));
    EXPECT_FALSE(server_banner_view(a, 10.0f, 8.0f, 18.5f, 0));
}

TEST(ServerUpdateBanner, ShortNoticeGetsTheMinimumWidth) {
    auto ui = std::make_unique<UiState>(ui_state_new());
    auto world = std::make_unique<WorldState>();
    world->announcement = HeldAnnouncement{announcement("info", "Hi", 0), 0.0f, 5.0f};
    world->world_clock = 2.0f;
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    hud_server_update_banner(*ui, quads, regions, blockers, 1280.0f, 720.0f, *world, {});
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].rect.z, 640.0f);
    EXPECT_EQ(quads[0].rect.x, 320.0f);
    EXPECT_EQ(quads[0].rect.y, 108.0f);
    EXPECT_TRUE(regions.empty());
}

}  // namespace
}  // namespace zo
