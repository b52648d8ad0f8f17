#include "render_engine/app/auto_updater/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/file_io.h"
#include "platform/tcp_resolver.h"
#include "render_engine/app/auto_updater/support/http_script_server.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::http_response;
using test::read_request;
using test::send;

std::span<const uint8_t> bytes_of(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }
std::string text_of(std::span<const uint8_t> b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// Feeds the text in pieces of the given sizes (the rest in one piece) and parses the head.
HttpHeadResult parse_in_pieces(std::string_view text, std::vector<size_t> pieces = {}) {
    HttpHeadScanner scanner;
    size_t at = 0;
    pieces.push_back(text.size());
    for (size_t n : pieces) {
        n = std::min(n, text.size() - at);
        const HttpHeadScan scan = http_head_feed(scanner, bytes_of(text.substr(at, n)));
        at += n;
        if (scan == HttpHeadScan::TooLarge) return std::unexpected(HttpHeadError{false, "too large"});
        if (scan == HttpHeadScan::Complete) return http_head_parse(scanner);
    }
    return http_head_parse(scanner);
}

TEST(HttpHead, FindsTheHeadHoweverTheReadsSplitIt) {
    // The head is 51 bytes; its blank line starts at byte 47.
    const std::string response = "HTTP/1.1 206 Partial Content\r\nContent-Length: 5\r\n\r\nhello";
    const struct Case {
        std::vector<size_t> pieces;
        const char* body_prefix;
    } cases[] = {
        {{47}, "hello"},
        {{49}, "hello"},
        {{50}, "hello"},
        {{46, 1, 1, 1, 1}, "hello"},
        {std::vector<size_t>(60, 1), ""},  // complete at byte 51: the body is the caller's next read
        {{53}, "he"},  // the body begins in the read that ends the head
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pieces.size() == 1 ? std::to_string(c.pieces[0]) : "pieces");
        const auto head = parse_in_pieces(response, c.pieces);
        ASSERT_TRUE(head) << head.error().message;
        EXPECT_EQ(head->status, 206);
        EXPECT_EQ(head->content_length, 5u);
        EXPECT_FALSE(head->connection_close);
        EXPECT_EQ(text_of(head->body_prefix), c.body_prefix);
    }
}

