// A program folder for headless boots in tests: "bin" with the packs beside it, set as the program's
// folder for the test's life, and a bootstrap request reading the test's own settings folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_json_reader.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/engine/render_passes/frame_fixture_map.h"
#include "support/settings_host_in.h"
#include "support/temp_dir.h"

namespace zo::test {

inline std::vector<test::PackFile> boot_files() {
    const std::string catalog = ox_json_write_document(OxCharacterCatalog{});
    auto map = write_ox_map(test::world_fixture_map());
    EXPECT_TRUE(map);
    return {{"characters/catalog.json", std::vector<uint8_t>(catalog.begin(), catalog.end())},
            {"maps/Varneth/Varneth.oxmap", map ? std::move(*map) : std::vector<uint8_t>{}}};
}

// Settings come from the test's folder (none there: the defaults), never the user's.
inline HeadlessBootstrapRequest request_for(const std::filesystem::path& dir, uint32_t w, uint32_t h, bool full_preload) {
    HeadlessBootstrapRequest r;
    r.settings_host = test::settings_host_in(dir);
    r.width = w;
    r.height = h;
    r.realm_address = "127.0.0.1:0";
    r.full_preload = full_preload;
    return r;
}

// The program folder of the run: "bin", with the packs beside it when asked for.
struct ProgramDir {
    TempDir temp;
    explicit ProgramDir(bool with_packs) {
        std::filesystem::create_directories(temp / "bin");
        if (with_packs) test::write_pack(temp / "bin" / "packs" / "01_shaders_ui.zpak", boot_files());
        set_program_dir_override(temp / "bin");
    }
    ~ProgramDir() {
        set_program_dir_override(std::nullopt);
        low_detail_mode = false;
    }
};

}  // namespace zo::test
