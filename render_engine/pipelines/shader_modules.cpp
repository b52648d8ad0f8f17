#include "render_engine/pipelines/shader_modules.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/embedded.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/pipelines/pipeline_jobs.h"

#define ZO_SHADER_ENTRY(stem, entry) ZO_DECLARE_EMBEDDED(zo_spv_##stem##_##entry)
#include "engine_shader_entries.inc"
#undef ZO_SHADER_ENTRY

namespace zo {

namespace {

struct EmbeddedEntryRecord {
    std::string_view source;
    std::string_view entry;
    const unsigned char* const* data;
    const size_t* size;
};

const EmbeddedEntryRecord kEmbeddedEntries[] = {
#define ZO_SHADER_ENTRY(stem, entry) {#stem, #entry, &zo_spv_##stem##_##entry, &zo_spv_##stem##_##entry##_size},
#include "engine_shader_entries.inc"
#undef ZO_SHADER_ENTRY
};

}  // namespace

const std::array<ShaderModuleInfo, kShaderModuleCount> kShaderModules = {{
    {"sh_terrain_pbr", "shaders/world/terrain_pbr.wgsl", "terrain_pbr"},
    {"sh_model_pbr_excellent", "shaders/world/model_pbr_excellent.wgsl", "model_pbr_excellent"},
    {"sh_grass_3d", "shaders/world/grass_3d.wgsl", "grass_3d"},
    {"sh_water_river", "shaders/world/water_river.wgsl", "water_river"},
    {"sh_water_frozen_river", "shaders/world/water_frozen_river.wgsl", "water_frozen_river"},
    {"sh_vfx_particles", "shaders/vfx/vfx_particles.wgsl", "vfx_particles"},
    {"sh_fire_particles", "shaders/vfx/fire_particles.wgsl", "fire_particles"},
    {"sh_move_target", "shaders/vfx/move_target.wgsl", "move_target"},
    {"sh_post_aces_cas", "shaders/post/post_aces_cas.wgsl", "post_aces_cas"},
    {"sh_hud_ui", "shaders/ui/hud_ui.wgsl", "hud_ui"},
    {"sh_ui_item_3d", "shaders/ui/ui_item_3d.wgsl", "ui_item_3d"},
    {"sh_skill_seals_and_ribbons", "shaders/skills/seals_and_ribbons.wgsl", "seals_and_ribbons"},
    {"sh_skill_blades_and_relics", "shaders/skills/blades_and_relics.wgsl", "blades_and_relics"},
    {"sh_skill_cataclysms_and_volumes", "shaders/skills/cataclysms_and_volumes.wgsl", "cataclysms_and_volumes"},
    {"sh_atmos_sandstorm_3d", "shaders/atmosphere/sandstorm_3d.wgsl", "sandstorm_3d"},
    {"sh_atmos_blizzard_snow_3d", "shaders/atmosphere/blizzard_snow_3d.wgsl", "blizzard_snow_3d"},
    {"sh_atmos_clouds_3d", "shaders/atmosphere/clouds_3d.wgsl", "clouds_3d"},
    {"sh_atmos_ground_fog_3d", "shaders/atmosphere/ground_fog_3d.wgsl", "ground_fog_3d"},
}};

std::vector<EmbeddedShaderEntry> embedded_shader_entries(size_t slot) {
    if (slot >= kShaderModules.size()) return {};
    return embedded_shader_entries_of(kShaderModules[slot].source);
}

std::vector<EmbeddedShaderEntry> embedded_shader_entries_of(std::string_view source) {
    std::vector<EmbeddedShaderEntry> out;
    for (const auto& e : kEmbeddedEntries)
        if (e.source == source) out.push_back({e.entry, embedded_bytes(*e.data, *e.size)});
    return out;
}

gpu::ShaderModule shader_entry(const EngineShaderModule& module, std::string_view entry) {
    for (const auto& [name, handle] : module.entries)
        if (name == entry) return handle;
    raise_internal_fault(fmt::format("{}: no entry point {}", module.label, entry));
}

Result<EngineShaderModule> create_embedded_shader_module(const gpu::Device& device, std::string_view label,
                                                         std::string_view source) {
    EngineShaderModule m;
    m.label = std::string(label);
    for (const auto& e : kEmbeddedEntries) {
        if (e.source != source) continue;
        auto handle = gpu::create_shader_module(device, {m.label, embedded_bytes(*e.data, *e.size)});
        if (!handle) {
            release_engine_shader_module(device, m);
            return forward_error(handle.error());
        }
        m.entries.emplace_back(std::string(e.entry), *handle);
    }
    if (m.entries.empty()) return make_error(fmt::format("{}: no embedded entry points", m.label));
    return m;
}

Result<EngineShaderModule> create_engine_shader_module(const gpu::Device& device, size_t slot) {
    if (slot >= kShaderModules.size()) return make_error(fmt::format("shader module slot {} out of range", slot));
    return create_embedded_shader_module(device, kShaderModules[slot].label, kShaderModules[slot].source);
}

void release_engine_shader_module(const gpu::Device& device, EngineShaderModule& module) {
    for (auto& [name, handle] : module.entries) gpu::release(device, handle);
    module.entries.clear();
}

void compile_shader_module_job(const ShaderCompileJob& job) {
    auto& ctx = *job.context;
    auto module = create_engine_shader_module(ctx.device, job.module);
    if (!module) raise_internal_fault(fmt::format("{}: {}", kShaderModules[job.module].label, error_text(module.error())));
    const uint64_t n = ctx.completed.fetch_add(1) + 1;
    if (ctx.progress) {
        const uint32_t value = static_cast<uint32_t>(std::min<uint64_t>(35 + n * 100 / 18, 135));
        set_boot_progress(*ctx.progress, 0, value, fmt::format(fmt::runtime(kPreparingShadersTemplate), n));
    }
    ShaderModuleSlot& slot = *job.slot;
    std::lock_guard lock(slot.mutex);
    if (slot.poisoned) raise_internal_fault("shader module slot poisoned");
    if (slot.module) release_engine_shader_module(ctx.device, *slot.module);
    slot.module = std::move(*module);
}

EngineShaderModule take_shader_module(std::span<ShaderModuleSlot> slots, size_t index, std::string_view label) {
    if (index >= slots.size()) raise_internal_fault(fmt::format("shader module slot {} out of range: {}", index, label));
    ShaderModuleSlot& slot = slots[index];
    std::lock_guard lock(slot.mutex);
    if (slot.poisoned) raise_internal_fault("shader module slot poisoned");
    if (!slot.module) raise_internal_fault(std::string(label));
    EngineShaderModule m = std::move(*slot.module);
    slot.module.reset();
    return m;
}

std::vector<EngineShaderModule> compile_boot_shader_modules(const gpu::Device& device, BootProgress* progress) {
    std::array<ShaderModuleSlot, kShaderModuleCount> slots;
    ShaderCompileContext ctx;
    ctx.device = device;
    ctx.progress = progress;
    std::vector<PipelineJob> jobs;
    for (size_t i = 0; i < kShaderModuleCount; ++i)
        jobs.emplace_back([job = ShaderCompileJob{&slots[i], &ctx, i}] { compile_shader_module_job(job); });
    run_pipeline_jobs(pipeline_worker_cap(), std::move(jobs));
    std::vector<EngineShaderModule> out;
    out.reserve(kShaderModuleCount);
    for (size_t i = 0; i < kShaderModuleCount; ++i) out.push_back(take_shader_module(slots, i, kShaderModules[i].label));
    return out;
}

std::vector<EngineShaderModule> compile_shader_modules_in_order(const gpu::Device& device,
                                                                std::span<const size_t> slots) {
    std::vector<EngineShaderModule> out(kShaderModuleCount);
    for (size_t slot : slots) {
        auto module = create_engine_shader_module(device, slot);
        if (!module) {
            release_engine_shader_modules(device, out);
            raise_internal_fault(fmt::format("{}: {}", kShaderModules[slot].label, error_text(module.error())));
        }
        out[slot] = std::move(*module);
    }
    return out;
}

void release_engine_shader_modules(const gpu::Device& device, std::vector<EngineShaderModule>& modules) {
    for (auto& m : modules) release_engine_shader_module(device, m);
}

}  // namespace zo
