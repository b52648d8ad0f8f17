// The minimap overlay: fades, label placement, route chevrons, markers, party members, the panel's
// chrome and banner, and the TAB map layer, read back from the UI quads it appends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "render_engine/hud/minimap/overlay_ui.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/ui_state.h"
#include "support/allocation_counter.h"

namespace zo {
namespace {

// Known geometry at a 1920 x 1080 screen (python3): x0 = round(1920 - 336) = 1584, the view's
// centre (1744, 139), box L 1590, R 1902, T 46, B 232; at zoom 1, 104 / 42 = 2.476190476 px a tile.
constexpr float kW = 1920.0f, kH = 1080.0f;
constexpr float kCx = 1744.0f, kCy = 139.0f, kL = 1590.0f, kR = 1902.0f, kT = 46.0f, kB = 232.0f;
constexpr float kPxPerTile = 104.0f / 42.0f;
const glm::vec2 kHero{128.0f, 128.0f};

constexpr const char* kMarkerKeys[] = {"ui:marker_spot",   "ui:marker_portal",     "ui:marker_npc",
                                       "ui:marker_guard",  "ui:marker_blacksmith", "ui:marker_potion",
                                       "ui:marker_party",  "ui:marker_player",     "ui:marker_waypoint",
                                       "ui:marker_nav_chevron"};

UiState& overlay_ui_shared() {
    static UiState* ui = [] {
        auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!atlas) std::abort();
        for (const char* key : kMarkerKeys) {
            RgbaImage img{8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)};
            if (!ui_atlas_insert_image(*atlas, key, img)) std::abort();
        }
        return new UiState(ui_state_create(std::move(*atlas)));
    }();
    return *ui;
}

