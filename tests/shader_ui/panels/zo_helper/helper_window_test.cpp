#include "shader_ui/panels/zo_helper/helper_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/support/ui_fixture.h"
#include "tests/shader_ui/panels/emotes_ui/emote_test_support.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;

constexpr float kWx = 1584.0f;
constexpr float kWy = 100.0f;

struct HelperWindowTest : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{10'000'000'000, 1'700'000'000'000, {}};
    Receiver<ClientPacket> sent;
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        world->clock = manual_clock(time);
        world->net = test::make_offline_client();
        world->local_player.map_id = 0;
        world->local_player.class_name = "DarkWizard";
    }
    void go_online() {
        auto c = test::make_online_client();
        world->net = std::move(c.net);
        world->net.cached_online = 1;
        sent = std::move(c.sent);
    }
    void draw(uint8_t tab, glm::vec2 cursor = {-5, -5}) {
        ui.helper_tab = tab;
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui_panel_helper_window(ui, quads, regions, blockers, kWx, kWy, 1920.0f, *world, cursor);
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    const ClickRegion* toggle_region(uint8_t id) const {
        for (const ClickRegion* r : of(UiActionKind::HelperToggleOption))
            if (std::get<UiArgU8>(r->action.args).value == id) return r;
        return nullptr;
    }
    const ClickRegion* stepper(uint8_t field, int32_t delta) const {
        for (const ClickRegion* r : of(UiActionKind::HelperAdjustNumber)) {
            const auto& a = std::get<UiArgDeltaIndex>(r->action.args);
            if (a.index == field && a.delta == delta) return r;
        }
        return nullptr;
    }
    // Clicks a drawn control the way the frame does: its own action through the dispatcher.
    void click(const ClickRegion* r) {
        ASSERT_NE(r, nullptr);
        dispatch_ui_action(ui, r->action, r->x + 1.0f, r->y + 1.0f, *world);
    }
    std::string last_notice() const { return world->notices.empty() ? "" : world->notices.back().text; }
    // Whether the last frame drew the text in the rows' style (SemiBold), on the window's layer or the top layer.
    bool shows(std::string_view text, float size = 10.6f) {
        return test::find_text(ui, quads, text, kTextStyleSemiBold, size) != nullptr ||
               test::find_text(ui, ui.top_layer_quads, text, kTextStyleSemiBold, size) != nullptr;
    }
    void learn(uint16_t id, std::string name, std::string kind = "MeleeStrike") {
        OxSkillDef d;
        d.skillId = id;
        for (const char ch : name)
            if (ch != ' ') d.codeName.push_back(ch);
        d.displayName = std::move(name);
        d.skillKind = std::move(kind);
        HeroSkillState& s = world->hero.skills;
        s.catalog.skillIndexById[id] = s.catalog.skills.size();
        s.catalog.skills.push_back(std::move(d));
        s.known_skills.push_back(id);
    }
};

// ---- layout rules --------------------------------------------------------------------------------

