#include "support/golden_image.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace zo::test {
namespace {

std::string& golden_driver() {
    static std::string driver;
    return driver;
}

bool update_requested() {
    const char* v = std::getenv("ZO_UPDATE_GOLDENS");
    return v && *v && std::string_view(v) != "0";
}

std::vector<uint8_t> encode_png(const Rgba8Image& img) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, static_cast<int>(img.width), static_cast<int>(img.height), 4, img.pixels.data(), static_cast<int>(img.width * 4));
    return out;
}

std::string sanitize(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '/' || c == '\\') c = '.';
    return out;
}

}  // namespace

void set_golden_driver(std::string driver) { golden_driver() = std::move(driver); }

std::filesystem::path golden_output_dir() {
    std::filesystem::path tmp = std::getenv("ZO_TEST_TMP") ? std::getenv("ZO_TEST_TMP") : ZO_TEST_TMP_DEFAULT;
    return tmp.parent_path() / "Testing" / "Temporary" / "golden";
}

namespace {

// Each pixel replaced by the rounded mean of its `side` x `side` square, channel by channel.
Rgba8Image block_means(const Rgba8Image& img, uint32_t side) {
    Rgba8Image out{img.width, img.height, std::vector<uint8_t>(img.pixels.size())};
    for (uint32_t by = 0; by < img.height; by += side)
        for (uint32_t bx = 0; bx < img.width; bx += side) {
            const uint32_t ey = std::min(by + side, img.height), ex = std::min(bx + side, img.width);
            const uint32_t n = (ey - by) * (ex - bx);
            std::array<uint32_t, 4> sum{};
            for (uint32_t y = by; y < ey; ++y)
                for (uint32_t x = bx; x < ex; ++x)
                    for (int c = 0; c < 4; ++c) sum[c] += img.pixels[(size_t{y} * img.width + x) * 4 + c];
            for (uint32_t y = by; y < ey; ++y)
                for (uint32_t x = bx; x < ex; ++x)
                    for (int c = 0; c < 4; ++c)
                        out.pixels[(size_t{y} * img.width + x) * 4 + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    return out;
}

// Pixel by pixel (or square by square) within the tolerance; on a mismatch writes the actual and
// difference pictures.
::testing::AssertionResult compare_pictures(const Rgba8Image& actual_picture, const Rgba8Image& expected_picture,
                                            const std::string& stem, const std::string& what, GoldenTolerance tolerance) {
    const bool by_blocks = tolerance.block > 1;
    const Rgba8Image actual = by_blocks ? block_means(actual_picture, tolerance.block) : actual_picture;
    const Rgba8Image expected = by_blocks ? block_means(expected_picture, tolerance.block) : expected_picture;
    std::filesystem::path out_dir = golden_output_dir();
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    std::filesystem::path actual_path = out_dir / (stem + ".actual.png");
    std::filesystem::path diff_path = out_dir / (stem + ".diff.png");
    Rgba8Image diff{actual.width, actual.height, std::vector<uint8_t>(actual.pixels.size())};
    size_t bad = 0, beyond_outlier = 0;
    int worst = 0;
    uint32_t first_x = 0, first_y = 0;
    for (uint32_t y = 0; y < actual.height; ++y)
        for (uint32_t x = 0; x < actual.width; ++x) {
            size_t i = (size_t{y} * actual.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(actual.pixels[i + c]) - int(expected.pixels[i + c])));
            uint8_t* out = &diff.pixels[i];
            if (d > tolerance.level) {
                if (bad++ == 0) first_x = x, first_y = y;
                worst = std::max(worst, d);
                beyond_outlier += d > tolerance.outlier_level;
                out[0] = 255, out[1] = 0, out[2] = 255, out[3] = 255;  // mismatches in magenta
            } else {
                // Matching pixels as a faint grey copy of the expected picture, for orientation.
                const auto& e = expected_picture.pixels;
                uint8_t g = static_cast<uint8_t>((e[i] + e[i + 1] + e[i + 2]) / 12);
                out[0] = out[1] = out[2] = g, out[3] = 255;
            }
        }
    const size_t allowed = static_cast<size_t>(tolerance.fraction * static_cast<double>(size_t{actual.width} * actual.height));
    if (bad == 0 || (bad <= allowed && beyond_outlier == 0)) return ::testing::AssertionSuccess();
    (void)write_file_atomic(actual_path, encode_png(actual_picture));  // best effort: the failure says why anyway
    (void)write_file_atomic(diff_path, encode_png(diff));  // best effort, as above
    auto failure = ::testing::AssertionFailure();
    failure << bad << " pixels differ from " << what << " by more than " << tolerance.level;
    if (by_blocks) failure << " in the means of their " << tolerance.block << " x " << tolerance.block << " squares";
    if (tolerance.fraction > 0.0)
        failure << " (" << allowed << " may, by up to " << tolerance.outlier_level << "; " << beyond_outlier
                << " differ by more)";
    return failure << " (worst " << worst << ", first at " << first_x << "," << first_y << "); actual: " << actual_path
                   << "; difference: " << diff_path;
}

}  // namespace

::testing::AssertionResult matches_golden(const Rgba8Image& actual, std::string_view golden, int tolerance) {
    return matches_golden(actual, golden, GoldenTolerance{tolerance});
}

::testing::AssertionResult matches_golden(const Rgba8Image& actual, std::string_view golden, GoldenTolerance tolerance) {
    std::filesystem::path source = tests_source_dir() / golden;
    if (!golden_driver().empty()) {
        std::filesystem::path own = source.parent_path() / golden_driver() / source.filename();
        std::error_code ec;
        if (std::filesystem::exists(own, ec)) source = own;
    }
    if (update_requested()) {
        std::error_code ec;
        std::filesystem::create_directories(source.parent_path(), ec);
        if (auto st = write_file_atomic(source, encode_png(actual)); !st)
            return ::testing::AssertionFailure() << "cannot rewrite golden " << source << ": " << error_text(st.error());
        return ::testing::AssertionSuccess() << "golden rewritten";
    }
    std::filesystem::path out_dir = golden_output_dir();
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    std::filesystem::path actual_path = out_dir / (sanitize(golden) + ".actual.png");
    std::filesystem::path diff_path = out_dir / (sanitize(golden) + ".diff.png");
    auto write_actual = [&] { (void)write_file_atomic(actual_path, encode_png(actual)); };  // best effort: the failure says why anyway

    auto bytes = read_file_bytes(source);
    if (!bytes) {
        write_actual();
        return ::testing::AssertionFailure() << "golden " << source << " is missing (" << error_text(bytes.error())
                                             << "); actual picture: " << actual_path
                                             << "; run with ZO_UPDATE_GOLDENS=1 to create it";
    }
    int w = 0, h = 0, n = 0;
    uint8_t* decoded = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &n, 4);
    if (!decoded) {
        write_actual();
        return ::testing::AssertionFailure() << "golden " << source << " is not a PNG: " << stbi_failure_reason();
    }
    Rgba8Image expected{static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                        std::vector<uint8_t>(decoded, decoded + size_t(w) * h * 4)};
    stbi_image_free(decoded);
    if (expected.width != actual.width || expected.height != actual.height) {
        write_actual();
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << " differs from golden "
                                             << source << " (" << w << "x" << h << "); actual picture: " << actual_path;
    }
    return compare_pictures(actual, expected, sanitize(golden), "golden " + source.string(), tolerance);
}

::testing::AssertionResult matches_image(const Rgba8Image& actual, const Rgba8Image& expected, std::string_view name,
                                         int tolerance) {
    return matches_image(actual, expected, name, GoldenTolerance{tolerance});
}

::testing::AssertionResult matches_image(const Rgba8Image& actual, const Rgba8Image& expected, std::string_view name,
                                         GoldenTolerance tolerance) {
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << " differs from "
                                             << name << " (" << expected.width << "x" << expected.height << ")";
    return compare_pictures(actual, expected, sanitize(name), std::string(name), tolerance);
}

}  // namespace zo::test
