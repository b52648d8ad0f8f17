// The running client draws the monsters and NPCs near the hero: one frame leaves their mesh
// records, drains the world's attack events and draws the meshes in the main pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"

namespace zo {
namespace {

uint32_t register_creature_mesh(EngineState& e, const test::FixtureMeshes& f, const std::string& path,
                                const std::string& label) {
    GpuMesh mesh;
    mesh.name = label;
    mesh.vertex_buffer = test::fixture_buffer(e.device, "vb_" + label, 4096, gpu::BufferUsageVertex);
    mesh.index_buffer = test::fixture_buffer(e.device, "ib_" + label, 4096, gpu::BufferUsageIndex);
    mesh.submeshes.resize(1);
    mesh.submeshes[0].bind_group = f.material;
    mesh.submeshes[0].index_count = 36;
    mesh.aabb_min = glm::vec3(-0.5f);
    mesh.aabb_max = glm::vec3(0.5f, 1.8f, 0.5f);
    mesh.pass_bits = 0x05;
    const std::string key = normalize_asset_path(path);
    register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, key, std::move(mesh));
    return find_gpu_mesh(e.assets, key)->id;
}

TEST(MonstersFrame, AFrameDrawsTheMonstersAndNpcsNearTheHeroAndDrainsTheirAttacks) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    const test::FixtureMeshes fixture = test::add_fixture_meshes(e);
    auto tex = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 320, 180, e.surface_format,
                                                                     gpu::TextureUsageRenderAttachment));
    ASSERT_TRUE(tex);
    const gpu::TextureView surface = *gpu::create_texture_view(gpu.device, *tex);

    const uint32_t goblin = register_creature_mesh(e, fixture, "monsters/Varneth/Goblin/Goblin.oxmesh", "goblin");
    const uint32_t smith = register_creature_mesh(e, fixture, "npcs/Varneth/Smith/Smith.oxmesh", "smith");
    const glm::vec3 at = e.world.camera.target;
    e.world.hero.position = at;
    for (const auto& [name, monster, dx] : {std::tuple{"Goblin", 1, 1.5f}, std::tuple{"Smith", 0, -1.5f}}) {
        WorldEntity en;
        en.id = static_cast<int32_t>(e.world.entities.entities.size() + 100);
        en.code_name = name;
        en.is_monster = static_cast<uint8_t>(monster);
        en.hp = en.max_hp = 10;
        en.position = at + glm::vec3(dx, 0.0f, 0.5f);
        en.move_from = en.move_to = en.position;
        e.world.entities.entities.push_back(std::move(en));
    }
    e.world.entities.world_fx.push_back(WorldFxEvent{"Hydra", at + glm::vec3(1.5f, 0, 0.5f), at, "ATTACK1"});

    gpu::clear_null_backend_record(gpu.device);
    gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
    render_frame(e, enc, surface, 60.0f, false);
    auto cb = gpu::finish(std::move(enc));
    ASSERT_TRUE(cb);
    ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));

    const auto& records = e.frame_setup.scene.records;
    for (const uint32_t id : {goblin, smith}) {
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const MeshDrawRecord& r) { return r.mesh_index == id; }))
            << id;
    }
    EXPECT_TRUE(e.world.entities.world_fx.empty()) << "the frame drains the attack events";
    EXPECT_EQ(e.world_fx_list.size(), 1u) << "the Hydra's flash is live";
    // Only the two added here: a shared boot may already hold creatures far from the hero.
    for (const WorldEntity& en : e.world.entities.entities) {
        if (en.code_name != "Goblin" && en.code_name != "Smith") continue;
        EXPECT_TRUE(en.anchor_head) << en.code_name;
    }

    bool in_main = false;
    std::vector<std::string> main_lines;
    for (const std::string& l : gpu::null_backend_log(gpu.device)) {
        if (l.starts_with("begin_render_pass ")) in_main = l.starts_with("begin_render_pass Pass3A_MainHdrAndGBufferMsaa ");
        else if (l == "end_render_pass") in_main = false;
        else if (in_main) main_lines.push_back(l);
    }
    for (const char* vb : {"set_vertex_buffer 0 vb_goblin", "set_vertex_buffer 0 vb_smith"})
        EXPECT_THAT(main_lines, ::testing::Contains(::testing::StartsWith(vb)));
}

}  // namespace
}  // namespace zo
