#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/quests/quest_log.h"
#include "shader_ui/panels/quests/quest_tracker.h"
#include "shader_ui/panels/quests/quests_window.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;

QuestRecord quest(uint32_t id, uint32_t progress, uint32_t goal, bool claimed = false) {
    QuestRecord q;
    q.quest_id = id;
    q.title = "Quest";
    q.category = "DAILY";
    q.progress = progress;
    q.target_count = goal;
    q.completed = claimed;
    q.map_number = -1;
    return q;
}

struct QuestPanels : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.left_window = ui.right_window = WindowKind::Empty;
        world->local_player.map_id = 2;
    }
    void draw_window(glm::vec2 cursor = {-5, -5}) {
        quads.clear();
        regions.clear();
        ui_panel_quests_window(ui, quads, regions, 1584, 100, *world, cursor);
    }
    void draw_tracker(float h = 1080.0f, glm::vec2 cursor = {-5, -5}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_quest_tracker_hud(ui, quads, regions, blockers, 1920, h, *world, cursor);
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    void bag(int32_t type_id) {
        ItemRecord it;
        it.location = kItemBag;
        it.type_id = type_id;
        world->inventory.push_back(it);
    }
    QuestStageView stage(uint8_t s, uint8_t class_index) {
        QuestStageView v;
        quests_stage_view(ui, *world, s, class_index, v);
        return v;
    }
};

// ---- quests and evolution window -------------------------------------------------------------

TEST(QuestsClassIndex, CodeThenFallbackThenCappedIndex) {
    struct Case { std::string_view code, fallback; uint8_t index, expected; };
    const Case cases[] = {
        {"", "", 9, 6},                 // nothing matches: the index, capped
        {"", "", 2, 2},
        {"  DarkLord ", "", 0, 4},      // trimmed, any case
        {"RAGEFIGHTER", "", 0, 6},
        {"", " summoner", 1, 5},        // empty code: the fallback
        {"Paladin", "DarkWizard", 3, 3},  // a code that matches nothing does not fall back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.code << "' '" << c.fallback << "'");
        EXPECT_EQ(quests_class_index_of(c.code, c.fallback, c.index), c.expected);
    }
}

TEST_F(QuestPanels, EarlyClassesSeeThreeTabsAndLoseTheFirstTwoStages) {
    world->local_player.class_name = "DarkLord";
    ui.actions.evolution_stage = 1;
    draw_window();
    EXPECT_EQ(ui.actions.evolution_stage, 3u) << "tab 1 is rewritten to VEZAV";
    const auto tabs = of(UiActionKind::EvolutionSelectStage);
    ASSERT_GE(tabs.size(), 3u);
    std::vector<uint64_t> payloads;
    for (size_t i = 0; i < 3; ++i) payloads.push_back(std::get<UiArgU64>(tabs[i]->action.args).value);
    EXPECT_EQ(payloads, (std::vector<uint64_t>{0, 3, 4}));

    world->local_player.class_name = "DarkKnight";
    ui.actions.evolution_stage = 2;
    draw_window();
    EXPECT_EQ(ui.actions.evolution_stage, 2u);
    EXPECT_EQ(of(UiActionKind::EvolutionSelectStage).size(), 6u) << "five tabs and COMPLETE ORLAITH 2ND CLASS FIRST";
    EXPECT_EQ(ui.scroll.maximum[static_cast<uint8_t>(ScrollRegion::QuestDetail)], 0u);
}

