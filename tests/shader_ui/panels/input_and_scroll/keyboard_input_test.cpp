#include "shader_ui/panels/input_and_scroll/keyboard_input.h"

#include <gtest/gtest.h>

#include <memory>

#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct KeyboardFixture {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    KeyboardFixture() { ui->auth.on_account_screens = false; }

    std::string type(int64_t kind, std::string_view text, uint64_t index = 0) {
        ui->focused_field = kind;
        ui->focused_index = index;
        for (char c : text) ui_submit_text_field(*ui, static_cast<uint8_t>(c), false, false, *world);
        std::string* buffer = ui_text_field_buffer(*ui, kind, index);
        return buffer ? *buffer : std::string("<none>");
    }
};

TEST(KeyboardInput, FieldsKeepOnlyTheirClassUpToTheirLimit) {
    struct Case {
        const char* name;
        int64_t kind;
        std::string typed;
        std::string want;
    };
    const Case cases[] = {
        {"market price drops a lone leading zero", 27, "07", "7"},
        {"market price keeps inner zeros", 27, "1007", "1007"},
        {"market price: an 11th digit is ignored", 27, "12345678901", "1234567890"},
        {"market duration: two digits", 28, "1a45", "14"},
        {"market sale password takes no spaces", 29, "se cret", "secret"},
        {"market card password takes no spaces", 30, "se cret", "secret"},
        {"e-mail lower-cases and takes the at sign", 21, "Ann.B@Mail+x_y", "ann.b@mail+x_y"},
        {"deletion confirmation upper-cases and refuses digits", 25, "del3te", "DELTE"},
        {"amount: digits only, ten at most", 2, "12a345678901", "1234567890"},
        {"guild name: name class, eight at most", 3, "ab_c d!efghij", "ab_cdefg"},
        {"login: letters, digits, _ and -", 18, "a-b_c.d", "a-b_cd"},
        {"settings search", 38, "fps & v/sync!", "fps & v/sync"},
        {"wishlist search", 6, "Jewel (Bless)+1 #", "Jewel (Bless)+1 "},
        {"guild notice is printable", 4, "Hi all!\x7f", "Hi all!"},
        {"password is visible ASCII", 19, "p a\xc3\xa9ss", "pass"},
        {"party name ignores '.', 18 at most", 7, "Ab.c d+e-f_g1234567890", "Abc d+e-f_g1234567"},
        {"party password ignores space, 12 at most", 8, "pa ss!word#12345", "pass!word#12"},
        {"direct-join name as the party name", 15, "x.y z", "xy z"},
        {"reset maximum: four digits", 12, "12a345", "1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardFixture f;
        ui_text_field_buffer(*f.ui, c.kind, 0)->clear();
        EXPECT_EQ(f.type(c.kind, c.typed), c.want);
    }
}

TEST(KeyboardInput, FocusRulesAndBackspace) {
    KeyboardFixture f;
    EXPECT_FALSE(ui_submit_text_field(*f.ui, 'a', false, false, *f.world)) << "no focus";
    f.ui->auth.login = "ab\xc3\xa9";  // a two-byte character last
    f.ui->focused_field = 18;
    EXPECT_TRUE(ui_submit_text_field(*f.ui, kNoCharacter, true, false, *f.world));
    EXPECT_EQ(f.ui->auth.login, "ab");
    f.ui->focused_field = 39;
    EXPECT_TRUE(ui_submit_text_field(*f.ui, 'a', false, false, *f.world));
    EXPECT_EQ(ui_text_field_buffer(*f.ui, 39, 0), nullptr) << "kinds above 38 hold nothing";
    EXPECT_TRUE(ui_submit_text_field(*f.ui, kNoCharacter, false, true, *f.world));
    EXPECT_EQ(f.ui->focused_field, -1) << "Enter drops the focus";
    EXPECT_EQ(f.type(0, "9", 7), "<none>") << "an index past the inputs edits nothing";
}

TEST(KeyboardInput, TypingSideEffects) {
    KeyboardFixture f;
    ManualClock time;
    time.now_ns = 1'000'000'000;
    f.world->clock = manual_clock(time);
    f.ui->scroll.offset[34] = 50;
    f.ui->settings_search_match = 3;
    f.type(38, "a");
    EXPECT_EQ(f.ui->scroll.offset[34], 0u);
    EXPECT_EQ(f.ui->settings_search_match, 0u);
    f.ui->market_page = 4;
    f.type(26, "x");
    EXPECT_EQ(f.ui->market_page, 0u);
    f.type(1, "5", 2);
    ASSERT_TRUE(f.ui->stat_edit_deadline);
    EXPECT_EQ(*f.ui->stat_edit_deadline, 9'000'000'000u);
}

TEST(KeyboardInput, EditingAnAccountFieldClearsItsRefusal) {
    struct Case {
        const char* name;
        int64_t kind;
        bool error;
        bool cleared;
    };
    const Case cases[] = {
        {"login after a refusal", 18, true, true},
        {"password after a refusal", 19, true, true},
        {"register e-mail after a refusal", 21, true, true},
        {"deletion text after a refusal", 25, true, true},
        {"a progress line stays", 18, false, false},
        {"a field of the world leaves it", 38, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardFixture f;
        f.ui->auth.on_account_screens = true;
        f.ui->auth.login = "ab";
        f.ui->auth.password = "secret";
        dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::AuthSignIn), 0.0f, 0.0f, *f.world);
        ASSERT_EQ(f.ui->auth.status, "Login requires at least 3 characters.");
        ASSERT_TRUE(f.ui->auth.status_is_error);
        if (!c.error) {
            f.ui->auth.status = "Signing in...";
            f.ui->auth.status_is_error = false;
        }
        const std::string before = f.ui->auth.status;
        f.type(c.kind, "c");
        EXPECT_EQ(f.ui->auth.status.empty(), c.cleared);
        if (!c.cleared) {
            EXPECT_EQ(f.ui->auth.status, before);
        }
        EXPECT_FALSE(f.ui->auth.status_is_error && c.cleared);
    }
    // Backspace is an edit too.
    KeyboardFixture f;
    f.ui->auth.status = "Password requires at least 4 characters.";
    f.ui->auth.status_is_error = true;
    f.ui->auth.password = "abc";
    f.ui->focused_field = 19;
    ui_submit_text_field(*f.ui, kNoCharacter, true, false, *f.world);
    EXPECT_TRUE(f.ui->auth.status.empty());
}

TEST(KeyboardInput, AutoStatTargetCommit) {
    struct Case {
        const char* text;
        uint32_t target;
        const char* shown;
    };
    const Case cases[] = {{"70000", 65000, "65000"}, {"+12", 12, "12"}, {"1a", 0, ""}, {"+", 0, ""},
                          {"", 0, ""},               {"4294967296", 0, ""}, {"00042", 42, "42"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        KeyboardFixture f;
        f.world->net = test::make_offline_client();
        f.ui->stat_point_inputs[3] = c.text;
        ui_commit_auto_stat_target(*f.ui, 3, *f.world);
        EXPECT_EQ(f.ui->auto_stat_targets[3], c.target);
        EXPECT_EQ(f.ui->stat_point_inputs[3], c.shown);
    }
    KeyboardFixture f;
    auto client = test::make_online_client();
    f.world->net = std::move(client.net);
    f.world->net.cached_online = 1;
    f.ui->stat_point_inputs[0] = "300";
    ui_commit_auto_stat_target(*f.ui, 0, *f.world);
    const auto sent = test::drain(client.sent);
    ASSERT_EQ(sent.size(), 1u);
    ui_commit_auto_stat_target(*f.ui, 5, *f.world);
    EXPECT_TRUE(test::drain(client.sent).empty()) << "indexes past 4 do nothing";
}

TEST(KeyboardInput, EnterInThePartyJoinFieldJoinsByName) {
    KeyboardFixture f;
    auto client = test::make_online_client();
    f.world->net = std::move(client.net);
    f.world->net.cached_online = 1;
    f.type(15, " Wolves ");
    ASSERT_TRUE(ui_submit_text_field(*f.ui, kNoCharacter, false, true, *f.world));
    const auto sent = test::drain(client.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].subcommand, "JOIN_BY_NAME");
    EXPECT_EQ(sent[0].party_text_a, "Wolves");
    EXPECT_EQ(f.ui->focused_field, -1);
}

TEST(KeyboardInput, OfflineAutoStatsFillTargetsThenSpreadByWeight) {
    KeyboardFixture f;
    f.ui->auto_stat_flags[0] = true;
    f.ui->hero_stats.points = 100;
    f.ui->hero_stats.stats = {10, 10, 10, 10};
    f.ui->hero_stats.command = 0;
    f.ui->auto_stat_targets = {30, 0, 20, 0, 0};
    f.ui->auto_stat_bytes = {3, 1, 0, 0, 0};
    ui_apply_offline_auto_stats(*f.ui);
    EXPECT_EQ(f.ui->hero_stats.points, 0u);
    // 20 + 10 reach the targets, the other 70 are split 3:1 above them.
    EXPECT_EQ(f.ui->hero_stats.stats[2], 20u);
    const uint32_t above0 = f.ui->hero_stats.stats[0] - 30;
    const uint32_t above1 = f.ui->hero_stats.stats[1];
    EXPECT_EQ(above0 + above1 - 10, 70u);  // stat 1 started 10 above its target of 0
    EXPECT_NEAR(static_cast<double>(above0) / above1, 3.0, 0.2);

    KeyboardFixture g;
    g.ui->auto_stat_flags[0] = true;
    g.ui->hero_stats.points = 10;
    g.ui->auto_stat_bytes = {};
    ui_apply_offline_auto_stats(*g.ui);
    EXPECT_EQ(g.ui->hero_stats.points, 10u) << "no weights: the points stay";
}

TEST(KeyboardInput, ChatPrefsClampTheLineCount) {
    for (const auto& [stored, loaded] : {std::pair<uint64_t, uint64_t>{200, 140}, {5, 13}, {40, 40}}) {
        KeyboardFixture f;
        f.ui->settings_block.settings.chat_visible_lines = stored;
        f.ui->settings_block.settings.chat_show_zen = false;
        ui_load_chat_prefs(*f.ui);
        EXPECT_EQ(f.ui->chat_view.visible_lines, loaded);
        EXPECT_FALSE(f.ui->chat_view.show_zen);
    }
    KeyboardFixture f;
    f.ui->chat_view.visible_lines = 500;
    ui_store_chat_prefs(*f.ui);
    EXPECT_EQ(f.ui->settings_block.settings.chat_visible_lines, 140u);
    EXPECT_TRUE(f.ui->settings_block.save_pending);
}

TEST(KeyboardInput, TeleportNextAndPreviousWrap) {
    KeyboardFixture f;
    f.world->local_player.level = 400;
    EXPECT_FALSE(ui_teleport_list_key(*f.ui, kWarpKeyNext, *f.world)) << "the world map is closed";
    f.ui->right_window = WindowKind::WorldMap;
    EXPECT_TRUE(ui_teleport_list_key(*f.ui, kWarpKeyNext, *f.world)) << "no region: consumed";
    EXPECT_FALSE(f.ui->warp_destination_index);
    f.ui->warp_region = 7;  // the dungeon: destinations 10, 11, 12
    f.ui->warp_region_selected = true;
    f.ui->warp_destination_index = 12;
    ui_teleport_list_key(*f.ui, kWarpKeyNext, *f.world);
    EXPECT_EQ(f.ui->warp_destination_index, 10u);
    ui_teleport_list_key(*f.ui, kWarpKeyPrevious, *f.world);
    EXPECT_EQ(f.ui->warp_destination_index, 12u);
    ui_teleport_list_key(*f.ui, 2, *f.world);
    EXPECT_EQ(f.ui->warp_destination_index, 11u) << "digit 2 picks the second entry";

    f.world->local_player.level = 45;  // the third floor needs level 50
    f.ui->warp_destination_index = 11;
    ui_teleport_list_key(*f.ui, kWarpKeyNext, *f.world);
    EXPECT_EQ(f.ui->warp_destination_index, 10u) << "wraps over the usable ones only";
}

}  // namespace
}  // namespace zo
