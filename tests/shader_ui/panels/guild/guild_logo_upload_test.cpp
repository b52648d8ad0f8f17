#include "shader_ui/panels/guild/guild_logo_upload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <png.h>
#include <turbojpeg.h>

#include "ox_formats/image_decode.h"
#include "shader_ui/panels/guild_emblem_raster.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_helpers.h"
#include "net_protocol/request_actions.h"
#include "world_sim/support/world_fixtures.h"

#include <filesystem>
#include <fstream>

namespace zo {
namespace {

using Bytes = std::vector<uint8_t>;

// Files written by libpng and giflib, not by our code.
Bytes upload_png(uint32_t w, uint32_t h) {
    Bytes px(size_t{w} * h * 4, 180);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr)) return {};
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// A w x h JPEG written by TurboJPEG.
Bytes upload_jpeg(uint32_t w, uint32_t h) {
    Bytes px(size_t{w} * h * 3);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
    tjhandle tj = tjInitCompress();
    if (!tj) return {};
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj, px.data(), static_cast<int>(w), static_cast<int>(w * 3), static_cast<int>(h), TJPF_RGB,
                               &buf, &size, TJSAMP_420, 90, 0);
    Bytes out;
    if (rc == 0) out.assign(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

// A w x h GIF of `frames` full-screen frames with the given delays (hundredths of a second).
Bytes upload_gif(uint32_t w, uint32_t h, const std::vector<int>& delays) {
    Bytes out;
    const auto write = [](GifFileType* gif, const GifByteType* data, int n) -> int {
        auto* o = static_cast<Bytes*>(gif->UserData);
        o->insert(o->end(), data, data + n);
        return n;
    };
    int err = 0;
    GifFileType* gif = EGifOpen(&out, write, &err);
    if (!gif) return {};
    GifColorType colours[2] = {{255, 0, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    bool ok = EGifPutScreenDesc(gif, static_cast<int>(w), static_cast<int>(h), 8, 0, map) == GIF_OK;
    Bytes row(w);
    for (size_t f = 0; ok && f < delays.size(); ++f) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, delays[f], NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, static_cast<int>(w), static_cast<int>(h), false, nullptr) == GIF_OK;
        std::fill(row.begin(), row.end(), static_cast<uint8_t>(f % 2));
        for (uint32_t y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, row.data(), static_cast<int>(w)) == GIF_OK;
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    return ok ? out : Bytes{};
}

struct CrestUpload : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    void SetUp() override {
        test::UiFixture::SetUp();
        ui.custom_logo_generation = 0;
    }
};

TEST_F(CrestUpload, ContentDecidesTheFormatButAGifNameForcesTheGifPath) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;  // a prefix; empty for success
        const char* label;
    };
    const Case cases[] = {
        {"crest.gif", upload_png(8, 8), "GIF decode error: ", ""},
        {"crest.png", upload_gif(120, 80, {10}), "", "GIF 120x80"},
        {"x.dat", upload_png(512, 512), "", "PNG 512x512"},
        {"x.dat", upload_jpeg(40, 24), "", "JPG 40x24"},  // content, not the name, gives the kind
        {"crest.jpg", upload_jpeg(3, 300), "", "JPG 3x300"},
        {"x.dat", Bytes{1, 2, 3, 4, 5, 6, 7, 8}, "Unsupported image (x.dat): ", ""},
        {"empty.png", Bytes{}, "Empty image file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.custom_logo_format = "OLD";
        const auto r = ui_decode_image_file(ui, c.name, c.bytes);
        if (*c.error) {
            ASSERT_FALSE(r);
            EXPECT_TRUE(r.error().message.starts_with(c.error)) << r.error().message;
            EXPECT_EQ(ui.custom_logo_format, "OLD");  // the previous crest stays
        } else {
            ASSERT_TRUE(r) << r.error().message;
            EXPECT_EQ(ui.custom_logo_format, c.label);
            ASSERT_FALSE(ui.custom_logo_frames.empty());
            EXPECT_EQ(ui.custom_logo_frames[0].rgba.size(), 96u * 96 * 4);
        }
    }
}

TEST_F(CrestUpload, GifFramesAreCappedAndTheirDelaysClamped) {
    std::vector<int> delays(40, 10);
    delays[0] = 0;
    delays[1] = 500;
    ASSERT_TRUE(ui_decode_image_file(ui, "anim.gif", upload_gif(16, 16, delays)));
    EXPECT_EQ(ui.custom_logo_frames.size(), 32u);
    EXPECT_EQ(ui.custom_logo_format, "GIF ANIM (32F)");
    EXPECT_FLOAT_EQ(ui.custom_logo_frames[0].seconds, 0.03f);
    EXPECT_FLOAT_EQ(ui.custom_logo_frames[1].seconds, 2.0f);
    EXPECT_FLOAT_EQ(ui.custom_logo_frames[2].seconds, 0.1f);
    // Frames alternate red and blue on the full canvas.
    EXPECT_GT(ui.custom_logo_frames[0].rgba[48 * 96 * 4 + 48 * 4], 200);
    EXPECT_GT(ui.custom_logo_frames[1].rgba[48 * 96 * 4 + 48 * 4 + 2], 200);
}

TEST_F(CrestUpload, DisplayNamesKeepPrintableAsciiAndGenerationsSkipZero) {
    const Bytes png = upload_png(4, 4);
    ASSERT_TRUE(ui_decode_image_file(ui, "\xc3\xa9" "a\xc3\xa9" "b\xc3\xa9" "c.png", png));
    EXPECT_EQ(ui.custom_logo_file_name, "abc.png");
    ASSERT_TRUE(ui_decode_image_file(ui, "\xc3\xa9\xc3\xa9", png));
    EXPECT_EQ(ui.custom_logo_file_name, "CustomGuildLogo");
    ASSERT_TRUE(ui_decode_image_file(ui, std::string(40, 'n'), png));
    EXPECT_EQ(ui.custom_logo_file_name, std::string(26, 'n'));
    ui.custom_logo_generation = UINT64_MAX;
    ASSERT_TRUE(ui_decode_image_file(ui, "a.png", png));
    EXPECT_EQ(ui.custom_logo_generation, 1u);
}

TEST_F(CrestUpload, AnAnimatedCrestEncodesAsAStillSixtyFourPixelPng) {
    EXPECT_EQ(guild_logo_encode_png(ui), "");
    ASSERT_TRUE(ui_decode_image_file(ui, "anim.gif", upload_gif(30, 30, {10, 10, 10})));
    const std::string text = guild_logo_encode_png(ui);
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), kGuildCrestTextLimit);
    const auto bytes = base64_decode(text);
    ASSERT_TRUE(bytes);
    const auto back = decode_image_pixels(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 64u);
    EXPECT_EQ(back->height, 64u);
    ui.custom_logo_active = false;
    EXPECT_EQ(guild_logo_encode_png(ui), "");
}

