#include "shader_ui/panels/premium_shop_ui/premium_shop_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/premium_shop_ui/shop_draw.h"
#include "shader_ui/panels/premium_shop_ui/shop_preview_panel.h"
#include "shader_ui/panels/premium_shop_ui/shop_storage_pages.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// The shop draws on an atlas of its own: the shared test atlas's glyph set stays as the other test
// programs' suites expect it.
UiState& shop_test_ui() {
    static UiState* ui = [] {
        auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!atlas) std::abort();
        return new UiState(ui_state_create(std::move(*atlas)));
    }();
    return *ui;
}

struct ShopTest : ::testing::Test {
    UiState& ui = shop_test_ui();
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        ui = ui_state_create(std::move(ui.text_atlas));
        ui.auth.on_account_screens = false;
        ui.premium_shop_open = true;
    }
    void draw(float w, float h, glm::vec2 cursor = {-1.0f, -1.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui_panel_premium_shop_window(ui, quads, regions, blockers, w, h, *world, cursor);
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
};

TEST(ShopLayout, ScreenSizesGiveTheStatedGeometry) {
    const ShopLayout l = shop_layout(1280.0f, 720.0f);
    EXPECT_EQ(l.margin, 18.0f);
    EXPECT_EQ(l.content_w, 1244.0f);
    EXPECT_EQ(l.left_w, 678.0f);
    EXPECT_EQ(l.page_h, 620.0f);
    EXPECT_EQ(l.showcase_h, 260.0f);
    EXPECT_EQ(l.page.y, 18.0f + 64.0f + 260.0f + 16.0f);
    EXPECT_EQ(l.page.h, 344.0f);
    const ShopTabStyle s = shop_tab_style(1280.0f);
    EXPECT_EQ(s.label_size, 12.2f);
    EXPECT_EQ(s.spacing, 1.0f);
    EXPECT_EQ(s.pad, 14.0f);
    const ShopPreviewGeometry g = shop_preview_geometry(l.margin, l.margin + l.left_w, 82.0f, l.page_h, 1280.0f);
    EXPECT_EQ(g.px, 718.0f);
    EXPECT_EQ(g.pw, 544.0f);
    EXPECT_EQ(g.viewport.w, 544.0f);
    EXPECT_EQ(g.viewport.h, 550.0f);
    // Narrow screens keep the minimum content width and run past the right edge.
    EXPECT_EQ(shop_layout(900.0f, 600.0f).content_w, 920.0f);
    EXPECT_EQ(shop_layout(900.0f, 600.0f).page_h, 500.0f);
    EXPECT_EQ(shop_layout(1600.0f, 900.0f).margin, 26.0f);
    EXPECT_EQ(shop_layout(2560.0f, 1440.0f).margin, 36.0f);
    EXPECT_EQ(shop_tab_style(1520.0f).pad, 20.0f);
}

TEST_F(ShopTest, ShowcaseAdvancesSevenAndAHalfSecondsAfterTheLastChangeUnlessHovered) {
    ui.shop_preview_angle_time = -1.0f;  // not started
    shop_showcase_tick(ui, 100.0f, true);
    EXPECT_EQ(ui.shop_preview_angle_time, 100.0f) << "a hovered card still starts the clock";
    shop_showcase_tick(ui, 200.0f, true);
    EXPECT_EQ(ui.shop_preview_angle, 0) << "no advance while hovered";
    shop_showcase_tick(ui, 200.0f, false);
    EXPECT_EQ(ui.shop_preview_angle, 1) << "counted from the last change, not from the cursor leaving";
    shop_showcase_tick(ui, 207.4f, false);
    EXPECT_EQ(ui.shop_preview_angle, 1);
    shop_showcase_tick(ui, 207.5f, false);
    EXPECT_EQ(ui.shop_preview_angle, 2);
    ui.shop_preview_angle = 200;  // out of range: read as 3, then wraps
    shop_showcase_tick(ui, 215.0f, false);
    EXPECT_EQ(ui.shop_preview_angle, 0);
}

TEST(ShopPreview, NameplateProjectionAndClamp) {
    EXPECT_EQ(shop_anchor_fraction(1.0f, 0.0f), 0.26f);
    EXPECT_EQ(shop_anchor_fraction(1.0f, 0.00009f), 0.26f);
    EXPECT_EQ(shop_anchor_fraction(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()),
              0.26f);
    EXPECT_FLOAT_EQ(shop_anchor_fraction(0.5f, 1.0f), 0.25f);
    const UiRect vp{718.0f, 88.0f, 544.0f, 550.0f};
    // Anchors far above or below the view clamp to 112 px from the top and 64 px from the bottom.
    EXPECT_EQ(shop_nameplate_y(vp, 4.2f, 0.38f, 6.0f), 88.0f + 112.0f);
    EXPECT_EQ(shop_nameplate_y(vp, 4.2f, 1.68f, -6.0f), 88.0f + 550.0f - 64.0f);
    // The look-at point projects onto the viewport's middle: f = 0.5, less the 24 px lift.
    EXPECT_EQ(shop_nameplate_y(vp, 10.6f, 1.04f, 1.04f), std::round(88.0f + 275.0f - 24.0f));
    // The default camera puts a class-less hero's head (1.06 x 2.02) just above the top limit.
    EXPECT_EQ(shop_nameplate_y(vp, 7.85f, 1.04f, 1.06f * 2.02f), 200.0f);
    // Hostile camera values are clamped, never NaN.
    EXPECT_EQ(shop_nameplate_y(vp, std::numeric_limits<float>::infinity(), -1e30f, 2.0f),
              shop_nameplate_y(vp, 7.85f, 0.38f, 2.0f));
}

TEST_F(ShopTest, CaptionOrderDanceShaderNickFrameThenCrestOrEquippedLook) {
    std::array<char, 96> buf{};
    const auto caption = [&] { return std::string(shop_preview_caption(ui, *world, shop_preview_pick(ui, *world), buf).text); };
    ui.premium_shop_tab = 0;
    EXPECT_EQ(caption(), "VIP CREST PREVIEW");
    world->local_player.vip = true;
    EXPECT_EQ(caption(), "EQUIPPED LOOK");
    ui.premium_shop_tab = 3;
    ui.shop_nameplate_frame = 12;
    EXPECT_EQ(caption(), "LIVE PREVIEW  \xC2\xB7  Princess Crystal Tiara");
    ui.premium_shop_tab = 2;
    ui.shop_nick_style = 21;
    EXPECT_EQ(caption(), "LIVE PREVIEW  \xC2\xB7  Cyber Glitch");
    ui.shop_hover_gear_shader = 12;
    EXPECT_EQ(caption(), "LIVE 3D  \xC2\xB7  Starlight Dreamwings") << "the showcase's shader wins on any tab";
    ui.shop_preview_equipped = true;
    EXPECT_EQ(caption(), "LIVE 3D  \xC2\xB7  Starlight Dreamwings") << "even with the equipped look on";
    ui.shop_hover_dance = 0;
    EXPECT_EQ(caption().rfind("LIVE 3D DANCE  \xC2\xB7  ", 0), 0u) << "a dance takes the caption first";
    ui.shop_hover_dance.reset();
    ui.shop_hover_gear_shader = 200;  // out of range: ignored
    EXPECT_EQ(caption(), "EQUIPPED LOOK");
    ui.premium_shop_tab = 255;  // read as EMOTES
    ui.shop_preview_equipped = false;
    ui.shop_dance = 3;
    EXPECT_EQ(shop_preview_pick(ui, *world).dance, 3);
}

TEST_F(ShopTest, HeaderTabsShowcaseAndPreviewRegisterTheirActions) {
    draw(1280.0f, 720.0f);
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(regions.front().action.kind, UiActionKind::NoAction) << "the whole-screen catch-all comes first";
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].w, 1280.0f);
    const auto close = of(UiActionKind::PremiumShopClose);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0]->x, std::round(18.0f + 1244.0f - 36.0f));
    const auto tabs = of(UiActionKind::PremiumShopSelectTab);
    ASSERT_EQ(tabs.size(), 6u);
    EXPECT_GE(tabs[0]->x, 18.0f + 228.0f);
    for (size_t i = 1; i < tabs.size(); ++i) EXPECT_EQ(tabs[i]->x, tabs[i - 1]->x + tabs[i - 1]->w);
    EXPECT_EQ(of(UiActionKind::ShopPreviewRotate).size(), 2u);
    EXPECT_EQ(of(UiActionKind::ShopPreviewSetAngle).size(), 4u);
    EXPECT_EQ(of(UiActionKind::ShopGearShaderShortcut).size(), 1u);
    // Tabs 0 and 1 show four preview buttons, the catalog tabs five.
    EXPECT_EQ(of(UiActionKind::ShopPreviewZoom).size(), 2u);
    EXPECT_EQ(of(UiActionKind::ShopPreviewToggleEquipped).size(), 0u);
    EXPECT_EQ(ui.premium_preview.rect.x, 718.0f);
    EXPECT_EQ(ui.premium_preview.rect.h, 550.0f);
    EXPECT_FALSE(ui.top_layer_quads.empty()) << "nameplate and caption go to the top layer";
    ui.premium_shop_tab = 255;
    draw(1280.0f, 720.0f);
    EXPECT_EQ(of(UiActionKind::ShopPreviewToggleEquipped).size(), 1u);

    // Resting on the showcase previews the slide's shader; closed, the shop draws nothing.
    const ShopLayout l = shop_layout(1280.0f, 720.0f);
    ui.shop_preview_angle = 1;
    draw(1280.0f, 720.0f, {l.showcase.x + 5.0f, l.showcase.y + 5.0f});
    EXPECT_EQ(ui.shop_hover_gear_shader, 11);
    ui.premium_shop_open = false;
    draw(1280.0f, 720.0f);
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    EXPECT_EQ(ui.shop_hover_gear_shader, 0);
    EXPECT_EQ(ui.premium_preview.rect.w, 0.0f);
}

