#include "render_engine/pipelines/pso_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "pipeline_test_support.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

std::vector<uint8_t> filled_bytes(size_t n, uint8_t fill = 0xAB) { return std::vector<uint8_t>(n, fill); }

void write_bytes(const fs::path& p, const std::vector<uint8_t>& b) {
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(write_file_in_place(p, b));
}

std::vector<uint8_t> read_bytes(const fs::path& p) {
    auto b = read_file_bytes(p);
    return b ? *b : std::vector<uint8_t>{};
}

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        set_log_sink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { set_log_sink({}); }
    bool mentions(const fs::path& p) const {
        for (auto& l : lines)
            if (l.find(p.string()) != std::string::npos) return true;
        return false;
    }
};

// An install at <root>/game with its packs, an executable folder and a per-user folder; folders in
// `read_only` refuse writes (permissions cannot, for a test run as root).
struct Install {
    test::TempDir tmp;
    fs::path game = tmp / "game";
    fs::path exe = tmp / "bin";
    fs::path user = tmp / "user";
    std::set<fs::path> read_only;

    Install() {
        fs::create_directories(game / "packs");
        fs::create_directories(exe);
    }
    CacheDirInputs inputs() const {
        return {game / "packs", exe, user, [this](const fs::path& dir) {
                    for (const auto& ro : read_only)
                        if (dir == ro || dir.parent_path() == ro) return false;
                    return true;
                }};
    }
};

TEST(CacheFolders, BesideThePacksFolderWhenItsFolderIsWritable) {
    Install in;
    EXPECT_EQ(choose_bc7_cache_dir(in.inputs()), in.game / "cache_bc7");
    EXPECT_EQ(choose_pso_cache_dir(in.inputs()), in.game / "cache_pso");
    EXPECT_TRUE(fs::is_directory(in.game / "cache_pso"));
    EXPECT_FALSE(fs::exists(in.game / "packs" / "cache_pso")) << "beside the packs, not inside";
}

