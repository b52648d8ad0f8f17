// The staged client's update run as a player's launcher starts it: an update server (nginx on
// loopback) with a signed manifest, the launcher with --run-auto-updater-only, and what lands in
// the install folder.
#include <gtest/gtest.h>
#include <sodium.h>

#include <fmt/format.h>

#include "e2e/client_fixture.h"
#include "render_engine/app/auto_updater/support/nginx_server.h"
#include "vfs_pack/blake3_hash.h"

namespace zo::e2e {
namespace {

std::string blake3_hex(std::string_view bytes) {
    Blake3Hasher h = blake3_new();
    blake3_update(h, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    std::string out;
    for (uint8_t b : blake3_finalize(h)) out += fmt::format("{:02x}", b);
    return out;
}

struct ClientUpdate : ClientEndToEnd {
    test::NginxServer server;
    std::array<uint8_t, 32> pk{};
    std::array<uint8_t, 64> sk{};

    void start_server() {
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(pk.data(), sk.data());
        auto started = test::start_nginx(dir / "server");
        ASSERT_TRUE(started) << error_text(started.error());
        server = std::move(*started);
    }

    void publish(std::string_view path, std::string_view bytes, bool sign = true) {
        const std::string json = fmt::format(
            R"({{"schemaVersion":"1","clientVersion":"2.0.1","generatedUnixMs":1,"files":[{{"path":"{}","size":{},"blake3":"{}"}}]}})",
            path, bytes.size(), blake3_hex(bytes));
        server.put("manifest.json", json);
        server.put("files/" + std::string(path), bytes);
        std::string sig(64, '\0');
        crypto_sign_detached(reinterpret_cast<uint8_t*>(sig.data()), nullptr,
                             reinterpret_cast<const uint8_t*>(json.data()), json.size(), sk.data());
        if (!sign) sig[0] = static_cast<char>(sig[0] ^ 1);
        server.put("manifest.json.sig", sig);
    }

    // One updater-only run: its line on standard output.
    std::string run_updater() {
        std::string key;
        for (uint8_t b : pk) key += fmt::format("{:02x}", b);
        launch({{"VARDOZO_UPDATE_URL", fmt::format("http://127.0.0.1:{}/", server.port)}, {"VARDOZO_UPDATE_KEY", key}},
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

    // A manifest whose signature does not hold is never acted on.
    publish("docs/notes.txt", "tampered\n", false);
    EXPECT_EQ(run_updater(), "[AutoUpdater CLI] Outcome: OfflineFallback\n");
    EXPECT_EQ(read_text_file(run_dir / "docs" / "notes.txt"), "patch notes for 2.0.1\n");
    expect_user_files_untouched();
}

}  // namespace
}  // namespace zo::e2e
