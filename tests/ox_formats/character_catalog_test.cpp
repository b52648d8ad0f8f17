#include "ox_formats/character_catalog.h"

#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "vfs_pack/pack_fixture.h"
#include "vfs_pack/pack_set.h"

namespace zo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::span<const uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

template <typename T>
Result<T> read_text(std::string_view text) {
    return ox_json_read_document<T>(bytes_of(text));
}

// The reader's message, empty when the text reads.
template <typename T>
std::string read_error(std::string_view text) {
    auto r = read_text<T>(text);
    return r ? std::string() : r.error().message;
}

template <typename T>
std::string write_text(const T& value) {
    return ox_json_write_document(value);
}

// One value of every record, with every field away from its default so that a field the table
// misses or swaps shows up.
OxBaseBodySlots body(std::string_view tag) {
    const std::string t(tag);
    return {"b/" + t + "_helm", "b/" + t + "_armor", "b/" + t + "_pants", "b/" + t + "_gloves", "b/" + t + "_boots"};
}

OxClassDef knight_class() {
    OxClassDef c;
    c.class_id = 1;
    c.code = "DarkKnight";
    c.tier1_name = "Dark Knight";
    c.tier2_name = "Blade Knight";
    c.tier3_name = "Blade Master";
    c.is_female = true;
    c.model_scale = 1.25f;
    c.tier1_base = body("t1");
    c.tier2_base = body("t2");
    c.tier3_base = body("t3");
    c.default_armor_code = "Leather";
    c.default_wing_code = "Cape";
    c.default_weapon_code = "Kris";
    c.default_offhand_code = "SmallShield";
    return c;
}

OxArmorSetDef dragon_set() {
    OxArmorSetDef a;
    a.code = "Dragon";
    a.display_name = "Dragon Set";
    a.allowed_classes = {"DarkKnight", "MagicGladiator"};
    a.keep_base_head_visible = true;
    a.helm_mesh = "sets/dragon/helm";
    a.armor_mesh = "sets/dragon/armor";
    a.pants_mesh = "sets/dragon/pants";
    a.gloves_mesh = "sets/dragon/gloves";
    a.boots_mesh = "sets/dragon/boots";
    a.glow_rgb = {0.25f, 0.5f, 0.75f};
    a.part_color1 = {0.5f, 0.25f, 0.125f};
    a.part_color2 = {0.125f, 0.25f, 0.5f};
    a.ancient_color = {0.75f, 0.5f, 0.25f};
    a.suppress_level_fx = true;
    return a;
}

OxWeaponDef bow_weapon() {
    OxWeaponDef w;
    w.code = "SilverBow";
    w.display_name = "Silver Bow";
    w.category = "Bow";
    w.allowed_classes = {"FairyElf"};
    w.stance = 7;
    w.is_two_handed = true;
    w.is_skinned_to_rig = true;
    w.right_hand_mesh = "w/silver_r";
    w.left_hand_mesh = "w/silver_l";
    w.glow_rgb = {1.0f, 0.0f, 0.5f};
    w.part_color1 = {0.5f, 0.5f, 0.5f};
    w.part_color2 = {0.25f, 0.25f, 0.25f};
    w.ancient_color = {0.0f, 0.0f, 1.0f};
    w.suppress_level_fx = true;
    w.skill_id = 65535;
    return w;
}

OxOffhandDef book_offhand() {
    OxOffhandDef o;
    o.code = "BookOfTarrow";
    o.display_name = "Book of Tarrow";
    o.category = "Book";
    o.allowed_classes = {"Summoner"};
    o.mesh_path = "o/book";
    o.glow_rgb = {0.5f, 1.0f, 0.0f};
    o.part_color1 = {0.0f, 1.0f, 0.0f};
    o.part_color2 = {1.0f, 0.0f, 0.0f};
    o.ancient_color = {0.0f, 0.5f, 0.5f};
    o.suppress_level_fx = true;
    o.skill_id = 710;
    return o;
}

