#include "zo_vfx/vfx_batch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/thread.h"

#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {
namespace {

struct BatchBufferSpec {
    const char* label;
    uint64_t size;
    gpu::BufferUsages usage;
    gpu::Buffer VfxBatchBuffers::*slot;
};
constexpr gpu::BufferUsages kBatchVertexUse = gpu::BufferUsageVertex | gpu::BufferUsageCopyDst;
constexpr gpu::BufferUsages kBatchIndexUse = gpu::BufferUsageIndex | gpu::BufferUsageCopyDst;
constexpr BatchBufferSpec kBatchBuffers[] = {
    {"elf_buff_veil_vbuf", kVfxVertexBufferBytes, kBatchVertexUse, &VfxBatchBuffers::veil_vbuf},
    {"elf_buff_veil_vel_vbuf", kVfxVelocityBufferBytes, kBatchVertexUse, &VfxBatchBuffers::veil_vel_vbuf},
    {"elf_buff_veil_ibuf", kVfxIndexBufferBytes, kBatchIndexUse, &VfxBatchBuffers::veil_ibuf},
    {"elf_buff_add_vbuf", kVfxVertexBufferBytes, kBatchVertexUse, &VfxBatchBuffers::add_vbuf},
    {"elf_buff_add_vel_vbuf", kVfxVelocityBufferBytes, kBatchVertexUse, &VfxBatchBuffers::add_vel_vbuf},
    {"elf_buff_add_ibuf", kVfxIndexBufferBytes, kBatchIndexUse, &VfxBatchBuffers::add_ibuf},
};

void batch_reserve_layer(VfxLayer& layer, SkillBatchSplit& order, size_t vertices, size_t indices) {
    layer.vertices.reserve(vertices);
    layer.velocities.reserve(vertices);
    layer.indices.reserve(indices);
    order.indices.reserve(indices);
    order.file_of_triangle.reserve(indices / 3);
}

void batch_fill_layer_velocity(VfxLayer& layer, uint32_t mark, glm::vec3 centre, glm::vec3 base, float swirl, float radial) {
    if (layer.velocities.size() < layer.vertices.size()) layer.velocities.resize(layer.vertices.size(), glm::vec3(0.0f));
    for (size_t i = mark; i < layer.vertices.size(); ++i) {
        const glm::vec3 p = layer.vertices[i].pos_ws;
        const float dx = p.x - centre.x, dz = p.z - centre.z;
        const float d2 = dx * dx + dz * dz;
        const float s = d2 > 0.0001f ? radial / std::sqrt(d2) : 0.0f;
        layer.velocities[i] = {base.x + s * dx - swirl * dz, base.y, base.z + s * dz + swirl * dx};
    }
}

template <typename T>
std::span<const uint8_t> batch_bytes(std::span<const T> items) {
    return {reinterpret_cast<const uint8_t*>(items.data()), items.size_bytes()};
}

struct BatchLayerGpu {
    VfxLayer& layer;
    SkillBatchSplit& order;
    std::array<VfxDrawRange, kSkillShaderFileCount>& ranges;
    uint32_t& draw_count;
    gpu::Buffer vbuf, vel, ibuf;
};

Status batch_upload_layer(BatchLayerGpu l, const gpu::Queue& queue) {
    if (l.layer.indices.empty() || l.layer.vertices.empty()) return {};
    vfx_layer_validate(l.layer);
    if (l.layer.indices.empty()) return {};
    split_skill_triangles(l.layer.vertices, l.layer.indices, l.order);
    for (uint32_t g = 0; g < kSkillShaderFileCount; ++g)
        l.ranges[g] = {l.order.ranges[g].first, l.order.ranges[g].first + l.order.ranges[g].count};
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(l.order.indices.size(), kVfxLayerMaxIndices));
    Status st = gpu::queue_write_buffer(queue, l.vbuf, 0, batch_bytes(std::span<const VfxVertex>(l.layer.vertices)));
    if (st) st = gpu::queue_write_buffer(queue, l.vel, 0, batch_bytes(std::span<const glm::vec3>(l.layer.velocities)));
    if (st)
        st = gpu::queue_write_buffer(queue, l.ibuf, 0,
                                     batch_bytes(std::span<const uint32_t>(l.order.indices).first(count)));
    if (!st) {
        // Half-written buffers are not drawn.
        l.ranges = {};
        return st;
    }
    l.draw_count = count;
    return {};
}

