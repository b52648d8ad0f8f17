// A bare engine state for the class showcase scripts: a 256 x 256 open map whose ground rises
// along x (so that ground and hero heights differ), catalog entries by code, the buffs the scripts
// apply, and a shot writer that records each path and writes a small file there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ox_formats/ox_map.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/engine/engine_state.h"
#include "support/temp_dir.h"
#include "world_sim/world_state.h"

namespace zo::test {

struct ClassShowcaseFixture : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    TempDir dir;
    std::vector<std::string> written;
    // 0: never; n: the n-th write fails with "disk full".
    size_t fail_at = 0;
    // Called before each write, with the shot's number from 1.
    std::function<void(size_t shot, const std::string& path)> on_write;

    void SetUp() override {
        constexpr size_t side = 256;
        e.world.map.attributes.assign(side * side, 0);
        e.world.map.heights.assign(side * side, 0.0f);
        for (size_t z = 0; z < side; ++z)
            for (size_t x = 0; x < side; ++x) e.world.map.heights[z * side + x] = 0.05f * static_cast<float>(x);
        for (uint16_t id : {1, 2, 3, 6, 7, 71, 81, 132}) add_buff(id);
    }

    void add_buff(uint16_t id) {
        OxSkillsCatalog& c = e.world.hero.skills.catalog;
        OxBuffDef b;
        b.buffId = id;
        b.codeName = "Buff" + std::to_string(id);
        c.buffIndexById[id] = c.buffs.size();
        c.buffs.push_back(b);
    }
    template <typename Def>
    static void add_codes(std::vector<Def>& list, std::initializer_list<const char*> codes) {
        for (const char* code : codes) {
            Def d;
            d.code = code;
            list.push_back(d);
        }
    }
    float ground(float x, float z) const { return ox_map_height_at(e.world.map, x, z); }

    ShotWriter writer() {
        return [this](EngineState&, const std::string& path) -> Status {
            written.push_back(path);
            if (on_write) on_write(written.size(), path);
            if (written.size() == fail_at) return make_error("disk full");
            std::ofstream(path) << "png";
            return {};
        };
    }
};

}  // namespace zo::test