OxCapeStripDef cape_strip() {
    OxCapeStripDef s;
    s.label = "left";
    s.albedo_path = "c/albedo.png";
    s.normal_path = "c/normal.png";
    s.mask_path = "c/mask.png";
    s.anchor_offset = {0.5f, -0.25f, 2.0f};
    s.cols = 6;
    s.rows = 255;
    s.width_m = 0.75f;
    s.height_m = 1.5f;
    s.damping = 0.125f;
    s.wind_scale = 3.0f;
    s.curved_shoulders = true;
    s.short_shoulder = true;
    s.alpha_cutout = true;
    return s;
}

OxWingDef cape_wing() {
    OxWingDef w;
    w.code = "CapeOfLord";
    w.display_name = "Cape of Lord";
    w.tier = 2;
    w.allowed_classes = {"DarkLord"};
    w.is_cape = true;
    w.link_bone = 4'294'967'296;  // beyond 32 bits: the key is 64-bit
    w.local_offset = {0.0f, 0.5f, -0.125f};
    w.local_euler_deg = {90.0f, 0.0f, -45.0f};
    w.mesh_path = "wings/cape.oxmesh";
    w.rig_path = "wings/cape.oxrig";
    w.effect_kind = "Cloth";
    w.cape_strips = {cape_strip(), cape_strip()};
    w.cape_strips[1].label = "right";
    return w;
}

OxEmoteDef dance_emote() { return {"Dance", "Dance!", "danceMacarena", true}; }

OxCharacterCatalog small_catalog() {
    OxCharacterCatalog c;
    c.classes = {knight_class()};
    c.armor_sets = {dragon_set()};
    c.wings = {cape_wing()};
    c.weapons = {bow_weapon()};
    c.offhands = {book_offhand()};
    c.emotes = {dance_emote()};
    return c;
}

template <typename T>
void expect_object_round_trip(const T& value) {
    const std::string text = write_text(value);
    auto back = read_text<T>(text);
    ASSERT_TRUE(back) << back.error().message << "\n" << text;
    EXPECT_EQ(*back, value) << text;
}

TEST(CharacterCatalog, EveryRecordReadsBackWhatItsTableWrote) {
    SCOPED_TRACE("object form");
    expect_object_round_trip(body("x"));
    expect_object_round_trip(knight_class());
    expect_object_round_trip(dragon_set());
    expect_object_round_trip(bow_weapon());
    expect_object_round_trip(book_offhand());
    expect_object_round_trip(cape_strip());
    expect_object_round_trip(cape_wing());
    expect_object_round_trip(dance_emote());
    expect_object_round_trip(small_catalog());
}

// The array forms were written by hand from the key order of the format description, so a table
// that lists its keys in another order fails here even though it round-trips.
constexpr std::string_view kBodyArray = R"(["b/t1_helm","b/t1_armor","b/t1_pants","b/t1_gloves","b/t1_boots"])";
std::string body_array(std::string_view tag) {
    std::string s(kBodyArray);
    for (size_t at = s.find("t1"); at != std::string::npos; at = s.find("t1", at + 1)) s.replace(at, 2, tag);
    return s;
}
std::string class_array() {
    return R"([1,"DarkKnight","Dark Knight","Blade Knight","Blade Master",true,1.25,)" + body_array("t1") + "," +
           body_array("t2") + "," + body_array("t3") + R"(,"Leather","Cape","Kris","SmallShield"])";
}
constexpr std::string_view kArmorArray =
    R"(["Dragon","Dragon Set",["DarkKnight","MagicGladiator"],true,"sets/dragon/helm","sets/dragon/armor",)"
    R"("sets/dragon/pants","sets/dragon/gloves","sets/dragon/boots",[0.25,0.5,0.75],[0.5,0.25,0.125],)"
    R"([0.125,0.25,0.5],[0.75,0.5,0.25],true])";
constexpr std::string_view kWeaponArray =
    R"(["SilverBow","Silver Bow","Bow",["FairyElf"],7,true,true,"w/silver_r","w/silver_l",[1,0,0.5],)"
    R"([0.5,0.5,0.5],[0.25,0.25,0.25],[0,0,1],true,65535])";
constexpr std::string_view kOffhandArray =
    R"(["BookOfTarrow","Book of Tarrow","Book",["Summoner"],"o/book",[0.5,1,0],[0,1,0],[1,0,0],[0,0.5,0.5],)"
    R"(true,710])";
