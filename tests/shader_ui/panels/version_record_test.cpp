#include "shader_ui/panels/version_record.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace zo {
namespace {

TEST(VersionRecord, OnlyATrimmedVersionStringCounts) {
    struct Case {
        std::string text;
        const char* version;  // null: the built-in one
    };
    const std::string bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {bom + R"({"version": " 2.0.1 "})", "2.0.1"},
        {bom + bom + R"({"version":"3"}  )" + "\n", "3"},
        {R"({"build": 7, "version": "1.2"})", "1.2"},
        {R"({"version": 2.01})", nullptr},
        {R"({"version": "2.0.1"} x)", nullptr},
        {R"({"version": "2.0.1"}{})", nullptr},
        {R"({"version": "  "})", nullptr},
        {R"(["2.0.1"])", nullptr},
        {R"({"Version": "2"})", nullptr},
        {"", nullptr},
        {"{\"version\": \"2\"", nullptr},
        {std::string(20000, '[') + std::string(20000, ']'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto v = parse_version_record(c.text);
        ASSERT_EQ(v.has_value(), c.version != nullptr);
        if (c.version) {
            EXPECT_EQ(*v, c.version);
        }
    }
}

TEST(VersionRecord, LabelFromTheProgramFolder) {
    test::TempDir dir;
    EXPECT_EQ(client_version_label_for(dir.path), "CLIENT v1.9.4");  // no file
    {
        std::ofstream out(dir.path / "version.json", std::ios::binary);
        out << "\xEF\xBB\xBF{\"version\": \" 2.0.1 \"}";
    }
    EXPECT_EQ(client_version_label_for(dir.path), "CLIENT v2.0.1");
    {
        // Past the byte cap the file is not read at all.
        std::ofstream out(dir.path / "version.json", std::ios::binary | std::ios::trunc);
        out << "{\"version\": \"9\"" << std::string(kVersionRecordMaxBytes, ' ') << "}";
    }
    EXPECT_EQ(client_version_label_for(dir.path), "CLIENT v1.9.4");
    EXPECT_EQ(client_version_label_for({}), "CLIENT v1.9.4");
    // Built once and kept.
    EXPECT_EQ(&client_version_label(), &client_version_label());
}

}  // namespace
}  // namespace zo