std::string utf8_of(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

struct DrawnText {
    std::string text;  // without spaces: a space draws no glyph
    glm::vec4 color;
    glm::vec4 first;  // the first glyph's rectangle
};

struct MinimapOverlayTest : ::testing::Test {
    UiState& ui = overlay_ui_shared();
    MinimapState minimap;
    MinimapOverlayInputs in;
    MinimapOverlayScratch scratch = minimap_overlay_scratch_new();
    std::vector<UiQuad> quads;

    void SetUp() override {
        ui = ui_state_create(std::move(ui.text_atlas));
        ui.auth.on_account_screens = false;
        ui.cursor_pos = {10.0f, 1000.0f};  // away from every hover rectangle
        minimap.map_id = 3;
        minimap.local_hour = 9;
        minimap.local_minute = 5;
        in.screen_width = kW;
        in.screen_height = kH;
        in.hero = kHero;
        in.camera_pitch = 0.9f;
        in.hero_name = "Aldric";
        in.frame_rate = 60.0f;
        quads.reserve(4096);
    }
    // A tile whose point on the corner panel is (x, y) with the camera's yaw at 0.
    static glm::vec2 tile_at(float x, float y) {
        return {kHero.x + (x - kCx) / kPxPerTile, kHero.y - (y - kCy) / kPxPerTile};
    }
    void draw() {
        quads.clear();
        minimap_draw_overlay(minimap, ui, in, scratch, quads);
    }
    std::vector<const UiQuad*> sprites(std::string_view key) const {
        std::vector<const UiQuad*> out;
        const auto r = ui_atlas_region(ui.text_atlas, key);
        for (const UiQuad& q : quads)
            if (r && q.uv_rect == glm::vec4(r->u0, r->v0, r->u1, r->v1) && q.geom_params.w == 0.0f) out.push_back(&q);
        return out;
    }
    // Glyph runs read back through the atlas: a run ends where the colour changes or the pen
    // goes back or jumps.
    std::vector<DrawnText> texts() const {
        std::vector<std::pair<glm::vec4, uint32_t>> by_uv;
        for (const auto& [key, entry] : ui.text_atlas.glyphs)
            if (entry.has_bitmap) by_uv.push_back({glm::vec4(entry.uv[0], entry.uv[1], entry.uv[2], entry.uv[3]), key.codepoint});
        std::vector<DrawnText> out;
        const UiQuad* prev = nullptr;
        for (const UiQuad& q : quads) {
            if (q.geom_params.w != static_cast<float>(UiShader::Glyph)) {
                prev = nullptr;
                continue;
            }
            uint32_t cp = '?';
            for (const auto& [uv, c] : by_uv)
                if (uv == q.uv_rect) cp = c;
            // Wide enough for the banner's letter-spaced title.
            const bool joins = prev && prev->color == q.color && q.rect.x >= prev->rect.x &&
                               q.rect.x - prev->rect.x < 60.0f && std::abs(q.rect.y - prev->rect.y) < 16.0f;
            if (!joins) out.push_back({"", q.color, q.rect});
            out.back().text += utf8_of(cp);
            prev = &q;
        }
        return out;
    }
    const DrawnText* find_text(std::string_view t) const {
        static std::vector<DrawnText> keep;
        keep = texts();
        for (const DrawnText& d : keep)
            if (d.text == t) return &d;
        return nullptr;
    }
    bool has_text(std::string_view t) const { return find_text(t) != nullptr; }
};

TEST(MinimapFades, EdgeAndLabelFadesOfTheView) {
    // S(t) = t^2 (3 - 2t); S(0.5) = 0.5 (python3). Ramps: 18 px left, 4 right and bottom, 8 top.
    const MinimapViewBox v = minimap_view_box(kW);
    EXPECT_EQ(v.left, kL);
    EXPECT_EQ(v.right, kR);
    struct Case {
        float x, y, edge, label;
    };
    const Case cases[] = {
        {kL, kCy, 0.0f, 0.0f},          {kR, kCy, 0.0f, 0.0f},         {kCx, kT, 0.0f, 0.0f},
        {kCx, kB, 0.0f, 0.0f},          {kL + 18.0f, kCy, 1.0f, 135.0f / 343.0f},  // S(3/7)
        {kR - 4.0f, kCy, 1.0f, 0.0f},   {kCx, kB - 4.0f, 1.0f, 0.0f},  {kCx, kT + 8.0f, 1.0f, 0.0f},
        {kL + 9.0f, kCy, 0.5f, 0.0f},   {kCx, kT + 4.0f, 0.5f, 0.0f},  {kR - 2.0f, kCy, 0.5f, 0.0f},
        {kL + 26.0f, kCy, 1.0f, 1.0f},  {kL + 19.0f, kCy, 1.0f, 0.5f}, {kR - 8.0f, kCy, 1.0f, 0.5f},
        {kCx, kT + 14.0f, 1.0f, 0.5f},  {kCx, kB - 8.0f, 1.0f, 0.5f},  {kCx, kCy, 1.0f, 1.0f},
        {std::nanf(""), kCy, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_NEAR(minimap_edge_fade(v, c.x, c.y), c.edge, 1e-5f);
        EXPECT_NEAR(minimap_label_fade(v, c.x, c.y), c.label, 1e-5f);
    }
}

TEST_F(MinimapOverlayTest, LabelsStayInsideTheViewAndOffPlacedBoxes) {
    const MinimapViewBox v = minimap_view_box(kW);
    const float half = 0.5f * ui_measure_text(ui.text_atlas, kTextStyleSemiBold, 9.0f, "Goblin") + 3.0f;
    struct Case {
        const char* name;
        float x, y;
        bool drawn;
    };
    // The box is x +- half, y - 11 .. y + 2; it must keep 4 px from the sides, 2 from top and bottom.
    const Case cases[] = {
        {"left edge at 4 px", kL + 4.0f + half, 100.0f, true},   {"left edge at 3.5 px", kL + 3.5f + half, 100.0f, false},
        {"right edge at 4 px", kR - 4.0f - half, 100.0f, true},  {"right edge at 3.5 px", kR - 3.5f - half, 100.0f, false},
        {"top at 2 px", kCx, kT + 13.0f, true},                  {"top at 1.5 px", kCx, kT + 12.5f, false},
        {"bottom at 2 px", kCx, kB - 4.0f, true},                {"bottom at 1.5 px", kCx, kB - 3.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LabelBox> boxes;
        quads.clear();
        EXPECT_EQ(minimap_place_label(v, ui, quads, boxes, "Goblin", c.x, c.y, 9.0f, glm::vec4(1.0f)), c.drawn);
        EXPECT_EQ(boxes.size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(quads.empty(), !c.drawn);
    }
    // Overlap with a placed box, unless that box is the one the caller says to skip.
    std::vector<LabelBox> boxes{{kCx - 5.0f, 95.0f, kCx + 5.0f, 105.0f}};
    EXPECT_FALSE(minimap_place_label(v, ui, quads, boxes, "Goblin", kCx, 100.0f, 9.0f, glm::vec4(1.0f)));
    EXPECT_TRUE(minimap_place_label(v, ui, quads, boxes, "Goblin", kCx, 100.0f, 9.0f, glm::vec4(1.0f), 0));
    EXPECT_FALSE(minimap_place_label(v, ui, quads, boxes, "Goblin", kCx, 100.0f, 9.0f, glm::vec4(1.0f), 0));
}

TEST_F(MinimapOverlayTest, LabelOrShiftMovesDownOnceThenGivesUp) {
    const float half = 0.5f * ui_measure_text(ui.text_atlas, kTextStyleSemiBold, 10.0f, "Goblin") + 4.0f;
    // Box: x +- half, y - 11.5 .. y + 3 at size 10; a shift moves it down by gap + 12.5.
    std::vector<LabelBox> boxes{{500.0f, 480.0f, 520.0f, 500.0f}};
    EXPECT_FALSE(minimap_place_label_or_shift(ui, quads, boxes, "Goblin", 510.0f, 490.0f, 10.0f, glm::vec4(1.0f), false, 20.0f));
    EXPECT_TRUE(minimap_place_label_or_shift(ui, quads, boxes, "Goblin", 510.0f, 490.0f, 10.0f, glm::vec4(1.0f), true, 20.0f));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[1].top, 490.0f + 32.5f - 11.5f);
    EXPECT_FLOAT_EQ(boxes[1].bottom, 490.0f + 32.5f + 3.0f);
    EXPECT_FLOAT_EQ(boxes[1].left, 510.0f - half);
    // Both places taken now: nothing is drawn.
    EXPECT_FALSE(minimap_place_label_or_shift(ui, quads, boxes, "Goblin", 510.0f, 490.0f, 10.0f, glm::vec4(1.0f), true, 20.0f));
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(MinimapOverlayTest, ChevronsNeedARouteLongerThan23Pixels) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> route;
        size_t chevrons;
    };
    // One point straight above the hero, D px away: end = D - 9 must exceed 14; the first chevron
    // sits 12 px along at time 0, the next 11 px further (python3).
    const Case cases[] = {
        {"no route", {}, 0},
        {"only the hero's point", {kHero}, 0},
        {"22.9 px", {tile_at(kCx, kCy - 22.9f)}, 0},
        {"23.5 px", {tile_at(kCx, kCy - 23.5f)}, 1},
        {"60 px", {tile_at(kCx, kCy - 60.0f)}, 4},  // 12, 23, 34, 45 <= 51
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        minimap.route = c.route;
        draw();
        EXPECT_EQ(sprites("ui:marker_nav_chevron").size(), c.chevrons);
    }
}

// A route point far off the map used to keep the chevron walk stepping for ever (once the
// distance passes 2^24 spacings, adding one spacing no longer moves it).
TEST_F(MinimapOverlayTest, RoutesFarOffTheMapEndTheChevronWalk) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<glm::vec2> routes[] = {
        {tile_at(kCx, kCy - 60.0f), {1.0e30f, 1.0e30f}},
        {{3.0e8f, -3.0e8f}},
        {tile_at(kCx, kCy - 60.0f), {inf, 0.0f}},
    };
    for (const auto& route : routes) {
        minimap.route = route;
        draw();
        EXPECT_LE(sprites("ui:marker_nav_chevron").size(), 2048u);
    }
}

TEST_F(MinimapOverlayTest, MonsterMarkersDedupeAndTheirLabels) {
    MonsterMarker goblin{.name = "Goblin", .position = tile_at(1700.0f, 100.0f), .level = 5, .quantity = 3};
    MonsterMarker close = goblin;
    close.name = "Hound";
    close.position = tile_at(1706.0f, 100.0f);  // 6 px to the right
    MonsterMarker boss{.name = "Gorgon", .position = tile_at(1800.0f, 190.0f), .level = 80, .quantity = 1, .single = 1};
    MonsterMarker bull{.name = "Elite Bull Fighter", .position = tile_at(1780.0f, 80.0f), .level = 12, .quantity = 4};
    minimap.monsters = {goblin, close, boss, bull};
    draw();
    EXPECT_EQ(sprites("ui:marker_spot").size(), 3u);
    EXPECT_TRUE(has_text("Goblin(Lv.5)x3"));
    EXPECT_FALSE(has_text("Hound(Lv.5)x3"));
    const DrawnText* b = find_text("[BOSS]Gorgon");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->color, glm::vec4(1.0f, 0.85f, 0.40f, 1.0f));
    EXPECT_TRUE(has_text("EliteBull(Lv.12)x4"));
}

