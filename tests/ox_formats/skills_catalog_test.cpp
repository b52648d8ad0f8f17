#include "ox_formats/skills_catalog.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

std::string skill(int id, std::string_view code, std::string_view classes, bool item = false,
                  std::string_view extra = "") {
    return fmt::format(
        R"({{"skillId":{},"corvaneSkillId":1,"groupId":2,"groupCode":"G","codeName":"{}","displayName":"D",)"
        R"("skillKind":"ActiveAttack","element":"Fire","isItemSkill":{},"baseDamage":10,"manaCost":5,"agCost":0,)"
        R"("cooldownMs":500,"range":3,"aoeRadius":3,"hitCount":1,"buffEffectId":0,"buffDurationSec":0,"reqLevel":1,)"
        R"("allowedClasses":{{{}}},"iconPath":"i.png","animClip":"A","deliveryKind":"MeleeStrike",)"
        R"("tintRgb":[1,0.5,0]{}}})",
        id, code, item ? "true" : "false", classes, extra);
}

constexpr std::string_view kAura =
    R"({"auraKind":"FrostChill","ribbonCount":0,"weaponBoneGlow":false,"tintRgb":[0,0,1],"spinDegPerSec":30,"scale":1})";

std::string buff(int id, std::string_view code, std::string_view aura = kAura, bool with_description = true) {
    return fmt::format(R"({{"buffId":{},"codeName":"{}","displayName":"B","isDebuff":false,"defaultDurationSec":5,)"
                       R"("statusIconPath":"b.png",{}"auraVisual":{}}})",
                       id, code, with_description ? R"("description":"d",)" : "", aura);
}

std::string catalog(const std::vector<std::string>& skills, const std::vector<std::string>& buffs,
                    int total_skills = 2) {
    std::string s = fmt::format(R"({{"schemaVersion":"9","description":"x","totalSkills":{},"totalBuffs":1,)"
                                R"("vfxTextures":{{"B":"vfx/skills/B.png","A":"vfx/skills/A.png"}},"skills":[)",
                                total_skills);
    for (size_t i = 0; i < skills.size(); ++i) s += (i ? "," : "") + skills[i];
    s += "],\"buffs\":[";
    for (size_t i = 0; i < buffs.size(); ++i) s += (i ? "," : "") + buffs[i];
    return s + "]}";
}

