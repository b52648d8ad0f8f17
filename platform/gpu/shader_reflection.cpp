// What a SPIR-V module declares: its entry points (always read, a few words per module) and, when
// pipelines are checked, the bindings each entry point uses, compared with the pipeline layout.
#include <cstring>

#include <fmt/format.h>
#include <spirv_cross_c.h>

#include "platform/gpu/gpu_internal.h"

namespace zo::gpu {

Result<std::vector<ShaderEntryPoint>> spirv_entry_points(std::span<const uint32_t> words) {
    constexpr uint32_t kOpEntryPoint = 15, kOpFunction = 54;
    std::vector<ShaderEntryPoint> out;
    size_t i = 5;  // after the header
    while (i < words.size()) {
        uint32_t count = words[i] >> 16, op = words[i] & 0xFFFFu;
        if (count == 0 || i + count > words.size()) return make_error("malformed SPIR-V instruction stream");
        if (op == kOpFunction) break;  // entry points are declared before any function
        if (op == kOpEntryPoint && count >= 4) {
            const char* text = reinterpret_cast<const char*>(&words[i + 3]);
            size_t max = size_t{count - 3} * 4;
            size_t len = strnlen(text, max);
            if (len == max) return make_error("malformed SPIR-V entry point name");
            ShaderEntryPoint e;
            e.name.assign(text, len);
            switch (words[i + 1]) {
                case 0: e.stage = ShaderStageVertex; break;
                case 4: e.stage = ShaderStageFragment; break;
                case 5: e.stage = ShaderStageCompute; break;
                default: i += count; continue;  // stages the layer does not run
            }
            out.push_back(std::move(e));
        }
        i += count;
    }
    return out;
}

std::vector<uint32_t> spirv_spec_ids(std::span<const uint32_t> words) {
    constexpr uint32_t kOpDecorate = 71, kOpFunction = 54, kDecorationSpecId = 1;
    std::vector<uint32_t> out;
    size_t i = 5;
    while (i < words.size()) {
        uint32_t count = words[i] >> 16, op = words[i] & 0xFFFFu;
        if (count == 0 || i + count > words.size() || op == kOpFunction) break;  // decorations precede functions
        if (op == kOpDecorate && count >= 4 && words[i + 2] == kDecorationSpecId) out.push_back(words[i + 3]);
        i += count;
    }
    return out;
}

namespace {

std::string_view stage_name(ShaderStage s) {
    return s == ShaderStageVertex ? "vertex" : s == ShaderStageFragment ? "fragment" : "compute";
}

TextureFormat storage_format(SpvImageFormat f) {
    switch (f) {
        case SpvImageFormatRgba32f: return TextureFormat::Rgba32Float;
        case SpvImageFormatRgba16f: return TextureFormat::Rgba16Float;
        case SpvImageFormatR32f: return TextureFormat::R32Float;
        case SpvImageFormatRgba8: return TextureFormat::Rgba8Unorm;
        case SpvImageFormatRg32f: return TextureFormat::Rg32Float;
        case SpvImageFormatRg16f: return TextureFormat::Rg16Float;
        case SpvImageFormatR16f: return TextureFormat::R16Float;
        case SpvImageFormatRgb10A2: return TextureFormat::Rgb10a2Unorm;
        case SpvImageFormatRg8: return TextureFormat::Rg8Unorm;
        case SpvImageFormatR8: return TextureFormat::R8Unorm;
        case SpvImageFormatR32ui: return TextureFormat::R32Uint;
        default: return TextureFormat::Undefined;
    }
}

TextureViewDimension view_dimension(SpvDim dim, bool arrayed) {
    switch (dim) {
        case SpvDim1D: return TextureViewDimension::D1;
        case SpvDim2D: return arrayed ? TextureViewDimension::D2Array : TextureViewDimension::D2;
        case SpvDim3D: return TextureViewDimension::D3;
        case SpvDimCube: return arrayed ? TextureViewDimension::CubeArray : TextureViewDimension::Cube;
        default: return TextureViewDimension::Undefined;
    }
}

struct Context {
    spvc_context ctx = nullptr;
    ~Context() {
        if (ctx) spvc_context_destroy(ctx);
    }
};

// The detail of one mismatch between a shader resource and its layout entry, or empty.
std::string compare(spvc_compiler comp, spvc_resource_type kind, const spvc_reflected_resource& res,
                    const BindGroupLayoutEntry& e, ShaderStage stage, std::vector<BindingMinSize>& sizes, uint32_t set) {
    spvc_type type = spvc_compiler_get_type_handle(comp, res.type_id);
    if (spvc_type_get_num_array_dimensions(type) != 0) return "arrays of resources are not supported";
    if (!(e.visibility & stage)) return fmt::format("the layout does not make it visible to the {} stage", stage_name(stage));
    switch (kind) {
        case SPVC_RESOURCE_TYPE_UNIFORM_BUFFER:
        case SPVC_RESOURCE_TYPE_STORAGE_BUFFER: {
            bool uniform = kind == SPVC_RESOURCE_TYPE_UNIFORM_BUFFER;
            if (e.kind != BindingKind::Buffer || (e.buffer.type == BufferBindingType::Uniform) != uniform)
                return fmt::format("the shader declares a {} buffer, the layout does not", uniform ? "uniform" : "storage");
            size_t size = 0;
            spvc_type block = spvc_compiler_get_type_handle(comp, res.base_type_id);
            if (spvc_compiler_get_declared_struct_size(comp, block, &size) != SPVC_SUCCESS) size = 0;
            if (e.buffer.min_binding_size != 0 && e.buffer.min_binding_size < size)
                return fmt::format("the layout's minimum size {} is below the shader's {} bytes", e.buffer.min_binding_size, size);
            if (size) sizes.push_back({set, e.binding, size});
            return {};
        }
        case SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS:
            if (e.kind != BindingKind::Sampler) return "the shader declares a sampler, the layout does not";
            return {};
        case SPVC_RESOURCE_TYPE_SEPARATE_IMAGE:
        case SPVC_RESOURCE_TYPE_STORAGE_IMAGE: {
            bool storage = kind == SPVC_RESOURCE_TYPE_STORAGE_IMAGE;
            if (e.kind != (storage ? BindingKind::StorageTexture : BindingKind::Texture))
                return fmt::format("the shader declares a {} texture, the layout does not", storage ? "storage" : "sampled");
            auto dim = view_dimension(spvc_type_get_image_dimension(type), spvc_type_get_image_arrayed(type));
            auto want = storage ? e.storage_texture.view_dimension : e.texture.view_dimension;
            if (dim != want) return "the texture dimension differs from the layout's";
            if (storage) {
                auto f = storage_format(spvc_type_get_image_storage_format(type));
                if (f != TextureFormat::Undefined && f != e.storage_texture.format)
                    return fmt::format("the shader's storage format {} differs from the layout's {}", format_name(f),
                                       format_name(e.storage_texture.format));
                return {};
            }
            if (bool(spvc_type_get_image_multisampled(type)) != e.texture.multisampled)
                return "multisampling differs from the layout's";
            auto base = spvc_type_get_basetype(spvc_compiler_get_type_handle(comp, spvc_type_get_image_sampled_type(type)));
            bool ok = base == SPVC_BASETYPE_UINT32   ? e.texture.sample_type == TextureSampleType::Uint
                      : base == SPVC_BASETYPE_INT32  ? e.texture.sample_type == TextureSampleType::Sint
                                                     : e.texture.sample_type != TextureSampleType::Uint &&
                                                          e.texture.sample_type != TextureSampleType::Sint;
            if (!ok) return "the texture's sample type differs from the layout's";
            return {};
        }
        case SPVC_RESOURCE_TYPE_SAMPLED_IMAGE: return "combined image samplers are not supported: use a texture and a sampler";
        default: return {};
    }
}

}  // namespace

std::string check_shader_bindings(const ShaderRecord& shader, const std::string& entry, ShaderStage stage,
                                  const std::vector<const BindGroupLayoutRecord*>& layouts,
                                  std::vector<BindingMinSize>& sizes) {
    Context c;
    if (spvc_context_create(&c.ctx) != SPVC_SUCCESS) return "SPIR-V reflection is unavailable";
    spvc_parsed_ir ir = nullptr;
    spvc_compiler comp = nullptr;
    auto fail = [&](std::string_view what) {
        return fmt::format("shader '{}': {}: {}", shader.label, what, spvc_context_get_last_error_string(c.ctx));
    };
    if (spvc_context_parse_spirv(c.ctx, shader.words.data(), shader.words.size(), &ir) != SPVC_SUCCESS)
        return fail("cannot be parsed");
    if (spvc_context_create_compiler(c.ctx, SPVC_BACKEND_NONE, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &comp) != SPVC_SUCCESS)
        return fail("cannot be reflected");
    SpvExecutionModel model = stage == ShaderStageVertex     ? SpvExecutionModelVertex
                              : stage == ShaderStageFragment ? SpvExecutionModelFragment
                                                             : SpvExecutionModelGLCompute;
    if (spvc_compiler_set_entry_point(comp, entry.c_str(), model) != SPVC_SUCCESS) return fail("entry point");
    spvc_set active = nullptr;
    spvc_resources resources = nullptr;
    if (spvc_compiler_get_active_interface_variables(comp, &active) != SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources_for_active_variables(comp, &resources, active) != SPVC_SUCCESS)
        return fail("resources");
    for (spvc_resource_type kind : {SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, SPVC_RESOURCE_TYPE_STORAGE_BUFFER,
                                    SPVC_RESOURCE_TYPE_STORAGE_IMAGE, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE,
                                    SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS}) {
        const spvc_reflected_resource* list = nullptr;
        size_t count = 0;
        if (spvc_resources_get_resource_list_for_type(resources, kind, &list, &count) != SPVC_SUCCESS) continue;
        for (size_t i = 0; i < count; ++i) {
            uint32_t set = spvc_compiler_get_decoration(comp, list[i].id, SpvDecorationDescriptorSet);
            uint32_t binding = spvc_compiler_get_decoration(comp, list[i].id, SpvDecorationBinding);
            auto where = [&](std::string_view detail) {
                return fmt::format("shader '{}' ({} '{}') set {} binding {}: {}", shader.label, stage_name(stage), entry,
                                   set, binding, detail);
            };
            if (set >= layouts.size()) return where("the pipeline layout has no bind group there");
            const BindGroupLayoutEntry* e = nullptr;
            for (auto& le : layouts[set]->desc.entries)
                if (le.binding == binding) e = &le;
            if (!e) return where(fmt::format("bind group layout '{}' has no such binding", layouts[set]->desc.label));
            if (auto detail = compare(comp, kind, list[i], *e, stage, sizes, set); !detail.empty()) return where(detail);
        }
    }
    return {};
}

}  // namespace zo::gpu
