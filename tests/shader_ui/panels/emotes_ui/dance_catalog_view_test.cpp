#include "shader_ui/panels/emotes_ui/dance_catalog_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/inventory/item_ui_records.h"
#include "shader_ui/support/ui_fixture.h"
#include "tests/shader_ui/panels/emotes_ui/emote_test_support.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::count_regions;
using test::find_region;
using test::find_text;

constexpr uint64_t kEveryDance = (uint64_t{1} << 44) - 1;

uint64_t mask_of(std::initializer_list<uint8_t> dances) {
    uint64_t m = 0;
    for (uint8_t d : dances) m |= uint64_t{1} << d;
    return m;
}

uint64_t section_mask(size_t section) {
    uint64_t m = 0;
    for (uint8_t d : dance_sections()[section].dances) m |= uint64_t{1} << d;
    return m;
}

struct DanceCatalogTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    UiRect content{100.0f, 100.0f, 900.0f, 600.0f};
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        world->hero.emotes.resize(51);
    }
    void draw(uint64_t owned, glm::vec2 cursor = {0.0f, 0.0f}) {
        quads.clear();
        regions.clear();
        ui_draw_dance_catalog(ui, quads, regions, content, owned, cursor);
    }
    void run(UiAction a) { dispatch_ui_action(ui, std::move(a), 0.0f, 0.0f, *world); }
};

