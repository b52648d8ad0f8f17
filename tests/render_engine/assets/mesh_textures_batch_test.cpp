#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <stdexcept>

#include "ox_formats/bc_codecs.h"
#include "render_engine/assets/mesh_textures.h"
#include "texture_fixture.h"

namespace zo {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::CounterDelta;
using test::TextureFixture;
using test::bytes_of;
using test::null_device;
using test::pattern_image;
using test::png_source;
using test::source;

TEST(BatchWorkers, CountsFollowTheHardwareThreads) {
    struct Case {
        std::optional<uint32_t> p;
        size_t items;
        uint32_t mesh, texture;
    };
    const Case cases[] = {
        {16, 100, 6, 6}, {2, 100, 2, 2}, {std::nullopt, 100, 3, 2}, {1, 100, 2, 2}, {3, 100, 2, 2},
        {4, 100, 3, 2},  {8, 100, 6, 4}, {64, 100, 6, 6},          {16, 1, 1, 1},  {16, 4, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "P " << (c.p ? std::to_string(*c.p) : "unknown") << ", n " << c.items);
        EXPECT_EQ(mesh_worker_count(c.p, c.items), c.mesh);
        EXPECT_EQ(texture_worker_count(c.p, c.items), c.texture);
    }
}

// Counts the threads a batch starts (and can refuse them).
struct CountingSpawn {
    std::shared_ptr<std::atomic<int>> started = std::make_shared<std::atomic<int>>(0);
    bool refuse = false;
    SpawnThreadFn fn() const {
        return [started = started, refuse = refuse](std::string name, size_t stack, std::function<void()> body) -> Result<ThreadHandle> {
            if (refuse) return make_error("Resource temporarily unavailable");
            started->fetch_add(1);
            return spawn_named_thread(std::move(name), stack, std::move(body));
        };
    }
};

std::vector<uint8_t> mesh_bytes(std::string name, uint32_t triangles) {
    OxMesh mesh;
    mesh.name = std::move(name);
    for (uint32_t i = 0; i < triangles * 3; ++i) {
        OxMeshVertex v;
        v.pos = {float(i), float(i % 3), 0.0f};
        mesh.vertices.push_back(v);
        mesh.indices.push_back(i);
    }
    OxSubMesh sub;
    sub.index_count = triangles * 3;
    sub.material = ox_default_material();
    mesh.submeshes.push_back(sub);
    auto bytes = write_ox_mesh(mesh);
    EXPECT_TRUE(bytes) << (bytes ? "" : error_text(bytes.error()));
    return bytes ? *bytes : std::vector<uint8_t>{};
}

struct MeshBatchTest : TextureFixture {
    std::vector<std::string> paths;
    void SetUp() override {
        TextureFixture::SetUp();
        std::vector<PackSource> first, second;
        for (int i = 0; i < 24; ++i) {
            std::string path = fmt::format("meshes/m{:02}.oxmesh", i);
            (i % 2 ? first : second).push_back(source(path, mesh_bytes(path, 1 + i)));
            paths.push_back(path);
        }
        mount(first);
        mount(second);
    }
};

TEST_F(MeshBatchTest, ResultsComeBackInInputOrderAndArchivesAreReadFrontToBack) {
    std::mt19937 rng(7);
    std::shuffle(paths.begin(), paths.end(), rng);
    for (uint32_t workers : {1u, 2u, 5u}) {
        SCOPED_TRACE(workers);
        std::mutex m;
        std::vector<std::string> read_order;
        BatchOptions options;
        options.workers = workers;
        options.before_item = [&](std::string_view p) {
            std::lock_guard lock(m);
            read_order.emplace_back(p);
        };
        auto meshes = decode_meshes_parallel(packs, paths, nullptr, options);
        ASSERT_TRUE(meshes) << error_text(meshes.error());
        ASSERT_EQ(meshes->size(), paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ((*meshes)[i].path, paths[i]);
            EXPECT_EQ((*meshes)[i].mesh.name, paths[i]);
        }
        if (workers == 1) {
            std::vector<std::pair<uint64_t, uint64_t>> keys;
            for (const auto& p : read_order) keys.push_back(asset_sort_key(packs, p));
            EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        }
    }
}

TEST_F(MeshBatchTest, EmptyListStartsNoThreadAndOnePathOne) {
    CountingSpawn spawn;
    BatchOptions options;
    options.spawn = spawn.fn();
    auto none = decode_meshes_parallel(packs, {}, nullptr, options);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(spawn.started->load(), 0);
    auto one = decode_meshes_parallel(packs, std::span(paths).first(1), nullptr, options);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), 1u);
    EXPECT_EQ(spawn.started->load(), 1);
}

