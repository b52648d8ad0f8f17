// A scene to draw characters into: the real mesh and rig registries filled with bare meshes (no
// GPU), the shared skeleton, a catalog, a flat or stepped map, and the frame's lists started as
// the scene build starts them. Pushes go through the real push_mesh_instance; what they wrote is
// read back from the slots, the draw records and this frame's instance transforms.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "ox_formats/ox_rig.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/hero_sanctum.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "vfs_pack/asset_path.h"

namespace zo::test {

// A rig of `bones` bones in one chain, each 0.05 above its parent, with one looping clip `clip`
// that turns every bone about y over a second: a pose that takes real work to evaluate.
inline OxRig posed_rig(size_t bones, std::string_view clip) {
    OxRig r;
    OxAnimClip c;
    c.name = std::string(clip);
    c.duration = 1.0f;
    c.sample_rate = 30.0f;
    c.looping = true;
    for (size_t i = 0; i < bones; ++i) {
        OxBone b;
        b.name = "b" + std::to_string(i);
        b.parent = static_cast<int32_t>(i) - 1;
        b.rest_pos = {0.0f, 0.05f, 0.0f};
        r.bones.push_back(b);
        OxBoneTrack t;
        t.bone_index = static_cast<uint16_t>(i);
        t.rot_keys = {{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, {0.0f, 0.38268343f, 0.0f, 0.9238795f}}};
        c.tracks.push_back(std::move(t));
    }
    r.clips.push_back(std::move(c));
    ox_rig_derive_fields(r);
    return r;
}

struct SceneHarness {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    std::vector<glm::mat4> bones = std::vector<glm::mat4>(60, glm::mat4(1.0f));

    SceneHarness() {
        for (auto& pool : e->particle_pools) pool = vfx_particle_pool_new();
        e->frame_dt = 1.0f / 60.0f;
        e->world.world_clock = 10.0f;
        add_rig("characters/HumanoidMaster.oxrig");
        begin_frame();
    }

    // Heights 0, or a step of `step` at x >= 128 on the map the draws see.
    void set_map(float step = 0.0f) {
        auto map = read_ox_map(small_map_file("Harness"));
        ASSERT_TRUE(map);
        e->world.map = std::move(*map);
        e->world.map.heights.resize(256 * 256, 0.0f);
        for (size_t z = 0; z < 256; ++z)
            for (size_t x = 128; x < 256; ++x) e->world.map.heights[z * 256 + x] = step;
    }

    uint32_t add_mesh(std::string_view path, bool skinned = true, glm::vec3 lo = glm::vec3(-0.5f),
                      glm::vec3 hi = glm::vec3(0.5f)) {
        GpuMesh m;
        m.name = std::string(path);
        m.aabb_min = lo;
        m.aabb_max = hi;
        m.skinned = skinned;
        const std::string key = normalize_asset_path(path);
        register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, key, std::move(m));
        return find_gpu_mesh(e->assets, key)->id;
    }
    void add_rig(std::string_view path) { e->assets.rig_registry.insert_or_assign(normalize_asset_path(path), OxRig{}); }
    uint32_t mesh_id(std::string_view path) const {
        const GpuMesh* m = find_gpu_mesh(e->assets, normalize_asset_path(path));
        return m ? m->id : UINT32_MAX;
    }

    void begin_frame() {
        begin_scene_instances(*e);
        e->frame_lists.extra_lights.clear();
        e->frame_lists.additive_particles.clear();
        e->frame_lists.alpha_particles.clear();
    }
    void character_screens(bool on) {
        e->world_ready = on;
        e->ui.auth.on_account_screens = on;
        e->ui.auth.logged_in = on;
    }

    glm::vec3 draw(const PlayerRecord& r, uint64_t key = kOtherPlayerKeyBase + 16 * 7, uint64_t slot = 7,
                   const CharacterDrawExtras& extras = {}, bool sheathed = false, glm::vec3 position = glm::vec3(0.0f),
                   float yaw = 0.0f, bool slot_flag = true) {
        glm::vec3 anchor{-1.0f};
        scene_draw_character(anchor, *e, slot_flag, slot, key, r, position, yaw, bones, 1.0f, sheathed, extras);
        return anchor;
    }

    // The ordinary instances (shells left out), in push order.
    std::vector<const ModelDrawSlot*> plain() const {
        std::vector<const ModelDrawSlot*> out;
        const auto& recs = e->frame_setup.scene.records;
        for (const MeshDrawRecord& r : recs)
            if (!r.is_shell) out.push_back(&e->frame_lists.model_draw_slots.at(r.draw_slot));
        return out;
    }
    std::vector<uint32_t> plain_mesh_ids() const {
        std::vector<uint32_t> out;
        for (const MeshDrawRecord& r : e->frame_setup.scene.records)
            if (!r.is_shell) out.push_back(r.mesh_index);
        return out;
    }
    // Shell styles in push order.
    std::vector<int> shell_styles() const {
        std::vector<int> out;
        for (const MeshDrawRecord& r : e->frame_setup.scene.records)
            if (r.is_shell) out.push_back(static_cast<int>(e->frame_lists.model_draw_slots.at(r.draw_slot).cosmetic_fx.x));
        return out;
    }
    const ModelDrawSlot* slot_of(std::string_view path) const {
        const uint32_t id = mesh_id(path);
        for (const MeshDrawRecord& r : e->frame_setup.scene.records)
            if (!r.is_shell && r.mesh_index == id) return &e->frame_lists.model_draw_slots.at(r.draw_slot);
        return nullptr;
    }
    // Whether the mesh was pushed under instance key `key` as the key's `seq`-th instance.
    bool keyed(uint64_t key, uint32_t seq, std::string_view path) const {
        return e->transforms_cur.find(mesh_instance_key(key, seq, mesh_id(path))) != nullptr;
    }
};

}  // namespace zo::test