Result<OxSkillsCatalog> parse(const std::string& text) {
    return parse_skills_catalog(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

const OxSkillsCatalog& embedded() {
    static const OxSkillsCatalog c = [] {
        auto r = parse_skills_catalog(embedded_skills_catalog());
        EXPECT_TRUE(r) << r.error().message;
        return r ? std::move(*r) : OxSkillsCatalog{};
    }();
    return c;
}

TEST(SkillsCatalog, EmbeddedDocumentHoldsTheShippedRows) {
    const auto& c = embedded();
    EXPECT_EQ(c.schemaVersion, "2.2.0");
    ASSERT_EQ(c.skills.size(), 103u);
    ASSERT_EQ(c.buffs.size(), 30u);
    ASSERT_EQ(c.vfxTextures.size(), 36u);
    EXPECT_EQ(c.totalSkills, 103u);
    EXPECT_EQ(c.totalBuffs, 30u);
    EXPECT_EQ(c.skillIndexById.size(), 103u);
    EXPECT_EQ(c.skillIdByCode.size(), 103u);
    EXPECT_EQ(c.buffIndexById.size(), 30u);
    EXPECT_EQ(c.buffIdByCode.size(), 30u);
    EXPECT_EQ(c.skills.front().skillId, 101);
    EXPECT_EQ(c.skills.back().codeName, "BloodHowling");
    std::vector<uint16_t> buff_ids;
    for (const auto& b : c.buffs) buff_ids.push_back(b.buffId);
    EXPECT_THAT(buff_ids, ElementsAreArray<uint16_t>({1, 2, 3, 4, 5, 6, 7, 8, 9, 18, 55, 56, 57, 58, 61, 71, 72, 73,
                                                      76, 77, 81, 82, 86, 129, 130, 131, 132, 133, 134, 135}));
    for (const auto& [name, path] : c.vfxTextures) EXPECT_EQ(path, "vfx/skills/" + name + ".png");

    const std::set<std::string> classes = {"DarkKnight", "DarkWizard",  "FairyElf",   "MagicGladiator",
                                           "DarkLord",   "Summoner",    "RageFighter"};
    const std::set<std::string> item_kinds = {"WeaponAttack", "WeaponGuard", "MountSkill", "BookSummonStrike"};
    std::set<std::string> aura_kinds;
    for (const auto& b : c.buffs) aura_kinds.insert(b.auraVisual.auraKind);
    EXPECT_EQ(aura_kinds.size(), 26u);
    for (const auto& s : c.skills) {
        SCOPED_TRACE(s.codeName);
        EXPECT_GE(s.allowedClasses.size(), 1u);
        EXPECT_LE(s.allowedClasses.size(), 7u);
        for (const auto& [cls, tier] : s.allowedClasses) {
            EXPECT_TRUE(classes.count(cls)) << cls;
            EXPECT_TRUE(tier >= 1 && tier <= 3);
        }
        EXPECT_EQ(item_kinds.count(s.skillKind) == 1, s.isItemSkill);
        EXPECT_TRUE(s.description.empty());
        if (s.buffEffectId != 0) {
            EXPECT_TRUE(c.buffIndexById.count(s.buffEffectId)) << s.buffEffectId;
        }
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.tintRgb[i] >= 0 && s.tintRgb[i] <= 1);
    }
}

TEST(SkillsCatalog, EmbeddedClassListsFollowTheData) {
    const auto& c = embedded();
    // Rage fighter, tier 1: its class skills in document order, no item skills, no tier-3 skill.
    EXPECT_THAT(skills_catalog_class_skills(c, "RageFighter", 1, 0, 0),
                ElementsAre(801, 802, 803, 804, 805, 1011, 1012, 1013));
    EXPECT_THAT(skills_catalog_class_skills(c, "RageFighter", 3, 114, 102),
                ElementsAre(114, 102, 801, 802, 803, 804, 805, 1011, 1012, 1013, 1016));
    // An item skill not allowed at this tier does not lead the list.
    EXPECT_THAT(skills_catalog_class_skills(c, "Summoner", 1, 115, 0),
                ElementsAre(301, 302, 303, 306, 307, 701, 702, 703, 704, 705, 706, 1009, 1010));
    EXPECT_THAT(skills_catalog_class_skills(c, "summoner", 1, 301, 0), IsEmpty());
    // The rule checked over the whole catalog for every class and tier.
    for (const char* cls : {"DarkKnight", "DarkWizard", "FairyElf", "MagicGladiator", "DarkLord", "Summoner",
                            "RageFighter"}) {
        for (uint8_t tier : {0, 1, 2, 3, 200}) {
            std::vector<uint16_t> expected;
            for (const auto& s : c.skills) {
                auto it = s.allowedClasses.find(cls);
                if (!s.isItemSkill && it != s.allowedClasses.end() && std::max<uint8_t>(tier, 1) >= it->second)
                    expected.push_back(s.skillId);
            }
            EXPECT_EQ(skills_catalog_class_skills(c, cls, tier, 0, 0), expected) << cls << " " << int(tier);
        }
    }
}

TEST(SkillsCatalog, ClassSkillListRules) {
    auto c = parse(catalog({skill(10, "A", R"("Knight":2)"), skill(11, "Item", R"("Knight":1)", true),
                            skill(12, "B", R"("Knight":0,"Mage":1)"), skill(10, "A2", R"("Mage":1,"Knight":1)"),
                            skill(13, "C", "")},
                           {buff(1, "X")}));
    ASSERT_TRUE(c) << c.error().message;
    // Duplicate ids: the index keeps the later one; the list names the id once.
    EXPECT_EQ(c->skillIndexById.at(10), 3u);
    EXPECT_EQ(c->skillIdByCode.at("A"), 10);
    EXPECT_THAT(skills_catalog_class_skills(*c, "Knight", 0, 0, 0), ElementsAre(12, 10));
    EXPECT_THAT(skills_catalog_class_skills(*c, "Knight", 1, 0, 0), ElementsAre(12, 10));
    EXPECT_THAT(skills_catalog_class_skills(*c, "Knight", 2, 0, 0), ElementsAre(10, 12));
    EXPECT_THAT(skills_catalog_class_skills(*c, "Knight", 1, 11, 11), ElementsAre(11, 12, 10));
    EXPECT_THAT(skills_catalog_class_skills(*c, "Knight", 1, 0, 11), ElementsAre(11, 12, 10));
    EXPECT_THAT(skills_catalog_class_skills(*c, "Knight", 1, 999, 13), ElementsAre(12, 10));
    EXPECT_THAT(skills_catalog_class_skills(*c, "Mage", 1, 0, 0), ElementsAre(12, 10));
    EXPECT_THAT(skills_catalog_class_skills(*c, "knight", 3, 12, 0), IsEmpty());
    // Indexes are rebuilt the same from an unchanged catalog.
    auto copy = *c;
    skills_catalog_build_indexes(copy);
    EXPECT_EQ(copy.skillIndexById, c->skillIndexById);
    EXPECT_EQ(copy.buffIdByCode, c->buffIdByCode);
}

TEST(SkillsCatalog, ReadingRules) {
    auto ok = parse(catalog({skill(1, "A", R"("K":1,"K":3)", false, R"(,"altAnimClip":null,"unknown":{"x":[1]})"),
                             skill(2, "B", R"("K":1)")},
                            {buff(5, "Same"), buff(6, "Same")}, 5) + " \n\t");
    ASSERT_TRUE(ok) << ok.error().message;
    EXPECT_EQ(ok->totalSkills, 5u);
    EXPECT_EQ(ok->skills[0].allowedClasses.at("K"), 3);  // the later tier wins
    EXPECT_EQ(ok->skills[0].altAnimClip, std::nullopt);
    EXPECT_EQ(ok->skills[0].description, "");
    EXPECT_EQ(ok->skills[0].aoeRadius, 3.0f);
    EXPECT_EQ(ok->buffIdByCode.at("Same"), 6);
    EXPECT_EQ(ok->vfxTextures.begin()->first, "A");

    const std::string aura_null = "null";
    struct Case { const char* name; std::string text; const char* message; };
    const Case cases[] = {
        {"buff without description", catalog({}, {buff(1, "X", kAura, false)}), "missing field `description`"},
        {"null aura", catalog({}, {buff(1, "X", aura_null)}), "invalid type: null, expected struct OxBuffAuraVisual"},
        {"cooldown as float", catalog({skill(1, "A", "").replace(skill(1, "A", "").find("500"), 3, "550.0")}, {}),
         "invalid type: floating point `550.0`, expected u32"},
        {"range twice", catalog({skill(1, "A", "", false, R"(,"range":256)")}, {}), "duplicate field `range`"},
        {"alt clip twice", catalog({skill(1, "A", "", false, R"(,"altAnimClip":null,"altAnimClip":"X")")}, {}),
         "duplicate field `altAnimClip`"},
        {"tint of two", catalog({skill(1, "A", "", false, "").replace(skill(1, "A", "").find("[1,0.5,0]"), 9, "[1,0]")}, {}),
         "invalid length 2, expected an array of length 3"},
        {"short catalog array", R"(["2.2.0","d",1])", "invalid length 3, expected struct OxSkillsCatalog with 7 elements"},
        {"trailing", catalog({}, {}) + " }", "trailing characters"},
        {"empty", "  ", "EOF while parsing a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = parse(c.text);
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error().message, StartsWith(c.message));
    }
    std::string range = skill(1, "A", "");
    range.replace(range.find("\"range\":3"), 9, "\"range\":256");
    EXPECT_THAT(parse(catalog({range}, {})).error().message, StartsWith("invalid value: integer `256`, expected u8"));
    range.replace(range.find("\"range\":256"), 11, "\"range\":-1");
    EXPECT_THAT(parse(catalog({range}, {})).error().message, StartsWith("invalid value: integer `-1`, expected u8"));
}

TEST(SkillsCatalog, WriterOutputReadsBack) {
    const auto& c = embedded();
    const std::string text = ox_json_write_document(c);
    auto back = parse(text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(ox_json_write_document(*back), text);
}

}  // namespace
}  // namespace zo
