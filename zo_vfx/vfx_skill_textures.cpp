#include "zo_vfx/vfx_skill_textures.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "ox_formats/image_decode.h"
#include "platform/thread.h"
#include "zo_vfx/vfx_dev_assets.h"
#include "zo_vfx/vfx_skill_layer_work.h"

namespace zo {

const std::array<std::string_view, kSkillLayerCount> kSkillLayerPaths = {
    "vfx/skills/elf_buffs/SealGreaterDefense.png",    "vfx/skills/elf_buffs/SealGreaterDamage.png",
    "vfx/skills/elf_buffs/SealShadowPhantom.png",     "vfx/skills/elf_buffs/SealInfinityArrow.png",
    "vfx/skills/elf_buffs/SealShieldRecovery.png",    "vfx/skills/elf_buffs/SealHeal.png",
    "vfx/skills/elf_buffs/SealSummonSpirit.png",      "vfx/skills/elf_buffs/FeatherInfinityArrow.png",
    "vfx/skills/elf_buffs/SealLevelUp.png",           "vfx/skills/elf_buffs/SealHealSanctuary.png",
    "vfx/skills/elf_buffs/FloatingRunesAtlas.png",    "vfx/skills/elf_buffs/SealStarfall.png",
    "vfx/skills/elf_buffs/SealIcePrison.png",         "vfx/skills/elf_buffs/ArrowClassicForged.png",
    "vfx/skills/elf_buffs/ArrowWingVane.png",         "vfx/skills/elf_buffs/ArrowStarfallThunder.png",
    "vfx/skills/elf_buffs/PenetrationShockwave.png",  "vfx/skills/elf_buffs/GlacialIceCrystal.png",
    "vfx/skills/elf_buffs/SealGreaterFortitude.png",  "vfx/skills/dw_skills/SealHellfire.png",
    "vfx/skills/dw_skills/SealInferno.png",           "vfx/skills/dw_skills/SealExpansionWizardry.png",
    "vfx/skills/dw_skills/SealNovaStar.png",          "vfx/skills/dw_skills/SealDecayVenom.png",
    "vfx/skills/dw_skills/EnergyThunderOrb.png",      "vfx/skills/dw_skills/SealSoulBarrier.png",
    "vfx/skills/dw_skills/EvilSpiritDragonWraith.png", "vfx/skills/dw_skills/TwilightArcaneVortex.png",
};

namespace {

constexpr const char* kSkillArrayLabel = "elf_buffs_bespoke_tex_array";
constexpr const char* kSkillPlaceholderLabel = "elf_buffs_placeholder_tex_array";
constexpr const char* kSkillArrayViewLabel = "elf_buffs_bespoke_tex_array_view";
constexpr const char* kSkillSamplerLabel = "elf_buffs_aniso_clamp_sampler";
constexpr const char* kSkillBindGroupLabel = "elf_buffs_skill_tex_bg";
constexpr const char* kSkillSlotsLabel = "skill_layer_slots_ubuf";

uint8_t skill_channel(float v) { return static_cast<uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f)); }

float skill_lanczos3_weight(float x) {
    x = std::abs(x);
    if (x < 1e-6f) return 1.0f;
    if (x >= 3.0f) return 0.0f;
    const float px = 3.14159265f * x;
    return 3.0f * std::sin(px) * std::sin(px / 3.0f) / (px * px);
}

// Taps of one output sample along an axis: first source index and normalised weights.
struct SkillLanczosTaps {
    std::vector<uint32_t> first;
    std::vector<uint32_t> count;
    std::vector<float> weights;  // `stride` a sample
    uint32_t stride = 0;
};

SkillLanczosTaps skill_lanczos_taps(uint32_t src, uint32_t dst) {
    const float ratio = static_cast<float>(src) / static_cast<float>(dst);
    const float scale = std::max(ratio, 1.0f);  // widen the filter when reducing
    const float support = 3.0f * scale;
    SkillLanczosTaps t;
    t.stride = static_cast<uint32_t>(std::ceil(support)) * 2 + 1;
    t.first.resize(dst);
    t.count.resize(dst);
    t.weights.assign(size_t{dst} * t.stride, 0.0f);
    for (uint32_t i = 0; i < dst; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) * ratio;
        const int lo = std::max(0, static_cast<int>(std::floor(centre - support)));
        const int hi = std::min(static_cast<int>(src) - 1, static_cast<int>(std::ceil(centre + support)));
        float sum = 0.0f;
        uint32_t n = 0;
        for (int s = lo; s <= hi && n < t.stride; ++s, ++n) {
            const float w = skill_lanczos3_weight((static_cast<float>(s) + 0.5f - centre) / scale);
            t.weights[size_t{i} * t.stride + n] = w;
            sum += w;
        }
        if (sum != 0.0f)
            for (uint32_t k = 0; k < n; ++k) t.weights[size_t{i} * t.stride + k] /= sum;
        t.first[i] = static_cast<uint32_t>(lo);
        t.count[i] = n;
    }
    return t;
}

