#include "render_engine/assets/boot_thread.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render_engine/engine/engine_state.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

struct BoxCall {
    std::string title, text;
};

struct BootThread : ::testing::Test {
    test::TempDir packs;
    std::vector<BoxCall> boxes;
    std::vector<std::pair<uint32_t, std::string>> reports;  // (permille, status) seen at sequence start
    int wakes = 0;
    std::shared_ptr<BootProgress> progress = std::make_shared<BootProgress>();

    void add_pack(const char* name) { std::ofstream(packs / name) << "zpak"; }

    BootServices services(UpdateOutcome::Kind outcome) {
        BootServices s = default_boot_services();
        s.run_auto_updater = [outcome](const std::string&, BootProgress& p) {
            set_boot_stage(p, 4, 150);
            return UpdateOutcome{outcome, 0, 0};
        };
        s.locate_packs_dir = [this]() -> Result<std::filesystem::path> { return packs.path; };
        // The files here are placeholders, not archives: an opener that only lists them.
        s.open_pack_set = [](const std::filesystem::path& dir) -> Result<PackSet> {
            auto listing = open_directory_listing(dir);
            if (!listing || !next_pack_file(*listing)) return make_error("No .zpak archives found in " + dir.string());
            return PackSet{};
        };
        s.show_error_box = [this](std::string_view title, std::string_view text) {
            boxes.push_back({std::string(title), std::string(text)});
        };
        // These tests have no GPU device: a stand-in sequence hands back the inputs it was given
        // (the sequence itself is tested on its own).
        s.run_boot_sequence = [this](BootSequenceInputs in) -> Result<std::unique_ptr<EngineState>> {
            reports.push_back({in.progress->progress_permille.load(), boot_status_text(*in.progress).second});
            auto engine = std::make_unique<EngineState>();
            engine->adapter_name = in.adapter_name;
            engine->render_config = in.render_config;
            return engine;
        };
        return s;
    }

    BootResult run(UpdateOutcome::Kind outcome) {
        auto [tx, rx] = make_channel<BootResult>();
        BootThreadInputs in;
        in.results = tx;
        in.server_address = "127.0.0.1:55901";
        in.adapter_name = "llvmpipe (Vulkan)";
        in.progress = progress;
        in.wake_event_loop = [this] { ++wakes; };
        in.surface_width = 640;
        in.surface_height = 360;
        tx.reset();
        run_boot_thread(std::move(in), services(outcome));
        BootResult r;
        EXPECT_EQ(rx.try_recv(r), RecvStatus::Value);
        BootResult extra;
        EXPECT_EQ(rx.try_recv(extra), RecvStatus::Closed);  // exactly one message
        return r;
    }
};

TEST_F(BootThread, SelfUpdateRestartStopsWithoutABox) {
    auto r = run(UpdateOutcome::Kind::RestartingForSelfUpdate);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->has_value());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(BootThread, OfflineWithoutTheFirstPackShowsTheBoxAndFails) {
    add_pack("02_world.zpak");
    auto r = run(UpdateOutcome::Kind::OfflineFallback);
    // Shown already, and still a failure: the run must not end as if it had succeeded.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, kBootErrorAlreadyShown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "VardoZo \u2014 Asset Download Interrupted");
    EXPECT_EQ(boxes[0].text,
              "Initial game asset download was interrupted. Please check your internet connection and relaunch VardoZo to resume.");
    EXPECT_EQ(wakes, 1);  // the event loop is woken before the box
}