TEST_F(MeshBatchTest, FailuresFailTheWholeBatch) {
    mount({source("meshes/bad.oxmesh", bytes_of("OXMESH? no"))});
    struct Case {
        const char* name;
        std::string extra;
        std::function<void(std::string_view)> before_item;
        std::string message;
    };
    const Case cases[] = {
        {"worker throws", "",
         [](std::string_view p) {
             if (p == "meshes/m05.oxmesh") throw std::runtime_error("boom");
         },
         std::string(kMeshWorkerPanicked)},
        {"parse failure", "meshes/bad.oxmesh", nullptr, "Failed to parse mesh 'meshes/bad.oxmesh': "},
        {"missing asset", "meshes/absent.oxmesh", nullptr, "Asset not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> list = paths;
        if (!c.extra.empty()) list.insert(list.begin() + 3, c.extra);
        BatchOptions options;
        options.workers = 3;
        options.before_item = c.before_item;
        auto meshes = decode_meshes_parallel(packs, list, nullptr, options);
        ASSERT_FALSE(meshes);
        EXPECT_THAT(error_text(meshes.error()), StartsWith(c.message));
    }
}

TEST_F(MeshBatchTest, AWorkerThatCannotStartWorksOnTheCallingThread) {
    CountingSpawn spawn;
    spawn.refuse = true;
    BatchOptions options;
    options.workers = 4;
    options.spawn = spawn.fn();
    auto meshes = decode_meshes_parallel(packs, paths, nullptr, options);
    ASSERT_TRUE(meshes) << error_text(meshes.error());
    EXPECT_EQ(meshes->size(), paths.size());
    EXPECT_EQ(meshes->back().path, paths.back());
}

TEST_F(MeshBatchTest, ReportsDecodingProgress) {
    BootProgress progress;
    auto meshes = decode_meshes_parallel(packs, paths, &progress, {});
    ASSERT_TRUE(meshes);
    EXPECT_EQ(progress.stage.load(), 1);
    EXPECT_EQ(progress.progress_permille.load(), 665u);
    EXPECT_EQ(boot_status_text(progress).second, "Decoding 3D world geometry (24/24), please wait.");
}

// ---- textures ----------------------------------------------------------------------------------

struct TextureBatchTest : TextureFixture {
    gpu::Device device;
    gpu::Queue queue;
    void SetUp() override {
        TextureFixture::SetUp();
        std::tie(device, queue) = null_device(true);
    }
};

TEST_F(TextureBatchTest, RequestsOfOnePathMakeOneJobAndOneRead) {
    mount({png_source("maps/rock.png", 8, 8), png_source("maps/wall.png", 8, 8)});
    const std::vector<TextureRequest> requests = {
        {"maps/rock.png", false, TextureKind::Color},
        {"maps/wall.png", false, TextureKind::Normal},
        {"maps/rock.png", true, TextureKind::Mask},
        {"maps/rock.png", false, TextureKind::Color},
    };
    TextureCache cache;
    auto jobs = group_texture_requests(cache, requests);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].path, "maps/rock.png");
    EXPECT_TRUE(jobs[0].want_color && jobs[0].want_mask && !jobs[0].want_normal && jobs[0].alpha_coverage);
    EXPECT_TRUE(!jobs[1].want_color && jobs[1].want_normal && !jobs[1].alpha_coverage);

    CounterDelta d;
    load_world_textures(device, queue, packs, requests, cache, nullptr);
    EXPECT_EQ(d.source_reads(), 2u);
    EXPECT_EQ(d.decoded(), 2u);
    EXPECT_EQ(cache.entries.size(), 3u);
    // The alpha flag of the job is part of both names: the colour file is the alpha one.
    auto entry = asset_size_and_fingerprint(packs, "maps/rock.png");
    EXPECT_TRUE(std::filesystem::exists(
        cache_dir / texture_fingerprint_file_name("maps/rock.png", TextureKind::Color, true, false, *entry)));
}

TEST_F(TextureBatchTest, PushedRequestsAreNormalisedAndSkipCachedOnes) {
    mount({png_source("maps/rock.png", 8, 8)});
    TextureCache cache;
    load_world_textures(device, queue, packs, std::vector<TextureRequest>{{"maps/rock.png", false, TextureKind::Color}},
                        cache, nullptr);
    std::vector<TextureRequest> requests;
    push_texture_request(cache, requests, "Maps\\Rock.png", TextureKind::Color, true);  // cached
    push_texture_request(cache, requests, "//", TextureKind::Color, false);              // empty
    push_texture_request(cache, requests, "Maps\\Rock.png", TextureKind::Normal, false);
    push_texture_request(cache, requests, "/maps/rock.png", TextureKind::Normal, true);  // the list is not searched
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "maps/rock.png");
    EXPECT_EQ(requests[0].kind, TextureKind::Normal);
    EXPECT_FALSE(requests[0].alpha_coverage);
    EXPECT_TRUE(requests[1].alpha_coverage);
}

