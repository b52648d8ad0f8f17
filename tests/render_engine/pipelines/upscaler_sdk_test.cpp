// The vendor-library probe and the upscaler state on a back end without Direct3D 12.
#include "render_engine/pipelines/upscaler_sdk.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zo {
namespace {

gpu::AdapterInfo adapter(uint32_t vendor, std::string name = "Adapter") {
    gpu::AdapterInfo i;
    i.name = std::move(name);
    i.vendor = vendor;
    i.backend = gpu::Backend::Vulkan;
    return i;
}

TEST(GpuUpscaler, NothingBindsOnVulkan) {
    auto probe = probe_upscaler_sdks(adapter(0x10DE));
    EXPECT_FALSE(probe.sl_found);
    EXPECT_FALSE(probe.fsr_found);
    EXPECT_FALSE(probe.xess_found);
    gpu::Device none;
    auto state = init_upscaler_sdks(none, probe);
    EXPECT_FALSE(state.dx12_bound);
    EXPECT_EQ(state.sl_state, 2);
    EXPECT_EQ(state.fsr_state, 2);
    EXPECT_EQ(state.xess_state, 2);
    auto labels = upscaler_status_labels(state);
    EXPECT_EQ(labels[0], "Native Path \u2022 Streamline: Standby (Engine TSR)");
    EXPECT_EQ(labels[1], "FidelityFX: Built-in EASU/RCAS \u2022 XeSS: Standby");
    for (uint8_t mode : {0, 1, 2, 3, 4, 5}) {
        UpscalerDispatch frame;
        frame.mode = mode;
        EXPECT_FALSE(dispatch_vendor_upscaler(state, frame)) << int(mode);
    }
    send_reflex_frame_markers(state, true, 1);
}

TEST(GpuUpscaler, StatusLabelsFollowTheStates) {
    UpscalerSdkState s;
    s.dx12_bound = true;
    s.sl_state = 1;
    s.sl_bound = true;
    s.fsr_state = 0;
    s.xess_state = 1;
    EXPECT_EQ(upscaler_status_labels(s)[0], "DX12 HAL Bound \u2022 Streamline: Active (DLSS/Reflex)");
    EXPECT_EQ(upscaler_status_labels(s)[1], "FidelityFX: FSR SDK Ready \u2022 XeSS: XeSS Ready");
    s.sl_state = 0;  // Streamline on an AMD adapter
    EXPECT_EQ(upscaler_status_labels(s)[0], "DX12 HAL Bound \u2022 Streamline: Loaded (Reflex)");
}

TEST(GpuUpscaler, FakeStreamlineIsUsableOnlyOnNvidia) {
    test::TempDir dir;
    std::filesystem::copy_file(ZO_FAKE_STREAMLINE, dir / kStreamlineLibrary);
    auto nvidia = probe_upscaler_sdks_in(dir.path, adapter(0x10DE));
    EXPECT_TRUE(nvidia.sl_found);
    EXPECT_TRUE(nvidia.sl_init_and_evaluate);
    EXPECT_FALSE(nvidia.sl_reflex_marker);
    EXPECT_TRUE(streamline_usable(nvidia));
    auto amd = probe_upscaler_sdks_in(dir.path, adapter(0x1002));
    EXPECT_TRUE(amd.sl_found);
    EXPECT_FALSE(streamline_usable(amd));
    auto by_name = probe_upscaler_sdks_in(dir.path, adapter(0, "NVIDIA GeForce RTX 3060"));
    EXPECT_TRUE(streamline_usable(by_name));
    // Only an absolute program folder is searched, never a relative one.
    EXPECT_FALSE(probe_upscaler_sdks_in(std::filesystem::relative(dir.path), adapter(0x10DE)).sl_found);

    // Only the legacy FidelityFX name present: it is found through that name.
    std::filesystem::copy_file(ZO_FAKE_STREAMLINE, dir / kFidelityFxLegacyLibrary);
    EXPECT_TRUE(probe_upscaler_sdks_in(dir.path, adapter(0x1002)).fsr_found);
    // A file that is not a library is not "found".
    std::filesystem::path junk = dir / kXessLibrary;
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a library", f);
    std::fclose(f);
    EXPECT_FALSE(probe_upscaler_sdks_in(dir.path, adapter(0x8086)).xess_found);
}

}  // namespace
}  // namespace zo
