#include "platform/process_start.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/environment.h"

#if defined(_WIN32)
#include <shellapi.h>
#include <windows.h>

#include "platform/windows_text.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

namespace zo {

#if defined(_WIN32)

namespace {

// The quoting the C runtime's argument parser undoes: backslashes double only before a quote.
void append_quoted(std::wstring& line, const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

std::string windows_error_text(DWORD code) {
    return std::system_category().message(static_cast<int>(code));
}

}  // namespace

Result<uint32_t> start_detached_process(const std::filesystem::path& program, std::span<const std::string> arguments,
                                        const std::filesystem::path& working_dir) {
    std::wstring line;
    append_quoted(line, program.wstring());
    for (const std::string& a : arguments) {
        line += L' ';
        append_quoted(line, widen(a));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, working_dir.c_str(),
                        &startup, &info)) {
        const DWORD code = GetLastError();
        return make_error(windows_error_text(code), static_cast<int32_t>(code));
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return static_cast<uint32_t>(info.dwProcessId);
}

Result<ProgramOutput> run_program_for_output(const std::string&, std::span<const std::string>, size_t) {
    return make_error("running a program for its output is not used on this system");
}

bool elevated_start_available() { return true; }

Status start_elevated_process(const std::filesystem::path& program, std::string_view parameters,
                              const std::filesystem::path& working_dir) {
    const std::wstring params = widen(parameters);
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"runas", program.c_str(), params.c_str(),
                                                                working_dir.c_str(), SW_SHOWNORMAL));
    if (result <= 32) return make_error("ShellExecuteW failed with code " + std::to_string(result));
    return {};
}

std::string executable_file_name(std::string_view base) { return std::string(base) + ".exe"; }

#else

namespace {

// posix_spawn reports failures as its return value, not through errno.
std::unexpected<Error> spawn_error(int code) { return make_error(std::generic_category().message(code), code); }

// Owns the two spawn records for the length of one start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    bool have_actions = false;
    bool have_attributes = false;
    ~SpawnSetup() {
        if (have_actions) posix_spawn_file_actions_destroy(&actions);
        if (have_attributes) posix_spawnattr_destroy(&attributes);
    }
};

// The stop signals are blocked in this process (and read from a descriptor); the new process
// must get them like any other program, and default actions for whatever this one changed.
int reset_signals(posix_spawnattr_t& attributes) {
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, s);
    if (int rc = posix_spawnattr_setsigmask(&attributes, &empty); rc != 0) return rc;
    if (int rc = posix_spawnattr_setsigdefault(&attributes, &defaults); rc != 0) return rc;
    return posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Result<ProgramOutput> run_program_for_output(const std::string& program, std::span<const std::string> arguments,
                                             size_t output_limit) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) return spawn_error(errno);
    Fd read_end{ends[0]};
    Fd write_end{ends[1]};

    SpawnSetup setup;
    if (int rc = posix_spawn_file_actions_init(&setup.actions); rc != 0) return spawn_error(rc);
    setup.have_actions = true;
    if (int rc = posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0); rc != 0)
        return spawn_error(rc);
    if (int rc = posix_spawn_file_actions_adddup2(&setup.actions, write_end.fd, 1); rc != 0) return spawn_error(rc);
    if (int rc = posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0); rc != 0)
        return spawn_error(rc);
    if (int rc = posix_spawnattr_init(&setup.attributes); rc != 0) return spawn_error(rc);
    setup.have_attributes = true;
    if (int rc = reset_signals(setup.attributes); rc != 0) return spawn_error(rc);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (int rc = posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ); rc != 0)
        return spawn_error(rc);
    ::close(write_end.fd);
    write_end.fd = -1;

    ProgramOutput out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(read_end.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // the output ends here; the exit status still tells how the program did
        }
        const size_t room = output_limit - std::min(output_limit, out.output.size());
        out.output.append(buffer, std::min(room, static_cast<size_t>(n)));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return spawn_error(errno);
    }
    out.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

Result<uint32_t> start_detached_process(const std::filesystem::path& program, std::span<const std::string> arguments,
                                        const std::filesystem::path& working_dir) {
    SpawnSetup setup;
    if (int rc = posix_spawn_file_actions_init(&setup.actions); rc != 0) return spawn_error(rc);
    setup.have_actions = true;
    if (int rc = posix_spawn_file_actions_addchdir_np(&setup.actions, working_dir.c_str()); rc != 0) {
        return spawn_error(rc);
    }
    if (int rc = posix_spawnattr_init(&setup.attributes); rc != 0) return spawn_error(rc);
    setup.have_attributes = true;

    if (int rc = reset_signals(setup.attributes); rc != 0) return spawn_error(rc);

    const std::string path = program.string();
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn, not posix_spawnp: the program is a path, never looked up on PATH.
    if (int rc = posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ); rc != 0) {
        return spawn_error(rc);
    }
    return static_cast<uint32_t>(pid);
}

bool elevated_start_available() { return false; }

Status start_elevated_process(const std::filesystem::path&, std::string_view, const std::filesystem::path&) {
    return make_error("this system has no elevation prompt");
}

std::string executable_file_name(std::string_view base) { return std::string(base); }

#endif

Result<uint32_t> start_own_executable(std::span<const std::string> arguments) {
    const std::filesystem::path self = executable_path();
    if (self.empty() || !self.is_absolute()) return make_error("the path of the running executable is unknown");
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) here = self.parent_path();
    return start_detached_process(self, arguments, here);
}

}  // namespace zo