constexpr std::string_view kStripArray =
    R"(["left","c/albedo.png","c/normal.png","c/mask.png",[0.5,-0.25,2],6,255,0.75,1.5,0.125,3,true,true,true])";
std::string wing_array() {
    std::string right(kStripArray);
    right.replace(right.find("left"), 4, "right");
    return R"(["CapeOfLord","Cape of Lord",2,["DarkLord"],true,4294967296,[0,0.5,-0.125],[90,0,-45],)"
           R"("wings/cape.oxmesh","wings/cape.oxrig","Cloth",[)" +
           std::string(kStripArray) + "," + right + "]]";
}
constexpr std::string_view kEmoteArray = R"(["Dance","Dance!","danceMacarena",true])";

template <typename T>
void expect_array_reads(const std::string& text, const T& want) {
    SCOPED_TRACE(text);
    auto got = read_text<T>(text);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(*got, want);
}

TEST(CharacterCatalog, EveryRecordReadsItsArrayForm) {
    expect_array_reads(std::string(kBodyArray), body("t1"));
    expect_array_reads(class_array(), knight_class());
    expect_array_reads(std::string(kArmorArray), dragon_set());
    expect_array_reads(std::string(kWeaponArray), bow_weapon());
    expect_array_reads(std::string(kOffhandArray), book_offhand());
    expect_array_reads(std::string(kStripArray), cape_strip());
    expect_array_reads(wing_array(), cape_wing());
    expect_array_reads(std::string(kEmoteArray), dance_emote());
    const std::string catalog = "[[" + class_array() + "],[" + std::string(kArmorArray) + "],[" + wing_array() +
                                "],[" + std::string(kWeaponArray) + "],[" + std::string(kOffhandArray) + "],[" +
                                std::string(kEmoteArray) + "]]";
    expect_array_reads(catalog, small_catalog());
}

