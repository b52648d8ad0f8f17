#include "render_engine/app/auto_updater/update_manifest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "render_engine/app/settings/settings_fixture.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr const char* kEmptyFileDigest = "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262";
constexpr unsigned __int128 kMaxU128 = ~static_cast<unsigned __int128>(0);

std::string nested(std::string_view open, std::string_view close, int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

TEST(UpdateManifest, ReadsTheServerManifest) {
    const auto minimal = parse_client_update_manifest(R"({"schemaVersion":"1","generatedUnixMs":5,"files":[]})");
    ASSERT_TRUE(minimal) << error_text(minimal.error());
    EXPECT_EQ(minimal->schemaVersion, "1");
    EXPECT_EQ(minimal->clientVersion, "");
    EXPECT_EQ(minimal->generatedUnixMs, 5u);
    EXPECT_TRUE(minimal->files.empty());

    // Unknown members (nested ones included) are skipped anywhere; white space around the value.
    const auto full = parse_client_update_manifest(
        " \t\r\n{\"extra\":{\"a\":[1,{\"b\":null}]},\"schemaVersion\":\"2\",\"clientVersion\":\" 1.4.0 \","
        "\"generatedUnixMs\":18446744073709551615,\"files\":[{\"path\":\"packs\\\\a.zpak\",\"size\":7,"
        "\"blake3\":\"ABC\",\"more\":[[]]},[\"b.txt\",0,\"def\"]]}\n");
    ASSERT_TRUE(full) << error_text(full.error());
    EXPECT_EQ(full->clientVersion, " 1.4.0 ");
    EXPECT_EQ(full->generatedUnixMs, UINT64_MAX);
    ASSERT_EQ(full->files.size(), 2u);
    EXPECT_EQ(full->files[0].path, "packs\\a.zpak");
    EXPECT_EQ(full->files[0].size, 7u);
    EXPECT_EQ(full->files[0].blake3, "ABC");
    EXPECT_EQ(full->files[1].path, "b.txt");  // the array form of an entry
    EXPECT_EQ(full->files[1].blake3, "def");

    // The array form of the manifest itself; the optional clientVersion must still hold its place.
    const auto array = parse_client_update_manifest(R"(["1","v2",9,[]])");
    ASSERT_TRUE(array) << error_text(array.error());
    EXPECT_EQ(array->clientVersion, "v2");
    EXPECT_EQ(array->generatedUnixMs, 9u);
}

TEST(UpdateManifest, RefusesWhatTheRulesForbid) {
    const struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"no files", R"({"schemaVersion":"1","generatedUnixMs":5})", "missing member `files`"},
        {"string time", R"({"schemaVersion":"1","generatedUnixMs":"5","files":[]})", "generatedUnixMs"},
        {"duplicate", R"({"schemaVersion":"1","schemaVersion":"1","generatedUnixMs":5,"files":[]})", "duplicate"},
        {"null string", R"({"schemaVersion":null,"generatedUnixMs":5,"files":[]})", "schemaVersion"},
        {"null optional", R"({"schemaVersion":"1","clientVersion":null,"generatedUnixMs":5,"files":[]})",
         "clientVersion"},
        {"negative", R"({"schemaVersion":"1","generatedUnixMs":-1,"files":[]})", "negative"},
        {"fraction", R"({"schemaVersion":"1","generatedUnixMs":1.5,"files":[]})", "fraction"},
        {"exponent", R"({"schemaVersion":"1","generatedUnixMs":1e3,"files":[]})", "exponent"},
        {"above 64 bits", R"({"schemaVersion":"1","generatedUnixMs":18446744073709551616,"files":[]})", "range"},
        {"entry without blake3", R"({"schemaVersion":"1","generatedUnixMs":5,"files":[{"path":"a","size":1}]})",
         "blake3"},
        {"short array form", R"(["1","v2",9])", "missing member `files`"},
        {"long array form", R"(["1","v2",9,[],0])", "more than 4"},
        {"trailing text", R"({"schemaVersion":"1","generatedUnixMs":5,"files":[]} x)", "trailing"},
        {"byte order mark", "\xEF\xBB\xBF{\"schemaVersion\":\"1\",\"generatedUnixMs\":5,\"files\":[]}", "object"},
        {"bad UTF-8", "{\"schemaVersion\":\"\xC3\",\"generatedUnixMs\":5,\"files\":[]}", "UTF-8"},
        {"empty", "", "end"},
        {"not a record", "5", "object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = parse_client_update_manifest(c.text);
        ASSERT_FALSE(m);
        EXPECT_THAT(error_text(m.error()), HasSubstr(c.message));
    }
}

