#include "platform/file_picker.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/utf8.h"

#if defined(_WIN32)
#include <objbase.h>
#include <windows.h>
#include <commdlg.h>

#include "platform/windows_text.h"
#else
#include "platform/process_start.h"
#endif

namespace zo {

std::optional<std::string> dialog_buffer_path(std::u16string_view buffer) {
    const size_t end = std::min(buffer.find(u'\0'), buffer.size());
    if (end == 0) return std::nullopt;
    std::string out;
    out.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        char32_t cp = buffer[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < end && buffer[i + 1] >= 0xDC00 && buffer[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (buffer[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        append_utf8(out, cp);
    }
    return out;
}

std::vector<std::string> zenity_arguments(const OpenFileRequest& request) {
    std::vector<std::string> args{"--file-selection", "--title=" + request.title};
    for (const FileFilter& f : request.filters) {
        std::string filter = "--file-filter=" + f.name + " |";
        for (const std::string& p : f.patterns) filter += " " + p;
        args.push_back(std::move(filter));
    }
    return args;
}

#if defined(_WIN32)

void allow_dialog_foreground() { AllowSetForegroundWindow(ASFW_ANY); }

std::optional<std::string> pick_open_file(const OpenFileRequest& request) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // A hidden topmost owner brings the dialog to the front over a fullscreen game window.
    HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP, 160, 120, 1, 1, nullptr,
                                 nullptr, nullptr, nullptr);
    if (owner) SetForegroundWindow(owner);

    std::wstring filter;
    for (const FileFilter& f : request.filters) {
        filter += widen(f.name);
        filter += L'\0';
        std::wstring patterns;
        for (const std::string& p : f.patterns) {
            if (!patterns.empty()) patterns += L';';
            patterns += widen(p);
        }
        filter += patterns;
        filter += L'\0';
    }
    filter += L'\0';
    const std::wstring title = widen(request.title);
    std::u16string buffer(kOpenFileNameUnits, u'\0');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = reinterpret_cast<wchar_t*>(buffer.data());
    ofn.nMaxFile = static_cast<DWORD>(kOpenFileNameUnits);
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    const BOOL chosen = GetOpenFileNameW(&ofn);

    if (owner) DestroyWindow(owner);
    if (com == S_OK || com == S_FALSE) CoUninitialize();
    if (!chosen) return std::nullopt;
    return dialog_buffer_path(buffer);
}

#else

void allow_dialog_foreground() {}

namespace {
// A path is far shorter; the rest of a runaway output is read and dropped.
constexpr size_t kZenityOutputLimit = 64 * 1024;
}  // namespace

std::optional<std::string> pick_open_file(const OpenFileRequest& request) {
    const std::vector<std::string> args = zenity_arguments(request);
    auto ran = run_program_for_output("zenity", args, kZenityOutputLimit);
    if (!ran) {
        log_line("FilePicker", "no file dialog available (zenity): " + error_text(ran.error()));
        return std::nullopt;
    }
    // 1: cancelled; anything else but 0: the dialog failed.
    if (ran->exit_status != 0) return std::nullopt;
    std::string& path = ran->output;
    if (!path.empty() && path.back() == '\n') path.pop_back();
    if (const size_t nul = path.find('\0'); nul != std::string::npos) path.resize(nul);
    if (path.empty() || path.find('\n') != std::string::npos) return std::nullopt;
    return path;
}

#endif

}  // namespace zo
