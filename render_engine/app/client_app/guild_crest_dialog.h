// The guild crest's file dialog: the guild window asks for a picture file, a short-lived worker
// thread shows the system's open-file dialog while the game keeps drawing, and a later frame
// takes the chosen path to the crest upload.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/channel.h"
#include "platform/file_picker.h"
#include "platform/window.h"
#include "render_engine/app/client_app/client_app.h"

namespace zo {

inline constexpr std::string_view kCrestDialogThreadName = "zo-guild-logo-dialog";
inline constexpr std::string_view kCrestDialogTitle = "Select Guild Emblem Image (PNG / JPG / WEBP / GIF / BMP)";
inline constexpr std::string_view kCrestFilterName = "Guild Crest Images (*.png;*.jpg;*.jpeg;*.webp;*.gif;*.bmp)";
inline constexpr std::string_view kAllFilesFilterName = "All Files (*.*)";

// The dialog's title and its two filters, the crest pictures first.
OpenFileRequest crest_file_request();

// Shows the system's open-file dialog on the calling thread; the chosen path, or nothing.
std::optional<std::string> pick_guild_crest_file();

// The body of the dialog thread: asks `pick` once, sends its answer (dropped when nobody listens
// any more) and ends.
void guild_crest_dialog_worker(Sender<std::optional<std::string>> answer, const CrestFilePicker& pick);

// Takes the UI's crest request; true when one was set (the click that raised it is then done).
// Leaves exclusive fullscreen so the dialog can show, and starts the dialog unless one is open.
bool start_guild_crest_dialog(ClientApp& app, EventLoop& loop);

// Takes the dialog's answer without waiting: a path goes to the crest upload; a cancel or a
// vanished dialog thread lets the player ask again.
void poll_guild_crest_answer(ClientApp& app);

}  // namespace zo
