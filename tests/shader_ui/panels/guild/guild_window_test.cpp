#include "shader_ui/panels/guild/guild_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "net_protocol/wire/guild_record.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/guild/guild_crest_atlas.h"
#include "shader_ui/panels/guild_emblem_raster.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/world_nameplates.h"
#include "shader_ui/panels/emotes_ui/emote_test_support.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

size_t count_colour(const std::vector<UiQuad>& quads, glm::vec4 c) {
    return static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [&](const UiQuad& q) { return q.color == c; }));
}

size_t count_kind(const std::vector<ClickRegion>& regions, UiActionKind kind) {
    return static_cast<size_t>(
        std::count_if(regions.begin(), regions.end(), [&](const ClickRegion& r) { return r.action.kind == kind; }));
}

struct GuildWindow : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    void SetUp() override {
        test::UiFixture::SetUp();
        ui.actions.emblem_mode = 0;
        ui.actions.guild_tab = 0;
    }
};

TEST_F(GuildWindow, EmptyGridsDrawTheFallbackAndOnlyTheLowNibbleCounts) {
    struct Case {
        const char* name;
        std::array<uint8_t, 64> cells;
    };
    std::array<uint8_t, 64> high{};
    for (size_t i = 0; i < 64; ++i) high[i] = static_cast<uint8_t>(0x10 * (1 + i % 15));
    const Case cases[] = {{"zeros", {}}, {"high nibbles", high}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quads.clear();
        ui_draw_emblem_cells(ui, quads, 0, 0, c.cells);
        EXPECT_EQ(quads.size(), 46u);
        EXPECT_EQ(count_colour(quads, kEmblemPaletteRgba[6]), 28u);
        EXPECT_EQ(count_colour(quads, kEmblemPaletteRgba[4]), 10u);
        EXPECT_EQ(count_colour(quads, kEmblemPaletteRgba[3]), 8u);
    }
    std::array<uint8_t, 64> one{};
    one[9] = 0x13;
    quads.clear();
    ui_draw_emblem_cells(ui, quads, 10, 20, one);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color, kEmblemPaletteRgba[3]);
    EXPECT_EQ(quads[0].rect, glm::vec4(15, 25, 5, 5));  // row 1, column 1
}

TEST_F(GuildWindow, PreviewWithoutLoadedFramesDrawsTheCells) {
    ui.custom_logo_active = true;
    std::array<uint8_t, 64> cells{};
    cells[0] = 4;
    ui_draw_emblem_preview(ui, quads, 0, 0, cells);
    EXPECT_EQ(count_colour(quads, kEmblemPaletteRgba[4]), 1u);
    // A guild with no name never shows another guild's crest: the cells again.
    quads.clear();
    ui_draw_guild_emblem(ui, quads, 0, 0, "", "AAAA", cells);
    EXPECT_EQ(count_colour(quads, kEmblemPaletteRgba[4]), 1u);
}

// The local crest is a picture in the atlas: its quad samples the region (a quad that does not
// draws a plain white square where the crest belongs).
TEST_F(GuildWindow, PreviewWithLoadedFramesSamplesTheCrestFromTheAtlas) {
    ui.custom_logo_active = true;
    CrestFrame frame;
    frame.rgba.assign(size_t{kGuildEmblemSize} * kGuildEmblemSize * 4, 0);
    for (size_t i = 0; i < frame.rgba.size(); i += 4) frame.rgba[i] = frame.rgba[i + 3] = 255;
    frame.seconds = 0.1f;
    ui.custom_logo_frames.push_back(std::move(frame));
    guild_logo_animate(ui, 0.0f);
    const auto region = ui_atlas_region(ui.text_atlas, kGuildCustomLogoKey);
    ASSERT_TRUE(region);
    ui_draw_emblem_preview(ui, quads, 0, 0, std::array<uint8_t, 64>{});
    const glm::vec4 uv{region->u0, region->v0, region->u1, region->v1};
    const auto crest = std::find_if(quads.begin(), quads.end(), [&](const UiQuad& q) { return q.uv_rect == uv; });
    ASSERT_NE(crest, quads.end());
    EXPECT_EQ(crest->rect, glm::vec4(8, 8, 40, 40));
    EXPECT_GT(crest->shader_params.x, 0.5f) << "the crest quad draws as a solid box";
}

