// A player's session online: the staged client started with --server against the scripted realm
// of the transport tests. Sign in, pick the listed hero, enter the world the realm describes, see
// its monsters and NPC by their plates, read another player's line, walk, strike a spider down and
// see the experience, pick its drop up, be warped to a second map, lose the connection and get back
// in by itself, and quit. Each step is read back from the screen and from what the realm logged;
// the pictures go to test_tmp/e2e_shots/online/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "e2e/online_fixture.h"
#include "shader_ui/panels/text_formatters.h"

namespace zo::e2e {
namespace {

TEST_F(ClientOnline, APlayerSignsInEntersTheRealmsWorldChatsFightsLootsWarpsReconnectsAndQuits) {
    using namespace at720;
    const test::RealmScript& script = realm->script;
    launch_online();
    const auto world = sign_in_and_enter();
    ASSERT_TRUE(world) << server_log();

    // The realm's NPC and spiders by their plates: no offline data is staged, so they can only come
    // from its snapshot.
    auto plates = wait_for_screen(
        "realm_plates",
        [](const Rgb8Image& s) {
            return world_blob(s, npc_plate).pixels >= 60 && world_blob(s, monster_plate).pixels >= 60;
        },
        kReactBound,
        [](const Rgb8Image& s) {
            return fmt::format("{} NPC plate pixels, {} monster plate pixels (60 each wanted)",
                               world_blob(s, npc_plate).pixels, world_blob(s, monster_plate).pixels);
        });
    EXPECT_TRUE(plates) << server_log();

    // The other player's line arrives in the chat's last row, with its sender.
    {
        ChatMessageRecord line = script.chat;
        line.message = "Anyone for the hill giant?";
        ServerPacket chat;
        chat.packet_type = "CHAT_MESSAGE";
        chat.chat_message = line;
        test::realm_send(*realm, chat);
        EXPECT_TRUE(wait_for_text("chat_line", kChatLastRow, fmt::format("{}: {}", line.sender, line.message), kChatText,
                                  kReactBound));
    }

    // A click on open ground: the hero walks, and the realm hears of it.
    const auto states = test::realm_requests(*realm, kActionPlayerState);
    ASSERT_FALSE(states.empty()) << "the hero reports its state while it stands";
    const test::RealmRequest last_report = states.back();
    const ClientPacket& standing = last_report.packet;
    std::printf("[online] the hero stood at tile (%d, %d); the realm placed it at (%d, %d)\n", standing.tile_x,
                standing.tile_y, script.hero.cell_x, script.hero.cell_y);
    EXPECT_EQ(standing.tile_x, script.hero.cell_x);
    EXPECT_EQ(standing.tile_y, script.hero.cell_y);
    click(900, 250);
    const auto moved = wait_request(
        kActionPlayerState, kReactBound,
        [&](const ClientPacket& p) { return p.tile_x != standing.tile_x || p.tile_y != standing.tile_y; }, last_report);
    ASSERT_TRUE(moved);
    std::printf("[online] the hero reported tile (%d, %d) on the walk\n", moved->packet.tile_x, moved->packet.tile_y);

    // The hero stops where the walk ends (its reports repeat one tile). The screen can still show a
    // frame of the walk then, so the spider is clicked where the screen shows it at the click.
    ASSERT_TRUE(wait_standing()) << server_log();

    // A click on a spider below its plate: the hero strikes it with its own damage figure, the realm
    // kills it, and its plate goes while the drop lies where it stood.
    auto seen = wait_spider_in_view();
    ASSERT_TRUE(seen) << server_log();
    const size_t seen_plates = world_blob(*seen, monster_plate).pixels;
    // The HUD's level line before the kill: "LV. 10 · 33.33%".
    for (const std::string_view part : {"LV. 10", "33.33%"}) {
        const TextReading r = read_text(*seen, kHudExpLine, part, kHudLevelText, 2);
        EXPECT_TRUE(r.read) << "\"" << part << "\" " << r.describe();
    }
    click_spider(*seen);
    const auto attack = wait_request(kActionPlayerAttack, kReactBound);
    ASSERT_TRUE(attack);
    EXPECT_EQ(attack->packet.attack_extra, 255) << "a level 10 hero's basic blow";
    EXPECT_TRUE(attack->packet.target_id == 5001 || attack->packet.target_id == 5002) << attack->packet.target_id;

    // The blow kills (255 against 40 life): the struck spider's plate goes, and the realm's
    // experience moves the HUD's level line (33.33% to 37.33% of the level) and says so in the chat.
    const ExpectedText gained_share = render_expected_text("37.33%", kHudLevelText);
    auto dead = wait_for_screen(
        "spider_dead",
        [&](const Rgb8Image& s) {
            return world_blob(s, monster_plate).pixels < seen_plates && read_text(s, kHudExpLine, gained_share, 2).read;
        },
        kReactBound,
        [&](const Rgb8Image& s) {
            return fmt::format("{} monster plate pixels ({} before), the level line's \"37.33%\" {}",
                               world_blob(s, monster_plate).pixels, seen_plates,
                               read_text(s, kHudExpLine, gained_share, 2).describe());
        });
    EXPECT_TRUE(dead) << server_log();
    EXPECT_TRUE(wait_for_text("experience_line", kChatLastRow,
                              fmt::format("Obtained +{} Experience", script.kill_experience), kChatText, kReactBound));

    // Alt turns the loot names on: the drop lies labelled "250 Zen" where the spider fell, by the
    // hero that walked up to strike it, so near the screen's middle. A
    // click on the label picks it up (the hero walks there first when it stands too far); the realm
    // takes it off the ground, puts its zen in the purse, and its "Picked up 250 Zen" line comes
    // into the chat's last row.
    {
        const std::string label = fmt::format("{} Zen", ui_format_thousands_signed(int32_t(script.loot_zen)));
        const Box near_drop{kScreenCentreX - 320, 180, kScreenCentreX + 320, 520};
        key("Alt_L");
        const auto labelled = wait_for_text("loot_label", near_drop, label, kLootLabelText, kReactBound);
        ASSERT_TRUE(labelled) << server_log();
        const TextReading at = read_text(*labelled, near_drop, label, kLootLabelText);
        ASSERT_TRUE(at.read) << at.describe();
        EXPECT_FALSE(read_text(*labelled, near_drop, "260 Zen", kLootLabelText).read) << "another amount";
        const ExpectedText drawn = render_expected_text(label, kLootLabelText);
        hover_then_click(at.x + drawn.mask.width / 2, at.y + drawn.mask.height / 2);
        const auto pickup = wait_request(kActionLootPickup, kReactBound);
        ASSERT_TRUE(pickup);
        EXPECT_EQ(pickup->packet.loot_id, script.loot_id);
        EXPECT_TRUE(wait_for_text("loot_picked_up", kChatLastRow, fmt::format("Picked up {} Zen", script.loot_zen),
                                  kChatText, kReactBound));
        // The drop is gone from the ground, and its label with it.
        EXPECT_TRUE(wait_for_screen(
            "loot_label_gone", [&](const Rgb8Image& s) { return !read_text(s, near_drop, label, kLootLabelText).read; },
            kReactBound));
        key("Alt_L");
        // The hero stands again before the warp, so the reports name one place at a time.
        ASSERT_TRUE(wait_standing()) << server_log();
    }

    // The Inventory's purse holds the hero's 5,000 zen and the 250 picked up. At 720 px the docked
    // window is drawn at 0.885 of its size, and its figure is read as drawn at that scale: 5,250,
    // and not 5,260 on the same picture.
    {
        const int64_t purse = script.hero.zen + script.loot_zen;
        const std::string figure = ui_format_thousands_signed(int32_t(purse));
        key("i");
        const auto bag = wait_for_text("inventory_zen", kInventoryZenFigure, figure, inventory_zen_text(kDockedScale),
                                       kReactBound, 3);
        ASSERT_TRUE(bag) << server_log();
        const std::string wrong = ui_format_thousands_signed(int32_t(purse + 10));
        const TextReading miss = read_text(*bag, kInventoryZenFigure, wrong, inventory_zen_text(kDockedScale), 3);
        EXPECT_FALSE(miss.read) << "\"" << wrong << "\" " << miss.describe();
        std::printf("[online] the purse reads \"%s\": %s; \"%s\": %s\n", figure.c_str(),
                    read_text(*bag, kInventoryZenFigure, figure, inventory_zen_text(kDockedScale), 3).describe().c_str(),
                    wrong.c_str(), miss.describe().c_str());
        key("i");
        EXPECT_TRUE(wait_for_screen(
            "inventory_closed",
            [&](const Rgb8Image& s) { return !read_text(s, kInventoryZenFigure, figure, inventory_zen_text(kDockedScale), 3).read; },
            kReactBound));
    }

    // The realm warps the hero to map 2: the client loads that map, drops the spiders of the first,
    // shows the townsman who stands there, and the hero reports itself from the warp's cell.
    {
        const auto reports = test::realm_requests(*realm, kActionPlayerState);
        ASSERT_FALSE(reports.empty());
        realm->warp_now = true;
        const auto arrived = wait_request(
            kActionPlayerState, kWorldBound,
            [&](const ClientPacket& p) { return p.tile_x == script.warp_x && p.tile_y == script.warp_y; },
            reports.back());
        ASSERT_TRUE(arrived) << server_log();
        EXPECT_TRUE(wait_for_screen(
            "second_map",
            [](const Rgb8Image& s) {
                return hud_drawn(s) && world_blob(s, monster_plate).pixels == 0 && world_blob(s, npc_plate).pixels >= 60;
            },
            kWorldBound,
            [](const Rgb8Image& s) {
                return fmt::format("{} NPC plate pixels (60 wanted), {} monster plate pixels (none wanted)",
                                   world_blob(s, npc_plate).pixels, world_blob(s, monster_plate).pixels);
            }))
            << server_log();
        EXPECT_FALSE(log_has("Could not load map")) << log();
    }

    // The realm drops the connection: the client connects again by itself, signs in with the login it
    // holds and enters the world with the same hero, and the HUD stays up.
    realm->faults.drop_session = true;
    const auto relogin = realm_session_request(kActionAuthLogin, 2);
    ASSERT_TRUE(relogin) << server_log();
    EXPECT_EQ(relogin->packet.login, "player1");
    EXPECT_EQ(relogin->packet.password, "secret1");
    const auto reentry = realm_session_request(kActionCharEnterGame, 2);
    ASSERT_TRUE(reentry) << server_log();
    EXPECT_EQ(reentry->packet.slot, 0);
    EXPECT_TRUE(wait_for_screen("back_in_the_world", hud_drawn, kReactBound));

    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
    std::printf("%s", server_log().c_str());
    expect_nothing_before_sign_in();
    EXPECT_TRUE(boxes_shown().empty()) << log();
    expect_no_validation_message();
}

// The stored remembered password ("remembered_password_obf") of the run's settings file; empty
// when there is none.
std::string remembered_password_field(const std::filesystem::path& settings) {
    const std::string text = read_text_file(settings);
    constexpr std::string_view kKey = "\"remembered_password_obf\"";
    const size_t key = text.find(kKey);
    if (key == std::string::npos) return {};
    const size_t open = text.find('"', text.find(':', key + kKey.size()));
    const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

// A wrong password: the realm refuses it, the client says so on the login form and stays there; no
// character request follows, and the remembered login keeps the password it held.
TEST_F(ClientOnline, AWrongPasswordIsRefusedOnline) {
    using namespace at720;
    // The refusal's line under SIGN IN, centred on the form.
    constexpr Box kStatusLine{442, 497, 838, 535};
    constexpr TextLook kStatusText{0, 11.0f};
    // The toggle's row under the password field.
    constexpr Box kRememberRow{470, 421, 800, 439};
    launch_online();
    // The player's login remembered with the right password first.
    ASSERT_TRUE(wait_until([&] { return log_has("engine state installed"); }, kBootBound)) << log();
    ASSERT_TRUE(wait_for_screen("login_form", [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) >= 11000; },
                                kReactBound));
    click(kLoginField);
    type("player1");
    click(kPasswordField);
    type("secret1");
    // The toggle is on by default: off, then on again with the password typed, which stores it.
    const std::filesystem::path settings = run_dir / "settings.json";
    click(kRememberRow);
    ASSERT_TRUE(wait_until([&] { return read_text_file(settings).find("\"remember_login\": false") != std::string::npos; },
                           kReactBound))
        << read_text_file(settings) << log();
    click(kRememberRow);
    ASSERT_TRUE(wait_until([&] { return !remembered_password_field(settings).empty(); }, kReactBound))
        << read_text_file(settings) << log();
    const std::string remembered = remembered_password_field(settings);

    // Then a wrong one typed in its place and signed in with.
    click(kPasswordField);
    for (size_t i = 0; i < std::string_view("secret1").size(); ++i) key("BackSpace");
    type("not-the-password");
    click(kSignIn);
    const auto login = wait_request(kActionAuthLogin, kReactBound);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->packet.login, "player1");
    EXPECT_EQ(login->packet.password, "not-the-password");
    ASSERT_TRUE(wait_for_screen(
        "refused", [&](const Rgb8Image& s) { return read_text(s, kStatusLine, test::kRealmBadLogin, kStatusText).read; },
        kReactBound));
    const auto shot = capture();
    ASSERT_TRUE(shot);
    EXPECT_GE(count_pixels(*shot, kSignIn, gold), 11000u) << "the login form stays";
    EXPECT_LT(count_pixels(*shot, kListButton, gold), 10500u) << "no character list";
    EXPECT_TRUE(test::realm_requests(*realm, kActionCharEnterGame).empty()) << server_log();
    EXPECT_EQ(realm->violations.load(), 0) << server_log();

