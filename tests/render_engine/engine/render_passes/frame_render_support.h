// An engine booted on a device (null or lavapipe) for whole-frame tests, in the world and ready.
// The starting map is the fixture starting map unless a test gives its own map file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/boot_sequence.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "support/settings_host_in.h"
#include "support/temp_dir.h"
#include "frame_fixture_map.h"

namespace zo::test {

inline std::vector<uint8_t> world_fixture_map_file() {
    auto bytes = write_ox_map(world_fixture_map());
    EXPECT_TRUE(bytes) << (bytes ? "" : error_text(bytes.error()));
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

inline std::unique_ptr<EngineState> boot_frame_engine(const gpu::Device& device, const gpu::Queue& queue,
                                                      const std::filesystem::path& dir, uint32_t width,
                                                      uint32_t height,
                                                      std::vector<uint8_t> starting_map = world_fixture_map_file()) {
    const std::string catalog = ox_json_write_document(OxCharacterCatalog{});
    auto packs = std::make_shared<const PackSet>(
        pack_set_of(dir / "packs", {{"characters/catalog.json", std::vector<uint8_t>(catalog.begin(), catalog.end())},
                                    {"maps/Varneth/Varneth.oxmap", std::move(starting_map)}}));
    BootSequenceInputs in;
    in.device = device;
    in.queue = queue;
    in.adapter_name = "test";
    in.packs = packs;
    in.width = width;
    in.height = height;
    in.server_address = "not an address";
    in.settings_host = test::settings_host_in(dir);
    auto e = run_boot_sequence(std::move(in));
    EXPECT_TRUE(e) << (e ? "" : error_text(e.error()));
    if (!e) return nullptr;
    std::unique_ptr<EngineState> engine = std::move(*e);
    engine->world_ready = true;
    engine->ui.auth.on_account_screens = false;
    engine->world.local_player.map_id = static_cast<int32_t>(engine->loaded_map_id);
    engine->frame_setup.ui_services = {};  // no UI unless a test asks for it
    return engine;
}

}  // namespace zo::test
