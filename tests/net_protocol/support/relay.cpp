#include "net_protocol/support/relay.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <random>
#include <span>
#include <thread>

#include "platform/tcp_wait.h"

namespace zo::test {

using namespace std::chrono_literals;
using RelayClock = std::chrono::steady_clock;

namespace {

constexpr auto kRelayAcceptWait = 100ms;
constexpr auto kRelayConnectWait = 2000ms;
constexpr auto kRelaySliceWait = 1ms;  // each side is looked at this often while nothing moves
constexpr auto kRelayCutSettle = 200ms;  // how long the bytes before a cut may take to be read
constexpr size_t kRelayReadChunk = 16384;
// What the kernel may keep for the relay before the sender has to wait (it doubles the figure).
constexpr int kRelayReceiveBuffer = 2048;
// Both directions open with a 56-byte hello; frames follow, each a length word (its top bit the
// encrypted flag) and the body.
constexpr uint64_t kRelayHelloSize = 56;
constexpr uint32_t kRelayFrameFlag = 0x80000000u;

struct RelayChunk {
    RelayClock::time_point due;
    std::vector<uint8_t> bytes;
    size_t done = 0;
};

// One direction of one connection: what was read and is not forwarded yet.
struct RelayFlow {
    RelayLink& link;
    TcpSocket& from;
    TcpSocket& to;
    std::deque<RelayChunk> chunks;
    RelayClock::time_point last_due{};
    double tokens = 0.0;
    RelayClock::time_point refilled = RelayClock::now();
    bool ended = false;  // the sender closed its side, or the read failed
    std::mt19937 random;
    // Where the reset falls in this direction's stream (none yet), found as the frames arrive.
    uint64_t read_total = 0;
    uint64_t forwarded_total = 0;
    uint64_t frame_start = kRelayHelloSize;  // the stream offset of the next frame's length word
    uint32_t word = 0;  // the next frame's length word, as far as it has come
    int frames = 0;
    std::optional<uint64_t> cut_at;
    double forward_tokens = 0.0;
    RelayClock::time_point forward_refilled = RelayClock::now();
};

// Follows the frames through what was just read, until the one the reset falls at is found.
void relay_find_cut(RelayFlow& f, std::span<const uint8_t> bytes) {
    const int wanted = f.link.reset_at_frame.load();
    if (wanted <= 0 || f.cut_at) {
        f.read_total += bytes.size();
        return;
    }
    for (const uint8_t b : bytes) {
        const uint64_t at = f.read_total++;
        if (f.cut_at || at < f.frame_start || at >= f.frame_start + 4) continue;
        f.word |= uint32_t{b} << (8 * (at - f.frame_start));
        if (at + 1 < f.frame_start + 4) continue;
        const uint64_t body = f.word & ~kRelayFrameFlag;
        if (++f.frames == wanted) f.cut_at = f.frame_start + (f.link.reset_mid_frame.load() ? (4 + body) / 2 : 0);
        f.frame_start += 4 + body;
        f.word = 0;
    }
}

}  // namespace

struct RelayConnection {
    TcpSocket client;
    TcpSocket server;
    uint32_t generation = 0;  // the resets before it was accepted
    std::atomic<bool> done{false};
    std::thread thread;
};

namespace {

// Reads what the link lets through now; false when the connection is to end.
bool relay_read(RelayFlow& f, std::vector<uint8_t>& buffer) {
    if (f.ended || f.link.stall.load()) return true;
    const int rate = f.link.bytes_per_second.load();
    size_t allowed = buffer.size();
    if (rate > 0) {
        const auto now = RelayClock::now();
        const double dt = std::chrono::duration<double>(now - f.refilled).count();
        f.refilled = now;
        f.tokens = std::min(f.tokens + rate * dt, std::max(rate / 4.0, 16.0));
        if (f.tokens < 1.0) return true;
        allowed = std::min(allowed, static_cast<size_t>(f.tokens));
    }
    auto ready = tcp_wait_readable(f.from, kRelaySliceWait);
    if (!ready) return false;
    if (!*ready) return true;
    // A stall asked for while the wait ran holds the bytes that ended it: a sender that stalls the
    // link and then writes finds its bytes still with it.
    if (f.link.stall.load()) return true;
    auto n = tcp_read_some(f.from, std::span<uint8_t>(buffer.data(), allowed));
    if (!n || *n == 0) {
        f.ended = true;
        return true;
    }
    if (rate > 0) f.tokens -= static_cast<double>(*n);
    f.link.received += *n;
    const int delay = std::max(f.link.delay_ms.load(), 0);
    const int jitter = std::clamp(f.link.jitter_ms.load(), 0, delay);
    const int late = jitter > 0 ? delay + std::uniform_int_distribution<int>(-jitter, jitter)(f.random) : delay;
    const int spike = std::uniform_int_distribution<int>(0, 99)(f.random) < f.link.spike_percent.load()
                          ? std::max(f.link.spike_ms.load(), 0)
                          : 0;
    relay_find_cut(f, std::span<const uint8_t>(buffer.data(), *n));
    const auto due = std::max(f.last_due, RelayClock::now() + std::chrono::milliseconds(late + spike));
    f.last_due = due;
    f.chunks.push_back(RelayChunk{due, std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(*n)), 0});
    return true;
}

enum class RelayStep { Go, End, Reset };

// Forwards what is due, unless the link holds; End when the write failed, Reset at the cut.
RelayStep relay_forward(RelayFlow& f) {
    if (f.link.hold.load()) return RelayStep::Go;
    const auto now = RelayClock::now();
    const int rate = f.link.forward_bytes_per_second.load();
    if (rate > 0) {
        const double dt = std::chrono::duration<double>(now - f.forward_refilled).count();
        f.forward_tokens = std::min(f.forward_tokens + rate * dt, std::max(rate / 4.0, 16.0));
    }
    f.forward_refilled = now;
    while (!f.chunks.empty() && f.chunks.front().due <= now) {
        if (f.cut_at && f.forwarded_total >= *f.cut_at) return RelayStep::Reset;
        RelayChunk& c = f.chunks.front();
        size_t n = c.bytes.size() - c.done;
        if (const int piece = f.link.max_piece.load(); piece > 0)
            n = std::min(n, std::uniform_int_distribution<size_t>(1, static_cast<size_t>(piece))(f.random));
        if (rate > 0) {
            if (f.forward_tokens < 1.0) break;
            n = std::min(n, static_cast<size_t>(f.forward_tokens));
        }
        if (f.cut_at) n = std::min<uint64_t>(n, *f.cut_at - f.forwarded_total);
        if (!tcp_write_all(f.to, std::span<const uint8_t>(c.bytes).subspan(c.done, n))) return RelayStep::End;
        if (rate > 0) f.forward_tokens -= static_cast<double>(n);
        f.link.forwarded += n;
        f.forwarded_total += n;
        c.done += n;
        if (c.done == c.bytes.size()) f.chunks.pop_front();
    }
    if (f.cut_at && f.forwarded_total >= *f.cut_at) return RelayStep::Reset;
    return RelayStep::Go;
}

void relay_carry(Relay& relay, RelayConnection& c) {
    const uint32_t generation = c.generation;
    const auto began = RelayClock::now();
    RelayFlow up{relay.up, c.client, c.server, {}, {}, 0.0, RelayClock::now(), false, std::mt19937(7)};
    RelayFlow down{relay.down, c.server, c.client, {}, {}, 0.0, RelayClock::now(), false, std::mt19937(11)};
    std::vector<uint8_t> buffer(kRelayReadChunk);
    while (!relay.stop) {
        const int period = relay.reset_every_ms.load();
        const bool due = period > 0 && RelayClock::now() - began >= std::chrono::milliseconds(period);
        const RelayStep up_step = relay_forward(up);
        const RelayStep down_step = up_step == RelayStep::Go ? relay_forward(down) : RelayStep::Go;
        if (up_step == RelayStep::Reset || down_step == RelayStep::Reset) {
            // What came before the cut reaches the far side, as on a path that broke after it.
            TcpSocket& far = up_step == RelayStep::Reset ? c.server : c.client;
            const auto give_up = RelayClock::now() + kRelayCutSettle;
            while (RelayClock::now() < give_up) {
                auto queued = tcp_unacknowledged_bytes(far);
                if (!queued || *queued == 0) break;
                std::this_thread::sleep_for(kRelaySliceWait);
            }
            std::this_thread::sleep_for(kRelayCutSettle / 4);
        }
        if (relay.reset_generation.load() != generation || due || up_step == RelayStep::Reset ||
            down_step == RelayStep::Reset) {
            ++relay.resets;
            tcp_abort(c.client);
            tcp_abort(c.server);
            c.done = true;
            return;
        }
        if (up_step == RelayStep::End || down_step == RelayStep::End) break;
        if (!relay_read(up, buffer) || !relay_read(down, buffer)) break;
        // A side that closed ends the connection once what it sent before is through.
        if ((up.ended && up.chunks.empty()) || (down.ended && down.chunks.empty())) break;
    }
    tcp_close(c.client);
    tcp_close(c.server);
    c.done = true;
}

void relay_accept_loop(Relay& relay) {
    while (!relay.stop) {
        auto client = tcp_accept(relay.listener, kRelayAcceptWait);
        {
            std::lock_guard lock(relay.mutex);
            std::erase_if(relay.carried, [](std::unique_ptr<RelayConnection>& c) {
                if (!c->done) return false;
                c->thread.join();
                return true;
            });
        }
        if (!client) continue;
        auto server = tcp_connect(relay.target, kRelayConnectWait);
        if (!server) {
            tcp_abort(*client);
            continue;
        }
        for (TcpSocket* s : {&*client, &*server}) {
            (void)tcp_set_nodelay(*s, true);
            (void)tcp_set_send_timeout(*s, 5000ms);
        }
        ++relay.connections;
        auto c = std::make_unique<RelayConnection>();
        c->generation = relay.reset_generation.load();
        c->client = std::move(*client);
        c->server = std::move(*server);
        RelayConnection* raw = c.get();
        c->thread = std::thread([&relay, raw] { relay_carry(relay, *raw); });
        std::lock_guard lock(relay.mutex);
        relay.carried.push_back(std::move(c));
    }
}

}  // namespace

