// The UI quad shader on lavapipe through the engine's `shader_ui` pipeline: the default rounded
// box with its border (a reviewed picture), the cooldown sweep's limits, outlined text and the
// rotation threshold.
#include <algorithm>

#include "shader_pass_fixture.h"

namespace zo::test {
namespace {

constexpr size_t kShaderUiSlot = 20;
constexpr uint32_t kUiW = 64, kUiH = 48;

struct UiShaderTest : ShaderPassFixture {
    gpu::Buffer ui_ubuf;
    gpu::TextureView atlas, backdrop;
    // One device and UI pipeline for all the suite's cases: drivers compile the UI shader slowly.
    static inline SharedPass suite_pass;
    static inline gpu::RenderPipeline pipeline;

    static void TearDownTestSuite() {
        pipeline = {};
        suite_pass = {};
    }

    void SetUp() override {
        shared_pass = &suite_pass;
        ShaderPassFixture::SetUp();
        if (HasFatalFailure()) return;
        UiUniforms u;
        u.screen_time = {static_cast<float>(kUiW), static_cast<float>(kUiH), 2.0f, 0.0f};
        ui_ubuf = *gpu::create_buffer_init(device, "ui_uniform_buf", raw_bytes(u), gpu::BufferUsageUniform);
        // The atlas: a 16x16 glyph cell whose red channel is a disc (coverage) and green a wider
        // ring (outline coverage); alpha is the sprite's.
        atlas = rgba8_texture("ui_atlas", 16, 16, false, [](uint32_t x, uint32_t y) {
            float r = std::hypot(x - 7.5f, y - 7.5f);
            float glyph = std::clamp(5.0f - r, 0.0f, 1.0f), outline = std::clamp(7.5f - r, 0.0f, 1.0f);
            return glm::vec4(glyph, outline, 0.3f, outline);
        });
        backdrop = constant_texture("ui_kawase_backdrop_half", 8, 8, glm::vec4(0.1f, 0.12f, 0.15f, 1.0f));
    }

    Rgba8Image render(const std::vector<UiInstance>& quads) {
        auto group = *gpu::create_bind_group(device, {"ui_bg", bgls.ui_bgl,
                                                      {gpu::bind_buffer(0, ui_ubuf), gpu::bind_view(1, atlas),
                                                       gpu::bind_view(2, backdrop), gpu::bind_sampler(3, linear_clamp)}});
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(quads.data()), quads.size() * sizeof(UiInstance));
        auto instances = *gpu::create_buffer_init(device, "ui_inst_buf", bytes, gpu::BufferUsageVertex);
        auto out = target(kUiW, kUiH, gpu::TextureFormat::Rgba8UnormSrgb);
        // The engine's blend (premultiplied over the frame) onto a transparent target.
        if (!pipeline) pipeline = vfx_ui_pipeline(kShaderUiSlot, gpu::TextureFormat::Rgba8UnormSrgb, false);
        draw(out, pipeline, group, 6,
             static_cast<uint32_t>(quads.size()), instances);
        return gpu::test::read_rgba8(device, queue, out);
    }

    static UiInstance quad(glm::vec4 rect, float shader_id, glm::vec4 params = glm::vec4(0.0f)) {
        UiInstance q;
        q.rect = rect;
        q.uv_rect = {0.0f, 0.0f, 1.0f, 1.0f};
        q.color = {1.0f, 1.0f, 1.0f, 1.0f};
        q.geom_params = {0.0f, 0.0f, 0.0f, shader_id};
        q.shader_params = params;
        return q;
    }
    static size_t drawn_pixels(const Rgba8Image& img) {
        size_t n = 0;
        for (size_t i = 3; i < img.pixels.size(); i += 4) n += img.pixels[i] != 0;
        return n;
    }
};

TEST_F(UiShaderTest, ShaderIdWithoutALookDrawsARoundedBoxWithBorder) {
    auto box = quad({6, 4, 40, 28}, 3.0f);
    box.color = {0.2f, 0.4f, 0.8f, 1.0f};
    box.border_color = {1.0f, 0.8f, 0.2f, 1.0f};
    box.geom_params = {8.0f, 3.0f, 0.0f, 3.0f};
    auto glass = quad({44, 30, 16, 14}, 3.0f);
    glass.color = {0.9f, 0.1f, 0.1f, 0.5f};
    auto img = render({box, glass});
    EXPECT_TRUE(matches_golden(img, "render_engine/post_ui_shaders/goldens/ui_rounded_box.png", 2));
    // Fill and border in their own colours; the quad's corner lies outside the rounding; the
    // quad sits where its rectangle says, origin top left.
    auto fill = img.at(26, 18), rim = img.at(7, 18), corner = img.at(6, 4), outside = img.at(3, 18);
    const std::array<int, 4> want_fill{51, 102, 204, 255}, want_rim{255, 204, 51, 255};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(fill[k], want_fill[k], 1) << k;
        EXPECT_NEAR(rim[k], want_rim[k], 1) << k;
    }
    EXPECT_EQ(corner[3], 0);
    EXPECT_EQ(outside[3], 0);
    EXPECT_NEAR(img.at(52, 36)[3], 128, 1);
}

