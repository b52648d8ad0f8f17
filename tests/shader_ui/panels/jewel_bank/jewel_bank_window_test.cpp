#include "shader_ui/panels/jewel_bank/jewel_bank_window.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "net_protocol/offline_answers.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct JewelBankWindow : test::UiFixture {
    WorldState world;
    void SetUp() override {
        UiFixture::SetUp();
        ui.jewel_bank_counts = {};
        ui.jewel_auto_store = 0;
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::JewelBank), 0);
    }
    void draw() {
        quads.clear();
        regions.clear();
        ui_panel_jewel_bank(ui, quads, regions, 100.0f, 50.0f, world, 0.0f, 0.0f);
    }
    size_t count_kind(UiActionKind kind) const {
        return static_cast<size_t>(
            std::count_if(regions.begin(), regions.end(), [&](const ClickRegion& r) { return r.action.kind == kind; }));
    }
    std::set<uint64_t> adjusted_kinds() const {
        std::set<uint64_t> kinds;
        for (const ClickRegion& r : regions)
            if (const auto* a = std::get_if<UiArgIndexAmount>(&r.action.args); a && r.action.kind == UiActionKind::JewelBankAdjust)
                kinds.insert(a->index);
        return kinds;
    }
};

TEST_F(JewelBankWindow, ScrollClampsToTheLastEightKinds) {
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::JewelBank), 5);
    draw();
    EXPECT_EQ(adjusted_kinds(), (std::set<uint64_t>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(count_kind(UiActionKind::JewelBankAdjust), 8u * 5);
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::JewelBank), 0);
    draw();
    EXPECT_EQ(adjusted_kinds(), (std::set<uint64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(count_kind(UiActionKind::JewelBankDepositAll), 1u);
    EXPECT_EQ(count_kind(UiActionKind::CloseWindow), 1u);
    bool all_seen = false;
    for (const ClickRegion& r : regions)
        if (const auto* a = std::get_if<UiArgIndexAmount>(&r.action.args); a && a->amount == kJewelBankAll) all_seen = true;
    EXPECT_TRUE(all_seen);
}

TEST_F(JewelBankWindow, AutoStoreToggleOnlyWithVip) {
    draw();
    EXPECT_EQ(count_kind(UiActionKind::JewelBankAutoStoreDenied), 1u);
    EXPECT_EQ(count_kind(UiActionKind::JewelBankToggleAutoStore), 0u);
    for (int flag = 0; flag < 2; ++flag) {
        world.local_player.vip = flag == 0;
        world.local_player.vip_alt = flag == 1 ? 1 : 0;
        draw();
        EXPECT_EQ(count_kind(UiActionKind::JewelBankAutoStoreDenied), 0u);
        EXPECT_EQ(count_kind(UiActionKind::JewelBankToggleAutoStore), 1u);
    }
}

TEST_F(JewelBankWindow, LitRowsDrawTheirStripe) {
    draw();
    const size_t dim = quads.size();
    ui.jewel_bank_counts[0] = 12345;
    draw();
    EXPECT_GT(quads.size(), dim);  // the stripe and the selected ALL button
    EXPECT_EQ(jewel_bank_count_text(12345), "x 12,345");
    EXPECT_EQ(jewel_bank_count_text(0), "x 0");
}

TEST_F(JewelBankWindow, OfflineActionsSaturateAndStore) {
    auto adjust = [](uint64_t index, int32_t amount) {
        return make_ui_action(UiActionKind::JewelBankAdjust, UiArgIndexAmount{index, amount});
    };
    world.local_player.jewel_bank[2] = 5;
    EXPECT_TRUE(jewel_bank_execute_action(ui, world, adjust(2, -10)));
    EXPECT_EQ(world.local_player.jewel_bank[2], 0u);
    EXPECT_TRUE(jewel_bank_execute_action(ui, world, adjust(2, kJewelBankAll)));
    EXPECT_EQ(world.local_player.jewel_bank[2], 1u);
    world.local_player.jewel_bank[3] = std::numeric_limits<uint32_t>::max() - 3;
    EXPECT_TRUE(jewel_bank_execute_action(ui, world, adjust(3, 10)));
    EXPECT_EQ(world.local_player.jewel_bank[3], std::numeric_limits<uint32_t>::max());
    EXPECT_TRUE(jewel_bank_execute_action(ui, world, make_ui_action(UiActionKind::JewelBankDepositAll)));
    EXPECT_EQ(world.local_player.jewel_bank[3], std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(world.local_player.jewel_bank[0], 5u);
    EXPECT_EQ(ui.jewel_bank_counts, world.local_player.jewel_bank);
    const auto before = world.local_player.jewel_bank;
    EXPECT_TRUE(jewel_bank_execute_action(ui, world, adjust(11, 10)));  // not a kind: ignored
    EXPECT_EQ(world.local_player.jewel_bank, before);
    const auto roster = net_offline_roster_snapshot(world.net);
    for (const PlayerRecord& r : roster) EXPECT_EQ(r.jewel_bank, before);

    // Without VIP the toggle only explains; with it the flag flips and is stored.
    EXPECT_TRUE(jewel_bank_execute_action(ui, world, make_ui_action(UiActionKind::JewelBankToggleAutoStore)));
    EXPECT_EQ(ui.jewel_auto_store, 0);
    EXPECT_EQ(ui.notice_body, kJewelAutoStoreVipNotice);
    world.local_player.vip_alt = 1;
    EXPECT_TRUE(jewel_bank_execute_action(ui, world, make_ui_action(UiActionKind::JewelBankToggleAutoStore)));
    EXPECT_EQ(ui.jewel_auto_store, 1);
    EXPECT_TRUE(world.local_player.jewel_auto_store);
    EXPECT_FALSE(jewel_bank_execute_action(ui, world, make_ui_action(UiActionKind::CloseWindow, UiArgU8{6})));
}

TEST_F(JewelBankWindow, OnlineActionsSendRequests) {
    auto sent = test::go_online(world);
    world.local_player.vip = true;
    ui.jewel_auto_store = 1;
    jewel_bank_execute_action(ui, world, make_ui_action(UiActionKind::JewelBankAdjust, UiArgIndexAmount{4, kJewelBankAll}));
    jewel_bank_execute_action(ui, world, make_ui_action(UiActionKind::JewelBankToggleAutoStore));
    jewel_bank_execute_action(ui, world, make_ui_action(UiActionKind::JewelBankDepositAll));
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].jewel_bank_command, "ADJUST");
    EXPECT_EQ(packets[0].jewel_kind, 4);
    EXPECT_EQ(packets[0].jewel_bank_amount, 2147483647);
    EXPECT_EQ(packets[0].jewel_auto_store, 1);
    EXPECT_EQ(packets[1].jewel_bank_command, "SET_AUTO_STORE");
    EXPECT_EQ(packets[1].jewel_auto_store, 0);
    EXPECT_EQ(packets[2].jewel_bank_command, "DEPOSIT_ALL");
    EXPECT_EQ(world.local_player.jewel_bank[4], 0u);  // the server answers with the counts
}

}  // namespace
}  // namespace zo
