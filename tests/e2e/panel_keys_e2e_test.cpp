// The windows a key opens in the running client, offline on the sample content: in the world, each
// key opens its window, that part of the screen changes from the frame before, and the same key
// closes it again; Y opens the market beside the inventory, whose VARDOCOIN figure shows the demo
// coins the market lends while it is open and 0 again once it is closed; holding Z shows the emote wheel until
// Z is released. The account vault: I opens the inventory, a click on the town's vault keeper walks
// the hero to him and opens the vault beside it, and K closes the vault (with the inventory it came
// with). Then the chat: Enter opens the input, "hi" is typed, Enter sends it, and the line appears
// at the bottom of the log box (echoed locally while offline). The client then quits by the game
// menu's EXIT GAME, ending within a second of the click as a signal ends it. One session walks
// through all of it; a second one clicks Viza, whose reliquary opens on its cases. The pictures go
// to test_tmp/e2e_shots/play/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/quit_checks.h"

namespace zo::e2e {
namespace {

struct PanelKey {
    const char* name;
    const char* key;
    Box window;  // where the window lies on the 1280 x 720 screen
    // The share of its area that must change: a translucent window over the plain ground changes
    // less of it. The scene behind moves far less than any of these in a few frames.
    int share_divisor;
};

// The character window docks 16 px from the right, its 320 x 800 drawn at 0.885 to fit the 720 px
// screen with 12 to spare (283 x 708); the friends and mail window is a
// 756 x 576 centred window; the game panel a 620 x 524 one; the estate page fills the screen
// within an 18-px margin; the guild and quests windows dock where the character window does; the
// battle pass and party matching windows are centred like friends and mail; the world content
// modal fills the screen, read here on its first card; the refinery is an 880 x 612 window at
// (200, 54); the helper window docks where the character window does; the hall of fame is a
// 980 x 650 centred window, the emote configurator a 980 x 564 one.
constexpr PanelKey kPanelKeys[] = {
    {"character_window", "c", {981, 0, 1264, 708}, 3},
    {"friends_mail_window", "f", {262, 72, 1018, 648}, 6},
    {"game_panel", "x", {330, 98, 950, 622}, 6},
    {"estate_page", "u", {18, 18, 1262, 642}, 6},
    {"guild_window", "g", {981, 0, 1264, 708}, 6},
    {"quests_window", "l", {981, 0, 1264, 708}, 6},
    {"battle_pass_window", "b", {262, 70, 1018, 650}, 6},
    {"party_matching_window", "p", {262, 72, 1018, 648}, 6},
    {"world_content_modal", "n", {20, 84, 471, 420}, 6},
    {"refinery_window", "v", {200, 54, 1080, 666}, 6},
    {"helper_window", "h", {981, 0, 1264, 708}, 6},
    {"hall_of_fame_window", "o", {150, 35, 1130, 685}, 6},
    {"emote_configurator", "F1", {150, 78, 1130, 642}, 6},
    {"inventory_window", "i", {981, 0, 1264, 708}, 6},
};

// The item market, 756 x 576, opens beside the inventory it docks: with one docked slot used its
// usable width is 960 on 1280, so it lies at (192, 66). Offline it lists the demo listings.
constexpr Box kMarketWindow{192, 66, 948, 642};
constexpr Box kDockedWindow{981, 0, 1264, 708};
// The inventory's VARDOCOIN figure, right-aligned at x 294 of its layout on the row centred at
// y 703 (x 1241, y 622 on the screen), SemiBold 11.8: the market lends the hero its demo coins
// while it is open, and only then.
constexpr Box kInventoryVcoinFigure{1140, 606, 1262, 640};

// A window opened by its key, then one of its tabs or cards clicked at (x, y): the estate page's
// GOBLIN CREW tab, whose expeditions summary lies where the facility detail panel was; the world
// content overview's ABYSSAL RIFT card, whose first depth tile lies where the overview's cards were.
struct PanelClick {
    const char* name;
    const char* key;
    int x, y;
    Box page;
    int share_divisor;
};
constexpr PanelClick kPanelClicks[] = {
    {"estate_crew_tab", "u", 443, 32, {792, 596, 1228, 624}, 6},
    {"rift_page", "n", 796, 568, {20, 232, 233, 317}, 6},
};

// With two docked windows the second slot's window lies 10 px left of the first: the vault opened
// at its keeper takes it, beside the inventory.
constexpr Box kSecondDockedWindow{688, 0, 971, 708};
// The inventory's footer buttons, 42 px high from y 742 of its layout: JEWELS, the second, opens
// the jewel bank in the second slot.
constexpr Box kInventoryJewelsButton{1050, 660, 1090, 690};
// The vault keeper of the sample town stands a few steps left of the hero's start; the camera at
// entry shows his body here, left of the docked windows.
constexpr int kVaultKeeperBodyX = 382, kVaultKeeperBodyY = 328;

// The action bar's SHOP button, and a patch inside the shop's gold 30-day VIP card on 1280x720.
constexpr Box kShopButton{190, 657, 210, 677};
constexpr Box kShopVipCard{389, 628, 397, 638};
// The middle of the shop's 3D preview (544 x 550 from x 718, y 88), where the hero stands; its floor
// glow lies lower down.
constexpr Box kShopPreviewHero{975, 300, 1005, 480};

TEST_F(ClientPlay, PanelKeysOpenAndCloseTheirWindowsAndEnterSendsAChatLine) {
    stage_offline();
    launch_client();
    const auto world = play_into_world("player2", "secret2", "Brienne");
    ASSERT_TRUE(world);
    Rgb8Image before = *world;
    for (const PanelKey& p : kPanelKeys) {
        SCOPED_TRACE(p.name);
        const size_t covers = static_cast<size_t>(p.window.x1 - p.window.x0) *
                              static_cast<size_t>(p.window.y1 - p.window.y0) / static_cast<size_t>(p.share_divisor);
        key(p.key);
        size_t changed = 0;
        const auto shown = wait_for_screen(
            p.name,
            [&](const Rgb8Image& s) {
                changed = pixels_changed(before, s, p.window);
                return changed >= covers;
            },
            kReactBound);
        std::printf("[play] %s: %zu pixels of its area changed\n", p.name, changed);
        ASSERT_TRUE(shown) << changed << " pixels changed, " << covers << " wanted";

        // The same key closes it again.
        key(p.key);
        const auto closed = wait_for_screen(
            std::string(p.name) + "_closed",
            [&](const Rgb8Image& s) { return pixels_changed(*shown, s, p.window) >= covers; }, kReactBound);
        ASSERT_TRUE(closed);
        before = *closed;
    }

    // Y opens the market and the inventory beside it; Y closes the market and I the inventory.
    {
        const auto covers = [](Box b) {
            return static_cast<size_t>(b.x1 - b.x0) * static_cast<size_t>(b.y1 - b.y0) / 6;
        };
        key("y");
        size_t changed = 0, docked = 0;
        const auto market = wait_for_screen(
            "market_window",
            [&](const Rgb8Image& s) {
                changed = pixels_changed(before, s, kMarketWindow);
                docked = pixels_changed(before, s, kDockedWindow);
                return changed >= covers(kMarketWindow) && docked >= covers(kDockedWindow);
            },
            kReactBound);
        std::printf("[play] market_window: %zu pixels of its area changed, %zu of the inventory's\n", changed, docked);
        ASSERT_TRUE(market) << changed << " and " << docked << " pixels changed";
        const TextLook vcoin_look{1, 11.8f, at720::kDockedScale};
        EXPECT_TRUE(wait_for_text("market_lends_vcoin", kInventoryVcoinFigure, "2,450", vcoin_look, kReactBound));
        key("y");
        const auto market_closed = wait_for_screen(
            "market_window_closed",
            [&](const Rgb8Image& s) { return pixels_changed(*market, s, kMarketWindow) >= covers(kMarketWindow); },
            kReactBound);
        ASSERT_TRUE(market_closed);
        EXPECT_TRUE(wait_for_text("market_closed_vcoin_back", kInventoryVcoinFigure, "0", vcoin_look, kReactBound))
            << "the market's demo coins stayed in the inventory";
        key("i");
        const auto closed = wait_for_screen(
            "market_inventory_closed",
            [&](const Rgb8Image& s) { return pixels_changed(*market_closed, s, kDockedWindow) >= covers(kDockedWindow); },
            kReactBound);
        ASSERT_TRUE(closed);
        before = *closed;
    }

    // Holding Z shows the emote wheel around the pointer, its ring 176 px out; releasing Z on its
    // dead zone closes it.
    {
        constexpr Box kWheel{464, 184, 816, 536};
        const size_t covers = static_cast<size_t>(kWheel.x1 - kWheel.x0) * static_cast<size_t>(kWheel.y1 - kWheel.y0) / 6;
        ASSERT_TRUE(xdotool({"mousemove", "--sync", "640", "360"}));
        focus_game_window();
        ASSERT_TRUE(xdotool({"keydown", "z"}));
        size_t changed = 0;
        const auto wheel = wait_for_screen(
            "emote_wheel",
            [&](const Rgb8Image& s) {
                changed = pixels_changed(before, s, kWheel);
                return changed >= covers;
            },
            kReactBound);
        ASSERT_TRUE(xdotool({"keyup", "z"}));
        std::printf("[play] emote_wheel: %zu pixels of its area changed\n", changed);
        ASSERT_TRUE(wheel) << changed << " pixels changed, " << covers << " wanted";
        const auto closed = wait_for_screen(
            "emote_wheel_closed", [&](const Rgb8Image& s) { return pixels_changed(*wheel, s, kWheel) >= covers; },
            kReactBound);
        ASSERT_TRUE(closed);
        before = *closed;
    }

    // A window's key, then a click on one of its tabs or cards: the page it leads to changes its
    // area; the key closes the window again.
    for (const PanelClick& p : kPanelClicks) {
        SCOPED_TRACE(p.name);
        const size_t covers = static_cast<size_t>(p.page.x1 - p.page.x0) *
                              static_cast<size_t>(p.page.y1 - p.page.y0) / static_cast<size_t>(p.share_divisor);
        key(p.key);
        // The window over the area, and still there from one capture to the next (faded in).
        std::optional<Rgb8Image> previous;
        const auto window = wait_for_screen(
            std::string(p.name) + "_window",
            [&](const Rgb8Image& s) {
                const bool steady = previous && pixels_changed(before, s, p.page) >= covers &&
                                    pixels_changed(*previous, s, p.page) == 0;
                previous = s;
                return steady;
            },
            kReactBound);
        ASSERT_TRUE(window);
        click(p.x, p.y);
        size_t changed = 0;
        const auto page = wait_for_screen(
            p.name,
            [&](const Rgb8Image& s) {
                changed = pixels_changed(*window, s, p.page);
                return changed >= covers;
            },
            kReactBound);
        std::printf("[play] %s: %zu pixels of its area changed\n", p.name, changed);
        ASSERT_TRUE(page) << changed << " pixels changed, " << covers << " wanted";
        key(p.key);
        const auto closed = wait_for_screen(
            std::string(p.name) + "_closed", [&](const Rgb8Image& s) { return pixels_changed(*page, s, p.page) >= covers; },
            kReactBound);
        ASSERT_TRUE(closed);
        before = *closed;
    }

    // The action bar's SHOP button opens the premium shop on its VIP page, whose gold 30-day card
    // lies where the bar was; Escape closes it. The bar's full shield gauge is gold there too, so
    // the shop counts as shown once its 3D preview also stands where the world was, and as closed
    // once the world is back there.
    const auto gold = [](Rgb p) { return p.r > 127 && p.b < 102; };
    const size_t preview_half = static_cast<size_t>(kShopPreviewHero.x1 - kShopPreviewHero.x0) *
                                static_cast<size_t>(kShopPreviewHero.y1 - kShopPreviewHero.y0) / 2;
    const Rgb8Image world_view = before;
    click(kShopButton);
    size_t gold_pixels = 0;
    const auto shop = wait_for_screen(
        "premium_shop",
        [&](const Rgb8Image& s) {
            gold_pixels = count_pixels(s, kShopVipCard, gold);
            return gold_pixels >= 60 && pixels_changed(world_view, s, kShopPreviewHero) >= preview_half;  // of its 80
        },
        kReactBound);
    std::printf("[play] premium_shop: %zu gold pixels in its 30-day card\n", gold_pixels);
    ASSERT_TRUE(shop) << gold_pixels << " gold pixels";
    // The hero is drawn into the preview over the window: its lit body fills the middle of the
    // viewport, which the window alone leaves dark. Turned side-on it still covers a third.
    const auto lit_body = [](Rgb p) { return p.r > 110 && p.r > p.b + 30; };
    const size_t body_pixels = count_pixels(*shop, kShopPreviewHero, lit_body);
    std::printf("[play] premium_shop: %zu lit pixels of the preview's hero\n", body_pixels);
    EXPECT_GE(body_pixels, 1800u) << "of the 5,400 in the middle of the preview";
    key("Escape");
    const auto shop_closed = wait_for_screen(
        "premium_shop_closed", [&](const Rgb8Image& s) { return pixels_changed(*shop, s, kShopPreviewHero) >= preview_half; },
        kReactBound);
    ASSERT_TRUE(shop_closed);
    before = *shop_closed;

    // The vault, at its keeper: the offline hero has no VIP, so K alone would only show the VIP
    // notice; talking to the keeper opens it. I opens the inventory; the click walks the hero to
    // the keeper and the vault opens in the second slot while the inventory stays (the camera
    // follows the hero, but the opaque windows hide the world behind); K closes the vault and the
    // inventory it came with.
    {
        const auto covers = [](Box b) {
            return static_cast<size_t>(b.x1 - b.x0) * static_cast<size_t>(b.y1 - b.y0) / 3;
        };
        key("i");
        size_t docked = 0, vault = 0;
        const auto inventory = wait_for_screen(
            "vault_step_inventory",
            [&](const Rgb8Image& s) {
                docked = pixels_changed(before, s, kDockedWindow);
                return docked >= covers(kDockedWindow);
            },
            kReactBound);
        std::printf("[play] vault_step_inventory: %zu pixels of its area changed\n", docked);
        ASSERT_TRUE(inventory) << docked << " pixels changed";
        click(kVaultKeeperBodyX, kVaultKeeperBodyY);
        const auto opened = wait_for_screen(
            "vault_at_keeper",
            [&](const Rgb8Image& s) {
                vault = pixels_changed(*inventory, s, kSecondDockedWindow);
                docked = pixels_changed(*inventory, s, kDockedWindow);
                return vault >= covers(kSecondDockedWindow);
            },
            kReactBound);
        std::printf("[play] vault_at_keeper: %zu pixels of its area changed, %zu of the inventory's\n", vault, docked);
        ASSERT_TRUE(opened) << vault << " pixels changed";
        EXPECT_LT(docked, covers(kDockedWindow)) << "the inventory stays open beside the vault";
        key("k");
        const auto closed = wait_for_screen(
            "vault_closed_by_k",
            [&](const Rgb8Image& s) {
                vault = pixels_changed(*opened, s, kSecondDockedWindow);
                docked = pixels_changed(*opened, s, kDockedWindow);
                return vault >= covers(kSecondDockedWindow) && docked >= covers(kDockedWindow);
            },
            kReactBound);
        std::printf("[play] vault_closed_by_k: %zu pixels of its area changed, %zu of the inventory's\n", vault, docked);
        ASSERT_TRUE(closed) << vault << " and " << docked << " pixels changed";
        before = *closed;
    }

    // The inventory's bottom row is on the screen and answers: JEWELS opens the jewel bank beside
    // the inventory; Escape closes the bank, then the inventory.
    {
        const auto covers = [](Box b) {
            return static_cast<size_t>(b.x1 - b.x0) * static_cast<size_t>(b.y1 - b.y0) / 3;
        };
        key("i");
        const auto inventory = wait_for_screen(
            "footer_step_inventory",
            [&](const Rgb8Image& s) { return pixels_changed(before, s, kDockedWindow) >= covers(kDockedWindow); },
            kReactBound);
        ASSERT_TRUE(inventory);
        click(kInventoryJewelsButton);
        size_t bank = 0;
        const auto opened = wait_for_screen(
            "jewel_bank_by_footer",
            [&](const Rgb8Image& s) {
                bank = pixels_changed(*inventory, s, kSecondDockedWindow);
                return bank >= covers(kSecondDockedWindow);
            },
            kReactBound);
        std::printf("[play] jewel_bank_by_footer: %zu pixels of its area changed\n", bank);
        ASSERT_TRUE(opened) << bank << " pixels changed";
        key("Escape");
        key("Escape");
        const auto closed = wait_for_screen(
            "footer_step_closed",
            [&](const Rgb8Image& s) {
                return pixels_changed(*opened, s, kSecondDockedWindow) >= covers(kSecondDockedWindow) &&
                       pixels_changed(*opened, s, kDockedWindow) >= covers(kDockedWindow);
            },
            kReactBound);
        ASSERT_TRUE(closed);
        before = *closed;
    }

    const size_t white_before = count_pixels(before, at720::kChatLastRow, chat_white);
    key("Return");
    type("hi");
    key("Return");
    const auto sent = wait_for_screen(
        "chat_line_sent",
        [&](const Rgb8Image& s) { return count_pixels(s, at720::kChatLastRow, chat_white) >= white_before + 40; },
        kReactBound,
        [&](const Rgb8Image& s) {
            return std::to_string(count_pixels(s, at720::kChatLastRow, chat_white)) + " white pixels in the last row, " +
                   std::to_string(white_before) + " before";
        });
    ASSERT_TRUE(sent);
    std::printf("[play] the chat's last row: %zu white pixels before, %zu after\n", white_before,
                count_pixels(*sent, at720::kChatLastRow, chat_white));

    key("Escape");
    ASSERT_TRUE(wait_for_screen(
        "game_menu", [](const Rgb8Image& s) { return count_pixels(s, at720::kMenuShop, e2e::gold) >= 8500; }, kReactBound));
    expect_quick_clean_quit(*this, [&] { click(at720::kMenuExit); }, "ExitGameInTheWorldMenu");
}

// Viza stands a few steps up the town from where the hero enters: at entry the camera shows her
// body here, right of the top-left column and under the battle pass bar. The reliquary window
// (924 x 640, centred on 1280 x 720 from (178, 40)) heads the first case's drops at y 462.
constexpr int kVizaBodyX = 385, kVizaBodyY = 125;
constexpr Box kReliquaryDropsHeader{186, 448, 720, 478};

// Offline, a click on Viza walks the hero up to her and opens the reliquary on its cases, not on
// a wait for a realm; Escape closes it and the client quits by the game menu.
TEST_F(ClientPlay, VizaOpensTheReliquaryOnItsCasesOffline) {
    stage_offline();
    launch_client();
    const auto world = play_into_world("player3", "secret3", "Cedric");
    ASSERT_TRUE(world);
    click(kVizaBodyX, kVizaBodyY);
    EXPECT_TRUE(wait_for_text("reliquary_cases", kReliquaryDropsHeader,
                              "TAVERN JEWEL CASE  \u00b7  POSSIBLE DROPS & EXACT ODDS", TextLook{1, 10.8f}, kWorldBound));
    key("Escape");
    ASSERT_TRUE(wait_for_screen("reliquary_closed", hud_drawn, kReactBound));
    key("Escape");
    ASSERT_TRUE(wait_for_screen(
        "game_menu", [](const Rgb8Image& s) { return count_pixels(s, at720::kMenuShop, e2e::gold) >= 8500; }, kReactBound));
    expect_quick_clean_quit(*this, [&] { click(at720::kMenuExit); }, "ExitGameInTheWorldMenu");
}

}  // namespace
}  // namespace zo::e2e
