// A real HTTP server for the updater tests: Debian's nginx, started on a free loopback port with
// a configuration of its own in a test folder, serving files from <dir>/www, and stopped again.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace zo::test {

struct NginxOptions {
    std::string keepalive_timeout = "30s";
    bool listen_ipv6 = false;  // also on [::1] at the same port
    bool ranges = true;        // false: every range request is answered 200 with the whole file
};

struct NginxServer {
    std::filesystem::path dir;
    uint16_t port = 0;
    pid_t pid = -1;

    std::filesystem::path www() const { return dir / "www"; }
    // Writes a file below www (folders made as needed).
    void put(std::string_view relative, std::string_view bytes) const;
    // The access log's lines: "<connection serial> <request on it> <status> <request line>".
    // nginx writes a line after the response has gone out: waits up to 2 s for `lines` of them.
    std::vector<std::string> access_log(size_t lines = 0) const;

    NginxServer() = default;
    NginxServer(NginxServer&&) noexcept;
    NginxServer& operator=(NginxServer&&) noexcept;
    ~NginxServer();  // stops the server
};

Result<NginxServer> start_nginx(const std::filesystem::path& dir, const NginxOptions& options = {});

}  // namespace zo::test
