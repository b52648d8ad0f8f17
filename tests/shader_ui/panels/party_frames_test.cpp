#include "shader_ui/panels/party_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "net_protocol/wire/party_records.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/party_matching.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

PartyMember frame_member(std::string name, int32_t id, int32_t hp = 100, int32_t max_hp = 100) {
    PartyMember m;
    m.name = std::move(name);
    m.member_id = id;
    m.hp = hp;
    m.max_hp = max_hp;
    m.map_id = 3;
    m.map_name = "Lorencia";
    return m;
}

TEST(PartyFramesText, HeaderLineFollowsTheNearbyCount) {
    struct Case { const char* name; PartyExpSummary s; const char* text; bool gold; };
    auto sum = [](uint64_t n, uint64_t near, bool server_gold, bool gold) {
        PartyExpSummary s;
        s.member_count = n, s.in_range = near, s.server_gold_party = server_gold, s.gold_party = gold;
        s.bonus_percent = 105, s.share_percent = 68;
        return s;
    };
    const Case cases[] = {
        {"alone", sum(1, 1, false, false), "PARTY (1/7)  +0% EXP", false},
        {"three, only the hero near", sum(3, 1, false, false), "PARTY (3/7)  SOLO (FAR)", false},
        {"server gold, only the hero near", sum(3, 1, true, false), "GOLD PARTY (3/7)  SOLO (FAR)", true},
        {"three near, distinct classes", sum(3, 3, false, true), "GOLD PARTY (3/7)  +105% POOL (68%/EA)", true},
        {"three near, shared class", sum(3, 3, true, false), "PARTY (3/7)  +105% POOL (68%/EA)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<char, 96> buf{};
        const PartyHeaderLine line = party_frames_header_text(buf, c.s);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.gold, c.gold);
    }
}

