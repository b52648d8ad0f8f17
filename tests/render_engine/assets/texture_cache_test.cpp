#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ox_formats/bc_codecs.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "render_engine/assets/mesh_textures.h"
#include "texture_fixture.h"

namespace zo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using test::CounterDelta;
using test::TextureFixture;
using test::bytes_of;
using test::null_device;
using test::pattern_image;
using test::png_of;
using test::png_source;
using test::source;

// ---- names -----------------------------------------------------------------------------------

TEST(TextureNames, StemsAndPackVariants) {
    struct Case {
        std::string_view path;
        TextureKind kind;
        std::string_view variant;
    };
    const Case cases[] = {
        {"maps/varneth/rock.png", TextureKind::Color, "maps/varneth/rock.bc7s.oxbc"},
        {"textures/stone.jpg", TextureKind::Normal, "textures/stone.bc5n.oxbc"},
        {"textures/cloth.jpeg", TextureKind::Mask, "textures/cloth.bc7m.oxbc"},
        {"textures/rock.tga", TextureKind::Color, "textures/rock.tga.bc7s.oxbc"},  // other endings stay
        {"textures/rock.png.png", TextureKind::Color, "textures/rock.png.bc7s.oxbc"},  // only one is removed
        {"textures/ROCK.PNG", TextureKind::Color, "textures/ROCK.PNG.bc7s.oxbc"},  // byte for byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(texture_pack_variant_name(c.path, c.kind), c.variant);
    }
}

// Expected names computed outside our code with Python: 64-bit FNV-1a (state = (state ^ byte) *
// 0x100000001b3 mod 2^64) from the stated start over the stated bytes, e.g.
//   h = 0xcc6616b832cece68; for b in b"textures/stone.jpg" + bytes([3, 0]) + bytes(range(16)): ...
TEST(TextureNames, FingerprintAndContentNamesAreKnownAnswers) {
    AssetSizeAndFingerprint entry;
    entry.size = 0x1234;
    for (uint8_t i = 0; i < 16; ++i) entry.mac[i] = i;
    EXPECT_EQ(texture_fingerprint_file_name("textures/stone.jpg", TextureKind::Normal, false, false, entry),
              "m_9eb71bd10bcf21b8_1234.oxbc");
    // The reduced marker 0xa5 follows the alpha byte.
    EXPECT_EQ(texture_fingerprint_file_name("textures/stone.jpg", TextureKind::Normal, false, true, entry),
              "m_9ea656094e397507_1234.oxbc");
    const std::vector<uint8_t> abc{'a', 'b', 'c'};
    EXPECT_EQ(texture_content_file_name("textures/rock.png", TextureKind::Color, true, false, abc),
              "268dc7e1e661d086_3.oxbc");
    EXPECT_EQ(texture_content_file_name("textures/rock.png", TextureKind::Mask, true, false, abc),
              "61050b1d05930f8f_3.oxbc");
}

TEST(TextureNames, ReducedResolutionExemptions) {
    EXPECT_TRUE(reduced_resolution_applies("maps/rock.png", true));
    EXPECT_FALSE(reduced_resolution_applies("maps/rock.png", false));
    EXPECT_FALSE(reduced_resolution_applies("ui/frame.png", true));
    EXPECT_TRUE(reduced_resolution_applies("maps/ui/frame.png", true));
    EXPECT_FALSE(reduced_resolution_applies("hud/minimap_04.png", true));
}

// ---- prepare_texture ---------------------------------------------------------------------------

struct Prepared {
    PreparedTexture texture;
    std::optional<std::vector<uint8_t>> source;
    std::optional<RgbaMipChain> chain;
};

Prepared prepare(const PackSet& packs, std::string_view path, TextureKind kind, bool bc, bool alpha = false) {
    Prepared p;
    p.texture = prepare_texture(packs, path, alpha, kind, bc, p.source, p.chain);
    return p;
}

