#include "platform/message_box.h"
#include "platform/windows_text.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#elif defined(ZO_HAVE_SDL)
#include <SDL.h>
#endif

namespace zo {
namespace {
std::mutex g_box_mutex;
MessageBoxSink g_box_sink;

bool show_native(MessageBoxKind kind, const std::string& title, const std::string& text) {
#if defined(_WIN32)
    UINT icon = kind == MessageBoxKind::Error     ? MB_ICONERROR
                : kind == MessageBoxKind::Warning ? MB_ICONWARNING
                                                  : MB_ICONINFORMATION;
    MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), MB_OK | icon);
    return true;
#elif defined(ZO_HAVE_SDL)
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    Uint32 flags = kind == MessageBoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == MessageBoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) == 0;
#else
    (void)kind;
    (void)title;
    (void)text;
    return false;
#endif
}
}  // namespace

void show_message_box(MessageBoxKind kind, std::string_view title, std::string_view text) {
    MessageBoxSink sink;
    {
        std::lock_guard lock(g_box_mutex);
        sink = g_box_sink;
    }
    if (sink) {
        sink(kind, title, text);
        return;
    }
    const std::string t(title), m(text);
    if (!show_native(kind, t, m)) std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
}

void set_message_box_sink(MessageBoxSink sink) {
    std::lock_guard lock(g_box_mutex);
    g_box_sink = std::move(sink);
}

}  // namespace zo
