// Adapter choice, device limits, MSAA and the low-VRAM rule; device creation on fake adapters
// (null back end) and on lavapipe with the validation layer.
#include "render_engine/pipelines/gpu_device.h"

#include "render_engine/assets/low_detail_mode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zo {
namespace {

using gpu::Backend;
using gpu::DeviceType;

gpu::AdapterInfo fake_info(std::string name, DeviceType type, Backend backend, uint32_t vendor = 0) {
    gpu::AdapterInfo i;
    i.name = std::move(name);
    i.device_type = type;
    i.backend = backend;
    i.vendor = vendor;
    return i;
}

TEST(AdapterRanking, DeviceTypeFirstThenBackEndBySetting) {
    struct Case {
        const char* name;
        std::vector<gpu::AdapterInfo> adapters;
        uint8_t graphics_backend;
        std::vector<size_t> order;
    };
    const Case cases[] = {
        {"discrete Vulkan beats integrated DX12 (auto)",
         {fake_info("igpu", DeviceType::IntegratedGpu, Backend::Dx12), fake_info("dgpu", DeviceType::DiscreteGpu, Backend::Vulkan)}, 0, {1, 0}},
        {"discrete Vulkan beats integrated DX12 (DX12 asked)",
         {fake_info("igpu", DeviceType::IntegratedGpu, Backend::Dx12), fake_info("dgpu", DeviceType::DiscreteGpu, Backend::Vulkan)}, 1, {1, 0}},
        {"two discrete, auto: DX12",
         {fake_info("vk", DeviceType::DiscreteGpu, Backend::Vulkan), fake_info("dx", DeviceType::DiscreteGpu, Backend::Dx12)}, 0, {1, 0}},
        {"two discrete, DX12 asked",
         {fake_info("vk", DeviceType::DiscreteGpu, Backend::Vulkan), fake_info("dx", DeviceType::DiscreteGpu, Backend::Dx12)}, 1, {1, 0}},
        {"two discrete, Vulkan asked",
         {fake_info("dx", DeviceType::DiscreteGpu, Backend::Dx12), fake_info("vk", DeviceType::DiscreteGpu, Backend::Vulkan)}, 2, {1, 0}},
        {"two discrete, eco",
         {fake_info("dx", DeviceType::DiscreteGpu, Backend::Dx12), fake_info("vk", DeviceType::DiscreteGpu, Backend::Vulkan)}, 3, {1, 0}},
        {"CPU last",
         {fake_info("cpu", DeviceType::Cpu, Backend::Vulkan), fake_info("other", DeviceType::Other, Backend::Gl),
          fake_info("virtual", DeviceType::VirtualGpu, Backend::Vulkan)}, 0, {2, 1, 0}},
        {"ties keep enumeration order",
         {fake_info("a", DeviceType::IntegratedGpu, Backend::Vulkan), fake_info("b", DeviceType::IntegratedGpu, Backend::Vulkan),
          fake_info("c", DeviceType::IntegratedGpu, Backend::Vulkan)}, 0, {0, 1, 2}},
        {"OpenGL after both, unknown last",
         {fake_info("null", DeviceType::DiscreteGpu, Backend::Null), fake_info("gl", DeviceType::DiscreteGpu, Backend::Gl),
          fake_info("vk", DeviceType::DiscreteGpu, Backend::Vulkan)}, 0, {2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rank_adapters(c.adapters, c.graphics_backend), c.order);
    }
}

TEST(GpuDeviceLimits, MainClampsAndCompatKeepsTextureSizes) {
    gpu::Limits adapter;
    adapter.max_texture_dimension_2d = 16384;
    adapter.max_uniform_buffer_binding_size = 1u << 20;
    adapter.max_storage_buffers_per_shader_stage = 64;
    adapter.max_buffer_size = 1ull << 34;
    adapter.max_bind_groups = 8;
    auto main = main_device_limits(adapter);
    auto compat = compat_device_limits(adapter);
    EXPECT_EQ(main.max_texture_dimension_2d, 8192u);
    EXPECT_EQ(compat.max_texture_dimension_2d, 16384u);
    EXPECT_EQ(main.max_uniform_buffer_binding_size, 65536u);
    EXPECT_EQ(compat.max_uniform_buffer_binding_size, 16384u);
    EXPECT_EQ(main.max_storage_buffers_per_shader_stage, 8u);
    EXPECT_EQ(compat.max_storage_buffers_per_shader_stage, 4u);
    EXPECT_EQ(main.max_buffer_size, 268435456u);
    EXPECT_EQ(main.max_bind_groups, 4u);
    EXPECT_EQ(compat.max_color_attachment_bytes_per_sample, 32u);
    // A small adapter value stays (min), fixed values do not move.
    adapter.max_texture_dimension_2d = 4096;
    adapter.max_color_attachments = 4;
    EXPECT_EQ(main_device_limits(adapter).max_texture_dimension_2d, 4096u);
    EXPECT_EQ(main_device_limits(adapter).max_color_attachments, 4u);
    EXPECT_EQ(main_device_limits(adapter).max_texture_array_layers, 256u);
    EXPECT_EQ(main_device_limits(adapter).max_compute_workgroup_storage_size, 16352u);
}

TEST(GpuMsaa, MaskAndSampleCount) {
    using namespace gpu;
    TextureFormatFeatures hdr{TextureUsageRenderAttachment,
                              FormatFeatureMultisampleResolve | FormatFeatureMultisampleX2 | FormatFeatureMultisampleX4 |
                                  FormatFeatureMultisampleX8};
    TextureFormatFeatures depth4{TextureUsageRenderAttachment, FormatFeatureMultisampleX4};
    auto cap = msaa_capability(hdr, depth4, true);
    EXPECT_EQ(cap.mask, 1 | 4);
    EXPECT_EQ(cap.max_samples, 4u);
    EXPECT_EQ(choose_msaa_samples(3, cap.mask), 4u);
    EXPECT_EQ(choose_msaa_samples(2, cap.mask), 4u);
    EXPECT_EQ(choose_msaa_samples(1, cap.mask), 1u);

    auto full = msaa_capability(hdr, {TextureUsageRenderAttachment, hdr.flags}, true);
    EXPECT_EQ(full.mask, 1 | 2 | 4 | 8);
    EXPECT_EQ(full.max_samples, 8u);
    TextureFormatFeatures no_resolve = hdr;
    no_resolve.flags &= ~FormatFeatureMultisampleResolve;
    EXPECT_EQ(msaa_capability(no_resolve, depth4, true).mask, 1);

    // Without per-adapter capabilities only 4 is ever possible.
    auto plain = msaa_capability(hdr, {TextureUsageRenderAttachment, hdr.flags}, false);
    EXPECT_EQ(plain.mask, 1 | 4);
    EXPECT_EQ(choose_msaa_samples(1, plain.mask), 1u);
    EXPECT_EQ(choose_msaa_samples(3, plain.mask), 4u);

    for (std::optional<uint8_t> mode : {std::optional<uint8_t>(0), std::optional<uint8_t>(4), std::optional<uint8_t>(255),
                                        std::optional<uint8_t>()})
        EXPECT_EQ(choose_msaa_samples(mode, full.mask), 1u);
}

TEST(GpuLowEnd, RecognisesLowEndLabels) {
    struct Case {
        const char* label;
        bool low_end;
    };
    const Case cases[] = {
        {"NVIDIA GeForce GTX 1060 6GB (DX12)", true},
        {"Intel(R) UHD Graphics 630 (DX12)", true},
        {"Microsoft Basic Render Driver (DX12)", true},
        {"llvmpipe (LLVM 15.0.6, 256 bits) (Vulkan)", true},
        {"AMD Radeon R9 280X (DX12)", true},
        {"NVIDIA GeForce RTX 4070 (DX12)", false},
        {"AMD Radeon RX 7900 XTX (Vulkan)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_low_end_gpu(c.label), c.low_end) << c.label;
}

TEST(GpuAdapterLabel, TrimsUnicodeWhiteSpaceAndNamesTheBackEnd) {
    EXPECT_EQ(make_adapter_label(fake_info("  \t llvmpipe (LLVM 15) \n", DeviceType::Cpu, Backend::Vulkan)),
              "llvmpipe (LLVM 15) (Vulkan)");
    EXPECT_EQ(make_adapter_label(fake_info("\u00a0\u3000NVIDIA GeForce RTX 3060\u2003", DeviceType::DiscreteGpu, Backend::Dx12)),
              "NVIDIA GeForce RTX 3060 (DX12)");
    EXPECT_EQ(make_adapter_label(fake_info("GL", DeviceType::Other, Backend::Gl)), "GL (OpenGL)");
    EXPECT_EQ(make_adapter_label(fake_info("x\u00e9 ", DeviceType::Other, Backend::Null)), "x\u00e9 (GPU)");
    EXPECT_EQ(make_adapter_label(fake_info(" \xff ", DeviceType::Other, Backend::Vulkan)), "\xff (Vulkan)");
    EXPECT_EQ(backend_kind_code(Backend::Dx12), 1);
    EXPECT_EQ(backend_kind_code(Backend::Vulkan), 2);
    EXPECT_EQ(backend_kind_code(Backend::Gl), 0);
}

// ---- device creation on fake adapters ------------------------------------------------------

gpu::NullAdapterDesc fake_adapter(std::string name, DeviceType type, uint32_t vendor = 0x10DE) {
    gpu::NullAdapterDesc a;
    a.info = fake_info(std::move(name), type, Backend::Null, vendor);
    a.limits.max_texture_dimension_2d = 16384;
    a.limits.max_uniform_buffer_binding_size = 1u << 20;
    a.limits.max_compute_workgroup_storage_size = 32768;
    a.limits.max_texture_array_layers = 2048;
    a.features = gpu::FeatureTextureCompressionBc | gpu::FeatureTextureAdapterSpecificFormatFeatures;
    using namespace gpu;
    a.formats = {{TextureFormat::Rgba16Float,
                  {TextureUsageRenderAttachment | TextureUsageTextureBinding,
                   FormatFeatureMultisampleResolve | FormatFeatureMultisampleX2 | FormatFeatureMultisampleX4 | FormatFeatureMultisampleX8}},
                 {TextureFormat::Depth32Float, {TextureUsageRenderAttachment, FormatFeatureMultisampleX4}}};
    return a;
}

struct GpuDevice : ::testing::Test {
    void SetUp() override { low_detail_mode.store(false); }
    void TearDown() override { low_detail_mode.store(false); }
    static gpu::Instance instance_with(std::vector<gpu::NullAdapterDesc> adapters) {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(Backend::Null);
        desc.null_adapters = std::move(adapters);
        return *gpu::create_instance(desc);
    }
};

TEST_F(GpuDevice, NoAdapterGivesTheExactError) {
    auto ctx = create_gpu_device_with_settings(instance_with({}), nullptr, ClientSettingsConfig{});
    ASSERT_FALSE(ctx);
    // The fixed text, with what a user of this platform can do about it beneath.
    EXPECT_EQ(ctx.error().message, "No compatible GPU adapter found (DX12 / Vulkan / OpenGL / WARP)");
    EXPECT_EQ(error_text(ctx.error()),
              "No compatible GPU adapter found (DX12 / Vulkan / OpenGL / WARP): no Vulkan 1.3 driver was found (on "
              "Debian, install the package mesa-vulkan-drivers)");
}

TEST_F(GpuDevice, WithoutASurfaceNoAdapterIsDropped) {
    // Tool modes have no surface: an adapter that could not present is still a candidate.
    auto headless = fake_adapter("Headless RTX", DeviceType::DiscreteGpu);
    headless.presentable = false;
    auto ctx = create_gpu_device_with_settings(instance_with({fake_adapter("Slow", DeviceType::Cpu), headless}), nullptr,
                                               ClientSettingsConfig{});
    ASSERT_TRUE(ctx) << error_text(ctx.error());
    EXPECT_EQ(ctx->adapter_label, "Headless RTX (GPU)");
}

TEST_F(GpuDevice, MainDeviceClampsLimitsAndFillsTheConfiguration) {
    ClientSettingsConfig s;
    s.msaa_mode = 3;
    auto ctx = create_gpu_device_with_settings(instance_with({fake_adapter(" \tFake RTX 4070\u00a0", DeviceType::DiscreteGpu)}),
                                               nullptr, s);
    ASSERT_TRUE(ctx) << error_text(ctx.error());
    EXPECT_EQ(ctx->adapter_label, "Fake RTX 4070 (GPU)");
    EXPECT_EQ(gpu::device_limits(ctx->device).max_texture_dimension_2d, 8192u);
    const auto& rc = ctx->render_config;
    EXPECT_EQ(rc.max_texture_size, 8192u);
    EXPECT_EQ(rc.supported_msaa, 1 | 4);
    EXPECT_EQ(rc.max_msaa_samples, 4u);
    EXPECT_EQ(rc.msaa_samples, 4u);
    EXPECT_TRUE(rc.bc_textures);
    EXPECT_EQ(rc.gpu_vendor, GpuVendor::Nvidia);
    EXPECT_EQ(rc.pci_vendor_id, 0x10DEu);
    EXPECT_FALSE(rc.streamline_usable);
    EXPECT_FALSE(rc.storage_texture_path);
    EXPECT_EQ(rc.backend_in_use, 0);
    EXPECT_EQ(rc.drs_scale, 1.0f);
    EXPECT_FALSE(low_detail_mode.load());
    EXPECT_THAT(gpu::null_backend_log(ctx->device), ::testing::Contains("create_device ZoOrvex_Device"));
}

TEST_F(GpuDevice, CompatRetryKeepsTheAdapterTextureSize) {
    auto fake = fake_adapter("Fake", DeviceType::DiscreteGpu);
    fake.fail_device_requests = 1;
    auto ctx = create_gpu_device_with_settings(instance_with({fake}), nullptr, ClientSettingsConfig{});
    ASSERT_TRUE(ctx) << error_text(ctx.error());
    auto limits = gpu::device_limits(ctx->device);
    EXPECT_EQ(limits.max_texture_dimension_2d, 16384u);
    EXPECT_EQ(limits.max_uniform_buffer_binding_size, 16384u);
    EXPECT_EQ(gpu::device_features(ctx->device), 0u);  // no optional features on the compat device
    EXPECT_EQ(ctx->render_config.max_texture_size, 16384u);
    EXPECT_EQ(ctx->render_config.supported_msaa, 1 | 4);  // only 4 without per-adapter capabilities
    EXPECT_THAT(gpu::null_backend_log(ctx->device), ::testing::Contains("create_device ZoOrvex_CompatDevice"));

    fake.fail_device_requests = 2;
    auto failed = create_gpu_device_with_settings(instance_with({fake}), nullptr, ClientSettingsConfig{});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, kDeviceCreationFailed);
    EXPECT_THAT(failed.error().causes.front(), ::testing::HasSubstr("ZoOrvex_CompatDevice"));
}

TEST_F(GpuDevice, SettingsChooseTheAdapterAndAbsentSettingsGiveDefaults) {
    // A malformed or missing settings file reads as none: defaults, 1 sample.
    auto instance = instance_with({fake_adapter("Fake", DeviceType::DiscreteGpu)});
    auto ctx = create_gpu_device_with_settings(instance, nullptr, std::nullopt);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->render_config.msaa_samples, 1u);
    EXPECT_EQ(ctx->render_config.graphics_backend, 0);
    EXPECT_EQ(ctx->render_config.world_lod_quality, 1);
    EXPECT_FALSE(low_detail_mode.load());

    ClientSettingsConfig eco;
    eco.graphics_backend = 3;
    ASSERT_TRUE(create_gpu_device_with_settings(instance, nullptr, eco));
    EXPECT_TRUE(low_detail_mode.load());

    low_detail_mode.store(false);
    ClientSettingsConfig low_detail;
    low_detail.world_lod_quality = 0;  // even on a fast GPU
    ASSERT_TRUE(create_gpu_device_with_settings(instance, nullptr, low_detail));
    EXPECT_TRUE(low_detail_mode.load());

    low_detail_mode.store(false);
    auto cpu = create_gpu_device_with_settings(
        instance_with({fake_adapter("llvmpipe", DeviceType::Cpu, 0x10005), fake_adapter("Fast", DeviceType::IntegratedGpu)}),
        nullptr, ClientSettingsConfig{});
    ASSERT_TRUE(cpu);
    EXPECT_EQ(cpu->adapter_label, "Fast (GPU)");
    EXPECT_FALSE(low_detail_mode.load());
}

// A CPU adapter starts at the tier; what the user changed stays, and a GPU adapter is left alone.
TEST_F(GpuDevice, ACpuAdapterStartsAtTheTierUnlessTheUserChose) {
    struct Case { const char* name; DeviceType type; std::optional<ClientSettingsConfig> settings; size_t scale_idx;
                  float bloom; uint8_t shadow; uint8_t tonemap; bool cpu; };
    ClientSettingsConfig chosen;
    chosen.scale_idx = 4;  // the user asked for native resolution
    chosen.bloom_mode = 3;
    chosen.tonemap_mode = 2;
    const Case cases[] = {
        {"cpu, no settings file", DeviceType::Cpu, std::nullopt, 0, 0.0f, 0, 1, true},
        {"cpu, defaults in the file", DeviceType::Cpu, ClientSettingsConfig{}, 0, 0.0f, 0, 1, true},
        {"cpu, the user's choices", DeviceType::Cpu, chosen, 4, 0.38f, 0, 2, true},
        {"gpu", DeviceType::DiscreteGpu, std::nullopt, 3, 0.24f, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctx = create_gpu_device_with_settings(instance_with({fake_adapter("llvmpipe", c.type)}), nullptr, c.settings);
        ASSERT_TRUE(ctx) << error_text(ctx.error());
        const RenderConfig& rc = ctx->render_config;
        EXPECT_EQ(rc.cpu_adapter, c.cpu);
        EXPECT_EQ(rc.scale_idx, c.scale_idx);
        EXPECT_FLOAT_EQ(rc.bloom_strength, c.bloom);
        EXPECT_EQ(rc.shadow_quality, c.shadow);
        EXPECT_EQ(rc.tonemap_mode, c.tonemap);
        EXPECT_EQ(rc.tonemap_agx, c.tonemap != 1);
        EXPECT_EQ(rc.drs_target_fps, 0u) << "a fixed scale: no frame-rate target a CPU could reach";
        // The adapter offers BC compression; a software rasteriser would decode a block at every
        // texel fetch, so a CPU adapter's device goes without it.
        EXPECT_EQ(rc.bc_textures, !c.cpu);
        EXPECT_EQ((gpu::device_features(ctx->device) & gpu::FeatureTextureCompressionBc) != 0, !c.cpu);
    }
}

TEST(CpuAdapterTier, ChangesOnlyMembersAtTheirDefault) {
    const ClientSettingsConfig d;
    const ClientSettingsConfig t = cpu_adapter_tier(d);
    EXPECT_FLOAT_EQ(kRenderScaleTable[t.scale_idx], 0.5f);
    EXPECT_EQ(t.bloom_mode, 0);
    EXPECT_EQ(t.vfx_density, 1);
    EXPECT_EQ(t.atmosphere_quality, 0);
    EXPECT_EQ(t.anisotropy_idx, 2);
    EXPECT_EQ(t.msaa_mode, d.msaa_mode);
    // The spatial upscale and no sharpening: the temporal resolve and the sharpened mastering cost
    // most of a software-rendered frame's post chain.
    EXPECT_EQ(t.aa_mode, 1);
    EXPECT_EQ(t.rcas_sharpness_pct, 0);
    // The ACES curve: the cheapest of the three on a software rasteriser.
    EXPECT_EQ(t.tonemap_mode, 1);
    EXPECT_FALSE(render_scale_locked(t.aa_mode)) << "the scale is not locked by the AA mode";
    EXPECT_EQ(cpu_adapter_tier(t), t) << "applying it twice changes nothing";

    ClientSettingsConfig mine;
    mine.scale_idx = 2;
    mine.water_quality = 2;
    mine.tonemap_mode = 2;
    const ClientSettingsConfig kept = cpu_adapter_tier(mine);
    EXPECT_EQ(kept.scale_idx, 2);
    EXPECT_EQ(kept.water_quality, 2);
    EXPECT_EQ(kept.tonemap_mode, 2) << "a chosen tone curve is kept";
    EXPECT_EQ(kept.shadow_quality, 0);
}

// The boot's one line of the CPU tier's own looks: each named with its state, off where its
// settings key turns it off, and all of them off on a GPU.
TEST(CpuAdapterTier, TheLooksLineNamesEachLookInForce) {
    struct Case {
        const char* name;
        bool cpu, upscale, bounce, glass, mastering, crowd;
        const char* expected[5];
    };
    const Case cases[] = {
        {"a CPU adapter", true, true, true, true, true, true,
         {"bilinear upscale on", "multi-bounce without the opaque-scene read on", "blurred backdrop on",
          "mastering at the internal size on", "the crowd past the nearest monsters plain on"}},
        {"keys off", true, false, true, false, false, false,
         {"bilinear upscale off", "multi-bounce without the opaque-scene read on", "blurred backdrop off",
          "mastering at the internal size off", "the crowd past the nearest monsters plain off"}},
        {"a GPU", false, true, true, true, true, true,
         {"bilinear upscale off", "multi-bounce without the opaque-scene read off", "blurred backdrop off",
          "mastering at the internal size off", "the crowd past the nearest monsters plain off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderConfig rc;
        rc.cpu_adapter = c.cpu;
        rc.cpu_bilinear_upscale = c.upscale;
        rc.cpu_bounce_without_scene_read = c.bounce;
        rc.cpu_glass_without_blur = c.glass;
        rc.cpu_mastering_at_internal_size = c.mastering;
        rc.cpu_crowd_look = c.crowd;
        const std::string line = cpu_tier_looks_line(rc);
        for (const char* part : c.expected) EXPECT_THAT(line, ::testing::HasSubstr(part));
        EXPECT_THAT(line, ::testing::HasSubstr("cpu_glass_without_blur"));
        EXPECT_THAT(line, ::testing::HasSubstr("cpu_mastering_at_internal_size"));
        EXPECT_THAT(line, ::testing::HasSubstr("cpu_crowd_look"));
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    }
}

// ---- the instance without a driver ---------------------------------------------------------

// Sets environment variables for a scope and puts the earlier values back after it.
struct ScopedEnv {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    explicit ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (const auto& [name, value] : vars) {
            const char* v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::setenv(name, value, 1);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (const auto& [name, value] : saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
};

// Points the Vulkan loader at a driver list that does not exist, as on a machine with no driver.
struct NoVulkanDriver : ScopedEnv {
    NoVulkanDriver() : ScopedEnv({{"VK_ICD_FILENAMES", "/nonexistent/icd.json"}, {"VK_DRIVER_FILES", "/nonexistent/icd.json"}}) {}
};

EnvLookup validation_env(std::optional<std::string> validation) {
    return [validation](std::string_view name) -> std::optional<std::string> { return name == kGpuValidationEnv ? validation : std::nullopt; };
}

TEST(GpuInstance, WithoutADriverNamesWhatToInstallWithOrWithoutValidation) {
    struct Case {
        const char* name;
        std::optional<std::string> validation;
    };
    const Case cases[] = {{"as a user starts it", std::nullopt}, {"validation off", "0"}, {"validation on", "1"}};
    NoVulkanDriver no_driver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto instance = build_instance_descriptor(validation_env(c.validation));
        ASSERT_FALSE(instance) << "an instance without any driver must not stand";
        EXPECT_EQ(instance.error().message, kNoAdapterError);
        EXPECT_THAT(error_text(instance.error()), ::testing::HasSubstr(kMissingDriverHint));
    }
}

// A machine without the validation layer (the loader looks for it where there is none): asked for,
// the layer is named as what to install; the driver is named only when it is missing too.
TEST(GpuInstance, AMissingValidationLayerIsNamedAndNotTakenForAMissingDriver) {
    enum class Expect { Stands, LayerNamed, DriverNamed };
    struct Case {
        const char* name;
        bool driver;
        std::optional<std::string> validation;
        Expect expect;
    };
    const Case cases[] = {
        {"driver, validation on", true, "1", Expect::LayerNamed},
        {"driver, validation off", true, std::nullopt, Expect::Stands},
        {"no driver, validation on", false, "1", Expect::DriverNamed},
    };
    ScopedEnv no_layer({{"VK_LAYER_PATH", "/nonexistent/layers"}, {"VK_ADD_LAYER_PATH", "/nonexistent/layers"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<NoVulkanDriver> no_driver;
        if (!c.driver) no_driver.emplace();
        auto instance = build_instance_descriptor(validation_env(c.validation));
        if (c.expect == Expect::Stands) {
            EXPECT_TRUE(instance) << error_text(instance.error());
            continue;
        }
        ASSERT_FALSE(instance);
        const std::string text = error_text(instance.error());
        if (c.expect == Expect::LayerNamed) {
            EXPECT_EQ(instance.error().message, kValidationLayerMissing);
            EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("mesa-vulkan-drivers"))) << "a driver is installed";
        } else {
            EXPECT_EQ(instance.error().message, kNoAdapterError);
            EXPECT_THAT(text, ::testing::HasSubstr(kMissingDriverHint));
            // The cause beneath is the driver's, not the layer's.
            EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("validation layer"))) << text;
        }
    }
}

// ---- on lavapipe ---------------------------------------------------------------------------

TEST_F(GpuDevice, CreatesTheDeviceOnLavapipe) {
    gpu::InstanceDescriptor desc;
    desc.backends = gpu::backend_bit(Backend::Vulkan) | gpu::backend_bit(Backend::Dx12);
    desc.flags = gpu::InstanceFlagValidation | gpu::InstanceFlagDebug;
    auto instance = gpu::create_instance(desc);
    ASSERT_TRUE(instance) << error_text(instance.error());
    {
        auto ctx = create_gpu_device(*instance, nullptr);
        ASSERT_TRUE(ctx) << error_text(ctx.error());
        // The software device the test machine has, whichever driver it is (lavapipe, SwiftShader).
        EXPECT_EQ(gpu::device_adapter_info(ctx->device).device_type, gpu::DeviceType::Cpu);
        EXPECT_THAT(ctx->adapter_label, ::testing::StartsWith(gpu::device_adapter_info(ctx->device).name));
        EXPECT_THAT(ctx->adapter_label, ::testing::EndsWith(" (Vulkan)"));
        EXPECT_EQ(ctx->render_config.backend_in_use, 2);
        EXPECT_TRUE(ctx->render_config.view_formats);
        EXPECT_GE(ctx->render_config.max_texture_size, 2048u);
        EXPECT_EQ(gpu::device_adapter_info(ctx->device).backend, Backend::Vulkan);
        EXPECT_TRUE(low_detail_mode.load());  // llvmpipe is a low-end label
        EXPECT_FALSE(ctx->render_config.bc_textures) << "a CPU adapter takes its textures uncompressed";
    }
    EXPECT_EQ(gpu::validation_message_count(*instance), 0u) << ::testing::PrintToString(gpu::validation_messages(*instance));
}

}  // namespace
}  // namespace zo
