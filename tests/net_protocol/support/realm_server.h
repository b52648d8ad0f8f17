// A scripted realm for tests: the loopback server on a thread of its own that signs a client in,
// lists one character, puts it into a small world and answers its moves, attacks and pick-ups from
// a script of server records, logging every request it receives. It can also misbehave on command
// (drop the session, fall silent, answer slowly, send bad frames).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net_protocol/support/loopback_server.h"

namespace zo::test {

// What the realm knows: one account with one character, the place it stands and what is around it.
struct RealmScript {
    // The one account: a sign-in with another login or password is refused.
    std::string login = "player1";
    std::string password = "secret1";
    PlayerRecord hero;
    std::vector<EntitySpawn> spawns;  // on the hero's map; the first monster is the one that can die
    // Another player's line, sent once the hero is in the world.
    ChatMessageRecord chat;
    // Where PLAYER_WARP (any destination), or the realm's own call, takes the hero, and who is there.
    int32_t warp_map = 0;
    int32_t warp_x = 0, warp_y = 0;
    std::vector<EntitySpawn> warp_spawns;
    // Where `warp-missing` takes the hero: a map the sample packs lack, with nobody there.
    int32_t missing_map = 3;
    int32_t missing_x = 120, missing_y = 120;
    // The drop a kill leaves.
    uint64_t loot_id = 0;
    int64_t loot_zen = 0;
    int64_t kill_experience = 0;
};

// The refusal of a sign-in with a wrong login or password, and of a request the session may not
// make yet (its message asks to sign in, as the client's silent re-login expects).
inline constexpr std::string_view kRealmBadLogin = "Invalid login or password.";
inline constexpr std::string_view kRealmSignInFirst = "Please sign in first.";
// The refusal of an enter-world that `refuse-enter` asked for.
inline constexpr std::string_view kRealmEnterRefused = "The realm cannot take your hero in right now.";

// The script the online end-to-end test plays: "Aldric", a level 10 DarkKnight on the sample map,
// two spiders close by and a blacksmith.
RealmScript sample_realm_script();

// One request as the realm received it.
struct RealmRequest {
    int session = 0;  // 1 for the first keyed connection, 2 for the next, ...
    uint64_t sequence = 0;
    ClientPacket packet;
    // A request the session had no right to make yet: a world request before it signed in and
    // entered, a character request before it signed in. The realm refuses it.
    bool violation = false;
};

// Faults the test switches on; each is read before every answer.
struct RealmFaults {
    std::atomic<bool> drop_session{false};  // close the current connection at once (then serve again)
    std::atomic<bool> silent{false};        // read and log requests, answer nothing
    std::atomic<bool> silent_hello{false};  // take connections but never answer their hello
    std::atomic<int> frame_delay_ms{0};     // wait this long before each frame sent
    std::atomic<bool> down{false};          // end the session and close every connection at once
};

struct RealmServer {
    LoopbackServer listener;
    RealmScript script;
    RealmFaults faults;
    std::atomic<bool> stop{false};
    std::atomic<int> sessions{0};  // keyed connections so far
    std::atomic<int> hellos{0};    // client hellos read so far, answered or not
    std::atomic<int> ended{0};     // keyed connections that have ended
    std::atomic<int> violations{0};  // requests refused for coming before their session's sign-in
    std::atomic<bool> warp_now{false};  // warp the hero in the world on the next turn, unasked
    // While the session is in the world, every this many milliseconds (0: never) the realm moves
    // each living monster in view one cell along its row and back, all in one ENTITY_MOVES record,
    // as a realm's tick reports what moved.
    std::atomic<int> move_period_ms{0};
    std::atomic<uint64_t> moves_sent{0};  // ENTITY_MOVES records sent by that tick
    // Set by the commands (realm_command): a connection open when `drops` moves is closed; until
    // the steady-clock instants (nanoseconds) the realm is down, or reads and sends nothing.
    std::atomic<uint64_t> drops{0};
    std::atomic<int64_t> down_until_ns{0};
    std::atomic<int64_t> silent_until_ns{0};
    std::atomic<bool> refuse_next_enter{false};
    std::atomic<bool> warp_missing_now{false};
    std::mutex mutex;  // the log, the outbox and the script's password
    std::vector<RealmRequest> log;
    // Requests of these actions are logged and then left alone: not acted on, not answered, as by
    // a realm that lost them.
    std::vector<std::string> withheld;
    // Bytes for the current connection, made with its keys on the next turn of the loop, in order.
    std::vector<std::function<std::vector<uint8_t>(ServerSession&)>> outbox;
    // Called on the realm's thread with each request as it is logged (the development realm prints it).
    std::function<void(const RealmRequest&)> on_request;
    std::thread thread;

    std::string address() const { return listener.address(); }
    ~RealmServer();
};

// Starts the realm on 127.0.0.1 on `port` (0: a free one); it serves one connection at a time until
// it goes. `on_request` is set before the first connection is taken. Fails when the port is taken.
Result<std::unique_ptr<RealmServer>> start_realm_server_on(uint16_t port, RealmScript script,
                                                           std::function<void(const RealmRequest&)> on_request = {});
// The same on a free port; aborts when no port can be had.
std::unique_ptr<RealmServer> start_realm_server(RealmScript script = sample_realm_script());

// A copy of the log so far.
std::vector<RealmRequest> realm_log(RealmServer& realm);
// The logged requests with this action.
std::vector<RealmRequest> realm_requests(RealmServer& realm, std::string_view action);
// Waits until a request with `action` that `match` accepts has been logged (polling the log).
std::optional<RealmRequest> realm_wait_for(RealmServer& realm, std::string_view action, std::chrono::milliseconds timeout,
                                           const std::function<bool(const ClientPacket&)>& match = {});
// From now on the realm leaves requests of `action` alone (logged, never acted on or answered), or
// takes them again.
void realm_withhold(RealmServer& realm, std::string_view action, bool withhold = true);
// Queues a record for the current connection.
void realm_send(RealmServer& realm, ServerPacket packet);
// Queues bytes made with the current connection's keys (a bad frame, a false length claim).
void realm_send_bytes(RealmServer& realm, std::function<std::vector<uint8_t>(ServerSession&)> make);
// One line per logged request: its session, action and the fields that matter to it (never the
// password); a refused request ends in " REFUSED".
std::string realm_log_text(RealmServer& realm);
std::string realm_request_line(const RealmRequest& request);

// One command to the running realm, as a person types it to the development realm, one a line;
// the answer is one line, "ok: ..." or "error: ...":
//   drop          close every connection (the client connects again)
//   down S        close them and refuse new ones for S seconds
//   silent S      keep the connections, read and send nothing for S seconds, then go on
//   refuse-enter  refuse the next CHAR_ENTER_GAME with kRealmEnterRefused
//   password P    the account's password from now on
//   warp-missing  on its next turn in the world, move the hero to the script's missing map
std::string realm_command(RealmServer& realm, std::string_view line);

}  // namespace zo::test
