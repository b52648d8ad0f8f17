#include "net_protocol/support/realm_server.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "net_protocol/request_actions.h"
#include "net_protocol/transport_constants.h"

namespace zo::test {
namespace {

constexpr auto kAcceptWait = 200ms;
constexpr auto kReadWait = 40ms;
// The hero's moves bring the view's monsters and NPCs again, at most this often.
constexpr auto kViewportGap = 500ms;
// Tiles a hero may cover between two of its reports.
constexpr int32_t kLongestStep = 12;

int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Down by the test's switch or for the seconds a `down` command gave.
bool realm_is_down(const RealmServer& realm) { return realm.faults.down || steady_now_ns() < realm.down_until_ns; }
bool realm_is_hung(const RealmServer& realm) { return steady_now_ns() < realm.silent_until_ns; }

std::string account_password(RealmServer& realm) {
    std::lock_guard lock(realm.mutex);
    return realm.script.password;
}

// What one connection knows of its client.
struct SessionState {
    int number = 0;
    bool signed_in = false;
    bool in_world = false;
    PlayerRecord hero;
    std::vector<EntitySpawn> spawns;
    std::optional<GroundLoot> loot;
    std::chrono::steady_clock::time_point last_viewport{};
    std::chrono::steady_clock::time_point next_move{};
    int32_t move_step = 0;  // 0 at the spawn cells, 1 a cell along
    std::vector<uint8_t> pending;  // bytes read ahead of the next whole frame
};

EntitySpawn spawn(int32_t id, std::string kind, int32_t type, std::string code, std::string shown, int32_t level,
                  int32_t life, int32_t x, int32_t y) {
    EntitySpawn s;
    s.entity_id = id;
    s.kind = std::move(kind);
    s.type_id = type;
    s.code_name = std::move(code);
    s.spawn_id = id;
    s.display_name = std::move(shown);
    s.level = level;
    s.life = s.max_life = life;
    s.tile_x = s.origin_x = s.area_begin_x = s.area_end_x = x;
    s.tile_y = s.origin_y = s.area_begin_y = s.area_end_y = y;
    s.move_speed_ms = 600;
    s.anim_state = "Idle";
    s.scale = 1.0f;
    return s;
}

Status send_frame(RealmServer& realm, ServerSession& session, std::span<const uint8_t> frame) {
    if (const int delay = realm.faults.frame_delay_ms.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return send_raw(session, frame);
}

Status send(RealmServer& realm, ServerSession& session, const ServerPacket& packet) {
    return send_frame(realm, session, seal_packet(session, packet));
}

ServerPacket on_hero_map(std::string type, const SessionState& s) {
    ServerPacket p;
    p.packet_type = std::move(type);
    p.map_id = s.hero.map_id;
    p.map_instance = s.hero.map_instance;
    return p;
}

ServerPacket auth_answer(const SessionState& s, std::string kind, std::string message) {
    AuthResult a;
    a.ok = true;
    a.kind = std::move(kind);
    a.character_name = s.hero.name;
    a.selected_slot = s.hero.slot;
    a.realm_kind = "PVP";
    a.level = s.hero.level;
    a.zen = s.hero.zen;
    a.characters = {s.hero};
    a.message = std::move(message);
    ServerPacket p;
    p.packet_type = "AUTH_RESULT";
    p.auth_result = std::move(a);
    return p;
}

ServerPacket refusal(std::string kind, std::string_view message) {
    AuthResult a;
    a.ok = false;
    a.kind = std::move(kind);
    a.message = std::string(message);
    ServerPacket p;
    p.packet_type = "AUTH_RESULT";
    p.auth_result = std::move(a);
    return p;
}

// The realm's own list, kept apart from the client's: what a session may send before it has
// entered the world, and what it may send before it has signed in.
// Leaving the world is harmless in any state (a client that quits sends it whatever it knows).
bool before_sign_in(std::string_view action) {
    return action == kActionAuthLogin || action == kActionAuthRegister || action == kActionQueryWorldStatus ||
           action == kActionCharLeaveWorld;
}
bool before_entering(std::string_view action) {
    return before_sign_in(action) || action == kActionCharEnterGame ||
           action == kActionCharCreate || action == kActionCharDelete || action == kActionAuthDeleteAccount ||
           action == "SELECT_WORLD";
}

// True when the session may make the request now.
bool allowed(const SessionState& s, std::string_view action) {
    if (before_sign_in(action)) return true;
    if (before_entering(action)) return s.signed_in;
    return s.signed_in && s.in_world;
}

ServerPacket player_sync(const SessionState& s, std::string code, std::string message, int64_t exp, int64_t zen) {
    PlayerSyncPayload sync;
    sync.success = true;
    sync.result_code = std::move(code);
    sync.message = std::move(message);
    sync.player = s.hero;
    sync.exp_gained = exp;
    sync.zen_gained = zen;
    // Only the entry sync carries the bag; the others leave it as the client has it.
    sync.items_omitted = sync.result_code != "ENTER_GAME";
    ServerPacket p = on_hero_map("PLAYER_SYNC", s);
    p.player_sync = std::move(sync);
    return p;
}

ServerPacket viewport(const SessionState& s) {
    ServerPacket p = on_hero_map("VIEWPORT_ENTITIES", s);
    for (const EntitySpawn& e : s.spawns)
        if (e.life > 0) p.entity_spawns.push_back(e);
    return p;
}

ServerPacket snapshot(const SessionState& s) {
    ServerPacket p = viewport(s);
    p.packet_type = "WORLD_SNAPSHOT";
    if (s.loot) p.ground_loot = {*s.loot};
    return p;
}

EntitySpawn* find_monster(SessionState& s, int32_t id) {
    auto it = std::find_if(s.spawns.begin(), s.spawns.end(),
                           [&](const EntitySpawn& e) { return e.entity_id == id && entity_spawn_is_monster(e); });
    return it == s.spawns.end() ? nullptr : &*it;
}

// The realm's tick: every living monster one cell along its row from its spawn cell, or back.
ServerPacket monster_moves(SessionState& s) {
    ServerPacket p = on_hero_map("ENTITY_MOVES", s);
    s.move_step = 1 - s.move_step;
    for (const EntitySpawn& e : s.spawns) {
        if (e.life <= 0 || !entity_spawn_is_monster(e)) continue;
        const int32_t x = e.tile_x + s.move_step;
        p.entity_moves.push_back(EntityMove{e.entity_id, x, e.tile_y, x, e.tile_y, s.move_step ? 2 : 6, "Walk",
                                            e.move_speed_ms > 0 ? e.move_speed_ms : 400});
    }
    return p;
}

// The hero taken to a place: the sync that moves it, then the view there.
std::vector<ServerPacket> move_hero(SessionState& s, int32_t map, int32_t x, int32_t y, std::vector<EntitySpawn> spawns,
                                    std::string_view destination) {
    s.hero.map_id = map;
    s.hero.cell_x = x;
    s.hero.cell_y = y;
    s.spawns = std::move(spawns);
    s.loot.reset();
    std::vector<ServerPacket> out;
    out.push_back(player_sync(s, "PLAYER_WARP", fmt::format("Warped to {}", destination), 0, 0));
    out.push_back(snapshot(s));
    return out;
}

// The script's warp place.
std::vector<ServerPacket> warp_records(const RealmScript& script, SessionState& s, std::string_view destination) {
    return move_hero(s, script.warp_map, script.warp_x, script.warp_y, script.warp_spawns, destination);
}

// False when the connection failed meanwhile.
bool send_all(RealmServer& realm, ServerSession& session, const std::vector<ServerPacket>& out) {
    for (const ServerPacket& p : out) {
        if (realm.faults.silent) return true;
        if (!send(realm, session, p)) return false;
    }
    return true;
}

// The script's answer to one request; false when the connection failed meanwhile.
bool answer(RealmServer& realm, ServerSession& session, SessionState& s, const ClientPacket& request) {
    const RealmScript& script = realm.script;
    const std::string_view action = request.action;
    std::vector<ServerPacket> out;
    if (!allowed(s, action)) {
        // Refused as a real realm refuses it: a character request is told to sign in; a world
        // request gets no answer.
        if (before_entering(action)) {
            const std::string kind = action == kActionCharEnterGame ? "CHAR_ENTER_GAME"
                                     : action == kActionCharCreate  ? "CHAR_CREATE"
                                     : action == kActionCharDelete  ? "CHAR_DELETE"
                                                                    : std::string(action);
            out.push_back(refusal(kind, kRealmSignInFirst));
        }
        return send_all(realm, session, out);
    }
    if (action == kActionAuthLogin) {
        if (request.login != script.login || request.password != account_password(realm)) {
            s.signed_in = false;
            s.in_world = false;
            out.push_back(refusal("LOGIN", kRealmBadLogin));
        } else {
            s.signed_in = true;
            s.in_world = false;
            out.push_back(auth_answer(s, "LOGIN", "Welcome back to the realm."));
        }
    } else if (action == kActionQueryWorldStatus) {
        ServerPacket status = auth_answer(s, "WORLD_STATUS", {});
        // Before a sign-in the realm says how it is, not who is on it.
        if (!s.signed_in) status.auth_result->characters.clear();
        out.push_back(std::move(status));
    } else if (action == kActionCharLeaveWorld) {
        s.in_world = false;  // no answer
    } else if (action == kActionCharEnterGame && realm.refuse_next_enter.exchange(false)) {
        out.push_back(refusal("CHAR_ENTER_GAME", kRealmEnterRefused));
    } else if (action == kActionCharEnterGame) {
        s.in_world = true;
        out.push_back(auth_answer(s, "CHAR_ENTER_GAME", fmt::format("Entering the realm as {}...", s.hero.name)));
        out.push_back(snapshot(s));
        ServerPacket chat;
        chat.packet_type = "CHAT_MESSAGE";
        chat.chat_message = script.chat;
        out.push_back(std::move(chat));
    } else if (action == kActionPlayerSyncRequest) {
        out.push_back(player_sync(s, "ENTER_GAME", {}, 0, 0));
    } else if (action == kActionPlayerState) {
        // Jumps no walk makes are not moves; a real realm refuses them the same way.
        const bool walk = std::abs(request.tile_x - s.hero.cell_x) <= kLongestStep &&
                          std::abs(request.tile_y - s.hero.cell_y) <= kLongestStep;
        if (!walk) return true;
        s.hero.cell_x = request.tile_x;
        s.hero.cell_y = request.tile_y;
        const auto now = std::chrono::steady_clock::now();
        if (now - s.last_viewport >= kViewportGap) {
            s.last_viewport = now;
            out.push_back(viewport(s));
        }
    } else if (action == kActionPlayerAttack) {
        if (EntitySpawn* m = find_monster(s, request.target_id); m && m->life > 0) {
            // The client's own figure stands; this realm does not recompute the hit.
            const int32_t damage = std::max(request.attack_extra, 1);
            m->life = damage >= m->life ? 0 : m->life - damage;
            ServerPacket actions = on_hero_map("ENTITY_ACTIONS", s);
            EntityAction hit;
            hit.subject = m->entity_id;
            hit.kind = "HIT";
            hit.damage = damage;
            hit.value = m->life;
            hit.value2 = m->max_life;
            actions.entity_actions.push_back(hit);
            if (m->life == 0) {
                EntityAction die;
                die.subject = m->entity_id;
                die.kind = "DIE";
                actions.entity_actions.push_back(die);
            }
            out.push_back(std::move(actions));
            if (m->life == 0) {
                s.hero.exp += script.kill_experience;
                out.push_back(player_sync(s, "MONSTER_KILL", {}, script.kill_experience, 0));
                GroundLoot drop;
                drop.loot_id = script.loot_id;
                drop.zone = "PVP";
                drop.map_id = s.hero.map_id;
                drop.instance = s.hero.map_instance;
                drop.tile_x = m->tile_x;
                drop.tile_y = m->tile_y;
                drop.is_zen = true;
                drop.zen_amount = script.loot_zen;
                s.loot = drop;
                ServerPacket ground = on_hero_map("GROUND_LOOT_SYNC", s);
                ground.ground_loot = {drop};
                out.push_back(std::move(ground));
            }
        }
    } else if (action == kActionLootPickup) {
        if (s.loot && s.loot->loot_id == request.loot_id) {
            const int64_t zen = s.loot->zen_amount;
            s.loot.reset();
            s.hero.zen += zen;
            out.push_back(on_hero_map("GROUND_LOOT_SYNC", s));
            out.push_back(player_sync(s, "LOOT_PICKUP", fmt::format("Picked up {} Zen", zen), 0, zen));
        }
    } else if (action == kActionPlayerWarp) {
        out = warp_records(script, s, request.warp_destination);
    } else if (action == kActionChatSend) {
        // The sender's own line comes back to it, as to everyone on the channel.
        ServerPacket echo = on_hero_map("CHAT_MESSAGE", s);
        ChatMessageRecord line;
        line.channel = request.chat_channel;
        line.sender = s.hero.name;
        line.message = request.chat_text;
        echo.chat_message = std::move(line);
        out.push_back(std::move(echo));
    }
    return send_all(realm, session, out);
}

// One whole frame from what has arrived: nothing until it is all here; an error for a frame the
// realm cannot open (the connection then ends).
std::optional<Result<ReceivedRequest>> take_request(ServerSession& session, std::vector<uint8_t>& pending) {
    if (pending.size() < 4) return std::nullopt;
    uint32_t word = 0;
    std::memcpy(&word, pending.data(), 4);
    const uint32_t length = word & ~kFrameEncryptedFlag;
    if ((word & kFrameEncryptedFlag) == 0 || length < kFrameMinBody || length > kFrameMaxBody)
        return Result<ReceivedRequest>(make_error("bad frame header"));
    if (pending.size() < 4 + size_t{length}) return std::nullopt;
    auto request = open_request(session, std::span<const uint8_t>(pending).subspan(4, length));
    pending.erase(pending.begin(), pending.begin() + 4 + length);
    return request;
}

// Logs and answers every whole request that has arrived; false when the connection must end.
bool take_requests(RealmServer& realm, ServerSession& session, SessionState& s) {
    while (auto taken = take_request(session, s.pending)) {
        if (!*taken) return false;
        RealmRequest logged{s.number, (*taken)->sequence, (*taken)->packet};
        logged.violation = !allowed(s, logged.packet.action);
        if (logged.violation) ++realm.violations;
        {
            std::lock_guard lock(realm.mutex);
            realm.log.push_back(logged);
        }
        if (realm.on_request) realm.on_request(logged);
        bool withheld = false;
        {
            std::lock_guard lock(realm.mutex);
            withheld = std::ranges::find(realm.withheld, logged.packet.action) != realm.withheld.end();
        }
        if (!withheld && !answer(realm, session, s, (*taken)->packet)) return false;
        if (realm_is_hung(realm)) break;
    }
    return true;
}

void serve(RealmServer& realm, ServerSession& session, SessionState& s) {
    auto read_wait = std::chrono::milliseconds(kReadWait);
    (void)tcp_set_recv_timeout(session.socket, read_wait);
    std::vector<uint8_t> chunk(65536);
    const uint64_t drops_at_start = realm.drops.load();
    while (!realm.stop) {
        if (realm.faults.drop_session.exchange(false) || realm_is_down(realm) || realm.drops != drops_at_start) return;
        // Hung: what the client sends waits in the socket, as in a stopped process's.
        if (realm_is_hung(realm)) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        if (!s.pending.empty() && !take_requests(realm, session, s)) return;
        std::vector<std::function<std::vector<uint8_t>(ServerSession&)>> outbox;
        {
            std::lock_guard lock(realm.mutex);
            outbox.swap(realm.outbox);
        }
        for (auto& make : outbox)
            if (!send_frame(realm, session, make(session))) return;
        if (s.in_world && realm.warp_now.exchange(false) &&
            !send_all(realm, session, warp_records(realm.script, s, "the realm's call")))
            return;
        if (s.in_world && realm.warp_missing_now.exchange(false) &&
            !send_all(realm, session,
                      move_hero(s, realm.script.missing_map, realm.script.missing_x, realm.script.missing_y, {},
                                "a map the game files lack")))
            return;

        const int period_ms = realm.move_period_ms.load();
        if (s.in_world && period_ms > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= s.next_move) {
                s.next_move = std::max(s.next_move + std::chrono::milliseconds(period_ms), now);
                if (!realm.faults.silent) {
                    if (!send(realm, session, monster_moves(s))) return;
                    ++realm.moves_sent;
                }
            }
        }
        // A moving realm reads no longer than its tick, so the tick keeps its pace.
        const auto wait = period_ms > 0 ? std::min<std::chrono::milliseconds>(kReadWait, std::chrono::milliseconds(period_ms))
                                        : kReadWait;
        if (wait != read_wait) {
            read_wait = wait;
            (void)tcp_set_recv_timeout(session.socket, read_wait);
        }

        auto n = tcp_read_some(session.socket, chunk);
        if (!n) {
            if (n.error().code == EAGAIN || n.error().code == EWOULDBLOCK) continue;
            return;
        }
        if (*n == 0) return;
        s.pending.insert(s.pending.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(*n));
        // A read under way when the realm hung keeps its bytes for the end of the silence.
        if (!realm_is_hung(realm) && !take_requests(realm, session, s)) return;
    }
}

void run(RealmServer& realm) {
    while (!realm.stop) {
        auto socket = tcp_accept(realm.listener.listener, kAcceptWait);
        if (!socket) continue;
        // Down: the connection is closed before its hello, as by a realm that is not there.
        if (realm_is_down(realm)) {
            tcp_close(*socket);
            continue;
        }
        // Hung: the kernel took the connection; its hello waits for the realm to go on.
        while (realm_is_hung(realm) && !realm.stop) std::this_thread::sleep_for(10ms);
        // The client's probe connects and closes without a hello; that is no session.
        ServerHelloPlan plan;
        plan.no_reply = realm.faults.silent_hello.load();
        auto session = serve_hello(std::move(*socket), plan, 2000ms);
        if (!session) continue;
        ++realm.hellos;
        if (plan.no_reply) {
            // Held open and unanswered until the client gives up on it.
            (void)wait_for_close(*session, 10000ms);
            tcp_close(session->socket);
            continue;
        }
        SessionState s;
        s.number = ++realm.sessions;
        s.hero = realm.script.hero;
        s.spawns = realm.script.spawns;
        serve(realm, *session, s);
        tcp_close(session->socket);
        ++realm.ended;
    }
}

}  // namespace

RealmScript sample_realm_script() {
    RealmScript r;
    PlayerRecord& h = r.hero;
    h.slot = 0;
    h.character_key = 7001;
    h.name = "Aldric";
    h.class_code = 1;
    h.class_name = "DarkKnight";
    h.level = 10;
    h.strength = 60;
    h.agility = 40;
    h.vitality = 40;
    h.energy = 15;
    h.hp = h.max_hp = 240;
    h.mp = h.max_mp = 40;
    h.sd = h.max_sd = 80;
    h.ag = h.max_ag = 35;
    h.zen = 5000;
    h.map_id = 0;
    h.cell_x = 155;
    h.cell_y = 163;
    h.exp = 4000;
    h.exp_level_start = 3000;
    h.exp_next_level = 6000;
    h.attack_min = 10;
    h.attack_max = 15;
    h.attack_rate = 70;
    h.defense = 13;
    h.defense_rate = 13;
    h.attack_speed = 21;
    h.aux_text_2 = "Standard";
    h.helper_config = HelperConfig{};
    // The hero stands on the sample map's spider ground (open cells outside the town's safe zone),
    // with two spiders and the blacksmith a few tiles away.
    r.spawns = {
        spawn(5001, "MONSTER", 1, "Spider", "Cave Spider", 2, 40, 158, 164),
        spawn(5002, "MONSTER", 1, "Spider", "Cave Spider", 2, 40, 152, 165),
        spawn(5101, "NPC", 240, "Blacksmith", "Blacksmith Orrin", 30, 500, 151, 161),
    };
    r.chat.channel = "GENERAL";
    r.chat.sender = "Mirelle";
    r.chat.speaker_id = -42;
    r.chat.message = "Spiders by the east road, careful!";
    // Map 2, which the sample content lacks: the online test stages a copy of the start map there.
    r.warp_map = 2;
    // Not the account screens' own spot (134, 128), from which the client reports too.
    r.warp_x = 140;
    r.warp_y = 150;
    r.warp_spawns = {spawn(5201, "NPC", 240, "Blacksmith", "Smith Haldor", 30, 500, 142, 148)};
    for (EntitySpawn& e : r.warp_spawns) e.map_id = r.warp_map;
    r.loot_id = 880001;
    r.loot_zen = 250;
    r.kill_experience = 120;
    return r;
}

RealmServer::~RealmServer() {
    stop = true;
    if (thread.joinable()) thread.join();
}

Result<std::unique_ptr<RealmServer>> start_realm_server_on(uint16_t port, RealmScript script,
                                                           std::function<void(const RealmRequest&)> on_request) {
    auto listener = tcp_listen_loopback(port);
    if (!listener) return forward_error(listener.error());
    auto realm = std::make_unique<RealmServer>();
    realm->listener = LoopbackServer{std::move(*listener)};
    realm->script = std::move(script);
    realm->on_request = std::move(on_request);
    realm->thread = std::thread([r = realm.get()] { run(*r); });
    return realm;
}

std::unique_ptr<RealmServer> start_realm_server(RealmScript script) {
    auto realm = start_realm_server_on(0, std::move(script));
    if (!realm) std::abort();
    return std::move(*realm);
}

std::vector<RealmRequest> realm_log(RealmServer& realm) {
    std::lock_guard lock(realm.mutex);
    return realm.log;
}

std::vector<RealmRequest> realm_requests(RealmServer& realm, std::string_view action) {
    std::vector<RealmRequest> out;
    for (RealmRequest& r : realm_log(realm))
        if (r.packet.action == action) out.push_back(std::move(r));
    return out;
}

std::optional<RealmRequest> realm_wait_for(RealmServer& realm, std::string_view action, std::chrono::milliseconds timeout,
                                           const std::function<bool(const ClientPacket&)>& match) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        for (RealmRequest& r : realm_requests(realm, action))
            if (!match || match(r.packet)) return std::move(r);
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

void realm_withhold(RealmServer& realm, std::string_view action, bool withhold) {
    std::lock_guard lock(realm.mutex);
    std::erase(realm.withheld, std::string(action));
    if (withhold) realm.withheld.emplace_back(action);
}

void realm_send(RealmServer& realm, ServerPacket packet) {
    realm_send_bytes(realm, [p = std::move(packet)](ServerSession& s) { return seal_packet(s, p); });
}

void realm_send_bytes(RealmServer& realm, std::function<std::vector<uint8_t>(ServerSession&)> make) {
    std::lock_guard lock(realm.mutex);
    realm.outbox.push_back(std::move(make));
}

std::string realm_request_line(const RealmRequest& r) {
    const ClientPacket& p = r.packet;
    std::string out = fmt::format("#{} {}", r.session, p.action);
    if (p.action == kActionAuthLogin) out += fmt::format(" login={}", p.login);  // never the password
    if (p.action == kActionCharEnterGame) out += fmt::format(" slot={}", p.slot);
    if (p.action == kActionPlayerState) out += fmt::format(" tile=({}, {}) dir={}", p.tile_x, p.tile_y, p.direction);
    if (p.action == kActionPlayerAttack)
        out += fmt::format(" target={} damage={} skill={}", p.target_id, p.attack_extra, p.skill_id);
    if (p.action == kActionLootPickup) out += fmt::format(" loot={}", p.loot_id);
    if (p.action == kActionChatSend) out += fmt::format(" text={}", p.chat_text);
    if (p.action == kActionPlayerWarp) out += fmt::format(" to={}", p.warp_destination);
    if (r.violation) out += " REFUSED";
    return out;
}

namespace {

// Seconds of a timed command: a finite number above 0 and at most an hour.
std::optional<std::chrono::nanoseconds> command_seconds(std::string_view text) {
    double seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > 3600)
        return std::nullopt;
    return std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9));
}

}  // namespace

