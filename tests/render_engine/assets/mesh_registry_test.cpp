// The mesh registry: ids in registration order, lookups by any spelling of a path (without a copy
// for normal ones), on-demand loading with its missing and deferred sets, and the stream intake.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "render_engine/assets/boot_assets.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_streaming.h"
#include "render_engine/assets/texture_fixture.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using test::CounterDelta;
using test::TextureFixture;
using test::null_device;
using test::png_source;
using test::source;

GpuMesh named_mesh(std::string name) {
    GpuMesh m;
    m.name = std::move(name);
    return m;
}

TEST(MeshRegistry, IdsAreDenseAndKeptOnReRegistration) {
    MeshRegistry reg;
    MeshIdList ids;
    for (const char* p : {"maps/a.oxmesh", "maps/b.oxmesh", "maps/c.oxmesh"}) register_gpu_mesh(reg, ids, p, named_mesh(p));
    ASSERT_EQ(ids.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(ids[i]->id, i);
    register_gpu_mesh(reg, ids, "maps/b.oxmesh", named_mesh("second b"));
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1]->name, "second b");
    EXPECT_EQ(ids[1]->id, 1u);
    EXPECT_EQ(reg.at("maps/b.oxmesh"), ids[1]);
}

TEST(MeshRegistry, LookupsTakeAnySpellingAndNormalOnesAllocateNothing) {
    LoadedAssets a;
    register_gpu_mesh(a.mesh_registry, a.meshes_by_id, "maps/a/b.oxmesh", named_mesh("b"));
    a.rig_registry.emplace("monsters/x/x.oxrig", OxRig{});
    struct Case {
        const char* path;
        bool found;
    };
    const Case cases[] = {{"maps/a/b.oxmesh", true}, {"/maps/a/b.oxmesh", true}, {"maps\\a\\b.oxmesh", true},
                          {"Maps/A/B.oxmesh", true}, {"//maps/a/b.oxmesh", true}, {"maps/a/c.oxmesh", false},
                          {"///", false},            {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const GpuMesh* m = find_gpu_mesh(a, c.path);
        EXPECT_EQ(m != nullptr, c.found);
        if (m) {
            EXPECT_EQ(m->name, "b");
        }
    }
    EXPECT_TRUE(find_rig(a, "Monsters\\X\\X.oxrig"));
    EXPECT_FALSE(find_rig(a, "monsters/x/y.oxrig"));
    EXPECT_EQ(gpu_mesh_by_id(a, 0), find_gpu_mesh(a, "maps/a/b.oxmesh"));
    EXPECT_EQ(gpu_mesh_by_id(a, 1), nullptr);

    // A long path (no small-string buffer) found and not found, mesh and rig alike.
    const std::string longer(200, 'x');
    test::g_allocations = 0;
    test::g_count_allocations = true;
    const GpuMesh* hit = find_gpu_mesh(a, "maps/a/b.oxmesh");
    const GpuMesh* miss = find_gpu_mesh(a, longer);
    const OxRig* rig = find_rig(a, "monsters/x/x.oxrig");
    test::g_count_allocations = false;
    EXPECT_TRUE(hit && rig && !miss);
    EXPECT_EQ(test::g_allocations.load(), 0u);
}

// Loaded assets over real packs on a null device.
struct MeshLoading : TextureFixture {
    std::pair<gpu::Device, gpu::Queue> dq = null_device(false);
    gpu::Device& device = dq.first;
    gpu::Queue& queue = dq.second;
    EnginePipelines pipelines;
    LoadedAssets assets;

    void SetUp() override {
        TextureFixture::SetUp();
        auto layouts = create_bind_group_layouts(device);
        ASSERT_TRUE(layouts) << error_text(layouts.error());
        pipelines.bind_group_layouts = *layouts;
        assets.fallback_white = *create_solid_texture(device, queue, kFallbackWhiteRgba, true, kFallbackWhiteLabel);
        assets.fallback_normal = *create_solid_texture(device, queue, kFallbackNormalRgba, false, kFallbackNormalLabel);
        assets.fallback_mask = *create_solid_texture(device, queue, kFallbackMaskRgba, false, kFallbackMaskLabel);
    }
    void use_packs(const std::vector<PackSource>& sources) {
        mount(sources);
        assets.packs = std::make_shared<const PackSet>(std::move(packs));
    }
    void ensure(std::string_view path) { ensure_gpu_mesh(assets, device, queue, pipelines, path); }
};

std::vector<uint8_t> textured_mesh_file(const std::string& name, const std::string& albedo = "",
                               OxRenderMode mode = OxRenderMode::Opaque) {
    OxMesh mesh;
    mesh.name = name;
    for (uint32_t i = 0; i < 3; ++i) {
        OxMeshVertex v;
        v.pos = {float(i), 0, 0};
        mesh.vertices.push_back(v);
        mesh.indices.push_back(i);
    }
    OxSubMesh sub;
    sub.index_count = 3;
    sub.material = ox_default_material();
    sub.material.albedo_path = albedo;
    sub.material.render_mode = mode;
    mesh.submeshes.push_back(sub);
    auto bytes = write_ox_mesh(mesh);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

TEST_F(MeshLoading, OnDemandLoadsOnceRemembersMissingAndFlagsWings) {
    use_packs({source("items/wings/cape01.oxmesh", textured_mesh_file("Cape")), source("maps/bad.oxmesh", {1, 2, 3}),
               source("maps/ok.oxmesh", textured_mesh_file("Ok"))});
    assets.deferred_meshes = {"maps/ok.oxmesh", "maps/gone.oxmesh", "maps/bad.oxmesh"};

    ensure("Items/Wings/Cape01.oxmesh");
    const GpuMesh* cape = find_gpu_mesh(assets, "items/wings/cape01.oxmesh");
    ASSERT_TRUE(cape);
    EXPECT_TRUE(cape->submeshes[0].no_cull) << "wings are drawn double-sided";
    EXPECT_EQ(cape->id, 0u);

    // Missing and broken meshes are recorded, leave the deferred set, and are not read again.
    ensure("maps/gone.oxmesh");
    ensure("maps/bad.oxmesh");
    EXPECT_THAT(assets.missing_meshes.paths, ::testing::UnorderedElementsAre("maps/gone.oxmesh", "maps/bad.oxmesh"));
    EXPECT_THAT(assets.deferred_meshes, ElementsAre("maps/ok.oxmesh"));
    assets.packs = nullptr;  // a second read would now count as missing without a record of it
    ensure("MAPS/GONE.oxmesh");
    EXPECT_EQ(assets.missing_meshes.size(), 2u);
    EXPECT_FALSE(find_gpu_mesh(assets, "maps/gone.oxmesh"));

    // Nothing happens for paths made of slashes only, nor for registered ones.
    const size_t live = gpu::live_object_count(device);
    ensure("///");
    ensure("items/wings/cape01.oxmesh");
    EXPECT_EQ(gpu::live_object_count(device), live);
    EXPECT_EQ(assets.meshes_by_id.size(), 1u);
}

TEST_F(MeshLoading, TheMissingSetForgetsItsOldestPathPastItsCap) {
    // Unique server-named paths, none in the packs: the set stops at its cap, oldest dropped first.
    for (size_t i = 0; i <= kMissingMeshCap; ++i) ensure(fmt::format("items/gone/{}.oxmesh", i));
    EXPECT_EQ(assets.missing_meshes.size(), kMissingMeshCap);
    EXPECT_FALSE(assets.missing_meshes.contains("items/gone/0.oxmesh"));
    EXPECT_TRUE(assets.missing_meshes.contains("items/gone/1.oxmesh"));
    EXPECT_TRUE(assets.missing_meshes.contains(fmt::format("items/gone/{}.oxmesh", kMissingMeshCap)));

    // Now both paths exist: the forgotten one is probed again and loads, the remembered one is not read.
    use_packs({source("items/gone/0.oxmesh", textured_mesh_file("Zero")), source("items/gone/1.oxmesh", textured_mesh_file("One"))});
    ensure("items/gone/0.oxmesh");
    ensure("items/gone/1.oxmesh");
    EXPECT_TRUE(find_gpu_mesh(assets, "items/gone/0.oxmesh"));
    EXPECT_FALSE(find_gpu_mesh(assets, "items/gone/1.oxmesh"));
    EXPECT_EQ(assets.missing_meshes.size(), kMissingMeshCap);
    EXPECT_EQ(assets.missing_meshes.order.size(), kMissingMeshCap);
}

// The stream over real threads: start, intake, stop and shutdown.
struct MeshStreamIntake : MeshLoading {
    std::vector<std::string> paths(size_t n) {
        std::vector<std::string> out;
        for (size_t i = 0; i < n; ++i) out.push_back(fmt::format("maps/s/m{:02}.oxmesh", i));
        return out;
    }
    void mount_meshes(size_t n, std::vector<PackSource> extra = {}) {
        for (const auto& p : paths(n)) extra.push_back(source(p, textured_mesh_file(p)));
        use_packs(extra);
    }
    // Waits until the current stream's workers have taken `n` paths: with one worker, n - 1 of them
    // are sent and the worker holds the last (the channel's bound stops it there at 17).
    void wait_taken(size_t n) {
        const auto& shared = assets.mesh_streamers.streams.back().shared;
        for (int i = 0; i < 5000; ++i) {
            if (shared->next.load() >= n) return;
            std::this_thread::sleep_for(1ms);
        }
        FAIL() << "only " << shared->next.load() << " of " << n << " paths were taken";
    }
    std::vector<std::string> registered() {
        std::vector<std::string> out;
        for (const auto& m : assets.meshes_by_id) out.push_back(m->name);
        return out;
    }
};

TEST_F(MeshStreamIntake, TakesAtMostTheLimitOldestFirst) {
    mount_meshes(20);
    start_mesh_stream(assets, device, paths(20), 2);  // one worker: the order sent is the list order
    ASSERT_TRUE(assets.mesh_stream_rx);
    wait_taken(17);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(assets.mesh_streamers.streams.back().shared->next.load(), 17u) << "16 wait in the channel";
    stream_in_meshes(assets, device, queue, pipelines, 6);
    const auto p = paths(20);
    EXPECT_THAT(registered(), ElementsAre(p[0], p[1], p[2], p[3], p[4], p[5]));
    stream_in_meshes(assets, device, queue, pipelines, 0);
    EXPECT_EQ(assets.meshes_by_id.size(), 6u);
    // The rest arrive in order; after the last the receiver clears.
    for (int i = 0; i < 2000 && assets.mesh_stream_rx; ++i) {
        stream_in_meshes(assets, device, queue, pipelines, 6);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(assets.mesh_stream_rx);
    ASSERT_EQ(assets.meshes_by_id.size(), 20u);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(assets.meshes_by_id[i]->name, p[i]);
}

TEST_F(MeshStreamIntake, OnDemandCopiesWinAndCachedTexturesAreNotPrepared) {
    // b is cached before the stream starts: no worker prepares it again.
    assets.texture_cache.entries.emplace(TextureKey{"tex/b.png", TextureKind::Color}, assets.fallback_white);
    use_packs({png_source("tex/a.png", 8, 8), png_source("tex/b.png", 8, 8),
               source("maps/s/a.oxmesh", textured_mesh_file("A", "tex/a.png")), source("maps/s/b.oxmesh", textured_mesh_file("B", "Tex\\B.png")),
               source("maps/s/c.oxmesh", textured_mesh_file("C", "tex/a.png"))});
    assets.deferred_meshes = {"maps/s/a.oxmesh", "maps/s/b.oxmesh", "maps/s/c.oxmesh"};
    ensure("maps/s/a.oxmesh");  // needed before its streamed copy arrives
    const GpuMesh* on_demand = find_gpu_mesh(assets, "maps/s/a.oxmesh");
    CounterDelta counters;
    start_mesh_stream(assets, device, {"maps/s/a.oxmesh", "maps/s/b.oxmesh", "maps/s/c.oxmesh"}, 4);
    wait_taken(4);  // every path taken (and the last fetch past the end)
    const auto& s = assets.mesh_streamers.streams.back().shared;
    for (int i = 0; i < 2000 && s->running.load() > 0; ++i) std::this_thread::sleep_for(1ms);
    stream_in_meshes(assets, device, queue, pipelines, 6);
    EXPECT_EQ(counters.decoded(), 0u) << "a.png entered the cache with the on-demand load, b.png was cached";
    EXPECT_EQ(find_gpu_mesh(assets, "maps/s/a.oxmesh"), on_demand) << "the streamed copy is discarded";
    EXPECT_EQ(assets.meshes_by_id.size(), 3u);
    EXPECT_TRUE(assets.deferred_meshes.empty());
}

TEST_F(MeshStreamIntake, StreamerCountNewStreamsAndShutdown) {
    mount_meshes(40);
    // One path on four cores: one worker.
    start_mesh_stream(assets, device, paths(1), 4);
    ASSERT_EQ(assets.mesh_streamers.streams.size(), 1u);
    EXPECT_EQ(assets.mesh_streamers.streams[0].threads.size(), 1u);
    const StreamStopFlag first_stop = assets.stream_stop;
    wait_taken(1);

    // A new map load: stop, then a new stream with a new channel, flag and texture set.
    stop_mesh_stream(assets);
    EXPECT_TRUE(first_stop->load());
    EXPECT_FALSE(assets.mesh_stream_rx);
    start_mesh_stream(assets, device, paths(40), 8);
    EXPECT_NE(assets.stream_stop, first_stop);
    EXPECT_FALSE(assets.stream_stop->load());
    ASSERT_TRUE(assets.mesh_stream_rx);
    EXPECT_EQ(assets.mesh_streamers.streams.back().threads.size(), 4u);
    EXPECT_NE(assets.mesh_streamers.streams.back().shared->stop, first_stop);
    wait_taken(20);  // the channel fills up: some workers block in their send

    // Dropping the receiver wakes the blocked workers; shutdown joins them all.
    const auto shared = assets.mesh_streamers.streams.back().shared;
    stop_mesh_stream(assets);
    for (int i = 0; i < 2000 && shared->running.load() > 0; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(shared->running.load(), 0u);
    EXPECT_LE(shared->next.load(), 16u + 2 * 4u) << "the workers stopped after their current mesh";

    // Nothing to stream: no receiver, and the intake takes nothing.
    start_mesh_stream(assets, device, {}, 4);
    EXPECT_FALSE(assets.mesh_stream_rx);
    stream_in_meshes(assets, device, queue, pipelines, 6);
}

TEST_F(MeshStreamIntake, DestroyingTheAssetsJoinsBlockedWorkers) {
    mount_meshes(40);
    auto owned = std::make_unique<LoadedAssets>();
    owned->packs = assets.packs;
    start_mesh_stream(*owned, device, paths(40), 8);
    const auto shared = owned->mesh_streamers.streams.back().shared;
    for (int i = 0; i < 5000 && shared->next.load() < 20; ++i) std::this_thread::sleep_for(1ms);
    owned.reset();  // must not hang: the receiver goes first, then the workers are joined
    EXPECT_EQ(shared->running.load(), 0u);
}

}  // namespace
}  // namespace zo
