// The application object that the window event loop drives: it opens the window and the GPU
// surface on the first resume, shows the first loading-screen frame, applies the display mode and
// starts the boot thread; afterwards it holds everything the frame tick keeps between frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/channel.h"
#include "platform/gpu/gpu.h"
#include "platform/window.h"
#include "render_engine/app/client_app/cursors.h"
#include "render_engine/app/client_app/stage_warmup.h"
#include "render_engine/app/client_app/world_picking.h"
#include "render_engine/app/settings/settings_record.h"
#include "render_engine/app/win32_platform/frame_pacer.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/assets/boot_thread.h"
#include "render_engine/pipelines/gpu_device.h"
#include "zo_audio/audio_driver.h"

namespace zo {

struct EngineState;  // engine_state.h

inline constexpr std::string_view kWindowTitle = "VardoZo";
inline constexpr std::string_view kFirstFrameLabel = "BootSplash_Frame0";
inline constexpr std::string_view kGpuDeviceInitError = "GPU Device initialization error: {}";
inline constexpr uint32_t kMinWindowSide = 64;
inline constexpr PixelSize kNoMonitorSize{1920, 1080};
// A software device draws the loading screen on the cores the boot needs: it gets this many frames
// a second at most.
inline constexpr uint32_t kCpuLoadingScreenFpsCap = 30;

// The guild crest's file dialog (the chosen path, or nothing) and the crest upload it feeds.
using CrestFilePicker = std::function<std::optional<std::string>()>;
using CrestUpload = std::function<Status(UiState&, const std::string& path, WorldState&)>;

// What the application object calls out to; tests replace parts of it.
struct ClientAppServices {
    std::function<std::optional<ClientSettingsConfig>()> load_settings;
    std::function<FramePacer()> make_pacer;
    std::function<Result<GpuContext>(const gpu::Instance&, const gpu::Surface*)> create_gpu_device;
    BootServices boot;
    std::function<bool()> stop_requested;  // the process's stop request (a signal), polled once per loop turn
    // Starts this program again with the arguments, without waiting (the restart for an update).
    std::function<Result<uint32_t>(std::span<const std::string>)> start_own_executable;
    CrestFilePicker pick_crest_file;
    CrestUpload guild_logo_upload;
    // Loading-screen frames are unpaced (0) on a GPU, as fast as presenting allows, and held to
    // kCpuLoadingScreenFpsCap on a CPU adapter; a nonzero cap here holds them to that rate anywhere.
    uint32_t boot_frame_fps_cap = 0;
};
ClientAppServices default_client_app_services();

// On a CPU adapter the loading screen is paced by its own cost too (times on the pacer's clock).
struct LoadingScreenPace {
    bool by_cost = false;
    bool drawing = false;          // a frame went out and had not been shown at the last look
    bool last_step_drawn = false;  // the boot's last step has been on screen
    uint64_t frames = 0;
    uint64_t started_ns = 0;
    uint64_t shown_ns = 0;
    uint64_t cost_ns = 0;
    float dt = 0.0f;  // frame time gathered while the screen rests, for the next frame's animation
};

// Teardown releases the owned resources in table order, GPU objects before the window they draw
// into, and the audio driver last.
struct ClientApp {
    std::string realm_address;
    std::optional<Window> window;
    std::optional<gpu::Adapter> adapter;
    std::optional<gpu::Device> device;
    std::optional<gpu::Queue> queue;
    std::optional<gpu::Surface> surface;
    std::optional<gpu::SurfaceConfiguration> surface_config;
    // A submitted frame not yet presented: its queue serial and the status it was acquired with.
    struct PendingPresent {
        uint64_t serial = 0;
        gpu::SurfaceStatus acquired = gpu::SurfaceStatus::Good;
    };
    std::optional<PendingPresent> pending_present;
    std::vector<gpu::TextureFormat> sdr_view_formats;
    FramePacer pacer;
    std::optional<BootSplashRenderer> boot_splash;
    // While the world has released the loading screen: the format to make it again in.
    std::optional<gpu::TextureFormat> loading_screen_released;
    uint32_t loading_screen_idle_frames = 0;  // world frames in a row that did not draw it
    uint32_t heap_give_back_in = 0;           // frames until the heap goes back after the build's join
    std::shared_ptr<BootProgress> boot_progress;
    std::optional<Receiver<BootResult>> boot_results;
    std::unique_ptr<EngineState> engine;
    std::shared_ptr<const PackSet> packs;  // the set the engine state was loaded from
    std::optional<CursorSet> cursor_set;
    std::optional<Receiver<std::optional<std::string>>> crest_answer;
    AudioDriver audio;
    std::chrono::steady_clock::time_point last_frame_at;
    std::optional<CursorKind> applied_cursor_kind;
    std::optional<std::pair<double, double>> last_cursor_pos;
    float splash_fade = 1.0f;
    float gateway_reveal = 0.0f;
    // For the one line that says when the login form was first drawn whole: when the engine
    // started (the launcher's splash has closed by then), when the account screens came up, and
    // the frames that raised the reveal since.
    std::chrono::steady_clock::time_point engine_started_at;
    std::chrono::steady_clock::time_point account_screens_at;
    std::chrono::steady_clock::time_point reveal_started_at;
    uint32_t reveal_frames = 0;
    bool login_whole_logged = false;
    bool world_memory_logged = false;  // the "[GPU] memory" line of the world's first frame
    // For the one line per world entry that says when the world was first shown whole: the entry
    // may wait for the world's pipelines on the loading screen, which then fades out over it.
    struct WorldEntry {
        std::chrono::steady_clock::time_point at;
        // The steps are logged against the ENTER WORLD click (monotonic ns; the entry itself when
        // there was none, as in the re-entry after a drop).
        uint64_t from_ns = 0;
        bool clicked = false;
        uint32_t frames = 0;        // recorded since the entry
        uint32_t clear_frames = 0;  // the last of them in a row with the loading screen gone
        uint32_t wait_frames = 0;   // loading-screen frames that waited for the world's sets
        // The first world frame: how many frames had been presented as it was recorded.
        std::optional<uint32_t> first_recorded_after;
        bool first_presented = false;
        uint32_t fade_frames = 0;    // world frames with the loading screen fading over them
        uint64_t fade_from_ns = 0;   // when the first of them was recorded
        bool logged = false;
    };
    std::optional<WorldEntry> world_entry;  // none on the account screens
    StageWarmup stage_warmup;
    // The character screens' presented frames since the last world entry, for the line at the
    // next: when the last was presented there, whether the frame presented last was, how many,
    // and the longest time between two in a row.
    struct CharacterScreenFrames {
        std::chrono::steady_clock::time_point last;
        bool last_there = false;
        uint32_t frames = 0;
        uint64_t longest_gap_ms = 0;
    };
    CharacterScreenFrames character_screen_frames;
    float smoothed_fps = 240.0f;
    float talk_cursor_time = 0.0f;
    gpu::TextureFormat surface_format = gpu::TextureFormat::Bgra8UnormSrgb;
    gpu::TextureFormat view_format = gpu::TextureFormat::Bgra8Unorm;
    gpu::TextureFormat sdr_surface_format = gpu::TextureFormat::Bgra8UnormSrgb;
    gpu::TextureFormat sdr_view_format = gpu::TextureFormat::Bgra8Unorm;
    uint8_t applied_window_mode = 1;
    uint8_t applied_resolution_idx = 0;
    uint8_t applied_vsync_mode = 0;
    bool applied_low_latency = true;
    bool applied_hdr = false;
    bool left_held = false;
    bool walk_held = false;
    bool right_held = false;
    bool middle_held = false;
    bool shift_down = false;
    bool alt_down = false;
    bool ctrl_down = false;
    bool hover_pick_pending = true;
    // The world's places in the frame recorded last and in the frame the screen shows: presses
    // pick against the one shown.
    PickScene drawn_scene;
    PickScene shown_scene;