TEST_F(ShopTest, VipPageOffersTheFourPackages) {
    const VipPageLayout l = shop_vip_page_layout({0.0f, 0.0f, 678.0f, 400.0f});
    EXPECT_EQ(l.row_h, 44.0f);
    EXPECT_EQ(l.card_h, 72.0f);
    const VipPageLayout narrow = shop_vip_page_layout({0.0f, 0.0f, 600.0f, 400.0f});
    EXPECT_EQ(narrow.right_w, 292.0f);
    EXPECT_EQ(narrow.price_col, 124.0f);
    ASSERT_NE(shop_vip_package(90), nullptr);
    EXPECT_EQ(shop_vip_package(90)->price, 3000);
    EXPECT_EQ(shop_vip_package(10), nullptr);

    ui.premium_shop_tab = 0;
    draw(1280.0f, 720.0f);
    const auto buy = of(UiActionKind::VipPurchase);
    ASSERT_EQ(buy.size(), 4u);
    std::vector<int32_t> days;
    for (const ClickRegion* r : buy) days.push_back(std::get<UiArgI32>(r->action.args).value);
    EXPECT_EQ(days, (std::vector<int32_t>{7, 14, 30, 90}));
    // Only the battle pass's VIP track: VIP for the page, no VIP for the extend verb.
    world->battle_pass.vip_unlocked = true;
    world->local_player.aux_text_2 = " \t ";
    EXPECT_TRUE(shop::vip_active(*world));
    EXPECT_EQ(shop::vip_label(*world), "VIP ACTIVE");
    world->local_player.aux_text_2 = "  VIP (30d) \t";
    EXPECT_EQ(shop::vip_label(*world), "VIP (30d)");
}