TEST(PartyFramesText, HpGaugeAndText) {
    struct Case { int32_t hp, max; int32_t shown_hp, shown_max; std::array<float, 10> fill; };
    const Case cases[] = {
        {55, 100, 55, 100, {1, 1, 1, 1, 1, 0.5f, 0, 0, 0, 0}},
        {0, 0, 0, 1, {}},
        {150, 100, 100, 100, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {-5, std::numeric_limits<int32_t>::min(), 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        const PartyMember m = frame_member("A", 1, c.hp, c.max);
        const PartyHp hp = party_member_hp(m);
        EXPECT_EQ(hp.hp, c.shown_hp);
        EXPECT_EQ(hp.max_hp, c.shown_max);
        for (int i = 0; i < 10; ++i) EXPECT_NEAR(party_hp_segment_fill(m, i), c.fill[i], 1e-5) << i;
    }
}

TEST(PartyFramesText, KeysTimesAndAvatarClearance) {
    EXPECT_EQ(party_buff_icon_key(2), "buff:greaterdefense");
    EXPECT_EQ(party_buff_icon_key(300), "buff:greaterdefense");
    EXPECT_EQ(party_buff_icon_key(0), "buff:greaterdefense");
    EXPECT_EQ(party_buff_icon_key(81), "buff:berserker");
    EXPECT_EQ(party_buff_icon_key(131), "buff:increaseblock");
    EXPECT_EQ(party_avatar_key(2, false), "ui:avatar_elf");
    EXPECT_EQ(party_avatar_key(9, false), "ui:avatar_dk");
    EXPECT_EQ(party_avatar_key(2, true), "ui:avatar_gm");

    struct TimeCase { float s; const char* text; };
    const TimeCase times[] = {{74.2f, "1m 15s"}, {3699.2f, "1h 1m"}, {59.2f, "1m 0s"}, {0.2f, "1s"},
                              {0.0f, ""},        {std::nanf(""), ""}, {-3.0f, ""},    {1e30f, ""}};
    for (const TimeCase& t : times) {
        SCOPED_TRACE(t.s);
        std::array<char, 32> buf{};
        if (t.s > 1e20f) EXPECT_FALSE(party_buff_time_text(buf, t.s).empty()) << "huge times still format";
        else EXPECT_EQ(party_buff_time_text(buf, t.s), t.text);
    }

    // Centre inside the band: the circle's full radius; far bands: the fixed right edge.
    EXPECT_EQ(party_text_right_limit(100.0f, 136.0f, 130.0f, 140.0f), 287.0f);  // round(314 - 27.5)
    EXPECT_EQ(party_text_right_limit(100.0f, 136.0f, 100.0f, 108.0f), 306.0f);
    EXPECT_EQ(party_text_right_limit(0.0f, 36.0f, 8.0f, 15.0f), 196.0f);  // d = 21: round(214 - 17.76)
    // The tooltip at the bottom of a 1080-px screen ends 12 px above the edge.
    EXPECT_EQ(party_buff_tooltip_top(1080.0f, 125.0f, 1040.0f), 943.0f);
    EXPECT_EQ(party_buff_tooltip_top(1080.0f, 84.0f, 300.0f), 300.0f);
    EXPECT_EQ(party_buff_tooltip_top(300.0f, 84.0f, 2.0f), 12.0f);
}

struct PartyFramesTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.top_layer_quads.clear();
        world->local_player.name = "Hero";
        world->hero.map_id = 3;
        world->party.in_party = true;
    }
    void draw(glm::vec2 cursor = {0.0f, 0.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_party_frames(ui, quads, regions, blockers, 248.0f, 16.0f, *world, cursor);
    }
    std::vector<int32_t> ids_of(UiActionKind kind) const {
        std::vector<int32_t> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(std::get<UiArgI32>(r.action.args).value);
        return out;
    }
};

TEST_F(PartyFramesTest, FramesTargetsAndRemoveButtons) {
    draw();
    EXPECT_TRUE(quads.empty()) << "no members, no block";
    world->party.members = {frame_member("Ann", 5), frame_member("hero", 6), frame_member("Bob", 7)};
    draw();
    size_t toggles = 0;
    for (const ClickRegion& r : regions) toggles += r.action.kind == UiActionKind::PartyMatchingToggle;
    EXPECT_EQ(toggles, 1u);
    EXPECT_EQ(ids_of(UiActionKind::PartyFrameTarget), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(ids_of(UiActionKind::PartyFrameLeaveOrKick), (std::vector<int32_t>{6})) << "only the own frame";
    EXPECT_EQ(blockers.size(), 4u);

    world->party.members[1].highlight_flag = true;  // the hero leads
    draw();
    EXPECT_EQ(ids_of(UiActionKind::PartyFrameLeaveOrKick), (std::vector<int32_t>{5, 6, 7}));

    world->party.members.resize(9, frame_member("Extra", 9));
    draw();
    EXPECT_EQ(ids_of(UiActionKind::PartyFrameTarget).size(), kPartyFramesMax);
}

TEST_F(PartyFramesTest, EmptyMapReadsAsTheDefaultMap) {
    for (bool buffs : {false, true}) {
        SCOPED_TRACE(buffs);
        world->party.members = {frame_member("Hero", 1), frame_member("Ann", 2)};
        if (buffs) world->party.members[1].effects = {1};
        world->party.members[1].map_name = "";
        draw();
        const std::vector<UiQuad> empty = quads;
        world->party.members[1].map_name = std::string(kPartyUnknownMap);
        draw();
        EXPECT_TRUE(test::same_quads(empty, quads));
    }
}

TEST_F(PartyFramesTest, BuffTooltipAndHostileMembers) {
    OxBuffDef def;
    def.buffId = 1;
    def.displayName = "Greater Damage";
    def.description = "Raises the damage of every party member for a while.";
    world->hero.skills.catalog.buffs = {def};
    world->hero.skills.catalog.buffIndexById[1] = 0;
    world->hero.skills.active_buffs = {ActiveBuff{74.2f, 100.0f, 1}};
    PartyMember hero = frame_member("Hero", std::numeric_limits<int32_t>::min());
    hero.effects.assign(1000, 1);
    hero.name = std::string(10'000, 'H');
    world->local_player.name = hero.name;
    world->party.members = {hero};
    world->player_target = std::numeric_limits<int32_t>::min();
    draw();
    // The first icon is at (256, 48 + 49) within a frame with buffs.
    draw({260.0f, 16.0f + 32.0f + 52.0f});
    EXPECT_FALSE(ui.top_layer_quads.empty()) << "hovering an icon shows the tooltip";
    size_t icons = 0;
    for (const UiQuad& q : quads) icons += q.rect.z == 15.0f && q.rect.w == 15.0f;
    EXPECT_EQ(icons, kPartyFrameBuffIcons);

    ui.top_layer_quads.clear();
    world->hero.skills.catalog.buffIndexById.clear();
    draw({260.0f, 100.0f});
    EXPECT_TRUE(ui.top_layer_quads.empty()) << "no definition, no tooltip";
}

}  // namespace
}  // namespace zo
