#include "shader_ui/panels/guild/guild_crest_atlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/ui_helpers.h"
#include "shader_ui/world_nameplates.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// PNG files written by libpng's simplified writer, not by our code.
std::vector<uint8_t> crest_png(uint32_t w, uint32_t h, uint8_t alpha = 255) {
    std::vector<uint8_t> px(size_t{w} * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 200;
        px[i + 1] = static_cast<uint8_t>(i / 4 % 251);
        px[i + 2] = 40;
        px[i + 3] = alpha;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

std::string crest_text(uint32_t w, uint32_t h) { return base64_encode(crest_png(w, h)); }

int g_decodes = 0;
Result<RgbaImage> counting_decoder(std::span<const uint8_t> bytes) {
    ++g_decodes;
    return guild_crest_decode(bytes);
}
Result<RgbaImage> tiny_decoder(std::span<const uint8_t>) {
    ++g_decodes;
    return RgbaImage{2, 2, std::vector<uint8_t>(16, 255)};
}

struct GuildCrestAtlas : test::UiFixture {
    void SetUp() override {
        test::UiFixture::SetUp();
        g_decodes = 0;
        // The atlas is shared by the tests: crest regions of earlier tests go back to the pool.
        for (auto it = ui.text_atlas.regions.begin(); it != ui.text_atlas.regions.end();) {
            if (!it->first.starts_with(kGuildLogoKeyPrefix)) {
                ++it;
                continue;
            }
            ui.text_atlas.guild_logo_free.push_back(it->second);
            it = ui.text_atlas.regions.erase(it);
        }
    }
    std::optional<std::string> region(std::string_view name, std::string_view text) {
        return guild_logo_atlas_region_with(ui, name, text, counting_decoder);
    }
    uint8_t alpha_at(std::string_view key, uint32_t x, uint32_t y) const {
        const auto r = ui_atlas_region(ui.text_atlas, key);
        const size_t ax = static_cast<size_t>(std::lround(r->u0 * kAtlasWidth)) + x;
        const size_t ay = static_cast<size_t>(std::lround(r->v0 * kAtlasHeight)) + y;
        return ui.text_atlas.pixels.data()[ay * kAtlasRowBytes + ax * 4 + 3];
    }
};

TEST_F(GuildCrestAtlas, KeysTrimAndLowerTheNameAndEmptyTextsGiveNone) {
    const std::string text = crest_text(16, 16);
    EXPECT_EQ(region("ABC", text), "ui:glogo:abc");
    EXPECT_EQ(region(" abc ", "  " + text + "\n"), "ui:glogo:abc");
    EXPECT_EQ(g_decodes, 1);  // the same text after trimming: no second decode
    const size_t entries = ui.guild_logo_cache.size();
    EXPECT_FALSE(region("abc", " \t\n"));
    EXPECT_FALSE(region("  ", text));
    EXPECT_EQ(ui.guild_logo_cache.size(), entries);
}

TEST_F(GuildCrestAtlas, SameMarkerOnlyNamesACrestAlreadyDecoded) {
    EXPECT_FALSE(region("Wolves", "=SAME="));
    EXPECT_TRUE(ui.guild_logo_cache.empty());
    ASSERT_TRUE(region("Wolves", crest_text(20, 20)));
    EXPECT_EQ(region("wolves", " =SAME= "), "ui:glogo:wolves");
    EXPECT_EQ(g_decodes, 1);
}

TEST_F(GuildCrestAtlas, FailedCrestsAreNotRetriedUntilTheTextChanges) {
    const std::string garbage = base64_encode(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7});
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(region("Owls", garbage));
    EXPECT_EQ(g_decodes, 1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(region("Owls", "not*base64!"));
    EXPECT_EQ(g_decodes, 1);  // refused before the image decoder
    EXPECT_EQ(region("Owls", crest_text(8, 8)), "ui:glogo:owls");
    EXPECT_EQ(g_decodes, 2);
    // A shown crest whose text turns bad gives no key from then on; its old texels stay.
    EXPECT_FALSE(region("Owls", garbage));
    EXPECT_FALSE(region("Owls", garbage));
    EXPECT_EQ(g_decodes, 3);
    EXPECT_TRUE(ui_atlas_region(ui.text_atlas, "ui:glogo:owls"));
}

TEST_F(GuildCrestAtlas, AnyImageSizeIsFittedCentredInNinetySix) {
    for (auto [w, h] : {std::pair{16u, 16u}, std::pair{1024u, 512u}}) {
        SCOPED_TRACE(w);
        const std::string name = "g" + std::to_string(w);
        const auto key = region(name, crest_text(w, h));
        ASSERT_TRUE(key);
        const auto r = ui_atlas_region(ui.text_atlas, *key);
        EXPECT_EQ(r->width, 96.0f);
        EXPECT_EQ(r->height, 96.0f);
        EXPECT_EQ(alpha_at(*key, 48, 48), 255);
        // 1024 x 512 fits as 96 x 48: rows 24 .. 71, transparent above and below.
        EXPECT_EQ(alpha_at(*key, 48, 2), w == 16 ? 255 : 0);
        EXPECT_EQ(alpha_at(*key, 48, 93), w == 16 ? 255 : 0);
    }
}

TEST_F(GuildCrestAtlas, HostileCrestsAreRefusedBeforeAllocating) {
    // A GIF header claiming a 60000 x 60000 canvas (no pixels follow).
    const std::vector<uint8_t> huge_gif{'G', 'I', 'F', '8', '9', 'a', 0x60, 0xEA, 0x60, 0xEA, 0, 0, 0, 0x3B};
    struct Case {
        const char* name;
        std::string text;
        int decodes;
    };
    const Case cases[] = {
        {"megabyte text", std::string(1u << 20, 'A'), 0},
        {"decoded bytes over the cap", base64_encode(std::vector<uint8_t>(kGuildCrestMaxBytes + 1, 7)), 0},
        {"huge canvas", base64_encode(huge_gif), 1},
        {"side above 2048", crest_text(2049, 1), 1},
        {"truncated", crest_text(64, 64).substr(0, 200), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_decodes = 0;
        EXPECT_FALSE(region(c.name, c.text));
        EXPECT_EQ(g_decodes, c.decodes);
    }
    EXPECT_TRUE(region("edge", crest_text(2048, 1)));
}

TEST_F(GuildCrestAtlas, ThePoolReusesTheLeastRecentlyDrawnRegion) {
    const std::string text = "AAAA";
    const auto draw = [&](size_t i) { return guild_logo_atlas_region_with(ui, "guild" + std::to_string(i), text, tiny_decoder); };
    for (size_t i = 0; i < kGuildCrestSlots; ++i) ASSERT_TRUE(draw(i));
    ASSERT_TRUE(draw(0));  // guild0 drawn again: guild1 is now the least recent
    const uint32_t slots = ui.text_atlas.guild_logo_keys;
    g_decodes = 0;
    EXPECT_TRUE(draw(1000));
    EXPECT_EQ(ui.text_atlas.guild_logo_keys, slots);  // no new atlas space
    EXPECT_FALSE(ui_atlas_region(ui.text_atlas, "ui:glogo:guild1"));
    EXPECT_TRUE(ui_atlas_region(ui.text_atlas, "ui:glogo:guild0"));
    EXPECT_TRUE(draw(1));  // drawn again: decoded anew into the next least recent region
    EXPECT_EQ(g_decodes, 2);
    EXPECT_FALSE(ui_atlas_region(ui.text_atlas, "ui:glogo:guild2"));
    // Thousands of failing guild names keep the cache bounded.
    for (size_t i = 0; i < 3000; ++i) guild_logo_atlas_region_with(ui, "bad" + std::to_string(i), "!!", tiny_decoder);
    EXPECT_LE(ui.guild_logo_cache.size(), kGuildCrestCacheEntries);
    EXPECT_EQ(ui.text_atlas.guild_logo_keys, slots);
}

TEST_F(GuildCrestAtlas, AnEqualSizedTextRewrittenInPlaceIsHashedAnew) {
    std::string text = crest_text(16, 16);
    ASSERT_TRUE(region("Fox", text));
    const std::string other = base64_encode(std::vector<uint8_t>(text.size() / 4 * 3, 9));
    text.assign(other.substr(0, text.size()));  // same buffer and size
    EXPECT_FALSE(region("Fox", text));
    EXPECT_EQ(g_decodes, 2);
}

TEST(GuildCrestFrames, FramesFollowTheirDisplayTimes) {
    const std::vector<CrestFrame> frames{{{}, 0.1f}, {{}, 0.2f}, {{}, 0.3f}};
    const std::vector<CrestFrame> zeros{{{}, 0.0f}, {{}, 0.0f}, {{}, 0.0f}};
    struct Case {
        const std::vector<CrestFrame>* frames;
        float time;
        size_t frame;
    };
    const Case cases[] = {{&frames, 0.25f, 1}, {&frames, 0.35f, 2}, {&frames, 0.65f, 0}, {&frames, -0.05f, 2},
                          {&zeros, 0.0f, 0},   {&zeros, 0.1f, 0},   {&zeros, 0.02f, 2},  {&zeros, 0.07f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(guild_logo_frame_at(*c.frames, c.time), c.frame);
    }
}

TEST_F(GuildCrestAtlas, AnimationWritesTheAtlasOnlyOnAChange) {
    ui.custom_logo_active = true;
    ui.custom_logo_frames.push_back({std::vector<uint8_t>(96 * 96 * 4, 255), 1.0f});
    ui.custom_logo_generation = 1;
    const auto writes = [&](float t) {
        ui.text_atlas.dirty_rows = {};
        guild_logo_animate(ui, t);
        return ui.text_atlas.dirty_rows.dirty;
    };
    EXPECT_TRUE(writes(0.0f));
    EXPECT_FALSE(writes(0.5f));
    EXPECT_FALSE(writes(7.0f));  // a still crest is written once
    ui.custom_logo_generation = 2;
    EXPECT_TRUE(writes(7.0f));  // a new crest at the same frame index
    ui.custom_logo_frames.push_back({std::vector<uint8_t>(96 * 96 * 4, 9), 1.0f});
    EXPECT_TRUE(writes(1.5f));
    EXPECT_FALSE(writes(1.6f));
    EXPECT_EQ(ui.custom_logo_shown_frame, 1u);
    EXPECT_EQ(ui.custom_logo_frames[1].rgba.size(), 96u * 96 * 4);  // lent to the atlas, given back
    ui.custom_logo_active = false;
    EXPECT_FALSE(writes(0.2f));
}

TEST_F(GuildCrestAtlas, NameplatesDrawTheDecodedCrestOfARemotePlayer) {
    auto world = std::make_unique<WorldState>();
    world->hero.position = {100, 0, 100};
    RemotePlayer p;
    p.record.name = "Remote";
    p.record.player_id = 77;
    p.record.visible = true;
    p.record.hp = 500;
    p.record.max_hp = 1000;
    p.record.guild_name = "abc";
    p.record.guild_emblem = crest_text(32, 32);
    p.position = {101, 0, 101};
    world->remote_players.push_back(p);
    OverlayServices services = default_overlay_services();
    services.project = [](const CameraState&, glm::vec3, glm::vec2) { return ScreenProjection{true, {400, 300}}; };
    services.can_attack_player = [](const WorldState&, const RemotePlayer&) { return false; };
    services.height_at = [](const OxMap&, float, float) { return 0.0f; };
    ui_draw_world_nameplates(ui, quads, *world, 800, 600, services);
    const auto r = ui_atlas_region(ui.text_atlas, "ui:glogo:abc");
    ASSERT_TRUE(r);
    EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [&](const UiQuad& q) { return q.uv_rect.x == r->u0 && q.uv_rect.y == r->v0; }));
}

}  // namespace
}  // namespace zo
