#include "zo_client/tessel_splash.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/dynamic_library.h"
#include "platform/file_io.h"
#include "platform/library_search.h"
#include "platform/single_instance.h"
#include "platform/splash_window.h"
#include "platform/stop_request.h"
#include "platform/tcp_probe.h"
#include "platform/utf8.h"
#include "zo_client/splash_paint.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace zo {
namespace {

constexpr std::string_view kEngineLibraryBase = "zo_engine";
constexpr std::string_view kLaunchErrorCaption = "VardoZo \u2014 Client Launch Error";
constexpr std::string_view kSingleClientCaption = "VardoZo \u2014 Single Client Policy";
constexpr std::string_view kAlreadyRunningText =
    "VardoZo is already running on this PC.\nOnly one game client and one active account may be open at a time.";
constexpr std::string_view kLoadFailedTemplate = "Failed to load graphics engine library:\n{}";
constexpr std::string_view kMissingExportText = "Missing symbol `zo_engine_entry` in `zo_engine.dll`!";
constexpr std::string_view kEngineStatusTemplate =
    "VardoZo graphics engine exited initialization with error code ({}).\nVerify asset packs in "
    "`dist\\packs\\*.zpak`.";
constexpr std::string_view kToolErrorTemplate = "[ZoClient] {}";
constexpr std::string_view kCaptureErrorTemplate = "[Tessarel] capture error: {}";
constexpr std::string_view kRunningWindowTitles[] = {"VardoZo", "ZO 2.0"};
constexpr std::string_view kSplashClassName = "LauncherSplashWindow";
constexpr std::string_view kSplashTitle = "LauncherSplash";

constexpr std::string_view kCapturePrefix = "--capture-";
constexpr std::string_view kBakeWebIcons = "--bake-web-icons";
constexpr std::string_view kRunUpdaterOnly = "--run-auto-updater-only";
constexpr std::string_view kCaptureSplash = "--capture-tessel-splash";
constexpr std::string_view kElevatedUpdate = "--elevated-update";
constexpr std::string_view kRelaunchForUpdate = "--relaunch-for-update";
constexpr std::string_view kPostSelfUpdate = "--post-self-update";
constexpr std::string_view kServer = "--server";

constexpr uint32_t kProbeTimeoutMs = 420;
constexpr float kProbeAt = 1.45f;
constexpr float kDurationReachable = 2.55f;
constexpr float kDurationOffline = 2.85f;
constexpr uint32_t kFramePauseMs = 16;

// The system's message templates hold one "{}" each.
std::string format_one(std::string_view templ, std::string_view value) {
    std::string out(templ);
    if (auto pos = out.find("{}"); pos != std::string::npos) out.replace(pos, 2, value);
    return out;
}

bool contains(const std::vector<std::string>& args, std::string_view value) {
    return std::find(args.begin(), args.end(), value) != args.end();
}

std::filesystem::path utf8_path(std::string_view s) {
    return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

std::string path_text(const std::filesystem::path& p) {
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

// Releases at the end of the run: the process exits right after, which would drop it anyway.
struct MutexGuard {
    SingleInstanceMutex mutex;
    bool held = false;
    void release() {
        if (held) release_single_instance_mutex(mutex);
        held = false;
    }
    ~MutexGuard() { release(); }
};

}  // namespace

LaunchOptions scan_launcher_arguments(const std::vector<std::string>& args) {
    LaunchOptions o;
    for (const auto& a : args) {
        if ((a.size() >= kCapturePrefix.size() && a.starts_with(kCapturePrefix)) || a == kBakeWebIcons ||
            a == kRunUpdaterOnly) {
            o.tool_mode = true;
            break;
        }
    }
    const bool relaunch = contains(args, kRelaunchForUpdate) || contains(args, kPostSelfUpdate);
    if (relaunch || contains(args, kElevatedUpdate)) o.wait_ms = 8000;
    o.show_splash = !o.tool_mode && !relaunch;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == kCaptureSplash) {
            o.capture_path = args[i + 1];
            break;
        }
    }
    return o;
}

std::filesystem::path engine_library_path(const std::filesystem::path& executable_path) {
    const std::string file = shared_library_file_name(std::string(kEngineLibraryBase));
    if (!executable_path.empty() && executable_path.has_parent_path()) {
        const auto beside = executable_path.parent_path() / file;
        std::error_code ec;
        const auto st = std::filesystem::status(beside, ec);
        if (!ec && std::filesystem::exists(st)) return beside;
    }
    return file;
}

void show_launch_error(const LauncherContext& context, std::string_view text) {
    context.show_box(MessageBoxKind::Error, kLaunchErrorCaption, text);
}

