#include "shader_ui/panels/guild/guild_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "net_protocol/wire/guild_record.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/support/ui_fixture.h"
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

TEST_F(GuildWindow, RosterDrawsEveryMemberRowAndLongRostersStayBounded) {
    world->guild.has_guild = true;
    world->guild.guild_name = "abc";
    world->guild.members.resize(10000);
    ui_panel_guild_window(ui, quads, regions, 0, 0, *world, {0, 0});
    const auto marks = std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) { return q.rect.z == 6.5f; });
    EXPECT_EQ(marks, 9);  // one status mark a visible row
}

}  // namespace
}  // namespace zo
