#include "shader_ui/panels/zo_helper/helper_session.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "shader_ui/support/ui_world_fixture.h"
#include "shader_ui/ui_frame_update.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct HelperSessionFixture : test::UiWorldFixture {
    explicit HelperSessionFixture(bool online) : UiWorldFixture(online) {
        world->hero.position = {300.7f, 0.0f, 41.2f};  // the tile clamps to (255, 41)
    }
};

TEST(HelperSession, AStopOutlastsTheNextWorldSync) {
    struct Case {
        const char* name;
        bool online;
        bool running;        // the helper runs in this client
        bool server_helper;  // the helper runs on the server (offline helper)
    };
    const Case cases[] = {
        {"offline, running here", false, true, false},
        {"online, running here", true, true, false},
        {"online, running on the server", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelperSessionFixture f(c.online);
        f.world->local_player.helper_running = c.running;
        f.world->offline_helper_active = c.server_helper ? 1 : 0;
        f.ui->helper_running = c.running;  // as the last sync left it
        f.ui->offline_start_guard = 1;
        f.ui->offline_helper_prompt_open = true;

        ui_stop_helper(*f.ui, *f.world);
        EXPECT_FALSE(f.world->local_player.helper_running);
        EXPECT_EQ(f.world->offline_helper_active, 0);
        EXPECT_FALSE(f.ui->offline_helper_prompt_open);
        EXPECT_FALSE(f.ui->offline_start_guard);
        ASSERT_TRUE(f.ui->helper_restart_guard);
        EXPECT_EQ(*f.ui->helper_restart_guard, f.time.now_ns + 1'200'000'000);
        EXPECT_EQ(f.world->ui_events.size(), 1u);
        if (c.online) {
            const auto sent = test::drain(f.sent);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].action, kActionHelperControl);
            EXPECT_EQ(sent[0].helper_command, "STOP");
            EXPECT_TRUE(sent[0].helper_config);
            EXPECT_EQ(sent[0].tile_x, 255);
            EXPECT_EQ(sent[0].tile_y, 41);
        }

        // The frame's sync copies the world's flags back into the UI: still stopped, within the
        // guard and after it, and the client does not close as if the server helper had started.
        ui_sync_with_world(*f.ui, *f.world);
        EXPECT_FALSE(f.ui->helper_running);
        f.time.now_ns += 1'250'000'000;
        ui_sync_with_world(*f.ui, *f.world);
        EXPECT_FALSE(f.ui->helper_running);
        EXPECT_FALSE(f.ui->helper_restart_guard);
        EXPECT_FALSE(f.ui->auth.exit_requested);
    }
}

// The frame's and the input handlers' stop: the overlay closes; a running helper is stopped and
// told so online with its tile, but no guard is armed and no sound queued.
TEST(HelperSession, StopIfRunningSendsTheClampedTileWithoutGuardOrSound) {
    struct Case {
        const char* name;
        bool online;
        float x, z;
        int32_t tile_x, tile_y;  // floor, then 0..255; NaN as 0
    };
    const Case cases[] = {
        {"past the map edge", true, 300.7f, 41.2f, 255, 41},
        {"negative", true, -3.0f, 12.9f, 0, 12},
        {"not a number", true, std::numeric_limits<float>::quiet_NaN(), 7.0f, 0, 7},
        {"offline sends nothing", false, 20.5f, 20.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelperSessionFixture f(c.online);
        f.world->hero.position = {c.x, 0.0f, c.z};
        f.world->local_player.helper_running = true;
        f.ui->helper_running = true;
        f.ui->offline_helper_prompt_open = true;
        ui_stop_helper_if_running(*f.ui, *f.world);
        EXPECT_FALSE(f.world->local_player.helper_running);
        EXPECT_FALSE(f.ui->helper_running);
        EXPECT_FALSE(f.ui->offline_helper_prompt_open);
        EXPECT_FALSE(f.ui->helper_restart_guard);
        EXPECT_TRUE(f.world->ui_events.empty());
        const auto sent = test::drain(f.sent);
        if (!c.online) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].helper_command, "STOP");
        EXPECT_EQ(sent[0].tile_x, c.tile_x);
        EXPECT_EQ(sent[0].tile_y, c.tile_y);
    }
}

TEST(HelperSession, NothingHappensWhenTheHelperIsStopped) {
    HelperSessionFixture f(true);
    ui_stop_helper_if_running(*f.ui, *f.world);
    EXPECT_TRUE(test::drain(f.sent).empty());
    EXPECT_TRUE(f.world->ui_events.empty());
    EXPECT_FALSE(f.ui->helper_restart_guard);
}

}  // namespace
}  // namespace zo
