#include "shader_ui/panels/social/social_overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

RemotePlayer remote(int32_t id, std::string name, uint64_t character_key = 7) {
    RemotePlayer p;
    p.record.player_id = id;
    p.record.name = std::move(name);
    p.record.character_key = character_key;
    return p;
}

struct SocialPanelTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{1'000'000'000, 1'700'000'000'000, {}};
    std::optional<Receiver<ClientPacket>> sent;
    std::vector<UiRect> blockers;
    float sw = 1280.0f, sh = 720.0f;

    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        world->clock = manual_clock(time);
    }
    void go_online() { sent = test::go_online(*world); }
    std::vector<ClientPacket> requests() { return sent ? test::drain(*sent) : std::vector<ClientPacket>{}; }
    void draw() {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_social(ui, quads, regions, blockers, sw, sh, *world, {-1.0f, -1.0f});
    }
    void open_menu(uint32_t id, float ax = 300.0f, float ay = 200.0f) {
        ui.player_context_menu = PlayerContextMenu{"Bob", id, ax, ay};
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    // The region a click hits: the last registered one containing the point.
    const ClickRegion* hit(float x, float y) const {
        for (auto it = regions.rbegin(); it != regions.rend(); ++it)
            if (x >= it->x && x <= it->x + it->w && y >= it->y && y <= it->y + it->h) return &*it;
        return nullptr;
    }
    void click(const ClickRegion& r) { click_at(r.x + r.w / 2.0f, r.y + r.h / 2.0f); }
    void click_at(float x, float y) {
        const ClickRegion* r = hit(x, y);
        ASSERT_NE(r, nullptr);
        dispatch_ui_action(ui, r->action, x, y, *world);
    }
    // The menu body: the swallowing region registered right after the whole-screen close region.
    std::optional<UiRect> menu_rect() const {
        for (size_t i = 0; i + 1 < regions.size(); ++i)
            if (regions[i].action.kind == UiActionKind::SocialMenuClose)
                return UiRect{regions[i + 1].x, regions[i + 1].y, regions[i + 1].w, regions[i + 1].h};
        return std::nullopt;
    }
};

TEST(SocialOverlayTop, FollowsTheScreenHeight) {
    const std::pair<float, float> cases[] = {{600, 102}, {1064, 102}, {1065, 103}, {1080, 104},
                                             {1440, 139}, {2160, 208}, {4320, 208}};
    for (auto [h, t] : cases) EXPECT_EQ(social_overlay_top(h), t) << h;
}

TEST_F(SocialPanelTest, MenuPlacementAndEntries) {
    struct Case {
        const char* name;
        float sw, sh, ax, ay;
        uint32_t id;
        bool in_view, helper_running;
        UiRect expected;
        size_t entries;
    };
    const Case cases[] = {
        {"bottom-right anchor", 1280, 720, 1270, 700, 5, true, false, {1064, 303, 204, 375}, 9},
        {"top-left anchor", 1280, 720, 0, 0, 5, true, false, {12, 12, 204, 375}, 9},
        {"narrow screen", 228, 720, 150, 40, 5, true, false, {12, 40, 204, 375}, 9},
        {"short screen", 1280, 429, 500, 300, 5, true, false, {500, 12, 204, 375}, 9},
        {"off-helper id out of view", 1280, 720, 100, 100, 900000, false, false, {100, 100, 204, 105}, 1},
        {"off-helper id in view", 1280, 720, 100, 100, 900000, true, false, {100, 100, 204, 105}, 1},
        {"last normal id out of view", 1280, 720, 100, 100, 899999, false, false, {100, 100, 204, 375}, 9},
        {"helper playing the character", 1280, 720, 100, 100, 5, true, true, {100, 100, 204, 105}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw = c.sw;
        sh = c.sh;
        world->remote_players.clear();
        if (c.in_view) {
            world->remote_players.push_back(remote(static_cast<int32_t>(c.id), "Bob"));
            world->remote_players.back().record.helper_running = c.helper_running;
        }
        open_menu(c.id, c.ax, c.ay);
        draw();
        const auto r = menu_rect();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->x, c.expected.x);
        EXPECT_EQ(r->y, c.expected.y);
        EXPECT_EQ(r->w, c.expected.w);
        EXPECT_EQ(r->h, c.expected.h);
        const auto entries = of(UiActionKind::SocialMenuAction);
        ASSERT_EQ(entries.size(), c.entries);
        if (c.entries == 1) {
            EXPECT_EQ(std::get<UiArgSocial>(entries[0]->action.args).menu_entry, 1);
        }
        EXPECT_EQ(regions.front().action.kind, UiActionKind::SocialMenuClose);
        EXPECT_EQ(regions.front().w, c.sw);
        ASSERT_EQ(blockers.size(), 1u);
    }
}

TEST_F(SocialPanelTest, AiRunTargetClearsTheMenu) {
    world->remote_players = {remote(5, "Bob", 0)};  // no character key: run by the server
    open_menu(5);
    draw();
    EXPECT_FALSE(ui.player_context_menu);
    EXPECT_TRUE(regions.empty());
    EXPECT_TRUE(quads.empty());
}

