#include "render_engine/app/client_app/guild_crest_dialog.h"

#include <chrono>
#include <utility>

#include "platform/log.h"
#include "platform/thread.h"
#include "render_engine/app/client_app/display_mode.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/guild/guild_logo_upload.h"
#include "shader_ui/panels/input_and_scroll/mouse_drag.h"

namespace zo {

OpenFileRequest crest_file_request() {
    OpenFileRequest request;
    request.title = std::string(kCrestDialogTitle);
    request.filters.push_back({std::string(kCrestFilterName), {"*.png", "*.jpg", "*.jpeg", "*.webp", "*.gif", "*.bmp"}});
    request.filters.push_back({std::string(kAllFilesFilterName), {"*.*"}});
    return request;
}

std::optional<std::string> pick_guild_crest_file() { return pick_open_file(crest_file_request()); }

void guild_crest_dialog_worker(Sender<std::optional<std::string>> answer, const CrestFilePicker& pick) {
    std::optional<std::string> path = pick ? pick() : std::nullopt;
    // A game that stopped listening has nothing to do with the answer.
    (void)answer.send(std::move(path));
    answer.reset();
}

bool start_guild_crest_dialog(ClientApp& app, EventLoop& /*loop*/) {
    if (!app.engine || !app.engine->ui.crest_request) return false;
    EngineState& engine = *app.engine;
    UiState& ui = engine.ui;
    ui.crest_request = false;

    // The dialog takes the button's real release.
    app.left_held = false;
    ui.left_button_down = false;
    ui_end_mouse_drag(ui);

    // A dialog cannot show over exclusive fullscreen: borderless from now on, as the fullscreen key
    // would leave it, and kept so in the settings.
    if (app.window && fullscreen_kind(*app.window) == FullscreenKind::Exclusive) {
        constexpr uint8_t kBorderless = static_cast<uint8_t>(WindowMode::Borderless);
        apply_window_mode(*app.window, WindowMode::Borderless, engine.render_config.resolution_idx);
        app.applied_window_mode = kBorderless;
        engine.render_config.window_mode = kBorderless;
        ui.settings_block.settings.window_mode = kBorderless;
        ui.settings_block.apply_pending = true;
    }

    if (!app.crest_answer) {
        allow_dialog_foreground();
        auto [sender, receiver] = make_channel<std::optional<std::string>>();
        app.crest_answer = std::move(receiver);
        CrestFilePicker pick = app.services.pick_crest_file;
        auto thread = spawn_named_thread(std::string(kCrestDialogThreadName), 0,
                                         [sender = std::move(sender), pick = std::move(pick)]() mutable {
                                             guild_crest_dialog_worker(std::move(sender), pick);
                                         });
        if (thread) {
            // Never joined: a game that closes with the dialog open does not wait for it.
            detach_thread(*thread);
        } else {
            // The sender went with the thread's body, so the next poll finds the channel closed
            // and the player may ask again.
            log_line("ClientApp", "crest dialog thread not started: " + error_text(thread.error()));
        }
    }
    // The time spent in this click is not a frame's.
    app.last_frame_at = std::chrono::steady_clock::now();
    return true;
}

void poll_guild_crest_answer(ClientApp& app) {
    if (!app.crest_answer) return;
    std::optional<std::string> answer;
    const RecvStatus status = app.crest_answer->try_recv(answer);
    if (status == RecvStatus::Empty || status == RecvStatus::Timeout) return;
    app.crest_answer.reset();
    if (status != RecvStatus::Value || !answer || !app.engine) return;
    EngineState& engine = *app.engine;
    const auto upload = app.services.guild_logo_upload ? app.services.guild_logo_upload : CrestUpload(guild_logo_upload);
    // The player sees no message for a file that cannot be used; the log keeps why.
    if (auto st = upload(engine.ui, *answer, engine.world); !st) {
        log_line("ClientApp", "crest file refused: " + error_text(st.error()));
    }
}

}  // namespace zo
