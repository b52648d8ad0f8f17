#include "shader_ui/panels/emotes_ui/emote_wheel.h"

#include <gtest/gtest.h>

#include <memory>

#include <fmt/format.h>

#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/support/ui_fixture.h"
#include "tests/shader_ui/panels/emotes_ui/emote_test_support.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::find_region;
using test::find_text;

constexpr float kWheelShader = static_cast<float>(UiShader::EmoteWheel);

struct EmoteWheelTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.emote_wheel_open = true;
        ui.emote_wheel.centre = {960.0f, 540.0f};
        ui.emote_wheel.open_stamp = 1000;  // opened at 1 s of the world clock
        world->world_clock = 2.0f;
    }
    void frame(glm::vec2 offset) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_emote_wheel(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, ui.emote_wheel.centre + offset);
    }
    const UiQuad* wheel() const {
        for (const UiQuad& q : quads)
            if (q.geom_params.w == kWheelShader) return &q;
        return nullptr;
    }
    const ClickRegion& only_region() const {
        EXPECT_EQ(regions.size(), 1u);
        return regions.front();
    }
};

TEST(EmoteWheelOpening, FadesInAndGrowsWithACubicEase) {
    struct Case { float e, alpha, scale; };
    const Case cases[] = {
        {-1.0f, 0.0f, 0.78f}, {0.0f, 0.0f, 0.78f}, {0.0425f, 0.5f, 0.78f + 0.22f * (1.0f - 0.6304348f * 0.6304348f * 0.6304348f)},
        {0.085f, 1.0f, 0.78f + 0.22f * (1.0f - 0.26086956f * 0.26086956f * 0.26086956f)}, {0.115f, 1.0f, 1.0f},
        {5.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e);
        const EmoteWheelOpening o = emote_wheel_opening(c.e);
        EXPECT_NEAR(o.alpha, c.alpha, 1e-5f);
        EXPECT_NEAR(o.scale, c.scale, 1e-5f);
    }
}

TEST_F(EmoteWheelTest, TheWheelQuadCarriesRadiiAlphaHoverPointerAndFilledSlots) {
    // Just opened: transparent and at 0.78 of its size.
    world->world_clock = 1.0f;
    frame({0.0f, 0.0f});
    ASSERT_NE(wheel(), nullptr);
    EXPECT_EQ(wheel()->color.a, 0.0f);
    EXPECT_NEAR(wheel()->geom_params.x, 176.0f * 0.78f, 1e-3f);
    EXPECT_NEAR(wheel()->geom_params.y, 54.0f * 0.78f, 1e-3f);

    // Fully open, a dance not owned on slot 1 and an empty slot 7: those sectors are not filled.
    world->world_clock = 2.0f;
    ui.settings_block.settings.emote_wheel_slots = {0, 7, 2, 3, 4, 5, 6, 255};
    frame({54.0f, 0.0f});
    const UiQuad& q = *wheel();
    EXPECT_EQ(q.rect, glm::vec4(960.0f - 194.0f, 540.0f - 194.0f, 388.0f, 388.0f));
    EXPECT_EQ(q.geom_params, glm::vec4(176.0f, 54.0f, -1.0f, kWheelShader));
    EXPECT_EQ(q.shader_params.x, 2.0f);                                     // hovered sector
    EXPECT_NEAR(q.shader_params.y, std::numbers::pi_v<float> / 2.0f, 1e-5f);  // pointer to the right
    EXPECT_EQ(q.shader_params.z, 1.0f);
    EXPECT_EQ(q.shader_params.w, static_cast<float>(0b01111101));
    EXPECT_EQ(glm::vec3(q.color), kFreeEmoteColour);  // the hovered free emote's tint
}

TEST_F(EmoteWheelTest, DistanceDecidesHoverPointerAndTheClick) {
    struct Case {
        const char* name;
        glm::vec2 offset;
        bool hover;
        uint8_t sector;
        bool pointer;
    };
    const Case cases[] = {
        {"54 up", {0.0f, -54.0f}, true, 0, true},
        {"54 right", {54.0f, 0.0f}, true, 2, true},
        {"53.9 up", {0.0f, -53.9f}, false, 0, true},
        {"24.3 left", {-24.3f, 0.0f}, false, 0, true},
        {"24.2 left", {-24.2f, 0.0f}, false, 0, false},
    };
    // Centred at the origin, so the offsets are the exact distances.
    ui.emote_wheel.centre = {0.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame(c.offset);
        EXPECT_EQ(ui.emote_wheel.hover, c.hover);
        if (c.hover) {
            EXPECT_EQ(ui.emote_wheel.sector, c.sector);
        }
        EXPECT_EQ(wheel()->shader_params.y >= 0.0f, c.pointer);
        const ClickRegion& r = only_region();
        EXPECT_EQ(glm::vec4(r.x, r.y, r.w, r.h), glm::vec4(0.0f, 0.0f, 1920.0f, 1080.0f));
        if (c.hover) {
            ASSERT_EQ(r.action.kind, UiActionKind::EmotePlay);
            EXPECT_EQ(std::get<UiArgU8>(r.action.args).value, c.sector);  // default wheel: slot k holds emote k
        } else {
            EXPECT_EQ(r.action.kind, UiActionKind::EmoteWheelClose);
            EXPECT_NE(find_text(ui, quads, "EMOTES", 1, 10.4f), nullptr);
            EXPECT_NE(find_text(ui, quads, "CANCEL", 1, 8.6f), nullptr);
        }
        ASSERT_EQ(blockers.size(), 1u);
        EXPECT_EQ(blockers[0].w, 1920.0f);
        EXPECT_EQ(blockers[0].h, 1080.0f);
    }
}