TEST(GuildRosterTexts, StatusLevelAndRoleTexts) {
    std::array<char, 64> buf{};
    struct Status {
        bool online, helper;
        uint64_t s;
        std::string_view text;
    };
    const Status statuses[] = {{false, false, 0, "Offline"},
                               {false, false, 14400, "Offline \u00b7 4h ago"},
                               {true, false, 59, "Online \u00b7 <1m"},
                               {true, false, 3660, "Online \u00b7 1h 1m"},
                               {true, true, 90000, "Off-Helper \u00b7 1d 1h"},
                               {true, false, 86400, "Online \u00b7 1d"},
                               {true, false, 3600, "Online \u00b7 1h"}};
    for (const auto& c : statuses) EXPECT_EQ(guild_member_status(buf, c.online, c.helper, c.s), c.text);
    GuildMember m;
    m.level = 400;
    m.resets = 20;
    m.grand_resets = 2;
    m.master_level = 50;
    EXPECT_EQ(guild_member_level(buf, m), "Lv.400 (20R\u00b72GR)");
    m.grand_resets = 0;
    m.master_level = 5;
    EXPECT_EQ(guild_member_level(buf, m), "Lv.400+5M (20R)");
    m.master_level = 0;
    EXPECT_EQ(guild_member_level(buf, m), "Lv.400 (20R)");
    EXPECT_EQ(guild_short_role("Guild Master"), "Master");
    EXPECT_EQ(guild_short_role("Battle Master"), "B.Master");
    EXPECT_EQ(guild_short_role("Assistant GM"), "Assist");
    EXPECT_EQ(guild_short_role("guild master"), "Member");
}

TEST_F(GuildWindow, MastershipIgnoresCaseAndNeedsAGuild) {
    world->guild.own_role = "GUILD MASTER";
    EXPECT_FALSE(guild_hero_is_master(*world));
    world->guild.has_guild = true;
    EXPECT_TRUE(guild_hero_is_master(*world));
    world->guild.own_role = "Member";
    world->guild.master_name = "HERO";
    world->local_player.name = "hero";
    EXPECT_TRUE(guild_hero_is_master(*world));
    world->local_player.name = "heroes";
    EXPECT_FALSE(guild_hero_is_master(*world));
}

TEST_F(GuildWindow, CharterTabShowsThePixelEditorOrTheCrestBox) {
    ui.actions.guild_tab = 1;
    ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
    EXPECT_EQ(count_kind(regions, UiActionKind::GuildPaintCell), 64u);
    EXPECT_EQ(count_kind(regions, UiActionKind::GuildPickColour), 16u);
    EXPECT_EQ(count_kind(regions, UiActionKind::GuildApplyPreset), 4u);
    EXPECT_EQ(count_kind(regions, UiActionKind::GuildSaveCharter), 1u);
    EXPECT_EQ(count_kind(regions, UiActionKind::FocusTextField), 1u);  // the charter form's name field
    ui.actions.emblem_mode = 1;
    regions.clear();
    ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
    EXPECT_EQ(count_kind(regions, UiActionKind::GuildPaintCell), 0u);
    EXPECT_EQ(count_kind(regions, UiActionKind::GuildUploadLogo), 1u);
    // The master's studio has no name field.
    world->guild.has_guild = true;
    world->guild.own_role = "Guild Master";
    regions.clear();
    ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
    EXPECT_EQ(count_kind(regions, UiActionKind::FocusTextField), 0u);
}