TEST(CharacterCatalog, AbsentKeysTakeTheirDefaultsOrFail) {
    // Keys with a value default may be left out, in either form.
    auto armor = read_text<OxArmorSetDef>(
        R"({"code":"A","display_name":"a","allowed_classes":[],"keep_base_head_visible":false,"glow_rgb":[1,1,1]})");
    ASSERT_TRUE(armor) << armor.error().message;
    EXPECT_FALSE(armor->helm_mesh);
    EXPECT_EQ(armor->part_color1, glm::vec3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(armor->part_color2, glm::vec3(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(armor->ancient_color, glm::vec3(0.1f, 0.6f, 1.0f));
    EXPECT_FALSE(armor->suppress_level_fx);

    std::string short_class = class_array();
    short_class.erase(short_class.rfind(",\"SmallShield\""), std::string_view(",\"SmallShield\"").size());
    auto klass = read_text<OxClassDef>(short_class);
    ASSERT_TRUE(klass) << klass.error().message;
    EXPECT_FALSE(klass->default_offhand_code) << "13 values: the off-hand code takes nothing";

    auto catalog = read_text<OxCharacterCatalog>(R"({"classes":[],"armor_sets":[],"wings":[],"weapons":[],"emotes":[]})");
    ASSERT_TRUE(catalog) << catalog.error().message;
    EXPECT_TRUE(catalog->offhands.empty());

    struct Case {
        const char* name;
        std::string (*error_of)(std::string_view);
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"catalog without emotes", read_error<OxCharacterCatalog>,
         R"({"classes":[],"armor_sets":[],"wings":[],"weapons":[]})", "emotes"},
        {"weapon without is_skinned_to_rig", read_error<OxWeaponDef>,
         R"({"code":"W","display_name":"w","category":"Sword","allowed_classes":[],"stance":1,"glow_rgb":[0,0,0]})",
         "is_skinned_to_rig"},
        {"weapon array of 8 values", read_error<OxWeaponDef>, R"(["W","w","Sword",[],1,false,true,null])",
         "OxWeaponDef"},
        {"skill id above 16 bits", read_error<OxWeaponDef>,
         R"({"code":"W","display_name":"w","category":"Sword","allowed_classes":[],)"
         R"("stance":1,"is_skinned_to_rig":false,"glow_rgb":[0,0,0],"skill_id":70000})",
         "70000"},
        {"cols written as 2.0", read_error<OxCapeStripDef>,
         R"(["l","a",null,null,[0,0,0],2.0,1,1,1,1,1,false,false,false])", "floating point"},
        {"colour of two numbers", read_error<OxArmorSetDef>,
         R"({"code":"A","display_name":"a","allowed_classes":[],"keep_base_head_visible":false,"glow_rgb":[1,1]})",
         "length"},
        {"a key given twice", read_error<OxEmoteDef>,
         R"({"code":"D","code":"D","display_name":"d","clip_name":"c","looping":true})", "code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = c.error_of(c.text);
        ASSERT_FALSE(message.empty());
        EXPECT_THAT(message, HasSubstr(c.message));
        EXPECT_THAT(message, HasSubstr("line 1 column"));
    }
}

TEST(CharacterCatalog, UnknownKeysAndNullMeshesAreTheSameRecord) {
    auto plain = read_text<OxArmorSetDef>(
        R"({"code":"A","display_name":"a","allowed_classes":["X"],"keep_base_head_visible":false,"glow_rgb":[1,1,1]})");
    auto noisy = read_text<OxArmorSetDef>(
        R"({"extra":{"deep":[1,{"x":null}]},"code":"A","display_name":"a","allowed_classes":["X"],"helm_mesh":null,)"
        R"("keep_base_head_visible":false,"n":-3.5e2,"glow_rgb":[1,1,1]})");
    ASSERT_TRUE(plain) << plain.error().message;
    ASSERT_TRUE(noisy) << noisy.error().message;
    EXPECT_EQ(*plain, *noisy);
}

// Whole-document refusals: each names its position and leaves nothing behind.
TEST(CharacterCatalog, RefusesMalformedDocumentsWithTheirPosition) {
    constexpr std::string_view kEmpty = R"({"classes":[],"armor_sets":[],"wings":[],"weapons":[],"emotes":[]})";
    const std::string deep = "{\"x\":" + std::string(100'000, '[') + std::string(100'000, ']') + "," +
                             std::string(kEmpty).substr(1);
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"empty document", "", "line 1 column"},
        {"byte-order mark", "\xEF\xBB\xBF" + std::string(kEmpty), "line 1 column 1"},
        {"trailing bytes", std::string(kEmpty) + " x", "trailing"},
        {"second value", std::string(kEmpty) + "\n{}", "line 2 column 1"},
        {"nesting 100,000 deep in a skipped value", deep, "recursion limit exceeded"},
        {"lone surrogate", R"({"emotes":[],"x":"\ud800","classes":[],"armor_sets":[],"wings":[],"weapons":[]})",
         "line 1 column"},
        {"invalid UTF-8", "{\"emotes\":[],\"x\":\"\xC3\x28\",\"classes\":[],\"armor_sets\":[],\"wings\":[],\"weapons\":[]}",
         "line 1 column"},
        {"a list written null", R"({"emotes":null,"classes":[],"armor_sets":[],"wings":[],"weapons":[]})",
         "a sequence at line 1 column 14"},
        {"a wrong record type", R"({"emotes":[7],"classes":[],"armor_sets":[],"wings":[],"weapons":[]})", "OxEmoteDef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = parse_character_catalog(bytes_of(c.text));
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error().message, HasSubstr(c.message));
        EXPECT_THAT(r.error().message, HasSubstr("at line"));
    }
    auto ok = parse_character_catalog(bytes_of(" \t\r\n" + std::string(kEmpty) + " \t\r\n"));
    EXPECT_TRUE(ok) << "whitespace around the value is allowed";
    // An unknown key is skipped whatever its value holds, a repeated key or a huge number included.
    auto skipped = parse_character_catalog(
        bytes_of(R"({"emotes":[],"x":{"a":1e999,"a":2},"classes":[],"armor_sets":[],"wings":[],"weapons":[]})"));
    EXPECT_TRUE(skipped) << skipped.error().message;
}

TEST(CharacterCatalog, RefusesBadValuesOfEachKind) {
    const std::string strip_head = R"(["l","a",null,null,[0,0,0],)";
    struct Case {
        const char* name;
        std::string (*error_of)(std::string_view);
        std::string text;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"weapon of 8 values: the left-hand mesh has no default", read_error<OxWeaponDef>,
         R"(["W","w","Sword",[],1,false,true,null])", {"8", "15", "OxWeaponDef"}},
        {"colour of four numbers", read_error<OxWeaponDef>,
         R"(["W","w","Sword",[],1,false,true,null,null,[1,1,1,1]])", {"trailing characters", "column 50"}},
        {"width beyond a 32-bit float", read_error<OxCapeStripDef>, strip_head + "2,1,1e999,1,1,1,false,false,false]",
         {"1e999", "out of range", "column 36"}},
        {"colour beyond a 32-bit float", read_error<OxWeaponDef>,
         R"(["W","w","Sword",[],1,false,true,null,null,[1,-1e39,1]])", {"-1e39", "out of range"}},
        {"too many values", read_error<OxEmoteDef>, R"(["D","d","c",true,1])", {"line 1 column"}},
        {"negative stance", read_error<OxWeaponDef>, R"(["W","w","Sword",[],-1])", {"-1"}},
        {"stance of 256", read_error<OxWeaponDef>, R"(["W","w","Sword",[],256])", {"256"}},
        {"link_bone negative", read_error<OxWingDef>, R"(["C","c",1,[],false,-1])", {"-1"}},
        {"cols with an exponent", read_error<OxCapeStripDef>, strip_head + "2e0,1,1,1,1,1,false,false,false]",
         {"line 1 column"}},
        {"required text written null", read_error<OxEmoteDef>, R"(["D",null,"c",true])", {"a string", "line 1 column"}},
        {"boolean written 1", read_error<OxEmoteDef>, R"(["D","d","c",1])", {"line 1 column"}},
        {"keys differ in case", read_error<OxEmoteDef>,
         R"({"Code":"D","code":"D","display_name":"d","clip_name":"c"})", {"looping"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = c.error_of(c.text);
        ASSERT_FALSE(message.empty());
        for (const auto& part : c.parts) EXPECT_THAT(message, HasSubstr(part));
    }
    // An escaped key compares after decoding; floats take integers and exponents.
    auto emote = read_text<OxEmoteDef>(R"({"c\u006fde":"D","display_name":"d","clip_name":"c","looping":false})");
    ASSERT_TRUE(emote) << emote.error().message;
    EXPECT_EQ(emote->code, "D");
    auto strip = read_text<OxCapeStripDef>(strip_head + "2,1,2,1e-1,0,-1,false,false,false]");
    ASSERT_TRUE(strip) << strip.error().message;
    EXPECT_EQ(strip->width_m, 2.0f);
    EXPECT_EQ(strip->height_m, 0.1f);
}

TEST(CharacterCatalog, LoadStepReadsFromThePacksAndNamesTheAsset) {
    test::TempDir dir;
    const std::string good = write_text(small_catalog());
    test::write_archive(dir / "base.zpak", {test::source("characters/catalog.json", test::bytes_of(good))});
    auto packs = open_pack_set(dir.path);
    ASSERT_TRUE(packs) << error_text(packs.error());
    auto loaded = load_character_catalog(*packs);
    ASSERT_TRUE(loaded) << error_text(loaded.error());
    EXPECT_EQ(*loaded, small_catalog());

    // A later archive replaces the asset with a broken copy: the boot error names the asset and
    // carries the reader's message beneath it.
    test::write_archive(dir / "patch.zpak", {test::source("characters/catalog.json", test::bytes_of(good + ","))});
    packs = open_pack_set(dir.path);
    ASSERT_TRUE(packs) << error_text(packs.error());
    auto broken = load_character_catalog(*packs);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message, "Failed to parse characters/catalog.json");
    ASSERT_EQ(broken.error().causes.size(), 1u);
    EXPECT_THAT(broken.error().causes[0], HasSubstr("at line 1 column"));

    test::TempDir empty("no_catalog");
    test::write_archive(empty / "base.zpak", {test::source("other.json", test::bytes_of("{}"))});
    packs = open_pack_set(empty.path);
    ASSERT_TRUE(packs) << error_text(packs.error());
    auto missing = load_character_catalog(*packs);
    ASSERT_FALSE(missing);
    EXPECT_THAT(error_text(missing.error()), HasSubstr("characters/catalog.json"));
    EXPECT_THAT(missing.error().message, Not(HasSubstr("Failed to parse")));
}

}  // namespace
}  // namespace zo