const OxBcTexture& compressed(const Prepared& p) {
    static const OxBcTexture none;
    EXPECT_TRUE(std::holds_alternative<OxBcTexture>(p.texture)) << "index " << p.texture.index();
    return std::holds_alternative<OxBcTexture>(p.texture) ? std::get<OxBcTexture>(p.texture) : none;
}
const PreparedRgba& rgba(const Prepared& p) {
    static const PreparedRgba none;
    EXPECT_TRUE(std::holds_alternative<PreparedRgba>(p.texture)) << "index " << p.texture.index();
    return std::holds_alternative<PreparedRgba>(p.texture) ? std::get<PreparedRgba>(p.texture) : none;
}

using TextureSourceOrder = TextureFixture;

TEST_F(TextureSourceOrder, ColdEncodesAndWritesTheFingerprintFileWarmReadsNoSource) {
    mount({png_source("maps/rock.png", 16, 8)});
    CounterDelta d;
    const OxBcTexture cold = compressed(prepare(packs, "maps/rock.png", TextureKind::Color, true));
    EXPECT_EQ(cold.format, kOxBcBc7Srgb);
    EXPECT_EQ(cold.width, 16u);
    EXPECT_EQ(d.source_reads(), 1u);
    EXPECT_EQ(d.encoded(), 1u);
    auto entry = asset_size_and_fingerprint(packs, "maps/rock.png");
    ASSERT_TRUE(entry);
    EXPECT_EQ(cache_files(),
              std::vector<std::string>{texture_fingerprint_file_name("maps/rock.png", TextureKind::Color, false, false, *entry)});

    d.reset();
    const OxBcTexture warm = compressed(prepare(packs, "maps/rock.png", TextureKind::Color, true));
    EXPECT_EQ(d.source_reads(), 0u);
    EXPECT_EQ(d.decoded(), 0u);
    EXPECT_EQ(d.encoded(), 0u);
    EXPECT_EQ(d.cache_hits(), 1u);
    EXPECT_EQ(write_ox_bc(warm), write_ox_bc(cold));
}

TEST_F(TextureSourceOrder, PackVariantBeatsEveryCacheFile) {
    mount({png_source("maps/rock.png", 16, 8)});
    (void)prepare(packs, "maps/rock.png", TextureKind::Normal, true);  // leaves a cache file
    ASSERT_EQ(cache_files().size(), 1u);
    const OxBcTexture shipped = encode_bc5(build_rgba_mip_chain(pattern_image(8, 4), false));
    mount({source("maps/rock.bc5n.oxbc", write_ox_bc(shipped))});
    CounterDelta d;
    const OxBcTexture got = compressed(prepare(packs, "maps/rock.png", TextureKind::Normal, true));
    EXPECT_EQ(write_ox_bc(got), write_ox_bc(shipped));
    EXPECT_EQ(d.source_reads(), 0u);
    EXPECT_EQ(d.cache_hits(), 0u);
}

TEST_F(TextureSourceOrder, ContentFileServesARepackedAssetAndLeavesItsFingerprintFile) {
    const std::vector<uint8_t> png = png_of(8, 8);
    mount({source("maps/rock.png", png)});
    const OxBcTexture made = encode_bc7(build_rgba_mip_chain(pattern_image(4, 4), false), false);
    write_ox_bc_cache_file(cache_dir / texture_content_file_name("maps/rock.png", TextureKind::Mask, true, false, png),
                           made);
    CounterDelta d;
    const OxBcTexture got = compressed(prepare(packs, "maps/rock.png", TextureKind::Mask, true, true));
    EXPECT_EQ(write_ox_bc(got), write_ox_bc(made));
    EXPECT_EQ(d.source_reads(), 1u);
    EXPECT_EQ(d.encoded(), 0u);
    auto entry = asset_size_and_fingerprint(packs, "maps/rock.png");
    const auto fingerprint = cache_dir / texture_fingerprint_file_name("maps/rock.png", TextureKind::Mask, true, false, *entry);
    EXPECT_EQ(*read_file_bytes(fingerprint), write_ox_bc(made));
}