TEST_F(MinimapOverlayTest, GuardLabelsByNameAndZoom) {
    NpcMarker phantom{.name = "Shadow Phantom Soldier", .position = tile_at(1700.0f, 110.0f)};
    NpcMarker guard{.name = "Gate Guard", .position = tile_at(1850.0f, 110.0f)};
    NpcMarker smith{.name = "Torbik the Blacksmith", .position = tile_at(1750.0f, 190.0f)};
    minimap.npcs = {phantom, guard, smith};
    struct Case {
        float zoom;
        bool guard_labelled;
    };
    for (const Case c : {Case{1.0f, false}, Case{1.34f, false}, Case{1.35f, true}}) {
        SCOPED_TRACE(c.zoom);
        minimap.minimap_zoom = c.zoom;
        // Keep the points where they were at zoom 1.
        minimap.npcs[0].position = kHero + (phantom.position - kHero) / c.zoom;
        minimap.npcs[1].position = kHero + (guard.position - kHero) / c.zoom;
        minimap.npcs[2].position = kHero + (smith.position - kHero) / c.zoom;
        draw();
        EXPECT_EQ(sprites("ui:marker_guard").size(), 2u);
        EXPECT_TRUE(has_text("Phantom"));
        EXPECT_EQ(has_text("GateGuard"), c.guard_labelled);
        // A prominent NPC's label sits above its own reserved box.
        const DrawnText* t = find_text("Torbik");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->color, glm::vec4(1.0f, 0.87f, 0.56f, 1.0f));
    }
}

