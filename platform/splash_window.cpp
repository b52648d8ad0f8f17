#include "platform/splash_window.h"
#include "platform/windows_text.h"

#include <cstring>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#elif defined(ZO_HAVE_SDL)
#include <SDL.h>
#endif
#if defined(ZO_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#endif

namespace zo {

#if defined(_WIN32)

namespace {

// The splash takes no input: only the cursor is set, everything else is the default.
LRESULT CALLBACK splash_wnd_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_SETCURSOR) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // IDC_ARROW
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}
}  // namespace

std::optional<ScreenSize> primary_screen_size() {
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    if (w <= 0 || h <= 0) return std::nullopt;
    return ScreenSize{w, h};
}

Result<SplashWindow> create_splash_window(std::string_view class_name, std::string_view title, int x, int y,
                                          int width, int height) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    const std::wstring wclass = widen(class_name);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = 0;
    wc.lpfnWndProc = splash_wnd_proc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = wclass.c_str();
    RegisterClassExW(&wc);  // a second registration fails harmlessly: the class stays registered

    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wclass.c_str(), widen(title).c_str(),
                                WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr, module, nullptr);
    if (!hwnd) return make_error("CreateWindowExW failed with error " + std::to_string(GetLastError()));

    SplashWindow out;
    out.window = hwnd;
    out.width = width;
    out.height = height;
    HDC wdc = GetDC(hwnd);
    out.window_context = wdc;
    HDC mdc = wdc ? CreateCompatibleDC(wdc) : nullptr;
    out.memory_context = mdc;
    if (mdc) {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = -height;  // top-down rows
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        bmi.bmiHeader.biSizeImage = static_cast<DWORD>(width * height * 4);
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(wdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dib && bits) {
            out.dib_section = dib;
            out.pixels = static_cast<uint8_t*>(bits);
            out.previous_object = SelectObject(mdc, dib);
        }
        SetBkMode(mdc, TRANSPARENT);
    }
    return out;
}

void pump_splash_window_messages(SplashWindow&) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void present_splash_window(SplashWindow& window) {
    if (!window.pixels || !window.window_context) return;
    BitBlt(static_cast<HDC>(window.window_context), 0, 0, window.width, window.height,
           static_cast<HDC>(window.memory_context), 0, 0, SRCCOPY);
}

void destroy_splash_window(SplashWindow& window) {
    HDC mdc = static_cast<HDC>(window.memory_context);
    if (mdc && window.previous_object) SelectObject(mdc, static_cast<HGDIOBJ>(window.previous_object));
    if (window.dib_section) DeleteObject(static_cast<HGDIOBJ>(window.dib_section));
    if (mdc) DeleteDC(mdc);
    if (window.window_context) ReleaseDC(static_cast<HWND>(window.window), static_cast<HDC>(window.window_context));
    if (window.window) DestroyWindow(static_cast<HWND>(window.window));
    window = {};
}

bool raise_window_by_title(std::string_view title) {
    HWND hwnd = FindWindowW(nullptr, widen(title).c_str());
    if (!hwnd) return false;
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
    return true;
}

#elif defined(ZO_HAVE_SDL)

std::optional<ScreenSize> primary_screen_size() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    SDL_DisplayMode mode{};
    std::optional<ScreenSize> out;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) out = ScreenSize{mode.w, mode.h};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return out;
}

Result<SplashWindow> create_splash_window(std::string_view, std::string_view title, int x, int y, int width,
                                          int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return make_error(std::string("SDL video: ") + SDL_GetError());
    const std::string t(title);
    SDL_Window* w = SDL_CreateWindow(t.c_str(), x, y, width, height,
                                     SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR |
                                         SDL_WINDOW_SHOWN);
    if (!w) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return make_error("SDL_CreateWindow failed: " + why);
    }
    SplashWindow out;
    out.window = w;
    out.width = width;
    out.height = height;
    out.own_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    out.pixels = out.own_pixels.data();
    return out;
}

void pump_splash_window_messages(SplashWindow&) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void present_splash_window(SplashWindow& window) {
    auto* w = static_cast<SDL_Window*>(window.window);
    if (!w || !window.pixels) return;
    SDL_Surface* surface = SDL_GetWindowSurface(w);
    if (!surface) return;
    if (surface->w < window.width || surface->h < window.height) return;
    SDL_LockSurface(surface);
    // The frame is B,G,R,A in memory: SDL's ARGB8888 on a little-endian machine.
    SDL_ConvertPixels(window.width, window.height, SDL_PIXELFORMAT_ARGB8888, window.pixels, window.width * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(w);
}

void destroy_splash_window(SplashWindow& window) {
    if (window.window) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window.window));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    window = {};
}

#if defined(ZO_HAVE_X11)
namespace {
std::optional<std::string> x11_window_title(Display* d, Window w, Atom net_wm_name, Atom utf8) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == utf8 && format == 8) {
        std::string title(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    if (data) XFree(data);
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        std::string title(name);
        XFree(name);
        return title;
    }
    return std::nullopt;
}

// Top-level windows and their direct children (a window manager's frame holds the client).
Window x11_find_window(Display* d, std::string_view title) {
    const Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Window root_return = 0, parent = 0;
    Window* top = nullptr;
    unsigned int n_top = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &top, &n_top)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n_top && !found; ++i) {
        if (auto t = x11_window_title(d, top[i], net_wm_name, utf8); t && *t == title) {
            found = top[i];
            break;
        }
        Window* kids = nullptr;
        unsigned int n_kids = 0;
        if (XQueryTree(d, top[i], &root_return, &parent, &kids, &n_kids)) {
            for (unsigned int k = 0; k < n_kids && !found; ++k) {
                if (auto t = x11_window_title(d, kids[k], net_wm_name, utf8); t && *t == title) found = kids[k];
            }
            if (kids) XFree(kids);
        }
    }
    if (top) XFree(top);
    return found;
}
}  // namespace

bool raise_window_by_title(std::string_view title) {
    if (!std::getenv("DISPLAY")) return false;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    const Window w = x11_find_window(d, title);
    if (w) {
        // Mapping restores a minimised window; the window manager is asked to activate it.
        XMapRaised(d, w);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // from a pager-like tool: the request is honoured
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(d);
    }
    XCloseDisplay(d);
    return w != 0;
}
#else
bool raise_window_by_title(std::string_view) { return false; }
#endif

#else

std::optional<ScreenSize> primary_screen_size() { return std::nullopt; }
Result<SplashWindow> create_splash_window(std::string_view, std::string_view, int, int, int, int) {
    return make_error("No window system");
}
void pump_splash_window_messages(SplashWindow&) {}
void present_splash_window(SplashWindow&) {}
void destroy_splash_window(SplashWindow& window) { window = {}; }
bool raise_window_by_title(std::string_view) { return false; }

#endif

}  // namespace zo