int launcher_main(const LauncherContext& context) {
    const LaunchOptions options = scan_launcher_arguments(context.args);
    MutexGuard guard;

    if (!options.tool_mode && context.install_stop_request) {
        // First, before the window library or any thread starts: from here a signal is a request.
        context.install_stop_request();
    }
    if (options.tool_mode) {
        attach_parent_console();
    } else if (auto mutex = create_single_instance_mutex(context.mutex_name, context.env)) {
        // Without a mutex the launch goes on unprotected.
        if (wait_single_instance_mutex(*mutex, options.wait_ms)) {
            guard.mutex = *mutex;
            guard.held = true;
        } else {
            close_single_instance_mutex(*mutex);
            for (auto title : kRunningWindowTitles) {
                if (context.raise_window && context.raise_window(title)) break;
            }
            context.show_box(MessageBoxKind::Warning, kSingleClientCaption, kAlreadyRunningText);
            return 0;
        }
    }

    const auto library_path = engine_library_path(context.executable_path);

    if (options.capture_path) {
        const Status done = capture_splash_frame(utf8_path(*options.capture_path));
        if (done) return 0;
        context.write_error_line(format_one(kCaptureErrorTemplate, error_text(done.error())));
        return kExitCaptureFailed;
    }

    if (options.show_splash && context.run_splash) context.run_splash(context.args);
    // Asked to stop during the splash (or the wait before it): no engine; the lock goes on return.
    if (!options.tool_mode && context.stop_requested && context.stop_requested()) {
        log_stop_time("Launcher");
        return 0;
    }

    // Reports a library error where the player or the calling tool will see it, then lets go of the
    // mutex (after the box, so no second client starts while it is open).
    auto fail = [&](const std::string& text, int code) {
        if (options.tool_mode) {
            context.write_error_line(format_one(kToolErrorTemplate, text));
        } else {
            show_launch_error(context, text);
        }
        guard.release();
        return code;
    };

    auto library = load_library_outside_current_dir(library_path);
    if (!library) return fail(format_one(kLoadFailedTemplate, path_text(library_path)), kExitLibraryNotLoadable);
    // The module is never unloaded: the engine runs until the process ends.
    using EntryFn = int32_t (*)();
    auto entry = reinterpret_cast<EntryFn>(find_library_symbol(*library, std::string(kEngineEntryName).c_str()));
    if (!entry) return fail(std::string(kMissingExportText), kExitExportMissing);

    const int32_t status = entry();
    // Status 1 is the engine's own failure, which it has named in its own box by then: a second box
    // would only point the player elsewhere.
    if (status != 0 && status != kEngineReportedFailure && !options.tool_mode) {
        // Released first so a new launch is possible while the box is open.
        guard.release();
        show_launch_error(context, format_one(kEngineStatusTemplate, std::to_string(status)));
    }
    return static_cast<int>(static_cast<uint32_t>(status) & 0xFFu);
}

LauncherContext system_launcher_context(int argc, const char* const* argv) {
    LauncherContext c;
    c.args = full_command_line(argc, argv);
    c.env = system_env_lookup();
    c.executable_path = executable_path();
    c.write_error_line = [](std::string_view line) {
        std::string text(line);
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    };
    c.show_box = [](MessageBoxKind kind, std::string_view caption, std::string_view text) {
        show_message_box(kind, caption, text);
    };
    c.run_splash = [](const std::vector<std::string>& args) { run_splash(args); };
    c.raise_window = [](std::string_view title) { return raise_window_by_title(title); };
    c.install_stop_request = [] {
        // Without it the signals keep their default action and end the process at once, as they
        // would in any program; there is nothing better to do, and no console to say it on.
        (void)install_stop_request();
    };
    c.stop_requested = [] { return poll_stop_request(); };
    return c;
}

// --- splash ---

SplashWindowPosition splash_window_position(int screen_width, int screen_height) {
    return {(std::max(screen_width, kSplashWidth) - kSplashWidth) / 2,
            (std::max(screen_height, kSplashHeight) - kSplashHeight) / 2};
}

std::string resolve_probe_address(const std::vector<std::string>& args, const EnvLookup& env) {
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == kServer) return args[i + 1];
    }
    for (const char* name : {"VARDOZO_SERVER_ADDR", "ZO20_SERVER_ADDR"}) {
        // An empty value counts as set; the text is used verbatim.
        if (auto v = env(name); v && is_valid_utf8(*v)) return *v;
    }
    return std::string(kDefaultProbeAddress);
}

bool probe_realm(std::string_view address) { return tcp_connect_probe(address, kProbeTimeoutMs); }

float splash_progress(float t, float duration) {
    const float s = duration > 0.0f ? std::min(t / duration, 1.0f) : 1.0f;
    const float p = 0.03f + 0.97f * s * s * (3.0f - 2.0f * s);
    return std::clamp(p, 0.03f, 1.0f);
}

std::string splash_percentage_text(float progress) {
    return std::to_string(static_cast<int>(std::round(progress * 100.0f))) + "%";
}