TEST_F(DanceCatalogTest, TheHeaderDescribesTheHoveredOrSelectedDance) {
    struct Case { const char* name; uint8_t selected; std::optional<uint8_t> hover; std::string_view title; };
    const Case cases[] = {
        {"default", 21, std::nullopt, "#22  The Floss"},
        {"selection past the list", 44, std::nullopt, "#22  The Floss"},
        {"selection far past the list", 250, std::nullopt, "#22  The Floss"},
        {"a selection", 0, std::nullopt, "#01  Running Man"},
        {"last frame's hover wins", 0, 18, "#19  Moonwalk"},
        {"a hover past the list", 0, 60, "#01  Running Man"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shop_dance = c.selected;
        ui.shop_hover_dance = c.hover;
        draw(0);
        EXPECT_NE(find_text(ui, quads, c.title, 1, 16.2f), nullptr);
        EXPECT_FALSE(ui.shop_hover_dance.has_value());  // nothing under the cursor this time
    }
    EXPECT_EQ(UiState{}.shop_dance, 21);
}

TEST_F(DanceCatalogTest, TheHeaderButtonUnlocksOrPlays) {
    ui.shop_dance = 21;
    draw(0);
    bool unlock = false;
    for (const ClickRegion& r : regions)
        unlock |= r.action.kind == UiActionKind::DanceCatalogSelect && r.w == 212.0f &&
                  std::get<UiArgU8>(r.action.args).value == 21;
    EXPECT_TRUE(unlock);
    EXPECT_NE(find_text(ui, quads, "LIVE 3D PREVIEW ACTIVE ON HERO", 1, 10.0f), nullptr);
    draw(mask_of({21}));
    const ClickRegion* play = find_region(regions, UiActionKind::EmotePlay);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(std::get<UiArgU8>(play->action.args).value, 7 + 21);
    EXPECT_NE(find_text(ui, quads, "UNLOCKED ACCOUNT-WIDE", 1, 10.2f), nullptr);
}

TEST_F(DanceCatalogTest, CatalogRowsGroupTheUnownedDancesBySection) {
    struct Case {
        const char* name;
        uint64_t owned;
        std::vector<uint8_t> headers;  // the sections shown, in order
        uint8_t unowned;
        size_t rows;
    };
    const Case cases[] = {
        {"nothing owned", 0, {0, 1, 2, 3}, 44, 4 + 4 * 6},
        {"a whole section owned", section_mask(0), {1, 2, 3}, 33, 3 + 3 * 6},
        {"two of a section owned", mask_of({34, 35}), {0, 1, 2, 3}, 42, 4 + 6 + 5 + 6 + 6},
        {"all owned", kEveryDance, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DanceCatalogRows r = dance_catalog_rows(c.owned);
        EXPECT_EQ(r.unowned, c.unowned);
        EXPECT_EQ(r.count, c.rows);
        std::vector<uint8_t> headers;
        for (size_t i = 0; i < r.count; ++i)
            if (r.rows[i].header) headers.push_back(r.rows[i].section);
        EXPECT_EQ(headers, c.headers);
    }
    // Nine left in a section: its last row holds one card, the section's last unowned dance.
    const DanceCatalogRows r = dance_catalog_rows(mask_of({34, 35}));
    const DanceCatalogRow& last = r.rows[1 + 6 + 1 + 4];
    EXPECT_FALSE(last.header);
    EXPECT_EQ(last.dance_count, 1);
    EXPECT_EQ(last.dances[0], 12);
}

TEST_F(DanceCatalogTest, TheVaultListsByPriceThenIndex) {
    struct Case { uint64_t owned; std::vector<uint8_t> order; };
    const Case cases[] = {
        {mask_of({18, 43}), {18, 43}},
        {mask_of({0, 6, 12, 18}), {18, 12, 6, 0}},
        {mask_of({24, 1, 43, 35}) | (~uint64_t{0} << 44), {43, 35, 1, 24}},
    };
    for (const Case& c : cases) {
        const DanceVaultList v = dance_vault_list(c.owned);
        EXPECT_EQ(std::vector<uint8_t>(v.dances.begin(), v.dances.begin() + v.count), c.order);
    }
    // Drawn: Moonwalk's card above Take The L's.
    draw(mask_of({18, 43}));
    const UiQuad* moonwalk = find_text(ui, quads, "Moonwalk", 1, 12.0f);
    const UiQuad* take_the_l = find_text(ui, quads, "Take The L", 1, 12.0f);
    ASSERT_NE(moonwalk, nullptr);
    ASSERT_NE(take_the_l, nullptr);
    EXPECT_LT(moonwalk->rect.y, take_the_l->rect.y);
}

TEST_F(DanceCatalogTest, OwningEveryDanceLeavesATwoColumnVault) {
    ui.scroll.offset[43] = 5;
    ui.scroll.maximum[43] = 9;
    draw(~uint64_t{0});  // bits 44..63 are no dances
    EXPECT_EQ(dance_vault_list(~uint64_t{0}).count, 44);
    EXPECT_EQ(ui.scroll.offset[43], 0u);
    EXPECT_EQ(ui.scroll.maximum[43], 0u);
    EXPECT_NE(find_text(ui, quads, "MY DANCE VAULT  ·  ALL 44 UNLOCKED", 1, 12.0f, 1.0f), nullptr);
    EXPECT_NE(find_text(ui, quads, "44 / 44", 1, 11.4f), nullptr);
    EXPECT_EQ(find_text(ui, quads, "HYPE DANCE CATALOG", 1, 12.6f, 1.0f), nullptr);
    EXPECT_EQ(count_regions(regions, UiActionKind::DanceCatalogSelect), 0u);
    std::set<float> columns;
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::EmotePlay && r.w == 54.0f) columns.insert(r.x);
    EXPECT_EQ(columns.size(), 2u);
}

TEST_F(DanceCatalogTest, ANewAccountHasAnEmptyVaultAndPriceButtonsOnEveryCard) {
    draw(0);
    EXPECT_NE(find_text(ui, quads, "NO DANCES OWNED YET", 1, 11.8f), nullptr);
    const UiQuad* count = find_text(ui, quads, "0 / 44", 1, 11.4f);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->color, glm::vec4(0.46f, 0.485f, 0.538f, 1.0f));
    EXPECT_NE(find_text(ui, quads, "44  AVAILABLE  ·  HOVER TO PREVIEW", 1, 10.6f), nullptr);
    // Every card: a select region and a price button after it; plus the header's UNLOCK.
    const size_t cards = count_regions(regions, UiActionKind::DanceSelect);
    EXPECT_GT(cards, 0u);
    EXPECT_EQ(count_regions(regions, UiActionKind::DanceCatalogSelect), cards + 1);
    EXPECT_GT(ui.scroll.maximum[43], 0u);
    EXPECT_NE(find_region(regions, UiActionKind::DragScrollbarV), nullptr);
}