TEST_F(TextureSourceOrder, WithoutBcNoDiskCacheAndVariantsDecodeOnTheCpu) {
    const OxBcTexture shipped = encode_bc7(build_rgba_mip_chain(pattern_image(8, 8), false), true);
    mount({png_source("maps/rock.png", 16, 16), source("maps/rock.bc7s.oxbc", write_ox_bc(shipped)),
           png_source("maps/wall.png", 16, 16)});
    // A warm cache file for the wall exists, but a device without BC never looks.
    (void)prepare(packs, "maps/wall.png", TextureKind::Color, true);
    ASSERT_EQ(cache_files().size(), 1u);

    const PreparedRgba variant = rgba(prepare(packs, "maps/rock.png", TextureKind::Color, false));
    EXPECT_TRUE(variant.srgb);
    auto expected = ox_bc_decode_rgba8(shipped);
    ASSERT_TRUE(expected);
    ASSERT_EQ(variant.chain.levels.size(), expected->levels.size());
    EXPECT_EQ(variant.chain.levels[0].pixels, expected->levels[0].pixels);

    CounterDelta d;
    const PreparedRgba wall = rgba(prepare(packs, "maps/wall.png", TextureKind::Mask, false));
    EXPECT_FALSE(wall.srgb);
    EXPECT_EQ(wall.chain.width, 16u);
    EXPECT_EQ(d.source_reads(), 1u);
    EXPECT_EQ(d.cache_hits(), 0u);
    EXPECT_EQ(cache_files().size(), 1u);
}

TEST_F(TextureSourceOrder, SizesNotMultipleOfFourStayUncompressed) {
    mount({png_source("maps/six.png", 6, 6), png_source("maps/odd.png", 10, 6), png_source("maps/tiny.png", 2, 2),
           png_source("maps/ok.png", 12, 4)});
    for (const char* path : {"maps/six.png", "maps/odd.png", "maps/tiny.png"}) {
        SCOPED_TRACE(path);
        CounterDelta d;
        const PreparedRgba r = rgba(prepare(packs, path, TextureKind::Color, true));
        EXPECT_TRUE(r.srgb);
        EXPECT_EQ(d.encoded(), 0u);
    }
    EXPECT_TRUE(cache_files().empty());
    EXPECT_EQ(compressed(prepare(packs, "maps/ok.png", TextureKind::Color, true)).mips.size(), 4u);  // 12x4 .. 1x1
}

