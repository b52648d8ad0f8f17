#include "shader_ui/panels/world_content/faction_page.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kFactionListScroll = static_cast<uint8_t>(ScrollRegion::Faction);

FactionInputs faction_of(uint8_t id, uint8_t hero, uint8_t rank, uint32_t shards, uint8_t realm_bonus = 0) {
    FactionInputs in;
    in.faction_id = id;
    in.hero_faction = hero;
    in.rank_tier = rank;
    in.shards = shards;
    in.realm_bonus_faction = realm_bonus;
    return in;
}

TEST(FactionValues, TierPerksPayoutsAndShare) {
    struct Case {
        const char* name;
        FactionInputs in;
        uint8_t faction;
        const char* perks;
        uint64_t town, altar;
    };
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    const Case cases[] = {
        {"tier 0 reads as 1", faction_of(1, 0, 0, 1), 1, "Garb +3% EXP/Drop  \xC2\xB7  Payout +0%", 1, 2},
        {"tier 3", faction_of(2, 0, 3, 0), 2, "Garb +7% EXP/Drop  \xC2\xB7  Payout +20%", 0, 0},
        {"realm bonus to the hero's side", faction_of(1, 0, 1, 100, 1), 1, "Garb +3% EXP/Drop  \xC2\xB7  Payout +0%",
         110, 220},
        {"realm bonus to the rival", faction_of(1, 0, 1, 100, 2), 1, "Garb +3% EXP/Drop  \xC2\xB7  Payout +0%", 100,
         200},
        {"hero byte when the sync has none", faction_of(0, 2, 5, 10), 2, "Garb +13% EXP/Drop  \xC2\xB7  Payout +40%",
         14, 28},
        {"rank 255 caps at 5, shards near the maximum", faction_of(1, 0, 255, kMax, 1), 1,
         "Garb +13% EXP/Drop  \xC2\xB7  Payout +40%", 6'442'450'942, 12'884'901'885},
        {"an unknown id is no faction", faction_of(7, 0, 2, 100, 7), 0, "Garb +5% EXP/Drop  \xC2\xB7  Payout +10%",
         100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FactionDerived d = faction_derive(c.in);
        FactionText t{};
        EXPECT_EQ(d.faction, c.faction);
        EXPECT_EQ(faction_perk_text(t, d), c.perks);
        EXPECT_EQ(d.town_payout, c.town);
        EXPECT_EQ(d.altar_payout, c.altar);
    }
    FactionInputs garb = faction_of(1, 0, 1, 300);
    garb.garb_on = true;
    EXPECT_EQ(faction_derive(garb).satchel_bonus, 15u);  // 3 + 12: the shard part stops at 12
    garb.faction_id = 0;
    garb.garb_bonus_pct = 9;
    EXPECT_EQ(faction_derive(garb).satchel_bonus, 9u);  // no faction: the server's figure

    for (auto [share, shown] : {std::pair<uint8_t, uint8_t>{0, 5}, {50, 50}, {100, 95}, {255, 95}}) {
        FactionInputs in;
        in.realm_share_pct = share;
        EXPECT_EQ(faction_derive(in).share, shown) << int(share);
    }
}

TEST(FactionValues, Texts) {
    FactionText t{};
    EXPECT_EQ(faction_rank_points_text(t, 5, 1234, 0), "1,234  \xC2\xB7  MAX RANK");
    EXPECT_EQ(faction_rank_points_text(t, 255, -5, 0), "0  \xC2\xB7  MAX RANK");
    EXPECT_EQ(faction_rank_points_text(t, 4, 900, 100), "900 / 2,500");
    EXPECT_EQ(faction_rank_points_text(t, 2, 3000, 10000), "3,000 / 10,000");
    EXPECT_EQ(faction_hotspot_text(t, "Lorvan", 0), "ECLIPSE HOTSPOT: Lorvan (1m)");
    EXPECT_EQ(faction_hotspot_text(t, "Lorvan", 119), "ECLIPSE HOTSPOT: Lorvan (1m)");
    EXPECT_EQ(faction_hotspot_text(t, "Lorvan", 120), "ECLIPSE HOTSPOT: Lorvan (2m)");
    EXPECT_EQ(faction_hotspot_text(t, "", 600), "ECLIPSE HOTSPOT: Varneth (10m)");
    EXPECT_EQ(faction_altar_progress_text(t, 30), "Channeling...  50%  (30s left)");
    EXPECT_EQ(faction_altar_progress_text(t, 60), "Channeling...  3%  (60s left)");
    EXPECT_EQ(faction_altar_progress_text(t, 255), "Channeling...  3%  (255s left)");
}

struct FactionPage : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    static constexpr float kX = 24.0f, kY = 88.0f;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        world->s6.faction.faction = 1;
        world->s6.faction.faction_rank = 2;
    }
    void draw(float w = 1872.0f, float h = 968.0f) {
        quads.clear();
        regions.clear();
        ui_draw_faction_page(ui, quads, regions, kX, kY, w, h, *world, {-50.0f, -50.0f});
    }
    std::vector<const ClickRegion*> commands(std::string_view sub) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::FactionCommand &&
                std::get<UiArgFactionCommand>(r.action.args).sub_command == sub)
                out.push_back(&r);
        return out;
    }
    size_t count(UiActionKind kind) const {
        return static_cast<size_t>(
            std::count_if(regions.begin(), regions.end(), [&](const ClickRegion& r) { return r.action.kind == kind; }));
    }
    // Glyphs left of the centred tab row on the strip's line: the header's hotspot text.
    size_t header_glyphs() const {
        return static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.geom_params.w == static_cast<float>(UiShader::Glyph) && q.rect.x < kX + 170.0f && q.rect.y < kY + 40.0f;
        }));
    }
};