TEST_F(EmoteWheelTest, HoveredSlotsShowTheirEmoteAndPlayOnlyWhenAvailable) {
    auto& slots = ui.settings_block.settings.emote_wheel_slots;
    slots = {7 + 18, 7 + 43, 60, 255, 4, 5, 6, 1};
    ui.actions.dance_unlock_mask = uint64_t{1} << 18;
    struct Case {
        const char* name;
        glm::vec2 offset;
        UiActionKind kind;
        uint8_t id;
        std::string_view centre_top, centre_bottom;
    };
    const Case cases[] = {
        {"owned dance", {0.0f, -80.0f}, UiActionKind::EmotePlay, 7 + 18, "ICONIC", "RELEASE"},
        {"locked dance", {80.0f, -80.0f}, UiActionKind::EmoteWheelClose, 0, "ICONIC", "LOCKED"},
        {"not an emote", {80.0f, 0.0f}, UiActionKind::EmoteWheelClose, 0, "SLOT #3", "EMPTY"},
        {"empty slot", {80.0f, 80.0f}, UiActionKind::EmoteWheelClose, 0, "SLOT #4", "EMPTY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame(c.offset);
        const ClickRegion& r = only_region();
        EXPECT_EQ(r.action.kind, c.kind);
        if (c.kind == UiActionKind::EmotePlay) {
            EXPECT_EQ(std::get<UiArgU8>(r.action.args).value, c.id);
        }
        const bool emote = c.centre_top == "ICONIC";
        EXPECT_NE(find_text(ui, quads, c.centre_top, 1, emote ? 8.4f : 9.2f), nullptr);
        EXPECT_NE(find_text(ui, quads, c.centre_bottom, emote ? 1 : 0, emote ? 8.0f : 8.6f), nullptr);
    }
    // The ring labels: the locked dance's kind reads LOCKED, the slot holding 60 reads Empty.
    frame({0.0f, 0.0f});
    EXPECT_NE(find_text(ui, quads, "LOCKED", 1, 7.8f), nullptr);
    EXPECT_NE(find_text(ui, quads, "Empty", 0, 9.8f), nullptr);
    EXPECT_NE(find_text(ui, quads, "#3", 1, 9.2f), nullptr);
}

TEST_F(EmoteWheelTest, ReleasingTheKeyOnALockedDanceTellsThePlayer) {
    ui.settings_block.settings.emote_wheel_slots[0] = 7 + 43;
    frame({0.0f, -80.0f});
    ui_emote_wheel_release(ui, 960.0f, 460.0f, *world);
    EXPECT_FALSE(ui.emote_wheel_open);
    EXPECT_FALSE(ui.emote_wheel.hover);
    ASSERT_FALSE(world->notices.empty());
    EXPECT_EQ(world->notices.back().text, "That dance is still locked.");
}

TEST_F(EmoteWheelTest, HintStripNamesTheKeysAsStored) {
    struct Case { std::string_view wheel, editor, hint; };
    const Case cases[] = {
        {"Z", "F1", "HOLD [Z] · FLICK & RELEASE · RMB/ESC CANCEL · [F1] EDIT WHEEL"},
        {"Ctrl+Q", "F9", "HOLD [Ctrl+Q] · FLICK & RELEASE · RMB/ESC CANCEL · [F9] EDIT WHEEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        ui.settings_block.settings.hotkeys.emote_wheel = std::string(c.wheel);
        ui.settings_block.settings.hotkeys.emotes = std::string(c.editor);
        frame({0.0f, 0.0f});
        const float size = ui_fit_text_size(ui, c.hint, 340.0f, 1, 8.8f);
        EXPECT_NE(find_text(ui, quads, c.hint, 1, size), nullptr);
    }
}

TEST_F(EmoteWheelTest, NarrowScreensKeepTheHintStripOnScreen) {
    ui.emote_wheel.centre = {150.0f, 150.0f};
    quads.clear();
    ui_panel_emote_wheel(ui, quads, regions, blockers, 300.0f, 320.0f, *world, {150.0f, 150.0f});
    // The strip is the solid quad right after the wheel's labels: 276 wide at x 12, above the bottom.
    bool found = false;
    for (const UiQuad& q : quads)
        if (q.geom_params.w == 0.0f && q.rect.z == 276.0f) {
            found = true;
            EXPECT_EQ(q.rect.x, 12.0f);
            EXPECT_EQ(q.rect.y, 290.0f);
        }
    EXPECT_TRUE(found);
}

TEST_F(EmoteWheelTest, NothingOnTheAccountScreensOrWhenClosed) {
    for (const bool screens : {true, false}) {
        ui.auth.on_account_screens = screens;
        ui.emote_wheel_open = !screens ? false : true;
        frame({0.0f, -80.0f});
        EXPECT_TRUE(quads.empty());
        EXPECT_TRUE(regions.empty());
        EXPECT_TRUE(blockers.empty());
    }
}

}  // namespace
}  // namespace zo