Relay::~Relay() {
    stop = true;
    if (thread.joinable()) thread.join();
    for (auto& c : carried)
        if (c->thread.joinable()) c->thread.join();
}

Result<std::unique_ptr<Relay>> start_relay(const std::string& target, const std::string& host) {
    auto address = parse_numeric_socket_address(target);
    if (!address) return make_error("relay: not a numeric address: " + target);
    auto here = parse_numeric_socket_address(host + ":0");
    if (!here) return make_error("relay: not a numeric host: " + host);
    auto listener = tcp_listen_on(*here);
    if (!listener) return forward_error(listener.error());
    // Taken by every connection the listener accepts from now on.
    if (auto set = tcp_set_receive_buffer(listener->socket, kRelayReceiveBuffer); !set) return forward_error(set.error());
    auto relay = std::make_unique<Relay>();
    relay->listener = std::move(*listener);
    relay->target = *address;
    relay->host = host;
    relay->thread = std::thread([r = relay.get()] { relay_accept_loop(*r); });
    return relay;
}

void relay_reset(Relay& relay) {
    const uint32_t now = ++relay.reset_generation;
    // Returns once every connection of before is gone, so that a change made next (a hold lifted)
    // cannot reach one of them: its thread might be past its check and about to forward.
    const auto give_up = RelayClock::now() + 5s;
    while (RelayClock::now() < give_up) {
        {
            std::lock_guard lock(relay.mutex);
            if (std::ranges::all_of(relay.carried, [&](const std::unique_ptr<RelayConnection>& c) {
                    return c->done.load() || c->generation >= now;
                }))
                return;
        }
        std::this_thread::sleep_for(1ms);
    }
}

}  // namespace zo::test
