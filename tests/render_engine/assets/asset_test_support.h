// Pieces the loading-screen, backdrop and video tests share: packs written by our own pack
// writer, a null GPU device that records what reaches it, the decoder tests' clips, and reading a
// rendered target back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ox_formats/ox_map.h"
#include "ox_formats/ox_mesh.h"
#include "platform/file_io.h"
#include "platform/gpu/gpu.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_set.h"
#include "vfs_pack/pack_writer.h"

namespace zo::test {

struct PackFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Writes `files` as one archive at `file`.
inline void write_pack(const std::filesystem::path& file, const std::vector<PackFile>& files) {
    const auto& key = active_pack_key();
    ASSERT_TRUE(key);
    std::vector<PackSource> sources;
    for (const auto& f : files) {
        PackSource s;
        s.path = normalize_asset_path(f.path);
        s.data = f.bytes;
        sources.push_back(std::move(s));
    }
    auto archive = build_pack(*key, sources);
    ASSERT_TRUE(archive) << error_text(archive.error());
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto st = write_pack_file(file, *archive);
    ASSERT_TRUE(st) << error_text(st.error());
}

// A pack set of one archive holding `files`, in `dir`.
inline PackSet pack_set_of(const std::filesystem::path& dir, const std::vector<PackFile>& files) {
    write_pack(dir / "01_shaders_ui.zpak", files);
    auto set = open_pack_set(dir);
    EXPECT_TRUE(set) << (set ? "" : error_text(set.error()));
    return set ? std::move(*set) : PackSet{};
}

// A map file with a name, one terrain layer and the given placed objects (our own map writer).
inline std::vector<uint8_t> small_map_file(std::string name, std::vector<OxPlacedObject> objects = {}) {
    OxMap map;
    map.map_name = std::move(name);
    map.placed_objects = std::move(objects);
    auto bytes = write_ox_map(map);
    EXPECT_TRUE(bytes) << (bytes ? "" : error_text(bytes.error()));
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

// A mesh file of one triangle (x and z from 0 to 1) with the default material.
inline std::vector<uint8_t> one_triangle_mesh_file(std::string name) {
    OxMesh m;
    m.name = std::move(name);
    m.vertices.resize(3);
    m.vertices[1].pos = {1, 0, 0};
    m.vertices[2].pos = {0, 0, 1};
    m.indices = {0, 1, 2};
    OxSubMesh sub;
    sub.index_count = 3;
    sub.material = ox_default_material();
    m.submeshes.push_back(sub);
    m.aabb_max = {1, 0, 1};
    auto bytes = write_ox_mesh(m);
    EXPECT_TRUE(bytes);
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

inline std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);
    EXPECT_TRUE(bytes) << path;
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

#ifdef ZO_TEST_CLIP_DIR
// 64 x 64, 10 frames at 25 a second (made with ffmpeg's testsrc2 and libx264 at build time).
inline std::vector<uint8_t> test_clip() { return file_bytes(std::filesystem::path(ZO_TEST_CLIP_DIR) / "clip64.mp4"); }
inline constexpr uint32_t kTestClipFrames = 10;
inline constexpr int64_t kTestClipFrame100ns = 400'000;
#endif

// A device of the null back end: it checks descriptors and records commands.
struct NullGpu {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
};
inline NullGpu make_null_gpu() {
    gpu::InstanceDescriptor desc;
    desc.backends = gpu::backend_bit(gpu::Backend::Null);
    gpu::NullAdapterDesc fake;
    fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
    desc.null_adapters = {fake};
    NullGpu g;
    auto instance = gpu::create_instance(desc);
    EXPECT_TRUE(instance);
    if (!instance) return g;
    g.instance = *instance;
    auto adapter = gpu::enumerate_adapters(g.instance, gpu::backend_bit(gpu::Backend::Null)).front();
    auto d = gpu::request_device(adapter, {"null_device", 0, gpu::adapter_limits(adapter), gpu::MemoryHints::Performance});
    EXPECT_TRUE(d);
    if (!d) return g;
    g.device = d->first;
    g.queue = d->second;
    return g;
}

}  // namespace zo::test
