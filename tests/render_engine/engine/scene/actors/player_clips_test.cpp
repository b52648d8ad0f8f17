// The clip another player plays: safe-zone bases, mounts, wings and water, stances, named actions
// and the facts the draw takes from the choice.
#include "render_engine/engine/scene/actors/player_clips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zo {
namespace {

constexpr float kSafeX = 10.5f;  // cell (10, 10) is a safe zone
constexpr float kOpenX = 40.5f;

struct PlayerClips : ::testing::Test {
    OxMap map;
    std::vector<OxWeaponDef> weapons;

    void SetUp() override {
        map.attributes.assign(256 * 256, 0);
        map.attributes[10 * 256 + 10] = kOxMapSafeZoneBit;
        for (auto [code, stance] : {std::pair{"Sword", 1}, {"Claymore", 3}, {"Scythe", 6}, {"Bow", 7},
                                    {"Crossbow", 8}, {"Oddity", 12}}) {
            OxWeaponDef w;
            w.code = code;
            w.stance = static_cast<uint8_t>(stance);
            weapons.push_back(w);
        }
    }
    static RemotePlayer player(std::string klass, uint8_t state, float x = kOpenX) {
        RemotePlayer p;
        p.record.class_name = std::move(klass);
        p.state = state;
        p.position = {x, 0.0f, 10.5f};
        return p;
    }
    PlayerClipChoice choose(const RemotePlayer& p) const { return player_clip_choice(p, map, weapons); }
};

TEST_F(PlayerClips, ClipTable) {
    struct Case {
        const char* name;
        RemotePlayer p;
        std::string clip;
        bool loops;
    };
    auto with = [](RemotePlayer p, auto edit) {
        edit(p);
        return p;
    };
    const RemotePlayer idle_safe = player("DarkKnight", 0, kSafeX);
    const Case cases[] = {
        {"safe idle ignores the stance", with(idle_safe, [](RemotePlayer& p) { p.record.weapon_code = "Claymore"; }),
         "idleMale", true},
        {"safe walk ignores wings and mount",
         with(player("DarkKnight", 1, kSafeX),
              [](RemotePlayer& p) {
                  p.record.wings_code = "WingOfStorm";
                  p.record.companion_item_2 = 1805;
              }),
         "walkMale", true},
        {"dark lord with raven, safe idle",
         with(player("DarkLord", 0, kSafeX), [](RemotePlayer& p) { p.record.companion_item_3 = 1806; }), "idleDarkLord",
         true},
        {"dark lord with raven in the off hand, safe walk",
         with(player("DarkLord", 1, kSafeX), [](RemotePlayer& p) { p.record.offhand_code = "DARKRAVEN"; }),
         "walkDarkLord", true},
        {"dark lord with raven outside keeps its stance",
         with(player("DarkLord", 0), [](RemotePlayer& p) {
             p.record.companion_item_3 = 1806;
             p.record.weapon_code = "sword";
         }),
         "idleOneHandWeapon", true},
        {"summoner with raven keeps its own idle",
         with(player("Summoner", 0, kSafeX), [](RemotePlayer& p) { p.record.companion_item_1 = 1806; }), "idleSummoner",
         true},
        {"class codes fold case", player("fairyELF", 0, kSafeX), "idleFemale", true},
        {"horse 1805 rides over another mount",
         with(player("DarkKnight", 0), [](RemotePlayer& p) {
             p.record.companion_item_1 = 1803;
             p.record.companion_item_2 = 1805;
         }),
         "idleMountDarkHorse", true},
        {"brannoch with a weapon",
         with(player("DarkKnight", 1), [](RemotePlayer& p) {
             p.record.companion_item_1 = 1803;
             p.record.weapon_code = "Sword";
         }),
         "runMountBrannochWeapon", true},
        {"companion 1806 never rides", with(player("DarkKnight", 1), [](RemotePlayer& p) { p.record.companion_item_1 = 1806; }),
         "walkMale", true},
        {"dance plays itself with the loop flag",
         with(player("DarkKnight", 4), [](RemotePlayer& p) {
             p.emote_name = "danceRunningMan";
             p.clip_loops = 1;
             p.record.companion_item_2 = 1805;
             p.record.wings_code = "WingOfStorm";
         }),
         "danceRunningMan", true},
        {"greeting without the loop flag",
         with(player("DarkKnight", 4), [](RemotePlayer& p) { p.emote_name = "Greeting"; }), "Greeting", false},
        {"skill clip never loops",
         with(player("DarkKnight", 3), [](RemotePlayer& p) {
             p.emote_name = "skillTwister";
             p.clip_loops = 1;
         }),
         "skillTwister", false},
        {"empty skill name falls back to idle", player("RageFighter", 3), "idleRageFighter", true},
        {"underwater idle", with(player("DarkKnight", 0), [](RemotePlayer& p) { p.record.map_id = 7; }), "idleFlyWings", true},
        {"underwater crossbow idle",
         with(player("DarkKnight", 0), [](RemotePlayer& p) {
             p.record.map_id = 7;
             p.record.weapon_code = "Crossbow";
         }),
         "idleFlyCrossbow", true},
        {"underwater walk", with(player("DarkKnight", 1), [](RemotePlayer& p) { p.record.map_id = 7; }), "walkSwim", true},
        {"underwater run",
         with(player("DarkKnight", 1), [](RemotePlayer& p) {
             p.record.map_id = 7;
             p.record.armor_codes[4] = "BronzeBoots";
             p.record.armor_levels[4] = 5;
         }),
         "runSwim", true},
        {"underwater bow attack",
         with(player("DarkKnight", 2), [](RemotePlayer& p) {
             p.record.map_id = 7;
             p.record.weapon_code = "Bow";
         }),
         "attackFlyBow", false},
        {"bow attack on land", with(player("DarkKnight", 2), [](RemotePlayer& p) { p.record.weapon_code = "Bow"; }), "attackBow",
         false},
        {"wings fly", with(player("DarkKnight", 1), [](RemotePlayer& p) { p.record.wings_code = " WingOfStorm "; }), "flyWings",
         true},
        {"boots level 4 walk",
         with(player("DarkKnight", 1), [](RemotePlayer& p) {
             p.record.weapon_code = "Sword";
             p.record.armor_codes[4] = "BronzeBoots";
             p.record.armor_levels[4] = 4;
         }),
         "walkOneHandWeapon", true},
        {"boots level 5 run",
         with(player("DarkKnight", 1), [](RemotePlayer& p) {
             p.record.weapon_code = "Sword";
             p.record.armor_codes[4] = "BronzeBoots";
             p.record.armor_levels[4] = 5;
         }),
         "runOneHandWeapon", true},
        {"a helm without boots walks",
         with(player("DarkKnight", 1), [](RemotePlayer& p) {
             p.record.armor_codes[0] = "BronzeHelm";
             p.record.armor_levels = {15, 15, 15, 15, 15};
         }),
         "walkMale", true},
        {"gladiator runs in any armour", player("MagicGladiator", 1), "runUnarmed", true},
        {"scythe runs with the spear", with(player("DarkLord", 1), [](RemotePlayer& p) { p.record.weapon_code = "Scythe"; }),
         "runSpear", true},
        {"stance 12 idles as the two-handed sword",
         with(player("DarkKnight", 0), [](RemotePlayer& p) { p.record.weapon_code = "Oddity"; }), "idleTwoHandSword", true},
        {"unknown weapon is unarmed", with(player("DarkKnight", 2), [](RemotePlayer& p) { p.record.weapon_code = "Nope"; }),
         "attackFist", false},
        {"female sits", player("FairyElf", 5), "sitFemale1", true},
        {"male poses", player("DarkKnight", 6), "poseMale1", true},
        {"healing", player("Summoner", 7), "healingFemale1", true},
        {"dead", with(player("DarkKnight", 8), [](RemotePlayer& p) { p.record.companion_item_2 = 1805; }), "die1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerClipChoice got = choose(c.p);
        EXPECT_EQ(got.clip, c.clip);
        EXPECT_EQ(got.loops, c.loops);
    }
}

TEST_F(PlayerClips, FactsForTheDraw) {
    RemotePlayer rider = player("DarkKnight", 1);
    rider.record.companion_item_1 = 1807;
    PlayerClipChoice f = choose(rider);
    EXPECT_TRUE(f.mounted);
    EXPECT_EQ(f.mount_item, 1807);
    EXPECT_EQ(f.clip, "runMountRediro");
    EXPECT_FALSE(f.flying);

    // A rider standing in a safe zone leads the mount.
    rider.position.x = kSafeX;
    f = choose(rider);
    EXPECT_FALSE(f.mounted);
    EXPECT_TRUE(f.safe_zone);

    // A dancer neither rides nor flies; the dance is found by either spelling.
    RemotePlayer dancer = player("DarkKnight", 4);
    dancer.emote_name = "SwingDance";
    dancer.record.companion_item_1 = 1803;
    dancer.record.wings_code = "WingOfStorm";
    f = choose(dancer);
    EXPECT_TRUE(f.dancing);
    EXPECT_FALSE(f.mounted);
    EXPECT_FALSE(f.flying);
    dancer.emote_name = "Dancer";  // "dance" must lead in lower case, "Dance" anywhere
    EXPECT_TRUE(choose(dancer).dancing);
    dancer.emote_name = "trance";
    EXPECT_FALSE(choose(dancer).dancing);
}

TEST_F(PlayerClips, HostileInputs) {
    // Positions off the grid or not numbers are never safe; unknown states idle.
    for (float x : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 256.5f, 1e30f, -std::numeric_limits<float>::infinity()}) {
        RemotePlayer p = player("DarkKnight", 0, x);
        p.record.class_name = std::string(4096, '\xff');
        const PlayerClipChoice f = choose(p);
        EXPECT_FALSE(f.safe_zone);
        EXPECT_EQ(f.clip, "idleMale");
    }
    RemotePlayer odd = player("DarkKnight", 200);
    EXPECT_EQ(choose(odd).clip, "idleMale");
    // A map with no attribute grid has no safe zones.
    map.attributes.clear();
    EXPECT_FALSE(choose(player("DarkKnight", 0, kSafeX)).safe_zone);
}

}  // namespace
}  // namespace zo