void batch_draw_layer(gpu::RenderPass& pass, const std::array<gpu::RenderPipeline, 3>& pipelines, gpu::BindGroup global_group,
                gpu::BindGroup skill_group, gpu::Buffer vbuf, gpu::Buffer vel, gpu::Buffer ibuf,
                const std::array<VfxDrawRange, kSkillShaderFileCount>& ranges, uint32_t draw_count) {
    if (draw_count == 0) return;
    gpu::set_bind_group(pass, 0, global_group);
    gpu::set_bind_group(pass, 1, skill_group);
    gpu::set_vertex_buffer(pass, 0, vbuf);
    gpu::set_vertex_buffer(pass, 1, vel);
    gpu::set_index_buffer(pass, ibuf, gpu::IndexFormat::Uint32);
    for (uint32_t g = 0; g < kSkillShaderFileCount; ++g) {
        const VfxDrawRange r = ranges[g];
        const uint32_t end = std::min(r.end, draw_count);
        if (r.start >= end) continue;
        gpu::set_pipeline(pass, pipelines[g]);
        gpu::draw_indexed(pass, end - r.start, 1, r.start, 0, 0);
    }
}

}  // namespace

Result<VfxBatch> vfx_batch_new(const gpu::Device& device) {
    VfxBatch batch;
    batch_reserve_layer(batch.veil, batch.veil_order, 8192, 24576);
    batch_reserve_layer(batch.add, batch.add_order, 12288, 36864);
    batch.timed_fx.reserve(256);  // the timed effects a batch holds before its list grows
    auto release_buffers = [&] { vfx_batch_release(device, batch); };
    for (const auto& spec : kBatchBuffers) {
        gpu::BufferDescriptor d;
        d.label = spec.label;
        d.size = spec.size;
        d.usage = spec.usage;
        auto buffer = gpu::create_buffer(device, d);
        if (!buffer) {
            release_buffers();
            return forward_error(std::move(buffer.error()));
        }
        batch.buffers.*spec.slot = *buffer;
    }
    return batch;
}

struct SkillTextureLoad {
    SkillLayerMask wanted = 0;  // the layers it prepares
    std::atomic<bool> done{false};
    std::optional<Result<std::vector<SkillLayerImage>>> layers;  // written by the thread before `done`
    ThreadHandle thread;
};

namespace {

constexpr std::string_view kSkillArrayFailure = "Could not create the skill texture array";

// Waits for a load still running and drops what it prepared.
void drop_skill_load(VfxBatch& batch) {
    if (!batch.skill_load) return;
    join_thread(batch.skill_load->thread);
    batch.skill_load.reset();
}

// The painted array in place of whatever the batch holds (the placeholder, or nothing).
Status install_skill_array(const gpu::Device& device, Result<SkillTextureArray> made, VfxBatch& batch) {
    if (!made) return std::unexpected(error_with_context(std::string(kSkillArrayFailure), std::move(made.error())));
    release_skill_texture_array(device, batch.skill_textures);
    batch.skill_textures = *made;
    batch.skill_placeholder = false;
    return {};
}

}  // namespace

Status vfx_batch_make_skill_textures(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                     gpu::BindGroupLayout skill_tex_bgl, VfxBatch& batch) {
    if (!batch.skill_placeholder && batch.skill_textures.layers == kAllSkillLayers) return {};
    drop_skill_load(batch);
    return install_skill_array(device, create_skill_texture_array(device, queue, packs, skill_tex_bgl), batch);
}

void vfx_batch_release_skill_textures(const gpu::Device& device, VfxBatch& batch) {
    drop_skill_load(batch);
    release_skill_texture_array(device, batch.skill_textures);
    batch.skill_placeholder = false;
    batch.skill_layers_read = 0;
}