TEST(UpdateManifest, NestingStopsAt128Levels) {
    // The record's own object is level 1: an unknown member may hold 127 more levels, not 128.
    const auto wrap = [](const std::string& value) {
        return R"({"schemaVersion":"1","generatedUnixMs":5,"files":[],"x":)" + value + "}";
    };
    const auto objects = [](int depth) { return nested("{\"a\":", "}", depth - 1).insert(5 * (depth - 1), "{}"); };
    EXPECT_TRUE(parse_client_update_manifest(wrap(nested("[", "]", 127))));
    EXPECT_TRUE(parse_client_update_manifest(wrap(objects(127))));
    for (const auto& deep : {nested("[", "]", 128), objects(128)}) {
        const auto m = parse_client_update_manifest(wrap(deep));
        ASSERT_FALSE(m);
        EXPECT_THAT(error_text(m.error()), HasSubstr("nesting too deep"));
    }

    // A bomb of a million brackets fails at the cap without recursing further.
    const auto bomb = parse_installed_manifest("{\"x\":" + std::string(1'000'000, '[') + "}");
    ASSERT_FALSE(bomb);
    EXPECT_THAT(error_text(bomb.error()), HasSubstr("nesting too deep"));
}

TEST(UpdateManifest, ReadsTheInstalledRecord) {
    const auto empty = parse_installed_manifest("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, InstalledManifestRecord{});

    const auto full = parse_installed_manifest(R"({"cachedHashes":[{"path":"a","size":65536,
        "mtimeUnixNs":340282366920938463463374607431768211455,"blake3":"x","n":{"deep":[{}]}}],
        "trackedPaths":["a","b"],"generatedUnixMs":12})");
    ASSERT_TRUE(full) << error_text(full.error());
    EXPECT_EQ(full->generatedUnixMs, 12u);
    EXPECT_EQ(full->trackedPaths, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(full->cachedHashes.size(), 1u);
    EXPECT_TRUE(full->cachedHashes[0].mtimeUnixNs == kMaxU128);

    const auto big = parse_cached_file_hash(R"({"path":"a","size":1,"mtimeUnixNs":18446744073709551616,"blake3":"x"})");
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->mtimeUnixNs == static_cast<unsigned __int128>(1) << 64);

    const struct Case {
        const char* name;
        const char* text;
    } bad[] = {
        {"element without mtime", R"({"cachedHashes":[{"path":"a","size":1,"blake3":"x"}]})"},
        {"mtime past 128 bits", R"({"cachedHashes":[{"path":"a","size":1,"mtimeUnixNs":340282366920938463463374607431768211456,"blake3":"x"}]})"},
        {"negative mtime", R"({"cachedHashes":[{"path":"a","size":1,"mtimeUnixNs":-5,"blake3":"x"}]})"},
        {"fractional mtime", R"({"cachedHashes":[{"path":"a","size":1,"mtimeUnixNs":5.0,"blake3":"x"}]})"},
        {"null tracked", R"({"trackedPaths":null})"},
        {"number as path", R"({"trackedPaths":[1]})"},
        {"duplicate optional", R"({"generatedUnixMs":1,"generatedUnixMs":1})"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(parse_installed_manifest(c.text));
    }
}