TEST_F(TextureBatchTest, CachedRequestsCauseNoWork) {
    mount({png_source("maps/rock.png", 8, 8)});
    TextureCache cache;
    load_world_textures(device, queue, packs, std::vector<TextureRequest>{{"maps/rock.png", false, TextureKind::Color}},
                        cache, nullptr);
    ASSERT_EQ(cache.entries.size(), 1u);
    const SharedTextureView before = cache.entries.begin()->second;

    BootProgress progress;
    set_boot_progress_str(progress, 0, 35, "Loading GPU shader modules...");
    CountingSpawn spawn;
    BatchOptions options;
    options.spawn = spawn.fn();
    CounterDelta d;
    load_world_textures(device, queue, packs, std::vector<TextureRequest>{{"maps/rock.png", true, TextureKind::Color}},
                        cache, &progress, options);
    EXPECT_EQ(spawn.started->load(), 0);
    EXPECT_EQ(d.source_reads() + d.cache_hits(), 0u);
    EXPECT_EQ(progress.stage.load(), 2);
    EXPECT_EQ(progress.progress_permille.load(), 800u);
    EXPECT_EQ(cache.entries.begin()->second, before);
}

TEST_F(TextureBatchTest, UploadCountsPreparedItemsNotJobs) {
    mount({png_source("maps/a.png", 8, 8), png_source("maps/b.png", 8, 8), png_source("maps/c.png", 8, 8),
           png_source("maps/d.png", 8, 8), source("maps/broken.png", bytes_of("no image"))});
    std::vector<TextureRequest> requests;
    for (const char* p : {"maps/a.png", "maps/b.png", "maps/broken.png", "maps/c.png", "maps/d.png"})
        requests.push_back({p, false, TextureKind::Color});
    TextureCache cache;
    BootProgress progress;
    load_world_textures(device, queue, packs, requests, cache, &progress);
    EXPECT_EQ(cache.entries.size(), 4u);
    EXPECT_FALSE(texture_cache_find(cache, "maps/broken.png", TextureKind::Color));
    EXPECT_EQ(progress.stage.load(), 2);
    EXPECT_EQ(progress.progress_permille.load(), 825u);
    EXPECT_EQ(boot_status_text(progress).second, "Uploading PBR textures to GPU (4/4), please wait.");
}

TEST_F(TextureBatchTest, JobsRunInPackOrderVariantsFirstByTheirPosition) {
    const OxBcTexture shipped = encode_bc7(build_rgba_mip_chain(pattern_image(4, 4), false), true);
    mount({png_source("maps/z.png", 4, 4), png_source("maps/y.png", 4, 4)});
    mount({png_source("maps/x.png", 4, 4), source("maps/z.bc7s.oxbc", write_ox_bc(shipped))});
    std::vector<TextureRequest> requests;
    for (const char* p : {"maps/x.png", "maps/absent.png", "maps/z.png", "maps/y.png"})
        requests.push_back({p, false, TextureKind::Color});
    std::vector<std::string> order;
    BatchOptions options;
    options.workers = 1;
    options.before_item = [&](std::string_view p) { order.emplace_back(p); };
    TextureCache cache;
    load_world_textures(device, queue, packs, requests, cache, nullptr, options);
    // y sits in the first archive; x and z's variant in the second; the absent path last.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "maps/y.png");
    EXPECT_EQ(order[3], "maps/absent.png");
    std::vector<std::pair<uint64_t, uint64_t>> keys;
    for (const auto& p : order) keys.push_back(texture_cache_key(packs, TexturePrepJob{p, true}));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys[1].first, 1u);  // x and z's variant, by offset
    EXPECT_EQ(keys[2].first, 1u);
    EXPECT_EQ(cache.entries.size(), 3u);
}

TEST_F(TextureBatchTest, AFailedWorkerLosesItsItemsAndAStopRequestEndsEarly) {
    std::vector<PackSource> sources;
    std::vector<TextureRequest> requests;
    for (int i = 0; i < 6; ++i) {
        const std::string path = fmt::format("maps/t{}.png", i);
        sources.push_back(png_source(path, 4, 4));
        requests.push_back({path, false, TextureKind::Color});
    }
    mount(sources);
    {
        SCOPED_TRACE("worker throws");
        TextureCache cache;
        BatchOptions options;
        options.workers = 1;
        options.before_item = [](std::string_view p) {
            if (p == "maps/t3.png") throw std::runtime_error("boom");
        };
        load_world_textures(device, queue, packs, requests, cache, nullptr, options);
        EXPECT_TRUE(cache.entries.empty());
    }
    {
        SCOPED_TRACE("stop request");
        TextureCache cache;
        BootProgress progress;
        BatchOptions options;
        options.workers = 1;
        options.before_item = [&](std::string_view p) {
            if (p == "maps/t1.png") request_boot_shutdown(progress);
        };
        load_world_textures(device, queue, packs, requests, cache, &progress, options);
        EXPECT_EQ(cache.entries.size(), 2u);  // the job under way finishes and is uploaded
    }
}

}  // namespace
}  // namespace zo
