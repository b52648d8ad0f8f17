// Launcher test helpers: the stub engine and launcher files, child processes, loopback listeners
// and environment changes, for Linux and for Windows.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "platform/dynamic_library.h"

namespace zo::test {

inline std::filesystem::path stub_engine_path() { return ZO_STUB_ENGINE; }
inline std::filesystem::path stub_engine_without_export_path() { return ZO_STUB_ENGINE_NO_EXPORT; }
inline std::filesystem::path launcher_program_path() { return ZO_LAUNCHER_PROGRAM; }
inline std::string engine_file_name() { return shared_library_file_name("zo_engine"); }

// Windows hands a bare-name load any loaded module of that name; a launcher process loads the
// engine once, but these tests load many stub copies in one process, so they are let go between.
inline void forget_loaded_engines() {
#if defined(_WIN32)
    for (int i = 0; i < 1000; ++i) {
        HMODULE m = GetModuleHandleW(L"zo_engine.dll");
        if (!m) break;
        FreeLibrary(m);
    }
#endif
}

inline void set_env(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

inline void unset_env(const char* name) {
#if defined(_WIN32)
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

inline std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool wait_for_file(const std::filesystem::path& p, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::filesystem::exists(p);
}

// A started program whose standard error goes to a file.
struct ChildProcess {
#if defined(_WIN32)
    HANDLE process = nullptr;
#else
    pid_t pid = -1;
#endif
    std::optional<int> exit_code;
};

inline ChildProcess start_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                                const std::filesystem::path& stderr_file) {
    ChildProcess child;
#if defined(_WIN32)
    std::wstring cmd = L"\"" + program.wstring() + L"\"";
    for (const auto& a : args) cmd += L" \"" + std::filesystem::path(a).wstring() + L"\"";
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE err = CreateFileW(stderr_file.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = err;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(program.wstring().c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                       &pi)) {
        CloseHandle(pi.hThread);
        child.process = pi.hProcess;
    }
    CloseHandle(err);
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) child.pid = pid;
    posix_spawn_file_actions_destroy(&actions);
#endif
    return child;
}

inline bool child_started(const ChildProcess& c) {
#if defined(_WIN32)
    return c.process != nullptr;
#else
    return c.pid > 0;
#endif
}

// Waits for the exit; none when the limit passes first.
inline std::optional<int> wait_child(ChildProcess& c, std::chrono::milliseconds limit) {
    if (c.exit_code) return c.exit_code;
#if defined(_WIN32)
    if (!c.process) return std::nullopt;
    if (WaitForSingleObject(c.process, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(c.process, &code);
    CloseHandle(c.process);
    c.process = nullptr;
    c.exit_code = static_cast<int>(code);
#else
    if (c.pid <= 0) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(c.pid, &status, WNOHANG);
        if (r == c.pid) break;
        if (r < 0 || std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    c.pid = -1;
    c.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
    return c.exit_code;
}

// Ends the child at once, as a crash or a kill from outside would (no clean-up of its own).
inline void kill_child(ChildProcess& c) {
#if defined(_WIN32)
    if (c.process) TerminateProcess(c.process, 137);
#else
    if (c.pid > 0) kill(c.pid, SIGKILL);
#endif
    wait_child(c, std::chrono::seconds(10));
}

// A TCP listener on a loopback address and a free port.
struct LoopbackListener {
#if defined(_WIN32)
    SOCKET fd = INVALID_SOCKET;
#else
    int fd = -1;
#endif
    uint16_t port = 0;

    explicit LoopbackListener(bool ipv6 = false) {
#if defined(_WIN32)
        static const bool started = [] {
            WSADATA d{};
            return WSAStartup(MAKEWORD(2, 2), &d) == 0;
        }();
        (void)started;
#endif
        fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_storage ss{};
        socklen_t len = 0;
        if (ipv6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            len = sizeof(sockaddr_in6);
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&ss);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            len = sizeof(sockaddr_in);
        }
        if (::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(fd, 4) != 0) {
            close();
            return;
        }
        socklen_t got = sizeof(ss);
        getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &got);
        port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                          : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    }
    ~LoopbackListener() { close(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool ok() const { return port != 0; }
    void close() {
#if defined(_WIN32)
        if (fd != INVALID_SOCKET) closesocket(fd);
        fd = INVALID_SOCKET;
#else
        if (fd >= 0) ::close(fd);
        fd = -1;
#endif
    }
};

}  // namespace zo::test
