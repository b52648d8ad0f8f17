#include "platform/message_box.h"
#include "platform/log.h"
#include "platform/windows_text.h"

#include <algorithm>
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

std::string wrap_box_text(std::string_view text, size_t columns) {
    columns = std::max<size_t>(columns, 1);
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::string out;
    out.reserve(text.size() + text.size() / columns + 1);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        for (;;) {
            // The byte where the line's columns run out, and the last space before it.
            size_t at = 0, chars = 0, space = std::string_view::npos;
            while (at < line.size() && chars < columns) {
                if (line[at] == ' ') space = at;
                ++at;
                while (at < line.size() && continuation(line[at])) ++at;
                ++chars;
            }
            if (at >= line.size()) break;
            if (line[at] == ' ') space = at;
            const size_t cut = space != std::string_view::npos && space > 0 ? space : at;
            std::string_view piece = line.substr(0, cut);
            while (piece.size() > 1 && piece.back() == ' ') piece.remove_suffix(1);
            out.append(piece);
            out += '\n';
            line.remove_prefix(cut);
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        }
        out.append(line);
        if (end >= text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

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
#if defined(_WIN32)
    const std::string t(title), m(text);
#else
    const std::string t(title), m = wrap_box_text(text, kBoxTextColumns);
#endif
    // The log keeps what a shown box said: once closed, nothing else on the machine does.
    if (show_native(kind, t, m))
        log_line("MessageBox", "shown " + t + ": " + m);
    else
        std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
}

void set_message_box_sink(MessageBoxSink sink) {
    std::lock_guard lock(g_box_mutex);
    g_box_sink = std::move(sink);
}

}  // namespace zo