TEST_F(DanceCatalogTest, HoveringACardMakesItThePreview) {
    draw(0);
    const ClickRegion* card = find_region(regions, UiActionKind::DanceSelect);
    ASSERT_NE(card, nullptr);
    const uint8_t index = std::get<UiArgU8>(card->action.args).value;
    EXPECT_EQ(index, 43);  // the first card of the first section
    draw(0, {card->x + 4.0f, card->y + 4.0f});
    ASSERT_TRUE(ui.shop_hover_dance.has_value());
    EXPECT_EQ(*ui.shop_hover_dance, index);
    EXPECT_EQ(dance_preview_index(ui), index);
    draw(0, {card->x + 4.0f, card->y + 4.0f});
    EXPECT_NE(find_text(ui, quads, "#44  Take The L", 1, 16.2f), nullptr);
}

TEST_F(DanceCatalogTest, PriceButtonsOpenThePurchaseAndCardsOnlySelect) {
    ui.shop_preview_equipped = true;
    run(make_ui_action(UiActionKind::DanceSelect, UiArgU8{5}));
    EXPECT_EQ(ui.shop_dance, 5);
    EXPECT_FALSE(ui.shop_preview_equipped);
    EXPECT_FALSE(ui.purchase_confirm_modal.has_value());

    run(make_ui_action(UiActionKind::DanceCatalogSelect, UiArgU8{21}));
    EXPECT_EQ(ui.shop_dance, 21);
    ASSERT_TRUE(ui.purchase_confirm_modal.has_value());
    const PremiumPurchase& p = *ui.purchase_confirm_modal;
    EXPECT_EQ(p.title, "Dance Emote: The Floss (ICONIC)");
    EXPECT_EQ(p.description, "Permanent account-wide unlock. Play it anytime on any character.");
    EXPECT_EQ(p.price, 3000);
    EXPECT_EQ(p.kind.kind, kPurchaseKindEmote);
    EXPECT_EQ(p.kind.id, 21);

    // Owned: it plays at once; past the list: ignored.
    ui.purchase_confirm_modal.reset();
    ui.actions.dance_unlock_mask = mask_of({0});
    ui.emote_configurator_open = true;
    run(make_ui_action(UiActionKind::DanceCatalogSelect, UiArgU8{0}));
    EXPECT_FALSE(ui.purchase_confirm_modal.has_value());
    EXPECT_FALSE(ui.emote_configurator_open);
    EXPECT_EQ(ui.shop_dance, 0);
    run(make_ui_action(UiActionKind::DanceCatalogSelect, UiArgU8{44}));
    EXPECT_EQ(ui.shop_dance, 0);
    EXPECT_FALSE(ui.purchase_confirm_modal.has_value());
}

// The wheel over the emotes tab scrolls the catalog left of the vault and the vault right of it,
// each within the maximum the drawing wrote; the scrollbar drags are bounded the same way.
TEST_F(DanceCatalogTest, TheMouseWheelScrollsTheListUnderTheCursor) {
    ui.premium_shop_open = true;
    ui.premium_shop_tab = 5;
    uint64_t owned = 0;
    for (uint8_t d = 0; d < 30; ++d) owned |= uint64_t{1} << d;
    draw(owned);
    ASSERT_GT(ui.dance_vault_x, content.x);
    ASSERT_GT(ui.scroll.maximum[44], 0u);
    const float y = content.y + 300.0f;
    ui_on_mouse_wheel(ui, ui.dance_vault_x - 50.0f, y, 1920.0f, -1.0f);
    EXPECT_EQ(ui.scroll.offset[43], std::min<uint64_t>(1, ui.scroll.maximum[43]));
    EXPECT_EQ(ui.scroll.offset[44], 0u);
    for (int i = 0; i < 60; ++i) ui_on_mouse_wheel(ui, ui.dance_vault_x + 50.0f, y, 1920.0f, -1.0f);
    EXPECT_EQ(ui.scroll.offset[44], ui.scroll.maximum[44]);
    for (uint8_t region : {43, 44, 45}) {
        ui.scroll.maximum[region] = 17;
        EXPECT_EQ(ui_scroll_list_maximum(ui, region), 17) << int{region};
    }
}

TEST_F(DanceCatalogTest, NarrowContentKeepsItsMinimumWidths) {
    content = {0.0f, 0.0f, 200.0f, 100.0f};
    draw(0);
    // The catalog list is at least 180 wide: its first card is (180 - 8) / 2 = 86 wide.
    const ClickRegion* card = find_region(regions, UiActionKind::DanceSelect);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->w, 86.0f);
}

}  // namespace
}  // namespace zo