TEST_F(QuestPanels, StageCardsAndButtons) {
    // A dark knight who handed in the ring but not the stone.
    world->local_player.evolution_stage = 1;
    world->battle_pass.evolution_flag_a = true;
    world->net.cached_online = 1;
    QuestStageView v = stage(2, 1);
    ASSERT_EQ(v.card_count, 2);
    EXPECT_EQ(v.cards[0].status.view(), "DONE");
    EXPECT_EQ(v.cards[1].status.view(), "0/1");
    EXPECT_EQ(v.button, "SUBMIT DARK STONE (COMBO)");
    EXPECT_EQ(v.action.kind, UiActionKind::ClassEvolution);
    bag(2525);
    EXPECT_EQ(stage(2, 1).cards[1].status.view(), "1/1");

    // Stage 3 counts distinct relics: one of two is grey, both gold.
    world->inventory.clear();
    bag(2512);
    bag(2512);
    v = stage(3, 1);
    EXPECT_EQ(v.cards[0].status.view(), "1/2");
    EXPECT_EQ(v.cards[0].status_colour, glm::vec4(0.715f, 0.685f, 0.645f, 1));
    bag(2513);
    v = stage(3, 1);
    EXPECT_EQ(v.cards[0].status.view(), "2/2");
    EXPECT_EQ(v.cards[0].status_colour, glm::vec4(0.945f, 0.825f, 0.565f, 1));
    ItemRecord vaulted;
    vaulted.location = kItemVault;
    vaulted.type_id = 2514;
    world->inventory.push_back(vaulted);
    EXPECT_EQ(stage(3, 1).cards[1].status.view(), "0/1") << "only the bag counts";

    // Stage 4 for a second-class hero is locked and points at VEZAV; a GM passes.
    v = stage(4, 1);
    EXPECT_EQ(v.cards[0].status.view(), "LOCKED");
    EXPECT_EQ(v.button, "COMPLETE VEZAV 3RD CLASS FIRST");
    ASSERT_EQ(v.action.kind, UiActionKind::EvolutionSelectStage);
    EXPECT_EQ(std::get<UiArgU64>(v.action.args).value, 3u);
    EXPECT_EQ(v.cards[0].reward.view(), "Current: Blade Knight");
    world->local_player.gm = true;
    v = stage(4, 1);
    EXPECT_EQ(v.cards[0].status.view(), "READY");
    EXPECT_EQ(v.button, "AWAKEN 4TH CLASS (LV. 400)");

    // Stage 3 prerequisites in order.
    world->local_player.gm = false;
    world->local_player.evolution_stage = 0;
    EXPECT_EQ(stage(3, 0).button, "COMPLETE ORLAITH 2ND CLASS FIRST");
    world->local_player.evolution_stage = 1;
    world->battle_pass.evolution_flag_a = false;
    EXPECT_EQ(stage(3, 0).button, "COMPLETE RUVODU QUEST FIRST");
    EXPECT_EQ(stage(3, 4).button, "ASCEND TO 3RD CLASS (LV. 380+)") << "dark lords skip the trials";
    EXPECT_EQ(stage(1, 5).cards[1].reward.view(), "Bloody Summoner  (+20 Pts, 6/Lv)");
}

TEST_F(QuestPanels, OfflineEvolutionMarksTheStageUntilOnline) {
    world->local_player.class_name = "DarkKnight";
    world->net.cached_online = 0;
    ui.actions.evolution_stage = 1;
    draw_window();
    const auto evolve = of(UiActionKind::ClassEvolution);
    ASSERT_EQ(evolve.size(), 1u);
    const uint32_t points = ui.hero_stats.points;
    dispatch_ui_action(ui, evolve[0]->action, 0, 0, *world);
    EXPECT_TRUE(ui.actions.offline_evolution_stages[0]);
    EXPECT_EQ(ui.hero_stats.points, points + 20);
    EXPECT_EQ(stage(1, 1).button, "2ND CLASS COMPLETED");
    draw_window();
    EXPECT_TRUE(of(UiActionKind::ClassEvolution).empty());
    world->net.cached_online = 1;
    EXPECT_EQ(stage(1, 1).button, "EVOLVE TO 2ND CLASS (LV. 150)") << "online ignores the offline mark";
}

TEST_F(QuestPanels, TraceButtonWalksToTheStageNpc) {
    world->local_player.class_name = "FairyElf";
    for (uint64_t tab : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(tab);
        ui.actions.evolution_stage = tab;
        draw_window();
        const auto trace = of(UiActionKind::QuestTrace);
        ASSERT_EQ(trace.size(), 1u);
        const auto& t = std::get<UiArgTrace>(trace[0]->action.args);
        EXPECT_EQ(t.map, 2);
        EXPECT_EQ(t.x, 183);
        EXPECT_EQ(t.y, 34 - 2 * tab);
    }
}

// ---- quest log -------------------------------------------------------------------------------

