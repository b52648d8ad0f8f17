#include "shader_ui/panels/pending_confirm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_protocol/request_actions.h"
#include "shader_ui/support/ui_world_fixture.h"

namespace zo {
namespace {

SplitModal enter_split(uint16_t count, uint16_t quantity, uint8_t bundle) {
    SplitModal m;
    m.item_uid = "stack";
    m.count = count;
    m.quantity = quantity;
    m.bundle = bundle;
    return m;
}

TEST(EnterConfirm, TakesOnePendingRecordPerPressInOrder) {
    test::UiWorldFixture f(true);
    f.world->content.run_report = RunReport{};
    f.world->content.report_merge_count = 4;
    f.ui->incinerate_modal = IncinerateModal{"burn", "Old Boots", 1, 0, 0};
    f.ui->split_modal = enter_split(25, 40, 0);
    f.world->social_prompt = SocialPrompt{};
    f.world->social_prompt->prompt_id = 9;

    // 1: the loot results only.
    ASSERT_TRUE(ui_confirm_pending_modal(*f.ui, *f.world));
    EXPECT_FALSE(f.world->content.run_report);
    EXPECT_EQ(f.world->content.report_merge_count, 0);
    EXPECT_TRUE(f.ui->incinerate_modal);
    EXPECT_TRUE(test::drain(f.sent).empty());
    // 2: the incineration, not the split.
    ASSERT_TRUE(ui_confirm_pending_modal(*f.ui, *f.world));
    EXPECT_FALSE(f.ui->incinerate_modal);
    ASSERT_TRUE(f.ui->split_modal);
    std::vector<ClientPacket> sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, kActionItemDestroy);
    EXPECT_EQ(sent[0].item_uid, "burn");
    // 3: the split; 40 of a stack of 25 is held to 24.
    ASSERT_TRUE(ui_confirm_pending_modal(*f.ui, *f.world));
    EXPECT_FALSE(f.ui->split_modal);
    sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, kActionItemSplitStack);
    EXPECT_EQ(sent[0].split_amount, 24);
    EXPECT_EQ(sent[0].split_mode, "SPLIT");
    // 4: the social prompt, accepted.
    ASSERT_TRUE(ui_confirm_pending_modal(*f.ui, *f.world));
    EXPECT_FALSE(f.world->social_prompt);
    sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].prompt_id, 9u);
    EXPECT_EQ(sent[0].prompt_accept, 1);
    EXPECT_EQ(f.world->ui_events.size(), 4u) << "one click sound per confirmation";
    // Nothing left: Enter is not used up.
    EXPECT_FALSE(ui_confirm_pending_modal(*f.ui, *f.world));
}

TEST(EnterConfirm, SplitAmounts) {
    struct Case {
        const char* name;
        SplitModal modal;
        bool sends;
        uint16_t amount;
    };
    const Case cases[] = {
        {"too many is count - 1", enter_split(25, 40, 0), true, 24},
        {"zero is one", enter_split(25, 0, 0), true, 1},
        {"a single bundle unpacks whole", enter_split(1, 1, 1), true, 0},
        {"a single plain item sends nothing", enter_split(1, 1, 0), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::UiWorldFixture f(true);
        f.ui->split_modal = c.modal;
        ASSERT_TRUE(ui_confirm_pending_modal(*f.ui, *f.world));
        EXPECT_FALSE(f.ui->split_modal);
        EXPECT_EQ(f.world->ui_events.size(), 1u);
        const std::vector<ClientPacket> sent = test::drain(f.sent);
        if (!c.sends) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].split_amount, c.amount);
        EXPECT_EQ(sent[0].split_mode, "SPLIT");
    }
}

// A held Enter must not sell; the helper overlay owns Enter too.
TEST(EnterConfirm, SwallowedWhileTheSaleDialogOrHelperOverlayIsOpen) {
    for (const bool sale : {true, false}) {
        SCOPED_TRACE(sale ? "sale dialog" : "helper overlay");
        test::UiWorldFixture f(true);
        if (sale) f.ui->sale_confirm_modal = SaleModal{"blade", "Blade", "+6 GEAR", 10, 1, 6};
        else f.ui->offline_helper_prompt_open = true;
        f.ui->incinerate_modal = IncinerateModal{"burn", "Old Boots", 1, 0, 0};
        EXPECT_TRUE(ui_confirm_pending_modal(*f.ui, *f.world));
        EXPECT_EQ(f.ui->sale_confirm_modal.has_value(), sale);
        EXPECT_TRUE(f.ui->incinerate_modal);
        EXPECT_TRUE(test::drain(f.sent).empty());
        EXPECT_TRUE(f.world->ui_events.empty());
    }
}

}  // namespace
}  // namespace zo
