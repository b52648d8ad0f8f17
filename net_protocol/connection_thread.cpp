#include "net_protocol/connection_thread.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <thread>

#include <fmt/format.h>

#include "net_protocol/reader_thread.h"
#include "net_protocol/request_common.h"
#include "net_protocol/request_ledger.h"
#include "net_protocol/request_actions.h"
#include "net_protocol/wire/wire_codec.h"
#include "platform/entropy.h"
#include "platform/log.h"
#include "platform/stop_request.h"
#include "platform/thread.h"

namespace zo {
namespace {

// The account and character requests worth sending once a connection stands again.
constexpr std::array<std::string_view, 6> kReplayableActions = {
    kActionAuthLogin, kActionAuthRegister, kActionCharCreate, kActionSelectWorld, kActionCharEnterGame,
    kActionQueryWorldStatus,
};

using Clock = std::chrono::steady_clock;

// A request kept through an outage: its number in the queue's order and when it was taken.
struct HeldRequest {
    ClientPacket packet;
    uint64_t number = 0;
    Clock::time_point taken;
};

// What one connection needs while it stands.
struct Connection {
    TcpSocket writer;  // duplicate handle: writes and the shutdown
    DirectionKeys send_keys;
    ThreadHandle reader;
    std::shared_ptr<std::atomic<bool>> reader_alive;
    std::shared_ptr<ReaderJoinRecord> join;
    bool signed_in = false;  // a sign-in request went out on this connection
    uint32_t sign_in_answers_before = 0;  // the reader's count when the last sign-in went out
    // The last sign-in or enter-world written whose answer has not come yet, and the reader's count
    // of such answers when it went out: held again if the connection goes first.
    std::optional<HeldRequest> unanswered;
    bool unanswered_sign_in = false;
    uint32_t unanswered_answers_before = 0;
    // Since when a request the realm answers has waited with nothing received, and the reader's
    // packet count then.
    std::optional<Clock::time_point> awaiting_since;
    uint64_t packets_then = 0;
    bool silence_logged = false;
    // The slow mark: until when a long wait holds it, and since when an answer came late (until
    // one comes promptly again).
    Clock::time_point slow_until{};
    std::optional<Clock::time_point> late_since;
    bool slow_logged = false;
};

// A request taken from the queue and not written yet: it waits while the socket holds enough.
struct PendingRequest {
    ClientPacket packet;
    uint64_t number = 0;
    Clock::time_point taken;
};

// Overwrites the texts of a request that can carry a password, over their whole buffers: a short
// text lives inside the string object, and a moved-from one keeps its bytes there.
void wipe_request_secrets(ClientPacket& p) {
    for (std::string* s : {&p.password, &p.market_password, &p.confirmation}) {
        s->resize(s->capacity());
        wipe_secret(std::span<uint8_t>(reinterpret_cast<uint8_t*>(s->data()), s->size()));
        s->clear();
    }
}

bool carries_secret(const ClientPacket& p) {
    return !p.password.empty() || !p.market_password.empty() || !p.confirmation.empty();
}

// Wipes a request's secrets when the thread lets go of it, however the scope ends.
struct RequestWiper {
    ClientPacket& packet;
    ~RequestWiper() { wipe_request_secrets(packet); }
};

// An upper bound of a value's encoded size (every varint at its longest form).
struct EncodedSizeBound {
    size_t bytes = 0;
    void operator()(const std::string& s) { bytes += 10 + s.size(); }
    void operator()(const WireBoolByte&) { bytes += 1; }
    void operator()(const ClientReservedRecord&) { bytes += 1; }
    template <typename T>
    void operator()(const T& v) {
        if constexpr (std::is_arithmetic_v<T>) {
            bytes += 10;
        } else if constexpr (WireIsVector<T>::value) {
            bytes += 10;
            for (const auto& e : v) (*this)(e);
        } else if constexpr (WireIsOptional<T>::value) {
            bytes += 1;
            if (v) (*this)(*v);
        } else if constexpr (WireIsArray<T>::value) {
            for (const auto& e : v) (*this)(e);
        } else {
            visit_fields(const_cast<T&>(v), *this);  // only reads, as the writer does
        }
    }
};

struct ConnectionThread {
    ConnectionThreadArgs args;
    std::optional<TcpSocket> socket;
    std::optional<HeldRequest> held_request;
    std::optional<Connection> connection;
    std::deque<PendingRequest> pending;
    uint64_t taken = 0;  // requests taken from the queue so far
    bool request_queue_closed = false;
    // Kept from request to request, as fresh pages cost more than sealing. The payload holds a
    // request in the clear and is wiped after each use; the frame holds only ciphertext.
    std::vector<uint8_t> payload;
    std::vector<uint8_t> frame;