TEST(HelperWindowLayout, OtherTabRowsShareTheSpaceByClass) {
    struct Case { const char* code; bool heal, drain; int n; float h, gap; };
    const Case cases[] = {
        {"MagicGladiator", false, false, 7, 36, 10},  // no class-buff slots
        {"DarkWizard", false, false, 8, 36, 10},
        {"FairyElf", false, false, 9, 36, 10},
        {"fairyelf", true, false, 10, 36, 8},         // the heal skill adds a row
        {"Summoner", false, true, 10, 36, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int n = helper_other_layout_count(c.code, c.heal, c.drain);
        EXPECT_EQ(n, c.n);
        const HelperRowSpacing s = helper_other_row_spacing(kWy, n);
        EXPECT_EQ(s.height, c.h);
        EXPECT_EQ(s.gap, c.gap);
    }
}

TEST(HelperWindowLayout, WishlistPickerAndDropdownGeometry) {
    const HelperWishlistLayout w = helper_wishlist_layout(kWy, 8);
    EXPECT_EQ(w.top, kWy + 512.0f);
    EXPECT_EQ(w.height, 218.0f);
    EXPECT_EQ(w.row_height, 33.0f);
    EXPECT_EQ(w.row_pitch, 37.0f);
    EXPECT_EQ(w.row_width, 276.0f) << "more than six entries leave room for the bar";
    EXPECT_EQ(helper_wishlist_first(5, 8), 2u);
    EXPECT_EQ(helper_wishlist_first(5, 3), 0u);

    const HelperDropdownLayout nine = helper_dropdown_layout(9, 30.0f);
    EXPECT_EQ(nine.visible, 6u);
    EXPECT_EQ(nine.row_width, 272.0f);
    EXPECT_EQ(nine.scroll_max, 3u);
    const HelperDropdownLayout none = helper_dropdown_layout(0, 28.0f);
    EXPECT_EQ(none.visible, 1u);
    EXPECT_EQ(none.height, 34.0f);
    EXPECT_EQ(none.row_width, 282.0f);

    // Six rows on the lowest slot still fit below it (540..726 < 730); slot 4 of a taller list opens above.
    EXPECT_EQ(helper_picker_top(kWy, 4, nine.height), kWy + 540.0f);
    EXPECT_EQ(helper_picker_top(kWy, 4, nine.height) + nine.height, kWy + 726.0f);
    EXPECT_EQ(helper_picker_top(kWy, 4, 196.0f), kWy + 497.0f - 1.0f - 196.0f);
}

// ---- the window through its own regions ------------------------------------------------------------

TEST_F(HelperWindowTest, FrameTabsAndStartButton) {
    draw(0);
    EXPECT_EQ(ui.helper_window_rect.x, kWx);
    EXPECT_EQ(ui.helper_window_rect.h, kDockedWindowHeight);
    ASSERT_FALSE(blockers.empty());
    EXPECT_EQ(of(UiActionKind::HelperSelectTab).size(), 3u);
    EXPECT_EQ(of(UiActionKind::HelperStartStop).size(), 1u);
    EXPECT_EQ(of(UiActionKind::HelperToggleSkillPicker).size(), 5u);
    EXPECT_EQ(of(UiActionKind::HelperCycleBuffSlot).size(), 2u) << "a dark wizard has two buff slots";
    ASSERT_EQ(of(UiActionKind::CloseWindow).size(), 1u);
    EXPECT_EQ(regions.front().action.kind, UiActionKind::NoAction) << "the window swallows clicks first";
    // Every toggle and stepper id the window registers exists.
    for (uint8_t tab = 0; tab < 3; ++tab) {
        draw(tab);
        for (const ClickRegion* r : of(UiActionKind::HelperToggleOption)) EXPECT_LT(std::get<UiArgU8>(r->action.args).value, 30);
        for (const ClickRegion* r : of(UiActionKind::HelperAdjustNumber))
            EXPECT_LT(std::get<UiArgDeltaIndex>(r->action.args).index, 7);
    }
    draw(1);
    EXPECT_EQ(of(UiActionKind::HelperToggleSkillPicker).size(), 0u);
    EXPECT_EQ(of(UiActionKind::HelperWishlistClear).size(), 1u);
}

TEST_F(HelperWindowTest, SteppersClampFromAnOutOfRangeServerValue) {
    ui.helper_config.hunting_range = 0;  // as a server might send it
    draw(0);
    click(stepper(0, 1));
    EXPECT_EQ(ui.helper_config.hunting_range, 1);
    draw(0);
    click(stepper(0, 1));
    EXPECT_EQ(ui.helper_config.hunting_range, 2);

    ui.helper_config.heal_hp_percent = 10;
    world->local_player.class_name = "FairyElf";
    world->hero.skills.known_skills = {401};
    draw(2);
    click(stepper(3, -1));
    EXPECT_EQ(ui.helper_config.heal_hp_percent, 10);
    ui.helper_config.heal_hp_percent = 60;
    draw(2);
    click(stepper(3, 1));
    EXPECT_EQ(ui.helper_config.heal_hp_percent, 65);
    EXPECT_EQ(ui.helper_config.drain_life_hp_percent, 65);
}

// Out-of-range values from the server show clamped; the stored value itself is left alone until an edit.
TEST_F(HelperWindowTest, RowsShowServerValuesClampedToTheirRanges) {
    struct Case {
        const char* name;
        uint8_t tab;
        void (*set)(HelperConfig&);
        const char* shown;
        const char* not_shown;
    };
    const Case cases[] = {
        {"range 0", 0, [](HelperConfig& c) { c.hunting_range = 0; }, "1 TILES", "0 TILES"},
        {"range 9", 0, [](HelperConfig& c) { c.hunting_range = 9; }, "8 TILES", "9 TILES"},
        {"range 255", 0, [](HelperConfig& c) { c.hunting_range = 255; }, "8 TILES", "255 TILES"},
        {"potion 3", 0, [](HelperConfig& c) { c.potion_hp_percent = 3; }, "10%", "3%"},
        {"potion 99", 0, [](HelperConfig& c) { c.potion_hp_percent = 99; }, "90%", "99%"},
        {"pickup 0", 1, [](HelperConfig& c) { c.pickup_range = 0; }, "1 TILES", "0 TILES"},
        {"upgrade 200", 1, [](HelperConfig& c) { c.min_upgrade_level = 200; }, "+15", "+200"},
        {"delay 0", 2, [](HelperConfig& c) { c.return_delay = 0; }, "3s", "0s"},
        {"delay 65535", 2, [](HelperConfig& c) { c.return_delay = 65535; }, "300s", "65535s"},
        {"pvp 0", 2, [](HelperConfig& c) { c.pvp_counter_range = 0; }, "1 TILES", "0 TILES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.helper_config = HelperConfig{};
        c.set(ui.helper_config);
        const HelperConfig stored = ui.helper_config;
        draw(c.tab);
        EXPECT_TRUE(shows(c.shown));
        EXPECT_FALSE(shows(c.not_shown));
        EXPECT_EQ(ui.helper_config, stored) << "drawing changes nothing";
    }
}

TEST_F(HelperWindowTest, OtherTabRowsFollowClassAndVip) {
    // Offline the return-on-death toggle flips; online without VIP the row refuses.
    draw(2);
    click(toggle_region(4));
    EXPECT_TRUE(ui.helper_config.return_on_death);
    go_online();
    draw(2);
    click(toggle_region(4));
    EXPECT_TRUE(ui.helper_config.return_on_death) << "unchanged by the refusal";
    EXPECT_EQ(last_notice(), "Return to Spot on Death requires active VIP Status.");

    // Support rows: a fairy elf has the party heal, a magic gladiator none.
    world->local_player.class_name = "FairyElf";
    draw(2);
    EXPECT_NE(toggle_region(8), nullptr);
    EXPECT_EQ(toggle_region(1), nullptr) << "no heal skill: a NO SPELL row without an action";
    world->local_player.class_name = "MagicGladiator";
    draw(2);
    EXPECT_EQ(toggle_region(8), nullptr);
    EXPECT_EQ(of(UiActionKind::HelperReset).size(), 1u);
}

TEST_F(HelperWindowTest, ObtainingTabVipRowsAndLootButtons) {
    draw(1);
    EXPECT_EQ(toggle_region(9), nullptr) << "without VIP the repair row only refuses";
    EXPECT_EQ(of(UiActionKind::RemoteRepairDenied).size(), 1u);
    EXPECT_EQ(of(UiActionKind::RemoteVaultDenied).size(), 1u);
    for (uint8_t id : {13, 14, 15, 16, 21, 17, 18, 19, 20, 11, 22, 23}) EXPECT_NE(toggle_region(id), nullptr) << int(id);
    // The remote-repair grant alone shows the toggle, and its click is not refused.
    world->local_player.remote_repair = true;
    draw(1);
    click(toggle_region(9));
    EXPECT_FALSE(ui.helper_config.auto_repair);
    EXPECT_TRUE(world->notices.empty());
    world->local_player.vip = true;
    draw(1);
    EXPECT_NE(toggle_region(9), nullptr);
    EXPECT_TRUE(of(UiActionKind::RemoteVaultDenied).empty()) << "VIP ACTIVE has no action";
}

TEST_F(HelperWindowTest, ComboRowOnArenaMapsAndWhenLocked) {
    world->local_player.map_id = 95;
    draw(0);
    ASSERT_EQ(of(UiActionKind::HelperComboLocked).size(), 1u);
    click(of(UiActionKind::HelperComboLocked)[0]);
    EXPECT_EQ(last_notice(), "Combo Mode is disabled in instanced PvP Arenas for fair PvP balance.");
    EXPECT_EQ(ui.left_window, WindowKind::Empty);
    EXPECT_EQ(ui.right_window, WindowKind::Empty);

    // Locked (no VIP, stage 0): the guide opens the quests window beside the helper.
    world->local_player.map_id = 0;
    ui.left_window = WindowKind::Helper;
    draw(0);
    ASSERT_EQ(of(UiActionKind::HelperComboLocked).size(), 1u);
    click(of(UiActionKind::HelperComboLocked)[0]);
    EXPECT_EQ(ui.right_window, WindowKind::Quests);
    EXPECT_EQ(ui.quest_page, 2u);
    EXPECT_EQ(last_notice(), "Combo Mode unlocks via Ruvodu's Dark Stone Quest (Lv. 220) \u2014 Opened Ruvodu Quest Guide.");

    // Unlocked by the class's progress: the row is the toggle, and a click flips it.
    world->local_player.evolution_stage = 2;
    draw(0);
    EXPECT_TRUE(of(UiActionKind::HelperComboLocked).empty());
    click(toggle_region(6));
    EXPECT_TRUE(ui.helper_config.combo_mode);
}

TEST_F(HelperWindowTest, PickerOpensOnTheSlotAndAssigns) {
    draw(0);
    click(of(UiActionKind::HelperToggleSkillPicker)[4]);
    ASSERT_TRUE(ui.helper_picker_open);
    draw(0);
    EXPECT_EQ(ui.helper_picker_rect.y, kWy + 540.0f);
    EXPECT_EQ(ui.helper_picker_rect.h, 36.0f) << "one row: the empty entry";
    EXPECT_FALSE(ui.top_layer_quads.empty()) << "the picker draws on the top layer";
    ASSERT_EQ(of(UiActionKind::HelperAssignAttackSlot).size(), 1u);
    EXPECT_EQ(of(UiActionKind::HelperCloseSkillPicker).size(), 1u);
    ui.helper_config.skill_5 = 77;
    click(of(UiActionKind::HelperAssignAttackSlot)[0]);
    EXPECT_EQ(ui.helper_config.skill_5, 0);
    EXPECT_FALSE(ui.helper_picker_open);
    draw(0);
    EXPECT_EQ(ui.helper_picker_rect.h, 0.0f);
}

TEST_F(HelperWindowTest, WishlistRowsSearchAndClear) {
    ui.helper_config.wishlist = {-4, 0, 11, 12, 13, 14, 15, 16};  // bad ids from a server are only shown
    ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::HelperWishlist)] = 5;
    draw(1);
    const auto removes = of(UiActionKind::HelperWishlistRemove);
    ASSERT_EQ(removes.size(), 6u);
    EXPECT_EQ(std::get<UiArgU64>(removes[0]->action.args).value, 2u);
    EXPECT_EQ(removes[0]->w, 24.0f);

    ui.text_inputs.helper_wishlist_search = "zzqqxx-no-such-item";
    draw(1);
    EXPECT_EQ(ui.helper_search_rect.h, 34.0f) << "one row saying nothing matched";
    EXPECT_TRUE(of(UiActionKind::HelperWishlistAdd).empty());
    click(of(UiActionKind::HelperWishlistClear)[0]);
    EXPECT_TRUE(ui.text_inputs.helper_wishlist_search.empty());
    EXPECT_EQ(ui.helper_config.wishlist.size(), 8u) << "the first CLR clears only the text";
    draw(1);
    EXPECT_EQ(ui.helper_search_rect.h, 0.0f);
    click(of(UiActionKind::HelperWishlistClear)[0]);
    EXPECT_TRUE(ui.helper_config.wishlist.empty());
}