std::string realm_command(RealmServer& realm, std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    const size_t gap = line.find_first_of(" \t");
    const std::string_view verb = line.substr(0, gap);
    std::string_view arg = gap == std::string_view::npos ? std::string_view{} : line.substr(gap + 1);
    while (!arg.empty() && blank(arg.front())) arg.remove_prefix(1);

    if (verb == "drop" && arg.empty()) {
        ++realm.drops;
        return "ok: every connection closed";
    }
    if ((verb == "down" || verb == "silent") && !arg.empty()) {
        const auto span = command_seconds(arg);
        if (!span) return fmt::format("error: {} takes seconds, above 0 and at most 3600 (not \"{}\")", verb, arg);
        const int64_t until = steady_now_ns() + span->count();
        if (verb == "down") {
            realm.down_until_ns = until;
            return fmt::format("ok: down for {} s, every connection closed", arg);
        }
        realm.silent_until_ns = until;
        return fmt::format("ok: silent for {} s, the connections kept", arg);
    }
    if (verb == "refuse-enter" && arg.empty()) {
        realm.refuse_next_enter = true;
        return "ok: the next CHAR_ENTER_GAME is refused";
    }
    if (verb == "password" && !arg.empty() && arg.find_first_of(" \t") == std::string_view::npos) {
        std::lock_guard lock(realm.mutex);
        realm.script.password = std::string(arg);
        return fmt::format("ok: {} signs in with the new password from now on", realm.script.login);
    }
    if (verb == "warp-missing" && arg.empty()) {
        realm.warp_missing_now = true;
        return fmt::format("ok: the hero in the world goes to map {}, which the sample packs lack",
                           realm.script.missing_map);
    }
    return fmt::format("error: unknown command \"{}\" (drop, down S, silent S, refuse-enter, password P, warp-missing)",
                       line);
}

std::string realm_log_text(RealmServer& realm) {
    std::string out;
    for (const RealmRequest& r : realm_log(realm)) {
        out += realm_request_line(r);
        out += '\n';
    }
    return out;
}

}  // namespace zo::test
