#include "platform/environment.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/file_io.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zo {
namespace {
std::mutex g_args_mutex;
std::vector<std::string> g_args;
bool g_args_set = false;
}  // namespace

std::optional<std::string> system_env(std::string_view name) {
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

EnvLookup system_env_lookup() { return [](std::string_view name) { return system_env(name); }; }

std::filesystem::path executable_path() {
#if defined(_WIN32)
    wchar_t buf[32768];
    DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    if (n == 0 || n >= std::size(buf)) return {};
    return std::filesystem::path(std::wstring(buf, n));
#else
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return p;
#endif
}

std::filesystem::path executable_dir() {
    auto p = executable_path();
    if (p.empty() || !p.has_parent_path()) return ".";
    return p.parent_path();
}

std::vector<std::string> process_arguments() {
    {
        std::lock_guard lock(g_args_mutex);
        if (g_args_set) return g_args;
    }
#if defined(__linux__)
    // A library entry point is called without argv: read it back from the kernel.
    auto bytes = read_file_bytes("/proc/self/cmdline", 1u << 24);
    std::vector<std::string> args;
    if (!bytes) return args;  // no procfs: no arguments to read back
    // NUL-terminated arguments, the program first.
    bool first = true;
    size_t start = 0;
    for (size_t i = 0; i < bytes->size(); ++i) {
        if ((*bytes)[i] != 0) continue;
        if (!first) args.emplace_back(reinterpret_cast<const char*>(bytes->data()) + start, i - start);
        first = false;
        start = i + 1;
    }
    if (start < bytes->size() && !first) {
        args.emplace_back(reinterpret_cast<const char*>(bytes->data()) + start, bytes->size() - start);
    }
    return args;
#else
    return {};
#endif
}

void set_process_arguments(int argc, const char* const* argv) {
    std::lock_guard lock(g_args_mutex);
    g_args.clear();
    for (int i = 1; i < argc; ++i) g_args.emplace_back(argv[i]);
    g_args_set = true;
}

}  // namespace zo
