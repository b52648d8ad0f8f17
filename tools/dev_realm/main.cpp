// A realm to play the client against by hand: the scripted realm of the transport tests on
// 127.0.0.1. It prints its address, then one line per request it receives (never a password), and
// ends on SIGINT or SIGTERM. It reads commands on its standard input, one a line (drop, down S,
// silent S, refuse-enter, password P, warp-missing), and answers each with one line.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "net_protocol/support/realm_server.h"
#include "platform/stop_request.h"

namespace {

// The request lines come from the realm's thread, the answers from the command reader.
std::mutex g_output;

void print_line(const std::string& line) {
    std::lock_guard lock(g_output);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"A scripted realm on 127.0.0.1 to play the client against"};
    uint16_t port = 55901;
    app.add_option("--port", port, "the port to listen on (0: a free one)")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    // Before the realm's thread starts, so that it inherits the blocked signals.
    if (auto installed = zo::install_stop_request(); !installed) {
        std::fprintf(stderr, "dev_realm: %s\n", zo::error_text(installed.error()).c_str());
        return 1;
    }

    zo::test::RealmScript script = zo::test::sample_realm_script();
    const std::string login = script.login;
    const std::string password = script.password;
    auto realm = zo::test::start_realm_server_on(port, std::move(script), [](const zo::test::RealmRequest& r) {
        print_line(zo::test::realm_request_line(r));
    });
    if (!realm) {
        std::fprintf(stderr, "dev_realm: cannot listen on 127.0.0.1:%u: %s\n", static_cast<unsigned>(port),
                     zo::error_text(realm.error()).c_str());
        return 1;
    }
    print_line((*realm)->address());
    print_line(fmt::format("# sign in as {} / {}; Ctrl-C ends the realm", login, password));
    print_line("# commands, one a line: drop, down S, silent S, refuse-enter, password P, warp-missing");

    // The reader blocks on standard input and is left behind when the realm ends; it shares the
    // realm, so a line read then still finds it.
    std::shared_ptr<zo::test::RealmServer> server = std::move(*realm);
    std::thread([server] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            print_line(zo::test::realm_command(*server, line));
        }
    }).detach();

    while (!zo::wait_for_stop_request(std::chrono::milliseconds(500))) {
    }
    server->stop = true;
    if (server->thread.joinable()) server->thread.join();
    return 0;
}
