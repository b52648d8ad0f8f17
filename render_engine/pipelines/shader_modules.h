// The engine's 18 shader modules: their fixed slots, labels and asset paths, compiled at boot as
// parallel jobs that advance the loading bar (35 to 135), and one after another in rebuilds. A
// module is the group of its entry points, each compiled from the module's GLSL source with its own
// define and embedded as SPIR-V; the GPU layer holds one module per entry point, all carrying the
// module's label. Pack archives may hold the original source paths; they are never compiled (no
// compiler for that language exists here): the embedded SPIR-V is always used.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/result.h"

namespace zo {

struct BootProgress;

inline constexpr size_t kShaderModuleCount = 18;
inline constexpr std::string_view kPreparingShadersTemplate = "Preparing GPU shaders ({}/18)...";

struct ShaderModuleInfo {
    std::string_view label;       // "sh_terrain_pbr": the GPU label and the fault message
    std::string_view asset_path;  // where the packs would hold its source
    std::string_view source;      // the embedded source's stem
};
extern const std::array<ShaderModuleInfo, kShaderModuleCount> kShaderModules;

enum ShaderModuleSlotIndex : size_t {
    kShTerrainPbr = 0,
    kShModelPbrExcellent = 1,
    kShGrass3d = 2,
    kShWaterRiver = 3,
    kShWaterFrozenRiver = 4,
    kShVfxParticles = 5,
    kShFireParticles = 6,
    kShMoveTarget = 7,
    kShPostAcesCas = 8,
    kShHudUi = 9,
    kShUiItem3d = 10,
    kShSkillSealsAndRibbons = 11,
    kShSkillBladesAndRelics = 12,
    kShSkillCataclysmsAndVolumes = 13,
    kShAtmosSandstorm3d = 14,
    kShAtmosBlizzardSnow3d = 15,
    kShAtmosClouds3d = 16,
    kShAtmosGroundFog3d = 17,
};

// The embedded SPIR-V of each entry point of a module.
struct EmbeddedShaderEntry {
    std::string_view entry;
    std::span<const uint8_t> spirv;
};
std::vector<EmbeddedShaderEntry> embedded_shader_entries(size_t slot);
// The same for a source outside the 18 modules (by its source name, e.g. "hud_ui_looks").
std::vector<EmbeddedShaderEntry> embedded_shader_entries_of(std::string_view source);

struct EngineShaderModule {
    std::string label;
    std::vector<std::pair<std::string, gpu::ShaderModule>> entries;
};
// The GPU module holding `entry`; an entry the module lacks is an internal fault.
gpu::ShaderModule shader_entry(const EngineShaderModule& module, std::string_view entry);
Result<EngineShaderModule> create_engine_shader_module(const gpu::Device& device, size_t slot);
// A module from any embedded source stem (the minimap's "hud_minimap", outside the 18), labelled
// `label`; a stem without embedded entry points is an error.
Result<EngineShaderModule> create_embedded_shader_module(const gpu::Device& device, std::string_view label,
                                                         std::string_view source);
void release_engine_shader_module(const gpu::Device& device, EngineShaderModule& module);

// ---- the boot build's compile jobs -----------------------------------------------------------

struct ShaderModuleSlot {
    std::mutex mutex;
    bool poisoned = false;
    std::optional<EngineShaderModule> module;
};

struct ShaderCompileContext {
    gpu::Device device;
    std::atomic<uint64_t> completed{0};
    BootProgress* progress = nullptr;  // none in the headless tool modes
};

struct ShaderCompileJob {
    ShaderModuleSlot* slot = nullptr;
    ShaderCompileContext* context = nullptr;
    size_t module = 0;  // slot of the module table
};

// Compiles one module, reports "Preparing GPU shaders (n/18)..." and stores it in the job's slot.
void compile_shader_module_job(const ShaderCompileJob& job);
// Moves the module out of its slot; an empty slot faults with exactly `label`.
EngineShaderModule take_shader_module(std::span<ShaderModuleSlot> slots, size_t index, std::string_view label);

// The 18 modules compiled as parallel jobs (boot), or the listed ones in order on the calling
// thread (rebuilds).
std::vector<EngineShaderModule> compile_boot_shader_modules(const gpu::Device& device, BootProgress* progress);
std::vector<EngineShaderModule> compile_shader_modules_in_order(const gpu::Device& device,
                                                                std::span<const size_t> slots);
void release_engine_shader_modules(const gpu::Device& device, std::vector<EngineShaderModule>& modules);

}  // namespace zo