TEST_F(TextureSourceOrder, ReducedResolutionTrimsDecodedChainsAndVariants) {
    const OxBcTexture wide = encode_bc7(build_rgba_mip_chain(pattern_image(2048, 8), false), true);
    mount({png_source("maps/huge.png", 4096, 4096), png_source("maps/mid.png", 1500, 1500),
           png_source("ui/huge.png", 4096, 16), png_source("maps/minimap_07.png", 4096, 16),
           source("maps/wide.bc7s.oxbc", write_ox_bc(wide))});
    low_detail_mode = true;
    struct Case {
        const char* path;
        uint32_t base;
    };
    const Case cases[] = {
        {"maps/huge.png", 1024},
        {"maps/mid.png", 1500},  // 1500 < 2048: kept
        {"ui/huge.png", 4096},
        {"maps/minimap_07.png", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const PreparedRgba r = rgba(prepare(packs, c.path, TextureKind::Color, false));
        EXPECT_EQ(r.chain.width, c.base);
        ASSERT_FALSE(r.chain.levels.empty());
        EXPECT_EQ(r.chain.levels[0].width, c.base);
    }
    // A shipped variant is trimmed to 1024 with whole blocks.
    const OxBcTexture got = compressed(prepare(packs, "maps/wide.png", TextureKind::Color, true));
    EXPECT_EQ(got.width, 1024u);
    EXPECT_EQ(got.height, 4u);
    EXPECT_EQ(got.mips.size(), wide.mips.size() - 1);
}

TEST_F(TextureSourceOrder, ReducedAndFullTexturesNeverShareAFile) {
    mount({png_source("maps/rock.png", 8, 8)});
    (void)prepare(packs, "maps/rock.png", TextureKind::Color, true);
    low_detail_mode = true;
    CounterDelta d;
    (void)prepare(packs, "maps/rock.png", TextureKind::Color, true);
    EXPECT_EQ(d.encoded(), 1u);
    EXPECT_EQ(cache_files().size(), 2u);
}

TEST_F(TextureSourceOrder, OneImageAsColorAndMaskReadsOnceAndGivesTwoFiles) {
    mount({png_source("maps/rock.png", 8, 8)});
    CounterDelta d;
    std::optional<std::vector<uint8_t>> source;
    std::optional<RgbaMipChain> chain;
    auto color = prepare_texture(packs, "maps/rock.png", false, TextureKind::Color, true, source, chain);
    auto mask = prepare_texture(packs, "maps/rock.png", false, TextureKind::Mask, true, source, chain);
    EXPECT_EQ(std::get<OxBcTexture>(color).format, kOxBcBc7Srgb);
    EXPECT_EQ(std::get<OxBcTexture>(mask).format, kOxBcBc7Linear);
    EXPECT_EQ(d.source_reads(), 1u);
    EXPECT_EQ(d.decoded(), 1u);
    EXPECT_EQ(d.encoded(), 2u);
    EXPECT_EQ(cache_files().size(), 2u);
}

// ---- bad input ---------------------------------------------------------------------------------

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One chunk: length, type, data and the CRC-32 (ISO 3309) of type and data, as the format asks.
void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put_be32(out, static_cast<uint32_t>(data.size()));
    const size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < out.size(); ++i) {
        crc ^= out[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put_be32(out, ~crc);
}

// A well-formed PNG that declares a w x h image and carries a few bytes of it: only the
// decoder's size caps stand between it and a huge allocation.
std::vector<uint8_t> png_header(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    put_be32(ihdr, w);
    put_be32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    put_chunk(out, "IHDR", ihdr);
    put_chunk(out, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});  // an empty zlib stream
    put_chunk(out, "IEND", {});
    return out;
}

using TextureBadInput = TextureFixture;

TEST_F(TextureBadInput, DamagedCacheFilesAreIgnoredReplacedAndLoggedOnce) {
    mount({png_source("maps/rock.png", 8, 8)});
    auto entry = asset_size_and_fingerprint(packs, "maps/rock.png");
    const auto file = cache_dir / texture_fingerprint_file_name("maps/rock.png", TextureKind::Color, false, false, *entry);
    const std::vector<uint8_t> good = write_ox_bc(encode_bc7(build_rgba_mip_chain(pattern_image(8, 8), false), true));
    std::vector<std::string> logged;
    set_log_sink([&](std::string_view line) { logged.emplace_back(line); });
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size()) - 5)},
        {"garbage", bytes_of("OXBC but not really")},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_file_atomic(file, c.bytes));
        CounterDelta d;
        const OxBcTexture got = compressed(prepare(packs, "maps/rock.png", TextureKind::Color, true));
        EXPECT_EQ(d.encoded(), 1u);
        EXPECT_EQ(*read_file_bytes(file), write_ox_bc(got));  // replaced by the fresh encode
        EXPECT_EQ(cache_files().size(), 1u);
    }
    set_log_sink({});
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("Ignoring damaged texture cache file") != std::string::npos; }),
              1);
    // A good file is never rewritten.
    auto before = file_status_nofollow(file);
    (void)prepare(packs, "maps/rock.png", TextureKind::Color, true);
    EXPECT_EQ(file_status_nofollow(file)->mtime_unix_ns, before->mtime_unix_ns);
}