TEST_F(BootThread, OfflineWithoutAnyPackIsAMissingInstallNotAnInterruptedDownload) {
    // An empty folder: the mount step names it; nothing blames the internet connection.
    auto empty = run(UpdateOutcome::Kind::OfflineFallback);
    ASSERT_FALSE(empty);
    EXPECT_EQ(error_text(empty.error()), "No .zpak archives found in " + packs.path.string());
    EXPECT_TRUE(boxes.empty());

    // No folder at all: the locating step's error, with the folders it searched.
    auto s = services(UpdateOutcome::Kind::OfflineFallback);
    s.locate_packs_dir = []() -> Result<std::filesystem::path> {
        return std::unexpected(Error{"Could not locate encrypted asset archive directory `packs/*.zpak`!",
                                     {"searched \"/opt/vardozo/packs\""}});
    };
    auto [tx, rx] = make_channel<BootResult>();
    BootThreadInputs in;
    in.results = tx;
    in.progress = progress;
    tx.reset();
    run_boot_thread(std::move(in), s);
    BootResult missing;
    ASSERT_EQ(rx.try_recv(missing), RecvStatus::Value);
    ASSERT_FALSE(missing);
    EXPECT_EQ(error_text(missing.error()),
              "Could not locate encrypted asset archive directory `packs/*.zpak`!: searched \"/opt/vardozo/packs\"");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BootThread, AShutdownRequestEndsTheBootAtTheNextStep) {
    add_pack("01_shaders_ui.zpak");
    auto s = services(UpdateOutcome::Kind::UpToDate);
    // The window closes (or a stop signal comes) while the update runs.
    s.run_auto_updater = [this](const std::string&, BootProgress&) {
        request_boot_shutdown(*progress);
        return UpdateOutcome{UpdateOutcome::Kind::UpToDate};
    };
    bool mounted = false;
    s.open_pack_set = [&](const std::filesystem::path&) -> Result<PackSet> {
        mounted = true;
        return PackSet{};
    };
    auto [tx, rx] = make_channel<BootResult>();
    BootThreadInputs in;
    in.results = tx;
    in.progress = progress;
    tx.reset();
    run_boot_thread(std::move(in), s);
    BootResult r;
    ASSERT_EQ(rx.try_recv(r), RecvStatus::Value);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->has_value()) << "stopped: no engine state";
    EXPECT_FALSE(mounted);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BootThread, OfflineWithTheFirstPackGoesOn) {
    add_pack("01_shaders_ui.zpak");
    auto r = run(UpdateOutcome::Kind::OfflineFallback);
    ASSERT_TRUE(r) << error_text(r.error());
    ASSERT_TRUE(r->has_value());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE((*r)->packs);
    EXPECT_EQ((*r)->engine->adapter_name, "llvmpipe (Vulkan)");
}

TEST_F(BootThread, EmptyPacksFolderFails) {
    auto r = run(UpdateOutcome::Kind::UpToDate);
    ASSERT_FALSE(r);
    EXPECT_EQ(error_text(r.error()), "No .zpak archives found in " + packs.path.string());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BootThread, ReportsMountingThenShaderModules) {
    add_pack("01_shaders_ui.zpak");
    std::vector<std::pair<uint32_t, std::string>> seen;
    auto s = services(UpdateOutcome::Kind::Synced);
    auto open = s.open_pack_set;
    s.open_pack_set = [&, open](const std::filesystem::path& dir) {
        seen.push_back({progress->progress_permille.load(), boot_status_text(*progress).second});
        return open(dir);
    };
    auto [tx, rx] = make_channel<BootResult>();
    BootThreadInputs in;
    in.results = tx;
    in.progress = progress;
    run_boot_thread(std::move(in), s);
    BootResult r;
    ASSERT_EQ(rx.try_recv(r), RecvStatus::Value);
    ASSERT_TRUE(r && r->has_value());
    ASSERT_EQ(seen.size(), 1u);
    // The updater left stage 4 at 150; stage 0 takes the bar to 15, then 35.
    EXPECT_EQ(seen[0], std::make_pair(15u, std::string("Mounting game archives...")));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(35u, std::string("Loading GPU shader modules...")));
    EXPECT_EQ(progress->stage.load(), 0);
}

