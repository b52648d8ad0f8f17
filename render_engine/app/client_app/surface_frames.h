// Frames on the window surface: configuring it at the window's size, acquiring, recording,
// submitting and presenting, with the surface states that configuring again mends told apart from
// the errors that end the run.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/app/client_app/client_app.h"

namespace zo {

enum class FrameOutcome : uint8_t {
    Presented,
    Reconfigured,  // the surface no longer fitted and was configured again; this frame is skipped
    Skipped,       // nothing to show into now (a window without area, a timeout); the next tick tries again
    Drawing,       // submitted and still drawing: presented by finish_pending_present once done
};

// How long one tick waits for a frame that is still drawing before it returns to the events.
inline constexpr std::chrono::milliseconds kPendingPresentLook{4};

// Records one frame into the view of the acquired surface texture (`texture`), sized width x height.
using FrameRecorder = std::function<void(gpu::CommandEncoder& encoder, gpu::TextureView view, gpu::Texture texture,
                                         uint32_t width, uint32_t height)>;

// True when the window cannot show a frame now (minimised, or no area).
bool window_has_no_area(const ClientApp& app);

// Configures `surface` at the size `config` asks for, which is SDL's size of the window: the window
// system may not have made that size yet, and the device fits the images to the window's current
// extent. `config` then holds the size made, which frames are drawn at, and the log line says
// what was asked where the two differ. On an error `config` keeps the size asked.
Status configure_window_surface(const gpu::Surface& surface, const gpu::Device& device,
                                gpu::SurfaceConfiguration& config);

// The engine's render targets, and so the UI laid out over them, follow the surface's size, with a
// floor of their own. Nothing is rebuilt when they already fit.
void fit_render_targets_to_surface(ClientApp& app);

// Configures the surface with the current configuration at the window's present size, and the
// engine's targets follow the size made. A window without area leaves the surface marked for a
// later configuration; an error is fatal.
Status configure_surface_to_window(ClientApp& app);

// Shows one frame. Outdated, lost and suboptimal surfaces are configured again at the window's size
// (an outdated or lost one instead of this frame, a suboptimal one after it); an error is fatal.
// A frame whose drawing has not finished is presented later (Drawing): presenting would block until
// it has, and a software adapter can take seconds, during which the window heard nothing.
Result<FrameOutcome> present_frame(ClientApp& app, const std::string& label, const FrameRecorder& record);

// Presents the frame left drawing once it has finished, waiting at most wait: Drawing while it
// still draws, Skipped when no frame was left.
Result<FrameOutcome> finish_pending_present(ClientApp& app, std::chrono::nanoseconds wait);

// Shows the frame left drawing, waiting for it: configuring the surface replaces the swapchain
// whose image it draws into.
Status settle_pending_present(ClientApp& app);

// On a CPU adapter the loading screen draws on the boot's own cores, so each frame's cost sets the
// rest after it: about three times the cost, so the screen takes about a quarter of the time.
inline constexpr uint64_t kLoadingRestPerCost = 3;
// However slow its frames, the screen still starts one at least about once a second: a little
// under, so the time it takes to see a frame shown and the slices' ends do not push it past one.
inline constexpr uint64_t kLoadingLongestFrameGapNs = 900'000'000;
// A rest is taken in slices of at most this: the loop sees events and stop requests in between.
inline constexpr uint64_t kLoadingRestSliceNs = 50'000'000;

struct LoadingFrameCase {
    bool cpu_adapter = false;
    uint32_t cap_fps = 0;        // 0: no cap
    uint64_t cost_ns = 0;        // the last frame's, from its recording to its showing
    bool first_frame = false;    // nothing drawn yet
    bool last_step = false;      // the next frame shows the boot's last step
};

// The rest after the last loading-screen frame was shown before the next may start: the later of
// the cap's interval (counted from that frame's start) and kLoadingRestPerCost times its cost, but
// no later than kLoadingLongestFrameGapNs after its start; none before the first frame or the last
// step. nullopt on a GPU adapter: the cap's pacer alone paces it, as for any frame.
std::optional<uint64_t> loading_screen_rest_ns(const LoadingFrameCase& frame);

// Ends the run with an error for the engine's fatal report; the first error wins.
void end_run_with_error(ClientApp& app, EventLoop& loop, Error error);

std::string describe_surface(const gpu::SurfaceConfiguration& config);

// Logs how many frames the run presented and at what average rate since the first one.
void log_frame_summary(const ClientApp& app);

}  // namespace zo