TEST_F(TextureBadInput, UndecodableImagesFail) {
    std::vector<uint8_t> truncated = png_of(16, 16);
    truncated.resize(truncated.size() - 20);
    mount({source("maps/truncated.png", truncated), source("maps/text.png", bytes_of("not an image")),
           source("maps/side_bomb.png", png_header(kOxBcMaxSide + 1, 1)),
           source("maps/pixel_bomb.png", png_header(9000, 9000)), png_source("maps/too_wide.png", kOxBcMaxSide + 4, 1)});
    std::vector<std::string> logged;
    set_log_sink([&](std::string_view line) { logged.emplace_back(line); });
    for (const char* path :
         {"maps/truncated.png", "maps/text.png", "maps/side_bomb.png", "maps/pixel_bomb.png", "maps/too_wide.png", "maps/absent.png"}) {
        SCOPED_TRACE(path);
        for (bool bc : {true, false}) EXPECT_TRUE(prepared_failed(prepare(packs, path, TextureKind::Color, bc).texture));
    }
    set_log_sink({});
    EXPECT_TRUE(cache_files().empty());
    // One line per bad image (a missing one says nothing); the bombs stop at the size caps.
    ASSERT_EQ(logged.size(), 5u);
    for (const char* bomb : {"side_bomb", "pixel_bomb", "too_wide"}) {
        auto line = std::find_if(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(bomb) != std::string::npos; });
        ASSERT_NE(line, logged.end()) << bomb;
        EXPECT_THAT(*line, HasSubstr("exceeds the decoder's size limit"));
    }
}

TEST_F(TextureBadInput, AnUnwritableCacheFolderOnlyCostsTheFiles) {
    mount({png_source("maps/rock.png", 8, 8)});
    ASSERT_TRUE(write_file_atomic(temp / "plain_file", std::string_view("x")));
    set_texture_disk_cache_dir(temp / "plain_file");
    EXPECT_EQ(compressed(prepare(packs, "maps/rock.png", TextureKind::Color, true)).width, 8u);
    set_texture_disk_cache_dir(std::nullopt);
    CounterDelta d;
    EXPECT_EQ(compressed(prepare(packs, "maps/rock.png", TextureKind::Color, true)).width, 8u);
    EXPECT_EQ(d.encoded(), 1u);
}

TEST_F(TextureBadInput, StaleTemporariesAreSweptWhenTheFolderIsTakenUp) {
    ASSERT_TRUE(write_file_atomic(cache_dir / "m_00_10.oxbc.12.tmp", std::string_view("half")));
    ASSERT_TRUE(write_file_atomic(cache_dir / "m_00_10.oxbc", std::string_view("kept")));
    set_texture_disk_cache_dir(cache_dir);
    EXPECT_EQ(cache_files(), std::vector<std::string>{"m_00_10.oxbc"});
}

// ---- get_or_load_texture -----------------------------------------------------------------------

struct TextureCacheTest : TextureFixture {
    gpu::Device device;
    gpu::Queue queue;
    SharedTextureView white, normal;
    void SetUp() override {
        TextureFixture::SetUp();
        std::tie(device, queue) = null_device(true);
        white = *create_solid_texture(device, queue, kFallbackWhiteRgba, true, kFallbackWhiteLabel);
        normal = *create_solid_texture(device, queue, kFallbackNormalRgba, false, kFallbackNormalLabel);
    }
    size_t writes() const {
        size_t n = 0;
        for (const auto& l : gpu::null_backend_log(device)) n += l.starts_with("write_texture");
        return n;
    }
};

TEST_F(TextureCacheTest, EmptyPathGivesTheFallbackWithoutTouchingTheCache) {
    TextureCache cache;
    const size_t before = writes();
    for (std::string_view path : {"", "/", "\\\\"}) {
        EXPECT_EQ(get_or_load_texture(device, queue, packs, cache, path, TextureKind::Color, false, white), white);
    }
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_EQ(writes(), before);
}

