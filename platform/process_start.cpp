#include "platform/process_start.h"

#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <shellapi.h>
#include <windows.h>

#include "platform/windows_text.h"
#else
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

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

}  // namespace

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

    // The stop signals are blocked in this process (and read from a descriptor); the new process
    // must get them like any other program, and default actions for whatever this one changed.
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, s);
    if (int rc = posix_spawnattr_setsigmask(&setup.attributes, &empty); rc != 0) return spawn_error(rc);
    if (int rc = posix_spawnattr_setsigdefault(&setup.attributes, &defaults); rc != 0) return spawn_error(rc);
    if (int rc = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        rc != 0) {
        return spawn_error(rc);
    }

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

}  // namespace zo