TEST_F(UiShaderTest, CooldownSweepLimits) {
    struct Case {
        float remaining;
        const char* what;
    };
    const Case cases[] = {{0.001f, "nothing"}, {0.002f, "nothing"}, {0.5f, "left half"}, {1.0f, "full veil"}};
    for (const auto& c : cases) {
        auto q = quad({8, 0, 48, 48}, 5.0f, {c.remaining, 0.0f, 0.0f, 0.0f});
        q.color = {0.0f, 0.0f, 0.0f, 0.6f};
        auto img = render({q});
        SCOPED_TRACE(c.what);
        if (c.remaining <= 0.002f) {
            EXPECT_EQ(drawn_pixels(img), 0u);
            continue;
        }
        // Clockwise from twelve o'clock: half remaining veils the left half only.
        EXPECT_EQ(img.at(14, 30)[3], 153);
        EXPECT_EQ(img.at(50, 30)[3], c.remaining >= 1.0f ? 153 : 0);
    }
}

TEST_F(UiShaderTest, OutlinedTextWithOutlineAlphaZeroEqualsPlainText) {
    auto plain = quad({8, 8, 32, 32}, 11.0f, {0.0f, 0.0f, 0.0f, 0.0f});
    plain.color = {0.9f, 0.8f, 0.3f, 1.0f};
    auto outlined = plain;
    outlined.shader_params = {1.0f, 0.0f, 0.0f, 0.0f};
    auto a = render({plain}), b = render({outlined});
    EXPECT_TRUE(matches_image(b, a, "ui_outline_alpha_zero", 0));
    EXPECT_GT(drawn_pixels(a), 100u);
    // A visible outline widens the drawn area.
    outlined.shader_params.y = 1.0f;
    EXPECT_GT(drawn_pixels(render({outlined})), drawn_pixels(a));
}

TEST_F(UiShaderTest, RotationBelowTheThresholdLeavesTheSpriteUnrotated) {
    auto sprite = quad({12, 8, 40, 24}, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f});
    auto straight = render({sprite});
    sprite.shader_params.z = 0.00005f;
    EXPECT_TRUE(matches_image(render({sprite}), straight, "ui_rotation_threshold", 0));
    sprite.shader_params.z = 0.6f;
    EXPECT_FALSE(matches_image(render({sprite}), straight, "ui_rotation_visible", 0));
    // A split-clip sprite (y above 0.001) reads z as its slant, never as a rotation: its right
    // side is the plain sprite's, its left side is cut away.
    auto split = quad({12, 8, 40, 24}, 0.0f, {1.0f, 0.5f, 0.6f, 0.0f});
    auto img = render({split});
    EXPECT_EQ(img.at(44, 20), straight.at(44, 20));
    EXPECT_EQ(img.at(18, 20)[3], 0);
    EXPECT_NE(straight.at(18, 20)[3], 0);
}

TEST_F(UiShaderTest, EveryLookDrawsInsideItsQuad) {
    // Each look with typical parameters draws something, and nothing outside its rectangle.
    struct Case {
        float id;
        glm::vec4 geom, params;
    };
    std::vector<Case> cases = {
        {1, {6, 1, 0, 1}, {0, 0, 0, 0}},        {4, {6, 1, 0, 4}, {0, 1, 0, 0}},
        {7, {8, 0, 0, 7}, {0.6f, 0, 0, 0}},     {8, {4, 2, 0, 8}, {0.5f, 1, 0, 0}},
        {10, {0, 0, 0, 10}, {0.7f, 0.9f, 0, 1}}, {12, {0, 0, 0, 12}, {0.5f, 0.2f, 0, 0}},
        {13, {0, 0, 0, 13}, {0, 0.3f, 0, 0}},   {14, {0, 1, 0, 14}, {0.6f, 0.8f, 0.2f, 1}},
        {15, {1, 0, 0, 15}, {0.4f, 1, 0, 0}},   {16, {0, 0, 0, 16}, {0, 0, 0.5f, 0}},
        {17, {0, 0, 0, 17}, {0.8f, 0.9f, 0.5f, 0}}, {19, {2, 2, 16, 19}, {0.3f, 0, 1, 1}},
        {22, {20, 10, 2, 22}, {3, 1.0f, 1, 255}},  {0, {4, 1, 0, 0}, {0, 1.7f, 0, 1.6f}},
        {0, {4, 1, 0, 0}, {0, 0.8f, 0, 0}}};
    for (int variant = 0; variant < 30; ++variant) cases.push_back({18, {6, 1, 0, 18}, {0.5f, float(variant), 0, 0}});
    for (const auto& c : cases) {
        auto q = quad({12, 6, 40, 36}, c.id, c.params);
        q.geom_params = c.geom;
        q.color = {0.8f, 0.6f, 0.3f, 1.0f};
        q.border_color = {0.9f, 0.8f, 0.5f, 1.0f};
        auto img = render({q});
        SCOPED_TRACE(testing::Message() << "id " << c.id << " params y " << c.params.y);
        EXPECT_GT(drawn_pixels(img), 20u);
        size_t outside = 0;
        for (uint32_t y = 0; y < kUiH; ++y)
            for (uint32_t x = 0; x < kUiW; ++x)
                if ((x < 12 || x >= 52 || y < 6 || y >= 42) && img.at(x, y)[3] != 0) ++outside;
        EXPECT_EQ(outside, 0u);
    }
}

}  // namespace
}  // namespace zo::test
