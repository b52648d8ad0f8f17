// The engine's one state record, built by the boot sequence and owned by the main thread: the
// world, every GPU object, every loaded asset and the UI state. Nothing else holds a reference into
// it; its GPU objects are released when it is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/pose.h"
#include "platform/clock.h"
#include "platform/gpu/texture_format.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/app/settings/settings_store.h"
#include "render_engine/assets/boot_assets.h"
#include "render_engine/assets/ui_backdrops.h"
#include "render_engine/engine/engine_gpu_globals.h"
#include "render_engine/engine/frame_lists.h"
#include "render_engine/engine/gpu_rebuild_ops.h"
#include "render_engine/engine/render_passes/frame_state.h"
#include "render_engine/engine/render_passes/pass_timing.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/engine/scene/actors/entities_and_npcs.h"
#include "render_engine/engine/scene/actors/equipment_draw.h"
#include "render_engine/engine/scene/cape_cloth.h"
#include "render_engine/engine/scene/character_stage.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/monster_models.h"
#include "render_engine/engine/scene/skills/evil_spirits.h"
#include "render_engine/engine/scene/skills/skill_pass.h"
#include "render_engine/engine/scene/world/motion_trails.h"
#include "render_engine/engine/scene/world/quorral_and_lava.h"
#include "render_engine/hud/minimap/minimap_state.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/upscaler_sdk.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_move_target.h"
#include "zo_vfx/equipment/floating_book.h"
#include "zo_vfx/maps/world_fx.h"
#include "zo_vfx/skills/global/scene_projectiles.h"
#include "zo_vfx/vfx_state.h"
#include "zo_vfx/mount_trail.h"