void run_splash_timeline(SplashTimeline& timeline, const std::string& probe_address, const SplashLoopHooks& hooks) {
    for (;;) {
        hooks.pump_messages();
        if (hooks.stop_requested && hooks.stop_requested()) break;
        const uint64_t now = hooks.now_ns();
        const uint64_t elapsed = now > timeline.start_ns ? now - timeline.start_ns : 0;
        const float t = float(elapsed / 1'000'000'000ull) + float(elapsed % 1'000'000'000ull) / 1e9f;
        if (t >= kProbeAt && !timeline.probe_done) {
            timeline.realm_reachable = hooks.probe(probe_address);
            timeline.probe_done = true;
            timeline.duration = timeline.realm_reachable ? kDurationReachable : kDurationOffline;
        }
        const float progress = splash_progress(t, timeline.duration);
        const std::string percentage = splash_percentage_text(progress);
        const std::string_view status =
            timeline.probe_done && !timeline.realm_reachable ? kRealmOfflineStatus : kSplashLaunchingStatus;
        hooks.paint(progress, status, percentage, t);
        if (t >= timeline.duration) break;
        hooks.sleep_ms(kFramePauseMs);
    }
}

void run_splash(const std::vector<std::string>& args) {
    auto background = prepare_splash_background(splash_backdrop_png());
    if (!background) return;
    auto fonts = add_splash_fonts();
    if (!fonts) return;
    SplashWindowPosition pos;
    if (auto screen = primary_screen_size()) pos = splash_window_position(screen->width, screen->height);
    auto window = create_splash_window(kSplashClassName, kSplashTitle, pos.x, pos.y, kSplashWidth, kSplashHeight);
    if (!window) {
        remove_splash_fonts(*fonts);
        return;
    }

    SplashCanvas canvas;
    canvas.pixels = window->pixels;
    canvas.background = std::move(*background);
    // A font that cannot be made leaves its text undrawn; the bar still runs.
    if (auto bold = create_splash_font(*fonts, kSplashFontHeight, 700)) canvas.bold = std::move(*bold);
    if (auto regular = create_splash_font(*fonts, kSplashFontHeight, 400)) canvas.regular = std::move(*regular);
    canvas.window = &*window;

    SplashTimeline timeline;
    timeline.start_ns = monotonic_now_ns();
    const std::string address = resolve_probe_address(args, system_env_lookup());
    SplashLoopHooks hooks;
    hooks.now_ns = monotonic_now_ns;
    hooks.sleep_ms = [](uint32_t ms) { sleep_until_monotonic_ns(monotonic_now_ns() + uint64_t{ms} * 1'000'000ull); };
    hooks.probe = probe_realm;
    hooks.pump_messages = [&] { pump_splash_window_messages(*window); };
    hooks.stop_requested = [] { return poll_stop_request(); };
    hooks.paint = [&](float progress, std::string_view status, std::string_view percentage, float t) {
        splash_paint_frame(canvas, progress, status, percentage, t);
    };
    run_splash_timeline(timeline, address, hooks);

    destroy_splash_font(canvas.bold);
    destroy_splash_font(canvas.regular);
    canvas.pixels = nullptr;
    destroy_splash_window(*window);
    remove_splash_fonts(*fonts);
}

Status capture_splash_frame(const std::filesystem::path& path) {
    auto frame = render_capture_frame();
    if (!frame) return forward_error(frame.error());
    std::vector<uint8_t> rgba(frame->size());
    for (size_t i = 0; i < frame->size(); i += 4) {
        rgba[i + 0] = (*frame)[i + 2];
        rgba[i + 1] = (*frame)[i + 1];
        rgba[i + 2] = (*frame)[i + 0];
        rgba[i + 3] = 255;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    std::string ext = path_text(path.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::vector<uint8_t> encoded;
    auto sink = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    int ok = 0;
    if (ext == ".png") {
        ok = stbi_write_png_to_func(sink, &encoded, kSplashWidth, kSplashHeight, 4, rgba.data(), kSplashWidth * 4);
    } else if (ext == ".jpg" || ext == ".jpeg") {
        ok = stbi_write_jpg_to_func(sink, &encoded, kSplashWidth, kSplashHeight, 4, rgba.data(), 92);
    } else if (ext == ".bmp") {
        ok = stbi_write_bmp_to_func(sink, &encoded, kSplashWidth, kSplashHeight, 4, rgba.data());
    } else if (ext == ".tga") {
        ok = stbi_write_tga_to_func(sink, &encoded, kSplashWidth, kSplashHeight, 4, rgba.data());
    } else {
        return make_error("The image format could not be determined from the extension \"" + ext + "\"");
    }
    if (!ok) return make_error("Encoding the image failed");
    return add_context(write_file_atomic(path, std::span<const uint8_t>(encoded)), "Cannot write " + path_text(path));
}

}  // namespace zo
