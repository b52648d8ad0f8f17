#include "render_engine/app/auto_updater/support/nginx_server.h"

#include <fmt/format.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/file_io.h"
#include "platform/tcp_socket.h"

namespace zo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kNginx = "/usr/sbin/nginx";

std::string config_text(const fs::path& dir, uint16_t port, const NginxOptions& o) {
    const std::string d = dir.string();
    const std::string v6 = o.listen_ipv6 ? fmt::format("    listen [::1]:{};\n", port) : std::string();
    return fmt::format(R"(daemon off;
master_process off;
worker_processes 1;
pid {0}/nginx.pid;
error_log {0}/error.log warn;
events {{ worker_connections 64; }}
http {{
  log_format conn '$connection $connection_requests $status "$request"';
  access_log {0}/access.log conn;
  client_body_temp_path {0}/tmp/body;
  proxy_temp_path {0}/tmp/proxy;
  fastcgi_temp_path {0}/tmp/fastcgi;
  uwsgi_temp_path {0}/tmp/uwsgi;
  scgi_temp_path {0}/tmp/scgi;
  default_type application/octet-stream;
  types {{ application/json json; }}
  keepalive_timeout {1};
  sendfile on;
{4}
  server {{
    listen 127.0.0.1:{2};
{3}    root {0}/www;
    location / {{ }}
  }}
}}
)",
                       d, o.keepalive_timeout, port, v6, o.ranges ? "" : "  max_ranges 0;\n");
}

uint16_t free_port() {
    auto l = tcp_listen_loopback(0);
    return l ? l->port : 0;
}

bool answers(uint16_t port) {
    auto s = tcp_connect(loopback_socket_address(port), 200ms);
    return static_cast<bool>(s);
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

}  // namespace

void NginxServer::put(std::string_view relative, std::string_view bytes) const {
    const fs::path file = www() / relative;
    fs::create_directories(file.parent_path());
    if (!write_file_atomic(file, bytes)) std::abort();
}

std::vector<std::string> NginxServer::access_log(size_t lines) const {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        std::vector<std::string> out;
        if (auto text = read_file_text(dir / "access.log")) {
            std::istringstream in(*text);
            for (std::string line; std::getline(in, line);) out.push_back(line);
        }
        if (out.size() >= lines || std::chrono::steady_clock::now() > deadline) return out;
        std::this_thread::sleep_for(10ms);
    }
}

NginxServer::NginxServer(NginxServer&& o) noexcept : dir(std::move(o.dir)), port(o.port), pid(o.pid) { o.pid = -1; }

NginxServer& NginxServer::operator=(NginxServer&& o) noexcept {
    if (this != &o) {
        stop(pid);
        dir = std::move(o.dir);
        port = o.port;
        pid = o.pid;
        o.pid = -1;
    }
    return *this;
}

NginxServer::~NginxServer() { stop(pid); }

Result<NginxServer> start_nginx(const fs::path& dir, const NginxOptions& options) {
    if (::access(kNginx, X_OK) != 0) return make_error("nginx is not installed (scripts/install-deps installs nginx-light)");
    fs::create_directories(dir / "www");
    fs::create_directories(dir / "tmp");
    std::string last_error = "nginx did not start";
    // A port found free can be taken before nginx binds it: try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        NginxServer server;
        server.dir = dir;
        server.port = free_port();
        const fs::path conf = dir / "nginx.conf";
        if (!write_file_atomic(conf, config_text(dir, server.port, options))) return make_error("cannot write nginx.conf");
        const std::string prefix = dir.string() + "/";
        const std::string conf_arg = conf.string();
        const std::string err_arg = (dir / "error.log").string();
        const char* argv[] = {kNginx, "-p", prefix.c_str(), "-e", err_arg.c_str(), "-c", conf_arg.c_str(), nullptr};
        const pid_t parent = ::getpid();
        server.pid = ::fork();
        if (server.pid < 0) return make_error("cannot start nginx");
        if (server.pid == 0) {
            // nginx ends with the test program, even when a crash or a time-out kills that, and
            // holds none of its output pipes (a test runner would wait for them to close).
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(1);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(kNginx, const_cast<char* const*>(argv));
            ::_exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(server.pid, &status, WNOHANG) == server.pid) {
                server.pid = -1;
                auto log = read_file_text(err_arg);
                last_error = "nginx exited: " + (log ? *log : std::string());
                break;
            }
            if (answers(server.port)) return server;
            std::this_thread::sleep_for(20ms);
        }
    }
    return make_error(last_error);
}

}  // namespace zo::test
