#include "shader_ui/panels/world_content/bastion_hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(BastionHudText, CardTitleDropsTheChapterPrefix) {
    struct Case { const char* name; uint8_t chapter; const char* title; };
    const Case cases[] = {
        {"Ch.3 - East Gate", 3, "EAST GATE"},
        {"", 3, "OUTPOST"},
        {"ch.3", 3, "OUTPOST"},                              // only the prefix
        {"Ch.3 \xE2\x80\xA2 :- ", 3, "OUTPOST"},             // prefix and separators only
        {"Ch.1 \xE2\x80\xA2 North", 0, "NORTH"},             // chapter 0 reads as 1; the dot goes whole
        {"North Gate", 2, "NORTH GATE"},                     // no prefix: the whole name
        {"Ch.2 Keep", 3, "CH.2 KEEP"},                       // another chapter's prefix is kept
        {"\xE2\x80\xA2", 1, "\xE2\x80\xA2"},                 // a lone dot is not a prefix
        {"Ch.255-Rim", 255, "RIM"},
        {"Ch.3\xE2\x80", 3, "\xE2\x80"},                     // a cut dot is not a separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<char, 96> buf{};
        EXPECT_EQ(bastion_card_title(buf, c.name, c.chapter), c.title);
    }
    std::array<char, 96> buf{};
    EXPECT_EQ(bastion_card_title(buf, std::string(300, 'a'), 1).size(), 96u);  // a long name is cut, not overrun
}

TEST(BastionHudText, CorePaceAndSpeed) {
    struct Case { int32_t hp, max; int64_t shown_hp, shown_max; const char* pace; };
    const Case cases[] = {
        {5, 0, 100, 100, "3-STAR PACE (>= 85% CORE)"},    // no maximum: a full core
        {5, -7, 100, 100, "3-STAR PACE (>= 85% CORE)"},
        {40, 80, 40, 100, "GUARD THE ANCIENT CORE"},     // maxima below 101 count as 100
        {85, 100, 85, 100, "3-STAR PACE (>= 85% CORE)"},
        {70, 100, 70, 100, "2-STAR PACE (>= 70% CORE)"},
        {-20, 500, 0, 500, "GUARD THE ANCIENT CORE"},
    };
    for (const Case& c : cases) {
        const BastionCore core = bastion_core(c.hp, c.max);
        EXPECT_EQ(core.hp, c.shown_hp) << c.hp << "/" << c.max;
        EXPECT_EQ(core.max, c.shown_max);
        EXPECT_EQ(bastion_pace_text(core.ratio), c.pace) << c.hp << "/" << c.max;
    }
    EXPECT_EQ(bastion_speed_text(0), "SPEED 1.0x");
    EXPECT_EQ(bastion_speed_text(1), "SPEED 1.5x");
    EXPECT_EQ(bastion_speed_text(2), "SPEED 2.5x VIP");
    EXPECT_EQ(bastion_speed_text(3), "SPEED 1.0x");
    EXPECT_EQ(bastion_rank_step(0).h, 138.0f);
    EXPECT_EQ(bastion_rank_step(3).w, 340.0f);
    EXPECT_EQ(bastion_tower_kind(9).name, "Sentinel Spire");
    EXPECT_EQ(bastion_tower_kind(9).path_a, "OBSIDIAN TITANS");
}

TEST(BastionHudPlacement, PopupAnchor) {
    const float bar_y = bastion_bar_y(1080.0f, false);
    EXPECT_EQ(bar_y, 851.0f);
    EXPECT_EQ(bastion_bar_y(1080.0f, true), 847.0f);
    EXPECT_EQ(bastion_bar_y(100.0f, false), 96.0f);
    // Behind the camera, or a point that is not a number: the centre column, 45 % down or max_y.
    EXPECT_EQ(bastion_popup_anchor(std::nullopt, 1920.0f, 1080.0f, 1584.0f, bar_y), glm::vec2(960.0f, 486.0f));
    EXPECT_EQ(bastion_popup_anchor(glm::vec2(NAN, 3.0f), 1920.0f, 1080.0f, 1584.0f, bar_y), glm::vec2(960.0f, 486.0f));
    EXPECT_EQ(bastion_popup_anchor(std::nullopt, 1920.0f, 2000.0f, 1584.0f, bar_y), glm::vec2(960.0f, 703.0f));
    EXPECT_EQ(bastion_popup_anchor(glm::vec2(10.0f, 5000.0f), 1920.0f, 1080.0f, 1584.0f, bar_y),
              glm::vec2(215.0f, 703.0f));
    EXPECT_EQ(bastion_popup_anchor(glm::vec2(1900.0f, 0.0f), 1920.0f, 1080.0f, 1584.0f, bar_y),
              glm::vec2(1364.0f, 165.0f));
}

