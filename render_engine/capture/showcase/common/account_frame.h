// One frame of the account screens over the login backdrop, outside the game's frame: the splash
// renderer the account shots share, the capture objects such a shot takes, and the frame itself read
// back as tight RGBA rows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/result.h"

namespace zo {

struct EngineState;
struct WorldState;
struct BootSplashRenderer;

// Obviously not a real password: the form draws it masked and nothing prints it.
inline constexpr std::string_view kSamplePassword = "sample-pass-01";
inline constexpr int64_t kLoginFieldFocus = 18;

// The capture objects of one account-screen shot, in the order the step takes them.
struct ModalCaptureTarget {
    gpu::TextureView view;
    uint32_t width = 0;
    uint32_t height = 0;
    gpu::Texture texture;
    gpu::Buffer readback;
    uint32_t bytes_per_row = 0;
};

// The hero both account series and the panels series open with: the knight (tier 3, level 400) in
// black dragon gear at +15, quality 1, wings on, standing at (131.5, 126.5) facing 2.55 rad; the
// world clock at 14.2 s and the camera on him. Time of day and pointer are left to the caller.
void stage_account_knight(WorldState& world);

// The splash renderer of the account shots, its bar already full.
Result<BootSplashRenderer> account_splash(EngineState& engine);

// A short gathered buffer (or a size that overflows) is `message`.
Status check_modal_pixels(size_t gathered, uint32_t width, uint32_t height, std::string_view message);

// The backdrop (splash stage 3, full bar) and the account screens of the UI state, with the pointer
// when `pointer`, drawn into the target's view under the encoder label `label` at the frame-rate
// figure 240, then read back. A pitch or height the buffer cannot hold, or a short result, is
// `short_message`, found before anything is drawn where it can be.
Result<std::vector<uint8_t>> render_account_screens(const ModalCaptureTarget& target, EngineState& engine,
                                                    BootSplashRenderer& splash, std::string_view label,
                                                    bool pointer, std::string_view short_message);

}  // namespace zo
