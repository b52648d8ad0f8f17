// The update HTTP client against a real server (nginx on loopback).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/tcp_resolver.h"
#include "render_engine/app/auto_updater/file_verification.h"
#include "render_engine/app/auto_updater/http_client.h"
#include "render_engine/app/auto_updater/support/nginx_server.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string served_pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return s;
}

std::string body_text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

constexpr std::string_view kPackPath = "packs/My File \xC3\x9C.zpak";
constexpr std::string_view kPackUrl = "/files/packs/My%20File%20%C3%9C.zpak";

struct NginxFixture : ::testing::Test {
    test::TempDir dir;
    test::NginxServer server;
    std::string pack = served_pattern(3 * 1048576 + 5);

    void start(test::NginxOptions options = {}) {
        auto started = test::start_nginx(dir.path, options);
        ASSERT_TRUE(started) << error_text(started.error());
        server = std::move(*started);
        server.put("manifest.json",
                   R"({"schemaVersion":"1","clientVersion":"2.1.0","generatedUnixMs":1700000000000,"files":[)"
                   R"({"path":"packs/My File Ü.zpak","size":3145733,"blake3":"726f527c5523cee7abf53def384762714ad09555a7b3dbe0df17cbfaf1479ccb"}]})");
        server.put("files/" + std::string(kPackPath), pack);
    }
};

// Starts nginx in the constructor's place; gtest fixtures cannot take the move otherwise.
struct Nginx : NginxFixture {
    void SetUp() override { start(); }
};

TEST_F(Nginx, FetchesTheManifest) {
    const auto manifest = fetch_update_manifest("127.0.0.1", server.port);
    ASSERT_TRUE(manifest) << error_text(manifest.error());
    EXPECT_EQ(manifest->clientVersion, "2.1.0");
    EXPECT_EQ(manifest->generatedUnixMs, 1700000000000u);
    ASSERT_EQ(manifest->files.size(), 1u);
    EXPECT_EQ(manifest->files[0].path, kPackPath);
    EXPECT_EQ(manifest->files[0].size, pack.size());

    const auto none = fetch_update_manifest("localhost", server.port == 1 ? 2 : 1);
    EXPECT_FALSE(none);
}

TEST_F(Nginx, FetchesRangesOverOneKeptConnection) {
    UpdateEndpoint endpoint = new_update_endpoint("127.0.0.1", server.port);
    const struct Range {
        uint64_t first, length;
    } ranges[] = {{0, 1}, {1048576, 1048576}, {pack.size() - 1, 1}, {5, 4194304 - 5}};
    for (size_t i = 0; i < 3; ++i) {
        const auto bytes = fetch_remote_range(endpoint, kPackPath, ranges[i].first, ranges[i].length);
        ASSERT_TRUE(bytes) << error_text(bytes.error());
        EXPECT_EQ(body_text(*bytes), pack.substr(ranges[i].first, ranges[i].length));
    }
    // nginx clips a range past the end and says so in Content-Length: the exact-length rule refuses it.
    const auto past = fetch_remote_range(endpoint, kPackPath, ranges[3].first, ranges[3].length);
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error().message,
              "Range Content-Length Some(3145728) != requested 4194299 for packs/My File \xC3\x9C.zpak");
    const auto missing = fetch_remote_range(endpoint, "packs/none.zpak", 0, 1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "HTTP 404 (expected 206) for range 0..0 of packs/none.zpak");

    // "<connection> <request on it> <status> <request line>": the first three on one connection.
    const auto log = server.access_log(5);
    ASSERT_EQ(log.size(), 5u);
    const std::string conn = log[0].substr(0, log[0].find(' '));
    EXPECT_EQ(log[0], conn + " 1 206 \"GET " + std::string(kPackUrl) + " HTTP/1.1\"");
    EXPECT_THAT(log[1], StartsWith(conn + " 2 206 "));
    EXPECT_THAT(log[2], StartsWith(conn + " 3 206 "));
}