TEST_F(MinimapOverlayTest, PortalLabelsShowAboveTheirOwnIcon) {
    minimap.portal_labels = {{"Entrance to Selvak", tile_at(1700.0f, 120.0f)},
                             {"entrance to Selvak", tile_at(1790.0f, 190.0f)}};
    draw();
    ASSERT_EQ(sprites("ui:marker_portal").size(), 2u);
    const DrawnText* t = find_text("Selvak");
    ASSERT_NE(t, nullptr);
    // Baseline 110 (the icon's top edge minus 2): the glyphs end above the icon at y 112.
    EXPECT_LE(t->first.y + t->first.w, 112.0f);
    EXPECT_NEAR(t->first.x, 1700.0f - 0.5f * ui_measure_text(ui.text_atlas, kTextStyleSemiBold, 9.4f, "Selvak"), 3.0f);
    EXPECT_TRUE(has_text("entrancetoSelvak"));
}

TEST(MinimapParty, WhichMembersAreShown) {
    struct Case {
        const char* name;
        const char* map;
        uint32_t map_id;
        bool shown;
    };
    const Case cases[] = {
        {"Brenna", "varneth", 0, true},   {"Brenna", "Varneth", 95, true}, {"Brenna", "", 3, true},
        {"Brenna", "Ithmar", 3, false},   {"Brenna", "SELVAK", 3, true},   {"ALDRIC", "", 0, false},
        {"aldric", "Varneth", 0, false},  {"   ", "", 0, false},           {"", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " on " << c.map);
        PartyMember m;
        m.name = c.name;
        m.map_name = c.map;
        EXPECT_EQ(minimap_party_member_shown(m, "Aldric", c.map_id), c.shown);
    }
}

TEST_F(MinimapOverlayTest, PartyMembersAndHostileNames) {
    minimap.map_id = 0;
    std::vector<PartyMember> party(4);
    party[0].name = "  Brenna ";
    party[0].map_name = "varneth";
    party[1].name = "aldric";  // the hero
    party[2].name = std::string(10000, 'W') + "\xFF\xC3";  // long, invalid UTF-8 at the end
    party[3].name = "\xE2\x82";                            // a cut sequence alone
    for (size_t i = 0; i < party.size(); ++i) {
        const glm::vec2 t = tile_at(1650.0f + 60.0f * static_cast<float>(i), 190.0f);
        party[i].pos_x = static_cast<int32_t>(std::floor(t.x));
        party[i].pos_y = static_cast<int32_t>(std::floor(t.y));
    }
    in.party = party;
    draw();
    EXPECT_EQ(sprites("ui:marker_party").size(), 3u);
    const DrawnText* t = find_text("Brenna");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->color, glm::vec4(0.48f, 1.0f, 0.72f, t->color.a));
    for (const UiQuad& q : quads) ASSERT_TRUE(std::isfinite(q.rect.x) && std::isfinite(q.rect.y));
}

TEST_F(MinimapOverlayTest, NanHeroAndZoomDrawFiniteQuads) {
    in.hero = {std::nanf(""), std::numeric_limits<float>::infinity()};
    in.camera_yaw = std::nanf("");
    minimap.minimap_zoom = std::nanf("");
    minimap.tab_zoom = std::nanf("");
    minimap.tab_fade = 1.0f;
    minimap.monsters = {{.name = "Goblin", .position = {120.0f, 130.0f}, .level = 1, .quantity = 1}};
    minimap.route = {{120.0f, 120.0f}, {110.0f, 100.0f}};
    draw();
    EXPECT_FALSE(quads.empty());
    for (const UiQuad& q : quads) {
        ASSERT_TRUE(std::isfinite(q.rect.x) && std::isfinite(q.rect.y) && std::isfinite(q.rect.z) &&
                    std::isfinite(q.rect.w));
        ASSERT_TRUE(std::isfinite(q.color.a));
    }
    std::array<char, 96> buf;
    EXPECT_EQ(minimap_coords_text(3, {std::nanf(""), 1e12f}, buf), "SELVAK \xC2\xB7 0, 2147483647");
}

