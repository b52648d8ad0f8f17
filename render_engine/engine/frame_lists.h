// The CPU-side lists refilled every frame. They are created once, empty, with their capacities
// reserved, so that a normal frame never grows them; the reserved sizes of the particle lists equal
// the instance counts of their GPU buffers (the fire list starts smaller and grows on demand).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "render_engine/pipelines/shader_interface.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// The fire, swim-wake and atmosphere streams share the particle record's 48-byte layout.
using WorldFireIn = VfxInstance;
using SwimWakeInst = VfxInstance;
using AtmosInstance = VfxInstance;

// A frame-setup scratch record of N bytes. Least form: the frame-setup issue replaces each with its
// own record of the same size.
template <size_t N>
using FrameScratchRecord = std::array<std::byte, N>;

inline constexpr size_t kReservedModelDrawSlots = 2048;
inline constexpr size_t kReservedBoneMatrices = 12288;  // 64 poses of 192 bones
inline constexpr size_t kReservedAlphaParticles = 2048;
inline constexpr size_t kReservedAdditiveParticles = 8192;
inline constexpr size_t kReservedFireParticles = 2048;
inline constexpr size_t kReservedSwimWakes = 1024;
inline constexpr size_t kReservedAtmosInstances = 2560;
// Only this many extra lights are ever copied into the frame.
inline constexpr size_t kMaxExtraLights = 64;

// One shared idle pose of the placed objects: a mesh in one of its four variants.
struct PropPoseEntry {
    uint64_t mesh_hash = 0;
    uint8_t variant = 0;  // placement index modulo 4
    uint32_t palette_offset = 0;  // pose slot in bone_matrices
};
inline constexpr size_t kReservedPropPoses = 256;

struct FrameLists {
    std::vector<ModelDrawSlot> model_draw_slots;
    std::vector<glm::mat4> bone_matrices;  // the skinning palette
    std::vector<PosePaletteEntry> pose_cache;
    std::vector<PropPoseEntry> prop_poses;
    std::vector<PropPoseEntry> prop_poses_prev;  // the last frame's, for motion vectors
    std::vector<VfxInstance> alpha_particles;
    std::vector<VfxInstance> additive_particles;
    std::vector<WorldFireIn> fire_particles;
    std::vector<SwimWakeInst> swim_wakes;
    std::vector<AtmosInstance> atmos_sandstorm;
    std::vector<AtmosInstance> atmos_blizzard;
    std::vector<AtmosInstance> atmos_clouds;
    std::vector<AtmosInstance> atmos_fog;
    // The passes' own lights in the order they ran: map objects, actors, map content.
    std::vector<PointLightGpu> extra_lights;
    // The frame setup's scratch lists, in its order.
    std::vector<FrameScratchRecord<24>> scratch_a0;
    std::vector<FrameScratchRecord<24>> scratch_a1;
    std::vector<FrameScratchRecord<24>> scratch_b;
    std::vector<FrameScratchRecord<48>> scratch_c;
    std::vector<FrameScratchRecord<16>> scratch_d;
    std::vector<FrameScratchRecord<36>> scratch_e;
    std::vector<FrameScratchRecord<16>> scratch_f;
    std::vector<FrameScratchRecord<20>> scratch_g;
    std::vector<FrameScratchRecord<32>> scratch_h;
    std::vector<FrameScratchRecord<56>> scratch_i;
    std::vector<FrameScratchRecord<40>> scratch_j;
};

// Empty lists with the boot's reserved capacities.
FrameLists frame_lists_with_reserved_capacity();

}  // namespace zo