TEST_F(CrestUpload, MissingFilesReportTheirPath) {
    const auto r = guild_logo_upload(ui, "/nonexistent/crest.png", *world);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.starts_with("Failed reading /nonexistent/crest.png: ")) << r.error().message;
}

// Only an online master sends the crest, once, with the 64 mark bytes.
TEST_F(CrestUpload, AnOnlineMasterSendsTheCrestWithTheMark) {
    const auto path = std::filesystem::temp_directory_path() / ("zo-crest-" + std::to_string(::getpid()) + ".png");
    {
        const Bytes png = upload_png(40, 20);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    struct Case {
        const char* name;
        bool online;
        const char* role;
        const char* master;
        size_t sends;
    };
    const Case cases[] = {{"role in any case", true, "guild MASTER", "", 1},
                          {"master name in any case", true, "Member", "HERO", 1},
                          {"not the master", true, "Member", "Other", 0},
                          {"offline", false, "Guild Master", "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = std::make_unique<WorldState>();
        ManualClock clock;
        w->clock = manual_clock(clock);
        auto queue = test::go_online(*w);
        if (!c.online) w->net.cached_online = 0;
        w->local_player.name = "hero";
        w->guild.has_guild = true;
        w->guild.own_role = c.role;
        w->guild.master_name = c.master;
        ASSERT_TRUE(guild_logo_upload(ui, path.string(), *w));
        EXPECT_EQ(ui.custom_logo_format, "PNG 40x20");
        const auto sent = test::drain(queue);
        ASSERT_EQ(sent.size(), c.sends);
        if (c.sends == 0) continue;
        EXPECT_EQ(sent[0].subcommand, "UPDATE_MARK");
        EXPECT_EQ(sent[0].guild_emblem.size(), 64u);
        EXPECT_FALSE(sent[0].guild_mark.empty());
        EXPECT_EQ(w->guild.crest_text, sent[0].guild_mark);
        EXPECT_EQ(w->local_player.guild_emblem, sent[0].guild_mark);
    }
    std::filesystem::remove(path);
}

TEST_F(CrestUpload, PresetsAndMarkBytes) {
    ui.custom_logo_active = true;
    for (uint8_t p : {uint8_t{3}, uint8_t{255}}) {
        guild_emblem_apply_preset(ui, p);
        EXPECT_FALSE(ui.custom_logo_active);
        EXPECT_EQ(guild_emblem_mark_bytes(ui), std::vector<uint8_t>(64, 0));
    }
    guild_emblem_apply_preset(ui, 1);
    ui.emblem_cells[2] = 0x13;  // the high nibble is never sent
    const auto mark = guild_emblem_mark_bytes(ui);
    ASSERT_EQ(mark.size(), 64u);
    EXPECT_EQ((std::vector<uint8_t>(mark.begin(), mark.begin() + 10)), (std::vector<uint8_t>{0, 0, 3, 3, 3, 3, 0, 0, 0, 3}));
    EXPECT_EQ((std::vector<uint8_t>(mark.end() - 8, mark.end())), std::vector<uint8_t>(8, 0));
}

}  // namespace
}  // namespace zo