std::shared_ptr<const SkillMipChain> skill_fallback_chain_shared() {
    static const std::shared_ptr<const SkillMipChain> chain =
        std::make_shared<const SkillMipChain>(skill_mip_chain(skill_fallback_ring()));
    return chain;
}

}  // namespace

uint32_t skill_layer_worker_count(unsigned available) {
    if (available == 0) return 8;
    return std::clamp<uint32_t>(available, 2, 16);
}

SkillMip skill_fallback_ring() {
    SkillMip m{kSkillLayerSide, kSkillLayerSide, std::vector<uint8_t>(size_t{kSkillLayerSide} * kSkillLayerSide * 4)};
    for (uint32_t y = 0; y < kSkillLayerSide; ++y)
        for (uint32_t x = 0; x < kSkillLayerSide; ++x) {
            const float a = 2.0f * (static_cast<float>(x) + 0.5f) / kSkillLayerSide - 1.0f;
            const float b = 2.0f * (static_cast<float>(y) + 0.5f) / kSkillLayerSide - 1.0f;
            const float r = std::sqrt(a * a + b * b);
            const float alpha = 255.0f * (1.0f - std::min(1.0f, std::abs(r - 0.82f) / 0.03f));
            uint8_t* p = &m.pixels[(size_t{y} * kSkillLayerSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
        }
    return m;
}

SkillMip skill_lanczos3_resize(const SkillMip& source, uint32_t width, uint32_t height) {
    SkillMip out{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    if (source.width == 0 || source.height == 0 || width == 0 || height == 0) return out;
    // Vertical pass into floats (source width x target height), then the horizontal pass.
    const SkillLanczosTaps vt = skill_lanczos_taps(source.height, height);
    std::vector<float> mid(size_t{source.width} * height * 4, 0.0f);
    for (uint32_t y = 0; y < height; ++y) {
        float* row = &mid[size_t{y} * source.width * 4];
        for (uint32_t k = 0; k < vt.count[y]; ++k) {
            const float w = vt.weights[size_t{y} * vt.stride + k];
            const uint8_t* src = &source.pixels[size_t{vt.first[y] + k} * source.width * 4];
            for (size_t i = 0; i < size_t{source.width} * 4; ++i) row[i] += w * static_cast<float>(src[i]);
        }
    }
    const SkillLanczosTaps ht = skill_lanczos_taps(source.width, width);
    for (uint32_t y = 0; y < height; ++y) {
        const float* row = &mid[size_t{y} * source.width * 4];
        uint8_t* dst = &out.pixels[size_t{y} * width * 4];
        for (uint32_t x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (uint32_t k = 0; k < ht.count[x]; ++k) {
                const float w = ht.weights[size_t{x} * ht.stride + k];
                const float* s = &row[size_t{ht.first[x] + k} * 4];
                for (int c = 0; c < 4; ++c) acc[c] += w * s[c];
            }
            for (int c = 0; c < 4; ++c) dst[size_t{x} * 4 + c] = skill_channel(acc[c]);
        }
    }
    return out;
}

SkillMip skill_mip_next(const SkillMip& level) {
    const uint32_t w = std::max(level.width / 2, 1u), h = std::max(level.height / 2, 1u);
    SkillMip out{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
    if (level.width == 0 || level.height == 0) return out;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t xs[2] = {std::min(2 * x, level.width - 1), std::min(2 * x + 1, level.width - 1)};
            const uint32_t ys[2] = {std::min(2 * y, level.height - 1), std::min(2 * y + 1, level.height - 1)};
            float rgb[3] = {0, 0, 0}, weight = 0.0f, coverage = 0.0f;
            for (uint32_t sy : ys)
                for (uint32_t sx : xs) {
                    const uint8_t* p = &level.pixels[(size_t{sy} * level.width + sx) * 4];
                    const float a = static_cast<float>(p[3]) / 255.0f;
                    const float wgt = std::max(a, 0.002f);
                    for (int c = 0; c < 3; ++c) rgb[c] += static_cast<float>(p[c]) * wgt;
                    weight += wgt;
                    coverage += a;
                }
            uint8_t* d = &out.pixels[(size_t{y} * w + x) * 4];
            for (int c = 0; c < 3; ++c) d[c] = skill_channel(rgb[c] / std::max(weight, 0.00001f));
            d[3] = skill_channel(0.25f * coverage * 255.0f);
        }
    return out;
}

SkillMipChain skill_mip_chain(SkillMip level0) {
    SkillMipChain chain;
    chain[0] = std::move(level0);
    for (uint32_t m = 1; m < kSkillMipLevels; ++m) chain[m] = skill_mip_next(chain[m - 1]);
    return chain;
}

std::shared_ptr<const SkillMipChain> skill_layer_chain(std::span<const uint8_t> bytes, bool found) {
    if (!found) return skill_fallback_chain_shared();
    auto decoded = decode_image_pixels(bytes, kSkillSourceMaxSide);
    if (!decoded) return skill_fallback_chain_shared();
    SkillMip image{decoded->width, decoded->height, std::move(decoded->pixels)};
    if (image.width == 0 || image.height == 0) {
        image = {kSkillLayerSide, kSkillLayerSide, std::vector<uint8_t>(size_t{kSkillLayerSide} * kSkillLayerSide * 4)};
    } else if (image.pixels.size() != size_t{image.width} * image.height * 4) {
        return skill_fallback_chain_shared();
    } else if (image.width != kSkillLayerSide || image.height != kSkillLayerSide) {
        image = skill_lanczos3_resize(image, kSkillLayerSide, kSkillLayerSide);
    }
    return std::make_shared<const SkillMipChain>(skill_mip_chain(std::move(image)));
}

std::vector<SkillLayerImage> skill_layer_worker(std::atomic<uint32_t>& next_layer, const PackSet* packs,
                                                uint32_t layer_count, SkillLayerMask wanted) {
    std::vector<SkillLayerImage> done;
    for (;;) {
        const uint32_t layer = next_layer.fetch_add(1);
        if (layer >= layer_count) break;
        if (layer < kSkillLayerCount && !(wanted & (SkillLayerMask{1} << layer))) continue;
        const std::string_view path = layer < kSkillLayerPaths.size() ? kSkillLayerPaths[layer] : std::string_view{};
        // A layer missing everywhere is not an error: it shows the fallback ring.
        std::optional<std::vector<uint8_t>> bytes;
        if (packs && !path.empty()) {
            if (auto read = read_asset(*packs, path)) bytes = std::move(*read);
        }
        if (!bytes && !path.empty()) bytes = vfx_dev_asset_bytes(path);
        done.push_back({layer, bytes ? skill_layer_chain(*bytes, true) : skill_layer_chain({}, false)});
    }
    return done;
}

Result<std::vector<SkillLayerImage>> load_skill_layers(const PackSet* packs, uint32_t workers,
                                                       SkillLayerMask wanted) {
    return load_skill_layers_with(packs, workers, &skill_layer_worker, wanted);
}

Result<std::vector<SkillLayerImage>> load_skill_layers_with(const PackSet* packs, uint32_t workers,
                                                            SkillLayerWork work, SkillLayerMask wanted) {
    workers = std::max(workers, 1u);
    std::atomic<uint32_t> next_layer{0};
    // One slot a worker; a fault inside a worker is caught there and carried across the join.
    struct Slot {
        std::vector<SkillLayerImage> layers;
        std::optional<std::string> fault;
    };
    std::vector<Slot> slots(workers);
    std::vector<ThreadHandle> threads;
    threads.reserve(workers);
    std::optional<Error> start_error;
    for (uint32_t i = 0; i < workers; ++i) {
        Slot* slot = &slots[i];
        auto t = spawn_named_thread(fmt::format("zo-skill-tex-{}", i), 0, [slot, &next_layer, packs, work, wanted] {
            try {
                slot->layers = work(next_layer, packs, kSkillLayerCount, wanted);
            } catch (const std::exception& e) {
                slot->fault = e.what();
            } catch (...) {
                slot->fault = "unknown fault";
            }
        });
        if (!t) {
            start_error = std::move(t.error());
            next_layer.store(kSkillLayerCount);  // the started workers stop after their current layer
            break;
        }
        threads.push_back(std::move(*t));
    }
    for (auto& t : threads) join_thread(t);
    if (start_error)
        return forward_error(error_with_context("Skill texture worker failed to start", std::move(*start_error)));
    std::vector<SkillLayerImage> all;
    all.reserve(kSkillLayerCount);
    for (auto& s : slots) {
        if (s.fault) return make_error(fmt::format("Skill texture worker failed: {}", *s.fault));
        for (auto& l : s.layers) all.push_back(std::move(l));
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.layer < b.layer; });
    return all;
}

namespace {

// The array texture of `side` x `side` x `slots` with `levels` levels.
Result<gpu::Texture> create_skill_array_texture(const gpu::Device& device, const char* label, uint32_t side,
                                                uint32_t slots, uint32_t levels) {
    gpu::TextureDescriptor td;
    td.label = label;
    td.size = {side, side, std::max(slots, 1u)};
    td.mip_level_count = levels;
    td.format = gpu::TextureFormat::Rgba8UnormSrgb;
    td.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    return gpu::create_texture(device, td);
}

// The view, sampler, slot table of `held` and bind group over `out.texture`; on failure what exists
// is left for the caller.
Status finish_skill_array(const gpu::Device& device, const gpu::Queue& queue, gpu::BindGroupLayout layout,
                          std::span<const uint32_t> held, SkillTextureArray& out) {
    gpu::TextureViewDescriptor vd;
    vd.label = kSkillArrayViewLabel;
    vd.dimension = gpu::TextureViewDimension::D2Array;
    auto view = gpu::create_texture_view(device, out.texture, vd);
    if (!view) return forward_error(std::move(view.error()));
    out.view = *view;

    gpu::SamplerDescriptor sd;
    sd.label = kSkillSamplerLabel;
    sd.mag_filter = gpu::FilterMode::Linear;
    sd.min_filter = gpu::FilterMode::Linear;
    sd.mipmap_filter = gpu::FilterMode::Linear;
    sd.lod_min_clamp = 0.0f;
    sd.lod_max_clamp = 32.0f;
    sd.anisotropy_clamp = 16;
    auto sampler = gpu::create_sampler(device, sd);
    if (!sampler) return forward_error(std::move(sampler.error()));
    out.sampler = *sampler;

    auto slots = create_skill_layer_slots(device, queue, held);
    if (!slots) return forward_error(std::move(slots.error()));
    out.slots = *slots;
    for (uint32_t layer : held) out.layers |= SkillLayerMask{1} << layer;

    gpu::BindGroupDescriptor bd;
    bd.label = kSkillBindGroupLabel;
    bd.layout = layout;
    bd.entries = {gpu::bind_view(0, out.view), gpu::bind_sampler(1, out.sampler), gpu::bind_buffer(2, out.slots)};
    auto group = gpu::create_bind_group(device, bd);
    if (!group) return forward_error(std::move(group.error()));
    out.bind_group = *group;
    return {};
}

// Layer i of `layers` into slot i.
Status write_skill_layers(const gpu::Queue& queue, gpu::Texture texture, std::span<const SkillLayerImage> layers) {
    for (uint32_t slot = 0; slot < layers.size(); ++slot) {
        const SkillLayerImage& l = layers[slot];
        for (uint32_t m = 0; m < kSkillMipLevels; ++m) {
            const SkillMip& mip = (*l.mips)[m];
            gpu::TexelCopyTextureInfo dst;
            dst.texture = texture;
            dst.mip_level = m;
            dst.origin = {0, 0, slot};
            if (auto st = gpu::queue_write_texture(queue, dst, mip.pixels, {0, 4 * mip.width, mip.height},
                                                   {mip.width, mip.height, 1});
                !st)
                return st;
        }
    }
    return {};
}

}  // namespace

std::array<uint32_t, kSkillLayerCount> every_skill_layer() {
    std::array<uint32_t, kSkillLayerCount> all;
    for (uint32_t i = 0; i < kSkillLayerCount; ++i) all[i] = i;
    return all;
}

std::array<int32_t, 4 * 7> skill_layer_slots(std::span<const uint32_t> held) {
    std::array<int32_t, 4 * 7> slots;
    slots.fill(-1);
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i] < kSkillLayerCount) slots[held[i]] = static_cast<int32_t>(i);
    return slots;
}

