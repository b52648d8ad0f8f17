#include "shader_ui/panels/character/character_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/character/character_auto_reset_tab.h"
#include "shader_ui/panels/character/character_stats_tab.h"
#include "shader_ui/panels/hud/action_bar.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_frame_update.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kOrange{0.95f, 0.62f, 0.3f, 1.0f};
constexpr glm::vec4 kGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kWhite{0.955f, 0.93f, 0.89f, 1.0f};

// A hero without catalog maxima (the record decides) on a plain record of the dark knight.
PlayerRecord plain_record() {
    PlayerRecord p;
    p.class_code = 1;
    p.class_name = "DarkKnight";
    p.level = 1;
    return p;
}

OxClassDef class_def(const char* code) {
    OxClassDef def;
    def.code = code;
    return def;
}

TitleDef title(const char* name, const char* category, uint8_t owned, const char* requirement = "Do a thing") {
    return TitleDef{name, name, category, requirement, owned, 0};
}

struct CharacterWindow : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{10'000'000'000, 1'700'000'000'000, {}};
    Receiver<ClientPacket> sent;

    void SetUp() override {
        UiFixture::SetUp();
        world = std::make_unique<WorldState>();
        world->clock = manual_clock(time);
        world->local_player = plain_record();
        world->hero.max_hp = 110.0f;
        world->hero.max_mp = 60.0f;
        world->hero.max_sd = 180.0f;
        world->hero.max_ag = 50.0f;
        world->hero.level = 1;
        world->net = test::make_offline_client();
    }
    void go_online() {
        auto c = test::make_online_client();
        world->net = std::move(c.net);
        world->net.cached_online = 1;
        sent = std::move(c.sent);
    }
    std::vector<ClientPacket> drain() {
        std::vector<ClientPacket> out;
        while (auto p = sent.try_recv()) out.push_back(std::move(*p));
        return out;
    }
    void draw(uint8_t tab) {
        ui.actions.character_tab = tab;
        quads.clear();
        regions.clear();
        ui_panel_character_window(ui, quads, regions, 100.0f, 50.0f, *world, 0.0f, 0.0f);
    }
    std::vector<const ClickRegion*> find(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    // The StatAllocate region of a stat and amount, or none.
    const ClickRegion* plus_button(uint64_t stat, int32_t amount) const {
        for (const ClickRegion* r : find(UiActionKind::StatAllocate)) {
            const auto& a = std::get<UiArgIndexAmount>(r->action.args);
            if (a.index == stat && a.amount == amount) return r;
        }
        return nullptr;
    }
    void click(const ClickRegion& r) { dispatch_ui_action(ui, r.action, r.x + 1.0f, r.y + 1.0f, *world); }
    std::string row(size_t i) {
        CharacterTextBuf buf{};
        return std::string(character_row_value(buf, character_derive_stats(*world), *world, i).text);
    }
    void buff(uint16_t id) { world->hero.skills.active_buffs.push_back(ActiveBuff{10.0f, 30.0f, id}); }
};

TEST_F(CharacterWindow, DerivedValuesMixClientFormulasServerValuesAndBuffs) {
    const auto stats = [](int32_t str, int32_t agi, int32_t vit, int32_t ene) {
        return [=](WorldState& w) {
            w.local_player.level = 100;
            w.local_player.strength = str;
            w.local_player.agility = agi;
            w.local_player.vitality = vit;
            w.local_player.energy = ene;
        };
    };
    struct Case {
        const char* name;
        std::function<void(WorldState&)> setup;
        uint16_t buff;
        size_t row;
        const char* text;
    };
    const Case cases[] = {
        {"server speed below the formula", [](WorldState& w) { w.local_player.attack_speed = 10; }, 0, 3, "20 / 280 Max"},
        {"server speed above it", [](WorldState& w) { w.local_player.attack_speed = 250; }, 0, 3, "250 / 280 Max"},
        {"no crit: skill damage alone", [](WorldState&) {}, 0, 6, "200%"},
        {"luck item adds crit",
         [](WorldState& w) {
             ItemRecord it;
             it.location = kItemEquipped;
             it.has_luck = true;
             w.inventory.push_back(it);
         },
         0, 6, "200% \u2022 +5% Crit"},
        {"STR 60 physical range", [](WorldState& w) { w.local_player.strength = 60; }, 0, 0, "10 ~ 15"},
        {"STR 0 physical range", [](WorldState&) {}, 0, 0, "1 ~ 3"},
        {"attack rate from the formula", [](WorldState&) {}, 0, 1, "5 (PvP: 2)"},
        {"attack rate from the server", [](WorldState& w) { w.local_player.attack_rate = 7; }, 0, 1, "7 (PvP: 3)"},
        {"greater fortitude", stats(100, 60, 50, 90), kBuffGreaterFortitude, 4, "127 (+16%) / 60 MP"},
        {"berserker drops defense", stats(100, 60, 50, 90), kBuffBerserker, 2, "15  (Eva: 20)"},
        {"berserker life and mana", stats(100, 60, 50, 90), kBuffBerserker, 4, "88 HP / 72 MP"},
        {"NaN hero maxima count as 0",
         [](WorldState& w) { w.hero.max_sd = w.hero.max_ag = std::numeric_limits<float>::quiet_NaN(); }, 0, 5,
         "0 SD / 0 AG"},
        {"the record's larger maxima are not a second source",
         [](WorldState& w) {
             w.local_player.max_hp = 900;
             w.local_player.max_mp = 700;
             w.local_player.max_sd = 600;
             w.local_player.max_ag = 500;
         },
         0, 4, "110 HP / 60 MP"},
        {"huge hero maxima saturate", [](WorldState& w) { w.hero.max_sd = 1e20f; }, 0, 5, "2,147,483,647 SD / 50 AG"},
        {"equipment sums past i32 clamp when shown",
         [](WorldState& w) {
             for (int i = 0; i < 3; ++i) {
                 ItemRecord it;
                 it.location = kItemEquipped;
                 it.damage_min = it.damage_max = std::numeric_limits<int32_t>::max();
                 w.inventory.push_back(it);
             }
         },
         0, 0, "2,147,483,647 ~ 2,147,483,647"},
        {"stats at the i32 maximum cap the percent",
         [](WorldState& w) {
             w.local_player.vitality = w.local_player.energy = std::numeric_limits<int32_t>::max();
         },
         kBuffGreaterFortitude, 4, "220 (+100%) / 60 MP"},
        {"attack rate past i32 clamps when shown",
         [](WorldState& w) { w.local_player.strength = w.local_player.agility = std::numeric_limits<int32_t>::max(); },
         0, 1, "2,147,483,647 (PvP: 1,879,048,193)"},
        {"negative stats count as 0", [](WorldState& w) { w.local_player.strength = -500; }, 0, 0, "1 ~ 3"},
        {"wizardry class uses energy",
         [](WorldState& w) {
             w.local_player.class_code = 0;
             w.local_player.energy = 90;
         },
         0, 0, "10 ~ 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setup(*world);
        if (c.buff != 0) buff(c.buff);
        EXPECT_EQ(row(c.row), c.text);
    }
}

TEST_F(CharacterWindow, ServerBuffModeTakesTheServerBonusesOnlyOnline) {
    world->local_player.hp_bonus_active = true;
    world->local_player.value_123 = 40;
    world->local_player.hp_bonus_percent = 25;
    world->local_player.max_hp = 200;
    world->hero.max_hp = 200.0f;
    buff(kBuffGreaterFortitude);
    EXPECT_EQ(row(4), "224 (+12%) / 60 MP");  // offline: the client's own sums over the hero's maximum
    go_online();
    world->hero.max_hp = 250.0f;  // the sync's maximum holds the server's bonus already
    EXPECT_EQ(row(4), "250 (+25%) / 60 MP");
    EXPECT_EQ(row(0), "41 ~ 43 (+40)");
}

// Whatever the record holds, the window's maxima are the ones the HUD's vessels and gauges show
// once the record has become the hero's: a new character's small figures, and a hero above them.
TEST_F(CharacterWindow, MaximaAreTheOnesTheHudShows) {
    struct Case {
        int32_t hp, mp, sd, ag;
        const char* life_row;
        const char* shield_row;
    };
    const Case cases[] = {
        {80, 30, 80, 35, "80 HP / 30 MP", "80 SD / 35 AG"},
        {3450, 2400, 12000, 500, "3,450 HP / 2,400 MP", "12,000 SD / 500 AG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life_row);
        SetUp();
        PlayerRecord& r = world->local_player;
        r.hp = r.max_hp = c.hp;
        r.mp = r.max_mp = c.mp;
        r.sd = r.max_sd = c.sd;
        r.ag = r.max_ag = c.ag;
        ws_hero_apply_character(world->hero, r, OxMap{});
        const HudBarValues hud = hud_bar_values(ui, *world);
        EXPECT_EQ(hud.hp_max, static_cast<float>(c.hp));
        EXPECT_EQ(hud.ag_max, static_cast<float>(c.ag));
        EXPECT_EQ(row(4), c.life_row);
        EXPECT_EQ(row(5), c.shield_row);
    }
}

TEST_F(CharacterWindow, HeaderLines) {
    CharacterTextBuf buf{};
    world->local_player.level = 400;
    world->local_player.evolution_stage = 2;
    world->hero.exp_progress = 0.125f;
    EXPECT_EQ(character_level_text(buf, *world), "Lv. 400 \u00b7 MLV. 0 (12.5%)");
    world->local_player.evolution_stage = 1;
    EXPECT_EQ(character_level_text(buf, *world), "Lv. 400 (12.5%)");
    world->hero.exp_progress = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(character_level_text(buf, *world), "Lv. 400 (0.0%)");

    world->local_player.resets = 3;
    EXPECT_EQ(character_resets_text(buf, *world), "Resets: 3 / 100  \u2022  Grand Resets: 0 / 10");
    world->local_player.reset_limit = 7;
    EXPECT_EQ(character_resets_text(buf, *world), "Resets: 3 / 7 Cap (100)  \u2022  GR: 0 / 10");
    world->local_player.reset_cap = 7;  // a cap not below the maximum: the long form
    EXPECT_EQ(character_resets_text(buf, *world), "Resets: 3 / 7  \u2022  Grand Resets: 0 / 10");

    EXPECT_EQ(character_name_text(*world), "Adventurer");
    world->local_player.name = "Record";
    world->hero.name = "  ";
    EXPECT_EQ(character_name_text(*world), "Record");
}

TEST_F(CharacterWindow, CommandRowOpensForTheGrantOrTheDarkLordCode) {
    world->local_player.stat_points = 5;
    struct Case {
        const char* name;
        const char* code;
        bool grant;
        bool open;
    };
    const Case cases[] = {{"dark knight", "DarkKnight", false, false},
                          {"granted", "DarkKnight", true, true},
                          {"upper-case dark lord", "DARKLORD", false, true},
                          {"no class list", nullptr, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->hero.classes.clear();
        if (c.code) world->hero.classes.push_back(class_def(c.code));
        world->local_player.command_enabled = c.grant;
        EXPECT_EQ(character_command_open(*world), c.open);
        for (uint8_t tab : {0, 1}) {
            draw(tab);
            const auto has_index_4 = [&](UiActionKind kind) {
                const auto list = find(kind);
                return std::any_of(list.begin(), list.end(), [](const ClickRegion* r) {
                    return std::get<UiArgIndexAmount>(r->action.args).index == 4;
                });
            };
            EXPECT_EQ(has_index_4(tab == 0 ? UiActionKind::StatAllocate : UiActionKind::AutoStatTarget), c.open);
            if (tab == 1) {
                const auto fields = find(UiActionKind::FocusTextField);
                EXPECT_EQ(fields.size(), c.open ? 5u : 4u);
            }
        }
    }
}

TEST_F(CharacterWindow, PlusButtonsFollowTheRecordAndSpendFromTheMirror) {
    go_online();
    world->local_player.stat_points = 0;
    draw(0);
    EXPECT_TRUE(find(UiActionKind::StatAllocate).empty());  // inert plates

    world->local_player.stat_points = 5;
    draw(0);
    EXPECT_EQ(find(UiActionKind::StatAllocate).size(), 16u);  // four rows, CMD closed

    // The mirror is empty: nothing is spent, and the online banner says why.
    ui.hero_stats.points = 0;
    click(*plus_button(0, 5));
    EXPECT_TRUE(drain().empty());
    ASSERT_TRUE(world->center_banner);
    EXPECT_EQ(world->center_banner->text, "No unallocated stat points available.");
    EXPECT_FLOAT_EQ(world->center_banner->seconds_left, 2.5f);

    // The amount is capped at the mirror.
    world->center_banner.reset();
    ui.hero_stats.points = 3;
    ui.hero_stats.stats = {10, 10, 10, 10};
    click(*plus_button(1, 10));
    EXPECT_EQ(ui.hero_stats.stats[1], 13u);
    EXPECT_EQ(ui.hero_stats.points, 0u);
    const auto packets = drain();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].stat_points.agility, 3);
}

TEST_F(CharacterWindow, AutoStatSplitStepsKeepTheTotalWithinOneHundred) {
    struct Case {
        std::array<uint8_t, 5> before;
        uint64_t index;
        int32_t delta;
        uint8_t after;
    };
    const Case cases[] = {{{40, 40, 20, 0, 0}, 0, 5, 40},
                          {{40, 40, 20, 0, 0}, 3, -5, 0},
                          {{40, 40, 17, 0, 0}, 0, 5, 43},
                          {{10, 0, 0, 0, 0}, 0, -5, 5}};
    for (const Case& c : cases) {
        ui.auto_stat_bytes = c.before;
        draw(1);
        for (const ClickRegion* r : find(UiActionKind::AutoStatTarget)) {
            const auto& a = std::get<UiArgIndexAmount>(r->action.args);
            if (a.index == c.index && a.amount == c.delta) click(*r);
        }
        EXPECT_EQ(ui.auto_stat_bytes[c.index], c.after);
    }
    CharacterTextBuf buf{};
    ui.auto_stat_bytes = {40, 40, 20, 0, 0};
    const CharacterText full = auto_stat_split_header(buf, ui);
    EXPECT_EQ(full.text, "2ND: 100%");
    EXPECT_EQ(full.color, kGold);
    ui.auto_stat_bytes = {40, 40, 15, 0, 0};
    EXPECT_EQ(auto_stat_split_header(buf, ui).color, kWhite);
}

TEST_F(CharacterWindow, EnteredTargetsParseClampAndShow) {
    struct Case {
        const char* typed;
        uint32_t target;
        const char* shown;
    };
    const Case cases[] = {{"+250", 250, "250"},      {"70000", 65000, "65,000"}, {"abc", 0, "MIN \u2014"},
                          {"-5", 0, "MIN \u2014"}, {"+", 0, "MIN \u2014"},     {"", 0, "MIN \u2014"},
                          {"99999999999", 0, "MIN \u2014"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.stat_point_inputs[0] = c.typed;
        ui_commit_auto_stat_target(ui, 0, *world);
        EXPECT_EQ(ui.auto_stat_targets[0], c.target);
        ui.focused_field = -1;
        CharacterTextBuf buf{};
        EXPECT_EQ(auto_stat_field_text(buf, ui, *world, 0).text, c.shown);
    }
    // Gold once the stat has reached its target.
    CharacterTextBuf buf{};
    ui.auto_stat_targets[0] = 250;
    world->local_player.strength = 300;
    EXPECT_EQ(auto_stat_field_text(buf, ui, *world, 0).color, kGold);
    world->local_player.strength = 200;
    EXPECT_EQ(auto_stat_field_text(buf, ui, *world, 0).color, kWhite);
    ui.focused_field = 1;
    ui.focused_index = 0;
    ui.stat_point_inputs[0] = "12";
    EXPECT_EQ(auto_stat_field_text(buf, ui, *world, 0).text, "12|");
}

TEST_F(CharacterWindow, FocusingATargetFieldStartsFromTheTarget) {
    ui.hero_stats.stats = {28, 20, 25, 10};
    ui.auto_stat_targets = {250, 0, 0, 0, 0};
    ui.stat_point_inputs = {"junk", "junk", "", "", ""};
    draw(1);
    const auto fields = find(UiActionKind::FocusTextField);
    ASSERT_EQ(fields.size(), 4u);
    click(*fields[0]);
    EXPECT_EQ(ui.focused_field, 1);
    EXPECT_EQ(ui.focused_index, 0u);
    EXPECT_EQ(ui.stat_point_inputs[0], "250");
    click(*fields[1]);
    EXPECT_EQ(ui.stat_point_inputs[1], "");  // no target: an empty field, not the stat
    // Enter keeps the target as it was.
    ui_commit_auto_stat_target(ui, 0, *world);
    EXPECT_EQ(ui.auto_stat_targets[0], 250u);
}

TEST_F(CharacterWindow, SyncKeepsALocalEditWhileItsHoldLasts) {
    world->local_player.quintet_63 = {100, 0, 0, 0, 0};
    world->local_player.auto_stat_split = {50, 50, 0, 0, 0};
    world->local_player.stat_points = 7;
    ui.auto_stat_targets = {250, 0, 0, 0, 0};
    ui.stat_edit_deadline = time.now_ns + 2'500'000'000;
    world->inventory_version += 1;
    ui_sync_with_world(ui, *world);
    EXPECT_EQ(ui.auto_stat_targets[0], 250u);  // a differing sync within the hold
    EXPECT_EQ(ui.hero_stats.points, 7u);        // the stat mirror is copied all the same

    time.now_ns += 3'000'000'000;
    world->inventory_version += 1;
    ui_sync_with_world(ui, *world);
    EXPECT_EQ(ui.auto_stat_targets[0], 100u);
    EXPECT_EQ(ui.auto_stat_bytes, (std::array<uint8_t, 5>{50, 50, 0, 0, 0}));
    EXPECT_EQ(ui.stat_point_inputs[0], "100");
    EXPECT_FALSE(ui.stat_edit_deadline);

    // Agreeing values end the hold at once.
    ui.stat_edit_deadline = time.now_ns + 2'500'000'000;
    world->inventory_version += 1;
    ui_sync_with_world(ui, *world);
    EXPECT_FALSE(ui.stat_edit_deadline);
}

TEST_F(CharacterWindow, OfflineAutoAddSwitchSpendsThePoints) {
    ui.hero_stats.points = 10;
    ui.hero_stats.stats = {0, 0, 0, 0};
    ui.auto_stat_bytes = {100, 0, 0, 0, 0};
    draw(1);
    const auto toggles = find(UiActionKind::AutoStatToggleA);
    ASSERT_EQ(toggles.size(), 1u);
    EXPECT_FLOAT_EQ(toggles[0]->x, 100.0f + 16.0f);  // the row spans the content column
    EXPECT_FLOAT_EQ(toggles[0]->y, 50.0f + 298.0f);
    EXPECT_FLOAT_EQ(toggles[0]->w, 288.0f);
    click(*toggles[0]);
    EXPECT_TRUE(ui.auto_stat_flags[0]);
    EXPECT_EQ(ui.hero_stats.stats[0], 10u);
    EXPECT_EQ(ui.hero_stats.points, 0u);
}

TEST_F(CharacterWindow, ResetCardTexts) {
    struct Case {
        const char* name;
        int32_t resets, cap, max, level;
        int64_t refresh;
        const char* progress;
        glm::vec4 color;
        const char* level_text;
        const char* blocked;
    };
    const Case cases[] = {
        {"weekly cap", 7, 7, 100, 380, 90'061, "7 / 7 CAP (100)", kOrange, "380 / 400 (WEEKLY CAP)",
         "WEEKLY CAP (7R)  \u2022  +10R IN 1d 1h"},
        {"weekly cap, season over", 7, 7, 100, 380, 0, "7 / 7 CAP (100)", kOrange, "380 / 400 (WEEKLY CAP)",
         "SEASON WEEKLY CAP REACHED (7R)"},
        {"at the maximum", 100, 0, 0, 400, 0, "100 / 100", kOrange, "MAX RESETS (100)",
         "MAX RESETS REACHED (100R) \u2014 READY FOR GR"},
        {"cap not below the maximum", 7, 100, 100, 420, 0, "7 / 100", kGold, "420 / 400 (READY)", ""},
        {"below the level", 3, 0, 0, 120, 0, "3 / 100", kGold, "120 / 400", ""},
        {"negative resets", -4, 0, 0, 1, 0, "0 / 100", kGold, "1 / 400", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRecord& p = world->local_player;
        p.resets = c.resets;
        p.reset_limit = c.cap;
        p.reset_cap = c.max;
        p.level = c.level;
        p.value_177 = c.refresh;
        const CharacterResetState r = character_reset_state(*world);
        CharacterTextBuf buf{};
        const CharacterText progress = reset_progress_text(buf, r);
        EXPECT_EQ(progress.text, c.progress);
        EXPECT_EQ(progress.color, c.color);
        EXPECT_EQ(reset_level_text(buf, r).text, c.level_text);
        EXPECT_EQ(reset_blocked_text(buf, *world, r), c.blocked);
        // Blocked or not, the action area carries the reset request.
        draw(1);
        EXPECT_EQ(find(UiActionKind::CharacterReset).size(), 1u);
        EXPECT_EQ(find(UiActionKind::CharacterGrandReset).size(), 1u);
    }
    const std::pair<int64_t, const char*> times[] = {
        {90'061, "1d 1h"}, {3'599, "59m"}, {30, "1m"}, {3 * 3'600 + 300, "3h 5m"}, {86'400, "1d 0h"}};
    for (const auto& [secs, text] : times) {
        CharacterTextBuf buf{};
        EXPECT_EQ(weekly_cap_time_text(buf, secs), text);
    }
    CharacterTextBuf buf{};
    EXPECT_EQ(reset_reward_text(buf, 500, 0, 1'200), "+500 Pts  \u2022  +1,200 VCoin");
    EXPECT_EQ(reset_reward_text(buf, 0, -1, 0), "");
}

TEST_F(CharacterWindow, AutoResetLabelNamesTheBlockOnlyWhileOn) {
    world->local_player.resets = 100;
    const CharacterResetState r = character_reset_state(*world);
    CharacterTextBuf buf{};
    EXPECT_EQ(auto_reset_switch_label(buf, ui, r), "AUTO-RESET AT LEVEL 400");
    ui.auto_stat_flags[1] = true;
    EXPECT_EQ(auto_reset_switch_label(buf, ui, r), "AUTO-RESET AT LV.400 (MAX RESETS)");
}

TEST_F(CharacterWindow, OfflineResetsThroughTheWindow) {
    ui.hero_stats.points = 0;
    ui.actions.offline_resets = 0;
    draw(1);
    click(*find(UiActionKind::CharacterGrandReset)[0]);
    EXPECT_EQ(ui.actions.offline_grand_resets, 0u);  // no reset yet
    click(*find(UiActionKind::CharacterReset)[0]);
    EXPECT_EQ(ui.actions.offline_resets, 1u);
    EXPECT_EQ(ui.hero_stats.points, 500u);
    click(*find(UiActionKind::CharacterGrandReset)[0]);
    EXPECT_EQ(ui.actions.offline_grand_resets, 1u);
    EXPECT_EQ(ui.actions.grand_reset_rewards, (std::array<uint64_t, 2>{5'000, 500}));
}

TEST_F(CharacterWindow, TitleCategoriesAndBadges) {
    struct Case {
        const char* category;
        const char* badge;
        std::array<bool, 5> listed;  // ALL, PROG, PVE, PVP, ECON
    };
    const Case cases[] = {
        {"Hall of Fame", "PROG", {true, true, false, false, false}},
        {"  Origin ", "ORIGIN", {true, true, false, false, false}},
        {"Guilds", "PVP", {true, false, false, true, false}},
        {"Vodirov Royale", "PVP", {true, false, false, true, false}},
        {"PvE Grind", "PVE", {true, false, true, false, false}},
        {"Crafting", "ECON", {true, false, false, false, true}},
        {"Seasonal", "TITLE", {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(title_category_badge(c.category).label, c.badge);
        for (uint8_t tab = 0; tab < 5; ++tab) EXPECT_EQ(title_in_category(c.category, tab), c.listed[tab]) << int{tab};
    }
}

TEST_F(CharacterWindow, TitleListCountsPagesAndActions) {
    auto& titles = world->s6.titles;
    titles.clear();
    for (int i = 0; i < 7; ++i) titles.push_back(title(i == 0 ? "Hero of Light" : "Rank", "Progression", i < 3));
    titles.push_back(title("Trader", "Crafting", 0));
    ui.actions.title_category = 1;  // PROG
    ui.actions.character_sub_tab = 1;  // OWNED

    const TitleCounts owned = title_counts(titles, 1, 1);
    EXPECT_EQ(owned.all, 7u);
    EXPECT_EQ(owned.owned, 3u);
    EXPECT_EQ(owned.locked, 4u);  // counted before the ownership view
    EXPECT_EQ(owned.shown, 3u);

    // Seven rows: narrower rows, a scrollbar and at most one row of scrolling.
    ui.actions.character_sub_tab = 0;
    world->local_player.title = "  HERO OF LIGHT ";
    go_online();
    draw(2);
    EXPECT_EQ(ui.scroll.maximum[32], 1u);
    EXPECT_EQ(find(UiActionKind::DragScrollbarV).size(), 1u);
    const auto equips = find(UiActionKind::TitleEquip);
    // Header CLEAR, then the active row (left part and button) and two owned rows; locked rows have none.
    ASSERT_EQ(equips.size(), 7u);
    EXPECT_EQ(std::get<UiArgText>(equips[0]->action.args).text, "");
    EXPECT_EQ(std::get<UiArgText>(equips[1]->action.args).text, "");  // the active row clears
    EXPECT_FLOAT_EQ(equips[1]->w, 274.0f - 74.0f);
    EXPECT_EQ(std::get<UiArgText>(equips[3]->action.args).text, "Rank");

    // Scrolling past the end is held at the maximum.
    ui_set_scroll_offset(ui, 32, 5);
    draw(2);
    EXPECT_EQ(ui.scroll.maximum[32], 1u);

    // Six rows: full width, no scrollbar.
    titles.pop_back();
    titles.erase(titles.begin() + 6);
    draw(2);
    EXPECT_EQ(ui.scroll.maximum[32], 0u);
    EXPECT_TRUE(find(UiActionKind::DragScrollbarV).empty());
    EXPECT_FLOAT_EQ(find(UiActionKind::TitleEquip)[1]->w, 288.0f - 74.0f);

    // An empty filter still draws the footer.
    ui.actions.title_category = 4;
    draw(2);
    EXPECT_EQ(find(UiActionKind::HallOfFameToggle).size(), 1u);
}

TEST_F(CharacterWindow, ActiveTitleFallsBackToTheSeasonTitleOffline) {
    world->local_player.title = "";
    world->s6.equipped_title = " Hero of Light ";
    EXPECT_EQ(character_active_title(*world), "Hero of Light");
    go_online();
    EXPECT_EQ(character_active_title(*world), "");
    world->local_player.title = " hero OF light";
    EXPECT_TRUE(title_row_active(character_active_title(*world), title("Hero of Light", "Hall", 1)));
    EXPECT_FALSE(title_row_active("", title("", "Hall", 1)));
}

TEST_F(CharacterWindow, EquipAndClearThroughTheRows) {
    world->s6.titles = {title("Hero of Light", "Hall of Fame", 1)};
    go_online();
    draw(2);
    auto equips = find(UiActionKind::TitleEquip);
    ASSERT_EQ(equips.size(), 2u);  // no active title: no header CLEAR
    click(*equips[1]);
    EXPECT_EQ(world->local_player.title, "Hero of Light");
    draw(2);
    equips = find(UiActionKind::TitleEquip);
    ASSERT_EQ(equips.size(), 3u);
    click(*equips[0]);
    EXPECT_EQ(world->local_player.title, "");
    const auto packets = drain();
    ASSERT_EQ(packets.size(), 2u);
}

TEST_F(CharacterWindow, EquipWritesTheDisplayNameAndABlankTextClears) {
    world->s6.titles = {TitleDef{"hero_key", "Hero of Light", "Hall of Fame", "", 1, 0}};
    go_online();  // the offline season simulation answers the request with its own copy
    struct Case {
        const char* sent;
        const char* equipped;
    };
    const Case cases[] = {{"hero_key", "Hero of Light"},
                          {"HERO OF LIGHT", "Hero of Light"},
                          {"Unknown Title", "Unknown Title"},
                          {"   ", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        world->local_player.title = "Old";
        dispatch_ui_action(ui, make_ui_action(UiActionKind::TitleEquip, UiArgText{c.sent}), 0.0f, 0.0f, *world);
        EXPECT_EQ(world->local_player.title, c.equipped);
        EXPECT_EQ(world->s6.equipped_title, c.equipped);
    }
}

TEST_F(CharacterWindow, FrameTabsAndClose) {
    for (uint8_t tab : {0, 1, 2, 9}) {
        draw(tab);
        EXPECT_EQ(find(UiActionKind::CharacterTab).size(), tab == 0 ? 4u : 3u);  // STATS has its AUTO & RESET shortcut
        const auto close = find(UiActionKind::CloseWindow);
        ASSERT_EQ(close.size(), 1u);
        EXPECT_EQ(std::get<UiArgU8>(close[0]->action.args).value, static_cast<uint8_t>(WindowKind::Character));
        EXPECT_EQ(regions.back().action.kind, UiActionKind::CloseWindow);  // drawn last, on top
        EXPECT_EQ(regions.front().action.kind, UiActionKind::NoAction);    // the background swallows clicks
    }
    draw(0);
    EXPECT_EQ(find(UiActionKind::MasterTreeToggle).size(), 1u);
}

}  // namespace
}  // namespace zo
