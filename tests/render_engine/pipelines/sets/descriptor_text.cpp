#include "descriptor_text.h"

#include <fmt/format.h>

namespace zo::test {

namespace {

using namespace gpu;

std::string factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return "zero";
        case BlendFactor::One: return "one";
        case BlendFactor::Src: return "src";
        case BlendFactor::OneMinusSrc: return "one-minus-src";
        case BlendFactor::SrcAlpha: return "src-alpha";
        case BlendFactor::OneMinusSrcAlpha: return "one-minus-src-alpha";
        case BlendFactor::Dst: return "dst";
        case BlendFactor::OneMinusDst: return "one-minus-dst";
        case BlendFactor::DstAlpha: return "dst-alpha";
        case BlendFactor::OneMinusDstAlpha: return "one-minus-dst-alpha";
        case BlendFactor::SrcAlphaSaturated: return "src-alpha-saturated";
        case BlendFactor::Constant: return "constant";
        case BlendFactor::OneMinusConstant: return "one-minus-constant";
    }
    return "?";
}

std::string op(BlendOperation o) {
    switch (o) {
        case BlendOperation::Add: return "add";
        case BlendOperation::Subtract: return "subtract";
        case BlendOperation::ReverseSubtract: return "reverse-subtract";
        case BlendOperation::Min: return "min";
        case BlendOperation::Max: return "max";
    }
    return "?";
}

std::string compare(CompareFunction c) {
    switch (c) {
        case CompareFunction::Undefined: return "undefined";
        case CompareFunction::Never: return "never";
        case CompareFunction::Less: return "less";
        case CompareFunction::Equal: return "equal";
        case CompareFunction::LessEqual: return "less-equal";
        case CompareFunction::Greater: return "greater";
        case CompareFunction::NotEqual: return "not-equal";
        case CompareFunction::GreaterEqual: return "greater-equal";
        case CompareFunction::Always: return "always";
    }
    return "?";
}

std::string vertex_format(VertexFormat f) {
    switch (f) {
        case VertexFormat::Uint16x4: return "uint16x4";
        case VertexFormat::Float32x2: return "float32x2";
        case VertexFormat::Float32x3: return "float32x3";
        case VertexFormat::Float32x4: return "float32x4";
        case VertexFormat::Uint32: return "uint32";
        case VertexFormat::Uint32x4: return "uint32x4";
        default: return fmt::format("format{}", static_cast<int>(f));
    }
}

std::string mask(ColorWrites m) {
    if (m == ColorWriteAll) return "all";
    if (m == 0) return "none";
    std::string s;
    if (m & ColorWriteRed) s += 'r';
    if (m & ColorWriteGreen) s += 'g';
    if (m & ColorWriteBlue) s += 'b';
    if (m & ColorWriteAlpha) s += 'a';
    return s;
}

}  // namespace

std::string describe_pipeline(const RenderPipelineDescriptor& d, const DescriptorNames& names) {
    std::string out = fmt::format("{} | {} | vs {}:{}", d.label, names.layout(d.layout), names.module(d.vertex.module),
                                  d.vertex.entry_point);
    if (d.fragment)
        out += fmt::format(" fs {}:{}", names.module(d.fragment->module), d.fragment->entry_point);
    else
        out += " fs none";
    out += " | buffers";
    if (d.vertex.buffers.empty()) out += " none";
    for (const auto& b : d.vertex.buffers) {
        out += fmt::format(" [{} {}:", b.array_stride, b.step_mode == VertexStepMode::Vertex ? "vertex" : "instance");
        for (const auto& a : b.attributes) out += fmt::format(" {} {} +{};", a.shader_location, vertex_format(a.format), a.offset);
        out += "]";
    }
    out += fmt::format(" | {} {} cull {}", d.primitive.topology == PrimitiveTopology::TriangleList ? "triangle-list" : "other",
                       d.primitive.front_face == FrontFace::Cw ? "cw" : "ccw",
                       d.primitive.cull_mode == CullMode::None ? "none" : d.primitive.cull_mode == CullMode::Back ? "back" : "front");
    if (d.depth_stencil)
        out += fmt::format(" | depth {} write {} {} bias {}/{}", format_name(d.depth_stencil->format),
                           d.depth_stencil->depth_write_enabled ? "on" : "off", compare(d.depth_stencil->depth_compare),
                           d.depth_stencil->depth_bias, d.depth_stencil->depth_bias_slope_scale);
    else
        out += " | no depth";
    out += fmt::format(" | samples {} mask {:x}{}", d.multisample.count, d.multisample.mask,
                       d.multisample.alpha_to_coverage_enabled ? " a2c" : "");
    out += " | targets";
    if (d.fragment && d.fragment->targets.empty()) out += " empty";
    if (d.fragment)
        for (const auto& t : d.fragment->targets) {
            out += fmt::format(" [{} ", format_name(t.format));
            if (t.blend)
                out += fmt::format("c({}, {}, {}) a({}, {}, {})", factor(t.blend->color.src_factor),
                                   factor(t.blend->color.dst_factor), op(t.blend->color.operation),
                                   factor(t.blend->alpha.src_factor), factor(t.blend->alpha.dst_factor),
                                   op(t.blend->alpha.operation));
            else
                out += "replace";
            out += fmt::format(" mask {}]", mask(t.write_mask));
        }
    out += d.cache ? " | cache" : " | no cache";
    return out;
}

}  // namespace zo::test
