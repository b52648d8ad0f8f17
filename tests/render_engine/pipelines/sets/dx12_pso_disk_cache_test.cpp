#include "render_engine/pipelines/dx12_pso_disk_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(size_t n, uint8_t fill = 0x42) { return std::vector<uint8_t>(n, fill); }
std::span<const uint8_t> text_bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Expected keys were computed with a separate Python transcription of the hash's definition
// (64-bit words masked to 2^64), not with this code.
TEST(H128, KnownAnswers) {
    std::vector<uint8_t> counting(20);
    for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<uint8_t>(i);
    const std::string hlsl = "float4 vs_main() : SV_Position { return 0; }";
    struct Case { const char* name; PsoCacheKey key; const char* hex; };
    const Case cases[] = {
        {"root signature abc", root_sig_hash(text_bytes("abc")), "89c810c8a2bdd02a6fdbcef006564afb"},
        {"empty root signature", root_sig_hash({}), "1faeaabc5bd5ca3a0912317d9cce076a"},
        {"20 bytes: two words and a tail", root_sig_hash(counting), "8be5f375ac55f178749b36d3dbdb6426"},
        {"shader, DXC", shader_cache_key(true, false, "vs_6_0", "vs_main", hlsl), "e05c4ebf8f336d95e68bc2996683b22f"},
        {"shader, FXC", shader_cache_key(false, false, "vs_5_1", "vs_main", hlsl), "4098c79f04d56d6b548978e4857dfba5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pso_cache_key_hex(c.key), c.hex);
    }
}

TEST(H128, CompilersAndDebugInfoNeverShareShaderBlobs) {
    const std::string hlsl = "float4 main() : SV_Target { return 1; }";
    std::set<std::string> keys;
    for (bool dxc : {false, true})
        for (bool debug : {false, true}) keys.insert(pso_cache_key_hex(shader_cache_key(dxc, debug, "ps_5_1", "fs", hlsl)));
    EXPECT_EQ(keys.size(), 4u);
}

Dx12GraphicsPipelineDesc sample_desc() {
    Dx12GraphicsPipelineDesc d;
    d.vs = bytes_of(64, 1);
    d.ps = bytes_of(96, 2);
    d.input_elements = {{"POSITION", 0, 6, 0, 0, 0, 0}, {"TEXCOORD", 0, 16, 0, 12, 0, 0}};
    d.num_render_targets = 1;
    d.rtv_formats[0] = 10;  // R16G16B16A16_FLOAT
    d.dsv_format = 40;      // D32_FLOAT
    return d;
}

TEST(PipelineStateKey, ChangesWithWhatTheDriverCompilesButNotWithSemanticNames) {
    const PsoCacheKey root = root_sig_hash(text_bytes("root"));
    const PsoCacheKey base = pipeline_state_key(root, sample_desc());
    struct Case { const char* name; std::function<void(Dx12GraphicsPipelineDesc&)> change; bool differs; };
    const Case cases[] = {
        {"render-target format", [](auto& d) { d.rtv_formats[0] = 28; }, true},
        {"sample count", [](auto& d) { d.sample_count = 4; }, true},
        {"cull mode", [](auto& d) { d.cull_mode = 1; }, true},
        {"depth bias sign", [](auto& d) { d.depth_bias = -2; }, true},
        {"no pixel shader", [](auto& d) { d.ps.reset(); }, true},
        {"semantic name", [](auto& d) { d.input_elements[1].semantic_name = "NORMAL"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = sample_desc();
        c.change(d);
        EXPECT_EQ(pipeline_state_key(root, d) != base, c.differs);
    }
    EXPECT_NE(pipeline_state_key(root_sig_hash(text_bytes("other root")), sample_desc()), base);
}

TEST(Dx12CacheFiles, NamesAreTheKeyInLowerCaseHex) {
    PsoCacheKey key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0xF0 + i);
    EXPECT_EQ(dx12_pso_blob_path("/c", key), fs::path("/c/dx12_pso/f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff.pso"));
    EXPECT_EQ(dx12_shader_blob_path("/c", key), fs::path("/c/dx12_sh/f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff.dxbc"));
}

TEST(Dx12CacheFiles, ShortFilesAreDeletedAndSixteenBytesAreUsed) {
    test::TempDir tmp;
    struct Case { size_t size; bool used; };
    for (const Case c : {Case{0, false}, Case{15, false}, Case{16, true}, Case{4096, true}}) {
        SCOPED_TRACE(c.size);
        const fs::path file = tmp / "blob.pso";
        ASSERT_TRUE(write_file_in_place(file, bytes_of(c.size)));
        auto blob = read_dx12_blob(file);
        EXPECT_EQ(blob.has_value(), c.used);
        EXPECT_EQ(fs::exists(file), c.used);
        if (blob) {
            EXPECT_EQ(blob->size(), c.size);
        }
    }
    EXPECT_FALSE(read_dx12_blob(tmp / "missing.pso"));
}

TEST(Dx12CacheRoot, EngineFolderThenVariableThenLocalAppData) {
    test::TempDir tmp;
    struct Case {
        const char* name;
        std::optional<fs::path> engine;
        std::map<std::string, std::string> env;
        std::optional<fs::path> root;
    };
    const Case cases[] = {
        {"engine folder wins", tmp / "engine", {{"VARDOZO_PSO_CACHE_DIR", (tmp / "var").string()}}, tmp / "engine"},
        {"variable", std::nullopt, {{"VARDOZO_PSO_CACHE_DIR", (tmp / "var").string()}}, tmp / "var"},
        {"empty variable", std::nullopt, {{"VARDOZO_PSO_CACHE_DIR", ""}, {"LOCALAPPDATA", (tmp / "local").string()}},
         tmp / "local" / "VardoZo" / "cache_pso"},
        {"nothing", std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dx12CacheRootInputs in{c.engine, [&](std::string_view name) -> std::optional<std::string> {
                                   auto it = c.env.find(std::string(name));
                                   if (it == c.env.end()) return std::nullopt;
                                   return it->second;
                               }};
        EXPECT_EQ(dx12_cache_root(in), c.root);
    }
}

TEST(Dx12CacheHooks, ShaderAndPipelineBlobsRoundTripThroughTheFolder) {
    test::TempDir tmp;
    const Dx12CacheRootInputs in{tmp.path, {}};
    const PsoCacheKey shader = shader_cache_key(true, false, "ps_6_0", "fs_roundtrip", "float4 fs() : SV_Target;");
    EXPECT_FALSE(lookup_shader_blob(in, shader));
    store_shader_blob(in, shader, bytes_of(15));  // too short: never stored
    EXPECT_FALSE(fs::exists(dx12_shader_blob_path(tmp.path, shader)));
    store_shader_blob(in, shader, bytes_of(32, 7));
    EXPECT_TRUE(fs::exists(dx12_shader_blob_path(tmp.path, shader)));
    auto hit = lookup_shader_blob(in, shader);
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, bytes_of(32, 7));

    const PsoCacheKey pso = pipeline_state_key(root_sig_hash({}), sample_desc());
    EXPECT_FALSE(read_pso_blob(in, pso));
    store_pso_blob(in, pso, bytes_of(48, 9));
    EXPECT_EQ(read_pso_blob(in, pso), bytes_of(48, 9));
    reject_pso_blob(in, pso);  // the driver refused it
    EXPECT_FALSE(read_pso_blob(in, pso));
}

}  // namespace
}  // namespace zo
