// The staged client's update run as a player's launcher starts it: an update site signed with the
// publisher's tool (update_publish), served by nginx on loopback, the launcher with
// --run-auto-updater-only, and what lands in the install folder.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "e2e/client_fixture.h"
#include "render_engine/app/auto_updater/support/nginx_server.h"

namespace zo::e2e {
namespace {

struct ClientUpdate : ClientEndToEnd {
    test::NginxServer server;
    std::string public_key;

    // One run of the publisher's tool: its standard output.
    std::string publish_tool(std::vector<std::string> args) {
        SpawnOptions o;
        o.argv = {ZO_UPDATE_PUBLISH};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.stdout_path = dir / "publish.out";
        o.stderr_path = dir / "publish.err";
        auto child = spawn_process(o);
        EXPECT_TRUE(child) << error_text(child.error());
        if (!child) return {};
        const auto deadline = Clock::now() + 60s;
        while (!poll_exit(*child) && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(child->wait_status && shell_status(*child->wait_status) == 0) << read_text_file(o.stderr_path);
        return read_text_file(o.stdout_path);
    }

    void start_server() {
        public_key = publish_tool({"keygen", "--secret-key", (dir / "update.key").string()});
        ASSERT_EQ(public_key.size(), 65u) << public_key;  // 64 hex digits and a line feed
        public_key.pop_back();
        auto started = test::start_nginx(dir / "server");
        ASSERT_TRUE(started) << error_text(started.error());
        server = std::move(*started);
    }

    void publish(std::string_view path, std::string_view bytes) {
        server.put("files/" + std::string(path), bytes);
        publish_tool({"sign", "--secret-key", (dir / "update.key").string(), "--site", server.www().string(),
                      "--client-version", "2.0.1"});
    }

    // One updater-only run: its line on standard output.
    std::string run_updater() {
        launch({{"VARDOZO_UPDATE_URL", fmt::format("http://127.0.0.1:{}/", server.port)},
                {"VARDOZO_UPDATE_KEY", public_key}},
               {"--run-auto-updater-only"});
        const auto status = wait_exit(30s * kTimeScale);
        EXPECT_EQ(status, std::optional<int>(0)) << log();
        return read_text_file(dir / "stdout.log");
    }
};

TEST_F(ClientUpdate, UpdaterOnlyRunInstallsWhatASignedManifestLists) {
    stage();
    start_server();
    publish("docs/notes.txt", "patch notes for 2.0.1\n");
    EXPECT_EQ(run_updater(), "[AutoUpdater CLI] Outcome: Synced { downloaded_files: 1, pruned_files: 0 }\n");
    EXPECT_EQ(read_text_file(run_dir / "docs" / "notes.txt"), "patch notes for 2.0.1\n");
    EXPECT_TRUE(std::filesystem::exists(run_dir / ".installed_manifest.json"));
    EXPECT_EQ(run_updater(), "[AutoUpdater CLI] Outcome: UpToDate\n");

    // A manifest changed after it was signed is never acted on, and the console names the refusal.
    publish("docs/notes.txt", "tampered\n");
    std::string manifest = read_text_file(server.www() / "manifest.json");
    const size_t version = manifest.find("2.0.1");
    ASSERT_NE(version, std::string::npos);
    manifest.replace(version, 5, "2.0.2");
    server.put("manifest.json", manifest);
    EXPECT_EQ(run_updater(), "[AutoUpdater CLI] Outcome: OfflineFallback\n");
    EXPECT_TRUE(log_has(fmt::format("[AutoUpdater] Manifest from update server 127.0.0.1:{} refused (manifest.json "
                                    "signature does not match the update key)",
                                    server.port)))
        << log();
    EXPECT_EQ(read_text_file(run_dir / "docs" / "notes.txt"), "patch notes for 2.0.1\n");
    expect_user_files_untouched();
}

}  // namespace
}  // namespace zo::e2e
