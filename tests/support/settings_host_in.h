// Settings a boot reads and writes inside a test's folder: the user's folders are <dir>/local and
// the program sits in <dir>/program, so nothing of the real user's is touched.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "render_engine/app/settings/settings_store.h"

namespace zo::test {

inline SettingsHost settings_host_in(const std::filesystem::path& dir) {
    SettingsHost h = system_settings_host();
    const std::string local = (dir / "local").string();
    h.env = [local](std::string_view name) -> std::optional<std::string> {
        if (name == "LOCALAPPDATA" || name == "HOME" || name == "XDG_CONFIG_HOME") return local;
        return std::nullopt;
    };
    h.executable_path = dir / "program" / "ZoClient";
    return h;
}

}  // namespace zo::test
