// The staged client's panels series, whole: 39 pictures of minutes of software rendering with
// validation, so it runs only in the long entry (ZO_LONG_TESTS, ctest -L long).
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>

#include "e2e/client_fixture.h"
#include "platform/file_io.h"
#include "render_engine/capture/showcase/panels_auth_and_core.h"

namespace zo::e2e {
namespace {

struct ClientPanelsSeries : ClientEndToEnd {
    void SetUp() override {
        if (std::getenv("ZO_LONG_TESTS") == nullptr) GTEST_SKIP() << "a long run: ctest -L long";
        ClientEndToEnd::SetUp();
    }
};

TEST_F(ClientPanelsSeries, LongPanelsWriteThirtyNinePicturesWithTheirLinesInOrder) {
    stage();
    const auto out = dir / "qa_out" / "panels";
    launch({}, {"--capture-panels", out.string()});
    const auto status = wait_exit(3000s * kTimeScale);
    ASSERT_TRUE(status) << "--capture-panels still running\n" << log();
    EXPECT_EQ(*status, 0) << log();

    // Two account lines, then the frame shots of the core, skills and helper steps, in that order.
    std::vector<std::string> expected;
    for (uint32_t i = 0; i < kPanelsCoreShotCount; ++i)
        expected.push_back(std::string(i < kPanelsAuthShotCount ? kPanelsWrittenPrefix : kShotWrittenPrefix) +
                           (out / kPanelsCoreFiles[i]).string());
    for (std::string_view f : kPanelsSkillsFiles) expected.push_back(std::string(kShotWrittenPrefix) + (out / f).string());
    for (std::string_view f : kPanelsHelperFiles) expected.push_back(std::string(kShotWrittenPrefix) + (out / f).string());
    std::vector<std::string> lines;
    const std::string printed = read_text_file(dir / "stdout.log");
    for (size_t at = 0; at < printed.size();) {
        const size_t end = printed.find('\n', at);
        std::string line = printed.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find("[PANELS QA]") != std::string::npos || line.find("[SHOWCASE]") != std::string::npos)
            lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    EXPECT_EQ(lines, expected) << printed;

    size_t pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        ++pictures;
        auto bytes = read_file_bytes(entry.path());
        ASSERT_TRUE(bytes) << entry.path();
        int w = 0, h = 0, channels = 0;
        ASSERT_EQ(stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels), 1)
            << entry.path();
        EXPECT_EQ(w, 1920) << entry.path();
        EXPECT_EQ(h, 1080) << entry.path();
        EXPECT_EQ(channels, 4) << entry.path();
    }
    EXPECT_EQ(pictures, 39u);
    EXPECT_EQ(printed.find(kSamplePassword), std::string::npos);
    EXPECT_EQ(log().find(kSamplePassword), std::string::npos);
    EXPECT_TRUE(boxes_shown().empty());
    expect_no_validation_message();
}

}  // namespace
}  // namespace zo::e2e