TEST_F(TextureCacheTest, SpellingsShareOneEntryAndTheFirstAlphaFlagWins) {
    mount({png_source("textures/stone.jpg", 8, 8)});
    TextureCache cache;
    CounterDelta d;
    auto a = get_or_load_texture(device, queue, packs, cache, "Textures\\Stone.JPG", TextureKind::Color, false, white);
    auto b = get_or_load_texture(device, queue, packs, cache, "/textures/stone.jpg", TextureKind::Color, true, white);
    EXPECT_NE(a, white);
    EXPECT_EQ(a, b);
    EXPECT_EQ(d.source_reads(), 1u);
    ASSERT_EQ(cache.entries.size(), 1u);
    EXPECT_EQ(cache.entries.begin()->first, (TextureKey{"textures/stone.jpg", TextureKind::Color}));
    EXPECT_EQ(gpu::texture_descriptor(device, a->texture).label, "textures/stone.jpg");
}

TEST_F(TextureCacheTest, NormalLooksUpTheBc5VariantOfTheStem) {
    const OxBcTexture shipped = encode_bc5(build_rgba_mip_chain(pattern_image(8, 8), false));
    mount({source("textures/stone.bc5n.oxbc", write_ox_bc(shipped))});  // no source image at all
    TextureCache cache;
    auto view = get_or_load_texture(device, queue, packs, cache, "Textures\\Stone.JPG", TextureKind::Normal, false, normal);
    ASSERT_NE(view, normal);
    EXPECT_EQ(gpu::texture_descriptor(device, view->texture).format, gpu::TextureFormat::Bc5RgUnorm);
}

TEST_F(TextureCacheTest, ColorAndMaskOfOneImageAreTwoTexturesAndTwoFiles) {
    mount({png_source("maps/rock.png", 8, 8)});
    TextureCache cache;
    auto color = get_or_load_texture(device, queue, packs, cache, "maps/rock.png", TextureKind::Color, false, white);
    auto mask = get_or_load_texture(device, queue, packs, cache, "maps/rock.png", TextureKind::Mask, false, white);
    EXPECT_NE(color, mask);
    EXPECT_EQ(cache.entries.size(), 2u);
    EXPECT_EQ(cache_files().size(), 2u);
    EXPECT_EQ(gpu::texture_descriptor(device, color->texture).format, gpu::TextureFormat::Bc7RgbaUnormSrgb);
    EXPECT_EQ(gpu::texture_descriptor(device, mask->texture).format, gpu::TextureFormat::Bc7RgbaUnorm);
}

TEST_F(TextureCacheTest, FailuresAreNotCachedAndAreTriedAgain) {
    mount({source("maps/bad.png", bytes_of("not an image"))});
    TextureCache cache;
    EXPECT_EQ(get_or_load_texture(device, queue, packs, cache, "maps/rock.png", TextureKind::Color, false, white), white);
    EXPECT_EQ(get_or_load_texture(device, queue, packs, cache, "maps/bad.png", TextureKind::Normal, false, normal), normal);
    EXPECT_TRUE(cache.entries.empty());
    mount({png_source("maps/rock.png", 8, 8)});
    auto view = get_or_load_texture(device, queue, packs, cache, "maps/rock.png", TextureKind::Color, false, white);
    EXPECT_NE(view, white);
    EXPECT_EQ(cache.entries.size(), 1u);
}

TEST_F(TextureCacheTest, WithoutBcTheTextureIsAnRgbaChain) {
    auto [plain, plain_queue] = null_device(false);
    mount({png_source("maps/rock.png", 300, 200)});
    TextureCache cache;
    auto view = get_or_load_texture(plain, plain_queue, packs, cache, "maps/rock.png", TextureKind::Color, false, white);
    ASSERT_NE(view, white);
    EXPECT_EQ(gpu::texture_descriptor(plain, view->texture).format, gpu::TextureFormat::Rgba8UnormSrgb);
    EXPECT_THAT(gpu::null_backend_log(plain),
                ::testing::Contains("write_texture maps/rock.png mip 0 300x200x1 bytes_per_row 1200 rows_per_image 200"));
    EXPECT_TRUE(cache_files().empty());
}

}  // namespace
}  // namespace zo
