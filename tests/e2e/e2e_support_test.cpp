// The pictures the end-to-end cases leave to be looked at: read back by another decoder, they hold
// the captured bytes, whatever the row length.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <stb_image.h>

#include "e2e/e2e_support.h"
#include "support/temp_dir.h"

namespace zo::e2e {
namespace {

TEST(E2eSupport, APictureWrittenReadsBackByteForByte) {
    test::TempDir dir;
    // An odd width: rows of 21 bytes, not a multiple of four.
    Rgb8Image image{7, 3, {}};
    for (size_t i = 0; i < size_t{7} * 3 * 3; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 37 + 11));
    const auto path = dir / "shots" / "picture.png";
    ASSERT_TRUE(write_png(path, image));
    int w = 0, h = 0, n = 0;
    uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::vector<uint8_t>(data, data + image.pixels.size()), image.pixels);
    stbi_image_free(data);

    // Pixels that do not fill the picture are refused, and no file is left.
    Rgb8Image short_rows{7, 3, std::vector<uint8_t>(20, 0)};
    EXPECT_FALSE(write_png(dir / "short.png", short_rows));
    EXPECT_FALSE(std::filesystem::exists(dir / "short.png"));
}

}  // namespace
}  // namespace zo::e2e