Result<gpu::Buffer> create_skill_layer_slots(const gpu::Device& device, const gpu::Queue& queue,
                                             std::span<const uint32_t> held) {
    static_assert(sizeof(std::array<int32_t, 4 * 7>) == kSkillLayerSlotsBytes);
    gpu::BufferDescriptor d;
    d.label = kSkillSlotsLabel;
    d.size = kSkillLayerSlotsBytes;
    d.usage = gpu::BufferUsageUniform | gpu::BufferUsageCopyDst;
    auto buffer = gpu::create_buffer(device, d);
    if (!buffer) return forward_error(std::move(buffer.error()));
    const std::array<int32_t, 4 * 7> slots = skill_layer_slots(held);
    if (auto st = gpu::queue_write_buffer(queue, *buffer, 0,
                                          {reinterpret_cast<const uint8_t*>(slots.data()), kSkillLayerSlotsBytes});
        !st) {
        gpu::release(device, *buffer);
        return forward_error(std::move(st.error()));
    }
    return *buffer;
}

Result<SkillTextureArray> create_skill_texture_array(const gpu::Device& device, const gpu::Queue& queue,
                                                     const PackSet* packs, gpu::BindGroupLayout layout) {
    const unsigned available = std::thread::hardware_concurrency();
    auto layers = load_skill_layers(packs, skill_layer_worker_count(available));
    if (!layers) return forward_error(std::move(layers.error()));
    return upload_skill_texture_array(device, queue, *layers, layout);
}