    ConnectionThread() = default;
    ConnectionThread(const ConnectionThread&) = delete;
    ConnectionThread& operator=(const ConnectionThread&) = delete;
    ~ConnectionThread() {
        if (held_request) wipe_request_secrets(held_request->packet);
        if (connection && connection->unanswered) wipe_request_secrets(connection->unanswered->packet);
        for (PendingRequest& p : pending) wipe_request_secrets(p.packet);
        wipe_secret(payload);
    }
};

// A stop request of the process wakes the pause; the state loop then ends the thread.
void pause_for(std::chrono::milliseconds d) { (void)wait_for_stop_request(d); }

void publish_held(ConnectionThread& t) {
    if (t.args.link) t.args.link->request_held.store(t.held_request.has_value());
}

void drop_held_request(ConnectionThread& t) {
    if (!t.held_request) return;
    wipe_request_secrets(t.held_request->packet);
    t.held_request.reset();
    publish_held(t);
}

// A held request goes out only while the player is still where it was asked: not after the
// log-out or screen change that forgot it, and not once it is older than its life.
void drop_stale_held_request(ConnectionThread& t) {
    if (!t.held_request) return;
    const bool forgotten = t.args.forget_upto && t.held_request->number <= t.args.forget_upto->load();
    const bool old = std::chrono::steady_clock::now() - t.held_request->taken >= t.args.timings.held_request_life;
    if (forgotten || old) drop_held_request(t);
}

void hold(ConnectionThread& t, ClientPacket&& packet, uint64_t number) {
    drop_held_request(t);
    t.held_request = HeldRequest{std::move(packet), number, Clock::now()};
    publish_held(t);
}

// A chat line the realm never got, or whose echo had not come when the connection dropped: the
// main loop marks it as not sent.
void push_unsent_chat(ConnectionThread& t, uint64_t number, const std::string& text, bool written) {
    if (!t.args.link) return;
    std::lock_guard lock(t.args.link->mutex);
    t.args.link->unsent_chat.push_back(UnsentChat{number, text, written});
}

void report_unsent_chat(ConnectionThread& t, const ClientPacket& packet, uint64_t number) {
    if (packet.action == kActionChatSend) push_unsent_chat(t, number, packet.chat_text, false);
}

// A request the realm did not answer, for the main loop to tell. The client's own sync request is
// not the player's: it goes unsaid. A drop is told once a kind: a fight cut short is one lost
// attack to the player.
void report_lost(ConnectionThread& t, LedgerRequest request, int64_t key, bool dropped) {
    if (!t.args.link || request == LedgerRequest::SyncRequest) return;
    std::lock_guard lock(t.args.link->mutex);
    auto& lost = t.args.link->lost_requests;
    const bool told = std::any_of(lost.begin(), lost.end(),
                                  [&](const LostRequest& l) { return l.dropped && dropped && l.request == request; });
    if (!told) lost.push_back(LostRequest{request, key, dropped});
}

// A request taken while there is no connection: a replayable one replaces the held one, a deletion
// is answered as failed at once, any other is dropped (a chat line reported as not sent).
void take_without_connection(ConnectionThread& t, ClientPacket&& packet, uint64_t number) {
    if (net_is_replayable_action(packet.action)) return hold(t, std::move(packet), number);
    if (auto answer = net_not_sent_answer(packet.action)) (void)t.args.received.send(std::move(*answer));
    report_unsent_chat(t, packet, number);
}

NetConnState run_disconnected(ConnectionThread& t) {
    t.args.connected->store(false);
    auto& queue = *t.args.requests;
    std::lock_guard lock(queue.mutex);
    for (;;) {
        ClientPacket packet;
        const RequestWiper wipe{packet};
        const RecvStatus s = queue.receiver.try_recv(packet);
        if (s == RecvStatus::Empty) break;
        if (s == RecvStatus::Closed) return NetConnState::Stopped;
        take_without_connection(t, std::move(packet), ++t.taken);
    }
    drop_stale_held_request(t);
    if (t.held_request) return NetConnState::Connecting;
    ClientPacket packet;
    const RequestWiper wipe{packet};
    const RecvStatus s = queue.receiver.recv_timeout(packet, t.args.timings.idle_wait);
    if (s == RecvStatus::Closed) return NetConnState::Stopped;
    if (s == RecvStatus::Value) take_without_connection(t, std::move(packet), ++t.taken);
    return NetConnState::Connecting;
}

NetConnState run_connecting(ConnectionThread& t) {
    auto s = t.args.connect(t.args.address, t.args.timings.connect_timeout);
    if (!s) {
        if (t.held_request) pause_for(t.args.timings.failed_connect_pause);
        return NetConnState::Disconnected;
    }
    (void)tcp_set_nodelay(*s, true);
    (void)tcp_set_recv_timeout(*s, std::chrono::milliseconds(0));
    (void)tcp_set_send_timeout(*s, t.args.timings.send_timeout);
    t.socket = std::move(*s);
    return NetConnState::Handshaking;
}

NetConnState handshake_failed(ConnectionThread& t) {
    t.args.connected->store(false);
    pause_for(t.args.timings.failed_handshake_pause);
    t.socket.reset();
    return NetConnState::Disconnected;
}

bool all_zero(const X25519Key& k) {
    uint8_t acc = 0;
    for (uint8_t b : k) acc |= b;
    return acc == 0;
}

// Reads exactly `out` by the deadline: each read waits only for the time left, so a server that
// sends a byte every few seconds cannot hold the handshake open.
Status read_exact_by(const TcpSocket& socket, std::span<uint8_t> out, std::chrono::steady_clock::time_point deadline) {
    size_t done = 0;
    while (done < out.size()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return make_error("handshake deadline passed");
        (void)tcp_set_recv_timeout(socket, left);  // on failure the timeout set before stays
        auto n = tcp_read_some(socket, out.subspan(done));
        if (!n) return forward_error(n.error());
        if (*n == 0) return make_error("recv: connection closed");
        done += *n;
    }
    return {};
}

NetConnState run_handshaking(ConnectionThread& t) {
    TcpSocket& socket = *t.socket;
    // Set here, so that the probe's socket gets it too: reads wait without limit once connected,
    // and only keep-alive finds a realm that went away without closing the connection.
    (void)tcp_set_keepalive(socket, {t.args.timings.keepalive_idle, t.args.timings.keepalive_interval,
                                     t.args.timings.keepalive_probes});
    const auto deadline = std::chrono::steady_clock::now() + t.args.timings.handshake_deadline;
    (void)tcp_set_recv_timeout(socket, t.args.timings.handshake_deadline);
    (void)tcp_set_send_timeout(socket, t.args.timings.send_timeout);

    Hello client;
    client.nonce = transport_client_nonce();
    const X25519KeyPair pair = x25519_keypair_generate();
    client.public_key = pair.public_key;
    if (!tcp_write_all(socket, encode_hello(client))) return handshake_failed(t);

    std::array<uint8_t, kHelloSize> reply{};
    if (!read_exact_by(socket, reply, deadline)) return handshake_failed(t);
    const Hello server = decode_hello(reply);
    if (std::memcmp(server.magic.data(), kHelloMagic.data(), 4) != 0) return handshake_failed(t);
    if (server.version != kHelloVersion) return NetConnState::UpdateRequired;
    if (server.status == static_cast<uint16_t>(HelloStatus::UpdateRequired)) return NetConnState::UpdateRequired;
    if (server.status != static_cast<uint16_t>(HelloStatus::Accepted)) return handshake_failed(t);

    X25519Key shared = x25519_scalar_mult(pair.private_key, server.public_key);
    if (all_zero(shared)) return handshake_failed(t);
    SessionKeys keys = transport_derive_keys(shared, client.nonce, server.nonce, client.public_key, server.public_key);
    wipe_secret(shared);

    (void)tcp_set_recv_timeout(socket, std::chrono::milliseconds(0));
    auto duplicate = tcp_duplicate(socket);
    if (!duplicate) {
        t.args.connected->store(false);
        t.socket.reset();
        return NetConnState::Disconnected;
    }

    t.args.connected->store(true);
    if (t.args.sessions) t.args.sessions->fetch_add(1);
    Connection c;
    c.writer = std::move(*duplicate);
    c.send_keys = std::move(keys.send);
    c.reader_alive = std::make_shared<std::atomic<bool>>(true);
    c.join = std::make_shared<ReaderJoinRecord>();
    struct ReaderStart {
        Sender<ServerPacket> received;
        TcpSocket socket;
        std::shared_ptr<std::atomic<bool>> alive;
        DirectionKeys keys;
        std::shared_ptr<ReaderJoinRecord> join;
    };
    auto start = std::make_shared<ReaderStart>(
        ReaderStart{t.args.received, std::move(*t.socket), c.reader_alive, std::move(keys.receive), c.join});
    t.socket.reset();
    auto reader = spawn_named_thread("", 0, [start] {
        net_reader_thread_start(std::move(start->received), std::move(start->socket), start->alive,
                                std::move(start->keys), start->join);
    });
    if (!reader) {
        // No reader, no connection: drop it and try again as after a lost connection.
        t.args.connected->store(false);
        return NetConnState::Disconnected;
    }
    c.reader = std::move(*reader);
    t.connection = std::move(c);
    return NetConnState::Connected;
}

// False on a write failure; a request that cannot be sealed is dropped and counts as sent.
bool send_request(ConnectionThread& t, const ClientPacket& packet) {
    Connection& c = *t.connection;
    // The encoding wire_encode_client_packet gives, into the kept buffer. A request with a secret
    // gets room for all of it first: a buffer outgrown mid-encoding would be freed unwiped.
    WireWriter w{std::move(t.payload)};
    w.bytes.clear();
    if (carries_secret(packet)) {
        EncodedSizeBound bound;
        bound(packet);
        w.bytes.reserve(bound.bytes);
    }
    wire_write_value(w, packet);
    t.payload = std::move(w.bytes);
    const bool sealed = transport_seal_frame_into(c.send_keys, t.payload, t.frame);
    wipe_secret(t.payload);
    if (!sealed) return true;
    if (!tcp_write_all(c.writer, t.frame)) return false;
    return true;
}

void clear_unanswered(Connection& c) {
    if (!c.unanswered) return;
    wipe_request_secrets(c.unanswered->packet);
    c.unanswered.reset();
}

// Forgets the unanswered sign-in or enter-world once the reader has seen its answer.
void note_answers(Connection& c) {
    if (!c.unanswered) return;
    const uint32_t answers = c.unanswered_sign_in ? c.join->sign_in_answers.load() : c.join->enter_answers.load();
    if (answers != c.unanswered_answers_before) clear_unanswered(c);
}

void publish_link(ConnectionThread& t, bool silent, bool slow) {
    if (!t.args.link) return;
    t.args.link->realm_silent.store(silent);
    t.args.link->uplink_slow.store(slow);
}

NetConnState run_teardown(ConnectionThread& t) {
    Connection& c = *t.connection;
    tcp_shutdown(c.writer);
    join_thread(c.reader);
    // What the realm cannot have acted on is treated as taken without a connection, before the
    // flag drops, so that the screens see it held: a sign-in or enter-world whose answer did not
    // come (unless a request is held already), then every request not written, in order.
    note_answers(c);
    if (c.unanswered && !t.held_request) hold(t, std::move(c.unanswered->packet), c.unanswered->number);
    clear_unanswered(c);
    // Written and not answered: the realm may have acted on it, so it is not sent again; the
    // player is told it may not have happened (a chat line, that it was not sent).
    for (const LedgerEntry& e : c.join->ledger.waiting) {
        if (e.request == LedgerRequest::Chat) {
            push_unsent_chat(t, e.number, e.text, true);
        } else {
            report_lost(t, e.request, e.key, true);
        }
    }
    c.join->ledger.waiting.clear();
    while (!t.pending.empty()) {
        PendingRequest p = std::move(t.pending.front());
        t.pending.pop_front();
        const RequestWiper wipe{p.packet};
        if (const auto request = ledger_request_of(p.packet); request && ledger_request_is_timed(*request))
            report_lost(t, *request, 0, true);
        take_without_connection(t, std::move(p.packet), p.number);
    }
    publish_link(t, false, false);
    t.args.connected->store(false);
    const int reader_result = c.join->result.load();
    const bool stop = t.request_queue_closed || reader_result != 1;
    t.connection.reset();
    return stop ? NetConnState::Stopped : NetConnState::Disconnected;
}

// Sends a request on the connection; false on a write failure, when the request is held again if
// it is replayable (its number kept) and a chat line is reported as not sent.
bool send_on_connection(ConnectionThread& t, ClientPacket& packet, uint64_t number) {
    Connection& c = *t.connection;
    // The reader's counts are taken before the write: an answer can come, and be counted, before
    // the write returns on a busy machine, and must then count as this request's.
    const uint32_t sign_in_answers = c.join->sign_in_answers.load();
    const uint32_t enter_answers = c.join->enter_answers.load();
    const uint64_t packets = c.join->packets.load();
    // Noted before the write for the same reason: an answer read before the note would leave its
    // request waiting, and later told as unanswered.
    {
        std::lock_guard lock(c.join->ledger_mutex);
        ledger_note_written(c.join->ledger, packet, number, Clock::now(), packets);
    }
    if (!send_request(t, packet)) {
        {
            std::lock_guard lock(c.join->ledger_mutex);
            ledger_forget(c.join->ledger, number);
        }
        report_unsent_chat(t, packet, number);
        if (net_is_replayable_action(packet.action)) hold(t, std::move(packet), number);
        c.reader_alive->store(false);
        return false;
    }
    const auto now = Clock::now();
    const bool sign_in = net_is_sign_in_action(packet.action);
    if (sign_in) {
        c.signed_in = true;
        c.sign_in_answers_before = sign_in_answers;
    }
    if (sign_in || packet.action == kActionCharEnterGame) {
        clear_unanswered(c);
        c.unanswered = HeldRequest{packet, number, Clock::now()};
        c.unanswered_sign_in = sign_in;
        c.unanswered_answers_before = sign_in ? sign_in_answers : enter_answers;
    }
    const auto request = ledger_request_of(packet);
    if (request && ledger_request_is_timed(*request) && !c.awaiting_since) {
        c.awaiting_since = now;
        c.packets_then = packets;
    }
    return true;
}

// The held request goes out on this connection: a held sign-in at once; any other once a sign-in
// sent here was accepted, and never after a refused one. A stale one is dropped first.
bool send_held_when_due(ConnectionThread& t) {
    drop_stale_held_request(t);
    if (!t.held_request) return true;
    Connection& c = *t.connection;
    if (!net_is_sign_in_action(t.held_request->packet.action)) {
        if (!c.signed_in || c.join->sign_in_answers.load() == c.sign_in_answers_before) return true;
        if (!c.join->last_sign_in_accepted.load()) {
            drop_held_request(t);
            return true;
        }
    }
    HeldRequest held = std::move(*t.held_request);
    t.held_request.reset();
    publish_held(t);
    const RequestWiper wipe{held.packet};
    return send_on_connection(t, held.packet, held.number);
}

// A request taken while connected joins the pending ones. The player asked again: a newer
// replayable request stands for the held one of its kind. A state report stands for any older
// report that has not been written: only where the hero is now matters.
void take_on_connection(ConnectionThread& t, ClientPacket&& packet) {
    const uint64_t number = ++t.taken;
    if (t.held_request && t.held_request->packet.action == packet.action) drop_held_request(t);
    if (packet.action == kActionPlayerState) {
        std::erase_if(t.pending, [](const PendingRequest& p) { return p.packet.action == kActionPlayerState; });
    }
    t.pending.push_back(PendingRequest{std::move(packet), number, Clock::now()});
}

// Takes everything queued without waiting, then, with nothing taken, waits up to `wait` for one.
// False when the queue is closed.
bool take_queued(ConnectionThread& t, std::chrono::milliseconds wait) {
    auto& queue = *t.args.requests;
    std::lock_guard lock(queue.mutex);
    bool took = false;
    for (;;) {
        ClientPacket packet;
        const RequestWiper wipe{packet};
        const RecvStatus s = took ? queue.receiver.try_recv(packet) : queue.receiver.recv_timeout(packet, wait);
        if (s == RecvStatus::Closed) return false;
        if (s != RecvStatus::Value) return true;
        take_on_connection(t, std::move(packet));
        took = true;
    }
}

// Whether the socket has room for the next request: little enough of what was written waits for
// the realm's acknowledgement. When the count cannot be had, it has.
bool socket_has_room(const Connection& c) {
    auto queued = tcp_unacknowledged_bytes(c.writer);
    return !queued || *queued < kSendQueueBudget;
}

// The slow mark, measured where the player feels it: a request the realm answers has waited long
// for its answer (or any request other than a state report, to be written), or an answer came late.
// A late answer holds the mark until one comes promptly, or nothing has waited for the hold.
void note_slow_uplink(ConnectionThread& t, Clock::time_point now) {
    Connection& c = *t.connection;
    const NetTimings& timings = t.args.timings;
    std::optional<Clock::duration> answer_wait;
    std::optional<Clock::time_point> oldest;
    {
        std::lock_guard lock(c.join->ledger_mutex);
        answer_wait = std::exchange(c.join->ledger.answer_wait, std::nullopt);
        if (const LedgerEntry* e = ledger_oldest_timed(c.join->ledger)) oldest = e->written;
    }
    for (const PendingRequest& p : t.pending) {
        if (p.packet.action == kActionPlayerState) continue;
        if (!oldest || p.taken < *oldest) oldest = p.taken;
        break;  // the first waits longest
    }
    if (answer_wait && *answer_wait > timings.answer_late_after) c.late_since = now;
    if (answer_wait && *answer_wait <= timings.answer_prompt_within) c.late_since.reset();
    if (c.late_since && !oldest && now - *c.late_since >= timings.uplink_slow_hold) c.late_since.reset();
    if (oldest && now - *oldest > timings.uplink_slow_after) c.slow_until = now + timings.uplink_slow_hold;
    const bool slow = now < c.slow_until || c.late_since.has_value();
    if (slow && !c.slow_logged) {
        log_line(kNetLogTag, fmt::format("Answers come late: a request has waited over {} ms, or its answer came "
                                         "over {} ms after it",
                                         timings.uplink_slow_after.count(), timings.answer_late_after.count()));
    }
    c.slow_logged = slow;
    if (t.args.link) t.args.link->uplink_slow.store(slow);
}

// The silence watch: true when the realm has sent nothing for the whole limit while a request it
// answers waited, and the connection is to be given up.
bool realm_silent_too_long(ConnectionThread& t, Clock::time_point now) {
    Connection& c = *t.connection;
    if (c.awaiting_since && c.join->packets.load() != c.packets_then) c.awaiting_since.reset();
    const auto waited = c.awaiting_since ? now - *c.awaiting_since : Clock::duration::zero();
    const bool silent = c.awaiting_since && waited >= t.args.timings.realm_silence_notice;
    if (silent != c.silence_logged) {
        log_line(kNetLogTag, silent ? fmt::format("The realm has sent nothing for {} ms while a request waits for its answer",
                                                  t.args.timings.realm_silence_notice.count())
                                    : std::string("The realm answers again"));
    }
    c.silence_logged = silent;
    if (t.args.link) t.args.link->realm_silent.store(silent);
    if (c.awaiting_since && waited >= t.args.timings.realm_silence_limit) {
        log_line(kNetLogTag, fmt::format("The realm sent nothing for {} ms while a request waited for its answer; "
                                         "connecting again",
                                         t.args.timings.realm_silence_limit.count()));
        return true;
    }
    return false;
}

// Requests the realm has left unanswered for the give-up time while it sent other records: each is
// told, and the realm is asked once for the hero's state, its last word on what they would have
// changed (a coin picked up, the bag's zen).
void give_up_unanswered(ConnectionThread& t, Clock::time_point now) {
    Connection& c = *t.connection;
    std::vector<LedgerEntry> overdue;
    bool sync_waits = false;
    {
        std::lock_guard lock(c.join->ledger_mutex);
        overdue = ledger_take_overdue(c.join->ledger, now, t.args.timings.request_give_up, c.join->packets.load());
        sync_waits = std::any_of(c.join->ledger.waiting.begin(), c.join->ledger.waiting.end(),
                                 [](const LedgerEntry& e) { return e.request == LedgerRequest::SyncRequest; });
    }
    bool ask = false;
    for (const LedgerEntry& e : overdue) {
        log_line(kNetLogTag, fmt::format("The realm left request {} ({}) unanswered for {} ms while it sent "
                                         "other records; given up",
                                         e.number, e.text, t.args.timings.request_give_up.count()));
        if (e.request == LedgerRequest::SyncRequest) continue;
        report_lost(t, e.request, e.key, false);
        ask = true;
    }
    sync_waits = sync_waits || std::any_of(t.pending.begin(), t.pending.end(), [](const PendingRequest& p) {
                     return p.packet.action == kActionPlayerSyncRequest;
                 });
    if (ask && !sync_waits) t.pending.push_back(PendingRequest{blank_request(kActionPlayerSyncRequest), 0, now});
}

NetConnState run_connected(ConnectionThread& t) {
    Connection& c = *t.connection;
    for (;;) {
        note_answers(c);
        if (!send_held_when_due(t)) return run_teardown(t);
        if (!c.reader_alive->load()) return run_teardown(t);
        const auto now = Clock::now();
        if (realm_silent_too_long(t, now)) {
            c.reader_alive->store(false);
            return run_teardown(t);
        }
        give_up_unanswered(t, now);
        note_slow_uplink(t, now);
        const bool room = !t.pending.empty() && socket_has_room(c);
        if (room) {
            PendingRequest next = std::move(t.pending.front());
            t.pending.pop_front();
            const RequestWiper wipe{next.packet};
            if (!send_on_connection(t, next.packet, next.number)) return run_teardown(t);
        }
        // Written one: take what came meanwhile without waiting. Waiting for room, or a held
        // request for the answer to a sign-in sent here: look again soon.
        const bool soon = !t.pending.empty() || (t.held_request && c.signed_in);
        const auto wait = room ? std::chrono::milliseconds(0)
                               : soon ? t.args.timings.send_queue_poll : t.args.timings.send_poll;
        if (!take_queued(t, wait)) {
            t.request_queue_closed = true;
            return run_teardown(t);
        }
    }
}

void run_update_required(ConnectionThread& t) {
    t.args.connected->store(false);
    (void)t.args.received.send(net_update_required_packet());
    t.socket.reset();
    drop_held_request(t);
}

}  // namespace

std::array<uint8_t, kHelloSize> encode_hello(const Hello& hello) {
    std::array<uint8_t, kHelloSize> out{};
    std::memcpy(out.data(), hello.magic.data(), 4);
    out[4] = static_cast<uint8_t>(hello.version);
    out[5] = static_cast<uint8_t>(hello.version >> 8);
    out[6] = static_cast<uint8_t>(hello.status);
    out[7] = static_cast<uint8_t>(hello.status >> 8);
    std::memcpy(out.data() + 8, hello.nonce.data(), 16);
    std::memcpy(out.data() + 24, hello.public_key.data(), 32);
    return out;
}

Hello decode_hello(std::span<const uint8_t, kHelloSize> bytes) {
    Hello h;
    std::memcpy(h.magic.data(), bytes.data(), 4);
    h.version = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    h.status = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    std::memcpy(h.nonce.data(), bytes.data() + 8, 16);
    std::memcpy(h.public_key.data(), bytes.data() + 24, 32);
    return h;
}

bool net_is_replayable_action(std::string_view action) {
    return std::find(kReplayableActions.begin(), kReplayableActions.end(), action) != kReplayableActions.end();
}

std::optional<ServerPacket> net_not_sent_answer(std::string_view action) {
    std::string_view kind;
    if (action == kActionCharDelete) kind = "CHAR_DELETE";
    if (action == kActionAuthDeleteAccount) kind = "AUTH_DELETE_ACCOUNT";
    if (kind.empty()) return std::nullopt;
    ServerPacket packet;
    packet.packet_type = "AUTH_RESULT";
    AuthResult auth;
    auth.kind = std::string(kind);
    auth.ok = false;
    auth.message = std::string(kNotDeletedMessage);
    packet.auth_result = std::move(auth);
    return packet;
}

ServerPacket net_update_required_packet() {
    ServerPacket packet;
    packet.packet_type = std::string(kUpdateRequiredType);
    AuthResult auth;
    auth.kind = std::string(kUpdateRequiredCode);
    auth.message = std::string(kUpdateRequiredMessage);
    packet.auth_result = std::move(auth);
    return packet;
}

void net_connection_thread(ConnectionThreadArgs args) {
    ConnectionThread t;
    t.args = std::move(args);
    if (!t.args.connect) t.args.connect = tcp_connect;
    NetConnState state = NetConnState::Disconnected;
    if (t.args.first_socket && *t.args.first_socket) {
        t.socket = std::move(*t.args.first_socket);
        state = NetConnState::Handshaking;
    }
    t.args.first_socket.reset();
    for (;;) {
        if (stop_requested()) return;
        switch (state) {
            case NetConnState::Disconnected: state = run_disconnected(t); break;
            case NetConnState::Connecting: state = run_connecting(t); break;
            case NetConnState::Handshaking: state = run_handshaking(t); break;
            case NetConnState::Connected: state = run_connected(t); break;
            case NetConnState::UpdateRequired: run_update_required(t); return;
            case NetConnState::Stopped: return;
        }
    }
}

void net_connection_thread_start(ConnectionThreadArgs args) {
    try {
        net_connection_thread(std::move(args));
    } catch (...) {
        // Out of memory inside the thread: the client stays as it is, without a connection.
    }
}

}  // namespace zo

