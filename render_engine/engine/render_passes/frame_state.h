// What the frame setup keeps in the engine between frames: the scene build's records, the loaded
// map's draw tables (the meshes live in the loaded assets), reused scratch storage, the history values it reads
// and the injected UI steps.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/engine/render_passes/draw_routines.h"
#include "render_engine/engine/render_passes/frame_plan.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/engine/render_passes/instancing.h"
#include "render_engine/engine/scene/item_preview3d.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/scene_build.h"
#include "render_engine/hud/minimap/overlay_ui.h"

namespace zo {

struct FrameSetupState {
    SceneDrawRecords scene;
    MapDrawTables map_tables;
    bool capture_studio = false;  // set only by the capture tools
    bool capture_preview = false;  // set only by the guardian-preview capture: no hero effects
    // Set only by the capture tools: the showcase stage leaves out the map's objects, content,
    // creatures and world lights; the hidden hero leaves out the hero's own lights and effects.
    bool showcase_stage = false;
    bool hidden_hero = false;
    float previous_clock = 0.0f;
    float smoothed_frame_time = 0.0f;
    PrevTransformMap previous_transforms;  // the last frame's instance transforms; emptied on a history reset
    ItemPreviewColorCache preview_colors;
    FrameUiServices ui_services = default_frame_ui_services();
    // The scene build the frame runs; tests that hand-make the scene's records replace it.
    SceneFrameLights (*scene_build)(EngineState&) = build_scene_draw_lists;
    // Effects the tests push where the build runs its effect emitters; none in the client.
    void (*extra_effects)(EngineState&) = nullptr;
    // Scratch storage, cleared and refilled every frame.
    std::vector<DrawSortEntry> sort_scratch;
    std::vector<ModelInstanceRef> instances;
    std::vector<uint8_t> plain_batches;  // of the main opaque list: no slot of the batch holds a per-draw look
    std::vector<VfxInstance> particle_scratch;
    std::vector<BloodCandidate> blood_scratch;
    // The terrain chunks' light slots of the frame, and their bytes as uploaded. Tests turn the
    // slots off (every chunk on slot 0, every light) to compare the pictures.
    TerrainLightSlots terrain_lights;
    bool terrain_lights_per_chunk = true;
    std::vector<uint8_t> terrain_light_bytes;
    std::vector<UiQuad> ui_quads;
    std::vector<UiItem3dSlot> preview_slots;
    // The grass pass's runs of instances per level of detail (first, end), refilled per batch.
    std::array<std::vector<std::array<uint32_t, 2>>, 3> grass_runs;
    // The last frame plan's lists, handed to the next plan with their storage.
    ModelDrawLists kept_draw_lists;
    std::vector<UiItemPreview> kept_panel_previews, kept_cursor_previews;
    MinimapOverlayScratch minimap_scratch = minimap_overlay_scratch_new();
    float frame_rate = 0.0f;  // the smoothed rate the frame was given, shown under the minimap
};

// Empty lists with their working capacities reserved, so that a normal frame never grows them.
FrameSetupState frame_setup_state_new();

}  // namespace zo