Result<SkillTextureArray> upload_skill_texture_array(const gpu::Device& device, const gpu::Queue& queue,
                                                     std::span<const SkillLayerImage> layers,
                                                     gpu::BindGroupLayout layout) {
    SkillTextureArray out;
    auto texture = create_skill_array_texture(device, kSkillArrayLabel, kSkillLayerSide,
                                              static_cast<uint32_t>(layers.size()), kSkillMipLevels);
    if (!texture) return forward_error(std::move(texture.error()));
    out.texture = *texture;
    auto fail = [&](Error e) -> Result<SkillTextureArray> {
        release_skill_texture_array(device, out);
        return forward_error(std::move(e));
    };
    std::array<uint32_t, kSkillLayerCount> held{};
    const size_t count = std::min(layers.size(), held.size());
    for (size_t i = 0; i < count; ++i) held[i] = layers[i].layer;
    if (auto st = write_skill_layers(queue, out.texture, layers.first(count)); !st) return fail(std::move(st.error()));
    if (auto st = finish_skill_array(device, queue, layout, std::span(held).first(count), out); !st)
        return fail(std::move(st.error()));
    return out;
}

Result<SkillTextureArray> create_skill_placeholder_array(const gpu::Device& device, const gpu::Queue& queue,
                                                         gpu::BindGroupLayout layout) {
    SkillTextureArray out;
    auto texture = create_skill_array_texture(device, kSkillPlaceholderLabel, 1, 1, 1);
    if (!texture) return forward_error(std::move(texture.error()));
    out.texture = *texture;
    auto fail = [&](Error e) -> Result<SkillTextureArray> {
        release_skill_texture_array(device, out);
        return forward_error(std::move(e));
    };
    const std::array<uint8_t, 4> clear{};
    gpu::TexelCopyTextureInfo dst;
    dst.texture = out.texture;
    if (auto st = gpu::queue_write_texture(queue, dst, clear, {0, 4, 1}, {1, 1, 1}); !st)
        return fail(std::move(st.error()));
    if (auto st = finish_skill_array(device, queue, layout, {}, out); !st) return fail(std::move(st.error()));
    return out;
}

void release_skill_texture_array(const gpu::Device& device, SkillTextureArray& array) {
    if (array.bind_group) gpu::release(device, array.bind_group);
    if (array.sampler) gpu::release(device, array.sampler);
    if (array.slots) gpu::release(device, array.slots);
    if (array.view) gpu::release(device, array.view);
    if (array.texture) gpu::release(device, array.texture);
    array = {};
}

}  // namespace zo