Result<SkillTextureStep> vfx_batch_follow_skill_textures(const gpu::Device& device, const gpu::Queue& queue,
                                                         const PackSet* packs, gpu::BindGroupLayout skill_tex_bgl,
                                                         VfxBatch& batch, uint64_t now_ns) {
    const SkillLayerMask read = std::exchange(batch.skill_layers_read, 0);
    for (uint32_t l = 0; l < kSkillLayerCount; ++l)
        if (read & (SkillLayerMask{1} << l)) batch.skill_layer_read_ns[l] = now_ns;
    if (!batch.skill_textures.texture) {
        auto placeholder = create_skill_placeholder_array(device, queue, skill_tex_bgl);
        if (!placeholder)
            return std::unexpected(error_with_context(std::string(kSkillArrayFailure), std::move(placeholder.error())));
        batch.skill_textures = *placeholder;
        batch.skill_placeholder = true;
        return SkillTextureStep::Placeholder;
    }
    if (batch.skill_load) {
        if (!batch.skill_load->done.load(std::memory_order_acquire)) return SkillTextureStep::None;
        const std::shared_ptr<SkillTextureLoad> load = std::exchange(batch.skill_load, nullptr);
        join_thread(load->thread);
        Result<std::vector<SkillLayerImage>>& layers = *load->layers;
        if (!layers)
            return std::unexpected(error_with_context(std::string(kSkillArrayFailure), std::move(layers.error())));
        const SkillLayerMask added = load->wanted & ~(batch.skill_placeholder ? 0 : batch.skill_textures.layers);
        if (auto st = install_skill_array(device, upload_skill_texture_array(device, queue, *layers, skill_tex_bgl), batch);
            !st)
            return std::unexpected(std::move(st.error()));
        // A layer that came is held a while from here, even for an effect already gone.
        for (uint32_t l = 0; l < kSkillLayerCount; ++l)
            if (added & (SkillLayerMask{1} << l)) batch.skill_layer_read_ns[l] = std::max(batch.skill_layer_read_ns[l], now_ns);
        return SkillTextureStep::Painted;
    }
    // What is wanted: the layers read now, and those held that some frame read within the idle time.
    const SkillLayerMask held = batch.skill_placeholder ? 0 : batch.skill_textures.layers;
    SkillLayerMask wanted = read;
    for (uint32_t l = 0; l < kSkillLayerCount; ++l) {
        const uint64_t at = batch.skill_layer_read_ns[l];
        if ((held & (SkillLayerMask{1} << l)) && !(now_ns > at && now_ns - at >= kSkillLayersIdleNs))
            wanted |= SkillLayerMask{1} << l;
    }
    if (wanted == held) return SkillTextureStep::None;
    if (wanted == 0) {
        auto placeholder = create_skill_placeholder_array(device, queue, skill_tex_bgl);
        if (!placeholder)
            return std::unexpected(error_with_context(std::string(kSkillArrayFailure), std::move(placeholder.error())));
        release_skill_texture_array(device, batch.skill_textures);
        batch.skill_textures = *placeholder;
        batch.skill_placeholder = true;
        return SkillTextureStep::Idle;
    }
    // Layers come or go: the array is made again with those wanted, off the drawing thread.
    auto load = std::make_shared<SkillTextureLoad>();
    load->wanted = wanted;
    const uint32_t workers = skill_layer_worker_count(std::thread::hardware_concurrency());
    auto thread = spawn_named_thread("zo-skill-tex", 0, [load, packs, workers, wanted] {
        load->layers = load_skill_layers(packs, workers, wanted);
        load->done.store(true, std::memory_order_release);
    });
    if (!thread) {
        // Without a thread of its own the load runs here, as the boot's does.
        auto layers = load_skill_layers(packs, workers, wanted);
        if (!layers)
            return std::unexpected(error_with_context(std::string(kSkillArrayFailure), std::move(layers.error())));
        if (auto st = install_skill_array(device, upload_skill_texture_array(device, queue, *layers, skill_tex_bgl), batch);
            !st)
            return std::unexpected(std::move(st.error()));
        return SkillTextureStep::Painted;
    }
    load->thread = std::move(*thread);
    batch.skill_load = std::move(load);
    return SkillTextureStep::LoadStarted;
}

void vfx_batch_release(const gpu::Device& device, VfxBatch& batch) {
    for (const auto& spec : kBatchBuffers)
        if (batch.buffers.*spec.slot) gpu::release(device, batch.buffers.*spec.slot);
    batch.buffers = {};
    vfx_batch_release_skill_textures(device, batch);
}

void vfx_batch_reset(VfxBatch& batch) {
    for (VfxLayer* layer : {&batch.veil, &batch.add}) {
        layer->vertices.clear();
        layer->velocities.clear();
        layer->indices.clear();
    }
    batch.veil_order.indices.clear();
    batch.add_order.indices.clear();
    batch.veil_ranges = {};
    batch.add_ranges = {};
    batch.veil_draw_count = 0;
    batch.add_draw_count = 0;
}