TEST(QuestOrder, GroupPerMilleMapPriorityId) {
    std::vector<QuestRecord> qs;
    qs.push_back(quest(1, 0, 0));            // goal 0, progress 0: not started
    qs.push_back(quest(2, 1, 0));            // goal 0, progress 1: claimable
    qs.push_back(quest(3, 5, 10, true));     // claimed
    qs.push_back(quest(4, 3, 10));           // started, 300
    qs.push_back(quest(5, 7, 10));           // started, 700
    qs.push_back(quest(6, 3, 10));           // started, 300, on another map
    qs[5].map_number = 7;
    qs.push_back(quest(7, 3, 10));           // started, 300, lower priority value
    qs[6].quest_number_b = -2;
    qs.push_back(quest(8, UINT32_MAX, 3));   // progress past the goal: claimable, 1000
    std::vector<uint32_t> rows;
    quest_sorted_rows(qs, kAllQuests, 2, rows);
    std::vector<uint32_t> ids;
    for (uint32_t r : rows) ids.push_back(qs[r].quest_id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 8, 5, 7, 4, 6, 1, 3}));
    EXPECT_EQ(quest_order_group(qs[0]), 2);
    EXPECT_EQ(quest_order_group(qs[1]), 0);

    qs[1].category = "Main Story";
    quest_sorted_rows(qs, 3, 2, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(qs[rows[0]].quest_id, 2u);
}

TEST(QuestLogTexts, MapNamesAndResetLine) {
    EXPECT_EQ(quest_map_display_name("LostTower"), "Lost Tower");
    EXPECT_EQ(quest_map_display_name("SwampOfCalmness"), "Swamp of Calmness");
    EXPECT_EQ(quest_map_display_name("losttower"), "losttower");
    EXPECT_EQ(quest_map_display_name(""), "");
    std::array<char, 32> buf{};
    EXPECT_EQ(quest_reset_text(buf, 18'420), "Resets 5h 07m");
    EXPECT_EQ(quest_reset_text(buf, 0), "Resets 0h 00m");
    EXPECT_EQ(quest_reset_text(buf, UINT32_MAX), "Resets 1193046h 28m");
}

TEST_F(QuestPanels, LogListsThreeCardsAndScrollsTheRest) {
    for (uint32_t i = 1; i <= 4; ++i) world->quests.push_back(quest(i, 0, 5));
    world->quests[0].target_x = 10;  // a target tile: TRACE
    world->quests[0].map_number = 7;
    ui.tracked_quests_set = true;
    ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::QuestList)] = 9;
    draw_window();
    EXPECT_EQ(of(UiActionKind::QuestTab).size(), 4u);
    EXPECT_EQ(ui.scroll.maximum[static_cast<uint8_t>(ScrollRegion::QuestList)], 1u);
    EXPECT_EQ(ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::QuestList)], 1u);
    EXPECT_EQ(of(UiActionKind::QuestTrack).size(), 3u);
    const bool narrow = std::any_of(quads.begin(), quads.end(), [](const UiQuad& q) {
        return q.rect.z == 274.0f && q.rect.w == 174.0f && q.shader_params.y == 17.0f;
    });
    EXPECT_TRUE(narrow) << "cards narrow for the scroll bar";
    const auto all = of(UiActionKind::QuestTrackAll);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(std::get<UiArgU8>(all[0]->action.args).value, 1) << "nothing tracked: TRACK ALL";

    // An empty category draws no cards but keeps the bulk buttons and the claim count of all tabs.
    world->quests[3].progress = 5;
    ui.actions.quest_tab = 2;
    draw_window();
    EXPECT_TRUE(of(UiActionKind::QuestTrack).empty());
    EXPECT_EQ(of(UiActionKind::QuestTrackAll).size(), 1u);
    EXPECT_EQ(of(UiActionKind::QuestClaimAll).size(), 1u);
    EXPECT_EQ(ui.scroll.maximum[static_cast<uint8_t>(ScrollRegion::QuestList)], 0u);
}

