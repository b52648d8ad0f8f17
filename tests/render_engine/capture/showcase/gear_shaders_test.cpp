// The gear shader series without a GPU: the crop, the file names and what each shot stages.
#include <gtest/gtest.h>

#include <memory>

#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/gear_shaders.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// Each pixel holds its own column and row, so a crop shows where every pixel came from.
std::vector<uint8_t> coordinate_frame() {
    std::vector<uint8_t> px(size_t{kCaptureWidth} * kCaptureHeight * 4);
    for (uint32_t y = 0; y < kCaptureHeight; ++y)
        for (uint32_t x = 0; x < kCaptureWidth; ++x) {
            uint8_t* p = &px[(size_t{y} * kCaptureWidth + x) * 4];
            p[0] = static_cast<uint8_t>(x & 0xFF);
            p[1] = static_cast<uint8_t>(x >> 8);
            p[2] = static_cast<uint8_t>(y & 0xFF);
            p[3] = static_cast<uint8_t>(y >> 8);
        }
    return px;
}

TEST(GearShaderCrop, KeepsRows165To914AndColumns360To1559) {
    const std::vector<uint8_t> frame = coordinate_frame();
    auto crop = crop_rgba(frame, kCaptureWidth, kCaptureHeight, kGearShaderCrop);
    ASSERT_TRUE(crop) << error_text(crop.error());
    ASSERT_EQ(crop->size(), size_t{1200} * 750 * 4);
    size_t wrong = 0;
    for (uint32_t y = 0; y < 750; ++y)
        for (uint32_t x = 0; x < 1200; ++x) {
            const uint8_t* p = &(*crop)[(size_t{y} * 1200 + x) * 4];
            wrong += static_cast<uint32_t>(p[0] | p[1] << 8) != x + 360 || static_cast<uint32_t>(p[2] | p[3] << 8) != y + 165;
        }
    EXPECT_EQ(wrong, 0u);
}

TEST(GearShaderCrop, AShortFrameOrARectangleOutsideIsRefused) {
    const std::vector<uint8_t> frame = coordinate_frame();
    struct Case {
        size_t size;
        CropRect rect;
    };
    const Case cases[] = {
        {frame.size() - 1, kGearShaderCrop},
        {0, kGearShaderCrop},
        {frame.size(), {721, 165, 1200, 750}},   // one column past the right edge
        {frame.size(), {360, 331, 1200, 750}},   // one row past the bottom
        {frame.size(), {0xFFFFFFFFu, 0, 2, 1}},  // a sum that would wrap in 32 bits
    };
    for (const Case& c : cases) {
        auto crop = crop_rgba(std::span(frame).first(c.size), kCaptureWidth, kCaptureHeight, c.rect);
        ASSERT_FALSE(crop) << c.size << " " << c.rect.x;
        EXPECT_EQ(error_text(crop.error()), "Invalid RGBA buffer size");
    }
    EXPECT_TRUE(crop_rgba(frame, kCaptureWidth, kCaptureHeight, {720, 330, 1200, 750})) << "flush with both edges";
}

TEST(GearShaderFiles, SixteenNumberedFilesThenTheElf) {
    EXPECT_EQ(gear_shader_file_name(1), "shader_01.png");
    EXPECT_EQ(gear_shader_file_name(9), "shader_09.png");
    EXPECT_EQ(gear_shader_file_name(10), "shader_10.png");
    EXPECT_EQ(gear_shader_file_name(16), "shader_16.png");
    EXPECT_EQ(gear_shader_file_name(17), "qa_elf_wings_of_spirits.png");
}

struct GearShaderStaging : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    void SetUp() override {
        e.world.map.attributes.assign(256 * 256, 0);
        e.world.map.heights.assign(256 * 256, 1.5f);
    }
};

