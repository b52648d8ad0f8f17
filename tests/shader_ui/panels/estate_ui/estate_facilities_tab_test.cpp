#include "shader_ui/panels/estate_ui/estate_facilities_tab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/emotes_ui/emote_test_support.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::find_text;

EstateBuilding fac_row(uint8_t kind, uint8_t tier) {
    EstateBuilding b;
    b.building_id = kind;
    b.tier = tier;
    return b;
}

EstateWorker fac_worker(uint32_t id, uint8_t station, uint16_t yield, uint8_t level, uint32_t busy = 0) {
    EstateWorker w;
    w.worker_id = id;
    w.name = "G" + std::to_string(id);
    w.building_index = station;
    w.worker_u16 = yield;
    w.level = level;
    w.countdown_seconds = busy;
    return w;
}

const UiArgContent& fac_args(const UiAction& a) { return std::get<UiArgContent>(a.args); }

TEST(EstateFacilities, SlotsFollowTierAndExtraByte) {
    struct Case {
        uint8_t tier, extra;
        int slots;
    };
    for (const Case c : {Case{0, 0, 3}, Case{4, 0, 3}, Case{5, 0, 4}, Case{9, 0, 4}, Case{10, 0, 5}, Case{14, 0, 5},
                         Case{15, 0, 6}, Case{19, 0, 6}, Case{20, 0, 7}, Case{255, 0, 7}, Case{4, 9, 9}, Case{20, 2, 7}}) {
        SCOPED_TRACE(testing::Message() << int(c.tier) << "/" << int(c.extra));
        EstateBuilding row = fac_row(3, c.tier);
        row.building_byte_b = c.extra;
        EXPECT_EQ(estate_worker_slots(&row), c.slots);
    }
    // A kind with no row: tier 1, three slots, no button. Kind 200 rows and later duplicates are ignored.
    EstateState e;
    e.buildings = {fac_row(200, 9), fac_row(2, 6), fac_row(2, 12)};
    EXPECT_EQ(estate_facility_row(e, 5), nullptr);
    EXPECT_EQ(estate_shown_tier(estate_facility_row(e, 5)), 1);
    EXPECT_EQ(estate_worker_slots(nullptr), 3);
    EXPECT_EQ(estate_facility_row(e, 2)->tier, 6);
    EXPECT_EQ(estate_facility_row(e, 200), nullptr);
    std::array<char, 64> buf{};
    EXPECT_EQ(estate_card_button(e, 5, 1'000'000'000, false, buf).look, 0);
}

TEST(EstateFacilities, BestIdleWorker) {
    EstateState e;
    EXPECT_FALSE(estate_best_idle_worker(e));
    e.workers = {fac_worker(1, 0xFF, 50, 3), fac_worker(2, 0xFF, 50, 7), fac_worker(3, 0xFF, 90, 30, 60),
                 fac_worker(4, 0xFE, 99, 30), fac_worker(5, 2, 99, 30), fac_worker(6, 0xFF, 50, 5)};
    EXPECT_EQ(estate_best_idle_worker(e), 1u);  // equal yields: the higher level; exams and jobs don't count
    e.workers[5].level = 7;
    EXPECT_EQ(estate_best_idle_worker(e), 5u);  // full tie: the later row
    // Station 0x80 is neither a facility nor idle for "+1 ADD".
    EstateState only;
    only.workers = {fac_worker(9, 0x80, 10, 1)};
    EXPECT_FALSE(estate_best_idle_worker(only));
}

TEST(EstateFacilities, CardButtonLadder) {
    std::array<char, 64> buf{};
    EstateState e;
    e.manor_tier = 5;
    e.build_queue_size = 1;
    EstateBuilding mine = fac_row(1, 3);
    mine.upgrade_stone = 10;
    mine.upgrade_timber = 500;
    mine.upgrade_iron = 800;
    mine.upgrade_zen = 1000;
    e.stone = 10;
    e.timber = 100;
    e.iron = 0;
    e.buildings = {mine, fac_row(0, 5), fac_row(4, 5), fac_row(6, 20), fac_row(7, 255)};

    EstateCardButton b = estate_card_button(e, 1, 5000, false, buf);
    EXPECT_EQ(b.label, "NEED +400 TIMBER");  // Stone, Timber, Iron in order: only the first short one
    EXPECT_EQ(b.action.kind, UiActionKind::StrongholdFacility);
    EXPECT_EQ(b.look, 3);
    EXPECT_EQ(estate_card_button(e, 4, 0, false, buf).label, "NEED MANOR TIER 6");
    EXPECT_EQ(estate_card_button(e, 0, 0, false, buf).label, "UPGRADE \xE2\x86\x92 TIER 6");  // the manor is never blocked
    EXPECT_EQ(estate_card_button(e, 6, 0, false, buf).label, "MAX TIER 20");
    EXPECT_EQ(estate_card_button(e, 7, 0, false, buf).label, "MAX TIER 20");  // tier 255: no wrap to 0
    e.timber = 500;
    e.iron = 800;
    EXPECT_EQ(estate_card_button(e, 1, 999, false, buf).label, "NEED MORE ZEN");
    b = estate_card_button(e, 1, 1000, false, buf);
    EXPECT_EQ(b.label, "UPGRADE \xE2\x86\x92 TIER 4");
    EXPECT_EQ(fac_args(b.action).sub_command, "UPGRADE_BUILDING");
    EXPECT_EQ(fac_args(b.action).c, 1);

    // One upgrade running fills a queue of one; without VIP the capacity is 1, with it 2.
    e.buildings[2].countdown_seconds = 61;
    EXPECT_EQ(estate_card_button(e, 1, 1000, false, buf).label, "QUEUE FULL (1/1)");
    EXPECT_EQ(estate_card_button(e, 1, 1000, true, buf).label, "UPGRADE \xE2\x86\x92 TIER 4");
}

TEST(EstateFacilities, RushCostAndBuildingLabel) {
    for (const auto& [tier, cost] : {std::pair{1, 150'000}, {2, 300'000}, {3, 300'000}, {19, 1'500'000}})
        EXPECT_EQ(estate_rush_cost(tier), uint64_t(cost)) << tier;
    std::array<char, 64> buf{};
    EstateState e;
    EstateBuilding row = fac_row(2, 1);
    row.countdown_seconds = 125;
    row.building_u32_0 = 0;  // a zero total never divides by zero
    e.buildings = {row};
    EstateCardButton b = estate_card_button(e, 2, 150'000, false, buf);
    EXPECT_EQ(b.label, "RUSH -30M (150,000)");
    EXPECT_EQ(fac_args(b.action).sub_command, "EXPEDITE_UPGRADE");
    EXPECT_EQ(fac_args(b.action).c, 2);
    b = estate_card_button(e, 2, 149'999, false, buf);
    EXPECT_EQ(b.label, "BUILDING (02:05)");
    EXPECT_EQ(b.action.kind, UiActionKind::StrongholdFacility);
    EXPECT_EQ(std::get<UiArgU8>(b.action.args).value, 2);
    EXPECT_EQ(b.look, 2);
}

TEST(EstateFacilities, DetailBarShortfalls) {
    std::array<char, 64> label{};
    std::array<char, 256> missing{};
    EstateState e;
    e.manor_tier = 5;
    EstateBuilding row = fac_row(3, 5);
    row.upgrade_iron = 1'250;
    e.iron = 200;
    e.buildings = {row};
    EstateDetailBar bar = estate_detail_bar(e, 3, 0, false, label, missing);
    EXPECT_EQ(bar.missing, "Lord's Manor Tier 6  \xC2\xB7  +1,050 Iron");
    EXPECT_EQ(bar.label, "REQUIRES LORD'S MANOR TIER 6");
    EXPECT_FALSE(bar.enabled);

    // Queue full with everything present.
    e.buildings[0].tier = 4;
    e.iron = 5000;
    e.buildings.push_back(fac_row(2, 1));
    e.buildings.back().countdown_seconds = 10;
    bar = estate_detail_bar(e, 3, 0, false, label, missing);
    EXPECT_EQ(bar.label, "BUILD QUEUE FULL (1/1)");
    EXPECT_EQ(bar.missing, "Build Queue Full (1/1)");
    e.buildings.pop_back();

    // Zen and materials: the label names materials; negative Zen counts as 0.
    e.buildings[0].upgrade_zen = 500;
    e.buildings[0].upgrade_stone = 3;
    bar = estate_detail_bar(e, 3, -20, false, label, missing);
    EXPECT_EQ(bar.missing, "+3 Stone  \xC2\xB7  +500 Zen");
    EXPECT_EQ(bar.label, "INSUFFICIENT MATERIALS");
    e.stone = 3;
    EXPECT_EQ(estate_detail_bar(e, 3, 499, false, label, missing).label, "INSUFFICIENT ZEN");
    bar = estate_detail_bar(e, 3, 500, false, label, missing);
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.label, "UPGRADE TO TIER 5");
    EXPECT_EQ(fac_args(bar.action).sub_command, "UPGRADE_BUILDING");

    // A kind without a row offers no upgrade, as its card does.
    bar = estate_detail_bar(e, 6, 1'000'000, false, label, missing);
    EXPECT_FALSE(bar.enabled);
    EXPECT_TRUE(bar.label.empty());
    EXPECT_TRUE(bar.missing.empty());
    EXPECT_EQ(bar.action.kind, UiActionKind::NoAction);
}

TEST(EstateFacilities, FocusHoverCards) {
    EstateProductionSummary s;
    EstateHoverCard card;
    estate_focus_hover_card(card, 0, s, 1, 1, 0, true, true);
    EXPECT_EQ(card.title, "JEWEL OF BLESS VEIN");
    EXPECT_EQ(card.subtitle, "ACTIVE VEIN  \xC2\xB7  MINING 24/7");
    ASSERT_EQ(card.rows.size(), 4u);
    EXPECT_EQ(card.rows[1].value, "+0.48 Jewels / day  (4.8 Shards)");  // 100 x 1 x 864,000 / 1,800,000
    EXPECT_EQ(card.rows[1].label, "Daily Output");
    EXPECT_EQ(card.rows[2].value, "Tier 1 (Unlocked from Start)");
    estate_focus_hover_card(card, 1, s, 1, 1, 0, true, true);
    EXPECT_EQ(card.rows[1].value, "+0.55 Jewels / day  (5.5 Shards)");  // base 115 under decree 1

    // A tier-2 mine hovering Chaos: computed at the unlock tier 3.
    estate_focus_hover_card(card, 0, s, 1, 2, 2, false, false);
    EXPECT_EQ(card.subtitle, "LOCKED  \xC2\xB7  REQUIRES CRYSTAL JEWEL MINE TIER 3 (CURRENT: TIER 2)");
    EXPECT_EQ(card.rows[1].label, "Output @ Unlock");
    EXPECT_EQ(card.rows[1].value, "+" + ui_format_hundredths(108) + " Jewels / day  (10 Shards)");  // 100 x 3 x 864,000 / 2,400,000
    EXPECT_EQ(card.rows[2].value, "Mine Tier 3  (Yours: Tier 2)");

    struct Case {
        uint8_t kind, option;
        bool active;
        const char* title;
        const char* subtitle;
    };
    for (const Case& c : {Case{0, 1, true, "ZEN TAX FOCUS (+40% ZEN)", "ACTIVE MANOR POLICY"},
                          Case{0, 9, false, "BALANCED DODIDUZER TREASURY", "CLICK TO SWITCH MANOR POLICY"},
                          Case{2, 3, false, "FROST LOTUS MONOCULTURE (2.4X)", "CLICK TO SWITCH CROP ROTATION"},
                          Case{7, 2, true, "QUARRY STONE FOCUS (1.75X)", "ACTIVE OUTPOST FOCUS"},
                          Case{5, 1, false, "SAWMILL TIMBER FOCUS (1.75X)", "CLICK TO SWITCH OUTPOST FOCUS"}}) {
        estate_focus_hover_card(card, 0, s, c.kind, 1, c.option, true, c.active);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.subtitle, c.subtitle);
        EXPECT_EQ(card.rows.size(), 1u);
    }
}

TEST(EstateFacilities, RosterGroups) {
    EstateState e;
    e.workers = {fac_worker(1, 0xFF, 10, 1), fac_worker(2, 3, 99, 1, 0), fac_worker(3, 1, 5, 1, 30),
                 fac_worker(4, 0xFE, 50, 1), fac_worker(5, 1, 40, 1), fac_worker(6, 2, 70, 1, 10),
                 fac_worker(7, 0x80, 60, 1)};
    EstateCrewGroups g;
    estate_group_crew(g, e, 1);
    // Stationed here (exam or not) by yield; then free; then elsewhere; then in an exam elsewhere.
    std::vector<uint32_t> ids;
    for (uint32_t i : g.roster) ids.push_back(e.workers[i].worker_id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 3, 7, 4, 1, 2, 6}));
    EXPECT_EQ(g.stationed[1], (std::vector<uint32_t>{4, 2}));
    estate_group_crew(g, e, 1);  // regrouped, not appended
    EXPECT_EQ(g.roster.size(), 7u);
}

struct FacilitiesTabTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::optional<EstateHoverCard> hover;
    EstateTabFrame frame{18.0f, 1884.0f, 138.0f, 924.0f, 0, 1, 1, 0, 1};
    void SetUp() override {
        UiFixture::SetUp();
        for (uint8_t k = 0; k < 8; ++k) world->content.estate.buildings.push_back(fac_row(k, 1));
    }
    void draw(glm::vec2 cursor = {-100.0f, -100.0f}) {
        quads.clear();
        regions.clear();
        hover.reset();
        ui_draw_estate_facilities_tab(ui, quads, regions, *world, frame, cursor.x, cursor.y, hover);
    }
    std::vector<const ClickRegion*> content(std::string_view sub) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ContentAction && fac_args(r.action).sub_command == sub) out.push_back(&r);
        return out;
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
};

TEST_F(FacilitiesTabTest, GridAddButtonsAndChips) {
    world->content.estate.workers = {fac_worker(11, 0xFF, 20, 4)};
    draw();
    // Side 488, left column 1382: cards 338 wide in the order 0, 7, 1, 2 / 3, 4, 5, 6.
    std::vector<const ClickRegion*> cards;
    for (const ClickRegion* r : of(UiActionKind::StrongholdFacility))
        if (r->w >= 338.0f) cards.push_back(r);
    ASSERT_EQ(cards.size(), 8u);
    const uint8_t order[] = {0, 7, 1, 2, 3, 4, 5, 6};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(std::get<UiArgU8>(cards[i]->action.args).value, order[i]);
    EXPECT_EQ(cards[0]->x, 18.0f);
    EXPECT_EQ(cards[1]->x, 366.0f);
    EXPECT_EQ(cards[3]->x + cards[3]->w, 18.0f + 1382.0f);
    EXPECT_EQ(cards[4]->y, cards[0]->y + cards[0]->h + 10.0f);
    // "+1 ADD" on every card, carrying the idle worker and the card's kind.
    auto adds = content("ASSIGN_GOBLIN");
    std::erase_if(adds, [](const ClickRegion* r) { return r->w != 60.0f; });  // the detail roster's ASSIGN
    ASSERT_EQ(adds.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(fac_args(adds[i]->action).number, 11);
        EXPECT_EQ(fac_args(adds[i]->action).c, order[i]);
        EXPECT_EQ(fac_args(adds[i]->action).a, 0);
        EXPECT_EQ(fac_args(adds[i]->action).b, 0);
        EXPECT_EQ(fac_args(adds[i]->action).d, 0);
    }
    // Focus chips: 3 + 3 + 5 + 4; the mine's locked veins raise the toast instead (3 on cards, 3 tiles).
    const auto focus = content("SET_BUILDING_FOCUS");
    EXPECT_EQ(focus.size(), 3u + 3u + 2u + 4u);
    EXPECT_EQ(of(UiActionKind::StrongholdNotice).size(), 3u);
}

TEST_F(FacilitiesTabTest, TierTwoMineVeinsAndActiveChip) {
    auto& e = world->content.estate;
    e.buildings[1].tier = 2;
    e.buildings[1].building_byte_c = 1;  // Soul
    ui.actions.facility_page = 1;
    draw();
    const auto notices = of(UiActionKind::StrongholdNotice);
    ASSERT_EQ(notices.size(), 6u);  // Chaos, Life, Creation on the card and on the tiles
    const auto& chaos = std::get<UiArgNoticePair>(notices[3]->action.args);
    EXPECT_EQ(chaos.title, "VEIN LOCKED  \xE2\x80\xA2  REQUIRES MINE TIER 3");
    EXPECT_EQ(chaos.body, "Upgrade Crystal Jewel Mine to Tier 3 to mine Jewel of Chaos.");
    EXPECT_EQ(std::get<UiArgNoticePair>(notices[5]->action.args).title,
              "VEIN LOCKED  \xE2\x80\xA2  REQUIRES MINE TIER 14");
    // The active chip (Soul) still sends its option.
    const auto focus = content("SET_BUILDING_FOCUS");
    const auto soul = std::find_if(focus.begin(), focus.end(), [](const ClickRegion* r) {
        return fac_args(r->action).c == 1 && fac_args(r->action).a == 1;
    });
    ASSERT_NE(soul, focus.end());
    EXPECT_EQ(fac_args((*soul)->action).number, 0);
    // Hovering the Chaos tile fills the hover card, computed at tier 3.
    const ClickRegion* tile = notices[3];
    draw({tile->x + 2.0f, tile->y + 2.0f});
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->title, "JEWEL OF CHAOS VEIN");
    EXPECT_EQ(hover->rows[1].label, "Output @ Unlock");
}

