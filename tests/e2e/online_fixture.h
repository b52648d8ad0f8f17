// The client against the scripted realm: the staged client started with --server, no offline data
// staged, and the realm's log read back. Shared by the online play and outage cases.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "e2e/play_fixture.h"
#include "net_protocol/request_actions.h"
#include "net_protocol/support/realm_server.h"
#include "ox_formats/ox_map.h"
#include "platform/file_io.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"

namespace zo::e2e {

struct ClientOnline : ClientPlay {
    std::unique_ptr<test::RealmServer> realm;

    virtual std::string_view shots_folder() const { return "online"; }
    // What the realm knows and where its creatures stand.
    virtual test::RealmScript realm_script() const { return test::sample_realm_script(); }
    // Where the client is told the realm is: the realm itself, or something in between.
    virtual std::string client_server_address() const { return realm->address(); }
    // Called on the realm's thread with each request as it is logged, before it is answered.
    virtual std::function<void(const test::RealmRequest&)> realm_on_request() { return {}; }

    void SetUp() override {
        ClientPlay::SetUp();
        shots = dir.path.parent_path() / "e2e_shots" / shots_folder();
        std::error_code ec;
        std::filesystem::remove_all(shots, ec);
        auto started = test::start_realm_server_on(0, realm_script(), realm_on_request());
        ASSERT_TRUE(started) << error_text(started.error());
        realm = std::move(*started);
    }

    // The client as a player starts it against a realm: the staged server.cfg names none, the
    // option does. No offline data is staged: all the client shows of the world is the realm's.
    void launch_online() {
        auto staged = stage_client(run_dir, std::nullopt, true);
        ASSERT_TRUE(staged) << error_text(staged.error());
        std::ofstream(run_dir / "settings.json") << kUserSettings;
        std::ofstream(run_dir / "crash.txt") << kOldCrashReport;
        stage_second_map();
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        launch({{"ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0"}}, {"--server", client_server_address()});
    }

    // The sample content has one map: the realm's warp goes to map 2, whose file the client finds
    // as a loose map beside the program, the start map renamed. The build's packs stay as they are.
    void stage_second_map() {
        auto archive = open_pack_archive(build_dir() / "packs" / "04_map_varneth.zpak");
        ASSERT_TRUE(archive) << error_text(archive.error());
        auto bytes = read_pack_entry(*archive, normalize_asset_path("maps/Varneth/Varneth.oxmap"));
        ASSERT_TRUE(bytes && *bytes);
        auto map = read_ox_map(**bytes);
        ASSERT_TRUE(map) << error_text(map.error());
        map->map_name = "Ithmar";
        auto written = write_ox_map(*map);
        ASSERT_TRUE(written) << error_text(written.error());
        const auto path = run_dir / "user_maps" / normalize_asset_path("maps/Ithmar/Ithmar.oxmap");
        std::filesystem::create_directories(path.parent_path());
        auto stored = write_file_atomic(path, *written);
        ASSERT_TRUE(stored) << error_text(stored.error());
    }

    // Waits until the hero's last eight state reports name one tile.
    bool wait_standing() {
        return wait_until(
            [&] {
                const auto states = test::realm_requests(*realm, kActionPlayerState);
                if (states.size() < 8) return false;
                const ClientPacket& last = states.back().packet;
                return std::all_of(states.end() - 8, states.end(), [&](const test::RealmRequest& r) {
                    return r.packet.tile_x == last.tile_x && r.packet.tile_y == last.tile_y;
                });
            },
            kReactBound);
    }