TEST_F(GearShaderStaging, KnightStandsAloneAtDuskWithTheToolFlagsOff) {
    e.world.entities.entities.resize(3);
    e.world.offline_spawns.resize(2);
    e.world_ready = true;
    e.ui.auth.on_account_screens = true;
    e.ui.premium_shop_open = true;
    e.world.hero.name = "Someone";
    stage_gear_shader_knight(e);
    const HeroState& hero = e.world.hero;
    EXPECT_TRUE(e.world.entities.entities.empty());
    EXPECT_TRUE(e.world.offline_spawns.empty());
    EXPECT_EQ(e.world.day_phase, 2);
    EXPECT_EQ(e.world.day_phase_override, 2);
    EXPECT_FALSE(e.world_ready || e.ui.auth.on_account_screens || e.ui.premium_shop_open);
    EXPECT_TRUE(hero.name.empty());
    EXPECT_EQ(hero.gear_level, 13u);
    EXPECT_EQ(hero.gear_tier, 0);
    EXPECT_EQ(hero.has_wings, 1);
    EXPECT_EQ(hero.has_offhand, 1);
    EXPECT_FLOAT_EQ(hero.position.x, 186.5f);
    EXPECT_FLOAT_EQ(hero.position.z, 128.0f);
    EXPECT_FLOAT_EQ(hero.yaw, 0.28f);
    EXPECT_FLOAT_EQ(e.world.camera.target.y, 1.5f + 1.48f);
    EXPECT_FLOAT_EQ(e.world.camera.yaw, 186.87549f);
    EXPECT_FLOAT_EQ(e.world.camera.distance, 11.4f);
    EXPECT_FLOAT_EQ(e.world.camera.aspect, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(e.world.world_clock, 14.0f);
    EXPECT_FLOAT_EQ(e.frame_dt, 0.016f);
}

TEST_F(GearShaderStaging, ShotsSetTheirShaderClocksAndOnlyShotElevenKeepsDrips) {
    stage_gear_shader_knight(e);
    const HeroState& hero = e.world.hero;
    for (uint32_t shot = 1; shot <= kGearShaderCount; ++shot) {
        SCOPED_TRACE(shot);
        e.reset_temporal_history = false;
        e.world.hero.yaw = 1.0f;
        stage_gear_shader_shot(e, shot);
        std::array<uint8_t, 8> all{};
        all.fill(static_cast<uint8_t>(shot));
        EXPECT_EQ(hero.gear_shaders, all);
        EXPECT_EQ(hero.drip_on, shot == 11 ? 1 : 0);
        EXPECT_EQ(!hero.hero_particles.empty(), shot == 11);
        EXPECT_FLOAT_EQ(hero.yaw, 0.28f);
        EXPECT_FLOAT_EQ(hero.wing_phase, 0.75f);
        EXPECT_TRUE(e.reset_temporal_history);
        if (shot == 1) {
            EXPECT_FLOAT_EQ(e.world.world_clock, 15.15f);
            EXPECT_FLOAT_EQ(hero.anim_time, 1.82f);
        }
        if (shot == 16) {
            EXPECT_FLOAT_EQ(e.world.world_clock, 32.4f);
            EXPECT_FLOAT_EQ(hero.anim_time, 5.12f);
        }
    }
    EXPECT_TRUE(hero.trail_particles.empty());

    stage_gear_shader_shot(e, 17);
    EXPECT_EQ(hero.gear_shaders, (std::array<uint8_t, 8>{7, 7, 7, 7, 7, 7, 7, 0}));
    EXPECT_EQ(hero.drip_on, 0);
    EXPECT_TRUE(hero.hero_particles.empty());
    EXPECT_FLOAT_EQ(hero.yaw, 0.22f);
    EXPECT_FLOAT_EQ(e.world.world_clock, 28.4f);
    EXPECT_FLOAT_EQ(hero.anim_time, 1.2f);
    EXPECT_FLOAT_EQ(hero.wing_phase, 0.65f);
    EXPECT_FLOAT_EQ(e.world.camera.distance, 8.95f);
    EXPECT_FLOAT_EQ(e.world.camera.pitch, 7.5f);
    EXPECT_EQ(hero.gear_level, 13u) << "the elf keeps the knight's upgrade level";
}

}  // namespace
}  // namespace zo