TEST_F(HelperWindowTest, StartButtonReadsTheOfflineHelper) {
    world->offline_helper_active = 1;
    draw(2);
    ASSERT_EQ(of(UiActionKind::HelperStartStop).size(), 1u);
    const ClickRegion* r = of(UiActionKind::HelperStartStop)[0];
    EXPECT_EQ(r->y, kWy + 742.0f);
    EXPECT_EQ(r->h, 42.0f);
}

// RETURN ON DEATH online without VIP: a "VIP ONLY" row whose click sounds an error and refuses.
// The repair flag refuses without VIP online and offline alike, whoever sends its toggle.
TEST_F(HelperWindowTest, VipOnlyRowsAndTheirRefusals) {
    go_online();
    draw(2);
    EXPECT_TRUE(shows("VIP ONLY"));
    EXPECT_FALSE(shows("RETURN ON DEATH [VIP]"));
    click(toggle_region(4));
    EXPECT_FALSE(ui.helper_config.return_on_death);
    ASSERT_EQ(world->ui_events.size(), 1u);
    EXPECT_EQ(world->ui_events.back().kind, 1) << "the error sound";
    ASSERT_FALSE(world->notices.empty());
    EXPECT_EQ(world->notices.back().is_error, 1);
    EXPECT_TRUE(test::drain(sent).empty()) << "a refusal saves nothing";

    world->local_player.vip_alt = 2;  // the second VIP level counts too
    draw(2);
    EXPECT_FALSE(shows("VIP ONLY"));
    EXPECT_TRUE(shows("RETURN ON DEATH [VIP]"));

    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "online" : "offline");
        SetUp();
        world->local_player.vip_alt = 0;
        if (on) go_online();
        const bool before = ui.helper_config.auto_repair;
        dispatch_ui_action(ui, make_ui_action(UiActionKind::HelperToggleOption, UiArgU8{9}), 0, 0, *world);
        EXPECT_EQ(ui.helper_config.auto_repair, before);
        EXPECT_EQ(last_notice(), "Remote Auto-Repair requires VIP Status \u2014 Visit Vesper in Town for Free Repair.");
        EXPECT_EQ(world->notices.back().is_error, 1);
    }
}

