#include "render_engine/capture/showcase/qel_modals.h"

#include <cstdio>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr float kModalFrameRate = 240.0f;
constexpr float kModalWarmUpTick = 0.05f;
constexpr uint8_t kNoonPhase = 1;
constexpr float kStandbyClock = 1.65f;  // the reconnect line then shows three dots

constexpr std::string_view kMaintenanceTitle = "Server Maintenance";
constexpr std::string_view kMaintenanceBody = "Your character progress, items & party state have been safely saved.";
constexpr std::string_view kSuspendedTitle = "Account Suspended";
constexpr std::string_view kSuspendedReason = "Exploit abuse / unauthorized third-party software";
constexpr std::string_view kRemovedTitle = "Account Removed";
constexpr std::string_view kRemovedBody =
    "All characters, items, Account Vault, and active sessions have been closed.";

// The notice record keeps its end as signed milliseconds: a later end reads as the latest it holds.
int64_t notice_until(uint64_t expiry_ms) {
    return static_cast<int64_t>(std::min<uint64_t>(expiry_ms, std::numeric_limits<int64_t>::max()));
}

ModalCaptureTarget modal_target(const CaptureObjects& objects) {
    return {objects.view, kCaptureWidth, kCaptureHeight, objects.texture, objects.readback, kCaptureBytesPerRow};
}

Status frame_shot(EngineState& engine, const CaptureObjects& objects, const std::filesystem::path& out_dir,
                  std::string_view file) {
    return capture_frame_png(engine, objects.texture, objects.view, objects.readback, kCaptureBytesPerRow,
                             kCaptureWidth, kCaptureHeight, kModalFrameRate, (out_dir / file).string());
}

// The world tick and the capture objects both series start with.
Result<CaptureObjects> prepare_account_series(EngineState& engine, const std::filesystem::path& out_dir,
                                              std::string_view name) {
    if (Status ready = prepare_capture(engine, out_dir, true); !ready) return forward_error(std::move(ready.error()));
    ws_world_tick(engine.world, kModalWarmUpTick, false);
    return create_capture_objects(engine.device, name);
}

Status ban_modal_shots(EngineState& engine, const CaptureObjects& objects, const std::filesystem::path& out_dir,
                       std::optional<BootSplashRenderer>& splash) {
    const uint64_t expiry = suspension_expiry_ms(since_epoch_of_unix_ms(engine.world.clock.unix_ms()));
    const ModalCaptureTarget target = modal_target(objects);
    for (uint32_t shot = 1; shot <= kBanModalShotCount; ++shot) {
        if (shot == 4) {
            auto made = account_splash(engine);
            if (!made) return forward_error(std::move(made.error()));
            splash.emplace(std::move(*made));
        }
        stage_ban_modal_shot(engine, shot, expiry);
        const std::string path = (out_dir / kBanModalFiles[shot - 1]).string();
        Status taken = shot == 4 || shot == 5 ? capture_auth_modal_png(target, engine, *splash, path)
                                              : frame_shot(engine, objects, out_dir, kBanModalFiles[shot - 1]);
        if (!taken) return taken;
    }
    return {};
}

Status qel_modal_shots(EngineState& engine, const CaptureObjects& objects, const std::filesystem::path& out_dir,
                       std::optional<BootSplashRenderer>& splash) {
    for (uint32_t shot = 1; shot <= 3; ++shot) {
        stage_qel_modal_shot(engine, shot);
        if (Status s = frame_shot(engine, objects, out_dir, kQelModalFiles[shot - 1]); !s) return s;
    }
    auto made = account_splash(engine);
    if (!made) return forward_error(std::move(made.error()));
    splash.emplace(std::move(*made));
    stage_qel_modal_shot(engine, 4);
    return capture_login_modal_png(modal_target(objects), engine, *splash, (out_dir / kQelModalFiles[3]).string());
}

void close_windows(UiState& ui) {
    ui.auth.on_account_screens = false;
    ui.right_window = WindowKind::Empty;
    ui.left_window = WindowKind::Empty;
    ui.game_panel_open = false;
    ui.market_open = false;
    ui.estate_open = false;
    ui.focused_field = -1;
}

}  // namespace

uint64_t suspension_expiry_ms(std::optional<SinceEpoch> now) {
    if (!now) return kSuspensionSpanMs;
    constexpr uint64_t top = std::numeric_limits<uint64_t>::max();
    // seconds x 1000 + nanos / 1e6 + span, each step saturating.
    const uint64_t seconds_ms = now->seconds > top / 1000 ? top : now->seconds * 1000;
    const uint64_t nanos_ms = now->nanos / 1'000'000u;
    const uint64_t now_ms = seconds_ms > top - nanos_ms ? top : seconds_ms + nanos_ms;
    return now_ms > top - kSuspensionSpanMs ? top : now_ms + kSuspensionSpanMs;
}

std::optional<SinceEpoch> since_epoch_of_unix_ms(int64_t unix_ms) {
    if (unix_ms < 0) return std::nullopt;
    return SinceEpoch{static_cast<uint64_t>(unix_ms / 1000), static_cast<uint32_t>(unix_ms % 1000) * 1'000'000u};
}

Status check_image_extension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext != ".png")
        return make_error(fmt::format("The image format of {} is not known from its extension", path.string()));
    return {};
}

Status write_image_by_extension(const std::filesystem::path& path, std::span<const uint8_t> pixels, uint32_t width,
                                uint32_t height) {
    if (Status known = check_image_extension(path); !known) return known;
    return write_png_rgba8(path, pixels, width, height);
}

