// A relay for tests between a client and a server on 127.0.0.1: it carries each connection through
// a link whose faults the test switches at any time, each direction on its own: a delay with
// jitter and spikes, bytes forwarded in small pieces, a bandwidth cap at either end (the reading end
// keeps the backlog with the sender, the forwarding end takes it all at once, as a proxy does), a
// hold (bytes read and kept, nothing forwarded), a stall (nothing read), a reset at a chosen frame or
// in its middle, periodic resets, and a reset of every connection it carries.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/result.h"
#include "platform/tcp_socket.h"

namespace zo::test {

// One direction of the link. Bytes keep their order whatever the settings.
struct RelayLink {
    std::atomic<int> delay_ms{0};
    std::atomic<int> jitter_ms{0};   // each piece of data is late by delay ± jitter
    std::atomic<int> max_piece{0};   // > 0: forwarded in writes of 1 to this many bytes
    // > 0: read at most this many bytes a second. The relay's receive buffer is small, so what
    // waits stays with the sender, as behind a slow link.
    std::atomic<int> bytes_per_second{0};
    std::atomic<bool> hold{false};  // read and keep what arrives, forward nothing until released
    std::atomic<bool> stall{false};  // read nothing: the sender's socket fills, its writes wait
    // > 0: read all that arrives at once (the sender sees it acknowledged) and forward at most this
    // many bytes a second, as a proxy or a carrier's buffer in front of a slow link does.
    std::atomic<int> forward_bytes_per_second{0};
    // This share of the pieces read (in percent) is late by spike_ms beyond the delay.
    std::atomic<int> spike_percent{0};
    std::atomic<int> spike_ms{0};
    // > 0: each connection is reset when the frame of this number (1 for the first after the
    // hello) reaches this end; in its middle (half its bytes forwarded) with reset_mid_frame.
    std::atomic<int> reset_at_frame{0};
    std::atomic<bool> reset_mid_frame{false};
    std::atomic<uint64_t> received{0};   // bytes read from the sender, over every connection
    std::atomic<uint64_t> forwarded{0};  // bytes written on, over every connection
};

struct RelayConnection;

struct Relay {
    TcpListener listener;
    SocketAddress target;
    RelayLink up;    // client to server
    RelayLink down;  // server to client
    std::atomic<bool> stop{false};
    std::atomic<int> reset_every_ms{0};  // > 0: each connection is reset this long after it began
    std::atomic<int> connections{0};  // connections taken so far
    std::atomic<int> resets{0};       // connections ended by a reset
    std::atomic<uint32_t> reset_generation{0};
    std::mutex mutex;
    std::vector<std::unique_ptr<RelayConnection>> carried;
    std::thread thread;

    std::string host = "127.0.0.1";
    std::string address() const { return host + ":" + std::to_string(listener.port); }
    ~Relay();
};

// Listens on a free port of `host` (an IPv4 address of this machine) and carries every connection
// to `target` ("a.b.c.d:port").
Result<std::unique_ptr<Relay>> start_relay(const std::string& target, const std::string& host = "127.0.0.1");

// Resets every connection the relay carries now (both ends get a reset, not a close) and returns
// once they are gone; later connections are carried as before.
void relay_reset(Relay& relay);

}  // namespace zo::test
