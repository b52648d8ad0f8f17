// A UI state in the world (not on the account screens) over a world with a manual clock, online
// through a recording client or offline.
#pragma once

#include <memory>
#include <utility>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo::test {

struct UiWorldFixture {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{10'000'000'000, 1'700'000'000'000, {}};
    Receiver<ClientPacket> sent;  // what the online client sent
    explicit UiWorldFixture(bool online) {
        ui->auth.on_account_screens = false;
        world->clock = manual_clock(time);
        if (online) {
            auto c = make_online_client();
            world->net = std::move(c.net);
            world->net.cached_online = 1;
            sent = std::move(c.sent);
        } else {
            world->net = make_offline_client();
        }
    }
};

}  // namespace zo::test
