// The procedural UI looks on lavapipe, each drawn through the pipeline the frame draws it with (the
// UI pipeline with the look fixed by its specialisation constant) and compared with a reviewed
// picture; the full UI pipeline must give the same bytes. Numeric probes read the raw output.
#include <algorithm>
#include <string>

#include "shader_pass_fixture.h"

namespace zo::test {
namespace {

constexpr size_t kLooksUiSlot = 20;
constexpr uint32_t kLooksConstantId = 0;

struct UiLooksTest : ShaderPassFixture {
    gpu::TextureView atlas, backdrop;
    std::vector<std::pair<uint32_t, gpu::RenderPipeline>> built;  // lavapipe compiles the UI shader slowly
    gpu::RenderPipeline full;

    void SetUp() override {
        ShaderPassFixture::SetUp();
        if (HasFatalFailure()) return;
        atlas = constant_texture("ui_atlas", 4, 4, glm::vec4(0.0f));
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
                                                      {gpu::bind_buffer(0, ubuf), gpu::bind_view(1, atlas),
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
                       const std::string& name) {
        Rgba8Image mine = gpu::test::read_rgba8(device, queue, draw_quads(quads, w, h, time, look, false));
        Rgba8Image whole = gpu::test::read_rgba8(device, queue, draw_quads(quads, w, h, time, std::nullopt, false));
        EXPECT_TRUE(matches_image(mine, whole, name + "_full_pipeline", 0));
        EXPECT_TRUE(matches_golden(mine, "render_engine/post_ui_shaders/goldens/" + name + ".png", 2));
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
                  10, 160, 64, 1.0f, "ui_look_hp_bar");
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
                  15, 160, 48, 1.0f, "ui_look_gem_bar");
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
                  16, 192, 128, 1.0f, "ui_look_battle_pass");
}

// id 17 over 128 x 64: a party member's plaque (emerald HP 0.7 with loss to 0.9, sapphire MP 0.5)
// and a hostile player's with hover (scarlet HP 0.25, MP 0.8), the chambers split by the divider.
TEST_F(UiLooksTest, PlayerPlaqueMatchesItsGolden) {
    UiInstance party = quad({4, 2, 120, 28}, 17, {0, 0, 0}, {0.7f, 0.9f, 0.5f, 0});
    party.color = {1.0f, 0.0f, 0.0f, 1.0f};
    UiInstance hostile = quad({4, 34, 120, 28}, 17, {0, 0, 0}, {0.25f, 0.25f, 0.8f, 1});
    hostile.color = {2.0f, 0.0f, 0.0f, 1.0f};
    expect_golden({party, hostile}, 17, 128, 64, 1.0f, "ui_look_player_plaque");
}

// id 19 over 192 x 96, padding 16, cell 32: left, success at progress 0.3 (centre star and six
// flares, gold sweep and rim, shockwave ring, rising sparks); right, failure at 0.3 (crimson flash
// in the slot, fracture lines, rim shock, ember ring, falling embers).
TEST_F(UiLooksTest, UpgradeBurstMatchesItsGolden) {
    expect_golden({quad({0, 0, 96, 96}, 19, {16, 16, 32}, {0.3f, 0, 1.7f, 1}),
                   quad({96, 0, 96, 96}, 19, {16, 16, 32}, {0.3f, 1, 1.7f, 1})},
                  19, 192, 96, 1.0f, "ui_look_upgrade_burst");
}

}  // namespace
}  // namespace zo::test
