// What the end-to-end tests need around the assembled client: an X server of their own, the
// client staged by the same script scripts/run uses, child processes with a private HOME, and a
// look at the screen and its windows as a user (or a window manager) would have it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

typedef struct _XDisplay Display;

namespace zo::e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// ---- processes ---------------------------------------------------------------------------------

struct SpawnOptions {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::filesystem::path cwd;
    std::vector<std::pair<std::string, std::string>> env_set;  // on top of this process's environment
    std::vector<std::string> env_unset;
    std::filesystem::path stdout_path;  // empty: /dev/null
    std::filesystem::path stderr_path;
};

// A child process; one still running when this goes away is killed and reaped.
struct ChildProcess {
    int pid = -1;
    std::optional<int> wait_status;  // as waitpid gives it, once reaped
    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept : pid(other.pid), wait_status(other.wait_status) { other.pid = -1; }
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();
};

Result<ChildProcess> spawn_process(const SpawnOptions& options);
// Reaps the child if it has ended; true once it has.
bool poll_exit(ChildProcess& child);
void send_signal(const ChildProcess& child, int signal);

// Every thread's stack of a running process as gdb prints them, for a failure that looks like a
// stall; says why instead when gdb is missing or does not finish within `timeout`. `out` keeps
// gdb's output.
std::string thread_stacks(int pid, const std::filesystem::path& out, Clock::duration timeout = 60s);

// How a process ended, in the shell's terms: the exit code, or 128 + the signal.
int shell_status(int wait_status);

// ---- the X server ------------------------------------------------------------------------------

// Xvfb on a free display number of its own, with a connection of the test's.
struct VirtualScreen {
    ChildProcess server;
    std::string display_name;  // ":N"
    Display* x = nullptr;
    uint32_t width = 0, height = 0;
    VirtualScreen() = default;
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    ~VirtualScreen();
};
// `server_args` go to Xvfb after its own (such as a font path).
Result<std::unique_ptr<VirtualScreen>> start_virtual_screen(uint32_t width, uint32_t height,
                                                            const std::vector<std::string>& server_args = {});

struct Rgb8Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGB, rows top to bottom
};

// A screen rectangle.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};

// The whole screen as X holds it: what a user sees.
Result<Rgb8Image> capture_screen(VirtualScreen& screen);
Status write_png(const std::filesystem::path& path, const Rgb8Image& image);

using WindowHandle = unsigned long;
// Top-level windows whose title is `title` (or begins with it when `prefix`).
std::vector<std::pair<WindowHandle, std::string>> find_windows(VirtualScreen& screen, std::string_view title,
                                                               bool prefix = false);
bool window_viewable(VirtualScreen& screen, WindowHandle window);
// Where the window lies on the screen (an empty box when X does not know the window).
Box window_box(VirtualScreen& screen, WindowHandle window);
// What a window manager sends for the close button: WM_PROTOCOLS / WM_DELETE_WINDOW.
void request_window_close(VirtualScreen& screen, WindowHandle window);

// A titled, shown top-level window on an X connection of its own, as another program's message
// box is; it goes away with its connection.
struct ClientWindow {
    Display* x = nullptr;
    WindowHandle window = 0;
    ClientWindow() = default;
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;
    ~ClientWindow();
};
Result<std::unique_ptr<ClientWindow>> open_client_window(const VirtualScreen& screen, const std::string& title);
// Waits until the window has been asked to close (WM_DELETE_WINDOW).
bool close_requested(ClientWindow& window, Clock::duration timeout);

// ---- the staged client -------------------------------------------------------------------------

std::filesystem::path build_dir();
std::filesystem::path source_dir();
// Runs scripts/stage-client into `dest`; `packs` replaces the sample packs; `offline` stages the
// server.cfg that names no usable realm, as scripts/run does.
Status stage_client(const std::filesystem::path& dest, const std::optional<std::filesystem::path>& packs,
                    bool offline = false);

std::string read_text_file(const std::filesystem::path& path);

// True when nobody holds the lock file (a missing file is free too).
bool single_client_lock_free(const std::filesystem::path& lock_file);

}  // namespace zo::e2e