namespace zo {

NetTimings net_timings_scaled(double factor) {
    auto scale = [factor](std::chrono::milliseconds d) {
        const auto ms = static_cast<int64_t>(static_cast<double>(d.count()) * factor + 0.5);
        return std::chrono::milliseconds(std::max<int64_t>(ms, 1));
    };
    const NetTimings base;
    NetTimings t;
    t.connect_timeout = scale(base.connect_timeout);
    t.failed_connect_pause = scale(base.failed_connect_pause);
    t.idle_wait = scale(base.idle_wait);
    t.handshake_deadline = scale(base.handshake_deadline);
    t.send_timeout = scale(base.send_timeout);
    t.failed_handshake_pause = scale(base.failed_handshake_pause);
    t.send_poll = scale(base.send_poll);
    t.probe_timeout_loopback = scale(base.probe_timeout_loopback);
    t.probe_timeout_remote = scale(base.probe_timeout_remote);
    t.held_request_life = scale(base.held_request_life);
    t.keepalive_idle = scale(base.keepalive_idle);
    t.keepalive_interval = scale(base.keepalive_interval);
    t.realm_silence_notice = scale(base.realm_silence_notice);
    t.realm_silence_limit = scale(base.realm_silence_limit);
    t.uplink_slow_after = scale(base.uplink_slow_after);
    t.uplink_slow_hold = scale(base.uplink_slow_hold);
    t.answer_late_after = scale(base.answer_late_after);
    t.answer_prompt_within = scale(base.answer_prompt_within);
    t.request_give_up = scale(base.request_give_up);
    t.send_queue_poll = scale(base.send_queue_poll);
    return t;
}

}  // namespace zo
