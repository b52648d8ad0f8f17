// The procedural UI looks on lavapipe, each drawn through the pipeline the frame draws it with (the
// UI pipeline with the look fixed by its specialisation constant) and compared with a reviewed
// picture; the full UI pipeline must give the same bytes. Numeric probes read the raw output.
#include <algorithm>
#include <cmath>
#include <string>

#include "shader_pass_fixture.h"

namespace zo::test {
namespace {

constexpr size_t kLooksUiSlot = 20;
constexpr uint32_t kLooksConstantId = 0;

// How far the looks may stray on another driver: edges a few levels off on a few pixels (other
// sub-pixel precision, other last bits of exp and pow); a look's sparkles, placed by hashes of a
// sine, elsewhere on a small share of it; a soft sheen compared by the means of 4 x 4 squares.
// The faceted gem and the burst's hashed rays have a golden per driver (see matches_golden).
constexpr GoldenTolerance kEdges{2, 0.005, 32};
constexpr GoldenTolerance kSparkles{2, 0.025, 255};
constexpr GoldenTolerance kSheen{2, 0.0, 255, 4};

struct UiLooksTest : ShaderPassFixture {
    gpu::TextureView atlas, backdrop;
    gpu::TextureView ink;  // a glyph atlas that is all coverage, for the text looks
    bool use_ink = false;
    // The suite's cases share one device and the pipelines built on it: a CPU device compiles the
    // UI shader for seconds, and each case would build the full pipeline and its look's again.
    static inline SharedPass suite_pass;
    static inline std::vector<std::pair<uint32_t, gpu::RenderPipeline>> built;

    static void TearDownTestSuite() {
        built.clear();
        suite_pass = {};
    }

    void SetUp() override {
        shared_pass = &suite_pass;
        ShaderPassFixture::SetUp();
        if (HasFatalFailure()) return;
        atlas = constant_texture("ui_atlas", 4, 4, glm::vec4(0.0f));
        ink = constant_texture("ui_atlas", 4, 4, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        // A scene that is not flat, so the frosted and glass looks show what they blur.
        backdrop = float_texture("ui_kawase_backdrop_half", 16, 16, [](uint32_t x, uint32_t y) {
            return glm::vec4(0.05f + 0.02f * static_cast<float>(x % 4), 0.08f, 0.12f + 0.01f * static_cast<float>(y), 1.0f);
        });
    }

    // The pipeline of one look (`look` fixed), or the full one (no constant), blending as the frame does
    // or writing the raw fragment output (`raw`, Rgba16Float).
    gpu::RenderPipeline pipeline_for(std::optional<uint32_t> look, bool raw) {
        const uint32_t key = (look ? *look : 0xFFFFu) | (raw ? 0x10000u : 0u);
        for (auto& [k, p] : built)
            if (k == key) return p;
        VfxUiModules m;
        m.post = &module(kShPostAcesCas);
        m.ui = &module(kShHudUi);
        auto d = vfx_ui_pipeline_descriptor(context(), m, kLooksUiSlot);
        if (look) d.fragment->constants = {{kLooksConstantId, *look}};
        for (auto& t : d.fragment->targets) {
            t.format = raw ? gpu::TextureFormat::Rgba16Float : gpu::TextureFormat::Rgba8UnormSrgb;
            if (raw) t.blend = std::nullopt;
        }
        auto p = gpu::create_render_pipeline(device, d);
        EXPECT_TRUE(p) << error_text(p.error());
        built.emplace_back(key, p ? *p : gpu::RenderPipeline{});
        return built.back().second;
    }

    gpu::Texture draw_quads(const std::vector<UiInstance>& quads, uint32_t w, uint32_t h, float time,
                            std::optional<uint32_t> look, bool raw) {
        UiUniforms u;
        u.screen_time = {static_cast<float>(w), static_cast<float>(h), time, 0.0f};
        auto ubuf = *gpu::create_buffer_init(device, "ui_uniform_buf", raw_bytes(u), gpu::BufferUsageUniform);
        auto group = *gpu::create_bind_group(device, {"ui_bg", bgls.ui_bgl,
                                                      {gpu::bind_buffer(0, ubuf), gpu::bind_view(1, use_ink ? ink : atlas),
                                                       gpu::bind_view(2, backdrop), gpu::bind_sampler(3, linear_clamp)}});
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(quads.data()), quads.size() * sizeof(UiInstance));
        auto instances = *gpu::create_buffer_init(device, "ui_inst_buf", bytes, gpu::BufferUsageVertex);
        auto out = target(w, h, raw ? gpu::TextureFormat::Rgba16Float : gpu::TextureFormat::Rgba8UnormSrgb);
        draw(out, pipeline_for(look, raw), group, 6, static_cast<uint32_t>(quads.size()), instances);
        return out;
    }