// Turning AUTO-FILL on while online asks the server to optimise instead of saving; off, or offline, saves.
TEST_F(HelperWindowTest, AutoFillOnlineSendsOptimiseInsteadOfSave) {
    go_online();
    ui.helper_config.auto_fill_skills = false;
    ui.helper_edit_deadline = time.now_ns + 1'000'000'000;  // an earlier edit's hold
    draw(0);
    click(toggle_region(5));
    EXPECT_TRUE(ui.helper_config.auto_fill_skills);
    EXPECT_FALSE(ui.helper_edit_deadline) << "the server's optimised copy may come in at once";
    auto out = test::drain(sent);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].helper_command, "OPTIMIZE_SKILLS");
    ASSERT_TRUE(out[0].helper_config);
    EXPECT_TRUE(out[0].helper_config->auto_fill_skills);

    draw(0);
    click(toggle_region(5));
    EXPECT_FALSE(ui.helper_config.auto_fill_skills);
    out = test::drain(sent);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].helper_command, "SAVE_QUIET");

    SetUp();  // offline: a local save, nothing sent
    ui.helper_config.auto_fill_skills = false;
    draw(0);
    click(toggle_region(5));
    EXPECT_TRUE(ui.helper_config.auto_fill_skills);
    EXPECT_TRUE(world->local_player.helper_config.auto_fill_skills);
}