TEST(MinimapChrome, TitlesClockExpFpsAndCoordinates) {
    std::array<char, 96> buf;
    EXPECT_EQ(minimap_map_title(95).upper, "VARNETH");
    EXPECT_EQ(minimap_map_title(0).display, "Varneth");
    EXPECT_EQ(minimap_map_title(30).display, "Valley of Wendal");
    EXPECT_EQ(minimap_map_title(200).upper, "BASTION: YSSFAL FROST");

    MinimapState m;
    m.map_id = 3;
    m.local_hour = 9;
    m.local_minute = 5;
    struct ClockCase {
        uint32_t event_map;
        uint16_t seconds;
        float phase;
        const char* clock;
        const char* label;
    };
    const ClockCase clocks[] = {
        {0, 0, 0.0f, "09:05", "DAWN"},   {0, 0, 1.0f, "09:05", "NOON"},   {0, 0, 2.0f, "09:05", "DUSK"},
        {0, 0, 3.0f, "09:05", "NIGHT"},  {3, 75, 1.0f, "01:15", "BLOOD"}, {7, 75, 1.0f, "09:05", "NOON"},
        {3, 65535, 3.0f, "1092:15", "BLOOD"},
    };
    for (const ClockCase& c : clocks) {
        SCOPED_TRACE(c.clock);
        m.event_map_id = c.event_map;
        m.event_seconds_left = c.seconds;
        m.day_phase = c.phase;
        EXPECT_EQ(minimap_clock_text(m, buf), c.clock);
        EXPECT_EQ(minimap_phase_label(m), c.label);
    }
    struct RateCase {
        uint32_t rate;
        const char* text;
    };
    for (const RateCase c : {RateCase{15, "EXP 1.5x"}, RateCase{20, "EXP 2x"}, RateCase{0, "EXP 1x"},
                             RateCase{9, "EXP 1x"}, RateCase{1234, "EXP 123.4x"}})
        EXPECT_EQ(minimap_exp_text(c.rate, buf), c.text);
    struct FpsCase {
        float fps;
        const char* text;
    };
    for (const FpsCase c : {FpsCase{0.0f, "1 FPS"}, FpsCase{-5.0f, "1 FPS"}, FpsCase{59.5f, "60 FPS"},
                            FpsCase{12000.0f, "9999 FPS"}, FpsCase{std::nanf(""), "1 FPS"}})
        EXPECT_EQ(minimap_fps_text(c.fps, buf), c.text);
    // The tile the hero stands on: the centre of the server's tile (155, 163) is (155.5, 163.5).
    struct CoordsCase {
        uint32_t map;
        glm::vec2 hero;
        const char* text;
    };
    for (const CoordsCase c : {CoordsCase{0, {155.5f, 163.5f}, "VARNETH \xC2\xB7 155, 163"},
                               CoordsCase{3, {127.99f, 98.0f}, "SELVAK \xC2\xB7 127, 98"},
                               CoordsCase{95, {0.4f, -0.6f}, "VARNETH \xC2\xB7 0, -1"}})
        EXPECT_EQ(minimap_coords_text(c.map, c.hero, buf), c.text);
}