TEST_F(FactionPage, HeaderOnlyFromWidth1260) {
    draw(1259.0f);
    EXPECT_EQ(header_glyphs(), 0u);
    draw(1260.0f);
    EXPECT_GT(header_glyphs(), 0u);
}

TEST_F(FactionPage, DisabledCashOutAndPostRegisterNothing) {
    draw();
    EXPECT_TRUE(commands("PURIFY_SATCHEL").empty());
    EXPECT_TRUE(commands("START_BLOOD_ALTAR").empty());
    EXPECT_EQ(commands("DEFECT").size(), 1u);
    EXPECT_EQ(commands("JOIN_ASSASSINS").size(), 1u);  // the switch button of a Raveru Dirar hero

    world->s6.faction.faction_u32_b = 40;  // shards, but no garb: the bank works, the altar does not
    draw();
    EXPECT_EQ(commands("PURIFY_SATCHEL").size(), 1u);
    EXPECT_TRUE(commands("START_BLOOD_ALTAR").empty());
    world->s6.faction.garb_on = true;
    draw();
    EXPECT_EQ(commands("START_BLOOD_ALTAR").size(), 1u);
    world->s6.faction.short_timer = 30;  // a running channel has no button
    draw();
    EXPECT_TRUE(commands("START_BLOOD_ALTAR").empty());

    world->s6.faction.faction = 0;  // no faction: the two join cards
    draw();
    EXPECT_EQ(commands("JOIN_HUNTERS").size(), 1u);
    EXPECT_EQ(commands("JOIN_ASSASSINS").size(), 1u);
    EXPECT_TRUE(commands("DEFECT").empty());

    ui.actions.faction_tab = 2;
    ui.text_inputs.contract_target = "   ";
    draw();
    EXPECT_TRUE(commands("POST_CONTRACT").empty());
    EXPECT_EQ(count(UiActionKind::FocusTextField), 2u);
    ui.text_inputs.contract_target = "  Rival_1 ";
    draw();
    ASSERT_EQ(commands("POST_CONTRACT").size(), 1u);
    EXPECT_EQ(std::get<UiArgFactionCommand>(commands("POST_CONTRACT")[0]->action.args).argument, "Rival_1");
}