TEST_F(BootThread, BootSequenceErrorsAreSentAsFailed) {
    add_pack("01_shaders_ui.zpak");
    auto s = services(UpdateOutcome::Kind::SkippedDevBuild);
    s.run_boot_sequence = [](BootSequenceInputs) -> Result<std::unique_ptr<EngineState>> {
        return forward_error(error_with_context("Loading skeletons", Error{"bad rig", {}, 0}));
    };
    auto [tx, rx] = make_channel<BootResult>();
    BootThreadInputs in;
    in.results = tx;
    in.progress = progress;
    run_boot_thread(std::move(in), s);
    BootResult r;
    ASSERT_EQ(rx.try_recv(r), RecvStatus::Value);
    ASSERT_FALSE(r);
    EXPECT_EQ(error_text(r.error()), "Loading skeletons: bad rig");
}

// A sequence cut short by the window closing returns an error, but the boot ends as a stop.
TEST_F(BootThread, ASequenceEndedByAStopRequestIsAStopNotAFailure) {
    add_pack("01_shaders_ui.zpak");
    auto s = services(UpdateOutcome::Kind::SkippedDevBuild);
    s.run_boot_sequence = [this](BootSequenceInputs) -> Result<std::unique_ptr<EngineState>> {
        request_boot_shutdown(*progress);
        return make_error("The boot was stopped");
    };
    auto [tx, rx] = make_channel<BootResult>();
    BootThreadInputs in;
    in.results = tx;
    in.progress = progress;
    run_boot_thread(std::move(in), s);
    BootResult r;
    ASSERT_EQ(rx.try_recv(r), RecvStatus::Value);
    ASSERT_TRUE(r) << error_text(r.error());
    EXPECT_FALSE(r->has_value()) << "stopped: no engine state";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BootThread, RunsOnItsNamedThread) {
    add_pack("01_shaders_ui.zpak");
    auto s = services(UpdateOutcome::Kind::UpToDate);
    std::string thread_name;
    auto seq = s.run_boot_sequence;
    s.run_boot_sequence = [&thread_name, seq](BootSequenceInputs in) {
        thread_name = current_thread_name();
        return seq(std::move(in));
    };
    auto [tx, rx] = make_channel<BootResult>();
    BootThreadInputs in;
    in.results = tx;
    in.progress = progress;
    tx.reset();
    ASSERT_TRUE(start_boot_thread(std::move(in), s));
    BootResult r;
    ASSERT_EQ(rx.recv_timeout(r, std::chrono::seconds(10)), RecvStatus::Value);
    EXPECT_TRUE(r && r->has_value());
    EXPECT_EQ(thread_name, "zo-engine-boot");
}

TEST(BootRealmConnect, RunsOnItsOwnThreadAndIsCollectedByJoining) {
    auto connect = start_realm_connect("not an address");
    ASSERT_TRUE(connect) << error_text(connect.error());
    auto client = join_realm_connect(*connect);
    ASSERT_TRUE(client) << error_text(client.error());
    EXPECT_FALSE(client->online);
    EXPECT_FALSE(join_realm_connect(*connect));  // collected once
}

TEST_F(BootThread, AThreadThatCannotStartClosesTheChannel) {
    auto s = services(UpdateOutcome::Kind::UpToDate);
    s.spawn_thread = [](std::string, size_t, std::function<void()>) -> Result<ThreadHandle> {
        return make_error("no more threads");
    };
    auto [tx, rx] = make_channel<BootResult>();
    BootThreadInputs in;
    in.results = tx;
    tx.reset();
    auto started = start_boot_thread(std::move(in), s);
    ASSERT_FALSE(started);
    EXPECT_EQ(error_text(started.error()), "no more threads");
    // The main thread sees a closed channel without a message and reports it as a fatal error.
    BootResult r;
    EXPECT_EQ(rx.try_recv(r), RecvStatus::Closed);
}

}  // namespace
}  // namespace zo
