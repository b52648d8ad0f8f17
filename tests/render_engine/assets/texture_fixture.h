// Pieces the texture tests share: PNG and JPEG images made with their own encoders, packs made
// with the pack writer, null devices with and without BC support, and the disk cache folder.
#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "ox_formats/ox_bc_texture.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/assets/mesh_textures.h"
#include "support/temp_dir.h"
#include "vfs_pack/pack_fixture.h"
#include "vfs_pack/pack_set.h"

namespace zo::test {

// A w x h picture with some structure (gradients and a checker), so a wrong block layout shows.
inline RgbaImage pattern_image(uint32_t w, uint32_t h, uint8_t alpha = 255) {
    RgbaImage img{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(size_t{y} * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / std::max(w - 1, 1u));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(h - 1, 1u));
            p[2] = ((x / 4 + y / 4) % 2) ? 200 : 40;
            p[3] = alpha;
        }
    return img;
}

inline std::vector<uint8_t> encode_png(const RgbaImage& img) {
    stbi_write_png_compression_level = 1;  // the large fixtures need speed, not size
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, static_cast<int>(img.width), static_cast<int>(img.height), 4, img.pixels.data(),
        static_cast<int>(img.width * 4));
    return out;
}

inline std::vector<uint8_t> png_of(uint32_t w, uint32_t h) { return encode_png(pattern_image(w, h)); }

// A null device; with `bc` it has texture-compression-bc.
inline std::pair<gpu::Device, gpu::Queue> null_device(bool bc) {
    gpu::InstanceDescriptor desc;
    desc.backends = gpu::backend_bit(gpu::Backend::Null);
    gpu::NullAdapterDesc fake;
    fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
    fake.features = bc ? gpu::Features{gpu::FeatureTextureCompressionBc} : gpu::Features{0};
    desc.null_adapters = {fake};
    auto instance = gpu::create_instance(desc);
    EXPECT_TRUE(instance);
    auto adapters = gpu::enumerate_adapters(*instance, gpu::backend_bit(gpu::Backend::Null));
    EXPECT_EQ(adapters.size(), 1u);
    gpu::DeviceDescriptor dd;
    dd.label = "null_device";
    dd.required_features = fake.features;
    auto d = gpu::request_device(adapters[0], dd);
    EXPECT_TRUE(d) << (d ? "" : error_text(d.error()));
    return *d;
}

// Packs in a fresh folder and a cache folder beside them; the process-wide cache folder and the
// low-detail flag are set for the test and put back afterwards.
struct TextureFixture : ::testing::Test {
    TempDir temp;
    std::filesystem::path cache_dir;
    PackSet packs;

    void SetUp() override {
        cache_dir = temp / "cache_bc7";
        std::filesystem::create_directories(cache_dir);
        set_texture_disk_cache_dir(cache_dir);
        low_detail_mode = false;
    }
    void TearDown() override {
        set_texture_disk_cache_dir(std::nullopt);
        low_detail_mode = false;
    }
    // One archive per call, named so later calls sort after earlier ones.
    void mount(const std::vector<PackSource>& sources) {
        std::filesystem::create_directories(temp / "packs");
        const auto name = fmt::format("{:02}_test.zpak", archives++);
        write_archive(temp / "packs" / name, sources);
        auto set = open_pack_set(temp / "packs");
        ASSERT_TRUE(set) << error_text(set.error());
        packs = std::move(*set);
    }
    std::vector<std::string> cache_files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(cache_dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    int archives = 1;
};

// Counter differences over a stretch of a test.
struct CounterDelta {
    uint64_t reads, decodes, encodes, hits;
    CounterDelta() { reset(); }
    void reset() {
        auto& c = texture_prep_counters();
        reads = c.source_reads, decodes = c.decodes, encodes = c.encodes, hits = c.cache_hits;
    }
    uint64_t source_reads() const { return texture_prep_counters().source_reads - reads; }
    uint64_t decoded() const { return texture_prep_counters().decodes - decodes; }
    uint64_t encoded() const { return texture_prep_counters().encodes - encodes; }
    uint64_t cache_hits() const { return texture_prep_counters().cache_hits - hits; }
};

inline PackSource png_source(std::string path, uint32_t w, uint32_t h) {
    return source(std::move(path), png_of(w, h));
}

}  // namespace zo::test
