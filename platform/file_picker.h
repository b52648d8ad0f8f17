// The system's open-file dialog: shown on the calling thread, which it blocks until the player
// picks a file or cancels.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zo {

struct FileFilter {
    std::string name;                   // "Images (*.png)"
    std::vector<std::string> patterns;  // "*.png"
};

struct OpenFileRequest {
    std::string title;
    std::vector<FileFilter> filters;  // the first is selected when the dialog opens
};

// Longest file name the dialog hands back, in UTF-16 units.
inline constexpr size_t kOpenFileNameUnits = 1024;

// The chosen file's full path; nothing when the player cancels, the dialog fails or no dialog is
// available (Linux without zenity).
std::optional<std::string> pick_open_file(const OpenFileRequest& request);

// Lets a dialog that another thread of this process opens come to the front (Windows; nothing
// elsewhere).
void allow_dialog_foreground();

// The path in a dialog's file-name buffer: the text up to the first NUL (the whole buffer when
// there is none), as UTF-8; nothing when it is empty. Unpaired surrogates become U+FFFD.
std::optional<std::string> dialog_buffer_path(std::u16string_view buffer);

// The argument vector the zenity dialog gets for a request (after the program name).
std::vector<std::string> zenity_arguments(const OpenFileRequest& request);

}  // namespace zo