    // Draws `quads` (all of look `look`) with the look's pipeline, checks the full pipeline draws the
    // same bytes and compares the picture with its golden.
    void expect_golden(const std::vector<UiInstance>& quads, uint32_t look, uint32_t w, uint32_t h, float time,
                       const std::string& name, GoldenTolerance tolerance = {2}) {
        Rgba8Image mine = gpu::test::read_rgba8(device, queue, draw_quads(quads, w, h, time, look, false));
        Rgba8Image whole = gpu::test::read_rgba8(device, queue, draw_quads(quads, w, h, time, std::nullopt, false));
        EXPECT_TRUE(matches_image(mine, whole, name + "_full_pipeline", 0));
        EXPECT_TRUE(matches_golden(mine, "render_engine/post_ui_shaders/goldens/" + name + ".png", tolerance));
    }

    static UiInstance quad(glm::vec4 rect, float id, glm::vec3 geom, glm::vec4 params) {
        UiInstance q;
        q.rect = rect;
        q.uv_rect = {0.0f, 0.0f, 1.0f, 1.0f};
        q.color = {1.0f, 1.0f, 1.0f, 1.0f};
        q.border_color = {0.8f, 0.7f, 0.5f, 1.0f};
        q.geom_params = {geom.x, geom.y, geom.z, id};
        q.shader_params = params;
        return q;
    }
};

// id 7, three bars over 192 x 40 at t = 1: a 14 px rail at 0.43 with its star glint and spill; a
// master (emerald, jade hairline) 10 px rail at 0.75 with hover; a 6 px rail in a level-up burst
// (z 0.6, shockwave ring leaving the tip) with a full gain flash.
TEST_F(UiLooksTest, ExperienceBarMatchesItsGolden) {
    expect_golden({quad({0, 0, 192, 16}, 7, {14, 0, 0}, {0.43f, 0, 0, 0}),
                   quad({0, 16, 192, 12}, 7, {10, 1, 0}, {0.75f, 0, 0, 1}),
                   quad({0, 28, 192, 12}, 7, {6, 0, 0}, {0.2f, 1, 0.6f, 0})},
                  7, 192, 40, 1.0f, "ui_look_experience_bar");
}

// Whatever the flash, burst and hover, the experience bar's alpha stays within 0..1 (it is
// premultiplied: above 1 would brighten what lies under it).
TEST_F(UiLooksTest, ExperienceBarAlphaNeverExceedsOne) {
    for (float burst : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(burst);
        auto img = read(draw_quads({quad({0, 0, 96, 24}, 7, {14, 1, 0}, {0.9f, 1, burst, 1})}, 96, 24, 0.5f, 7u, true));
        float most = 0.0f;
        for (uint32_t y = 0; y < img.height; ++y)
            for (uint32_t x = 0; x < img.width; ++x) most = std::max(most, img.at(x, y)[3]);
        EXPECT_LE(most, 1.0f);
        EXPECT_GT(most, 0.5f);
    }
}

// id 10 over 160 x 64 at t = 1: top, a monster's blade at 0.55 HP with trailing loss to 0.8 (amber),
// the crimson spill ahead of the tip, glass highlight and meniscus; bottom, a boss at 0.3 HP with
// loss to 0.45, gold rims, hollow diamonds at both points and the crown diamond above the centre.
TEST_F(UiLooksTest, MonsterHpBarMatchesItsGolden) {
    expect_golden({quad({8, 2, 144, 24}, 10, {0, 0, 0}, {0.55f, 0.8f, 0, 0}),
                   quad({8, 32, 144, 30}, 10, {0, 0, 0}, {0.3f, 0.45f, 0, 1})},
                  10, 160, 64, 1.0f, "ui_look_hp_bar", kSparkles);
}

// id 14 over 128 x 64 at t = 1: left, a round HP vessel at 0.6 with the trailing loss to 0.8 and
// the surface tilted by 0.2; right, an octagonal mana vessel at 0.35 with hover. Both show the
// jittered triangle facets, the upper-left catchlight and the smooth darker centre.
TEST_F(UiLooksTest, GemVesselMatchesItsGolden) {
    expect_golden({quad({2, 2, 60, 60}, 14, {0, 0, 0}, {0.6f, 0.8f, 0.2f, 0}),
                   quad({66, 2, 60, 60}, 14, {1, 1, 0}, {0.35f, 0.35f, -0.1f, 1})},
                  14, 128, 64, 1.0f, "ui_look_gem_vessel");
}

// id 15 over 160 x 48: an amber-gold bar at 0.6 chamfered on the left; an amethyst bar at 0.3
// chamfered on the right with hover (gold rim, lifted colours); a custom blue bar at 0.85 with
// square ends. The empty parts show the smoked cut-diamond facets.
TEST_F(UiLooksTest, GemBarMatchesItsGolden) {
    UiInstance custom = quad({4, 34, 152, 12}, 15, {0, 0, 0}, {0.85f, 2, 0, 0});
    custom.color = {0.2f, 0.5f, 0.95f, 1.0f};
    expect_golden({quad({4, 2, 152, 14}, 15, {1, 0, 0}, {0.6f, 0, 0, 0}),
                   quad({4, 18, 152, 14}, 15, {2, 0, 0}, {0.3f, 1, 1, 0}), custom},
                  15, 160, 48, 1.0f, "ui_look_gem_bar", kEdges);
}

// id 16 over 192 x 128 at t = 1: row 1 the top console (sub-mode 0) with crown, wings and a
// tapered trough at 0.6; row 2 the modal bar (1) at 0.4 with ten micro-ticks; row 3 the tip glint
// (2), the halo pointing down (3, z 0) and up (3, z 1); row 4 the hexagonal badge (5) and the
// protruding centre button (6) with hover.
TEST_F(UiLooksTest, BattlePassSuiteMatchesItsGolden) {
    expect_golden({quad({4, 2, 184, 36}, 16, {0, 0, 0}, {0, 0, 0.6f, 0}),
                   quad({4, 40, 184, 18}, 16, {0, 0, 0}, {0, 0, 0.4f, 1}),
                   quad({8, 66, 24, 18}, 16, {0, 0, 0}, {0, 0, 0, 2}),
                   quad({44, 60, 64, 28}, 16, {0, 0, 0}, {0, 0, 0, 3}),
                   quad({120, 60, 64, 28}, 16, {0, 0, 0}, {0, 0, 1, 3}),
                   quad({8, 92, 64, 32}, 16, {0, 0, 0}, {0, 0, 0, 5}),
                   quad({88, 92, 96, 34}, 16, {0, 0, 0}, {0, 1, 0, 6})},
                  16, 192, 128, 1.0f, "ui_look_battle_pass", kSheen);
}

// id 17 over 128 x 64: a party member's plaque (emerald HP 0.7 with loss to 0.9, sapphire MP 0.5)
// and a hostile player's with hover (scarlet HP 0.25, MP 0.8), the chambers split by the divider.
TEST_F(UiLooksTest, PlayerPlaqueMatchesItsGolden) {
    UiInstance party = quad({4, 2, 120, 28}, 17, {0, 0, 0}, {0.7f, 0.9f, 0.5f, 0});
    party.color = {1.0f, 0.0f, 0.0f, 1.0f};
    UiInstance hostile = quad({4, 34, 120, 28}, 17, {0, 0, 0}, {0.25f, 0.25f, 0.8f, 1});
    hostile.color = {2.0f, 0.0f, 0.0f, 1.0f};
    expect_golden({party, hostile}, 17, 128, 64, 1.0f, "ui_look_player_plaque", kEdges);
}

// id 19 over 192 x 96, padding 16, cell 32: left, success at progress 0.3 (centre star and six
// flares, gold sweep and rim, shockwave ring, rising sparks); right, failure at 0.3 (crimson flash
// in the slot, fracture lines, rim shock, ember ring, falling embers).
TEST_F(UiLooksTest, UpgradeBurstMatchesItsGolden) {
    expect_golden({quad({0, 0, 96, 96}, 19, {16, 16, 32}, {0.3f, 0, 1.7f, 1}),
                   quad({96, 0, 96, 96}, 19, {16, 16, 32}, {0.3f, 1, 1.7f, 1})},
                  19, 192, 96, 1.0f, "ui_look_upgrade_burst");
}

// id 18, the thirty variants with z = 0 in a 6 x 5 grid over 252 x 250, row by row from the top
// left: gold button, graphite plaque, modal card with its gold header divider, input well, feathered
// banner with rails and diamond, medallion (active); right-side scrim with guide line, portrait tile
// frame, roster row, olive claimed plaque, disabled plaque, close cross on its dark panel; amber
// button, tapered column separator, scroll step (chevron up), vertical scrollbar thumb, window body
// with its 34 px bronze bar (cut by the cell), recessed neutral well; graphite rail button, header
// medallion ring, up chevron glyph, left-to-right row tint, speech bubble with its tail, tooltip
// glass fading at both sides; item slot rim (empty atlas), hub veil, tooltip divider with hollow
// diamond, ink-wash veil, console chassis, studio canvas. Every other cell hovers (x 0.6).
TEST_F(UiLooksTest, WidgetVariantsMatchTheirGolden) {
    std::vector<UiInstance> quads;
    for (int variant = 0; variant < 30; ++variant) {
        const float x = static_cast<float>(variant % 6) * 42.0f, y = static_cast<float>(variant / 6) * 50.0f;
        UiInstance q = quad({x + 2, y + 4, 38, 42}, 18, {6, 1, 0}, {variant % 2 ? 0.6f : 1.0f, float(variant), 0, 0});
        q.color = {0.45f, 0.35f, 0.25f, 0.9f};
        q.border_color = {0.0f, 0.0f, 0.0f, 0.0f};
        quads.push_back(q);
    }
    expect_golden(quads, 18, 252, 250, 1.0f, "ui_look_widgets", kSparkles);
}

// id 18, sub-modes over 252 x 150, row by row: close cross ivory (11 z 1) and large frameless (11 z 2);
// recessed card bronze well, header and active card (17 z 1..3); rail buttons locked, VIP locked and
// bronze (18 z 1..3); glyphs down chevron, power, send (20 z 1..3); HUD veil right to left and pinned
// chat glass (21 z 2, 3); right-side HUD glass and framed card (23 z 1, 2); drag-resize handle (26 z 1);
// menu row wash selected (27 z 1, w 1); gem bezel (28 z 1); slate card, poster frame, pill, progress
// bar at 0.6 and the gold call to action (29 z 1..5); VIP-locked plaque (10 z 1); create slot (8 z 1).
TEST_F(UiLooksTest, WidgetSubModesMatchTheirGolden) {
    const glm::vec2 cases[] = {{11, 1}, {11, 2}, {17, 1}, {17, 2}, {17, 3}, {18, 1}, {18, 2}, {18, 3}, {20, 1},
                               {20, 2}, {20, 3}, {21, 2}, {21, 3}, {23, 1}, {23, 2}, {26, 1}, {27, 1}, {28, 1},
                               {29, 1}, {29, 2}, {29, 3}, {29, 4}, {29, 5}, {10, 1}, {8, 1}};
    std::vector<UiInstance> quads;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = static_cast<float>(i % 9) * 28.0f, y = static_cast<float>(i / 9) * 50.0f;
        const float hover = cases[i].x == 29 && cases[i].y == 4 ? 0.6f : 0.0f;
        UiInstance q = quad({x + 1, y + 4, 26, 42}, 18, {5, 1, 0}, {hover, cases[i].x, cases[i].y, 1});
        q.color = {0.35f, 0.55f, 0.75f, 0.9f};
        q.border_color = {0.0f, 0.0f, 0.0f, 0.0f};
        quads.push_back(q);
    }
    expect_golden(quads, 18, 252, 150, 1.0f, "ui_look_widget_modes", kSparkles);
}

// id 18 variant 24, the item slot and its rarity glow over the nebula: whatever the rank and hover,
// the nebula's unrelated channels only shape a faint cloud of the slot's colour over a dark well,
// so a small picture drawn in the slot stays legible (the raw nebula made a bright rainbow).
TEST_F(UiLooksTest, ItemSlotNebulaStaysADarkWellOfOneColour) {
    // Saturated primaries texel by texel, bright and dark: the loudest an atlas window can be.
    atlas = float_texture("ui_atlas", 8, 8, [](uint32_t x, uint32_t y) {
        const float k = (x + y) % 2 ? 1.0f : 0.2f;
        const uint32_t c = (x + 2 * y) % 3;
        return glm::vec4(c == 0 ? k : 0.0f, c == 1 ? k : 0.0f, c == 2 ? k : 0.0f, 1.0f);
    });
    struct Case {
        float rank, grade, hover;
        glm::vec3 border;
    };
    const Case cases[] = {{0, 0.0f, 0, {0, 0, 0}}, {0, 1.0f, 1, {0, 0, 0}}, {1, 0.5f, 0, {0, 0, 0}},
                          {2, 0.0f, 1, {0, 0, 0}}, {3, 1.0f, 0, {0, 0, 0}}, {4, 0.0f, 1, {0, 0, 0}},
                          {6, 0.3f, 0, {0.94f, 0.74f, 0.22f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        UiInstance q = quad({0, 0, 48, 48}, 18, {4, 1, 0}, {c.hover, 24, c.rank, c.grade});
        q.border_color = glm::vec4(c.border, 1.0f);
        auto img = read(draw_quads({q}, 48, 48, 1.3f, 18u, true));
        float brightest = 0.0f, widest = 0.0f;
        // Inside the rim: the well the picture sits on.
        for (uint32_t y = 6; y < 42; ++y)
            for (uint32_t x = 6; x < 42; ++x) {
                const float* px = img.at(x, y);
                const float top = std::max({px[0], px[1], px[2]}), low = std::min({px[0], px[1], px[2]});
                brightest = std::max(brightest, top);
                widest = std::max(widest, top - low);
            }
        // Linear values: 0.06 is about sRGB 0.27, a dim well under any picture.
        EXPECT_LT(brightest, 0.06f);
        EXPECT_LT(widest, 0.05f);
    }
}

// id 11, the thirty nickname looks over 256 x 248 at t = 0.7, one 7 px word of solid coverage per
// row from look 1 (sovereign gold, top) to 30 (princess tiara, bottom), each swept along its word:
// gold, ember, frost, emerald, amethyst, bloodmoon, bolt strikes, eclipse corona, spectrum, dawn,
// voidfire, frostfire, mercury, sakura, jade, synthwave, nebula, soulfire, rose gold, mythic,
// glitch cyan and violet, the pastel waves; the right column holds the particle quads of 26..30
// (bubbles, hearts, petals, stars, diamonds) at base alpha 1.
TEST_F(UiLooksTest, NicknameLooksMatchTheirGolden) {
    use_ink = true;
    std::vector<UiInstance> quads;
    for (int fx = 1; fx <= 30; ++fx) {
        UiInstance q = quad({2, static_cast<float>(fx - 1) * 8.0f + 4.0f, 180, 7}, 11, {0, 1, 0}, {0, 0, 0, float(fx)});
        quads.push_back(q);
    }
    for (int fx = 26; fx <= 30; ++fx) {
        UiInstance q = quad({188, static_cast<float>(fx - 26) * 48.0f + 4.0f, 64, 40}, 11, {0, 1, 0}, {2, 1, 0, float(fx)});
        quads.push_back(q);
    }
    expect_golden(quads, 11, 256, 248, 0.7f, "ui_look_nicknames", kSparkles);
}

// At t = 0, at the word's start and the glyph's mid-height, each nickname look shows its first key
// colour (sRGB, decoded here by the standard curve).
TEST_F(UiLooksTest, NicknameKeyColoursAtTimeZero) {
    use_ink = true;
    const glm::vec3 keys[30] = {
        {1.00f, 0.84f, 0.36f}, {1.00f, 0.42f, 0.10f}, {0.70f, 0.92f, 1.00f}, {0.30f, 0.95f, 0.45f}, {0.78f, 0.45f, 1.00f},
        {0.95f, 0.12f, 0.18f}, {0.55f, 0.80f, 1.00f}, {0.30f, 0.10f, 0.03f}, {1.00f, 0.30f, 0.30f}, {1.00f, 0.78f, 0.55f},
        {0.55f, 0.20f, 1.00f}, {0.35f, 0.80f, 1.00f}, {0.82f, 0.84f, 0.88f}, {1.00f, 0.70f, 0.82f}, {0.25f, 0.78f, 0.50f},
        {1.00f, 0.25f, 0.80f}, {0.65f, 0.55f, 1.00f}, {0.45f, 1.00f, 0.70f}, {1.00f, 0.72f, 0.62f}, {1.00f, 0.90f, 0.50f},
        {0.08f, 0.96f, 1.00f}, {0.72f, 0.14f, 1.00f}, {0.20f, 0.70f, 1.00f}, {1.00f, 0.80f, 0.30f}, {0.75f, 0.70f, 1.00f},
        {1.00f, 0.72f, 0.90f}, {1.00f, 0.55f, 0.65f}, {1.00f, 0.74f, 0.62f}, {1.00f, 0.65f, 0.95f}, {1.00f, 0.82f, 0.92f}};
    const auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    // One 9 x 33 quad per look side by side: the middle pixel of each sits at v = 0.5, and u is 0
    // over the whole quad.
    std::vector<UiInstance> quads;
    for (int fx = 1; fx <= 30; ++fx)
        quads.push_back(quad({static_cast<float>(fx - 1) * 9.0f, 0, 9, 33}, 11, {0, 0, 0}, {0, 0, 0, float(fx)}));
    auto img = read(draw_quads(quads, 270, 33, 0.0f, 11u, true));
    for (int fx = 1; fx <= 30; ++fx) {
        SCOPED_TRACE(fx);
        const float* px = img.at(static_cast<uint32_t>(fx - 1) * 9 + 4, 16);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(px[k], linear(keys[fx - 1][k]), 2e-3f + 2e-3f * linear(keys[fx - 1][k])) << k;
        EXPECT_NEAR(px[3], 1.0f, 1e-3f);
    }
}

// id 22 over 208 x 104 at t = 1: left, the open wheel (outer 46, inner 20) with sector 2 (three
// o'clock) hovered in cyan with the sheen along its two spokes, sector 5 selected in gold, sectors
// 3 and 6 empty (darker), the gold pointer chevron towards sector 2, bronze bevels lit from the
// upper left and the recessed centre medallion; right, the same wheel half open with no hover,
// no selection and the pointer hidden.
TEST_F(UiLooksTest, EmoteWheelMatchesItsGolden) {
    const float filled = static_cast<float>(0xFF & ~((1 << 3) | (1 << 6)));
    UiInstance open = quad({2, 2, 100, 100}, 22, {46, 20, 5}, {2, 1.5707964f, 1, filled});
    open.color = {0.3f, 0.85f, 1.0f, 1.0f};
    open.border_color = {1.0f, 0.8f, 0.3f, 1.0f};
    UiInstance half = quad({106, 2, 100, 100}, 22, {46, 20, -1}, {-1, -6, 0.5f, filled});
    half.color = {0.3f, 0.85f, 1.0f, 1.0f};
    expect_golden({open, half}, 22, 208, 104, 1.0f, "ui_look_emote_wheel", kEdges);
}

// The hovered sector's sheen runs along its spokes: at the same radius, the pixel beside a spoke
// is brighter than the middle of the sector, where an unhovered sector shows no such lift.
TEST_F(UiLooksTest, EmoteWheelHoverSheenHugsTheSpokes) {
    // Sector 2 spans 67.5 to 112.5 degrees clockwise from twelve o'clock; sample at radius 36.
    auto probe = [&](float hovered, float deg) {
        UiInstance q = quad({0, 0, 100, 100}, 22, {46, 20, -1}, {hovered, -6, 1, 255});
        q.color = {0.3f, 0.85f, 1.0f, 1.0f};
        auto img = read(draw_quads({q}, 100, 100, 1.0f, 22u, true));
        float a = deg * 3.14159265f / 180.0f;
        const float* px = img.at(static_cast<uint32_t>(50.0f + 36.0f * std::sin(a)),
                                 static_cast<uint32_t>(50.0f - 36.0f * std::cos(a)));
        return px[1] + px[2];
    };
    const float near_spoke = 72.0f, middle = 90.0f;
    EXPECT_GT(probe(2, near_spoke) - probe(2, middle), 0.02f);
    EXPECT_LT(std::abs(probe(-1, near_spoke) - probe(-1, middle)), 0.01f);
}

// The hovered sector stands 3.2 px past the rim and the selected one 1.4 px; the pointer chevron is
// 11.5 px long from a base 1.5 px inside inner_r. Probed along three o'clock (sector 2), outer 46,
// inner 20, on the raw output.
TEST_F(UiLooksTest, EmoteWheelPushesOutItsSectorsAndPointsFromTheInnerEdge) {
    auto pixel = [&](float hovered, float selected, float pointer, uint32_t x) {
        UiInstance q = quad({0, 0, 100, 100}, 22, {46, 20, selected}, {hovered, pointer, 1, 255});
        q.color = {0.3f, 0.85f, 1.0f, 1.0f};
        auto img = read(draw_quads({q}, 100, 100, 1.0f, 22u, true));
        const float* px = img.at(x, 49);
        return glm::vec4(px[0], px[1], px[2], px[3]);
    };
    // 48.5 from the centre: glass only on the hovered sector; 46.5: on the selected one too.
    struct Rim {
        const char* what;
        float hovered, selected;
        uint32_t x;
        bool covered;
    };
    for (const Rim r : {Rim{"hovered at 48.5", 2, -1, 98, true}, Rim{"plain at 48.5", -1, -1, 98, false},
                        Rim{"selected at 48.5", -1, 2, 98, false}, Rim{"selected at 46.5", -1, 2, 96, true},
                        Rim{"plain at 46.5", -1, -1, 96, false}, Rim{"other sector hovered", 6, 4, 96, false}}) {
        SCOPED_TRACE(r.what);
        const float alpha = pixel(r.hovered, r.selected, -6, r.x).a;
        if (r.covered) EXPECT_GT(alpha, 0.7f);
        else EXPECT_LT(alpha, 0.5f);
    }
    // The chevron towards three o'clock: gold 26.5 out (8 px along it), nothing at 15.5 (behind
    // its base at 18.5), and nothing at either without the pointer.
    const float right = 1.5707964f;
    EXPECT_GT(pixel(-1, -1, right, 76).r, 0.5f);
    EXPECT_LT(pixel(-1, -1, -6, 76).r, 0.2f);
    EXPECT_LT(pixel(-1, -1, right, 65).a, 0.05f);
}

}  // namespace
}  // namespace zo::test
