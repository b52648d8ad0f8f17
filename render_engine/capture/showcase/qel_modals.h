// The account-screen and large-window review series: the ban, maintenance and removal notices over
// the world, the sign-in form with its banner and standby screen, the delete-account modal, and the
// battle pass, settings, system menu and sign-in windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/capture/showcase/common/account_frame.h"

namespace zo {

struct EngineState;
struct WorldState;
struct BootSplashRenderer;

// 2 days, 14 hours, 32 minutes and 8 seconds.
inline constexpr uint64_t kSuspensionSpanMs = 225'128'000;
inline constexpr std::string_view kInvalidAuthModalPixels = "Invalid pixel buffer size in auth modal capture";
inline constexpr std::string_view kInvalidLoginModalPixels = "Invalid pixel buffer size in login modal capture";
inline constexpr std::string_view kAuthModalEncoderLabel = "BanModals_Auth_Encoder";
inline constexpr std::string_view kLoginModalEncoderLabel = "QelModals_Login_Encoder";

struct SinceEpoch {
    uint64_t seconds = 0;
    uint32_t nanos = 0;  // below one second
};

// The suspension's end: the given time in whole milliseconds plus kSuspensionSpanMs, saturating at
// the largest u64; a clock that reads before 1970 (none) counts as 0.
uint64_t suspension_expiry_ms(std::optional<SinceEpoch> now);
// A wall clock reading (ms since 1970, negative before) as the form above.
std::optional<SinceEpoch> since_epoch_of_unix_ms(int64_t unix_ms);

// ".png" in any case; another extension is an error naming the path.
Status check_image_extension(const std::filesystem::path& path);
// Writes RGBA pixels in the format the path's extension names (".png", any case); another
// extension is an error before anything is written.
Status write_image_by_extension(const std::filesystem::path& path, std::span<const uint8_t> pixels, uint32_t width,
                                uint32_t height);

inline constexpr uint32_t kBanModalShotCount = 6;
inline constexpr std::string_view kBanModalFiles[kBanModalShotCount] = {
    "01_ServerMaintenance.png",  "02_AccountSuspended_Timed.png",  "03_AccountRemoved.png",
    "04_Login_BanBanner.png", "05_Login_ServerOffline_Blur.png", "06_DeleteAccountModal.png"};
inline constexpr uint32_t kQelModalShotCount = 4;
inline constexpr std::string_view kQelModalFiles[kQelModalShotCount] = {"01_BattlePass.png", "02_Settings.png",
                                                                       "03_GameSystem_ESC.png", "04_AccountLogin.png"};

// The hero, world, camera and pointer both series keep for all their shots: noon locked, the
// knight in black dragon gear at (131.5, 126.5), the camera on it, the pointer at (60, 60).
void stage_account_series_world(EngineState& engine);
// What ban shot 1 to 6 writes on top of the shot before; `expiry_ms` is the suspension's end.
void stage_ban_modal_shot(EngineState& engine, uint32_t shot, uint64_t expiry_ms);
// The season pass progress the battle pass window shows: tier 4, 560 / 700, 5 quests, 30 days.
void stage_battle_pass_progress(WorldState& world);
// What window shot 1 to 4 writes; each closes every window it does not show.
void stage_qel_modal_shot(EngineState& engine, uint32_t shot);

// One frame of the login backdrop and the account screens, read back and written as a PNG; no
// game frame, no temporal reset, no pointer, no console line.
Status capture_auth_modal_png(const ModalCaptureTarget& target, EngineState& engine, BootSplashRenderer& splash,
                              const std::string& path);
// The same with the pointer drawn at the UI's cursor, the image format chosen by extension.
Status capture_login_modal_png(const ModalCaptureTarget& target, EngineState& engine, BootSplashRenderer& splash,
                               const std::string& path);

// capture_ban_modals and capture_qel_modals are declared with the other tool scripts.

}  // namespace zo