// Slots through their own regions: a duplicate moves, an emptied first slot is the basic attack.
TEST_F(HelperWindowTest, CombatSlotsAssignMoveAndShowTheBasicAttack) {
    learn(31, "Flame Lance");
    learn(32, "Frost Wave");
    ui.helper_config.skill_1 = 31;
    ui.helper_config.skill_3 = 32;
    draw(0);
    EXPECT_TRUE(shows("AUTO PEAK DPS"));
    EXPECT_FALSE(shows("Basic Weapon Attack", 10.8f));
    click(of(UiActionKind::HelperToggleSkillPicker)[0]);
    // The icon is the code name's, lower-cased; the picker's copy draws on the top layer with the picker.
    ASSERT_TRUE(ui_atlas_insert_image(ui.text_atlas, "skill:flamelance", RgbaImage{8, 8, std::vector<uint8_t>(256, 90)}));
    const auto region = ui_atlas_region(ui.text_atlas, "skill:flamelance");
    ASSERT_TRUE(region);
    const auto icons = [&](const std::vector<UiQuad>& list) {
        return std::count_if(list.begin(), list.end(), [&](const UiQuad& q) { return q.uv_rect.x == region->u0 && q.uv_rect.y == region->v0; });
    };
    draw(0);
    EXPECT_EQ(icons(quads), 1) << "the slot's own icon";
    EXPECT_EQ(icons(ui.top_layer_quads), 1) << "the picker row's icon";
    // Slot 3's skill is not offered to slot 1; the picker's own rows: none, Flame Lance.
    ASSERT_EQ(of(UiActionKind::HelperAssignAttackSlot).size(), 2u);
    // The picker's rows read as the dispatcher would take them: assigning slot 3's skill to slot 1.
    dispatch_ui_action(ui, make_ui_action(UiActionKind::HelperAssignAttackSlot, UiArgSkillSlot{32, 0}), 0, 0, *world);
    EXPECT_EQ(ui.helper_config.skill_1, 32);
    EXPECT_EQ(ui.helper_config.skill_3, 0) << "the other slot holding it empties";
    EXPECT_FALSE(ui.helper_config.auto_fill_skills);

    click(of(UiActionKind::HelperToggleSkillPicker)[0]);
    draw(0);
    const auto rows = of(UiActionKind::HelperAssignAttackSlot);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(std::get<UiArgSkillSlot>(rows[0]->action.args).skill_id, 0) << "the first row empties the slot";
    click(rows[0]);
    EXPECT_EQ(ui.helper_config.skill_1, 0);
    draw(0);
    EXPECT_TRUE(shows("CUSTOM ROTATION"));
    EXPECT_TRUE(shows("Basic Weapon Attack", 10.8f));
}