TEST_F(ShopTest, BagAndVaultPricesAndLimits) {
    struct Case {
        int64_t server;
        int64_t bag;
        int64_t vault;
    };
    for (const Case& c : {Case{0, 250, 350}, Case{320, 320, 350}, Case{-5, 250, 350},
                          Case{std::numeric_limits<int64_t>::min(), 250, 350}, Case{1200, 1200, 1200}}) {
        EXPECT_EQ(shop_bag_price(c.server), c.bag) << c.server;
        EXPECT_EQ(shop_vault_price(c.server), c.vault) << c.server;
    }
    const StoragePageLayout sl = shop_storage_page_layout({0.0f, 0.0f, 600.0f, 500.0f});
    EXPECT_EQ(sl.bag_card_h, 72.0f);
    EXPECT_EQ(sl.vault_card_h, 60.0f);

    ui.premium_shop_tab = 1;
    world->bag_pages_unlocked = 7;  // out of range
    world->vault_pages_unlocked = 1;
    const ShopStorageView v = shop_storage_view(*world);
    EXPECT_EQ(v.bags_open, 4);
    EXPECT_EQ(v.vault_open, 2);
    draw(1280.0f, 720.0f);
    EXPECT_TRUE(of(UiActionKind::BagBuy).empty()) << "every bag open: the banner, no button";
    EXPECT_EQ(of(UiActionKind::VaultBuy).size(), 1u);
}

TEST_F(ShopTest, SteadyFrameKeepsItsQuadsAndHostileValuesStayInRange) {
    world->local_player.vcoin = std::numeric_limits<int64_t>::min();
    world->local_player.zen = -5;
    world->local_player.name_style = 250;
    world->hero_frame_style = 250;
    ui.shop_nick_style = 0;
    ui.shop_gear_shader = 99;
    for (uint8_t tab : {0, 1, 2, 3, 4, 5, 255}) {
        ui.premium_shop_tab = tab;
        draw(1920.0f, 1080.0f);
        const auto first = quads;
        draw(1920.0f, 1080.0f);
        EXPECT_TRUE(test::same_quads(first, quads)) << int(tab);
        for (const UiQuad& q : quads) ASSERT_TRUE(std::isfinite(q.rect.x) && std::isfinite(q.rect.y)) << int(tab);
    }
    EXPECT_EQ(shop_header_zen(*world), 0);
}

}  // namespace
}  // namespace zo