// The charter's fee: a VIP or second-VIP hero founds a guild for free.
TEST_F(GuildWindow, CharterFeeIsFreeForVip) {
    ui.actions.guild_tab = 1;
    struct Case {
        bool vip;
        uint8_t vip_alt;
        std::string_view fee;
    };
    for (const Case c : {Case{false, 0, "1,000,000 Zen"}, Case{true, 0, "FREE (GM)"}, Case{false, 1, "FREE (GM)"}}) {
        SCOPED_TRACE(c.fee);
        world->local_player.vip = c.vip;
        world->local_player.vip_alt = c.vip_alt;
        quads.clear();
        regions.clear();
        ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
        EXPECT_NE(test::find_text(ui, quads, c.fee, 1, 10.6f), nullptr);
        EXPECT_EQ(test::find_text(ui, quads, c.vip || c.vip_alt ? "1,000,000 Zen" : "FREE (GM)", 1, 10.6f), nullptr);
    }
}

TEST_F(GuildWindow, RosterDrawsEveryMemberRowAndLongRostersStayBounded) {
    world->guild.has_guild = true;
    world->guild.guild_name = "abc";
    world->guild.members.resize(10000);
    ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
    const auto marks = std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) { return q.rect.z == 6.5f; });
    EXPECT_EQ(marks, 5);  // one status mark a visible card
}

std::vector<const ClickRegion*> regions_of(const std::vector<ClickRegion>& regions, UiActionKind kind) {
    std::vector<const ClickRegion*> out;
    for (const ClickRegion& r : regions)
        if (r.action.kind == kind) out.push_back(&r);
    return out;
}

TEST_F(GuildWindow, RosterModeFollowsConnectionHeroAndGuild) {
    struct Case {
        bool online;
        const char* hero;
        bool in_guild;
        GuildRosterMode mode;
        size_t create_charter_regions;  // the page without guild adds its own besides the tab
    };
    const Case cases[] = {
        {true, "", false, GuildRosterMode::NoGuild, 2},    {false, "hero", false, GuildRosterMode::NoGuild, 2},
        {false, "", false, GuildRosterMode::Sample, 1},    {true, "hero", true, GuildRosterMode::Roster, 1},
        {false, "", true, GuildRosterMode::Roster, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.online << " '" << c.hero << "' " << c.in_guild);
        world->net.cached_online = c.online ? 1 : 0;
        world->local_player.name = c.hero;
        world->guild.has_guild = c.in_guild;
        EXPECT_EQ(guild_roster_mode(*world), c.mode);
        regions.clear();
        quads.clear();
        ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
        size_t charter = 0;
        for (const ClickRegion* r : regions_of(regions, UiActionKind::GuildSetTab))
            charter += std::get<UiArgU64>(r->action.args).value == 1 ? 1 : 0;
        EXPECT_EQ(charter, c.create_charter_regions);
        // Only a roster (real or sample) has member cards, the diplomacy buttons and the footer.
        const bool roster = c.mode != GuildRosterMode::NoGuild;
        EXPECT_EQ(regions_of(regions, UiActionKind::GuildWarChallenge).size(), roster ? 1u : 0u);
        EXPECT_EQ(regions_of(regions, UiActionKind::GuildLeaveOrDisband).size(), roster ? 1u : 0u);
        EXPECT_EQ(regions_of(regions, UiActionKind::GuildSelectMember).size(),
                  c.mode == GuildRosterMode::Sample ? 5u : 0u);
    }
}

// Five members fit at full width; a sixth narrows the cards for the scrollbar, and a scroll offset
// past the end shows the last five.
TEST_F(GuildWindow, RosterScrollsFiveCardsAtATime) {
    world->net.cached_online = 1;
    world->guild.has_guild = true;
    world->guild.guild_name = "abc";
    struct Case {
        size_t members;
        uint64_t scroll;
        float width;
        uint64_t first;
        size_t scrollbars;
    };
    const Case cases[] = {{5, 0, 288, 0, 0}, {5, 3, 288, 0, 0}, {6, 0, 274, 0, 1}, {6, 1, 274, 1, 1},
                          {6, 24, 274, 1, 1}, {13, 4, 274, 4, 1}, {0, 0, 288, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.members << " members, scroll " << c.scroll);
        world->guild.members.assign(c.members, GuildMember{});
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::GuildList), c.scroll);
        regions.clear();
        ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
        const auto cards = regions_of(regions, UiActionKind::GuildSelectMember);
        ASSERT_EQ(cards.size(), std::min<size_t>(c.members, 5));
        for (size_t k = 0; k < cards.size(); ++k) {
            EXPECT_EQ(cards[k]->w, c.width);
            EXPECT_EQ(cards[k]->y, 309.0f + 74.0f * k);
            EXPECT_EQ(std::get<UiArgU64>(cards[k]->action.args).value, c.first + k);
        }
        EXPECT_EQ(regions_of(regions, UiActionKind::DragScrollbarV).size(), c.scrollbars);
    }
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::GuildList), 0);
}

