// A settings host over temporary folders: a fake environment, a fake program folder and file
// steps that can be made to fail.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "render_engine/app/settings/settings_store.h"
#include "support/temp_dir.h"

namespace zo::test {

struct SettingsFixture {
    TempDir root;
    std::map<std::string, std::string, std::less<>> env;
    std::filesystem::path program_dir = root / "program";
    // Folders where creating or writing a file fails, as on a read-only folder.
    std::set<std::filesystem::path> read_only;
    bool fail_rename = false;
    int renames = 0;

    SettingsFixture() {
        std::filesystem::create_directories(program_dir);
        env["LOCALAPPDATA"] = (root / "local").string();
    }

    bool blocked(const std::filesystem::path& file) const { return read_only.count(file.parent_path()) != 0; }

    SettingsHost host() {
        SettingsHost h;
        h.env = [this](std::string_view name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        h.executable_path = program_dir / "ZoClient";
        h.process_id = 4242;
        h.files = system_settings_file_ops();
        auto real = h.files;
        h.files.create_probe = [this, real](const std::filesystem::path& p) -> Status {
            if (blocked(p)) return make_error("read-only folder");
            return real.create_probe(p);
        };
        h.files.write_temp = [this, real](const std::filesystem::path& p, std::string_view text) -> Status {
            if (blocked(p)) return make_error("read-only folder");
            return real.write_temp(p, text);
        };
        h.files.write_file = [this, real](const std::filesystem::path& p, std::string_view text) -> Status {
            if (blocked(p)) return make_error("read-only folder");
            return real.write_file(p, text);
        };
        h.files.rename_file = [this, real](const std::filesystem::path& from, const std::filesystem::path& to) -> Status {
            ++renames;
            if (fail_rename) return make_error("rename refused");
            return real.rename_file(from, to);
        };
        return h;
    }

    std::filesystem::path user_dir() const { return root / "local" / "VardoZo"; }
    std::filesystem::path user_file() const { return user_dir() / "settings.json"; }

    void write(const std::filesystem::path& file, std::string_view text) {
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(write_file_atomic(file, text));
    }
};

inline std::string read_text(const std::filesystem::path& file) {
    auto text = read_file_text(file);
    return text ? *text : std::string("<missing>");
}

}  // namespace zo::test
