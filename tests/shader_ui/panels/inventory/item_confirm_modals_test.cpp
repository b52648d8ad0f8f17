#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/text_drawing.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using ModalPanelFn = void (*)(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                              float, WorldState&, glm::vec2);

struct ConfirmModalTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{1'000'000'000, 1'700'000'000'000, {}};
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        world->clock = manual_clock(time);
        world->net = test::make_offline_client();
        ui.auth.on_account_screens = false;
    }
    void draw(ModalPanelFn fn, float w, float h) {
        quads.clear();
        regions.clear();
        blockers.clear();
        fn(ui, quads, regions, blockers, w, h, *world, {});
        // The click handler reads the last frame's regions and blockers.
        ui.click_regions = regions;
        ui.blocker_rects = blockers;
    }
    std::vector<ClickRegion> with_kind(UiActionKind kind) const {
        std::vector<ClickRegion> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(r);
        return out;
    }
    template <typename T>
    std::vector<int> values_of(UiActionKind kind) const {
        std::vector<int> out;
        for (const ClickRegion& r : with_kind(kind))
            if (const T* v = std::get_if<T>(&r.action.args)) out.push_back(static_cast<int>(v->value));
        return out;
    }
    bool open() const {
        return ui.split_modal || ui.incinerate_modal || ui.sale_confirm_modal || ui.purchase_confirm_modal;
    }
    // Whether the last frame drew `text` (SemiBold at `size`): its glyphs, in order, as one run of
    // quads, all in `colour` when one is given.
    bool drew_text(std::string_view text, float size, std::optional<glm::vec4> colour = std::nullopt) {
        std::vector<UiQuad> want;
        ui_draw_text(ui, want, text, 0.0f, 0.0f, kTextStyleSemiBold, size, glm::vec4(1.0f), kGlyphPlain);
        if (want.empty()) return false;
        for (size_t i = 0; i + want.size() <= quads.size(); ++i) {
            bool same = true;
            for (size_t k = 0; k < want.size() && same; ++k) {
                const UiQuad& q = quads[i + k];
                same = q.uv_rect == want[k].uv_rect && (!colour || q.color == *colour);
            }
            if (same) return true;
        }
        return false;
    }
};

SplitModal modal_split(uint32_t type, uint16_t count, uint16_t quantity, uint8_t bundle_jewel, uint8_t bundle) {
    return SplitModal{"s", "Jewel of Soul", type, count, quantity, bundle_jewel, bundle};
}

// Origins computed by hand: max(round((W - w) / 2), 12), max(round((H - h) / 2), 12).
TEST_F(ConfirmModalTest, CentredDialogsCancelOutsideAndSwallowInside) {
    struct Case {
        const char* name;
        ModalPanelFn fn;
        float screen_w, screen_h;
        float x, y, w, h;
    };
    const Case cases[] = {
        {"split, tall", ui_panel_stack_bundle_modal, 1366, 768, 481, 207, 404, 354},
        {"incinerate", ui_panel_incinerate_modal, 1366, 768, 469, 278, 428, 212},
        {"sale", ui_panel_confirm_sale_modal, 1366, 768, 465, 271, 436, 226},
        {"purchase", ui_panel_confirm_purchase_modal, 1366, 768, 477, 247, 412, 274},
        {"incinerate on a tiny screen", ui_panel_incinerate_modal, 300, 200, 12, 12, 428, 212},
        {"purchase on a tiny screen", ui_panel_confirm_purchase_modal, 300, 200, 12, 12, 412, 274},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool outside : {true, false}) {
            ui.split_modal = modal_split(2003, 12, 6, 1, 0);
            ui.incinerate_modal = IncinerateModal{"b", "Boots", 1, 0, 0};
            ui.sale_confirm_modal = SaleModal{"s", "Blade", "+6 GEAR", 100, 1, 6};
            ui.purchase_confirm_modal = PremiumPurchase{"Bag", "Page", {}, 250};
            draw(c.fn, c.screen_w, c.screen_h);
            ASSERT_FALSE(blockers.empty());
            EXPECT_EQ(blockers.front().w, c.screen_w);
            const auto inside = std::find_if(regions.begin(), regions.end(), [&](const ClickRegion& r) {
                return r.action.kind == UiActionKind::NoAction && r.x == c.x && r.y == c.y && r.w == c.w && r.h == c.h;
            });
            EXPECT_NE(inside, regions.end()) << "the dialog's own rectangle swallows clicks";
            const size_t before = static_cast<size_t>(ui.split_modal.has_value()) + ui.incinerate_modal.has_value() +
                                  ui.sale_confirm_modal.has_value() + ui.purchase_confirm_modal.has_value();
            if (outside) ui_on_left_click(ui, 2.0f, 2.0f, c.screen_w, *world);
            else ui_on_left_click(ui, c.x + 4.0f, c.y + c.h - 4.0f, c.screen_w, *world);
            const size_t after = static_cast<size_t>(ui.split_modal.has_value()) + ui.incinerate_modal.has_value() +
                                 ui.sale_confirm_modal.has_value() + ui.purchase_confirm_modal.has_value();
            EXPECT_EQ(after, outside ? before - 1 : before);
        }
    }
}

