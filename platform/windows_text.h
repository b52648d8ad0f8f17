// UTF-8 to UTF-16 for the Win32 calls of the platform layer (Windows builds only).
#pragma once

#if defined(_WIN32)
#include <windows.h>

#include <string>
#include <string_view>

namespace zo {

inline std::wstring widen(std::string_view s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

}  // namespace zo
#endif