TEST_F(SocialPanelTest, FollowBarSitsUnderTheDuelCardAndNamesTheTarget) {
    std::array<char, 96> buf;
    world->follow = 77u;
    EXPECT_EQ(social_follow_label(buf, *world), "FOLLOWING: Player  [STOP]");
    world->remote_players = {remote(77, "Ann")};
    EXPECT_EQ(social_follow_label(buf, *world), "FOLLOWING: Ann  [STOP]");

    sh = 1080.0f;
    draw();
    ASSERT_EQ(of(UiActionKind::FollowStop).size(), 1u);
    EXPECT_EQ(of(UiActionKind::FollowStop)[0]->y, 104.0f);
    world->duel.duel_active = true;
    draw();
    EXPECT_EQ(of(UiActionKind::FollowStop)[0]->y, 104.0f + 58.0f);
    EXPECT_EQ(of(UiActionKind::DuelSurrender).size(), 1u);
    EXPECT_EQ(blockers.size(), 2u);
}

TEST_F(SocialPanelTest, OpenMenuTakesClicksOnTheOverlaysButNotOnThePromptCard) {
    go_online();
    world->duel.duel_active = true;
    world->follow = 3u;
    world->social_prompt = SocialPrompt{42, "GUILD_INVITE", 0, "Cid", "", ""};
    open_menu(5, 1000, 500);
    draw();
    const ClickRegion surrender = *of(UiActionKind::DuelSurrender)[0];
    click(surrender);
    EXPECT_FALSE(ui.player_context_menu);
    EXPECT_TRUE(world->duel.duel_active) << "the click only closed the menu";
    EXPECT_TRUE(requests().empty());

    open_menu(5, 1000, 500);
    draw();
    const auto replies = of(UiActionKind::SocialPromptReply);
    ASSERT_EQ(replies.size(), 3u);  // the chrome's close, ACCEPT, DECLINE
    const ClickRegion* accept = nullptr;
    for (const ClickRegion* r : replies)
        if (std::get<UiArgPrompt>(r->action.args).accept == 1) accept = r;
    ASSERT_NE(accept, nullptr);
    click(*accept);
    EXPECT_FALSE(world->social_prompt);
    EXPECT_TRUE(ui.player_context_menu) << "the prompt card lies above the menu's close region";
    const auto sent_now = requests();
    ASSERT_EQ(sent_now.size(), 1u);
    EXPECT_EQ(sent_now[0].action, kActionSocialPromptReply);
    EXPECT_EQ(sent_now[0].prompt_id, 42u);
    EXPECT_EQ(sent_now[0].prompt_accept, 1);
}

TEST_F(SocialPanelTest, PromptButtonsReplyOnlyOnline) {
    struct Case {
        const char* name;
        bool online;
        uint8_t accept;
        bool chrome_close;
    };
    const Case cases[] = {{"accept online", true, 1, false}, {"decline online", true, 0, false},
                          {"chrome close declines", true, 0, true}, {"accept offline", false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<WorldState>();
        world->clock = manual_clock(time);
        sent.reset();
        if (c.online) go_online();
        world->social_prompt = SocialPrompt{9, "duel_request", 0, "Cid", "", ""};
        draw();
        const auto replies = of(UiActionKind::SocialPromptReply);
        ASSERT_EQ(replies.size(), 3u);
        // The chrome's close button is registered first, then ACCEPT, then DECLINE.
        const ClickRegion& r = c.chrome_close ? *replies[0] : c.accept ? *replies[1] : *replies[2];
        EXPECT_EQ(std::get<UiArgPrompt>(r.action.args).accept, c.accept);
        click(r);
        EXPECT_FALSE(world->social_prompt);
        EXPECT_EQ(test::count_events(*world, 0), 1u);
        const auto out = requests();
        if (c.online) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].prompt_id, 9u);
            EXPECT_EQ(out[0].prompt_accept, c.accept);
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST_F(SocialPanelTest, MenuEntriesCarryOutTheirActions) {
    struct Case {
        const char* name;
        bool online;
        uint8_t entry;
        std::string notice;
        std::string_view request;
    };
    const Case cases[] = {
        {"offline trade", false, 0, "Sent Trade Request to Bob.", ""},
        {"online trade", true, 0, "", kActionTradeAction},
        {"offline add friend", false, 6, "[Friends] Sent Friend Request to Bob.", ""},
        {"online add friend", true, 6, "", kActionS6Action},
        {"hit contract", false, 8, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<WorldState>();
        world->clock = manual_clock(time);
        sent.reset();
        if (c.online) go_online();
        world->remote_players = {remote(5, "Bob")};
        open_menu(5);
        draw();
        const auto entries = of(UiActionKind::SocialMenuAction);
        ASSERT_EQ(entries.size(), 9u);
        click(*entries[c.entry]);
        EXPECT_FALSE(ui.player_context_menu);
        EXPECT_EQ(test::count_events(*world, 0), 1u);
        if (!c.notice.empty()) {
            ASSERT_FALSE(world->notices.empty());
            EXPECT_EQ(world->notices.back().text, c.notice);
        }
        const auto out = requests();
        if (!c.request.empty()) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].action, c.request);
            if (c.entry == 0) {
                EXPECT_EQ(out[0].subcommand, "REQUEST");
                EXPECT_EQ(out[0].target_id, 5);
            }
        }
        if (c.entry == 8) {
            EXPECT_TRUE(ui.world_content_open);
            EXPECT_EQ(ui.actions.content_page, 3);
            EXPECT_EQ(ui.actions.faction_tab, 2);
            EXPECT_EQ(ui.text_inputs.contract_target, "Bob");
        }
    }
}

TEST_F(SocialPanelTest, NothingOnTheAccountScreens) {
    ui.auth.on_account_screens = true;
    world->duel.duel_active = true;
    world->social_prompt = SocialPrompt{};
    open_menu(5);
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
}

}  // namespace
}  // namespace zo