TEST(CacheFolders, FallBackInTheirOwnOrder) {
    struct Case {
        const char* name;
        std::function<void(Install&)> arrange;
        const char* bc7;  // relative to the temporary root, "" for none
        const char* pso;
    };
    const Case cases[] = {
        {"read-only install", [](Install& in) { in.read_only = {in.game}; }, "user/cache_bc7", "bin/cache_pso"},
        {"read-only install and program folder", [](Install& in) { in.read_only = {in.game, in.exe}; },
         "user/cache_bc7", "user/cache_pso"},
        {"nothing writable", [](Install& in) { in.read_only = {in.game, in.exe, in.user}; }, "", ""},
        {"a file where the folder goes",
         [](Install& in) { write_bytes(in.game / "cache_pso", filled_bytes(3)); }, "game/cache_bc7", "bin/cache_pso"},
        {"a link where the folder goes",
         [](Install& in) {
             fs::create_directories(in.tmp / "elsewhere");
             fs::create_directory_symlink(in.tmp / "elsewhere", in.game / "cache_pso");
         },
         "game/cache_bc7", "bin/cache_pso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install in;
        c.arrange(in);
        auto expect = [&](const std::optional<fs::path>& got, const char* want) {
            if (*want == 0)
                EXPECT_FALSE(got) << got->string();
            else
                EXPECT_EQ(got, in.tmp.path / want);
        };
        expect(choose_bc7_cache_dir(in.inputs()), c.bc7);
        expect(choose_pso_cache_dir(in.inputs()), c.pso);
    }
}

TEST(CacheFolders, UnknownPacksAndExecutableSkipTheirCandidates) {
    Install in;
    auto inputs = in.inputs();
    inputs.packs_dir.reset();
    inputs.executable_dir.reset();
    EXPECT_EQ(choose_pso_cache_dir(inputs), in.user / "cache_pso");
    EXPECT_EQ(choose_bc7_cache_dir(inputs), in.user / "cache_bc7");
}

TEST(CacheFolders, ARefusedCandidateIsLoggedWithItsPath) {
    Install in;
    fs::create_directories(in.tmp / "elsewhere");
    fs::create_directory_symlink(in.tmp / "elsewhere", in.game / "cache_pso");
    LogCapture log;
    EXPECT_EQ(choose_pso_cache_dir(in.inputs()), in.exe / "cache_pso");
    EXPECT_TRUE(log.mentions(in.game / "cache_pso")) << ::testing::PrintToString(log.lines);
    EXPECT_TRUE(fs::is_empty(in.tmp / "elsewhere")) << "nothing is created through the link";
}

TEST(VkPipelineBlob, SizeRules) {
    struct Case { size_t size; bool usable; bool warm; };
    for (const Case c : {Case{0, false, false}, Case{31, false, false}, Case{32, true, false}, Case{512, true, false},
                         Case{1023, true, false}, Case{1024, true, true}, Case{70000, true, true}}) {
        SCOPED_TRACE(c.size);
        auto b = filled_bytes(c.size);
        EXPECT_EQ(vk_blob_usable(b), c.usable);
        EXPECT_EQ(vk_blob_warm(b), c.warm);
    }
}

TEST(VkPipelineBlob, WhenNewDataReplacesTheFile) {
    auto header_a = filled_bytes(32, 0xA0), header_b = filled_bytes(32, 0xB0);
    auto blob = [](const std::vector<uint8_t>& header, size_t body, uint8_t fill) {
        auto b = header;
        b.insert(b.end(), body, fill);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        std::optional<std::vector<uint8_t>> loaded;
        bool write;
    };
    const Case cases[] = {
        {"nothing loaded", blob(header_a, 10, 1), std::nullopt, true},
        {"shorter than a header", filled_bytes(31), std::nullopt, false},
        {"unchanged", blob(header_a, 10, 1), blob(header_a, 10, 1), false},
        {"same length, other bytes", blob(header_a, 10, 2), blob(header_a, 10, 1), true},
        {"grown", blob(header_a, 20, 1), blob(header_a, 10, 1), true},
        {"shorter, same device", blob(header_a, 5, 1), blob(header_a, 10, 1), false},
        {"shorter, another device's blob", blob(header_b, 5, 1), blob(header_a, 10, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(should_write_vk_blob(c.data, c.loaded), c.write);
    }
}

TEST(VkPipelineBlob, TemporaryNameCarriesProcessAndCounter) {
    EXPECT_EQ(pipeline_blob_temp_path("/c/cache_pso/vk_pso_v1.bin", 4242, 0), fs::path("/c/cache_pso/vk_pso_v1.tmp.4242.0"));
    EXPECT_EQ(pipeline_blob_temp_path("d/vk_pso_v1.bin", 7, 19), fs::path("d/vk_pso_v1.tmp.7.19"));
}

// Loads and saves around a "build" on a null device whose cache hands back what it was given, or
// `produced` when that is set.
struct VkCacheRoundTrip : ::testing::Test {
    test::TempDir tmp;
    test::NullGpu gpu;
    fs::path blob_path = tmp / "vk_pso_v1.bin";
};

TEST_F(VkCacheRoundTrip, BlobSizeDecidesUseAndWarmth) {
    struct Case { size_t size; bool used; bool warm; };
    for (const Case c : {Case{31, false, false}, Case{512, true, false}, Case{1024, true, true}}) {
        SCOPED_TRACE(c.size);
        write_bytes(blob_path, filled_bytes(c.size));
        auto state = load_pipeline_cache_in(gpu.device, tmp.path);
        EXPECT_EQ(state.path, blob_path);
        EXPECT_EQ(state.blob.has_value(), c.used);
        EXPECT_EQ(state.warm, c.warm);
        ASSERT_TRUE(state.cache);
        EXPECT_EQ(gpu::pipeline_cache_data(gpu.device, state.cache).size(), c.used ? c.size : 0u);
        save_vk_pipeline_cache(gpu.device, state);
        EXPECT_EQ(read_bytes(blob_path).size(), c.size) << "unchanged data, or under 32 bytes, writes nothing";
        EXPECT_FALSE(state.cache) << "the cache object is released after the save";
    }
}

TEST_F(VkCacheRoundTrip, NewDataIsWrittenWholeAndNoTemporaryFileStays) {
    auto state = load_pipeline_cache_in(gpu.device, tmp.path);
    EXPECT_FALSE(state.blob);
    EXPECT_FALSE(state.warm);
    // The cache object of the null device reports what it was created with: make one with data.
    gpu::release(gpu.device, state.cache);
    auto data = filled_bytes(2048, 0x5C);
    state.cache = *gpu::create_pipeline_cache(gpu.device, {"vardozo_vk_pso_cache", data, true});
    save_vk_pipeline_cache(gpu.device, state);
    EXPECT_EQ(read_bytes(blob_path), data);
    for (const auto& e : fs::directory_iterator(tmp.path))
        EXPECT_EQ(e.path().filename(), "vk_pso_v1.bin") << "left behind: " << e.path();
    EXPECT_TRUE(load_pipeline_cache_in(gpu.device, tmp.path).warm);
}

TEST_F(VkCacheRoundTrip, ALinkAtTheBlobPathIsNeitherReadNorWrittenThrough) {
    const fs::path target = tmp / "victim.txt";
    write_bytes(target, filled_bytes(2000, 0x11));
    fs::create_symlink(target, blob_path);
    LogCapture log;
    auto state = load_pipeline_cache_in(gpu.device, tmp.path);
    EXPECT_FALSE(state.blob);
    EXPECT_TRUE(log.mentions(blob_path));
    gpu::release(gpu.device, state.cache);
    state.cache = *gpu::create_pipeline_cache(gpu.device, {"vardozo_vk_pso_cache", filled_bytes(64, 0x22), true});
    save_vk_pipeline_cache(gpu.device, state);
    EXPECT_EQ(read_bytes(target), filled_bytes(2000, 0x11)) << "the link's target is untouched";
    EXPECT_FALSE(fs::is_symlink(blob_path));
    EXPECT_EQ(read_bytes(blob_path), filled_bytes(64, 0x22));
}

TEST_F(VkCacheRoundTrip, NoFolderMeansACacheObjectButNoFile) {
    auto state = load_pipeline_cache_in(gpu.device, std::nullopt);
    EXPECT_TRUE(state.cache);
    EXPECT_FALSE(state.path);
    save_vk_pipeline_cache(gpu.device, state);
    EXPECT_TRUE(fs::is_empty(tmp.path));
}

// The one line a boot logs: what was loaded, its size, and whether the save wrote; and the few
// words the boot's own line gives for what the cache did for it.
TEST_F(VkCacheRoundTrip, TheLogLineSaysWhatWasLoadedAndSaved) {
    const std::string path = blob_path.string();
    struct Case {
        const char* name;
        std::optional<size_t> file;
        std::optional<size_t> produced;
        std::string line;
        std::string_view warmth;
    };
    const Case cases[] = {
        {"first start", std::nullopt, 2048, "pipeline cache " + path + ": nothing loaded, saved 2048 bytes",
         "cold pipeline cache"},
        {"warm, unchanged", 2048, std::nullopt,
         "pipeline cache " + path + ": loaded 2048 bytes, not saved (unchanged, 2048 bytes)", "warm pipeline cache"},
        {"keeps nothing", 32, std::nullopt,
         "pipeline cache " + path +
             ": loaded 32 bytes (no pipelines in it: this device keeps none), not saved (unchanged, 32 bytes)",
         "the pipeline cache keeps no pipelines on this device"},
        {"under a header", 20, std::nullopt,
         "pipeline cache " + path + ": nothing loaded, not saved (the device gave no data, 0 bytes)",
         "cold pipeline cache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(blob_path, ec);
        if (c.file) write_bytes(blob_path, filled_bytes(*c.file));
        auto state = load_pipeline_cache_in(gpu.device, tmp.path);
        EXPECT_EQ(describe_pipeline_cache_warmth(state), c.warmth);
        if (c.produced) {
            gpu::release(gpu.device, state.cache);
            state.cache = *gpu::create_pipeline_cache(gpu.device, {"vardozo_vk_pso_cache", filled_bytes(*c.produced), true});
        }
        const PipelineCacheSave saved = save_vk_pipeline_cache(gpu.device, state);
        EXPECT_EQ(describe_pipeline_cache(state, saved), c.line);
    }
    auto none = load_pipeline_cache_in(gpu.device, std::nullopt);
    EXPECT_EQ(describe_pipeline_cache_warmth(none), "cold pipeline cache");
    const PipelineCacheSave saved = save_vk_pipeline_cache(gpu.device, none);
    EXPECT_EQ(describe_pipeline_cache(none, saved), "pipeline cache: none on disk (no cache folder)");
}

TEST(Dx12CacheWarmth, CountsExactlyDotPsoFilesUpToForty) {
    test::NullGpu gpu(0);  // no pipeline caches: the Direct3D 12 rule
    struct Case { int pso_files; bool upper_case_extra; bool warm; };
    for (const Case c : {Case{0, false, false}, Case{35, true, false}, Case{36, false, true}, Case{50, false, true}}) {
        SCOPED_TRACE(c.pso_files);
        test::TempDir tmp;
        for (int i = 0; i < c.pso_files; ++i) write_bytes(tmp / "dx12_pso" / (std::to_string(i) + ".pso"), filled_bytes(16));
        if (c.upper_case_extra) write_bytes(tmp / "dx12_pso" / "x.PSO", filled_bytes(16));
        write_bytes(tmp / "dx12_pso" / "notes.pso.txt", filled_bytes(1));
        EXPECT_EQ(count_pso_files(tmp / "dx12_pso"), static_cast<uint32_t>(std::min(c.pso_files, 40)));
        auto state = load_pipeline_cache_in(gpu.device, tmp.path);
        EXPECT_EQ(state.warm, c.warm);
        EXPECT_FALSE(state.cache);
        EXPECT_FALSE(state.path);
    }
    EXPECT_EQ(count_pso_files("/nonexistent/dx12_pso"), 0u);
}

}  // namespace
}  // namespace zo