namespace zo {

inline constexpr size_t kParticlePoolCount = 6;  // equipment, then the wing auras of hero and party

struct EngineState {
    WorldState world;
    AurvekFxState aurvek_fx = aurvek_fx_state_new();
    CapeClothSlots cape_slots{};  // 22 for the scene's characters, 1 for the preview
    VfxBatch vfx_batch;
    MoveTargetMarker move_target;
    RenderConfig render_config;
    UpscalerSdkState upscaler;
    RenderTargets render_targets;
    EnginePipelines pipelines;  // empty until the boot sequence builds it
    UiState ui;
    EngineGpuGlobals gpu;
    glm::mat4 initial_view_projection{1.0f};
    glm::vec3 initial_eye{0.0f};
    LoadedAssets assets;
    gpu::Device device;
    gpu::Queue queue;
    std::string adapter_name;
    MinimapState minimap;
    FrameLists frame_lists = frame_lists_with_reserved_capacity();
    std::array<VfxParticlePool, kParticlePoolCount> particle_pools;
    KeyedParticlePools keyed_particle_pools;  // owners without a fixed pool, by entity key
    // The other players' cape slots: the player id holding each (0 free); slot n's cloth is
    // `cape_slots[n + 5]`.
    std::array<int32_t, 16> other_player_cape_ids{};
    // The actors' drawn pool keys of the frame (entity ids, -player id as u32), reused each frame.
    std::vector<uint32_t> actor_drawn_keys;
    // Summoner books that float beside their owners, by the owner's instance key.
    std::unordered_map<uint64_t, FloatingBook> floating_books;
    // Per-actor copies of the two effect slots below (velocities, motion chain) and the last
    // position they were stepped from, by trail key (motion_trail_key; 0 for the hero).
    std::unordered_map<uint64_t, std::array<glm::vec3, 2>> actor_effect_pairs;
    std::unordered_map<uint64_t, std::array<glm::vec3, 12>> actor_effect_chains;
    std::unordered_map<uint64_t, glm::vec3> actor_effect_last;
    std::vector<MotionTrailCandidate> motion_trail_candidates;  // this frame's (scratch)
    std::string ground_loot_path;  // a loot mesh path in normal form (scratch)
    std::vector<glm::mat4> hero_pose;  // the actors pass's hero pose (scratch)
    // The equipment draw's per-character states, by instance key; the actors pass drops stale ones.
    EquipmentStates equipment_states;
    // The sky map's arch tops, kept from frame to frame and searched again while empty.
    std::vector<glm::vec3> aurvek_arch_anchors;
    // The monsters-and-NPCs pass: its per-frame pose cache and winged ids, and the timed world
    // effects and homing projectiles that live across frames.
    std::vector<MonsterPoseCacheEntry> monster_pose_cache = monster_pose_cache_reserved();
    std::vector<int32_t> monster_wing_ids;
    std::vector<float> crowd_distances;  // crowd_reach_sq's scratch
    std::vector<WorldFxEntry> world_fx_list;
    std::vector<SceneProjectile> scene_projectiles;
    // The hoofprints of galloping mounts, by mount key.
    MountTrailState mount_trail;
    // The underwater map's swimmer sightings and wake particles.
    SwimWakeState swim_wake = swim_wake_state_new();
    // The skill effect pass's reused lists.
    SkillPassScratch skill_pass;
    // The EvilSpirit casts and swarm anchors kept from frame to frame, and the counter numbering them.
    std::vector<EvilSpiritInstance> evil_spirit_instances;
    std::vector<EvilSpiritAnchor> evil_spirit_anchors;
    uint32_t skill_fx_serial = 1;
    EvilSpiritScratch evil_spirit_scratch;
    // Pose evaluation buffers of the draws that evaluate a pose, use it and let it go.
    OxPoseBuffers pose_buffers;
    StageScratch stage_scratch;  // the character screens' stage
    OxPoseBuffers shop_preview_pose;  // kept apart: the equipment draw poses wings in `pose_buffers`
    // The draw context an actor's draw code sets before pushing its meshes: the key of its motion
    // history (0: none) with the running sequence, and the values every push copies.
    uint64_t actor_key = 0;
    uint32_t actor_instance_seq = 0;
    float actor_hover = 0.0f;
    float actor_coat = 0.0f;
    bool actor_in_crowd = false;  // a monster past the nearest few in a crowd (crowd_reach_sq)
    float actor_gear_shader = 0.0f;
    float actor_gear_slot_kind = 0.0f;
    glm::vec3 actor_velocity_fast{0.0f};
    glm::vec3 actor_velocity_slow{0.0f};
    std::array<glm::vec3, 12> actor_motion_chain{};
    // This frame's instance transforms; the previous frame's are `frame_setup.previous_transforms`.
    PrevTransformMap transforms_cur = prev_transform_map_reserved();
    ModelPathCache model_path_cache;
    UiBackdrops backdrops;  // empty (no GPU objects) until the boot sequence builds them
    gpu::TextureFormat surface_format{gpu::TextureFormatKind::Bgra8UnormSrgb};
    gpu::TextureFormat surface_view_format{gpu::TextureFormatKind::Bgra8Unorm};
    uint32_t loaded_map_id = 0;
    // The defence board's smoothed tower yaw by slot (radians); kept for the life of the state.
    std::array<float, 16> bastion_tower_yaw{};
    float frame_dt = 0.0f;  // seconds, stored by the frame tick
    uint64_t frame_index = 0;
    float drs_countdown = 0.0f;  // seconds before dynamic resolution may step again
    glm::vec3 camera_forward{0.0f, 0.0f, -1.0f};
    bool reset_temporal_history = true;  // also: no instance looks up a previous transform
    PassTiming pass_timing;  // GPU time per pass of the frames, once started (off by default)
    gpu::RenderPassDescriptor frame_pass;  // the descriptor the frame's passes are described in, in turn
    bool shadow_map_cleared = false;
    uint64_t frame_parity = 0;  // the ping-pong half the post chain writes; flips once per world frame
    bool suppress_scenery = false;  // set only by the capture tools: no grass, water or reflection
    // A map whose load failed: logged once and not tried again until the wanted map changes.
    std::optional<uint32_t> failed_map_id;
    bool world_ready = false;  // the boot delivered a world to show
    // A settings change whose pipelines build behind the frames (engine.pipelines.settings_build):
    // applied when they are ready; `superseded`: a newer change came meanwhile, built for next.
    struct SettingsChangeBehind {
        bool waiting = false;
        bool superseded = false;
        // A change made while the world's own build still runs: started once that build ends.
        bool after_world_build = false;
    } settings_behind;

    // Services the settings path calls out to; tests replace them.
    GpuRebuildOps gpu_ops = default_gpu_rebuild_ops();
    Clock clock = system_clock_source();
    SettingsHost settings_host = system_settings_host();
    // The run-time map switch the frame calls (load_map_by_id when empty); tests replace it.
    std::function<Result<OxMap>(LoadedAssets&, const gpu::Device&, const gpu::Queue&, const EnginePipelines&,
                                uint32_t, std::optional<glm::vec2>)>
        load_map;

    // The frame setup's records, registries and reused storage. `initial_view_projection`,
    // `initial_eye` and `camera_forward` above serve it as the previous frame's camera.
    FrameSetupState frame_setup = frame_setup_state_new();
    // The progression markers' reversed guide paths, reused from frame to frame.
    std::vector<glm::vec3> marker_path_scratch;

    EngineState() = default;
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;
    ~EngineState();
};

// Releases every GPU object the state owns (targets, global objects, pipelines, boot textures);
// safe to call twice. The destructor calls it.
void release_engine_state_gpu(EngineState& engine);

}  // namespace zo