void vfx_batch_fill_velocity(VfxBatch& batch, uint32_t veil_mark, uint32_t add_mark, glm::vec3 centre,
                             glm::vec3 base_velocity, float swirl, float radial_speed) {
    batch_fill_layer_velocity(batch.veil, veil_mark, centre, base_velocity, swirl, radial_speed);
    batch_fill_layer_velocity(batch.add, add_mark, centre, base_velocity, swirl, radial_speed);
}

void push_wisp_trail(VfxBatch& batch, std::span<const glm::vec3> points, glm::vec3 eye, float width,
                     float phase_source, glm::vec3 colour, float veil_alpha, float add_alpha) {
    if (points.size() < 2 || !(veil_alpha > 0.005f)) return;
    const float phase = std::abs(phase_source) + 0.5f;  // positive: never read as a closed ring
    constexpr float kShadowSmokeStyle = 30.0f;
    push_3d_swing_trail(batch.veil, points, eye, width, kShadowSmokeStyle, phase, glm::vec4(colour, veil_alpha));
    if (add_alpha > 0.005f)
        push_3d_swing_trail(batch.add, points, eye, 0.9f * width, kShadowSmokeStyle, phase,
                            glm::vec4(1.08f * colour, add_alpha));
}

void vfx_layer_validate(VfxLayer& layer) {
    if (layer.vertices.size() > kVfxLayerMaxVertices) layer.vertices.resize(kVfxLayerMaxVertices);
    layer.velocities.resize(layer.vertices.size(), glm::vec3(0.0f));
    const size_t vertex_count = layer.vertices.size();
    std::vector<uint32_t>& idx = layer.indices;
    const size_t triangles = idx.size() / 3;
    // Whole triangles are kept in place up to the first one that must go; from there the rest are
    // moved down (the write position never passes the read position).
    size_t t = 0;
    for (; t < triangles && 3 * t + 3 <= kVfxLayerMaxIndices; ++t)
        if (idx[3 * t] >= vertex_count || idx[3 * t + 1] >= vertex_count || idx[3 * t + 2] >= vertex_count) break;
    size_t kept = 3 * t;
    for (; t < triangles && kept + 3 <= kVfxLayerMaxIndices; ++t) {
        const uint32_t a = idx[3 * t], b = idx[3 * t + 1], c = idx[3 * t + 2];
        if (a >= vertex_count || b >= vertex_count || c >= vertex_count) continue;
        idx[kept] = a;
        idx[kept + 1] = b;
        idx[kept + 2] = c;
        kept += 3;
    }
    idx.resize(kept);
}

Status vfx_batch_upload(VfxBatch& batch, const gpu::Queue& queue) {
    const VfxBatchBuffers& b = batch.buffers;
    Status veil = batch_upload_layer({batch.veil, batch.veil_order, batch.veil_ranges, batch.veil_draw_count, b.veil_vbuf,
                                b.veil_vel_vbuf, b.veil_ibuf},
                               queue);
    Status add = batch_upload_layer(
        {batch.add, batch.add_order, batch.add_ranges, batch.add_draw_count, b.add_vbuf, b.add_vel_vbuf, b.add_ibuf},
        queue);
    if (batch.veil_draw_count > 0) batch.skill_layers_read |= batch.veil_order.layers_read;
    if (batch.add_draw_count > 0) batch.skill_layers_read |= batch.add_order.layers_read;
    if (!veil) return veil;
    return add;
}

void vfx_batch_draw(const VfxBatch& batch, gpu::RenderPass& pass, const std::array<gpu::RenderPipeline, 3>& veil,
                    const std::array<gpu::RenderPipeline, 3>& additive, gpu::BindGroup global_group) {
    const VfxBatchBuffers& b = batch.buffers;
    const gpu::BindGroup skill = batch.skill_textures.bind_group;
    if (!skill) return;  // the textures are made with the world; nothing draws effects before it
    batch_draw_layer(pass, veil, global_group, skill, b.veil_vbuf, b.veil_vel_vbuf, b.veil_ibuf, batch.veil_ranges,
               batch.veil_draw_count);
    batch_draw_layer(pass, additive, global_group, skill, b.add_vbuf, b.add_vel_vbuf, b.add_ibuf, batch.add_ranges,
               batch.add_draw_count);
}

}  // namespace zo