    // Ended as a player ends it: the settings it leaves still hold the password remembered before.
    const auto window = game_window();
    ASSERT_TRUE(window);
    request_window_close(*screen, *window);
    EXPECT_EQ(wait_exit(30s * kTimeScale), std::optional<int>(0)) << log();
    EXPECT_EQ(remembered_password_field(settings), remembered) << "the refused password was stored";
    std::printf("%s", server_log().c_str());
}

// The realm goes down while the player is on the character screen: ENTER WORLD is clicked (the
// request is held), then the player goes back to the login form. When the realm returns, the held
// request is not sent and the client stays logged out.
TEST_F(ClientOnline, AnEnterWorldHeldThroughAnOutageIsDroppedByLeavingOnline) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(sign_in("player1", "secret1"));
    ASSERT_TRUE(wait_request(kActionAuthLogin, kReactBound));
    ASSERT_TRUE(wait_for_screen(
        "character_list",
        [](const Rgb8Image& s) {
            return count_pixels(s, kSignIn, gold) < 500 && count_pixels(s, kListButton, gold) >= 10500;
        },
        kReactBound));
    realm->faults.down = true;
    ASSERT_TRUE(wait_until([&] { return realm->ended.load() >= 1; }, kReactBound));
    std::this_thread::sleep_for(1s);
    click(kListButton);  // ENTER WORLD, with no realm
    std::this_thread::sleep_for(1s);
    key("Escape");  // back to the login form
    std::this_thread::sleep_for(1s);
    realm->faults.down = false;
    ASSERT_TRUE(wait_until([&] { return realm->sessions.load() >= 2; }, kReactBound * 2)) << server_log();
    std::this_thread::sleep_for(4s);
    EXPECT_TRUE(test::realm_requests(*realm, kActionCharEnterGame).empty()) << server_log();
    const auto shot = capture();
    ASSERT_TRUE(shot);
    EXPECT_FALSE(hud_drawn(*shot)) << "the client entered the world by itself";
    EXPECT_LT(count_pixels(*shot, kListButton, gold), 10500u) << "back on the character list";
    expect_nothing_before_sign_in();
    std::printf("%s", server_log().c_str());
}

}  // namespace
}  // namespace zo::e2e
