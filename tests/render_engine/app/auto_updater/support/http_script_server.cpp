#include "render_engine/app/auto_updater/support/http_script_server.h"

#include <cerrno>
#include <span>

namespace zo::test {
namespace {

std::span<const uint8_t> as_bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

bool read_request_head(TcpSocket& socket, std::string& head) {
    uint8_t byte = 0;
    (void)tcp_set_recv_timeout(socket, 10000ms);
    while (!head.ends_with("\r\n\r\n")) {
        auto n = tcp_read_some(socket, std::span(&byte, 1));
        if (!n || *n == 0) return false;
        head += static_cast<char>(byte);
    }
    return true;
}

void await_peer_close(TcpSocket& socket, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    (void)tcp_set_recv_timeout(socket, 20ms);
    uint8_t scratch[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        auto n = tcp_read_some(socket, scratch);
        if (n && *n == 0) return;
        if (!n && n.error().code != EAGAIN && n.error().code != EWOULDBLOCK) return;
    }
}

void play(HttpScriptServer& server, TcpSocket& socket, const ConnectionScript& script) {
    for (const HttpStep& step : script) {
        switch (step.kind) {
            case HttpStep::Kind::ReadRequest: {
                std::string head;
                if (!read_request_head(socket, head)) return;
                std::lock_guard lock(server.mutex);
                server.requests.push_back(std::move(head));
                break;
            }
            case HttpStep::Kind::Send:
                if (!tcp_write_all(socket, as_bytes(step.bytes))) return;
                break;
            case HttpStep::Kind::Dribble:
                for (char c : step.bytes) {
                    if (!tcp_write_all(socket, as_bytes(std::string_view(&c, 1)))) return;
                    std::this_thread::sleep_for(step.wait);
                }
                break;
            case HttpStep::Kind::Sleep: std::this_thread::sleep_for(step.wait); break;
            case HttpStep::Kind::AwaitClose: await_peer_close(socket, step.wait); break;
            case HttpStep::Kind::Reset: tcp_abort(socket); return;
        }
    }
}

}  // namespace

std::vector<std::string> HttpScriptServer::received() {
    std::lock_guard lock(mutex);
    return requests;
}

HttpScriptServer::~HttpScriptServer() {
    stop.store(true);
    if (thread.joinable()) thread.join();
}

std::unique_ptr<HttpScriptServer> start_http_script_server(std::vector<ConnectionScript> scripts) {
    auto server = std::make_unique<HttpScriptServer>();
    auto listener = tcp_listen_loopback(0);
    if (!listener) std::abort();
    server->listener = std::move(*listener);
    server->thread = std::thread([s = server.get(), scripts = std::move(scripts)] {
        for (const ConnectionScript& script : scripts) {
            Result<TcpSocket> socket = make_error("not yet");
            // Short waits, so a test that ends early is not held up by scripts nobody asked for.
            while (!s->stop.load()) {
                socket = tcp_accept(s->listener, 50ms);
                if (socket || socket.error().code != ETIMEDOUT) break;
            }
            if (!socket) break;
            s->accepted.fetch_add(1);
            play(*s, *socket, script);
        }
        s->finished.store(true);
    });
    return server;
}

std::string http_response(std::string_view status_line, std::vector<std::string> headers, std::string_view body) {
    std::string out = "HTTP/1.1 ";
    out += status_line;
    out += "\r\n";
    for (const auto& h : headers) {
        out += h;
        out += "\r\n";
    }
    out += "\r\n";
    out += body;
    return out;
}

}  // namespace zo::test