Status capture_auth_modal_png(const ModalCaptureTarget& target, EngineState& engine, BootSplashRenderer& splash,
                              const std::string& path) {
    auto pixels = render_account_screens(target, engine, splash, kAuthModalEncoderLabel, false, kInvalidAuthModalPixels);
    if (!pixels) return forward_error(std::move(pixels.error()));
    return write_png_rgba8(std::filesystem::path(path), *pixels, target.width, target.height);
}

Status capture_login_modal_png(const ModalCaptureTarget& target, EngineState& engine, BootSplashRenderer& splash,
                               const std::string& path) {
    // An unknown format fails before anything is drawn.
    if (Status known = check_image_extension(path); !known) return known;
    auto pixels = render_account_screens(target, engine, splash, kLoginModalEncoderLabel, true, kInvalidLoginModalPixels);
    if (!pixels) return forward_error(std::move(pixels.error()));
    return write_image_by_extension(std::filesystem::path(path), *pixels, target.width, target.height);
}

void stage_account_series_world(EngineState& engine) {
    reset_capture_scene(engine);
    WorldState& world = engine.world;
    stage_time_of_day(world, kNoonPhase, kNoonPhase);
    stage_account_knight(world);
    engine.ui.cursor_pos = {60.0f, 60.0f};
}

void stage_ban_modal_shot(EngineState& engine, uint32_t shot, uint64_t expiry_ms) {
    AuthScreenState& auth = engine.ui.auth;
    switch (shot) {
        case 1:
            auth.on_account_screens = false;
            auth.enforcement =
                EnforcementNotice{std::string(kMaintenanceTitle), std::string(kMaintenanceBody), 0, false, true};
            return;
        case 2:
            auth.on_account_screens = false;
            auth.enforcement = EnforcementNotice{std::string(kSuspendedTitle), std::string(kSuspendedReason),
                                                 notice_until(expiry_ms), false, false};
            return;
        case 3:
            auth.on_account_screens = false;
            auth.enforcement = EnforcementNotice{std::string(kRemovedTitle), std::string(kRemovedBody), 0, true, false};
            return;
        case 4:
            auth.enforcement.reset();
            auth.on_account_screens = true;
            auth.logged_in = false;
            auth.register_mode = false;
            auth.realm_standby = false;
            auth.login = "PlayerOne";
            auth.password = std::string(kSamplePassword);
            auth.login_ban = LoginBanNotice{std::string(kSuspendedReason), notice_until(expiry_ms)};
            engine.ui.focused_field = -1;
            return;
        case 5:
            auth.enforcement.reset();
            auth.on_account_screens = true;
            auth.logged_in = false;
            auth.register_mode = false;
            auth.login_ban.reset();
            auth.realm_standby = true;
            auth.clock = kStandbyClock;
            engine.ui.focused_field = -1;
            return;
        case 6:
            auth.enforcement.reset();
            auth.on_account_screens = true;
            auth.logged_in = true;
            auth.realm_standby = false;
            auth.delete_account_open = true;
            auth.delete_account_text.clear();
            engine.ui.focused_field = -1;
            return;
        default:
            return;
    }
}

void stage_battle_pass_progress(WorldState& world) {
    BattlePassState& pass = world.battle_pass;
    pass.current_tier = 4;
    pass.tier_xp = 560;
    pass.tier_xp_needed = 700;
    pass.quests_completed = 5;
    pass.days_left = 30;
}

void stage_qel_modal_shot(EngineState& engine, uint32_t shot) {
    UiState& ui = engine.ui;
    if (shot < 1 || shot > kQelModalShotCount) return;
    close_windows(ui);
    ui.battle_pass_open = shot == 1;
    ui.settings_open = shot == 2;
    ui.game_menu_open = shot == 3;
    if (shot == 1) ui.scroll.offset[static_cast<size_t>(ScrollRegion::BattlePass)] = 2;
    if (shot == 2) {
        ui.settings_block.selected_section = 0;
        ui.scroll.offset[static_cast<size_t>(ScrollRegion::SettingsBody)] = 0;
        ui.settings_block.scroll_position = 0.0f;
        refresh_render_status_labels(engine, kModalFrameRate);
    }
    if (shot == 4) {
        ui.auth.on_account_screens = true;
        ui.auth.logged_in = false;
        ui.auth.register_mode = false;
        ui.auth.login = "Quennel";
        ui.auth.password = std::string(kSamplePassword);
        ui.focused_field = kLoginFieldFocus;
    }
}

Status capture_ban_modals(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    auto objects = prepare_account_series(engine, out_dir, "BanModals");
    if (!objects) return forward_error(std::move(objects.error()));
    stage_account_series_world(engine);
    std::optional<BootSplashRenderer> splash;
    Status result = ban_modal_shots(engine, *objects, out_dir, splash);
    splash.reset();
    release_capture_objects(engine.device, *objects);
    return result;
}

Status capture_qel_modals(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    auto objects = prepare_account_series(engine, out_dir, "QelModals");
    if (!objects) return forward_error(std::move(objects.error()));
    stage_account_series_world(engine);
    stage_battle_pass_progress(engine.world);
    std::optional<BootSplashRenderer> splash;
    Status result = qel_modal_shots(engine, *objects, out_dir, splash);
    splash.reset();
    release_capture_objects(engine.device, *objects);
    return result;
}

}  // namespace zo