struct BastionHud : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.left_window = ui.right_window = WindowKind::Empty;
        BastionState& b = world->content.bastion;
        b.active = true;
        b.chapter = 3;
        b.title = "Ch.3 - East Gate";
        b.tower_points = {TowerPoint{4, 10.0f, 12.0f, 0, 0, 0}, TowerPoint{7, 20.0f, 22.0f, 0, 2, 1}};
    }
    void draw(float w = 1920.0f, float h = 1080.0f, glm::vec2 cursor = {-50.0f, -50.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.map_hud_rect = {};
        ui_panel_bastion_hud(ui, quads, regions, blockers, w, h, *world, cursor);
    }
    std::vector<UiArgContent> content(std::string_view sub) const {
        std::vector<UiArgContent> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ContentAction && std::get<UiArgContent>(r.action.args).sub_command == sub)
                out.push_back(std::get<UiArgContent>(r.action.args));
        return out;
    }
    const ClickRegion* region_of(std::string_view sub, uint8_t a) const {
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ContentAction) {
                const auto& c = std::get<UiArgContent>(r.action.args);
                if (c.sub_command == sub && c.a == a) return &r;
            }
        return nullptr;
    }
};

TEST_F(BastionHud, DrawsOnBastionMapsOrRunsOnly) {
    world->content.bastion.active = false;
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(ui.map_hud_rect.w, 0.0f);
    world->content.bastion.active = true;
    ui.auth.on_account_screens = true;
    draw();
    EXPECT_TRUE(quads.empty());
}

TEST_F(BastionHud, CardAndBarPlacement) {
    draw();
    EXPECT_EQ(ui.map_hud_rect.x, 1584.0f);
    EXPECT_EQ(ui.map_hud_rect.y, 250.0f);
    EXPECT_EQ(ui.map_hud_rect.w, 320.0f);
    EXPECT_EQ(ui.map_hud_rect.h, 158.0f);
    ASSERT_GE(blockers.size(), 2u);
    EXPECT_EQ(blockers[1].x, 676.0f);
    EXPECT_EQ(blockers[1].y, 851.0f);
    EXPECT_EQ(blockers[1].w, 568.0f);
    // Card background first, then RETREAT with the chapter in its second byte.
    EXPECT_EQ(regions[0].action.kind, UiActionKind::NoAction);
    ASSERT_EQ(content("LEAVE").size(), 1u);
    EXPECT_EQ(content("LEAVE")[0].b, 3);
    ASSERT_EQ(content("SET_SPEED").size(), 3u);
    EXPECT_EQ(content("SET_SPEED")[2].a, 2);
    // While a wave runs the wave button does nothing.
    EXPECT_TRUE(content("START_WAVE_EARLY").empty());
    world->content.bastion.prep_seconds = 9;
    draw();
    EXPECT_EQ(content("START_WAVE_EARLY").size(), 1u);

    ui.right_window = WindowKind::Inventory;  // a docked window on the right half
    draw();
    EXPECT_EQ(ui.map_hud_rect.x, 1250.0f);
    draw(959.0f, 720.0f);
    EXPECT_EQ(ui.map_hud_rect.x, 623.0f);

    ui.right_window = WindowKind::Empty;
    ui.skill_picker_open = true;
    draw();
    EXPECT_TRUE(content("SET_SPEED").empty());
}