TEST(HttpHead, ParsesStatusAndHeaders) {
    const struct Case {
        const char* name;
        std::string head;
        uint16_t status;
        std::optional<uint64_t> length;
        bool close;
    } cases[] = {
        {"HTTP/1.0 closes", "HTTP/1.0 200 OK\r\n\r\n", 200, std::nullopt, true},
        {"close among tokens", "HTTP/1.1 200 OK\r\nConnection: Keep-Alive, Close\r\n\r\n", 200, std::nullopt, true},
        {"keep-alive", "HTTP/1.1 200 OK\r\nconnection: keep-alive\r\n\r\n", 200, std::nullopt, false},
        {"capitals and spaces", "HTTP/1.1 200 OK\r\nCONTENT-LENGTH:  42 \r\n\r\n", 200, 42, false},
        {"plus sign", "HTTP/1.1 +204 No Content\r\nContent-Length: +0\r\n\r\n", 204, 0, false},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: 4x\r\n\r\n", 200, std::nullopt, false},
        {"later length wins", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 200, 2, false},
        {"invalid later length", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: x\r\n\r\n", 200,
         std::nullopt, false},
        {"lines without colon", "HTTP/1.1 200 OK\r\nnonsense\r\nTransfer-Encoding: chunked\r\n\r\n", 200,
         std::nullopt, false},
        {"no reason phrase", "HTTP/1.1 404\r\n\r\n", 404, std::nullopt, false},
        {"u64 length", "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551615\r\n\r\n", 200, UINT64_MAX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto head = parse_in_pieces(c.head);
        ASSERT_TRUE(head) << head.error().message;
        EXPECT_EQ(head->status, c.status);
        EXPECT_EQ(head->content_length, c.length);
        EXPECT_EQ(head->connection_close, c.close);
        EXPECT_TRUE(head->body_prefix.empty());
    }
}

TEST(HttpHead, RefusesBrokenStatusLines) {
    const struct Case {
        std::string head;
        const char* message;
    } cases[] = {
        {"HTTP/1.1 2x0 OK\r\n\r\n", "malformed HTTP status 'HTTP/1.1 2x0 OK'"},
        {"HTTP/1.1 65536 Big\r\n\r\n", "malformed HTTP status 'HTTP/1.1 65536 Big'"},
        {"HTTP/1.1\r\n\r\n", "malformed HTTP status 'HTTP/1.1'"},
        {"HTTP/1.1 -1 No\r\n\r\n", "malformed HTTP status 'HTTP/1.1 -1 No'"},
        {"\r\nHTTP/1.1 200 OK\r\n\r\n", "missing status line"},
        {"\r\n\r\n", "missing status line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const auto head = parse_in_pieces(c.head);
        ASSERT_FALSE(head);
        EXPECT_EQ(head.error().message, c.message);
        EXPECT_FALSE(head.error().nothing_received);
    }
}

TEST(HttpHead, StopsAt64KiBWithoutABlankLine) {
    HttpHeadScanner scanner;
    const std::string filler(65536, 'a');
    EXPECT_EQ(http_head_feed(scanner, bytes_of(filler)), HttpHeadScan::NeedMore);
    EXPECT_EQ(http_head_feed(scanner, bytes_of("b")), HttpHeadScan::TooLarge);
    // A blank line inside the same big read still wins.
    HttpHeadScanner late;
    const std::string big = "HTTP/1.1 200 OK\r\nX: " + std::string(65000, 'x') + "\r\n\r\n" + std::string(2000, 'y');
    ASSERT_EQ(http_head_feed(late, bytes_of(big)), HttpHeadScan::Complete);
    EXPECT_EQ(http_head_parse(late)->body_prefix.size(), 2000u);
}

TEST(HttpRequests, TextsMatchTheWireFormat) {
    EXPECT_EQ(manifest_request_text("updates.example"),
              "GET /manifest.json HTTP/1.1\r\nHost: updates.example\r\nAccept: application/json\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(range_probe_request_text("packs/a b.zpak", "10.0.0.1"),
              "GET /files/packs/a%20b.zpak HTTP/1.1\r\nHost: 10.0.0.1\r\nRange: bytes=0-0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(range_request_text("x", "h", 4194304, 8388607),
              "GET /files/x HTTP/1.1\r\nHost: h\r\nRange: bytes=4194304-8388607\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_EQ(whole_file_request_text("x", "h"), "GET /files/x HTTP/1.1\r\nHost: h\r\nConnection: keep-alive\r\n\r\n");
    // An IPv6 literal is bracketed in the Host header (never the port).
    EXPECT_EQ(http_host_value("::1"), "[::1]");
    EXPECT_EQ(http_host_value("fe80::1%eth0"), "[fe80::1%eth0]");
    EXPECT_THAT(whole_file_request_text("x", "::1"), HasSubstr("\r\nHost: [::1]\r\n"));
}

TEST(HttpRequests, EncodesPathsByteByByte) {
    const struct Case {
        std::string path;
        const char* encoded;
    } cases[] = {
        {"packs/My File.zpak", "packs/My%20File.zpak"},
        {"\xC3\x9C" "ber/x", "%C3%9Cber/x"},
        {"AZaz09/-._~", "AZaz09/-._~"},
        {"a//b/", "a//b/"},
        {"100%?#&+\\", "100%25%3F%23%26%2B%5C"},
        {std::string("a\0b\r\n", 5), "a%00b%0D%0A"},
    };
    for (const auto& c : cases) EXPECT_EQ(encode_url_path(c.path), c.encoded) << c.path;
}

// A complete response with a body and its Content-Length.
std::string ok_with(std::string_view status, std::string_view body, std::vector<std::string> extra = {}) {
    extra.push_back("Content-Length: " + std::to_string(body.size()));
    return http_response(status, std::move(extra), body);
}

std::string manifest_of_size(size_t size) {
    std::string text = R"({"schemaVersion":"1","generatedUnixMs":5,"files":[],"pad":")";
    text.append(size - text.size() - 2, 'p');
    text += "\"}";
    return text;
}

TEST(HttpClient, FetchesTheManifestUpTo16MiB) {
    const std::string exact = manifest_of_size(kMaxManifestBytes);
    const std::string over = manifest_of_size(kMaxManifestBytes + 1);
    auto server = test::start_http_script_server({
        {read_request(), send(ok_with("200 OK", exact))},
        {read_request(), send(http_response("200 OK", {"Connection: close"}, over))},
        {read_request(), send(ok_with("200 OK", over))},
    });
    const auto accepted = fetch_update_manifest("127.0.0.1", server->port());
    ASSERT_TRUE(accepted) << error_text(accepted.error());
    EXPECT_EQ(accepted->generatedUnixMs, 5u);
    for (int i = 0; i < 2; ++i) {
        const auto refused = fetch_update_manifest("127.0.0.1", server->port());
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "manifest.json exceeded 16 MiB");
    }
    EXPECT_THAT(server->received()[0], StartsWith("GET /manifest.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
}

TEST(HttpClient, ReportsEveryManifestFailure) {
    const std::string good = manifest_of_size(200);
    auto server = test::start_http_script_server({
        {read_request(), send(ok_with("404 Not Found", "gone"))},
        {read_request(), send(http_response("200 OK", {"Content-Length: 300"}, good))},
        {read_request(), send(http_response("200 OK", {"Transfer-Encoding: chunked"}, "c8\r\n" + good + "\r\n0\r\n\r\n"))},
        {read_request(), send("HTTP/1.1 200 OK\r\nContent-Le")},
        {read_request()},
        {read_request(), send("HTTP/1.1 2x0 OK\r\n\r\n")},
        // Part of the body, a pause (the client is waiting in its next read), then a reset.
        {read_request(), send(http_response("200 OK", {"Content-Length: 300"}, "{")), test::sleep_for(100ms),
         test::reset()},
    });
    const std::vector<std::string> expected = {
        "HTTP 404 for /manifest.json",
        "truncated manifest (200 / 300 bytes)",
        "parse manifest.json: expected an object or an array at byte 0",
        "unexpected EOF reading HTTP header",
        "unexpected EOF reading HTTP header",
        "malformed HTTP status 'HTTP/1.1 2x0 OK'",
        "read manifest body: Connection reset by peer",
    };
    for (const auto& message : expected) {
        const auto m = fetch_update_manifest("127.0.0.1", server->port());
        ASSERT_FALSE(m);
        EXPECT_EQ(m.error().message, message);
    }
}

TEST(HttpClient, ConnectFailuresCarryTheirTexts) {
    // A port nobody listens on: the listener is closed before the connect.
    uint16_t port = 0;
    {
        auto l = tcp_listen_loopback(0);
        ASSERT_TRUE(l);
        port = l->port;
    }
    const auto refused = http_connect("127.0.0.1", port, 1800);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Connection refused");

    const auto unresolved = http_connect("no-such-host.invalid", 80, 1800);
    ASSERT_FALSE(unresolved);
    EXPECT_THAT(unresolved.error().message, StartsWith("resolve no-such-host.invalid:80: "));
    const auto v6 = http_connect("::zz", 80, 1800);
    ASSERT_FALSE(v6);
    EXPECT_THAT(v6.error().message, StartsWith("resolve [::zz]:80: "));
}

TEST(HttpClient, ConnectionsCarryTheirTimeOuts) {
    auto listener = tcp_listen_loopback(0);
    ASSERT_TRUE(listener);
    const auto socket = http_connect("127.0.0.1", listener->port, 1800);
    ASSERT_TRUE(socket) << error_text(socket.error());
    const auto options = tcp_read_options(*socket);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->recv_timeout, 45000ms);
    EXPECT_EQ(options->send_timeout, 12000ms);
    EXPECT_TRUE(options->nodelay);
}

TEST(HttpClient, StalledAndSlowHeads) {
    auto server = test::start_http_script_server({
        {read_request(), send("HTTP/1.1 200 OK\r\n"), test::await_close()},
        {read_request(), test::await_close()},
        {read_request(), test::dribble("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 5ms)},
        {read_request(), send(std::string(65537, 'h')), test::await_close()},
    });
    const auto exchange = [&](std::chrono::milliseconds timeout) {
        auto s = http_connect("127.0.0.1", server->port(), 1800);
        EXPECT_TRUE(s);
        // The read time-out is what ends a stall; a short one keeps the test fast.
        EXPECT_TRUE(tcp_set_recv_timeout(*s, timeout));
        EXPECT_TRUE(tcp_write_all(*s, bytes_of(manifest_request_text("127.0.0.1"))));
        return read_http_response_head(*s);
    };
    const auto part = exchange(300ms);
    ASSERT_FALSE(part);
    EXPECT_EQ(part.error().message, "read header: Resource temporarily unavailable");
    EXPECT_FALSE(part.error().nothing_received);
    const auto none = exchange(300ms);
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error().nothing_received);
    // A server that is slow but keeps sending is waited for: the limit is per read.
    const auto slow = exchange(300ms);
    ASSERT_TRUE(slow) << slow.error().message;
    EXPECT_EQ(slow->content_length, 0u);
    const auto endless = exchange(5000ms);
    ASSERT_FALSE(endless);
    EXPECT_EQ(endless.error().message, "HTTP header exceeded 64 KiB");
}

TEST(HttpClient, RangesMustMatchExactly) {
    auto server = test::start_http_script_server({
        {read_request(), send(ok_with("206 Partial Content", ""))},
        {read_request(), send(http_response("206 Partial Content", {"Connection: close"}, "x"))},
        {read_request(), send(ok_with("200 OK", "x"))},
        {read_request(), send(http_response("206 Partial Content", {"Content-Length: 4"}, "ab"))},
        {read_request(), send(http_response("206 Partial Content", {"Transfer-Encoding: chunked"}, "1\r\nx\r\n0\r\n\r\n"))},
        {read_request(), send(http_response("206 Partial Content", {"Content-Length: 4"}, "ab")), test::sleep_for(100ms),
         test::reset()},
    });
    UpdateEndpoint endpoint = new_update_endpoint("127.0.0.1", server->port());
    const std::vector<std::string> expected = {
        "Range Content-Length Some(0) != requested 1 for packs/a.zpak",
        "Range Content-Length None != requested 1 for packs/a.zpak",
        "HTTP 200 (expected 206) for range 7..7 of packs/a.zpak",
        "incomplete range 7..10 for packs/a.zpak (2 / 4 B)",
    };
    EXPECT_EQ(fetch_remote_range(endpoint, "packs/a.zpak", 7, 1).error().message, expected[0]);
    EXPECT_EQ(fetch_remote_range(endpoint, "packs/a.zpak", 7, 1).error().message, expected[1]);
    EXPECT_EQ(fetch_remote_range(endpoint, "packs/a.zpak", 7, 1).error().message, expected[2]);
    EXPECT_EQ(fetch_remote_range(endpoint, "packs/a.zpak", 7, 4).error().message, expected[3]);
    EXPECT_EQ(fetch_remote_range(endpoint, "packs/a.zpak", 7, 1).error().message, expected[1]);
    EXPECT_EQ(fetch_remote_range(endpoint, "packs/a.zpak", 7, 4).error().message,
              "range read packs/a.zpak: Connection reset by peer");
    EXPECT_FALSE(endpoint.kept_alive);  // every error path closes
    EXPECT_THAT(server->received()[0], HasSubstr("Range: bytes=7-7\r\nConnection: keep-alive\r\n"));
}

TEST(HttpClient, AnIdleConnectionClosedByTheServerCostsOneReconnect) {
    auto server = test::start_http_script_server({
        // Answers one range with the body split from its head, keeps the connection, then closes
        // it while idle.
        {read_request(), send("HTTP/1.1 206 Partial Content\r\nContent-Length: 6\r\n\r\nab"), test::sleep_for(20ms),
         send("cdef")},
        {read_request(), send(ok_with("206 Partial Content", "ghij"))},
        // Closes after part of a head: that is an error, not a reconnect.
        {read_request(), send("HTTP/1.1 206 Part"), test::reset()},
    });
    UpdateEndpoint endpoint = new_update_endpoint("127.0.0.1", server->port());
    const auto first = fetch_remote_range(endpoint, "a", 0, 6);
    ASSERT_TRUE(first) << error_text(first.error());
    EXPECT_EQ(text_of(*first), "abcdef");
    EXPECT_TRUE(endpoint.kept_alive);
    const auto second = fetch_remote_range(endpoint, "a", 6, 4);
    ASSERT_TRUE(second) << error_text(second.error());
    EXPECT_EQ(text_of(*second), "ghij");
    EXPECT_EQ(server->accepted.load(), 2);

    // The kept connection now meets a server that sends a partial head and resets.
    const auto third = fetch_remote_range(endpoint, "a", 0, 1);
    ASSERT_FALSE(third);
    EXPECT_EQ(server->accepted.load(), 3);
    EXPECT_THAT(third.error().message, StartsWith("read header: "));
}

TEST(HttpClient, PartFilesAreCreatedAtFullLengthAndWrittenByOffset) {
    test::TempDir dir;
    const fs::path part = dir / "x.update_part";
    const fs::path victim = dir / "victim";
    ASSERT_TRUE(write_file_atomic(victim, std::string_view("keep me")));
    // A link planted at the part name is replaced, never written through.
    fs::create_symlink(victim, part);

    auto file = create_shared_part_file(part, 10);
    ASSERT_TRUE(file) << error_text(file.error());
    ASSERT_TRUE(part_write_all_at(*file, bytes_of("CD"), 2));
    ASSERT_TRUE(part_write_all_at(*file, bytes_of("J"), 9));
    ASSERT_TRUE(part_write_all_at(*file, {}, 4));
    close_file(*file);
    EXPECT_EQ(read_file_text(part).value(), std::string("\0\0CD\0\0\0\0\0J", 10));
    EXPECT_EQ(read_file_text(victim).value(), "keep me");
    EXPECT_FALSE(fs::is_symlink(part));

    const auto in_missing = create_shared_part_file(dir / "no" / "x.update_part", 10);
    ASSERT_FALSE(in_missing);
    EXPECT_EQ(in_missing.error().message,
              "create shared part " + (dir / "no" / "x.update_part").string() + ": No such file or directory");
    const auto huge = create_shared_part_file(part, UINT64_MAX);
    ASSERT_FALSE(huge);
    EXPECT_THAT(huge.error().message, StartsWith("preallocate " + part.string() + " (18446744073709551615 B): "));

    const auto read_only = open_read_only_file(part);
    ASSERT_TRUE(read_only);
    const WritableFile wrong(::dup(read_only->fd));  // a handle opened for reading only
    const auto failed = part_write_all_at(wrong, bytes_of("x"), 3);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "seek_write @3: Bad file descriptor");
}

}  // namespace
}  // namespace zo
