#include "shader_ui/panels/connection_notice.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "net_protocol/request_builders_support.h"
#include "net_protocol/wire/message_records.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct ConnectionNotice : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    // The plate's rectangle, or none when nothing was drawn.
    std::optional<glm::vec4> draw() {
        quads.clear();
        hud_connection_notice(ui, quads, regions, blockers, 1280.0f, 720.0f, *world, {});
        if (quads.empty()) return std::nullopt;
        return quads.front().rect;
    }
};

// Up for as long as a realm's connection is down; an offline client has no realm to lose.
TEST_F(ConnectionNotice, StaysUpWhileARealmsConnectionIsDown) {
    EXPECT_FALSE(draw()) << "offline play";
    test::OnlineClient client = test::make_online_client(true);
    world->net = std::move(client.net);
    world->net.cached_online = 1;
    EXPECT_FALSE(draw()) << "connected";
    world->net.cached_online = 0;  // as the world tick reads the dropped connection
    for (float clock : {0.0f, 5.0f, 90.0f}) {
        world->world_clock = clock;
        const auto plate = draw();
        ASSERT_TRUE(plate) << clock;
        EXPECT_EQ(plate->y, 108.0f);
        EXPECT_NEAR(plate->x + plate->z / 2.0f, 640.0f, 0.5f);
    }
    EXPECT_TRUE(regions.empty()) << "the notice takes no clicks";
    EXPECT_TRUE(blockers.empty());

    // A server announcement keeps its place; the notice goes under it.
    ServerAnnouncement a;
    a.kind = "info";
    a.title = "Patch";
    a.message = "Body";
    world->announcement = HeldAnnouncement{a, 89.0f, 5.0f};
    const auto lower = draw();
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->y, 108.0f + 76.0f + 10.0f);

    world->net.cached_online = 1;
    EXPECT_FALSE(draw()) << "the realm answers again";
}

// While requests wait behind a slow connection the same plate stands, saying so; it goes when the
// link is quick again.
TEST_F(ConnectionNotice, StandsWhileTheConnectionIsSlow) {
    test::OnlineClient client = test::make_online_client(true);
    world->net = std::move(client.net);
    world->net.cached_online = 1;
    EXPECT_FALSE(draw());
    world->net.link->uplink_slow.store(true);
    const auto plate = draw();
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->y, 108.0f);
    world->net.link->uplink_slow.store(false);
    EXPECT_FALSE(draw());
}

}  // namespace
}  // namespace zo
