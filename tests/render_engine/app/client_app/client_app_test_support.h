// Helpers for the client_app tests: a current folder of their own and a message box recorder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/message_box.h"
#include "render_engine/app/settings/settings_fixture.h"

namespace zo::test {

// Makes `dir` the current folder until destroyed (crash.txt is written to the current folder).
struct ScopedCurrentDir {
    std::filesystem::path previous;
    explicit ScopedCurrentDir(const std::filesystem::path& dir) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCurrentDir() { std::filesystem::current_path(previous); }
};

struct RecordedBox {
    std::string title;
    std::string text;
};

// Records every message box instead of showing it.
struct BoxRecorder {
    std::vector<RecordedBox> boxes;
    BoxRecorder() {
        set_message_box_sink([this](MessageBoxKind, std::string_view title, std::string_view text) {
            boxes.push_back({std::string(title), std::string(text)});
        });
    }
    ~BoxRecorder() { set_message_box_sink({}); }
};

}  // namespace zo::test
