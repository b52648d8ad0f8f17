// The reader thread of one connection: reads the server's frames, checks and decrypts them, decodes
// one server packet per frame and queues it for the main loop. It ends at the first problem.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "net_protocol/frame_cipher.h"
#include "net_protocol/request_ledger.h"
#include "net_protocol/wire/server_record.h"
#include "platform/channel.h"
#include "platform/result.h"
#include "platform/tcp_socket.h"

namespace zo {

// Where frame bytes come from: one read into `out`, returning the count (0 at the end of the
// stream). The socket in the client; memory in the fuzz target.
using FrameByteSource = std::function<Result<size_t>(std::span<uint8_t> out)>;

// Why the frame loop ended. `queue_open` is false only when the received-packet queue was closed;
// `refused` is set when a frame failed its checks or its decode (not for a lost connection).
struct FrameLoopEnd {
    bool queue_open = true;
    Error error;
    bool refused = false;
};

// Filled by the reader thread; read by the connection thread while the connection stands and after
// joining the reader. The counters say what the connection thread cannot see itself: whether the
// realm sent anything at all, and whether it answered a sign-in (and how) or an enter-world.
struct ReaderJoinRecord {
    std::atomic<int> result{-1};  // -1: ended without a result, 0: false, 1: true
    std::atomic<uint64_t> packets{0};
    std::atomic<uint32_t> sign_in_answers{0};
    std::atomic<bool> last_sign_in_accepted{false};
    std::atomic<uint32_t> enter_answers{0};
    // The connection's requests that wait for their answers: written by the connection thread,
    // crossed off here before the main loop sees the answer.
    std::mutex ledger_mutex;
    RequestLedger ledger;
};

// Counts one received packet in `record`, notes it when it answers a sign-in or an enter-world, and
// crosses off the ledger's requests it answers.
void net_note_received(ReaderJoinRecord& record, const ServerPacket& packet);

// The frame loop alone, reading through a 64 KiB buffer in front of `source`; each packet is noted in
// `record` (when given) before the main loop can see it.
FrameLoopEnd net_read_frames(const FrameByteSource& source, const Sender<ServerPacket>& received, DirectionKeys& keys,
                             ReaderJoinRecord* record = nullptr);

// The thread body: false when it ended because the received-packet queue is closed, else true.
// A refused frame is logged in one line; any other ending says nothing.
bool net_reader_thread(Sender<ServerPacket> received, TcpSocket socket, std::shared_ptr<std::atomic<bool>> reader_alive,
                       DirectionKeys keys, ReaderJoinRecord* record = nullptr);

// The thread's entry routine: runs the body and stores its result in the join record.
void net_reader_thread_start(Sender<ServerPacket> received, TcpSocket socket,
                             std::shared_ptr<std::atomic<bool>> reader_alive, DirectionKeys keys,
                             std::shared_ptr<ReaderJoinRecord> join);

}  // namespace zo
