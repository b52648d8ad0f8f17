#include "shader_ui/panels/party_matching_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net_protocol/wire/party_records.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

PartyListing find_tab_listing(uint32_t id, std::string name, std::string leader, uint8_t members = 1, uint8_t limit = 7) {
    PartyListing l;
    l.party_id = id;
    l.party_name = std::move(name);
    l.leader_name = std::move(leader);
    l.member_count = members;
    l.member_limit = limit;
    l.class_flags.fill(true);
    l.level_max = 400;
    l.reset_max = 9999;
    l.grand_reset_max = 999;
    return l;
}

struct PartyWindowTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.party_matching_open = true;
    }
    void draw(glm::vec2 cursor = {0.0f, 0.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_party_matching(ui, quads, regions, blockers, 1280.0f, 720.0f, *world, cursor);
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
};

TEST_F(PartyWindowTest, FirstOpeningLoadsTheEditCopyOnce) {
    // Outside a party: advertise on, every class, the current caps in the maximum texts.
    draw();
    EXPECT_TRUE(ui.actions.party_options[0]);
    EXPECT_EQ(ui.actions.party_classes, (std::array<bool, 7>{true, true, true, true, true, true, true}));
    EXPECT_EQ(ui.text_inputs.party_numbers, (std::array<std::string, 6>{"0", "400", "0", "9999", "0", "999"}));
    // Later frames keep the player's edits even when the world changes.
    ui.text_inputs.party_numbers[0] = "12";
    world->party.in_party = true;
    draw();
    EXPECT_EQ(ui.text_inputs.party_numbers[0], "12");

    struct Case { const char* name; bool further_flag; const char* shown; };
    for (const Case c : {Case{"old cap becomes 9999", false, "9999"}, Case{"further flag keeps 999", true, "999"}}) {
        SCOPED_TRACE(c.name);
        ui = ui_state_create(std::move(ui.text_atlas));
        ui.auth.on_account_screens = false;
        ui.party_matching_open = true;
        PartySettings& s = world->party.settings;
        s.party_name = "Wolves";
        s.level_min = 10, s.level_max = 200, s.reset_min = 1, s.reset_max = 999, s.grand_reset_max = 5;
        s.settings_flag = c.further_flag;
        s.advertise_publicly = false;
        s.hidden = true;
        s.class_flags = {true, false, true, false, true, false, true};
        draw();
        EXPECT_EQ(ui.text_inputs.party_title, "Wolves");
        EXPECT_FALSE(ui.actions.party_options[0]);
        EXPECT_TRUE(ui.actions.party_options[1]);
        EXPECT_FALSE(ui.actions.party_classes[1]);
        EXPECT_EQ(ui.text_inputs.party_numbers, (std::array<std::string, 6>{"10", "200", "1", c.shown, "0", "5"}));
    }
}

TEST_F(PartyWindowTest, SettingsTabRegistersItsVerbs) {
    draw();
    ASSERT_EQ(of(UiActionKind::PartyMatchingClose).size(), 1u);
    EXPECT_EQ(of(UiActionKind::PartyMatchingTab).size(), 2u);
    EXPECT_EQ(of(UiActionKind::PartyToggleClass).size(), 7u);
    EXPECT_EQ(of(UiActionKind::PartyToggleOption).size(), 6u);  // options 0, 1, 2, 3, 4 and 6
    EXPECT_EQ(of(UiActionKind::PartySetRangeMax).size(), 3u);
    EXPECT_EQ(of(UiActionKind::PartySaveSettings).size(), 1u);
    std::vector<uint64_t> kinds;
    for (const ClickRegion* r : of(UiActionKind::FocusTextField))
        kinds.push_back(std::get<UiArgFocus>(r->action.args).field_kind);
    EXPECT_EQ(kinds, (std::vector<uint64_t>{7, 8, 9, 10, 11, 12, 13, 14}));
    // The window swallows clicks over its whole rectangle.
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_GE(blockers[0].w, 600.0f);
}

TEST_F(PartyWindowTest, PasswordsAreDrawnMasked) {
    for (uint64_t tab : {0u, 1u}) {
        SCOPED_TRACE(tab);
        ui.actions.party_tab = tab;
        ui.text_inputs.party_password = ui.text_inputs.join_party_password = "secret1";
        draw();
        const std::vector<UiQuad> first = quads;
        ui.text_inputs.party_password = ui.text_inputs.join_party_password = "hunter2";
        draw();
        EXPECT_TRUE(test::same_quads(first, quads)) << "same length, same picture";
        ui.text_inputs.party_password = ui.text_inputs.join_party_password = "hunter22";
        draw();
        EXPECT_FALSE(test::same_quads(first, quads));
    }
}

TEST_F(PartyWindowTest, FindTabListsFiveRowsWithAScrollbar) {
    ui.actions.party_tab = 1;
    for (uint32_t i = 1; i <= 6; ++i) world->party_listings.push_back(find_tab_listing(i, "P" + std::to_string(i), "L"));
    ui.scroll.offset[kPartyListRegion] = 9;
    draw();
    const auto rows = of(UiActionKind::PartySelect);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(std::get<UiArgI32>(rows[0]->action.args).value, 2) << "offset clamped to the maximum 1";
    EXPECT_EQ(ui.scroll.maximum[kPartyListRegion], 1u);
    EXPECT_EQ(ui.scroll.offset[kPartyListRegion], 1u);
    EXPECT_EQ(of(UiActionKind::DragScrollbarV).size(), 1u);
    EXPECT_EQ(of(UiActionKind::PartyJoinByName).size(), 1u);
    EXPECT_EQ(of(UiActionKind::PartyJoinSelected).size(), 1u);

    world->party_listings.resize(5);
    draw();
    EXPECT_EQ(of(UiActionKind::DragScrollbarV).size(), 0u);
    EXPECT_EQ(ui.scroll.maximum[kPartyListRegion], 0u);
    world->party_listings.clear();
    draw();
    EXPECT_TRUE(of(UiActionKind::PartySelect).empty());
}

TEST_F(PartyWindowTest, ListOrderIsRebuiltWhenTheListingsOrTheHeroChange) {
    ui.actions.party_tab = 1;
    world->party_listings = {find_tab_listing(1, "Alpha", "L"), find_tab_listing(2, "Beta", "L")};
    auto first_row = [&] {
        draw();
        const auto rows = of(UiActionKind::PartySelect);
        return rows.empty() ? -1 : std::get<UiArgI32>(rows[0]->action.args).value;
    };
    EXPECT_EQ(first_row(), 1);
    world->party_listings[0].party_name = "Gamma";
    ++world->party_listings_version;  // as every change of the listings does
    EXPECT_EQ(first_row(), 2);
    ui.actions.party_show_full = false;
    world->party_listings[1].level_min = 50;
    ++world->party_listings_version;
    EXPECT_EQ(first_row(), 1) << "the hero (level 0) no longer fits Beta";
    world->local_player.level = 60;
    EXPECT_EQ(first_row(), 2) << "the hero's level is part of the key";
}

TEST(PartyListRows, FilterFollowsTheHeroAndTheListing) {
    std::vector<PartyListing> l;
    l.push_back(find_tab_listing(1, "Gold", "A"));
    l[0].gold_party = true;
    l[0].member_classes = {0, 3};
    l.push_back(find_tab_listing(2, "Over", "B", 6, 5));  // capacity below 7 counts as 7: not full
    l.push_back(find_tab_listing(3, "Full", "C", 7, 7));
    l.push_back(find_tab_listing(4, "High", "D"));
    l[3].level_min = 300;
    l.push_back(find_tab_listing(5, "NoDW", "E"));
    l[4].class_flags[0] = false;
    PartyViewer dw;
    dw.level = 100;
    PartyViewer dk = dw;
    dk.class_index = 1;
    std::vector<uint32_t> rows;
    party_list_rows(l, dw, false, 0, rows);
    EXPECT_EQ(rows, (std::vector<uint32_t>{1}));
    party_list_rows(l, dk, false, 0, rows);
    EXPECT_EQ(rows, (std::vector<uint32_t>{0, 4, 1}));  // "Gold", "NoDW", "Over"
    party_list_rows(l, dw, true, 0, rows);
    EXPECT_EQ(rows.size(), 5u) << "show-all lists full and ineligible parties";
    EXPECT_EQ(party_listing_member_limit(l[1]), 7);
}

TEST(PartyListRows, SortsAreStableByteOrder) {
    const std::vector<PartyListing> l = {find_tab_listing(1, "alpha", "m", 2), find_tab_listing(2, "Zeta", "b", 5),
                                         find_tab_listing(3, "alpha", "a", 5), find_tab_listing(4, "", "z", 2)};
    struct Case { uint8_t mode; std::vector<uint32_t> want; };
    const Case cases[] = {
        {0, {3, 1, 0, 2}},  // blank first, upper case before lower, equal names in list order
        {1, {2, 1, 0, 3}},
        {2, {1, 2, 0, 3}},  // most members first, ties in list order
        {5, {1, 2, 0, 3}},  // taken modulo 3
    };
    PartyViewer v;
    std::vector<uint32_t> rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.mode});
        party_list_rows(l, v, true, c.mode, rows);
        EXPECT_EQ(rows, c.want);
    }
}

TEST_F(PartyWindowTest, HostileListingsAndClosedWindow) {
    ui.actions.party_tab = 1;
    ui.actions.party_show_full = false;
    PartyListing huge = find_tab_listing(7, std::string(10'000, 'W'), std::string(10'000, 'L'), 255, 0);
    huge.level_min = 500;
    huge.level_max = 10;  // min above max: nobody fits
    world->party_listings = {huge, find_tab_listing(8, std::string(10'000, '\xe2'), "x")};
    draw();
    EXPECT_EQ(of(UiActionKind::PartySelect).size(), 1u);
    ui.actions.party_show_full = true;
    draw();
    EXPECT_EQ(of(UiActionKind::PartySelect).size(), 2u);

    ui.party_matching_open = false;
    draw();
    EXPECT_TRUE(quads.empty() && regions.empty() && blockers.empty());
    ui.party_matching_open = true;
    ui.auth.on_account_screens = true;
    draw();
    EXPECT_TRUE(quads.empty());
}

}  // namespace
}  // namespace zo