TEST_F(ConfirmModalTest, SplitPresetsAndBundleRows) {
    struct Case {
        const char* name;
        SplitModal modal;
        float height;
        std::vector<int> presets;  // values of the enabled quick presets (x1, x5, x10, x30, HALF)
        std::vector<int> bundle;   // operations of the bundle row and the main button, in order
    };
    const Case cases[] = {
        {"12 bundle jewels", modal_split(2003, 12, 6, 1, 0), 354, {1, 5, 10, 6}, {10, 0}},
        {"30 bundle jewels", modal_split(2003, 30, 15, 1, 0), 354, {1, 5, 10, 15}, {10, 20, 30, 0}},
        {"a single bundle", modal_split(2011, 1, 1, 0, 1), 354, {}, {2, 2}},
        {"a plain stack of 7", modal_split(100, 7, 3, 0, 0), 354, {1, 5, 3}, {1, 0}},
        {"a single plain item: short form", modal_split(100, 1, 1, 0, 0), 284, {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.split_modal = c.modal;
        draw(ui_panel_stack_bundle_modal, 1920, 1080);
        EXPECT_EQ(values_of<UiArgU16>(UiActionKind::SplitConfirm), c.presets);
        EXPECT_EQ(values_of<UiArgU8>(UiActionKind::BundleAction), c.bundle);
        EXPECT_EQ(values_of<UiArgI32>(UiActionKind::SplitStep), (std::vector<int>{-1, 1}));
        const auto body = std::find_if(regions.begin(), regions.end(), [](const ClickRegion& r) {
            return r.action.kind == UiActionKind::NoAction && r.w == 404.0f;
        });
        ASSERT_NE(body, regions.end());
        EXPECT_EQ(body->h, c.height);
    }
}

TEST_F(ConfirmModalTest, ShortBalanceShowsTheNeedAndRefusesOnConfirm) {
    constexpr glm::vec4 kRed{0.95f, 0.28f, 0.3f, 1.0f};
    for (const int64_t balance : {int64_t{100}, int64_t{1000}}) {
        SCOPED_TRACE(balance);
        world->local_player.vcoin = balance;
        world->bag_pages_unlocked = 3;  // nothing left to grant: the confirm only shows its answer
        ui.purchase_confirm_modal = PremiumPurchase{"Bag", "Page", {}, 250};
        draw(ui_panel_confirm_purchase_modal, 1920, 1080);
        const size_t red = static_cast<size_t>(
            std::count_if(quads.begin(), quads.end(), [&](const UiQuad& q) { return q.color == kRed; }));
        EXPECT_EQ(red > 0, balance < 250) << "the need and the button read in red only when short";
        // The texts themselves: the need and the refusing button in red, or the rest and the confirm.
        const bool short_balance = balance < 250;
        EXPECT_TRUE(drew_text("250 VCOIN", 10.6f)) << "the price";
        EXPECT_EQ(drew_text("NEED +150 VCOIN", 10.6f, kRed), short_balance);
        EXPECT_EQ(drew_text("INSUFFICIENT VCOIN", 10.6f, kRed), short_balance);
        EXPECT_EQ(drew_text("750 VCOIN", 10.6f), !short_balance) << "the remaining balance";
        EXPECT_EQ(drew_text("CONFIRM [ENTER]", 10.6f), !short_balance);
        const std::vector<ClickRegion> confirm = with_kind(UiActionKind::PurchaseConfirm);
        ASSERT_EQ(confirm.size(), 1u);
        ui_on_left_click(ui, confirm[0].x + 5.0f, confirm[0].y + 5.0f, 1920.0f, *world);
        EXPECT_FALSE(ui.purchase_confirm_modal);
        EXPECT_EQ(world->local_player.vcoin, balance);
        if (balance < 250) {
            ASSERT_FALSE(world->notices.empty());
            EXPECT_EQ(world->notices.back().text, "Insufficient VardoCoin! Need 250 VCoin, have 100 VCoin.");
        }
        world->notices.clear();
    }
}

}  // namespace
}  // namespace zo
