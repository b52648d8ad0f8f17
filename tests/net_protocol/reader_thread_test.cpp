#include "net_protocol/reader_thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "net_protocol/support/loopback_server.h"
#include "net_protocol/transport_constants.h"
#include "net_protocol/wire/wire_codec.h"
#include "net_protocol/wire/wire_samples.h"
#include "platform/log.h"

namespace zo {
namespace {

using namespace std::chrono_literals;

DirectionKeys fixed_keys() {
    DirectionKeys k;
    k.encryption_key.fill(0x11);
    k.mac_key.fill(0x22);
    return k;
}

std::vector<uint8_t> word(uint32_t w) {
    return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
            static_cast<uint8_t>(w >> 24)};
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Serves `bytes` in reads of at most `chunk` bytes, then the end of the stream.
FrameByteSource memory_source(const std::vector<uint8_t>& bytes, size_t chunk) {
    auto pos = std::make_shared<size_t>(0);
    return [&bytes, chunk, pos](std::span<uint8_t> out) -> Result<size_t> {
        const size_t n = std::min({out.size(), chunk, bytes.size() - *pos});
        if (n > 0) std::memcpy(out.data(), bytes.data() + *pos, n);
        *pos += n;
        return n;
    };
}

std::vector<ServerPacket> drain(Receiver<ServerPacket>& r) {
    std::vector<ServerPacket> out;
    while (auto p = r.try_recv()) out.push_back(std::move(*p));
    return out;
}

TEST(ReaderThread, BadFramesEndTheLoopWithNothingQueued) {
    DirectionKeys sealer = fixed_keys();
    const std::vector<uint8_t> one_byte = {7};
    const auto short_plaintext = *transport_seal_frame(sealer, one_byte);
    DirectionKeys other = fixed_keys();
    other.mac_key[3] ^= 1;
    const auto foreign = *transport_seal_frame(other, wire_encode(test::sample_packet("PLAYER_SYNC")));

    struct Case { const char* name; std::vector<uint8_t> bytes; std::string message; };
    const Case cases[] = {
        {"flag clear", word(0x00000019), std::string(kErrUnencryptedFrame)},
        {"body 24", word(0x80000018), std::string(kErrBodyLength) + "24"},
        {"body 8388633", word(0x80800019), std::string(kErrBodyLength) + "8388633"},
        {"body 0", word(0x80000000), std::string(kErrBodyLength) + "0"},
        {"1-byte plaintext", short_plaintext, std::string(kErrPacketDecode) + "InputEnded"},
        {"tampered", foreign, std::string(kErrMacFailed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [tx, rx] = make_channel<ServerPacket>();
        DirectionKeys keys = fixed_keys();
        const auto end = net_read_frames(memory_source(c.bytes, 4096), tx, keys);
        EXPECT_TRUE(end.queue_open);
        EXPECT_EQ(end.error.message, c.message);
        EXPECT_TRUE(drain(rx).empty());
    }
}

TEST(ReaderThread, FramesInOneReadArriveInOrderAndTrailingBytesAreIgnored) {
    DirectionKeys sealer = fixed_keys();
    std::vector<uint8_t> stream;
    append(stream, *transport_seal_frame(sealer, wire_encode(test::sample_packet("FIRST", "a"))));
    auto with_tail = wire_encode(test::sample_packet("SECOND", "b"));
    append(with_tail, {0xde, 0xad, 0xbe, 0xef});
    append(stream, *transport_seal_frame(sealer, with_tail));
    // Whole stream at once, and one byte per read (a dribbling peer).
    for (size_t chunk : {size_t{1} << 20, size_t{1}}) {
        SCOPED_TRACE(chunk);
        auto [tx, rx] = make_channel<ServerPacket>();
        DirectionKeys keys = fixed_keys();
        const auto end = net_read_frames(memory_source(stream, chunk), tx, keys);
        EXPECT_TRUE(end.queue_open);
        const auto packets = drain(rx);
        ASSERT_EQ(packets.size(), 2u);
        EXPECT_EQ(packets[0], test::sample_packet("FIRST", "a"));
        EXPECT_EQ(packets[1], test::sample_packet("SECOND", "b"));
        EXPECT_EQ(keys.sequence, 2u);
    }
}

TEST(ReaderThread, ReplayedFrameEndsTheLoopAfterTheOriginal) {
    DirectionKeys sealer = fixed_keys();
    const auto frame = *transport_seal_frame(sealer, wire_encode(test::sample_packet("ONCE")));
    std::vector<uint8_t> stream = frame;
    append(stream, frame);
    auto [tx, rx] = make_channel<ServerPacket>();
    DirectionKeys keys = fixed_keys();
    const auto end = net_read_frames(memory_source(stream, 4096), tx, keys);
    EXPECT_EQ(end.error.message, kErrSequenceMismatch);
    EXPECT_EQ(drain(rx).size(), 1u);
}

// One authentic 8 MiB frame whose record would need about 240 MiB once decoded: a decode error,
// so the connection ends and is made again, like any other bad frame.
TEST(ReaderThread, FrameOverTheDecodeCapEndsTheLoop) {
    DirectionKeys sealer = fixed_keys();
    const auto frame = transport_seal_frame(sealer, test::ground_loot_flood_body(8'388'608 / 18 - 8));
    ASSERT_TRUE(frame);
    auto [tx, rx] = make_channel<ServerPacket>();
    DirectionKeys keys = fixed_keys();
    const auto end = net_read_frames(memory_source(*frame, 1 << 20), tx, keys);
    EXPECT_TRUE(end.queue_open);
    EXPECT_EQ(end.error.message, std::string(kErrPacketDecode) + "AllocationLimit");
    EXPECT_TRUE(drain(rx).empty());
}

// Running out of memory anywhere in the loop is a lost connection (the reader still reports true,
// so the connection thread reconnects), never an abnormal end of the thread.
TEST(ReaderThread, AllocationFailureEndsTheLoopLikeALostConnection) {
    DirectionKeys sealer = fixed_keys();
    const auto stream = *transport_seal_frame(sealer, wire_encode(test::sample_packet("FIRST")));
    struct Case { const char* name; size_t fail_at_read; size_t packets; };
    const Case cases[] = {{"first read", 0, 0}, {"after one frame", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t reads = 0;
        const auto inner = memory_source(stream, 1 << 20);
        const FrameByteSource source = [&](std::span<uint8_t> out) -> Result<size_t> {
            if (reads++ == c.fail_at_read) throw std::bad_alloc();
            return inner(out);
        };
        auto [tx, rx] = make_channel<ServerPacket>();
        DirectionKeys keys = fixed_keys();
        const auto end = net_read_frames(source, tx, keys);
        EXPECT_TRUE(end.queue_open);
        EXPECT_EQ(end.error.message, "out of memory");
        EXPECT_EQ(drain(rx).size(), c.packets);
    }
}

// A connected pair of loopback sockets: the client end and the server end.
std::pair<TcpSocket, TcpSocket> socket_pair() {
    auto listener = tcp_listen_loopback(0);
    EXPECT_TRUE(listener);
    auto client = tcp_connect(loopback_socket_address(listener->port), 1000ms);
    EXPECT_TRUE(client);
    auto server = tcp_accept(*listener, 1000ms);
    EXPECT_TRUE(server);
    return {std::move(*client), std::move(*server)};
}

// Log lines while it lives (the sink is called under the log's own lock).
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        set_log_sink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { set_log_sink({}); }
};

// A server record holding a number past its field's width: type "CHAT_MESSAGE", map id 0, then a
// map instance (unsigned 32-bit) whose varint's fifth byte is 0x1F, more than the four bits left.
const std::vector<uint8_t> kMapInstancePastItsWidth = {0x0C, 'C', 'H', 'A', 'T', '_', 'M', 'E', 'S', 'S', 'A', 'G',
                                                       'E',  0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0x00, 0x00, 0x00};

// The frame is refused with one log line naming why; the record before it stays queued and the one
// after it is never read (the connection ends there). The end of a stream logs nothing.
TEST(ReaderThread, ARefusedRecordLogsOneLineAndKeepsWhatCameBefore) {
    DirectionKeys sealer = fixed_keys();
    std::vector<uint8_t> stream = *transport_seal_frame(sealer, wire_encode(test::sample_packet("BEFORE")));
    append(stream, *transport_seal_frame(sealer, kMapInstancePastItsWidth));
    append(stream, *transport_seal_frame(sealer, wire_encode(test::sample_packet("AFTER"))));
    auto [client, server] = socket_pair();
    ASSERT_TRUE(tcp_write_all(server, stream));
    auto [tx, rx] = make_channel<ServerPacket>();
    auto alive = std::make_shared<std::atomic<bool>>(true);
    LogCapture log;
    EXPECT_TRUE(net_reader_thread(tx, std::move(client), alive, fixed_keys()));
    const auto got = drain(rx);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].packet_type, "BEFORE");
    EXPECT_THAT(log.lines, testing::ElementsAre("[Net] Refused a frame from the server; connecting again: "
                                                "Failed to decode server packet: VarintOverflow"));

    auto [quiet_client, quiet_server] = socket_pair();
    tcp_close(quiet_server);
    log.lines.clear();
    EXPECT_TRUE(net_reader_thread(tx, std::move(quiet_client), alive, fixed_keys()));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(ReaderThread, EndOfStreamMidBodyEndsWithTrue) {
    auto [client, server] = socket_pair();
    DirectionKeys sealer = fixed_keys();
    auto frame = *transport_seal_frame(sealer, wire_encode(test::sample_packet("CUT")));
    frame.erase(frame.end() - 5, frame.end());
    ASSERT_TRUE(tcp_write_all(server, frame));
    tcp_close(server);
    auto [tx, rx] = make_channel<ServerPacket>();
    auto alive = std::make_shared<std::atomic<bool>>(true);
    EXPECT_TRUE(net_reader_thread(tx, std::move(client), alive, fixed_keys()));
    EXPECT_FALSE(alive->load());
    EXPECT_TRUE(drain(rx).empty());
}

TEST(ReaderThread, DroppedReceiverEndsWithFalse) {
    auto [client, server] = socket_pair();
    DirectionKeys sealer = fixed_keys();
    ASSERT_TRUE(tcp_write_all(server, *transport_seal_frame(sealer, wire_encode(test::sample_packet("LATE")))));
    auto [tx, rx] = make_channel<ServerPacket>();
    rx.reset();
    auto alive = std::make_shared<std::atomic<bool>>(true);
    EXPECT_FALSE(net_reader_thread(tx, std::move(client), alive, fixed_keys()));
    EXPECT_FALSE(alive->load());
}

TEST(ReaderThread, ShutdownThroughADuplicateEndsABlockedRead) {
    auto [client, server] = socket_pair();
    auto duplicate = tcp_duplicate(client);
    ASSERT_TRUE(duplicate);
    auto [tx, rx] = make_channel<ServerPacket>();
    auto alive = std::make_shared<std::atomic<bool>>(true);
    auto join = std::make_shared<ReaderJoinRecord>();
    std::thread reader(net_reader_thread_start, tx, std::move(client), alive, fixed_keys(), join);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(alive->load());
    tcp_shutdown(*duplicate);
    reader.join();
    EXPECT_EQ(join->result.load(), 1);
    EXPECT_FALSE(alive->load());
}

}  // namespace
}  // namespace zo
