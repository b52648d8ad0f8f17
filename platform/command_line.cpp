#include "platform/command_line.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#endif

namespace zo {

#if defined(_WIN32)
namespace {
std::string narrow(const wchar_t* w) {
    const int len = static_cast<int>(wcslen(w));
    if (len == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, len, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, len, s.data(), n, nullptr, nullptr);
    return s;
}
}  // namespace

std::vector<std::string> full_command_line(int argc, const char* const* argv) {
    int n = 0;
    wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> out;
    if (!wargv) {
        for (int i = 0; i < argc; ++i) out.emplace_back(argv[i]);
        return out;
    }
    for (int i = 0; i < n; ++i) out.push_back(narrow(wargv[i]));
    LocalFree(wargv);
    return out;
}

void attach_parent_console() {
    const bool had_stderr = GetStdHandle(STD_ERROR_HANDLE) != nullptr &&
                            GetStdHandle(STD_ERROR_HANDLE) != INVALID_HANDLE_VALUE;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // A redirected stream is already usable; only an unset one is pointed at the console.
    if (!had_stderr) {
        FILE* f = nullptr;
        freopen_s(&f, "CONOUT$", "w", stderr);
    }
}
#else
std::vector<std::string> full_command_line(int argc, const char* const* argv) {
    std::vector<std::string> out;
    for (int i = 0; i < argc; ++i) out.emplace_back(argv[i]);
    return out;
}

void attach_parent_console() {}
#endif

}  // namespace zo
