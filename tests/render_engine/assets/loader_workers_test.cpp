// The rig and skeleton workers, the texture worker's counting, and the map-load mesh streamers,
// all run on real threads over packs written by our own writer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <thread>

#include "ox_formats/ox_rig.h"
#include "platform/thread.h"
#include "render_engine/assets/loader_workers.h"
#include "render_engine/assets/mesh_streaming.h"
#include "render_engine/assets/mesh_textures.h"
#include "texture_fixture.h"

namespace zo {
namespace {

using ::testing::HasSubstr;
using test::TextureFixture;
using test::png_source;
using test::source;

std::vector<uint8_t> rig_bytes(const std::string& name) {
    OxRig rig;
    rig.name = name;
    rig.bones.push_back(OxBone{"root", -1, {}, {0, 0, 0, 1}, {1, 1, 1}});
    auto bytes = write_ox_rig(rig);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

std::vector<uint8_t> textured_mesh(const std::string& name, const std::string& albedo,
                                   std::optional<std::string> normal = std::nullopt,
                                   OxRenderMode mode = OxRenderMode::Opaque) {
    OxMesh mesh;
    mesh.name = name;
    for (uint32_t i = 0; i < 3; ++i) {
        OxMeshVertex v;
        v.pos = {float(i), float(i % 2), 0.0f};
        mesh.vertices.push_back(v);
        mesh.indices.push_back(i);
    }
    OxSubMesh sub;
    sub.index_count = 3;
    sub.material = ox_default_material();
    sub.material.albedo_path = albedo;
    sub.material.normal_path = std::move(normal);
    sub.material.render_mode = mode;
    mesh.submeshes.push_back(sub);
    auto bytes = write_ox_mesh(mesh);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

// Runs `n` workers of one body over the batch on threads and gathers their results.
template <typename Body>
auto run_workers(int n, Body body) {
    using R = decltype(body());
    std::vector<R> results(n);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) threads.emplace_back([&, i] { results[i] = body(); });
    for (auto& t : threads) t.join();
    return results;
}

struct LoaderWorkers : TextureFixture {};

TEST_F(LoaderWorkers, ThreeSkeletonsReportTheSecondAndThirdInAnyInterleaving) {
    mount({source("rigs/a.oxrig", rig_bytes("a")), source("rigs/b.oxrig", rig_bytes("b")),
           source("rigs/c.oxrig", rig_bytes("c"))});
    const std::vector<std::string> paths{"rigs/a.oxrig", "rigs/b.oxrig", "rigs/c.oxrig"};
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        BootProgress progress;
        RigBatch batch;
        batch.paths = paths;
        batch.packs = &packs;
        batch.progress = &progress;
        auto results = run_workers(workers, [&] { return skeleton_load_worker(batch); });
        std::vector<std::string> loaded;
        for (auto& r : results) {
            ASSERT_TRUE(r) << error_text(r.error());
            for (auto& [path, rig] : *r) loaded.push_back(path);
        }
        std::sort(loaded.begin(), loaded.end());
        EXPECT_EQ(loaded, paths);
        // 555 for the second (its previous count was odd), 570 for the last; the maximum stays.
        EXPECT_EQ(progress.progress_permille.load(), 570u);
        EXPECT_EQ(progress.stage.load(), 1);
        EXPECT_EQ(progress.status_text.text, "Loading character & creature skeletons (3/3)");
    }
}

// The second of three skeletons (its counter's previous value odd) reports 525 + 2 * 45 / 3.
TEST_F(LoaderWorkers, SecondOfThreeReportsFiveHundredFiftyFive) {
    mount({source("rigs/a.oxrig", rig_bytes("a")), source("rigs/b.oxrig", rig_bytes("b")),
           source("rigs/c.oxrig", rig_bytes("c"))});
    const std::vector<std::string> paths{"rigs/a.oxrig", "rigs/b.oxrig", "rigs/c.oxrig"};
    BootProgress progress;
    RigBatch batch;
    batch.paths = paths;
    batch.packs = &packs;
    batch.progress = &progress;
    // Jobs 0 and 1 were taken by other workers; one of them has finished.
    batch.next = 2;
    batch.done = 1;
    auto r = skeleton_load_worker(batch);  // takes job 2 only: done 1 -> 2, previous odd
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ(progress.progress_permille.load(), 555u);
    EXPECT_EQ(progress.status_text.text, "Loading character & creature skeletons (2/3)");
}

TEST_F(LoaderWorkers, EmptyListsReturnAtOnceAndReportNothing) {
    BootProgress progress;
    const uint32_t before = progress.progress_permille.load();
    RigBatch batch;
    batch.packs = &packs;
    batch.progress = &progress;
    auto skeletons = skeleton_load_worker(batch);
    ASSERT_TRUE(skeletons);
    EXPECT_TRUE(skeletons->empty());
    EXPECT_TRUE(rig_load_worker(batch).empty());
    TextureBatch textures;
    textures.packs = &packs;
    textures.progress = &progress;
    EXPECT_TRUE(texture_prepare_worker(textures).empty());
    EXPECT_EQ(progress.progress_permille.load(), before);
    EXPECT_EQ(progress.status_version.load(), 0u);
}

TEST_F(LoaderWorkers, FailuresNameTheAssetAndOptionalRigsAreSkipped) {
    mount({source("rigs/good.oxrig", rig_bytes("good")), source("rigs/bad.oxrig", {1, 2, 3, 4}),
           source("meshes/bad.oxmesh", {9, 9, 9})});
    {
        const std::vector<std::string> paths{"rigs/good.oxrig", "rigs/bad.oxrig", "rigs/missing.oxrig"};
        RigBatch batch;
        batch.paths = paths;
        batch.packs = &packs;
        auto rigs = rig_load_worker(batch);
        ASSERT_EQ(rigs.size(), 1u);
        EXPECT_EQ(rigs[0].first, "rigs/good.oxrig");
    }
    {
        const std::vector<std::string> paths{"rigs/bad.oxrig"};
        RigBatch batch;
        batch.paths = paths;
        batch.packs = &packs;
        auto r = skeleton_load_worker(batch);
        ASSERT_FALSE(r);
        EXPECT_THAT(error_text(r.error()), HasSubstr("Failed to parse rig 'rigs/bad.oxrig'"));
    }
    {
        const std::vector<std::string> paths{"rigs/missing.oxrig"};
        RigBatch batch;
        batch.paths = paths;
        batch.packs = &packs;
        auto r = skeleton_load_worker(batch);
        ASSERT_FALSE(r);
        EXPECT_THAT(error_text(r.error()), HasSubstr("rigs/missing.oxrig"));
    }
    {
        const std::vector<std::string> paths{"meshes/bad.oxmesh"};
        auto r = decode_meshes_parallel(packs, paths, nullptr);
        ASSERT_FALSE(r);
        EXPECT_THAT(error_text(r.error()), HasSubstr("Failed to parse mesh 'meshes/bad.oxmesh'"));
    }
}

TEST_F(LoaderWorkers, ATextureJobWithNoVariantStillCounts) {
    mount({png_source("maps/a.png", 4, 4)});
    const std::vector<TexturePrepJob> jobs{{"maps/a.png", false, false, false, false},
                                           {"maps/a.png", true, false, false, false}};
    BootProgress progress;
    TextureBatch batch;
    batch.jobs = jobs;
    batch.packs = &packs;
    batch.progress = &progress;
    auto items = texture_prepare_worker(batch);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(batch.done.load(), 2u);
    EXPECT_EQ(progress.progress_permille.load(), 785u);  // 665 + 120 at 2 of 2
}

// ---- streaming ----

TEST(MeshStreamingPaths, RigPathsAndStreamerCounts) {
    EXPECT_EQ(rig_path_for_mesh("items/wings/wing01/wing01.oxmesh"), "items/wings/wing01/wing01.oxrig");
    EXPECT_EQ(rig_path_for_mesh("a.oxmesh.oxmesh"), "a.oxrig.oxrig");
    EXPECT_EQ(rig_path_for_mesh("a.oxmes"), "a.oxmes");
    EXPECT_EQ(rig_path_for_mesh(""), "");
    struct Case {
        std::optional<uint32_t> cores;
        size_t jobs;
        uint32_t count;
    };
    const Case cases[] = {{8, 100, 4}, {4, 100, 3}, {2, 100, 1}, {1, 100, 1}, {0, 100, 1},
                          {std::nullopt, 100, 2}, {16, 2, 2}, {16, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.cores ? std::to_string(*c.cores) : "unknown") << " cores, " << c.jobs);
        EXPECT_EQ(mesh_streamer_count(c.cores, c.jobs), c.count);
    }
    EXPECT_EQ(texture_stem("ui/Icon.JPG"), "ui/Icon.JPG");  // the extension test is on lower-case bytes
    EXPECT_EQ(texture_pack_variant_name("ui/Icon.JPG", TextureKind::Color), "ui/Icon.JPG.bc7s.oxbc");
}

struct MeshStreaming : TextureFixture {
    std::shared_ptr<MeshStreamShared> shared = std::make_shared<MeshStreamShared>();
    Sender<StreamedMesh> tx;
    Receiver<StreamedMesh> rx;
    void start(std::vector<std::string> paths) {
        auto [t, r] = make_channel<StreamedMesh>();
        tx = std::move(t);
        rx = std::move(r);
        shared->mesh_paths = std::move(paths);
        shared->packs = std::make_shared<PackSet>(std::move(packs));
    }
    std::vector<StreamedMesh> drain() {
        std::vector<StreamedMesh> out;
        for (;;) {
            StreamedMesh m;
            if (rx.try_recv(m) != RecvStatus::Value) break;
            out.push_back(std::move(m));
        }
        return out;
    }
};

TEST_F(MeshStreaming, SharedTexturesArePreparedOnceAndWingsAreFlagged) {
    mount({png_source("tex/shared.png", 8, 8), png_source("tex/n.png", 8, 8),
           source("items/wings/wing01/wing01.oxmesh", textured_mesh("w", "tex/shared.png", "tex/n.png")),
           source("maps/rock.oxmesh", textured_mesh("r", "TEX\\Shared.png", std::nullopt, OxRenderMode::AlphaCutout)),
           source("maps/broken.oxmesh", {1, 2, 3})});
    start({"items/wings/wing01/wing01.oxmesh", "maps/rock.oxmesh", "maps/broken.oxmesh", "maps/missing.oxmesh"});
    auto threads = start_mesh_streamers(shared, tx, 3);
    ASSERT_TRUE(threads);
    ASSERT_EQ(threads->size(), 2u);  // 3 cores leave 2 for streaming
    tx.reset();  // the streamers hold the only senders now
    for (auto& t : *threads) join_thread(t);
    auto msgs = drain();
    ASSERT_EQ(msgs.size(), 2u);  // the broken and the missing mesh are skipped
    std::map<std::string, const StreamedMesh*> by_path;
    for (const auto& m : msgs) by_path[m.path] = &m;
    ASSERT_TRUE(by_path.count("items/wings/wing01/wing01.oxmesh"));
    EXPECT_TRUE(by_path["items/wings/wing01/wing01.oxmesh"]->wings);
    EXPECT_FALSE(by_path["maps/rock.oxmesh"]->wings);
    size_t shared_albedo = 0, normals = 0;
    for (const auto& m : msgs)
        for (const auto& t : m.textures) {
            shared_albedo += t.path == "tex/shared.png" && t.kind == TextureKind::Color;
            normals += t.kind == TextureKind::Normal;
        }
    EXPECT_EQ(shared_albedo, 1u);
    EXPECT_EQ(normals, 1u);
}

TEST_F(MeshStreaming, TheStopFlagAndAGoneReceiverEndTheWorkers) {
    std::vector<PackSource> sources;
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        paths.push_back(fmt::format("maps/m{}.oxmesh", i));
        sources.push_back(source(paths.back(), textured_mesh(paths.back(), "")));
    }
    mount(sources);
    start(paths);
    shared->stop->store(true);
    mesh_stream_worker(*shared, tx);
    EXPECT_EQ(shared->next.load(), 0u);  // stopped before taking a job
    shared->stop->store(false);
    rx = Receiver<StreamedMesh>{};  // the map load is gone
    mesh_stream_worker(*shared, tx);
    EXPECT_EQ(shared->next.load(), 1u);  // the first send failed and ended the worker
}

}  // namespace
}  // namespace zo