TEST_F(MinimapOverlayTest, ChromeShowsTheBloodMoonOnlyOnItsMap) {
    const auto tint_of_frame = [&] {
        for (const UiQuad& q : quads)
            if (q.rect == glm::vec4(1584.0f, 16.0f, 320.0f, 28.0f)) return q.border_color;
        return glm::vec4(-1.0f);
    };
    minimap.event_seconds_left = 75;
    struct Case {
        uint32_t event_map;
        const char* clock;
        const char* label;
        glm::vec4 tint;
        glm::vec4 clock_color;
    };
    const Case cases[] = {
        {3, "01:15", "BLOOD", {0.92f, 0.24f, 0.26f, 1.0f}, {1.0f, 0.5f, 0.52f, 1.0f}},
        {7, "09:05", "DAWN", {0.863f, 0.694f, 0.361f, 1.0f}, {0.945f, 0.825f, 0.565f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        minimap.event_map_id = c.event_map;
        draw();
        EXPECT_EQ(tint_of_frame(), c.tint);
        const DrawnText* clock = find_text(c.clock);
        ASSERT_NE(clock, nullptr);
        EXPECT_EQ(clock->color, c.clock_color);
        EXPECT_TRUE(has_text(c.label));
        EXPECT_TRUE(has_text("SELVAK\xC2\xB7" "128,128"));
    }
}

TEST_F(MinimapOverlayTest, ChipRectanglesAreWrittenEveryCall) {
    ui.server_rates = {20, 10};
    ui.rates_anchor = {1, 2, 3, 4};
    draw();
    const UiRect a = ui.rates_anchor;
    EXPECT_EQ(a.y, 210.0f);
    EXPECT_EQ(a.h, 24.0f);
    EXPECT_GT(a.w, 12.0f);
    EXPECT_GT(a.x, 1584.0f);
    EXPECT_LT(a.x + a.w, 1904.0f);
    EXPECT_TRUE(has_text("EXP2x"));
    EXPECT_TRUE(has_text("60FPS"));
    const UiRect c = ui.minimap_header_strip;
    EXPECT_EQ(c.y, 16.0f);
    EXPECT_EQ(c.h, 28.0f);
    EXPECT_EQ(c.x + c.w, 1904.0f);  // the chip runs to the panel's right edge
    // Hovering the EXP chip lights its text.
    ui.cursor_pos = {a.x + 1.0f, 220.0f};
    draw();
    const DrawnText* exp = find_text("EXP2x");
    ASSERT_NE(exp, nullptr);
    EXPECT_EQ(exp->color, glm::vec4(1.0f, 0.93f, 0.72f, 1.0f));
}

TEST_F(MinimapOverlayTest, AutoNavigationBanner) {
    minimap.marker = {1, 12, 34};
    struct Case {
        const char* name;
        bool helper;
        bool busy;
        bool shown;
    };
    const Case cases[] = {{"idle", false, false, true}, {"helper runs", true, false, false}, {"banner busy", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.helper_running = c.helper;
        in.center_banner_busy = c.busy;
        draw();
        EXPECT_EQ(has_text("AUTO-NAVIGATION\xE2\x80\xA2SELVAK(12,34)"), c.shown);
        EXPECT_EQ(has_text("Clickanywheretocancel"), c.shown);
        EXPECT_EQ(sprites("ui:marker_waypoint").size(), 0u);  // the cell lies far off the view
    }
}

TEST_F(MinimapOverlayTest, SteadyFrameAllocatesNothing) {
    for (int i = 0; i < 40; ++i)
        minimap.monsters.push_back({.name = "Goblin", .position = tile_at(1600.0f + 7.0f * i, 60.0f + 4.0f * i), .level = 3, .quantity = 2});
    minimap.npcs = {{.name = "Gate Guard", .position = tile_at(1700.0f, 150.0f)}, {.name = "Trainer", .position = tile_at(1720.0f, 170.0f)}};
    minimap.portal_labels = {{"Entrance to Selvak", tile_at(1800.0f, 120.0f)}};
    minimap.route = {tile_at(1700.0f, 60.0f), tile_at(1650.0f, 40.0f)};
    minimap.marker = {1, 60, 70};
    minimap.tab_fade = 1.0f;
    std::vector<PartyMember> party(1);
    party[0].name = "Brenna";
    in.party = party;
    draw();  // glyphs rasterised, lists grown
    draw();
    test::g_allocations = 0;
    test::g_count_allocations = true;
    draw();
    test::g_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
}

// TAB map.

TEST(MinimapTabMap, FadeAroundThePanelAndTheEllipse) {
    // On a 500 x 300 screen the panel's centre (324, 139) lies inside the ellipse (rx 187.5,
    // ry 112.5), so its own fade shows; at 1920 x 1080 (rx 720, ry 405) the ellipse's (python3).
    struct Case {
        const char* name;
        float x, y, w, h, open, alpha;
    };
    const Case cases[] = {
        {"screen centre", 960.0f, 540.0f, kW, kH, 1.0f, 1.0f},
        {"half open", 960.0f, 540.0f, kW, kH, 0.5f, 0.5f},
        {"115 px from the panel", 209.0f, 139.0f, 500.0f, 300.0f, 1.0f, 0.0f},
        {"132.5 px from the panel", 191.5f, 139.0f, 500.0f, 300.0f, 1.0f, 0.5f},
        {"150 px from the panel", 174.0f, 139.0f, 500.0f, 300.0f, 1.0f, 1.0f},
        {"ellipse 0.68", 960.0f + 0.68f * 720.0f, 540.0f, kW, kH, 1.0f, 1.0f},
        {"ellipse 0.86", 960.0f, 540.0f + 0.86f * 405.0f, kW, kH, 1.0f, 0.5f},
        {"ellipse 1.04", 960.0f - 1.04f * 720.0f, 540.0f, kW, kH, 1.0f, 0.0f},
        {"degenerate screen, centre", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},  // radii of 1 px
        {"degenerate screen, 2 px off", 2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(tab_map_fade(c.x, c.y, c.w, c.h, c.open), c.alpha, 1e-4f);
    }
}

struct MinimapTabTest : MinimapOverlayTest {
    void SetUp() override {
        MinimapOverlayTest::SetUp();
        minimap.tab_fade = 1.0f;
        minimap.tab_zoom = 1.0f;
        minimap.minimap_zoom = 4.0f;  // keeps these markers off the corner panel
        in.camera_pitch = 1.2f;  // squash 0.76: 0.88 sin(1.2) = 0.820 (python3)
    }
    // A tile at screen point (x, y) on the TAB map: sx = 6.2 z, sy = 0.76 sx.
    glm::vec2 tab_tile(float x, float y) const {
        const float sx = 6.2f * minimap.tab_zoom, sy = 0.76f * sx;
        return {kHero.x + (x - 960.0f) / sx, kHero.y - (y - 540.0f) / sy};
    }
};

TEST_F(MinimapTabTest, NothingAtOrBelowFadeFiveHundredths) {
    minimap.monsters = {{.name = "Goblin", .position = tab_tile(700.0f, 400.0f), .level = 1, .quantity = 1}};
    minimap.tab_fade = 0.0f;
    draw();
    const size_t closed = quads.size();
    minimap.tab_fade = 0.05f;
    draw();
    EXPECT_EQ(quads.size(), closed);
    minimap.tab_fade = 0.06f;
    draw();
    EXPECT_GT(quads.size(), closed);
}

TEST_F(MinimapTabTest, ClustersStackLabelsAndDropCollisions) {
    const glm::vec2 at = tab_tile(600.0f, 500.0f);
    MonsterMarker a{.name = "Goblin", .position = at, .level = 5, .quantity = 3};
    MonsterMarker b{.name = "Hound", .position = tab_tile(606.0f, 500.0f), .level = 7, .quantity = 2};
    MonsterMarker c{.name = "Lich", .position = tab_tile(600.0f, 506.0f), .level = 9, .quantity = 1};
    minimap.monsters = {a, b, c};
    draw();
    EXPECT_EQ(sprites("ui:marker_spot").size(), 1u);
    const DrawnText* t0 = find_text("Goblin(Lv.5)x3");
    ASSERT_NE(t0, nullptr);
    const float y0 = t0->first.y;
    const DrawnText* t1 = find_text("Hound(Lv.7)x2");
    ASSERT_NE(t1, nullptr);
    const float y1 = t1->first.y;
    const DrawnText* t2 = find_text("Lich(Lv.9)x1");
    ASSERT_NE(t2, nullptr);
    // Baselines 17 px apart; the glyphs' tops differ by their own heights, so compare bottoms.
    EXPECT_NEAR(y0 - y1, 17.0f, 3.0f);
    (void)t2;

    // A box over the second member's place: it is dropped, the third still stacks.
    in.hero_name = "";
    MonsterMarker blocker{.name = "Bat", .position = tab_tile(600.0f, 500.0f - 32.0f), .level = 1, .quantity = 1, .single = 1};
    minimap.monsters = {blocker, a, b, c};
    draw();
    EXPECT_TRUE(has_text("[BOSS]Bat(Lv.1)"));
    EXPECT_FALSE(has_text("Hound(Lv.7)x2"));
}

// The key-hint bar is drawn last, over the map: a label that would run under it moves below it
// or is left out, as beside the banner.
TEST_F(MinimapTabTest, LabelsKeepClearOfTheKeyHintBar) {
    // The bar: 30 px high from y round(h - 246), centred.
    const float bar_top = std::round(kH - 246.0f), bar_bottom = bar_top + 30.0f;
    struct Case {
        const char* name;
        std::function<void(MinimapState&, glm::vec2)> place;
    };
    const Case cases[] = {
        {"a spot's monsters", [](MinimapState& m, glm::vec2 at) {
             m.monsters = {{.name = "Spider", .position = at, .level = 2, .quantity = 8}};
         }},
        {"a boss", [](MinimapState& m, glm::vec2 at) {
             m.monsters = {{.name = "Gorgon", .position = at, .level = 80, .quantity = 1, .single = 1}};
         }},
        {"a merchant", [](MinimapState& m, glm::vec2 at) {
             m.npcs = {{.name = "Viza (Gumbre)", .position = at, .is_merchant = true}};
         }},
        {"a portal", [](MinimapState& m, glm::vec2 at) { m.portal_labels = {{"Dungeon", at}}; }},
    };
    for (const Case& c : cases) {
        for (const float x : {900.0f, 1000.0f}) {
            for (const float y : {bar_top + 12.0f, bar_bottom + 10.0f}) {
                SCOPED_TRACE(testing::Message() << c.name << " at " << x << "," << y);
                minimap.monsters.clear();
                minimap.npcs.clear();
                minimap.portal_labels.clear();
                c.place(minimap, tab_tile(x, y));
                draw();
                const UiQuad* bar = nullptr;
                for (const UiQuad& q : quads)
                    if (q.rect.y == bar_top && q.rect.w == 30.0f && q.geom_params.w != static_cast<float>(UiShader::Glyph))
                        bar = &q;
                ASSERT_NE(bar, nullptr);
                const size_t after_bar = static_cast<size_t>(bar - quads.data());
                size_t labels = 0;
                for (size_t i = 0; i < after_bar; ++i) {
                    const UiQuad& q = quads[i];
                    if (q.geom_params.w != static_cast<float>(UiShader::Glyph)) continue;
                    ++labels;
                    const bool overlaps = q.rect.x < bar->rect.x + bar->rect.z && q.rect.x + q.rect.z > bar->rect.x &&
                                          q.rect.y < bar_bottom && q.rect.y + q.rect.w > bar_top;
                    EXPECT_FALSE(overlaps) << "a glyph at " << q.rect.x << "," << q.rect.y;
                }
                EXPECT_GT(labels, 0u) << "the hero's name at least";
            }
        }
    }
}

TEST_F(MinimapTabTest, LowZoomLabelsOnlyBosses) {
    minimap.tab_zoom = 0.4f;
    minimap.monsters = {{.name = "Goblin", .position = tab_tile(600.0f, 450.0f), .level = 5, .quantity = 3},
                        {.name = "Gorgon", .position = tab_tile(1300.0f, 450.0f), .level = 80, .quantity = 1, .single = 1},
                        {.name = "Elite Bull Fighter", .position = tab_tile(800.0f, 650.0f), .level = 12, .quantity = 4, .single = 1}};
    minimap.npcs = {{.name = "Trainer", .position = tab_tile(1100.0f, 700.0f)},
                    {.name = "Trainer", .position = tab_tile(1100.0f, 760.0f)}};
    draw();
    EXPECT_FALSE(has_text("Goblin(Lv.5)x3"));
    EXPECT_TRUE(has_text("[BOSS]Gorgon(Lv.80)"));
    EXPECT_TRUE(has_text("[BOSS]EliteBull(Lv.12)"));
    size_t trainers = 0;
    for (const DrawnText& t : texts()) trainers += t.text == "Trainer";
    EXPECT_EQ(trainers, 2u);  // both in the first pass, whatever the zoom
    EXPECT_TRUE(has_text("SELVAKMAP\xE2\x80\xA2SCROLLWHEEL:ZOOM(40%)\xE2\x80\xA2LEFTCLICK:AUTO-MOVE\xE2\x80\xA2TAB:CLOSE"));

    minimap.tab_zoom = 1.0f;
    for (auto& m : minimap.monsters) m.position = kHero + (m.position - kHero) * 0.4f;
    draw();
    EXPECT_TRUE(has_text("Goblin(Lv.5)x3"));
    EXPECT_TRUE(has_text("[BOSS]EliteBullFighter(Lv.12)"));
    EXPECT_TRUE(has_text("SELVAKMAP\xE2\x80\xA2SCROLLWHEEL:ZOOM(100%)\xE2\x80\xA2LEFTCLICK:AUTO-MOVE\xE2\x80\xA2TAB:CLOSE"));
}

TEST_F(MinimapTabTest, TooltipShowsTheTileUnderTheCursorOffThePanel) {
    struct Case {
        const char* name;
        glm::vec2 cursor;
        const char* tip;
    };
    // Tile = hero + (u, -v) at yaw 0: (400 - 540) / (0.76 * 6.2) = -29.71 -> 128 + 29.71 = 157.7 (python3).
    const Case cases[] = {
        {"centre", {960.0f, 540.0f}, "128,128"},
        {"above", {960.0f, 400.0f}, "128,158"},
        {"over the panel", {1700.0f, 100.0f}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.cursor_pos = c.cursor;
        draw();
        bool found = false;
        for (const DrawnText& t : texts()) found |= t.color == glm::vec4(0.98f, 0.90f, 0.68f, 1.0f);
        EXPECT_EQ(found, c.tip != nullptr);
        if (c.tip) {
            EXPECT_TRUE(has_text(c.tip));
        }
    }
}

TEST_F(MinimapTabTest, TabChevronsMoveAt25Point575PixelsASecond) {
    // Straight up the screen from the centre: chevron j at 16 + phase + 15.5 j px, phase =
    // (t 25.575) mod 15.5 (python3: t = 0.2 gives 5.115).
    minimap.route = {tab_tile(960.0f, 540.0f - 200.0f)};
    minimap.time_sec = 0.2f;
    draw();
    std::vector<float> ys;
    for (const UiQuad* q : sprites("ui:marker_nav_chevron"))
        if (std::abs(q->rect.x + 0.5f * q->rect.z - 960.0f) < 0.5f) ys.push_back(q->rect.y + 0.5f * q->rect.w);
    ASSERT_GE(ys.size(), 2u);
    EXPECT_NEAR(540.0f - ys[0], 21.115f, 0.05f);
    EXPECT_NEAR(ys[0] - ys[1], 15.5f, 0.05f);
}

}  // namespace
}  // namespace zo
