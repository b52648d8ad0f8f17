#include "ox_formats/ox_json_reader.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ox_formats/ox_mesh.h"

namespace zo {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

template <typename T>
Result<T> read_json_text(std::string_view text) {
    return ox_json_read_document<T>(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Every record-level failure carries the position suffix.
template <typename T>
std::string failure(std::string_view text) {
    auto r = read_json_text<T>(text);
    if (r) return "<read successfully>";
    EXPECT_THAT(r.error().message, MatchesRegex(".* at line [0-9]+ column [0-9]+"));
    return r.error().message;
}

const std::string kMaterialRequired =
    R"("material_name":"m","albedo_path":"a.png","render_mode":"Opaque","alpha_cutoff":0.42,)"
    R"("base_color":[1,1,1,1],"metallic":0.15,"smoothness":0.42,"bump_scale":1,"ao_strength":0.85,)"
    R"("wind_sway":0,"uv_scroll":[0,0],"double_sided":false)";

TEST(JsonValues, UnsignedIntegersTakeOnlyIntegerLiteralsInRange) {
    struct Case { const char* text; const char* message; };
    const Case failures[] = {
        {"-1", "invalid value: integer `-1`, expected u32"},
        {"4294967296", "invalid value: integer `4294967296`, expected u32"},
        {"1.0", "invalid type: floating point `1.0`, expected u32"},
        {"1e2", "invalid type: floating point `100.0`, expected u32"},
        {"\"12\"", "invalid type: string \"12\", expected u32"},
        {"null", "invalid type: null, expected u32"},
        {"true", "invalid type: boolean `true`, expected u32"},
        {"[1]", "invalid type: sequence, expected u32"},
        {"123456789012345678901234567890", "invalid value: integer `123456789012345678901234567890`, expected u32"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.text);
        EXPECT_THAT(failure<uint32_t>(c.text), StartsWith(std::string(c.message) + " at line 1 column"));
    }
    EXPECT_EQ(read_json_text<uint32_t>("0").value(), 0u);
    EXPECT_EQ(read_json_text<uint32_t>(" 4294967295 ").value(), 4294967295u);
    EXPECT_EQ(read_json_text<uint64_t>("18446744073709551615").value(), UINT64_MAX);
    EXPECT_THAT(failure<uint64_t>("18446744073709551616"), StartsWith("invalid value: integer `18446744073709551616`"));
    EXPECT_EQ(read_json_text<int32_t>("-2147483648").value(), INT32_MIN);
    EXPECT_THAT(failure<int32_t>("2147483648"), StartsWith("invalid value: integer `2147483648`, expected i32"));
    EXPECT_THAT(failure<uint8_t>("256"), StartsWith("invalid value: integer `256`, expected u8"));
    EXPECT_THAT(failure<uint16_t>("-0.5"), StartsWith("invalid type: floating point `-0.5`, expected u16"));
}

TEST(JsonValues, FloatsRoundThroughDoubleAndSaturateToInfinity) {
    EXPECT_EQ(read_json_text<float>("3").value(), 3.0f);
    EXPECT_EQ(read_json_text<float>("-0.1").value(), -0.1f);
    EXPECT_EQ(read_json_text<float>("1e39").value(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_json_text<float>("-1e39").value(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_json_text<float>("1e99999999999999999999").value(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_json_text<float>("1e-400").value(), 0.0f);
    EXPECT_EQ(read_json_text<float>("3.4028235e38").value(), std::numeric_limits<float>::max());
    EXPECT_EQ(read_json_text<float>("123456789012345678901234567890").value(), 1.2345679e29f);
    // Integer literals convert directly (16777217 is not an f32; it rounds to even).
    EXPECT_EQ(read_json_text<float>("16777217").value(), 16777216.0f);
    for (const char* bad : {"01", "1.", ".5", "-", "1e", "+1", "NaN", "Infinity"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read_json_text<float>(bad));
    }
    EXPECT_THAT(failure<float>("\"1\""), StartsWith("invalid type: string \"1\", expected f32"));
}

TEST(JsonValues, FixedArraysNeedExactlyTheirLength) {
    EXPECT_EQ(read_json_text<glm::vec3>("[1, 2.5, -3]").value(), glm::vec3(1, 2.5f, -3));
    EXPECT_THAT(failure<glm::vec3>("[1,2,3,4]"), StartsWith("trailing characters at line 1 column"));
    EXPECT_THAT(failure<glm::vec3>("[1,2]"), StartsWith("invalid length 2, expected an array of length 3"));
    EXPECT_THAT(failure<glm::vec2>("[]"), StartsWith("invalid length 0, expected an array of length 2"));
    EXPECT_THAT(failure<glm::vec4>("[1,2,3,4,]"), StartsWith("trailing comma"));
    EXPECT_THAT(failure<glm::vec4>("{}"), StartsWith("invalid type: map, expected an array of length 4"));
    auto m = read_json_text<glm::mat4>("[[1,0,0,0],[0,1,0,0],[0,0,1,0],[5,6,7,1]]");
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)[3], glm::vec4(5, 6, 7, 1));  // inner arrays are columns
}

TEST(JsonValues, EnumerationsMatchNamesExactly) {
    EXPECT_EQ(read_json_text<OxRenderMode>("\"Opaque\"").value(), OxRenderMode::Opaque);
    EXPECT_EQ(read_json_text<OxRenderMode>("{\"Premultiplied\":null}").value(), OxRenderMode::Premultiplied);
    EXPECT_EQ(read_json_text<OxRenderMode>(" { \"AlphaBlend\" : null } ").value(), OxRenderMode::AlphaBlend);
    EXPECT_THAT(failure<OxRenderMode>("\"opaque\""),
                StartsWith("unknown variant `opaque`, expected one of `Opaque`, `AlphaCutout`, `BlackKeyCutout`, "
                           "`Additive`, `AlphaBlend`, `Premultiplied` at line"));
    EXPECT_THAT(failure<OxRenderMode>("{\"Opaque\":1}"), StartsWith("invalid type: integer `1`, expected unit"));
    EXPECT_THAT(failure<OxRenderMode>("{\"Opaque\":null,\"Additive\":null}"), StartsWith("expected value"));
    EXPECT_THAT(failure<OxRenderMode>("3"), StartsWith("invalid type: integer `3`"));
}

TEST(JsonValues, StringsDecodeEscapesAndRejectBadSurrogates) {
    EXPECT_EQ(read_json_text<std::string>(R"("a\"b\\c\/\n\u00e9\ud83d\ude00")").value(), "a\"b\\c/\n\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(read_json_text<std::string>("\"\xc3\xa9\"").value(), "\xc3\xa9");
    for (const char* bad : {R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")", R"("\ud800x")", R"("\x")",
                            "\"\x01\"", "\"abc", "\"\xff\"", "\"\xc0\x80\"", R"("\u12")"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read_json_text<std::string>(bad));
    }
    EXPECT_EQ(read_json_text<std::optional<std::string>>("null").value(), std::nullopt);
    EXPECT_THAT(failure<std::string>("null"), StartsWith("invalid type: null, expected a string"));
}

TEST(JsonDocument, OnlyWhitespaceMayFollowTheValue) {
    EXPECT_TRUE(read_json_text<uint32_t>(" \t\r\n1 \n"));
    for (const char* text : {"1 2", "1x", "[1,2,3] [", "\"a\"\"b\""}) {
        SCOPED_TRACE(text);
        EXPECT_THAT(failure<std::vector<uint32_t>>(std::string("[1,2,3]") + text + " "), StartsWith("trailing characters"));
    }
    EXPECT_THAT(failure<uint32_t>("1\f"), StartsWith("trailing characters"));  // form feed is not whitespace
    EXPECT_FALSE(read_json_text<uint32_t>(""));
    EXPECT_THAT(failure<std::vector<uint32_t>>("[1,2,]"), StartsWith("trailing comma"));
    EXPECT_THAT(failure<std::vector<uint32_t>>("[1\n,\n2 3]"), EndsWith("at line 3 column 3"));
    EXPECT_EQ(read_json_text<std::vector<uint32_t>>("[]").value().size(), 0u);
}

TEST(JsonDocument, NestingIsLimitedTo128LevelsEvenWhenSkipped) {
    auto nest = [](int depth) {
        std::string s = "{" + kMaterialRequired + ",\"extra\":";
        // The material object is level 1.
        s += std::string(static_cast<size_t>(depth - 1), '[') + std::string(static_cast<size_t>(depth - 1), ']') + "}";
        return s;
    };
    EXPECT_TRUE(read_json_text<OxMaterialDesc>(nest(128)));
    EXPECT_THAT(failure<OxMaterialDesc>(nest(129)), StartsWith("recursion limit exceeded"));
    // A depth bomb stops at the limit without deep recursion.
    const std::string bomb = "{\"skipped\":" + std::string(100000, '[');
    EXPECT_THAT(failure<OxMaterialDesc>(bomb), StartsWith("recursion limit exceeded"));
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_THAT(failure<OxMaterialDesc>(objects), StartsWith("recursion limit exceeded"));
}

TEST(JsonDocument, AReaderCanLowerItsNestingCap) {
    // Depth counts every open array or object, skipped or read.
    auto skip_all = [](const std::string& text, int cap) {
        OxJsonReader r = ox_json_reader(text);
        r.max_depth = cap;
        const bool ok = ox_json_skip_value(r) && ox_json_expect_end(r);
        return ok ? std::string() : r.error;
    };
    auto nest = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
    };
    EXPECT_EQ(skip_all(nest(32), 32), "");
    EXPECT_EQ(skip_all(nest(33), 32), "recursion limit exceeded");
    EXPECT_EQ(skip_all("{\"a\":" + nest(31) + "}", 32), "");
    EXPECT_EQ(skip_all("{\"a\":" + nest(32) + "}", 32), "recursion limit exceeded");
    EXPECT_EQ(skip_all(nest(33), kOxJsonMaxDepth), "");  // the default stays 128
}

TEST(JsonRecord, ObjectFormFieldRules) {
    // Unknown keys of any shape are skipped; optional fields are none; defaults apply.
    auto m = read_json_text<OxMaterialDesc>("{\"zzz\":{\"a\":[1,{\"b\":null}],\"c\":\"\\u0041\"}," + kMaterialRequired +
                                       ",\"unknown\":[[],{}]}");
    ASSERT_TRUE(m) << m.error().message;
    EXPECT_EQ(m->normal_path, std::nullopt);
    EXPECT_EQ(m->mask_path, std::nullopt);
    EXPECT_EQ(m->body_light, glm::vec3(1.0f));
    EXPECT_EQ(m->blend_mesh_light, 1.0f);

    EXPECT_THAT(failure<OxMaterialDesc>("{" + kMaterialRequired + ",\"metallic\":1}"),
                StartsWith("duplicate field `metallic`"));
    EXPECT_THAT(failure<OxMaterialDesc>("{" + kMaterialRequired + ",\"mask_path\":null,\"mask_path\":\"x\"}"),
                StartsWith("duplicate field `mask_path`"));
    // The first absent required field in declaration order is reported.
    EXPECT_THAT(failure<OxMaterialDesc>(R"({"double_sided":true,"metallic":1})"),
                StartsWith("missing field `material_name`"));
    EXPECT_THAT(failure<OxMaterialDesc>("{}"), StartsWith("missing field `material_name` at line 1 column 2"));
    // Keys are matched byte for byte, case included; escaped keys match their decoded text.
    EXPECT_THAT(failure<OxSubMesh>(R"({"First_index":0,"index_count":0,"material":[]})"),
                StartsWith("invalid length 0, expected struct OxMaterialDesc with 21 elements"));
    EXPECT_THAT(failure<OxSubMesh>(R"({"first_\u0069ndex":0,"first_index":0})"), StartsWith("duplicate field `first_index`"));
    EXPECT_THAT(failure<OxSubMesh>("null"), StartsWith("invalid type: null, expected struct OxSubMesh"));
    EXPECT_THAT(failure<OxSubMesh>("{\"first_index\":1,}"), StartsWith("trailing comma"));
}

TEST(JsonRecord, ArrayFormStopsOnlyBeforeDefaults) {
    const std::string first14 = R"(["m","a.png",null,"mask.png","AlphaCutout",0.5,[1,1,1,1],0,0,1,1,0,[0,0],true)";
    auto m = read_json_text<OxMaterialDesc>(first14 + "]");
    ASSERT_TRUE(m) << m.error().message;
    EXPECT_EQ(m->mask_path, std::optional<std::string>("mask.png"));
    EXPECT_EQ(m->special_chrome_color, glm::vec3(1.0f));
    auto full = read_json_text<OxMaterialDesc>(first14 + ",0.1,[1,2,3],0.5,[4,4,8,1],true,6,[0.5,0.5,0.5]]");
    ASSERT_TRUE(full) << full.error().message;
    EXPECT_EQ(full->special_chrome, 6);
    EXPECT_EQ(full->uv_frames, glm::vec4(4, 4, 8, 1));

    const std::string first13 = R"(["m","a.png",null,null,"Opaque",0.5,[1,1,1,1],0,0,1,1,0,[0,0]])";
    EXPECT_THAT(failure<OxMaterialDesc>(first13),
                StartsWith("invalid length 13, expected struct OxMaterialDesc with 21 elements"));
    // Optional texts cannot be left out of the array form.
    EXPECT_THAT(failure<OxMaterialDesc>(R"(["m","a.png"])"),
                StartsWith("invalid length 2, expected struct OxMaterialDesc with 21 elements"));
    EXPECT_THAT(failure<OxMaterialDesc>(first14 + ",0.1,[1,2,3],0.5,[4,4,8,1],true,6,[0.5,0.5,0.5],1]"),
                StartsWith("trailing characters"));
    EXPECT_THAT(failure<OxMaterialDesc>(first14 + ",]"), StartsWith("trailing comma"));
    EXPECT_THAT(failure<OxMaterialDesc>(first14 + ",0.1,[1,2,3],0.5,[4,4,8,1],true,256]"),
                StartsWith("invalid value: integer `256`, expected u8"));
}

TEST(JsonRecord, WriterOutputReadsBack) {
    OxMaterialDesc m = ox_default_material();
    m.normal_path = "n \"quoted\"\n.png";
    m.render_mode = OxRenderMode::BlackKeyCutout;
    m.base_color = glm::vec4(0.1f, 1e-7f, std::numeric_limits<float>::max(), 1.0f / 3.0f);
    m.special_chrome = 2;
    auto back = read_json_text<OxMaterialDesc>(ox_json_write_document(m));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, m);
}

}  // namespace
}  // namespace zo
