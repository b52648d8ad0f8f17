// The client and the scripted realm in two network namespaces joined by a link that delays, jitters
// and loses packets: what a relay cannot play, TCP's resends under the client's framing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "net_protocol/net_client.h"
#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders.h"
#include "net_protocol/support/lossy_link.h"
#include "net_protocol/support/realm_server.h"
#include "net_protocol/support/relay.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using LinkClock = std::chrono::steady_clock;

// Waits for an AUTH_RESULT of `kind` among what the client receives; the others are kept.
std::optional<AuthResult> wait_auth(NetClient& client, std::string_view kind, std::vector<ServerPacket>& seen) {
    const auto deadline = LinkClock::now() + 20s;
    while (LinkClock::now() < deadline) {
        ServerPacket p;
        if (client.received.recv_timeout(p, 100ms) != RecvStatus::Value) continue;
        seen.push_back(p);
        if (p.auth_result && p.auth_result->kind == kind) return *p.auth_result;
    }
    return std::nullopt;
}

TEST(LossyLink, EveryRequestReachesTheRealmOnceAndInOrderThroughDelayJitterAndLoss) {
    if (::geteuid() != 0) GTEST_SKIP() << "making network namespaces needs root (CI runs as root)";
    for (const char* tool : {"ip", "vde_switch", "wirefilter"}) {
        if (std::system(fmt::format("command -v {} >/dev/null 2>&1", tool).c_str()) != 0)
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs vde-switch and vde-wirefilter)";
    }
    // 40 ± 20 ms each way and 5% of the frames lost, both ways.
    auto link = test::make_lossy_link({40, 20, 5});
    if (!link && link.error().code == test::kNoNamespaces) GTEST_SKIP() << error_text(link.error());
    ASSERT_TRUE(link) << error_text(link.error());

    std::unique_ptr<test::RealmServer> realm;
    std::unique_ptr<test::Relay> relay;
    {
        // The realm listens on its own loopback; the relay puts it on the link's far address.
        auto there = test::enter_network_namespace((*link)->server_ns);
        ASSERT_TRUE(there) << error_text(there.error());
        realm = test::start_realm_server();
        auto started = test::start_relay(realm->address(), (*link)->server_address);
        ASSERT_TRUE(started) << error_text(started.error());
        relay = std::move(*started);
    }
    NetClient client;
    // The start's probe gives up after 1.8 s, and a lost handshake frame is sent again after 1 s:
    // two lost of the few (one start in a hundred or so) fail it, which is the link's, not the
    // requests'. A client that starts offline is started again, up to three times.
    for (int attempt = 0; attempt < 3 && client.probe_ok != 1; ++attempt) {
        auto here = test::enter_network_namespace((*link)->client_ns);
        ASSERT_TRUE(here) << error_text(here.error());
        client = net_client_connect(relay->address());  // real timings
    }
    ASSERT_EQ(client.probe_ok, 1) << "the link carried no connection in three starts";

    std::vector<ServerPacket> seen;
    net_send_auth_login(client, "player1", "secret1");
    const auto login = wait_auth(client, "LOGIN", seen);
    ASSERT_TRUE(login && login->ok);
    net_send_char_enter_game(client, 0);
    const auto entered = wait_auth(client, "CHAR_ENTER_GAME", seen);
    ASSERT_TRUE(entered && entered->ok);
    net_world_entered(client, net_session_number(client));

    // Three seconds of play: the hero's reports, a line every fourth report, one strike. Some 200
    // segments each way, of which 5% lost is about ten: none lost at all is not to be expected.
    std::vector<std::string> said;
    const auto started = LinkClock::now();
    for (int i = 0; i < 160; ++i) {
        net_send_player_state(client, 155 + i % 2, 163, 2, 0, "Idle", 155.5f + static_cast<float>(i % 2), 163.5f, 0.0f, 0);
        if (i % 4 == 0) {
            said.push_back(fmt::format("line {}", i));
            ASSERT_TRUE(net_send_chat_send(client, "GENERAL", "", said.back(), {}));
        }
        if (i == 80) net_send_basic_attack(client, 155, 163, 2, 5001, 50, "Attack");
        std::this_thread::sleep_for(20ms);
    }
    const auto last = test::realm_wait_for(*realm, kActionChatSend, 20000ms,
                                           [&](const ClientPacket& p) { return p.chat_text == said.back(); });
    ASSERT_TRUE(last) << test::realm_log_text(*realm);
    std::printf("[lossy link] %zu lines and 160 reports through the link in %.1f s\n", said.size(),
                std::chrono::duration<double>(LinkClock::now() - started).count());

    // One session (TCP resent what was lost), every frame once and in order, every line once.
    EXPECT_EQ(realm->sessions.load(), 1);
    EXPECT_EQ(realm->violations.load(), 0);
    std::vector<std::string> heard;
    uint64_t sequence = 0;
    int attacks = 0;
    for (const test::RealmRequest& r : test::realm_log(*realm)) {
        EXPECT_EQ(r.session, 1);
        EXPECT_EQ(r.sequence, sequence++);
        if (r.packet.action == kActionChatSend) heard.push_back(r.packet.chat_text);
        if (r.packet.action == kActionPlayerAttack) ++attacks;
    }
    EXPECT_EQ(heard, said);
    EXPECT_EQ(attacks, 1);
    // The strike's answer came back over the link: the spider's hit and death.
    const auto deadline = LinkClock::now() + 10s;
    bool hit = false;
    while (!hit && LinkClock::now() < deadline) {
        for (const ServerPacket& p : seen) hit = hit || p.packet_type == "ENTITY_ACTIONS";
        ServerPacket p;
        if (client.received.recv_timeout(p, 100ms) == RecvStatus::Value) seen.push_back(std::move(p));
    }
    EXPECT_TRUE(hit) << "no answer to the strike";
    EXPECT_TRUE(net_realm_answering(client));
    // The link did lose some: both ends sent segments again.
    const int64_t resent = test::tcp_resent_segments(**link, (*link)->client_ns) +
                           test::tcp_resent_segments(**link, (*link)->server_ns);
    std::printf("[lossy link] %lld TCP segments sent again\n", static_cast<long long>(resent));
    EXPECT_GT(resent, 0);
}

}  // namespace
}  // namespace zo