// The header with no rows and no VIP, and the mine's tiles at tier 2: drawn texts, not just regions.
TEST_F(FacilitiesTabTest, HeaderAndVeinTileTexts) {
    world->content.estate.buildings.clear();
    frame.vip = 0;
    draw();
    EXPECT_NE(find_text(ui, quads, "STRONGHOLD FACILITIES (8)   \xC2\xB7   MANOR T1/20   \xC2\xB7   QUEUE 0/1", 5, 12.0f, 1.1f),
              nullptr);
    EXPECT_TRUE(content("UPGRADE_BUILDING").empty()) << "no row: neither the cards nor the detail bar offer it";
    EXPECT_EQ(find_text(ui, quads, "UPGRADE TO TIER 2", 5, 12.6f), nullptr);

    for (uint8_t k = 0; k < 8; ++k) world->content.estate.buildings.push_back(fac_row(k, 1));
    world->content.estate.buildings[1].tier = 2;
    ui.actions.facility_page = 1;
    draw();
    for (const char* text : {"ACTIVE", "READY", "MINE T3", "MINE T8", "MINE T14"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(find_text(ui, quads, text, 5, 10.6f), nullptr);
    }
    // The locked tiles carry the toast and no content action: five chips and two tiles set the focus.
    const auto focus = content("SET_BUILDING_FOCUS");
    EXPECT_EQ(std::count_if(focus.begin(), focus.end(), [](const ClickRegion* r) { return fac_args(r->action).c == 1; }),
              4);
}

// The mine's unlock edges and its effective vein: a stored vein above the tier, or past the table,
// marks Bless as the active tile.
TEST_F(FacilitiesTabTest, VeinUnlockEdgesAndEffectiveVein) {
    struct Case {
        uint8_t tier, stored;
        size_t locked;  // toast regions, chips and tiles together
        uint8_t active;
    };
    ui.actions.facility_page = 1;
    for (const Case c : {Case{13, 4, 2, 0}, Case{14, 4, 0, 4}, Case{2, 9, 6, 0}, Case{8, 3, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << int(c.tier) << "/" << int(c.stored));
        world->content.estate.buildings[1].tier = c.tier;
        world->content.estate.buildings[1].building_byte_c = c.stored;
        draw();
        EXPECT_EQ(of(UiActionKind::StrongholdNotice).size(), c.locked);
        const UiQuad* active = find_text(ui, quads, "ACTIVE", 5, 10.6f);
        ASSERT_NE(active, nullptr);
        const auto tile = std::find_if(regions.begin(), regions.end(), [&](const ClickRegion& r) {
            return r.h == 40.0f && r.action.kind == UiActionKind::ContentAction && fac_args(r.action).c == 1 &&
                   fac_args(r.action).a == c.active;
        });
        ASSERT_NE(tile, regions.end());
        EXPECT_GE(active->rect.x, tile->x);
        EXPECT_LE(active->rect.x, tile->x + tile->w);
    }
}

// The detail panel's tier boxes, cost block and bottom bar by the facility's state.
TEST_F(FacilitiesTabTest, DetailPanelTexts) {
    const float cx = 18.0f + 1382.0f + 14.0f + 2.0f, cw = 488.0f - 32.0f, bar = 138.0f + 924.0f - 54.0f;
    const auto bar_swallowed = [&] {
        return std::any_of(regions.begin(), regions.end(), [&](const ClickRegion& r) {
            return r.action.kind == UiActionKind::NoAction && r.x == cx && r.y == bar && r.w == cw && r.h == 40.0f;
        });
    };
    const auto upgrades = [&] {
        auto up = content("UPGRADE_BUILDING");
        std::erase_if(up, [](const ClickRegion* r) { return fac_args(r->action).c != 3; });
        return up;
    };
    auto& e = world->content.estate;
    ui.actions.facility_page = 3;
    // The roster prints the raw stamina pair (the crew tab shows at least 20 as the maximum).
    e.workers = {fac_worker(5, 3, 10, 4)};
    e.workers[0].worker_byte_d = 18;
    e.workers[0].worker_byte_e = 15;

    // Tier 20: the next box, the cost banner and a disabled bar, even with costs on the row.
    e.buildings[3].tier = 20;
    e.buildings[3].upgrade_stone = 5;
    draw();
    EXPECT_NE(find_text(ui, quads, "DODIDUZER MAX", 5, 10.6f), nullptr);
    EXPECT_NE(find_text(ui, quads, "Assigned here  \xC2\xB7  Stamina 18/15", 4, 10.8f), nullptr);
    EXPECT_NE(find_text(ui, quads, "MAXIMUM TIER 20 DODIDUZERTY ACHIEVED", 5, 12.8f), nullptr);
    EXPECT_TRUE(bar_swallowed()) << "TIER 20 MASTERED is disabled";
    EXPECT_TRUE(upgrades().empty());

    // Blocked by the manor and short of Iron.
    e.buildings[3].tier = 5;
    e.buildings[3].upgrade_stone = 0;
    e.buildings[3].upgrade_iron = 1'250;
    e.buildings[3].building_u32_1 = 45;
    e.manor_tier = 5;
    e.iron = 200;
    draw();
    EXPECT_NE(find_text(ui, quads, "Missing: Lord's Manor Tier 6  \xC2\xB7  +1,050 Iron", 5, 10.8f), nullptr);
    EXPECT_NE(find_text(ui, quads, "Fee: 0 Zen   \xC2\xB7   Requires Lord's Manor Tier 6", 5, 11.4f), nullptr);
    EXPECT_TRUE(bar_swallowed());

    // Free of the manor: the fee line shows the duration, 45 s as a minute.
    e.manor_tier = 6;
    e.iron = 1'250;
    draw();
    EXPECT_NE(find_text(ui, quads, "Fee: 0 Zen   \xC2\xB7   Duration: 01:00", 5, 11.4f), nullptr);
    const auto up = upgrades();
    ASSERT_EQ(up.size(), 2u);  // the card's and the bar's
    EXPECT_EQ(up[1]->x, cx);
    EXPECT_EQ(up[1]->w, cw);
}

TEST_F(FacilitiesTabTest, RosterScrollsAndClamps) {
    auto& e = world->content.estate;
    e.workers = {fac_worker(1, 4, 10, 1, 90), fac_worker(2, 0xFF, 10, 1), fac_worker(3, 0xFE, 10, 1)};
    ui.actions.facility_page = 4;
    frame.h = 400.0f;  // room for two rows
    ui.scroll.offset[22] = 50;
    draw();
    EXPECT_EQ(ui.scroll.offset[22], 1u);  // a stale offset is clamped to n - k
    EXPECT_EQ(ui.scroll.maximum[22], 1u);  // the wheel's and the scrollbar's bound
    ui.scroll.offset[22] = 0;
    draw();
    // The exam worker stationed here comes first, with a swallow-only "IN EXAM" 16 px in from the bar.
    const float px = 18.0f + 1382.0f + 14.0f, cw = (1884.0f - 1382.0f - 14.0f) - 32.0f, cx = px + 2.0f;
    const auto swallow = std::find_if(regions.begin(), regions.end(), [&](const ClickRegion& r) {
        return r.action.kind == UiActionKind::NoAction && r.w == 78.0f && r.x == cx + (cw - 16.0f) - 86.0f;
    });
    ASSERT_NE(swallow, regions.end());
    for (const ClickRegion* r : content("ASSIGN_GOBLIN"))
        if (r->w == 78.0f) {  // no REMOVE in the roster
            EXPECT_NE(fac_args(r->action).number, 1);
        }
    const auto bars = of(UiActionKind::DragScrollbarV);
    EXPECT_FALSE(bars.empty());
    // The idle worker's ASSIGN sits at cw - 16 too.
    const auto assign = std::find_if(regions.begin(), regions.end(), [&](const ClickRegion& r) {
        return r.action.kind == UiActionKind::ContentAction && fac_args(r.action).number == 2 && r.w == 78.0f;
    });
    ASSERT_NE(assign, regions.end());
    EXPECT_EQ(assign->x, cx + (cw - 16.0f) - 86.0f);
    EXPECT_EQ(fac_args(assign->action).c, 4);
}

TEST_F(FacilitiesTabTest, ManyWorkersStayUnderBudget) {
    auto& e = world->content.estate;
    e.buildings.push_back(fac_row(200, 3));   // ignored
    e.buildings.push_back(fac_row(1, 255));   // a duplicate: the first row wins
    for (uint32_t i = 0; i < 10'000; ++i)
        e.workers.push_back(fac_worker(i, static_cast<uint8_t>(i % 11 == 0 ? 0x80 : i % 9), uint16_t(i % 97), 1));
    ui.actions.facility_page = 200;  // reads 7
    ui.scroll.offset[22] = UINT64_MAX;
    draw();
    EXPECT_LE(ui.scroll.offset[22], 10'000u);
    EXPECT_EQ(of(UiActionKind::StrongholdFacility).size() >= 8u, true);
}

}  // namespace
}  // namespace zo