// PROMOTE and KICK MEMBER are the master's; the footer disbands for the master and leaves otherwise.
TEST_F(GuildWindow, MasterAloneGetsPromoteAndKick) {
    world->net.cached_online = 1;
    world->local_player.name = "Hero";
    world->guild.has_guild = true;
    world->guild.members.assign(2, GuildMember{});
    for (const auto& [role, master] : {std::pair{"GUILD MASTER", true}, {"Battle Master", false}}) {
        SCOPED_TRACE(role);
        world->guild.own_role = role;
        regions.clear();
        ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
        EXPECT_EQ(regions_of(regions, UiActionKind::GuildPromoteMember).size(), master ? 1u : 0u);
        EXPECT_EQ(regions_of(regions, UiActionKind::GuildKickMember).size(), master ? 1u : 0u);
        EXPECT_EQ(regions_of(regions, UiActionKind::GuildLeaveOrDisband).size(), 1u);
    }
    // The sample roster never offers them, even to a name that matches its master.
    world->net.cached_online = 0;
    world->local_player.name.clear();
    world->guild = GuildState{};
    regions.clear();
    ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
    EXPECT_EQ(regions_of(regions, UiActionKind::GuildPromoteMember).size(), 0u);
    EXPECT_EQ(regions_of(regions, UiActionKind::GuildSelectMember).size(), 5u);
    EXPECT_EQ(regions_of(regions, UiActionKind::DragScrollbarV).size(), 1u);  // 13 sample members
}

// The hovered card's details go to the top layer: beside the window when there is room, else to its
// left but never nearer than 12 px to the screen's edge, and moved up to end 12 px above the bottom.
TEST_F(GuildWindow, HoverCardStaysOnScreen) {
    world->net.cached_online = 1;
    world->guild.has_guild = true;
    world->guild.members.assign(5, GuildMember{});
    world->guild.members[4].name = "Lowest";
    struct Case {
        glm::vec2 screen;
        float window_x;
        bool right;  // beside the window, else to its left
        float card_y;
    };
    const Case cases[] = {
        {{1920, 1080}, 0, true, 605},   // room to the right; the card's top is the hovered card's
        {{800, 600}, 0, true, 432},     // a 600-px screen: 432 + 156 ends 12 px above the bottom
        {{800, 600}, 500, false, 432},  // no room to the right: left of the window
        {{800, 600}, 250, false, 432},  // the left side is kept 12 px from the edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " at " << c.window_x);
        ui.screen_size = c.screen;
        ui.top_layer_quads.clear();
        ui_panel_guild_window(ui, quads, regions, c.window_x, 0, *world, {c.window_x + 100, 309 + 74 * 4 + 30});
        ASSERT_FALSE(ui.top_layer_quads.empty());
        const glm::vec4 r = ui.top_layer_quads.front().rect;
        const float cw = r.z - 48;  // the text column; the card reaches 24 px past it on each side
        EXPECT_GE(cw, 248.0f);
        EXPECT_LE(cw, 340.0f);
        EXPECT_EQ(cw, std::ceil(cw));
        EXPECT_EQ(c.screen.x - 8 >= c.window_x + 334 + cw, c.right);
        const float cx = c.right ? 332 + c.window_x : std::round(std::max(c.window_x - cw - 12, 12.0f));
        EXPECT_EQ(r.x, cx - 24);
        EXPECT_EQ(r.y, c.card_y);
        EXPECT_EQ(r.w, 156.0f);
    }
    ui.top_layer_quads.clear();
    ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {1000, 1000});
    EXPECT_TRUE(ui.top_layer_quads.empty());  // nothing hovered
}

}  // namespace
}  // namespace zo