TEST(UpdateManifest, WritesTheInstalledRecordExactly) {
    // Expected bytes from Python: json.dumps(record, indent=2, ensure_ascii=False).
    EXPECT_EQ(installed_manifest_to_json({}),
              "{\n  \"generatedUnixMs\": 0,\n  \"trackedPaths\": [],\n  \"cachedHashes\": []\n}");

    InstalledManifestRecord record;
    record.generatedUnixMs = 1700000000123;
    record.trackedPaths = {"packs/01_shaders_ui.zpak", "B\xC3\xBC" "cher/\"q\"\\x\n"};
    record.cachedHashes = {{"packs/01_shaders_ui.zpak", 70000, kMaxU128, kEmptyFileDigest}};
    const std::string text = installed_manifest_to_json(record);
    EXPECT_EQ(text,
              "{\n  \"generatedUnixMs\": 1700000000123,\n  \"trackedPaths\": [\n    \"packs/01_shaders_ui.zpak\",\n"
              "    \"B\xC3\xBC" "cher/\\\"q\\\"\\\\x\\n\"\n  ],\n  \"cachedHashes\": [\n    {\n"
              "      \"path\": \"packs/01_shaders_ui.zpak\",\n      \"size\": 70000,\n"
              "      \"mtimeUnixNs\": 340282366920938463463374607431768211455,\n"
              "      \"blake3\": \"af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262\"\n    }\n  ]\n}");

    for (const auto& r : {InstalledManifestRecord{}, record}) {
        const auto back = parse_installed_manifest(installed_manifest_to_json(r));
        ASSERT_TRUE(back) << error_text(back.error());
        EXPECT_EQ(*back, r);
    }
}

TEST(UpdateManifest, FallbackNameHashesTheFolderIgnoringAsciiCase) {
    test::SettingsFixture f;
    // FNV-1a 64 of "c:\games\vardozo", computed in Python from the algorithm's constants.
    EXPECT_EQ(installed_manifest_fallback_path("C:\\Games\\VardoZo", f.host()),
              f.user_dir() / "installed_manifest_1272e599a3096598.json");
    EXPECT_TRUE(fs::is_directory(f.user_dir()));  // made on the way
    EXPECT_EQ(installed_manifest_fallback_path("/Games/VARDOZO", f.host()),
              installed_manifest_fallback_path("/games/vardozo", f.host()));
    EXPECT_NE(installed_manifest_fallback_path("/games/vardozo", f.host()),
              installed_manifest_fallback_path("/games/vardozo/", f.host()));
    // Only ASCII letters fold.
    EXPECT_NE(installed_manifest_fallback_path("/\xC3\x9C", f.host()),
              installed_manifest_fallback_path("/\xC3\xBC", f.host()));
}

TEST(UpdateManifest, LoadsAndSavesWithTheFallback) {
    test::SettingsFixture f;
    const fs::path root = f.root / "game";
    fs::create_directories(root);
    InstalledManifestRecord record;
    record.generatedUnixMs = 7;
    record.trackedPaths = {"a"};

    EXPECT_FALSE(load_installed_manifest(root, f.host()));
    save_installed_manifest(root, record, f.host());
    EXPECT_EQ(test::read_text(root / ".installed_manifest.json"), installed_manifest_to_json(record));
    EXPECT_EQ(load_installed_manifest(root, f.host()), record);

    // A torn primary falls back to the per-user copy.
    InstalledManifestRecord other = record;
    other.generatedUnixMs = 8;
    f.write(installed_manifest_fallback_path(root, f.host()), installed_manifest_to_json(other));
    f.write(root / ".installed_manifest.json", installed_manifest_to_json(record).substr(0, 20));
    EXPECT_EQ(load_installed_manifest(root, f.host()), other);

    // An install folder that cannot take the file: the record goes to the fallback.
    const fs::path missing = f.root / "not_there";
    save_installed_manifest(missing, record, f.host());
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(load_installed_manifest(missing, f.host()), record);
}

}  // namespace
}  // namespace zo
