// An engine state for staging tests of the capture scripts, without a GPU: an open 256 x 256 map
// whose ground rises along both axes (so that a point on the ground shows by its height), and a
// buff catalog holding the buffs the scripts apply.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "ox_formats/skills_catalog.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/world_state.h"

namespace zo::test {

inline constexpr size_t kStagingGrid = 256 * 256;

inline float staging_ground(float x, float z) { return 0.01f * x + 0.02f * z; }

struct ShowcaseStagingFixture : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    void SetUp() override {
        OxMap& map = e.world.map;
        map.attributes.assign(kStagingGrid, 0);
        map.heights.assign(kStagingGrid, 0.0f);
        for (size_t i = 0; i < kStagingGrid; ++i)
            map.heights[i] = staging_ground(static_cast<float>(i % 256), static_cast<float>(i / 256));
        OxSkillsCatalog& catalog = e.world.hero.skills.catalog;
        for (uint16_t id : {2, 3, 5, 6, 8, 133}) {
            OxBuffDef b;
            b.buffId = id;
            b.codeName = "Buff" + std::to_string(id);
            catalog.buffs.push_back(b);
        }
        skills_catalog_build_indexes(catalog);
    }
};

}  // namespace zo::test