TEST_F(BastionHud, BuildRingRegistersEveryKindAffordableOrNot) {
    world->content.selected_tower_slot = 4;
    world->content.bastion.aether = 70;  // only the first kind is affordable
    draw();
    for (uint8_t kind = 1; kind <= 5; ++kind) {
        const ClickRegion* r = region_of("BUILD_TOWER", kind);
        ASSERT_NE(r, nullptr) << int(kind);
        const auto& c = std::get<UiArgContent>(r->action.args);
        EXPECT_EQ(c.b, 3);
        EXPECT_EQ(c.c, 4);
    }
    // The close button comes before the cards; card 0 sits straight above the anchor.
    const auto close = std::find_if(regions.begin(), regions.end(), [](const ClickRegion& r) {
        return r.action.kind == UiActionKind::BastionSelectPlinth;
    });
    ASSERT_NE(close, regions.end());
    EXPECT_LT(close - regions.begin(), region_of("BUILD_TOWER", 1) - regions.data());
    const float ax = close->x + 66.0f, ay = close->y + 17.0f;
    const ClickRegion* first = region_of("BUILD_TOWER", 1);
    EXPECT_NEAR(first->x, ax - 76.0f, 1.0f);  // the anchor is rounded once more for the close button
    EXPECT_NEAR(first->y, ay - 138.0f, 1.0f);
    EXPECT_LT(first->y + first->h, close->y);
}

TEST_F(BastionHud, TowerPanelUpgradesOnlyWhenAffordable) {
    world->content.selected_tower_slot = 7;  // rank 1, costs 50
    world->content.bastion.aether = 10;
    draw();
    EXPECT_TRUE(content("UPGRADE_TOWER").empty());
    ASSERT_EQ(content("SELL_TOWER").size(), 1u);
    EXPECT_EQ(content("SELL_TOWER")[0].c, 7);
    world->content.bastion.aether = 50;
    draw();
    ASSERT_EQ(content("UPGRADE_TOWER").size(), 1u);
    EXPECT_EQ(content("UPGRADE_TOWER")[0].a, 1);

    world->content.bastion.tower_points[1].tower_rank = 3;  // the rank IV choice
    world->content.bastion.aether = 130;
    draw();
    ASSERT_EQ(content("UPGRADE_TOWER").size(), 2u);
    EXPECT_EQ(content("UPGRADE_TOWER")[1].a, 2);

    world->content.bastion.tower_points[1].tower_rank = 0;  // a rank-0 tower: rank 1 for 0 aether
    world->content.bastion.aether = 0;
    draw();
    EXPECT_EQ(content("UPGRADE_TOWER").size(), 1u);
    EXPECT_TRUE(std::any_of(blockers.begin(), blockers.end(),
                            [](const UiRect& r) { return r.w == 308.0f && r.h == 138.0f; }));
}

TEST_F(BastionHud, MissingOrBrokenPlinthsDrawNoNanRectangles) {
    world->content.selected_tower_slot = 99;  // no such plinth: no popup
    draw();
    EXPECT_TRUE(content("BUILD_TOWER").empty());
    // Duplicate ids take the first; a position that is not a number puts the popup at the centre.
    world->content.bastion.tower_points = {TowerPoint{4, NAN, INFINITY, 0, 0, 0}, TowerPoint{4, 1.0f, 1.0f, 0, 3, 2}};
    world->content.selected_tower_slot = 4;
    draw();
    EXPECT_EQ(content("BUILD_TOWER").size(), 5u);
    for (const UiQuad& q : quads)
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(std::isfinite(q.rect[i]));
    for (const ClickRegion& r : regions) ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
}

TEST_F(BastionHud, VipSpeedIsAskedForButNotTakenWithoutTheFlag) {
    auto client = test::make_online_client();
    world->net = std::move(client.net);
    world->net.cached_online = 1;
    world->local_player.vip = false;
    draw();
    const ClickRegion* fast = region_of("SET_SPEED", 2);
    ASSERT_NE(fast, nullptr);
    dispatch_ui_action(ui, fast->action, fast->x + 1.0f, fast->y + 1.0f, *world);
    EXPECT_EQ(world->content.bastion.speed, 0);  // the server decides; the HUD waits
    const auto sent = test::drain(client.sent);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].content_args);
    EXPECT_EQ(sent[0].content_args->sub, "SET_SPEED");
    EXPECT_EQ(sent[0].content_args->byte_a, 2);
    EXPECT_EQ(sent[0].content_args->byte_b, 3);

    const ClickRegion* normal = region_of("SET_SPEED", 1);
    dispatch_ui_action(ui, normal->action, normal->x + 1.0f, normal->y + 1.0f, *world);
    EXPECT_EQ(world->content.bastion.speed, 1);
}

}  // namespace
}  // namespace zo