    // The frame tick reported a boot failure (crash.txt and its box) and ended the loop.
    bool boot_failure_reported = false;
    // What ended the loop otherwise than by a close or a boot result: the run returns it, and the
    // export turns it into the fatal report and status 1.
    std::optional<Error> fatal_error;
    // The device's render configuration: it paces the loading screen until the engine state exists.
    RenderConfig boot_render_config;
    // A window without area left the surface unconfigured; the next frame configures it.
    bool surface_needs_configure = false;
    // The loading screen's pace (0 = unpaced), chosen once the adapter is known.
    uint32_t loading_screen_fps_cap = 0;
    LoadingScreenPace loading_pace;
    uint64_t frames_presented = 0;
    std::chrono::steady_clock::time_point first_frame_at;
    ClientAppServices services;

    ClientApp() = default;
    ClientApp(ClientApp&&) noexcept = default;
    ClientApp& operator=(ClientApp&&) noexcept = default;
    ~ClientApp();
};

// The monitor the window opens on: the primary one, else the first one listed, else a 1920 x 1080
// desktop at (0, 0); a corner that cannot be read is (0, 0).
struct StartMonitor {
    PixelPoint position;
    PixelSize size = kNoMonitorSize;
};
StartMonitor choose_start_monitor(const EventLoop& loop);

ClientApp client_app_new(std::string realm_address, ClientAppServices services = default_client_app_services());

// The loading screen's pace on an adapter of `type`: the configured cap when there is one, else
// kCpuLoadingScreenFpsCap on a CPU device, else unpaced (0).
uint32_t choose_loading_screen_fps_cap(gpu::DeviceType type, uint32_t configured_cap);

// The first resume opens the window and starts the boot; later resumes change nothing.
void handle_resume(ClientApp& app, EventLoop& loop);
// Keeps the loop polling and asks the window for the next frame; a stop request of the process
// ends the loop as a window close does.
void handle_events_drained(ClientApp& app, EventLoop& loop);

}  // namespace zo