TEST_F(Nginx, StripesAssembleIntoTheFileTheManifestNames) {
    const std::filesystem::path part = dir / "assembled.update_part";
    auto file = create_shared_part_file(part, pack.size());
    ASSERT_TRUE(file) << error_text(file.error());
    UpdateEndpoint endpoint = new_update_endpoint("127.0.0.1", server.port);
    // Stripes fetched out of order land at their offsets.
    for (const uint64_t offset : {2097152ull, 0ull, 1048576ull, 3145728ull}) {
        const uint64_t length = std::min<uint64_t>(1048576, pack.size() - offset);
        const auto bytes = fetch_remote_range(endpoint, kPackPath, offset, length);
        ASSERT_TRUE(bytes) << error_text(bytes.error());
        ASSERT_TRUE(part_write_all_at(*file, *bytes, offset));
    }
    close_file(*file);
    const auto hashed = hash_file_blake3(part);
    ASSERT_TRUE(hashed);
    // The digest b3sum gives for this pattern (see the hashing tests).
    EXPECT_EQ(hashed->blake3, "726f527c5523cee7abf53def384762714ad09555a7b3dbe0df17cbfaf1479ccb");
}

TEST_F(Nginx, TheRangeProbeIsAnsweredWithOneByte) {
    auto socket = http_connect("127.0.0.1", server.port, kManifestConnectTimeoutMs);
    ASSERT_TRUE(socket);
    const std::string request = range_probe_request_text(kPackPath, "127.0.0.1");
    ASSERT_TRUE(tcp_write_all(*socket, std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size())));
    const auto head = read_http_response_head(*socket);
    ASSERT_TRUE(head) << head.error().message;
    EXPECT_EQ(head->status, 206);
    EXPECT_EQ(head->content_length, 1u);
    EXPECT_TRUE(head->connection_close);
}

struct NginxShortKeepAlive : NginxFixture {
    void SetUp() override { start({.keepalive_timeout = "300ms"}); }
};

TEST_F(NginxShortKeepAlive, AConnectionClosedWhileIdleIsReopenedSilently) {
    UpdateEndpoint endpoint = new_update_endpoint("127.0.0.1", server.port);
    ASSERT_TRUE(fetch_remote_range(endpoint, kPackPath, 0, 16));
    ASSERT_TRUE(endpoint.kept_alive);
    std::this_thread::sleep_for(800ms);  // nginx closes the idle connection after 300 ms
    const auto again = fetch_remote_range(endpoint, kPackPath, 16, 16);
    ASSERT_TRUE(again) << error_text(again.error());
    EXPECT_EQ(body_text(*again), pack.substr(16, 16));
    const auto log = server.access_log(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].substr(0, log[0].find(' ')), log[1].substr(0, log[1].find(' ')));
    EXPECT_THAT(log[1], HasSubstr(" 1 206 "));
}

struct NginxIpv6 : NginxFixture {
    void SetUp() override {
        // Machines without an IPv6 loopback cannot run this case at all.
        if (!resolve_socket_addresses("::1", 80)) GTEST_SKIP() << "no IPv6 loopback";
        start({.listen_ipv6 = true});
    }
};

TEST_F(NginxIpv6, AnIpv6HostIsBracketedInTheHostHeader) {
    const auto manifest = fetch_update_manifest("::1", server.port);
    ASSERT_TRUE(manifest) << error_text(manifest.error());
    EXPECT_EQ(manifest->files.size(), 1u);

    // The unbracketed form a server must refuse (RFC 7230 5.4): nginx answers 400.
    auto socket = http_connect("::1", server.port, kManifestConnectTimeoutMs);
    ASSERT_TRUE(socket);
    const std::string bare = "GET /manifest.json HTTP/1.1\r\nHost: ::1\r\nConnection: close\r\n\r\n";
    ASSERT_TRUE(tcp_write_all(*socket, std::span(reinterpret_cast<const uint8_t*>(bare.data()), bare.size())));
    const auto head = read_http_response_head(*socket);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 400);
}

}  // namespace
}  // namespace zo
