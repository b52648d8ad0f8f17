// A realm to play the client against by hand: the scripted realm of the transport tests on
// 127.0.0.1. It prints its address, then one line per request it receives (never a password), and
// ends on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "net_protocol/support/realm_server.h"
#include "platform/stop_request.h"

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
        std::printf("%s\n", zo::test::realm_request_line(r).c_str());
        std::fflush(stdout);
    });
    if (!realm) {
        std::fprintf(stderr, "dev_realm: cannot listen on 127.0.0.1:%u: %s\n", static_cast<unsigned>(port),
                     zo::error_text(realm.error()).c_str());
        return 1;
    }
    std::printf("%s\n", (*realm)->address().c_str());
    std::printf("# sign in as %s / %s; Ctrl-C ends the realm\n", login.c_str(), password.c_str());
    std::fflush(stdout);
    while (!zo::wait_for_stop_request(std::chrono::milliseconds(500))) {
    }
    realm->reset();
    return 0;
}