TEST_F(HelperWindowTest, ComboRowReadsArenaOffOrTheQuestAndTheGuideFillsTheFirstFreeSlot) {
    world->local_player.map_id = 95;
    draw(0);
    EXPECT_TRUE(shows("ARENA OFF"));
    EXPECT_FALSE(shows("RUVODU QUEST"));
    world->local_player.map_id = 0;
    draw(0);
    EXPECT_TRUE(shows("RUVODU QUEST"));
    // With the helper in the second slot the guide takes the first.
    ui.right_window = WindowKind::Helper;
    click(of(UiActionKind::HelperComboLocked)[0]);
    EXPECT_EQ(ui.left_window, WindowKind::Quests);
    EXPECT_EQ(ui.right_window, WindowKind::Helper);
    EXPECT_EQ(ui.quest_page, 2u);
}

// The COMBO MODE row follows the last combat slot without class buffs, else sits above the buff section.
TEST_F(HelperWindowTest, ComboRowPlacementByClassBuffSlots) {
    struct Case {
        const char* code;
        float row_y;  // from the window's top
        size_t buff_slots;
    };
    const Case cases[] = {{"MagicGladiator", 556, 0}, {"DarkWizard", 570, 2}, {"RageFighter", 570, 4}, {"FairyElf", 570, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        world->local_player.class_name = c.code;
        draw(0);
        ASSERT_EQ(of(UiActionKind::HelperComboLocked).size(), 1u);
        EXPECT_EQ(of(UiActionKind::HelperComboLocked)[0]->y, kWy + c.row_y);
        const auto slots = of(UiActionKind::HelperCycleBuffSlot);
        ASSERT_EQ(slots.size(), c.buff_slots);
        if (!slots.empty()) {
            // One row centred in the 288 px: 46-px boxes 9 apart up to five, 40-px boxes 6 apart beyond.
            const float size = c.buff_slots <= 5 ? 46.0f : 40.0f;
            EXPECT_EQ(slots[0]->w, size);
            EXPECT_EQ(slots[0]->y, kWy + 642.0f + (c.buff_slots <= 5 ? 30.0f : 33.0f));
            const float left = slots.front()->x - (kWx + 16.0f);
            const float right = (kWx + 16.0f + 288.0f) - (slots.back()->x + slots.back()->w);
            EXPECT_NEAR(left, right, 1.0f);
        }
    }
}

TEST_F(HelperWindowTest, WishlistAddRefusesDuplicatesAndRemoveIgnoresBadIndices) {
    go_online();
    world->item_defs = {{501, "Jewel of Test", 0}, {502, "Jewel of Spare", 0}};
    ui.helper_config.wishlist = {501};
    ui.text_inputs.helper_wishlist_search = "jewel";
    draw(1);
    // The listed jewel is left out of the results; its duplicate sent anyway is not saved.
    ASSERT_EQ(of(UiActionKind::HelperWishlistAdd).size(), 1u);
    EXPECT_EQ(std::get<UiArgI32>(of(UiActionKind::HelperWishlistAdd)[0]->action.args).value, 502);
    dispatch_ui_action(ui, make_ui_action(UiActionKind::HelperWishlistAdd, UiArgI32{501}), 0, 0, *world);
    EXPECT_EQ(ui.helper_config.wishlist, std::vector<int32_t>{501});
    EXPECT_TRUE(ui.text_inputs.helper_wishlist_search.empty()) << "the search clears in every case";
    EXPECT_TRUE(test::drain(sent).empty()) << "not saved";
    EXPECT_FALSE(ui.helper_edit_deadline);

    for (const uint64_t index : {uint64_t{1}, uint64_t{99}, UINT64_MAX}) {
        dispatch_ui_action(ui, make_ui_action(UiActionKind::HelperWishlistRemove, UiArgU64{index}), 0, 0, *world);
    }
    EXPECT_EQ(ui.helper_config.wishlist, std::vector<int32_t>{501});
    EXPECT_TRUE(test::drain(sent).empty()) << "removing past the end does nothing";
    draw(1);
    click(of(UiActionKind::HelperWishlistRemove)[0]);
    EXPECT_TRUE(ui.helper_config.wishlist.empty());
    EXPECT_EQ(test::drain(sent).size(), 1u);

    ui.text_inputs.helper_wishlist_search = "zzqqxx";
    draw(1);
    EXPECT_TRUE(shows("NO MATCHING ITEM FOUND"));
    EXPECT_TRUE(shows("WISHLIST EMPTY"));
}

// The results follow the typed text and the list from one frame to the next.
TEST_F(HelperWindowTest, SearchResultsFollowTheQueryAndTheList) {
    world->item_defs = {{601, "Ember Ring", 0}, {602, "Ember Pendant", 0}, {603, "Frost Ring", 0}};
    const auto adds = [&] {
        std::vector<int32_t> ids;
        for (const ClickRegion* r : of(UiActionKind::HelperWishlistAdd)) ids.push_back(std::get<UiArgI32>(r->action.args).value);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    ui.text_inputs.helper_wishlist_search = "ember";
    draw(1);
    EXPECT_EQ(adds(), (std::vector<int32_t>{601, 602}));
    ui.text_inputs.helper_wishlist_search = "ring";
    draw(1);
    EXPECT_EQ(adds(), (std::vector<int32_t>{601, 603}));
    ui.helper_config.wishlist = {603};
    draw(1);
    EXPECT_EQ(adds(), (std::vector<int32_t>{601}));
    world->item_defs.push_back({604, "Storm Ring", 0});
    draw(1);
    EXPECT_EQ(adds(), (std::vector<int32_t>{601, 604})) << "a new name table is searched again";
}

}  // namespace
}  // namespace zo