TEST_F(FactionPage, RadarMarksHotRowsAndDrawsVisibleRowsOnly) {
    ui.actions.faction_tab = 1;
    for (uint8_t frenzy : {uint8_t{2}, uint8_t{3}}) {
        S6WantedRow row;
        row.name = frenzy == 3 ? "Hot" : "Cold";
        row.frenzy = frenzy;
        row.head_bounty = -500;
        world->s6.faction.wanted.push_back(row);
    }
    draw();
    const float T = kY + 128.0f;
    std::vector<float> accents;
    for (const UiQuad& q : quads)
        if (q.shader_params.y == 29.0f && q.rect.x == kX + 24.0f && q.rect.z > 200.0f && q.rect.w == 52.0f &&
            q.rect.y >= T + 58.0f)
            accents.push_back(q.shader_params.w);
    EXPECT_EQ(accents, (std::vector<float>{0.0f, 1.0f}));  // frenzy 2 is not hot, 3 is
    ASSERT_EQ(count(UiActionKind::FactionContractTarget), 2u);

    world->s6.faction.wanted.resize(10'000);
    ui_set_scroll_offset(ui, kFactionListScroll, 1'000'000);
    draw();
    const size_t visible = count(UiActionKind::FactionContractTarget);
    EXPECT_EQ(visible, static_cast<size_t>((968.0f - 128.0f - 72.0f) / 58.0f));
    EXPECT_EQ(ui.scroll.maximum[kFactionListScroll], 10'000u - visible);
}

TEST_F(FactionPage, PlaceHitMovesTheTargetIntoTheContractForm) {
    ui.faction_open = true;
    ui.actions.faction_tab = 1;
    S6WantedRow row;
    row.name = "Outlaw";
    world->s6.faction.wanted.push_back(row);
    draw();
    const auto hit = std::find_if(regions.begin(), regions.end(), [](const ClickRegion& r) {
        return r.action.kind == UiActionKind::FactionContractTarget;
    });
    ASSERT_NE(hit, regions.end());
    dispatch_ui_action(ui, hit->action, hit->x + 1.0f, hit->y + 1.0f, *world);
    EXPECT_FALSE(ui.faction_open);
    EXPECT_TRUE(ui.world_content_open);
    EXPECT_EQ(ui.actions.content_page, 3u);
    EXPECT_EQ(ui.actions.faction_tab, 2);
    EXPECT_EQ(ui.focused_field, 37);
    EXPECT_EQ(ui.text_inputs.contract_target, "Outlaw");
}

TEST_F(FactionPage, WindowDrawsOnlyWhileItsFlagIsSet) {
    ui_panel_faction(ui, quads, regions, blockers, 1280.0f, 720.0f, *world, {0.0f, 0.0f});
    EXPECT_TRUE(quads.empty());
    ui.faction_open = true;
    ui_panel_faction(ui, quads, regions, blockers, 1280.0f, 720.0f, *world, {0.0f, 0.0f});
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].w, 1280.0f);
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(regions[0].action.kind, UiActionKind::NoAction);
    EXPECT_EQ(quads[0].shader_params, glm::vec4(64.0f, 29.0f, 0.0f, 0.0f));
    EXPECT_EQ(count(UiActionKind::FactionTab), 3u);
}

TEST_F(FactionPage, PostedEscrowIsClampedAndTheTargetEmptied) {
    auto client = test::make_online_client();
    world->net = std::move(client.net);
    world->net.cached_online = 1;
    ui.actions.faction_tab = 2;
    struct Case { const char* escrow; int64_t sent; };
    const Case cases[] = {{"20000000", 10'000'000}, {"999", 1'000}, {"", 5'000}, {" 7500 ", 7'500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escrow);
        ui.text_inputs.contract_target = "Rival_1";
        ui.text_inputs.contract_reward = c.escrow;
        draw();
        ASSERT_EQ(commands("POST_CONTRACT").size(), 1u);
        const ClickRegion post = *commands("POST_CONTRACT")[0];
        dispatch_ui_action(ui, post.action, post.x + 1.0f, post.y + 1.0f, *world);
        EXPECT_TRUE(ui.text_inputs.contract_target.empty());
        const auto sent = test::drain(client.sent);
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(sent[0].s6_payload && sent[0].s6_payload->faction);
        EXPECT_EQ(sent[0].s6_payload->faction->command, "POST_CONTRACT");
        EXPECT_EQ(sent[0].s6_payload->faction->text_a, "Rival_1");
        EXPECT_EQ(sent[0].s6_payload->faction->value_a, c.sent);
    }
}

}  // namespace
}  // namespace zo