    // Waits for a request of the given connection (1 for the first).
    std::optional<test::RealmRequest> realm_session_request(std::string_view action, int session) {
        const auto deadline = Clock::now() + kReactBound * 2;
        while (Clock::now() < deadline) {
            for (auto& r : test::realm_requests(*realm, action))
                if (r.session == session) return r;
            if (poll_exit(*client)) break;
            close_message_boxes();
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    std::string server_log() { return "the realm logged:\n" + test::realm_log_text(*realm); }

    // No session made a request before its sign-in (but the realm's status, which needs none), and
    // the realm refused nothing.
    void expect_nothing_before_sign_in() {
        std::set<int> signed_in;
        for (const test::RealmRequest& r : test::realm_log(*realm)) {
            if (r.packet.action == kActionAuthLogin) signed_in.insert(r.session);
            if (!signed_in.contains(r.session) && r.packet.action != kActionAuthLogin) {
                EXPECT_EQ(r.packet.action, kActionQueryWorldStatus) << "before the sign-in of session " << r.session;
            }
        }
        EXPECT_EQ(realm->violations.load(), 0) << server_log();
    }

    // Walks to where the online play case finds the realm's spiders clear of the HUD's panels.
    void walk_to_the_spiders() {
        using namespace at720;
        const auto states = test::realm_requests(*realm, kActionPlayerState);
        ASSERT_FALSE(states.empty()) << "the hero reports its state while it stands";
        const test::RealmRequest last_report = states.back();
        click(900, 250);
        ASSERT_TRUE(wait_request(
            kActionPlayerState, kReactBound,
            [&](const ClientPacket& p) {
                return p.tile_x != last_report.packet.tile_x || p.tile_y != last_report.packet.tile_y;
            },
            last_report));
        ASSERT_TRUE(wait_standing()) << server_log();
    }

    // The picture in which a spider's plate shows, after the walk to them.
    std::optional<Rgb8Image> wait_spider_in_view() {
        return wait_for_screen(
            "spider_in_view", [](const Rgb8Image& s) { return world_blob(s, monster_plate).pixels >= 40; },
            kReactBound);
    }

    // Signs in, enters and walks to the spiders: the picture in which one shows, with its plate.
    std::optional<Rgb8Image> enter_by_the_spiders() {
        if (!sign_in_and_enter()) return std::nullopt;
        walk_to_the_spiders();
        if (HasFatalFailure()) return std::nullopt;
        return wait_spider_in_view();
    }

    // Clicks the body of the first spider whose plate shows, from `seen` on, where the screen shows
    // it at the click: the body stands some 60 to 120 px under its life bar.
    void click_spider(const Rgb8Image& seen) {
        hover_then_click_on(seen, [](const Rgb8Image& s) -> std::optional<ScreenPoint> {
            if (world_blob(s, monster_plate).pixels == 0) return std::nullopt;
            const Box bar = first_plate(s, monster_plate);
            return ScreenPoint{bar.cx(), bar.y1 + 80};
        });
    }

    // With the loot names on (Alt), clicks the drop's label `label` near the screen's middle; false
    // when it is not read there.
    bool click_loot_label(const std::string& label, Box near_drop) {
        using namespace at720;
        const auto labelled = wait_for_text("loot_label", near_drop, label, kLootLabelText, kReactBound);
        if (!labelled) return false;
        const TextReading at = read_text(*labelled, near_drop, label, kLootLabelText);
        EXPECT_TRUE(at.read) << at.describe();
        if (!at.read) return false;
        const ExpectedText drawn = render_expected_text(label, kLootLabelText);
        hover_then_click(at.x + drawn.mask.width / 2, at.y + drawn.mask.height / 2);
        return true;
    }

    // Waits for a request `match` accepts; with `after`, only one the realm received after it.
    std::optional<test::RealmRequest> wait_request(std::string_view action, Clock::duration timeout,
                                                   const std::function<bool(const ClientPacket&)>& match = {},
                                                   const std::optional<test::RealmRequest>& after = std::nullopt) {
        const auto later = [&](const test::RealmRequest& r) {
            return !after || r.session > after->session || (r.session == after->session && r.sequence > after->sequence);
        };
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            for (auto& r : test::realm_requests(*realm, action))
                if (later(r) && (!match || match(r.packet))) return r;
            if (poll_exit(*client)) break;
            close_message_boxes();
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "the realm received no " << action << "\n" << server_log() << "\n" << log();
        return std::nullopt;
    }

    // Sign in with the typed login and enter the world with the listed hero.
    std::optional<Rgb8Image> sign_in_and_enter() {
        using namespace at720;
        if (!sign_in("player1", "secret1")) return std::nullopt;
        const auto login = wait_request(kActionAuthLogin, kReactBound);
        if (!login) return std::nullopt;
        EXPECT_EQ(login->packet.login, "player1");
        EXPECT_EQ(login->packet.password, "secret1");
        // The realm's character list: the hero's portrait in the first slot, the hero on the stage.
        auto list = wait_for_screen(
            "character_list",
            [](const Rgb8Image& s) {
                return count_pixels(s, kSignIn, gold) < 500 && count_pixels(s, kListButton, gold) >= 10500 &&
                       count_pixels(s, kSlot0Portrait, warm) >= 200;
            },
            kReactBound);
        if (!list) return std::nullopt;
        // The realm's hero, in no gear, lights fewer pixels than a new one; an empty stage lights under 500.
        if (!wait_for_stage("character_stage", 1500)) return std::nullopt;
        const size_t entries = world_entries();
        click(kListButton);  // ENTER WORLD
        const auto enter = wait_request(kActionCharEnterGame, kReactBound);
        if (!enter) return std::nullopt;
        EXPECT_EQ(enter->packet.slot, 0);
        return wait_for_world("world", entries);
    }
};

}  // namespace zo::e2e
