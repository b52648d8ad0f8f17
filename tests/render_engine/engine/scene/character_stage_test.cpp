// The character stage: which record shows, which slot states it empties, motes, lights, the
// greeting weight and the dance loop lengths.
#include "render_engine/engine/scene/character_stage.h"

#include <gtest/gtest.h>

#include <memory>

#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

struct CharacterStage : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();

    void SetUp() override {
        e->world_ready = true;
        e->ui.auth.on_account_screens = true;
        e->ui.auth.logged_in = true;
        e->world.camera.target = {128, 2, 128};
        e->world.camera.distance = 8.0f;
        e->frame_dt = 0.016f;
        OxWingDef w;
        w.code = "Foo";
        OxCapeStripDef s;
        s.label = "Back";
        s.cols = 4;
        s.rows = 5;
        s.width_m = 0.6f;
        s.height_m = 1.0f;
        s.wind_scale = 1.0f;
        w.cape_strips.push_back(s);
        e->assets.character_catalog.wings.push_back(w);
    }
    void add_character(uint8_t slot) {
        PlayerRecord r;
        r.slot = slot;
        r.class_name = "FairyElf";
        r.wings_code = "foo";
        e->ui.auth.characters.push_back(r);
    }
    void mark_all_slot_states() {
        for (uint32_t s = 0; s < 21; ++s) e->cape_slots[s].key = "Foo";
    }
};

TEST_F(CharacterStage, EmptyRosterDrawsNothingAndReturnsTheThreeLights) {
    mark_all_slot_states();
    const SceneFrameLights l = build_scene_draw_lists(*e);
    EXPECT_TRUE(e->frame_setup.scene.records.empty());
    for (uint32_t s = 0; s < 5; ++s) EXPECT_TRUE(e->cape_slots[s].key.empty()) << s;
    for (uint32_t s = 5; s < 21; ++s) EXPECT_EQ(e->cape_slots[s].key, "Foo") << s;  // other players' states
    ASSERT_EQ(l.count, 3u);
    EXPECT_EQ(l.lights[0].pos_range, glm::vec4(125.6f, 5.2f, 125.2f, -12.0f));
    EXPECT_EQ(l.lights[0].color_intensity, glm::vec4(1.06f, 0.96f, 0.82f, 0.52f));
    EXPECT_EQ(l.lights[1].pos_range, glm::vec4(131.0f, 4.6f, 126.2f, -11.5f));
    EXPECT_EQ(l.lights[1].color_intensity, glm::vec4(0.66f, 0.80f, 1.02f, 0.42f));
    EXPECT_EQ(l.lights[2].pos_range, glm::vec4(127.6f, 4.4f, 131.5f, -10.0f));
    EXPECT_EQ(l.lights[2].color_intensity, glm::vec4(1.12f, 0.90f, 0.56f, 0.62f));
    EXPECT_EQ(l.lights[3].pos_range, glm::vec4(0.0f));
    EXPECT_EQ(e->frame_setup.scene.world_mark, kCharacterScreenMark);
    EXPECT_EQ(e->frame_lists.additive_particles.size(), 20u);
}

TEST_F(CharacterStage, MotesStopAtTheAdditiveCap) {
    e->frame_lists.additive_particles.resize(8191);
    build_character_stage(*e);
    EXPECT_EQ(e->frame_lists.additive_particles.size(), 8191u);
    e->frame_lists.additive_particles.resize(8185);
    build_character_stage(*e);
    EXPECT_EQ(e->frame_lists.additive_particles.size(), 8191u);
}

TEST_F(CharacterStage, SwitchingSlotsEmptiesTheOldSlotsCape) {
    add_character(2);
    add_character(3);
    e->ui.auth.selected_slot = 2;
    build_scene_draw_lists(*e);
    EXPECT_EQ(e->cape_slots[2].key, "Foo");
    EXPECT_FALSE(e->cape_slots[2].cloths.empty());
    e->ui.auth.selected_slot = 3;
    build_scene_draw_lists(*e);
    EXPECT_TRUE(e->cape_slots[2].key.empty());
    EXPECT_TRUE(e->cape_slots[2].cloths.empty());
    EXPECT_EQ(e->cape_slots[3].key, "Foo");
}

// A server-sent slot byte of 7 still shows the character, but touches no state past the roster's.
TEST_F(CharacterStage, AnOutOfRangeSlotOwnsNoState) {
    add_character(7);
    e->cape_slots[7].key = "Other";
    build_scene_draw_lists(*e);
    EXPECT_EQ(e->cape_slots[7].key, "Other");
    EXPECT_TRUE(e->cape_slots[7].cloths.empty());
    for (uint32_t s = 0; s < 5; ++s) EXPECT_TRUE(e->cape_slots[s].cloths.empty()) << s;
}

TEST(CharacterStageGreeting, RisesOverASecondThirdThenFades) {
    EXPECT_EQ(stage_greeting_weight(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(stage_greeting_weight(0.34f), 1.0f);
    EXPECT_NEAR(stage_greeting_weight(0.17f), 0.5f, 1e-6f);
    EXPECT_NEAR(stage_greeting_weight(1.34f), 0.105399f, 1e-5f);  // exp(-2.25), by python3
}

TEST(CharacterStageDances, LoopLengths) {
    EXPECT_FLOAT_EQ(*dance_loop_length("danceApt"), 3.2f);
    EXPECT_FLOAT_EQ(*dance_loop_length("danceMacarena"), 4.8f);
    EXPECT_FLOAT_EQ(*dance_loop_length("danceSomethingNew"), 4.0f);
    EXPECT_FALSE(dance_loop_length("idleMale"));
}

}  // namespace
}  // namespace zo