// The selected and the hovered category tab read: the label's contrast with the tab's wash (a
// wash of its quad's colour at 0.55 over the window's dark body) is at least 4.5 to 1, and every
// label stays inside its own tab.
TEST_F(QuestPanels, CategoryTabLabelsReadOnTheirHighlightAndStayInTheirTabs) {
    const auto luminance = [](glm::vec3 c) {
        const auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    const auto contrast = [&](glm::vec3 a, glm::vec3 b) {
        const float la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
    };
    const glm::vec3 body{0.06f, 0.054f, 0.048f};
    const glm::vec3 gold{0.895f, 0.775f, 0.505f}, white{0.955f, 0.958f, 0.968f};
    constexpr float kX = 100.0f, kY = 50.0f;
    ui.actions.quest_tab = 0;
    const glm::vec2 over_daily{kX + 16.0f + 50.0f + 20.0f, kY + 108.0f};
    ui_draw_quest_log(ui, quads, regions, kX, kY, *world, over_daily);
    std::vector<const UiQuad*> chips;
    for (const UiQuad& q : quads)
        if (q.geom_params.w == 18.0f && q.shader_params.y == 27.0f && q.rect.y == kY + 96.0f) chips.push_back(&q);
    ASSERT_EQ(chips.size(), 2u);
    for (const UiQuad* chip : chips) {
        const bool selected = chip->shader_params.w == 1.0f;
        const glm::vec3 under = glm::mix(body, glm::vec3(chip->color), 0.55f);
        EXPECT_GE(contrast(selected ? gold : white, under), 4.5f) << (selected ? "ALL" : "DAILY");
    }
    float left = kX + 16.0f;
    const float widths[4] = {50, 66, 76, 96};
    for (float w : widths) {
        for (const UiQuad& q : quads) {
            // The row's glyphs, by where they start.
            if (q.geom_params.w != 11.0f || q.rect.y < kY + 90.0f || q.rect.y >= kY + 121.0f) continue;
            if (q.rect.x < left || q.rect.x >= left + w) continue;
            EXPECT_LE(q.rect.x + q.rect.z, left + w) << "tab at " << left;
            EXPECT_LE(q.rect.y + q.rect.w, kY + 121.0f) << "tab at " << left;
        }
        left += w;
    }
}

TEST_F(QuestPanels, LogCardButtonsFollowTheQuestState) {
    world->quests.push_back(quest(1, 5, 5));         // claimable
    world->quests.push_back(quest(2, 1, 5));         // tracked, with a target
    world->quests[1].target_x = 40;
    world->quests[1].target_y = 50;
    world->quests[1].map_number = 7;
    world->quests.push_back(quest(3, 5, 5, true));  // claimed daily
    ui.tracked_quests_set = true;
    ui.tracked_quest_ids = {2, 3};
    draw_window();
    const auto claim = of(UiActionKind::QuestClaim);
    ASSERT_EQ(claim.size(), 1u);
    EXPECT_EQ(std::get<UiArgI32>(claim[0]->action.args).value, 1);
    const auto trace = of(UiActionKind::QuestTrace);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(std::get<UiArgTrace>(trace[0]->action.args).map, 7);
    EXPECT_EQ(std::get<UiArgTrace>(trace[0]->action.args).x, 40);
    EXPECT_EQ(of(UiActionKind::QuestTrack).size(), 2u) << "claimed quests offer no TRACK";
    const auto all = of(UiActionKind::QuestTrackAll);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(std::get<UiArgU8>(all[0]->action.args).value, 0) << "one tracked: UNTRACK ALL";
    EXPECT_EQ(ui.tracked_quest_ids, (std::vector<uint32_t>{2})) << "the log prunes the claimed id";
}

TEST_F(QuestPanels, HostileQuestsDrawWithinTheirCards) {
    QuestRecord q = quest(1, UINT32_MAX, 0);
    q.title = std::string(5000, 'W');
    q.description = std::string(5000, 'x') + " " + std::string(5000, 'y');
    q.objective = std::string(3000, 'o');
    q.note = std::string(3000, 'n');
    q.map_name = std::string(3000, 'm');
    q.map_number = -300;
    q.pass_xp_reward = UINT32_MAX;
    q.zen_reward = INT64_MAX;
    q.qesh_reward = -5;
    q.item_reward = BattlePassReward{};
    q.item_reward->display_text = std::string(3000, 'i');
    q.item_reward->amount = INT64_MAX;
    world->quests.push_back(q);
    ui.tracked_quests_set = true;
    ui.tracked_quest_ids.assign(5000, 77);
    draw_window();
    for (const UiQuad& quad : quads) {
        if (quad.geom_params.w != 11.0f) continue;  // glyphs stay inside the window
        EXPECT_GE(quad.rect.x, 1584.0f);
        EXPECT_LE(quad.rect.x + quad.rect.z, 1584.0f + 320.0f);
    }
    EXPECT_EQ(of(UiActionKind::QuestClaim).size(), 1u);
}

// ---- tracker ---------------------------------------------------------------------------------

// The tracker names a quest's battle-pass points as the quest log's pill does.
TEST(QuestTrackerSummary, RewardPartsInOrder) {
    struct Case {
        uint32_t pass;
        int64_t zen, qesh;
        std::string_view text;
    };
    const Case cases[] = {
        {140, 0, 0, "+140 BP"},
        {150, 12'500, 300, "+150 BP \u00b7 +12K Zen \u00b7 +300 Qesh"},
        {0, 9'999, 0, "+9,999 Zen"},
        {0, 2'500'000, 1'200, "+2M Zen \u00b7 +1,200 Qesh"},
        {0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QuestRecord q = quest(1, 0, 1);
        q.pass_xp_reward = c.pass;
        q.zen_reward = c.zen;
        q.qesh_reward = c.qesh;
        std::array<char, 96> buf{};
        EXPECT_EQ(quest_tracker_reward_summary(buf, q), c.text);
    }
}

TEST(QuestTrackerLayout, FitPagingAndHeights) {
    struct Case {
        const char* name;
        float h;
        bool helper, collapsed;
        uint64_t tracked, claimable, setting;
        uint64_t fit, shown, scroll_max;
        float card_w, height;
    };
    const Case cases[] = {
        {"1080, ten tracked, setting 3", 1080, false, false, 10, 0, 3, 9, 3, 7, 274, 50 + 3 * 76 - 4 + 14},
        {"setting 0 shows one", 1080, false, false, 10, 0, 0, 9, 1, 9, 274, 50 + 72 + 14},
        {"fewer than the setting", 1080, false, false, 2, 0, 5, 9, 2, 0, 288, 50 + 2 * 76 - 4 + 14},
        {"claim row takes room", 1080, false, false, 10, 1, 14, 9, 9, 1, 274, 32 + 50 + 9 * 76 - 4 + 14},
        {"small screen fits one", 300, false, false, 4, 0, 3, 1, 1, 3, 274, 50 + 72 + 14},
        {"helper card below", 1080, true, false, 10, 0, 14, 6, 6, 4, 274, 50 + 6 * 76 - 4 + 14},
        {"collapsed, two claimable", 1080, false, true, 10, 2, 3, 0, 0, 0, 288, 90},
        {"collapsed", 1080, false, true, 10, 0, 3, 0, 0, 0, 288, 38},
        {"nothing tracked", 1080, false, false, 0, 1, 3, 0, 0, 0, 288, 134},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuestTrackerLayout l = quest_tracker_layout(1920, c.h, c.helper, c.collapsed, c.tracked, c.claimable, c.setting);
        EXPECT_EQ(l.fit, c.fit);
        EXPECT_EQ(l.shown, c.shown);
        EXPECT_EQ(l.scroll_max, c.scroll_max);
        EXPECT_EQ(l.card_w, c.card_w);
        EXPECT_EQ(l.height, c.height);
    }
}

TEST_F(QuestPanels, TrackerFillsOnceThenPrunesClaimedIds) {
    for (uint32_t i = 1; i <= 5; ++i) world->quests.push_back(quest(i, i == 3 ? 2 : 0, 5));
    ui.quest_tracker.visible_cards = 5;
    draw_tracker();
    // Quest order: the started quest 3 first.
    EXPECT_EQ(ui.tracked_quest_ids, (std::vector<uint32_t>{3, 1, 2, 4, 5}));
    ASSERT_TRUE(ui.settings_block.settings.tracked_quest_ids);
    EXPECT_EQ(*ui.settings_block.settings.tracked_quest_ids, ui.tracked_quest_ids);
    EXPECT_TRUE(ui.settings_block.save_pending);
    EXPECT_EQ(of(UiActionKind::BattlePassOpenQuests).size(), 6u) << "LOG and five cards without a target";
    EXPECT_EQ(ui.quest_tracker.card_count, 5u);

    // A claimed id goes on the next frame; an id without a quest stays.
    ui.tracked_quest_ids.push_back(99);
    world->quests[1].completed = true;
    ui.settings_block.save_pending = false;
    draw_tracker();
    EXPECT_EQ(ui.tracked_quest_ids, (std::vector<uint32_t>{3, 1, 4, 5, 99}));
    EXPECT_TRUE(ui.settings_block.save_pending);
    EXPECT_EQ(ui.quest_tracker.card_count, 4u);
    // Coming back unclaimed does not track it again.
    world->quests[1].completed = false;
    draw_tracker();
    EXPECT_EQ(ui.quest_tracker.card_count, 4u);
}

TEST_F(QuestPanels, TrackerWithASavedEmptyListShowsTheHint) {
    world->quests.push_back(quest(1, 0, 5));
    ui.settings_block.settings.tracked_quest_ids = std::vector<uint32_t>{};
    draw_tracker();
    EXPECT_TRUE(ui.tracked_quests_set);
    EXPECT_TRUE(ui.tracked_quest_ids.empty());
    const auto hint = of(UiActionKind::BattlePassOpenQuests);
    ASSERT_EQ(hint.size(), 2u);  // LOG and the hint band
    EXPECT_EQ(hint[1]->w, 288.0f);
    EXPECT_EQ(hint[1]->h, 36.0f);
    EXPECT_EQ(ui.quest_tracker.rect.h, 102.0f);
    EXPECT_EQ(ui.quest_tracker.grip.h, 0.0f);
}

TEST_F(QuestPanels, TrackerCollapsedHiddenAndHovered) {
    for (uint32_t i = 1; i <= 3; ++i) world->quests.push_back(quest(i, i == 3 ? 0 : 5, 5));
    world->quests[2].target_x = 9;
    world->quests[2].map_number = 2;
    ui.tracked_quests_set = true;
    ui.tracked_quest_ids = {1, 2, 3};
    ui.quest_tracker_hidden = true;
    draw_tracker();
    EXPECT_EQ(ui.quest_tracker.rect.h, 90.0f);
    ASSERT_EQ(of(UiActionKind::QuestClaimAll).size(), 1u);
    EXPECT_TRUE(of(UiActionKind::QuestClaim).empty()) << "no cards while collapsed";
    EXPECT_EQ(ui.quest_tracker.grip.h, 0.0f);
    EXPECT_EQ(blockers.size(), 1u);

    ui.quest_tracker_hidden = false;
    draw_tracker();
    EXPECT_EQ(of(UiActionKind::QuestClaim).size(), 2u);
    EXPECT_EQ(of(UiActionKind::QuestTrace).size(), 1u);
    EXPECT_EQ(of(UiActionKind::QuestTrackerDrag).size(), 1u);
    EXPECT_EQ(blockers.size(), 2u) << "panel and grip";

    // Hovering the traced card adds UNTRACK and TRACE buttons.
    const ClickRegion trace_card = *of(UiActionKind::QuestTrace)[0];
    draw_tracker(1080, {trace_card.x + 10, trace_card.y + 10});
    EXPECT_EQ(of(UiActionKind::QuestTrace).size(), 2u);
    const auto untrack = of(UiActionKind::QuestTrack);
    ASSERT_EQ(untrack.size(), 1u);
    EXPECT_EQ(std::get<UiArgI32>(untrack[0]->action.args).value, 3);

    // A docked window hides the tracker and ends a grip drag.
    ui.quest_tracker_drag = true;
    ui.right_window = WindowKind::Inventory;
    draw_tracker();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    EXPECT_FALSE(ui.quest_tracker_drag);
    EXPECT_EQ(ui.quest_tracker.rect.w, 0.0f);
}

}  // namespace
}  // namespace zo
