#include "zo_audio/audio_catalog.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "vfs_pack/asset_path.h"
#include "zo_audio/audio_common.h"

namespace zo {
namespace {

constexpr std::string_view kSoundPaths[kSoundCount] = {
    "ui/ButtonClick.wav",
    "ui/ButtonError.wav",
    "ui/ButtonHover.wav",
    "ui/WindowOpen.wav",
    "ui/WhisperNotify.wav",
    "ui/TitleBanner.wav",
    "ui/InvasionStartHorn.wav",
    "ui/InvasionEndHorn.wav",
    "items/JewelDropDing.wav",
    "items/JewelHarmonyChime.wav",
    "items/ItemUpgradeSuccess.wav",
    "items/ItemUpgradeFail.wav",
    "items/EventBoxOpen.wav",
    "items/FireworksBurst1.wav",
    "items/FireworksBurst2.wav",
    "items/ItemPickup.wav",
    "items/ItemDrop.wav",
    "items/ZenDropPickup.wav",
    "items/ItemRepair.wav",
    "items/DrinkPotion.wav",
    "items/EatApple.wav",
    "hero/LevelUp.wav",
    "hero/WalkGrass.wav",
    "hero/WalkSoil.wav",
    "hero/WalkStone.wav",
    "hero/WalkWood.wav",
    "hero/WalkSnow.wav",
    "hero/SwimWater.wav",
    "hero/SwingWeapon1.wav",
    "hero/SwingWeapon2.wav",
    "hero/SwingLightSword.wav",
    "hero/ShotBow.wav",
    "hero/ShotCrossbow.wav",
    "hero/CastMagic.wav",
    "hero/SkillSword1.wav",
    "hero/SkillSword2.wav",
    "hero/SkillCombo.wav",
    "hero/BuffCast.wav",
    "hero/BuffInfinityArrow.wav",
    "hero/SummonTeleport.wav",
    "monsters/BullFighterAttack.wav",
    "monsters/BullFighterDie.wav",
    "monsters/HoundAttack.wav",
    "monsters/HoundDie.wav",
    "monsters/VarerDragonAttack.wav",
    "monsters/VarerDragonDie.wav",
    "monsters/SpiderAttack.wav",
    "monsters/SpiderDie.wav",
    "monsters/LichAttack.wav",
    "monsters/LichDie.wav",
    "monsters/GiantAttack.wav",
    "monsters/GiantDie.wav",
    "monsters/SkeletonAttack.wav",
    "monsters/SkeletonDie.wav",
    "monsters/WhiteWizard_Attack.wav",
    "monsters/WhiteWizard_Die.wav",
    "monsters/DestructiveOgre_Attack.wav",
    "monsters/DestructiveOgre_Die.wav",
    "monsters/GoblinAttack1.wav",
    "monsters/GoblinDie.wav",
    "monsters/ScorpionAttack1.wav",
    "monsters/ScorpionDie.wav",
    "monsters/BeetleAttack.wav",
    "monsters/BeetleDie.wav",
    "monsters/HunterAttack1.wav",
    "monsters/HunterDie.wav",
    "monsters/ForestMonsterAttack1.wav",
    "monsters/ForestMonsterDie.wav",
    "monsters/AgonAttack1.wav",
    "monsters/AgonDie.wav",
    "monsters/StoneGolemAttack1.wav",
    "monsters/StoneGolemDie.wav",
    "monsters/WormAttack.wav",
    "monsters/WormDie.wav",
    "monsters/IceMonsterAttack.wav",
    "monsters/IceMonsterDie.wav",
    "monsters/GraulkAttack1.wav",
    "monsters/GraulkDie.wav",
    "monsters/AssassinAttack1.wav",
    "monsters/AssassinDie.wav",
    "monsters/YetiAttack1.wav",
    "monsters/YetiDie.wav",
    "monsters/IceQueenAttack1.wav",
    "monsters/IceQueenDie.wav",
    "ambient/VarnethWind.wav",
    "ambient/VarnethBird1.wav",
    "ambient/VarnethBird2.wav",
    "ambient/FountainRiverWater.wav",
    "ambient/BlacksmithAnvil.wav",
    "ambient/TavernHarp.wav",
};

constexpr std::string_view kMusicTrackPaths[kMusicTrackCount] = {
    "music/LoginTheme.mp3",
    "music/VarnethTheme.mp3",
    "music/VarnethPub.mp3",
    "music/DungeonTheme.mp3",
    "music/IthmarTheme.mp3",
    "music/SelvakTheme.mp3",
    "music/LostTowerTheme.mp3",
    "music/LostTowerBTheme.mp3",
    "music/ArenaTheme.mp3",
    "music/QuorralTheme.mp3",
    "music/SabrunTheme.mp3",
    "music/AurvekTheme.mp3",
    "music/PethrineTheme.mp3",
    "music/ValleyOfWendalTheme.mp3",
    "music/LandOfTrialsTheme.mp3",
    "music/OkharTheme.mp3",
    "music/HollinTheme.mp3",
    "music/Bresmor1Theme.mp3",
    "music/Bresmor2Theme.mp3",
    "music/BresmorTowerTheme.mp3",
    "music/BresmorUlvaneTheme.mp3",
    "music/BresmorNightmareTheme.mp3",
    "music/BarracksTheme.mp3",
    "music/RefugeTheme.mp3",
    "music/TiravalTheme.mp3",
    "music/SwampTheme.mp3",
    "music/YssfalTheme.mp3",
    "music/YssfalHatcheryTheme.mp3",
    "music/GorvathTheme.mp3",
    "music/Dunmere1Theme.mp3",
    "music/Dunmere2Theme.mp3",
    "music/BloodChaosBattleTheme.mp3",
    "music/ChurchTheme.mp3",
    "music/ZoClassicTheme.mp3",
};

// Canonical skill sounds: ids 1 to 1013 in a dense table, the combo id beside it.
constexpr uint16_t kSkillDenseLast = 1013;
constexpr std::string_view kComboSound = "canonical/eCombo.wav";

struct SkillSoundRange {
    uint16_t first = 0;
    uint16_t last = 0;
    uint8_t file = 0;
};

constexpr std::string_view kSkillSoundFiles[] = {
    "canonical/sEvil.wav",
    "canonical/eMeteorite.wav",
    "canonical/eThunder.wav",
    "canonical/sFlame.wav",
    "canonical/eTelekinesis.wav",
    "canonical/sIce.wav",
    "canonical/sTornado.wav",
    "canonical/sHellFire.wav",
    "canonical/sMagic.wav",
    "canonical/sAquaFlash.wav",
    "canonical/eBlastPoison_1.wav",
    "canonical/eSoulBarrier.wav",
    "canonical/sKnightDefense.wav",
    "canonical/sKnightSkill1.wav",
    "canonical/sKnightSkill2.wav",
    "canonical/sKnightSkill3.wav",
    "canonical/sKnightSkill4.wav",
    "canonical/eBow.wav",
    "canonical/eSummon.wav",
    "canonical/eSuddenIce_1.wav",
    "canonical/eRageBlow_1.wav",
    "canonical/multi_shot.wav",
    "canonical/ePiercing.wav",
    "canonical/eSwellLife.wav",
    "canonical/mVarerAttack1.wav",
    "canonical/eIceArrow.wav",
    "canonical/eExplosion.wav",
    "canonical/eCombo.wav",
    "canonical/eFirebust.wav",
    "canonical/sDarkEarthQuake.wav",
    "canonical/sDarkCritical.wav",
    "canonical/sDarkElecSpike.wav",
    "canonical/infinityArrow.wav",
    "canonical/Darklord_firescream.wav",
    "canonical/eSwingWeapon1.wav",
    "canonical/eSwingWeapon2.wav",
    "canonical/lightning_shock.wav",
    "canonical/SwellofMagicPower.wav",
    "canonical/recover.wav",
    "canonical/flame_strike.wav",
    "canonical/gigantic_storm.wav",
    "canonical/caotic.wav",
};

// Skill id ranges (inclusive) and the file each maps to, by index into kSkillSoundFiles.
constexpr SkillSoundRange kSkillSoundRanges[] = {
    {1, 1, 0}, {9, 9, 0}, {214, 214, 0}, {221, 221, 0}, {222, 222, 0}, {224, 224, 0}, {225, 225, 0},
    {308, 308, 0}, {311, 311, 0}, {701, 701, 0}, {707, 707, 0}, {708, 708, 0}, {710, 710, 0}, {711, 711, 0},
    {2, 2, 1}, {306, 306, 1}, {3, 3, 2}, {304, 304, 2}, {4, 4, 3}, {5, 5, 3}, {302, 302, 3}, {309, 309, 3},
    {6, 6, 4}, {15, 15, 4}, {305, 305, 4}, {316, 316, 4}, {7, 7, 5}, {307, 307, 5}, {8, 8, 6}, {76, 76, 6},
    {115, 115, 6}, {310, 310, 6}, {10, 10, 7}, {14, 14, 7}, {40, 40, 7}, {223, 223, 7}, {312, 312, 7},
    {315, 315, 7}, {319, 319, 7}, {709, 709, 7}, {11, 11, 8}, {17, 17, 8}, {45, 45, 8}, {73, 73, 8},
    {74, 74, 8}, {205, 205, 8}, {216, 216, 8}, {219, 219, 8}, {220, 220, 8}, {232, 232, 8}, {264, 268, 8},
    {301, 301, 8}, {303, 303, 8}, {320, 320, 8}, {406, 406, 8}, {427, 427, 8}, {505, 505, 8}, {606, 606, 8},
    {703, 703, 8}, {705, 705, 8}, {706, 706, 8}, {803, 803, 8}, {804, 804, 8}, {1011, 1013, 8}, {12, 12, 9},
    {313, 313, 9}, {13, 13, 10}, {38, 38, 10}, {314, 314, 10}, {317, 317, 10}, {16, 16, 11}, {1005, 1005, 11},
    {18, 18, 12}, {26, 26, 12}, {27, 27, 12}, {28, 28, 12}, {101, 101, 12}, {217, 217, 12}, {401, 401, 12},
    {1001, 1001, 12}, {1002, 1002, 12}, {1009, 1009, 12}, {19, 19, 13}, {22, 22, 13}, {57, 57, 13},
    {102, 102, 13}, {105, 105, 13}, {504, 504, 13}, {20, 20, 14}, {41, 41, 14}, {56, 56, 14}, {103, 103, 14},
    {109, 109, 14}, {201, 201, 14}, {21, 21, 15}, {43, 43, 15}, {104, 104, 15}, {203, 203, 15},
    {269, 269, 15}, {805, 805, 15}, {23, 23, 16}, {44, 44, 16}, {106, 106, 16}, {206, 206, 16}, {24, 24, 17},
    {107, 107, 17}, {30, 36, 18}, {63, 63, 18}, {432, 432, 18}, {901, 909, 18}, {39, 39, 19}, {318, 318, 19},
    {42, 42, 20}, {202, 202, 20}, {263, 263, 20}, {802, 802, 20}, {46, 46, 21}, {235, 235, 21},
    {404, 404, 21}, {405, 405, 21}, {47, 47, 22}, {52, 52, 22}, {204, 204, 22}, {402, 402, 22}, {48, 48, 23},
    {218, 218, 23}, {1007, 1007, 23}, {1010, 1010, 23}, {49, 49, 24}, {108, 108, 24}, {51, 51, 25},
    {403, 403, 25}, {55, 55, 26}, {501, 501, 26}, {59, 59, 27}, {60, 60, 28}, {61, 61, 28}, {66, 66, 28},
    {111, 111, 28}, {114, 114, 28}, {270, 270, 28}, {601, 601, 28}, {602, 602, 28}, {62, 62, 29},
    {110, 110, 29}, {64, 64, 30}, {1008, 1008, 30}, {65, 65, 31}, {603, 603, 31}, {77, 77, 32},
    {1003, 1003, 32}, {78, 78, 33}, {604, 604, 33}, {112, 112, 34}, {260, 260, 34}, {113, 113, 35},
    {261, 261, 35}, {262, 262, 35}, {801, 801, 35}, {215, 215, 36}, {230, 230, 36}, {702, 702, 36},
    {704, 704, 36}, {233, 233, 37}, {1006, 1006, 37}, {234, 234, 38}, {1004, 1004, 38}, {236, 236, 39},
    {502, 502, 39}, {237, 237, 40}, {503, 503, 40}, {238, 238, 41}, {605, 605, 41},
};

// Index into kSkillSoundFiles plus one, by skill id; 0 means no sound.
constexpr auto kSkillSoundTable = [] {
    std::array<uint8_t, kSkillDenseLast + 1> table{};
    for (const auto& r : kSkillSoundRanges)
        for (uint32_t id = r.first; id <= r.last; ++id) table[id] = static_cast<uint8_t>(r.file + 1);
    return table;
}();

struct MonsterName {
    std::string_view name;
    uint8_t row = 0;
};

// One row per group of monsters that share their recordings, in the order the groups were named.
constexpr MonsterSounds kMonsterRows[] = {
    // Agon
    {"canonical/mAgon1.wav", "canonical/mAgon2.wav", "canonical/mAgonAttack1.wav", "canonical/mAgonAttack2.wav",
     "canonical/mAgonDie.wav"},
    // Lich = ThunderLich
    {"canonical/mLich1.wav", "canonical/mLich2.wav", "canonical/mLichAttack1.wav", "canonical/mLichAttack2.wav",
     "canonical/mLichDie.wav"},
    // Worm
    {"canonical/mWorm1.wav", "canonical/mWorm2.wav", "canonical/mWormAttack1.wav", "canonical/mWormAttack2.wav",
     "canonical/mWormDie.wav"},
    // Yeti
    {"canonical/mYeti1.wav", "canonical/mYeti1.wav", "canonical/mYetiAttack1.wav", "canonical/mYetiAttack1.wav",
     "canonical/mYetiDie.wav"},
    // Devil
    {"canonical/mYeti1.wav", "canonical/mYeti1.wav", "canonical/mSatanAttack1.wav", "canonical/mSatanAttack1.wav",
     "canonical/mYetiDie.wav"},
    // Ghost = DeathBone = DeathKing = SkeletonKing = SkeletonArcher = SkeletonWarrior = ChiefSkeletonWarrior
    {"canonical/mGhost1.wav", "canonical/mGhost2.wav", "canonical/mGhostAttack1.wav", "canonical/mGhostAttack2.wav",
     "canonical/mGhostDie.wav"},
    // Giant
    {"canonical/mGiant1.wav", "canonical/mGiant2.wav", "canonical/mGiantAttack1.wav", "canonical/mGiantAttack2.wav",
     "canonical/mGiantDie.wav"},
    // Hound = HellHound
    {"canonical/mHound1.wav", "canonical/mHound2.wav", "canonical/mHoundAttack1.wav", "canonical/mHoundAttack2.wav",
     "canonical/mHoundDie.wav"},
    // Hydra
    {"canonical/mHydra1.wav", "canonical/mHydra2.wav", "canonical/mHydraAttack1.wav", "canonical/mHydraAttack2.wav",
     "canonical/mHydraDie.wav"},
    // Larva
    {"canonical/mLarva1.wav", "canonical/mLarva2.wav", "canonical/mLarvaAttack1.wav", "canonical/mLarvaAttack2.wav",
     "canonical/mLarvaDie.wav"},
    // Orcus
    {"canonical/mOrcus1.wav", "canonical/mOrcus2.wav", "canonical/mOrcusAttack1.wav", "canonical/mOrcusAttack2.wav",
     "canonical/mOrcusDie.wav"},
    // Teluvin
    {"canonical/mTeluvin1.wav", "canonical/mTeluvin2.wav", "canonical/mTeluvinAttack1.wav",
     "canonical/mTeluvinAttack2.wav", "canonical/mTeluvinDie.wav"},
    // Vepar
    {"canonical/mVepar1.wav", "canonical/mVepar2.wav", "canonical/mVeparAttack1.wav", "canonical/mVeparAttack2.wav",
     "canonical/mVeparDie.wav"},
    // Vadaze
    {"canonical/mVadaze1.wav", "canonical/mVadaze2.wav", "canonical/mVadazeAttack1.wav",
     "canonical/mVadazeAttack2.wav", "canonical/mVadazeDie.wav"},
    // Skarneth = SkarnethLord
    {"canonical/mSkarneth1.wav", "canonical/mSkarneth2.wav", "canonical/mSkarnethAttack1.wav",
     "canonical/mSkarnethAttack2.wav", "canonical/mSkarnethDie.wav"},
    // Ambrek
    {"canonical/mAmbrek1.wav", "canonical/mAmbrek2.wav", "canonical/mAmbrekAttack1.wav",
     "canonical/mAmbrekAttack2.wav", "canonical/mAmbrekDie.wav"},
    // Muldeth
    {"canonical/mMuldeth1.wav", "canonical/mMuldeth2.wav", "canonical/mMuldethAttack1.wav",
     "canonical/mMuldethAttack2.wav", "canonical/mMuldethDie.wav"},
    // Crypta
    {"canonical/mCrypta1.wav", "canonical/mCrypta2.wav", "canonical/mCryptaAttack1.wav",
     "canonical/mCryptaAttack2.wav", "canonical/mCryptaDie.wav"},
    // Pelcor = GreatPelcor
    {"canonical/mPelcor1.wav", "canonical/mPelcor2.wav", "canonical/mPelcorAttack1.wav",
     "canonical/mPelcorAttack2.wav", "canonical/mPelcorDie.wav"},
    // Zarnak
    {"canonical/mZarnak1.wav", "canonical/mZarnak2.wav", "canonical/mZarnakAttack1.wav",
     "canonical/mZarnakAttack2.wav", "canonical/mZarnakDie.wav"},
    // Goblin = EliteGoblin = GoldenGoblin
    {"canonical/mGoblin1.wav", "canonical/mGoblin2.wav", "canonical/mGoblinAttack1.wav",
     "canonical/mGoblinAttack2.wav", "canonical/mGoblinDie.wav"},
    // Gorgon = DeathGorgon = GorgonEmperor
    {"canonical/mGorgon1.wav", "canonical/mGorgon2.wav", "canonical/mGorgonAttack1.wav",
     "canonical/mGorgonAttack2.wav", "canonical/mGorgonDie.wav"},
    // Hunter
    {"canonical/mHunter1.wav", "canonical/mHunter2.wav", "canonical/mHunterAttack1.wav",
     "canonical/mHunterAttack2.wav", "canonical/mHunterDie.wav"},
    // Morghast = IllusionOfMorghast
    {"canonical/mMorghast1.wav", "canonical/mMorghast2.wav", "canonical/mMorghastAttack1.wav",
     "canonical/mMorghastAttack2.wav", "canonical/mMorghastDie.wav"},
    // Medusa
    {"canonical/mMedusa1.wav", "canonical/mMedusa2.wav", "canonical/mMedusaAttack1.wav",
     "canonical/mMedusaAttack2.wav", "canonical/mMedusaDie.wav"},
    // Mutant
    {"canonical/mMutant1.wav", "canonical/mMutant2.wav", "canonical/mMutantAttack1.wav",
     "canonical/mMutantAttack2.wav", "canonical/mMutantDie.wav"},
    // Shadow = PoisonShadow
    {"canonical/mShadow1.wav", "canonical/mShadow2.wav", "canonical/mShadowAttack1.wav",
     "canonical/mShadowAttack2.wav", "canonical/mShadowDie.wav"},
    // Spider
    {"canonical/mSpider1.wav", "canonical/mSpider1.wav", "canonical/mSpider1.wav", "canonical/mSpider1.wav",
     "canonical/mSpider1.wav"},
    // Hestrun = Tantalos = GoldenTantalos
    {"canonical/mHestrun1.wav", "canonical/mHestrun2.wav", "canonical/mHestrunAttack1.wav",
     "canonical/mHestrunAttack2.wav", "canonical/mHestrunDie.wav"},
    // Bahamut = GreatBahamut
    {"canonical/mBahamut1.wav", "canonical/mBahamut1.wav", "canonical/mYeti1.wav", "canonical/mYeti1.wav",
     "canonical/mBahamut1.wav"},
    // Threx = ThrexCommander
    {"canonical/mThrex1.wav", "canonical/mThrex2.wav", "canonical/mThrexAttack1.wav", "canonical/mThrexAttack2.wav",
     "canonical/mThrexDie.wav"},
    // Cyclops
    {"canonical/mOgre1.wav", "canonical/mOgre2.wav", "canonical/mOgreAttack1.wav", "canonical/mOgreAttack2.wav",
     "canonical/mOgreDie.wav"},
    // Bravund = BravundOverlord
    {"canonical/mBravund1.wav", "canonical/mBravund2.wav", "canonical/mBravundAttack1.wav",
     "canonical/mBravundAttack2.wav", "canonical/mBravundDie.wav"},
    // Grizzly
    {"canonical/mGrizzly1.wav", "canonical/mGrizzly2.wav", "canonical/mGrizzlyAttack1.wav",
     "canonical/mGrizzlyAttack2.wav", "canonical/mGrizzlyDie.wav"},
    // Graulk
    {"canonical/mGraulk1.wav", "canonical/mGraulk2.wav", "canonical/mGraulkAttack1.wav",
     "canonical/mGraulkAttack2.wav", "canonical/mGraulkDie.wav"},
    // Persona
    {"canonical/mPersona1.wav", "canonical/mPersona2.wav", "canonical/mPersonaAttack1.wav",
     "canonical/mPersonaAttack2.wav", "canonical/mPersonaDie.wav"},
    // TumbriDuo
    {"canonical/mTumbriDuo1.wav", "canonical/mTumbriDuo2.wav", "canonical/mTumbriDuoAttack1.wav",
     "canonical/mTumbriDuoAttack2.wav", "canonical/mTumbriDuoDie.wav"},
    // Voduriz
    {"canonical/mVoduriz1.wav", "canonical/mVoduriz2.wav", "canonical/mVodurizAttack1.wav",
     "canonical/mVodurizAttack2.wav", "canonical/mVodurizDie.wav"},
    // Ivoril
    {"canonical/mIvoril1.wav", "canonical/mIvoril2.wav", "canonical/mIvorilAttack1.wav",
     "canonical/mIvorilAttack2.wav", "canonical/mIvorilDie.wav"},
    // Frestel
    {"canonical/mFrestel1.wav", "canonical/mFrestel2.wav", "canonical/mFrestelAttack1.wav",
     "canonical/mFrestelAttack2.wav", "canonical/mFrestelDie.wav"},
    // Assassin
    {"canonical/mAssassin1.wav", "canonical/mAssassin2.wav", "canonical/mAssassinAttack1.wav",
     "canonical/mAssassinAttack2.wav", "canonical/mAssassinDie.wav"},
    // BowScout = BarracksVadaze
    {"canonical/mBowScout1.wav", "canonical/mBowScout2.wav", "canonical/mBowScoutAttack1.wav",
     "canonical/mBowScoutAttack2.wav", "canonical/mBowScoutDie.wav"},
    // Wimbrask = DarkWimbrask
    {"canonical/mWimbrask1.wav", "canonical/mWimbrask2.wav", "canonical/mWimbraskAttack1.wav",
     "canonical/mWimbraskAttack2.wav", "canonical/mWimbraskDie.wav"},
    // DeathCow = BullFighter = EliteBullFighter = PoisonBullFighter
    {"canonical/mDeathCow1.wav", "canonical/mDeathCow2.wav", "canonical/mDeathCowAttack1.wav",
     "canonical/mDeathCowAttack2.wav", "canonical/mDeathCowDie.wav"},
    // Gigantis = GigantisWarrior
    {"canonical/w38/gigantis_idle1.wav", "canonical/w38/gigantis_idle2.wav", "canonical/w38/gigantis_attack1.wav",
     "canonical/w38/gigantis_attack2.wav", "canonical/w38/gigantis_death.wav"},
    // IceGiant = DarkGiant
    {"canonical/mIceGiant1.wav", "canonical/mIceGiant2.wav", "canonical/mIceGiantAttack1.wav",
     "canonical/mIceGiantAttack2.wav", "canonical/mIceGiantDie.wav"},
    // IceGlimor = BlazeGlimor
    {"canonical/w34/iceglimor_idle1.wav", "canonical/w34/iceglimor_idle2.wav", "canonical/w34/iceglimor_attack1.wav",
     "canonical/w34/iceglimor_attack2.wav", "canonical/w34/iceglimor_death.wav"},
    // IceQueen = BlizzardQueen
    {"canonical/mIceQueen1.wav", "canonical/mIceQueen2.wav", "canonical/mIceQueenAttack1.wav",
     "canonical/mIceQueenAttack2.wav", "canonical/mIceQueenDie.wav"},
    // QueenBee = AxWarrior
    {"canonical/w31/mAWdeath.wav", "canonical/w31/mAWdeath.wav", "canonical/w31/mAWdeath.wav",
     "canonical/w31/mAWdeath.wav", "canonical/w31/mAWdeath.wav"},
    // TumbriTres
    {"canonical/mTumbriTres1.wav", "canonical/mTumbriTres2.wav", "canonical/mTumbriTresAttack1.wav",
     "canonical/mTumbriTresAttack2.wav", "canonical/mTumbriTresDie.wav"},
    // TumbriUnus = TumbriQueen
    {"canonical/mTumbriUnus1.wav", "canonical/mTumbriUnus2.wav", "canonical/mTumbriUnusAttack1.wav",
     "canonical/mTumbriUnusAttack2.wav", "canonical/mTumbriUnusDie.wav"},
    // Vantheil
    {"canonical/w31/vantheil_idle1.wav", "canonical/w31/vantheil_idle2.wav", "canonical/w31/vantheil_attack1.wav",
     "canonical/w31/vantheil_attack2.wav", "canonical/w31/vantheil_death.wav"},
    // TwinTale
    {"canonical/w31/twintale_idle1.wav", "canonical/w31/twintale_idle2.wav", "canonical/w31/twintale_attack1.wav",
     "canonical/w31/twintale_attack2.wav", "canonical/w31/twintale_death.wav"},
    // Valkyrie = SilverValkyrie
    {"canonical/w31/valkyrie_idle1.wav", "canonical/w31/valkyrie_idle2.wav", "canonical/w31/valkyrie_attack1.wav",
     "canonical/w31/valkyrie_attack2.wav", "canonical/w31/valkyrie_death.wav"},
    // Werewolf = WerewolfHero
    {"canonical/w35/ww_attack1.wav", "canonical/w35/ww_attack1.wav", "canonical/w35/ww_attack1.wav",
     "canonical/w35/ww_attack2.wav", "canonical/w35/ww_death.wav"},
    // Berserker = BerserkerWarrior
    {"canonical/w38/berserker_idle1.wav", "canonical/w38/berserker_idle2.wav", "canonical/w38/berserker_attack1.wav",
     "canonical/w38/berserker_attack2.wav", "canonical/w38/berserker_death.wav"},
    // BloodyOrc = ForestOrc
    {"canonical/mBloodyOrc1.wav", "canonical/mBloodyOrc2.wav", "canonical/mBloodyOrcAttack1.wav",
     "canonical/mBloodyOrcAttack2.wav", "canonical/mBloodyOrcDie.wav"},
    // BlueGolem = BloodyGolem
    {"canonical/mBlueGolem1.wav", "canonical/mBlueGolem2.wav", "canonical/mBlueGolemAttack1.wav",
     "canonical/mBlueGolemAttack2.wav", "canonical/mBlueGolemDie.wav"},
    // CanonTrap
    {"canonical/w52/canontrap_idle1.wav", "canonical/w52/canontrap_idle2.wav", "canonical/w52/canontrap_attack1.wav",
     "canonical/w52/canontrap_attack2.wav", "canonical/w52/canontrap_death.wav"},
    // DeathTree
    {"canonical/mDeathTree1.wav", "canonical/mDeathTree2.wav", "canonical/mDeathTreeAttack1.wav",
     "canonical/mDeathTreeAttack2.wav", "canonical/mDeathTreeDie.wav"},
    // Dreadfear
    {"canonical/mDreadfear1.wav", "canonical/mDreadfear2.wav", "canonical/mDreadfearAttack1.wav",
     "canonical/mDreadfearAttack2.wav", "canonical/mDreadfearDie.wav"},
    // EliteYeti
    {"canonical/mEliteYeti1.wav", "canonical/mEliteYeti2.wav", "canonical/mEliteYetiAttack1.wav",
     "canonical/mEliteYetiAttack2.wav", "canonical/mEliteYetiDie.wav"},
    // FireGolem
    {"canonical/mFireGolem1.wav", "canonical/mFireGolem2.wav", "canonical/mFireGolemAttack1.wav",
     "canonical/mFireGolemAttack2.wav", "canonical/mFireGolemDie.wav"},
    // Radedarar = RadedararWarrior = RadedararOverlord
    {"canonical/w38/radedarar_idle1.wav", "canonical/w38/radedarar_idle2.wav", "canonical/w38/radedarar_attack1.wav",
     "canonical/w38/radedarar_attack2.wav", "canonical/w38/radedarar_death.wav"},
    // HellVorne
    {"canonical/w39/hellvorne_idle1.wav", "canonical/w39/hellvorne_idle2.wav", "canonical/w39/hellvorne_attack1.wav",
     "canonical/w39/hellvorne_attack2.wav", "canonical/w39/hellvorne_death.wav"},
    // IceWalker
    {"canonical/w34/icewalker_idle1.wav", "canonical/w34/icewalker_idle2.wav", "canonical/w34/icewalker_attack1.wav",
     "canonical/w34/icewalker_attack2.wav", "canonical/w34/icewalker_death.wav"},
    // IronRider
    {"canonical/w52/ironrider_idle1.wav", "canonical/w52/ironrider_idle2.wav", "canonical/w52/ironrider_attack1.wav",
     "canonical/w52/ironrider_attack2.wav", "canonical/w52/ironrider_death.wav"},
    // IronWheel
    {"canonical/w52/ironwheel_idle1.wav", "canonical/w52/ironwheel_idle2.wav", "canonical/w52/ironwheel_attack1.wav",
     "canonical/w52/ironwheel_attack2.wav", "canonical/w52/ironwheel_death.wav"},
    // Kentauros = KentaurosWarrior
    {"canonical/w38/kentauros_idle1.wav", "canonical/w38/kentauros_idle2.wav", "canonical/w38/kentauros_attack1.wav",
     "canonical/w38/kentauros_attack2.wav", "canonical/w38/kentauros_death.wav"},
    // MegaCrust = AlphaCrust
    {"canonical/w34/megacrust_idle1.wav", "canonical/w34/megacrust_idle2.wav", "canonical/w34/megacrust_attack1.wav",
     "canonical/w34/megacrust_attack2.wav", "canonical/w34/megacrust_death.wav"},
    // Yorvask = YorvaskQueen
    {"canonical/w52/yorvask_idle1.wav", "canonical/w52/yorvask_idle2.wav", "canonical/w52/yorvask_attack1.wav",
     "canonical/w52/yorvask_attack2.wav", "canonical/w52/yorvask_death.wav"},
    // Nightmare
    {"canonical/mNightmare1.wav", "canonical/mNightmare2.wav", "canonical/mNightmareAttack1.wav",
     "canonical/mNightmareAttack2.wav", "canonical/mNightmareDie.wav"},
    // RedDragon = GoldenDragon
    {"canonical/mRedDragon1.wav", "canonical/mRedDragon2.wav", "canonical/mRedDragonAttack1.wav",
     "canonical/mRedDragonAttack2.wav", "canonical/mRedDragonDie.wav"},
    // ScoutHero = HammerScout
    {"canonical/w35/scouthero_idle1.wav", "canonical/w35/scouthero_idle2.wav", "canonical/w35/scouthero_attack1.wav",
     "canonical/w35/scouthero_attack2.wav", "canonical/w35/scouthero_death.wav"},
    // BeamKnight = DeathBeamKnight
    {"canonical/w37/beamknight_idle1.wav", "canonical/w37/beamknight_idle2.wav",
     "canonical/w37/beamknight_attack1.wav", "canonical/w37/beamknight_attack2.wav",
     "canonical/w37/beamknight_death.wav"},
    // BloodyWolf
    {"canonical/mBloodyWolf1.wav", "canonical/mBloodyWolf2.wav", "canonical/mBloodyWolfAttack1.wav",
     "canonical/mBloodyWolfAttack2.wav", "canonical/mBloodyWolfDie.wav"},
    // CursedLich
    {"canonical/mCursedLich1.wav", "canonical/mCursedLich2.wav", "canonical/mCursedLichAttack1.wav",
     "canonical/mCursedLichAttack2.wav", "canonical/mCursedLichDie.wav"},
    // DeathRider = BloodyDeathRider
    {"canonical/w39/deathrider_idle1.wav", "canonical/w39/deathrider_idle2.wav",
     "canonical/w39/deathrider_attack1.wav", "canonical/w39/deathrider_attack2.wav",
     "canonical/w39/deathrider_death.wav"},
    // GhostGlimor
    {"canonical/w64/ghostglimor_idle1.wav", "canonical/w64/ghostglimor_idle2.wav",
     "canonical/w64/ghostglimor_attack1.wav", "canonical/w64/ghostglimor_attack2.wav",
     "canonical/w64/ghostglimor_death.wav"},
    // GigasGolem = StoneGolem
    {"canonical/mGigasGolem1.wav", "canonical/mGigasGolem2.wav", "canonical/mGigasGolemAttack1.wav",
     "canonical/mGigasGolemAttack2.wav", "canonical/mGigasGolemDie.wav"},
    // HellSpider
    {"canonical/mHellSpider1.wav", "canonical/mHellSpider2.wav", "canonical/mHellSpiderAttack1.wav",
     "canonical/mHellSpiderAttack2.wav", "canonical/mHellSpiderDie.wav"},
    // IceMonster
    {"canonical/mIceMonster1.wav", "canonical/mIceMonster2.wav", "canonical/mIceMonsterAttack1.wav",
     "canonical/mIceMonsterAttack2.wav", "canonical/mIceMonsterDie.wav"},
    // IronKnight = DarkIronKnight
    {"canonical/w37/ironknight_idle1.wav", "canonical/w37/ironknight_idle2.wav",
     "canonical/w37/ironknight_attack1.wav", "canonical/w37/ironknight_attack2.wav",
     "canonical/w37/ironknight_death.wav"},
    // LanceScout = BarracksTeluvin
    {"canonical/mLanceScout1.wav", "canonical/mLanceScout2.wav", "canonical/mLanceScoutAttack1.wav",
     "canonical/mLanceScoutAttack2.wav", "canonical/mLanceScoutDie.wav"},
    // LizardKing = GoldenSoldier
    {"canonical/w57/lizardking_idle1.wav", "canonical/w57/lizardking_idle2.wav",
     "canonical/w57/lizardking_attack1.wav", "canonical/w57/lizardking_attack2.wav",
     "canonical/w57/lizardking_death.wav"},
    // ShadowPawn
    {"canonical/w39/shadowpawn_idle1.wav", "canonical/w39/shadowpawn_idle2.wav",
     "canonical/w39/shadowpawn_attack1.wav", "canonical/w39/shadowpawn_attack2.wav",
     "canonical/w39/shadowpawn_death.wav"},
    // ShadowRook = ShadowMaster
    {"canonical/w39/shadowrook_idle1.wav", "canonical/w39/shadowrook_idle2.wav",
     "canonical/w39/shadowrook_attack1.wav", "canonical/w39/shadowrook_attack2.wav",
     "canonical/w39/shadowrook_death.wav"},
    // TotemGolem
    {"canonical/mTotemGolem1.wav", "canonical/mTotemGolem2.wav", "canonical/mTotemGolemAttack1.wav",
     "canonical/mTotemGolemAttack2.wav", "canonical/mTotemGolemDie.wav"},
    // WitchQueen = BloodyWitchQueen
    {"canonical/mWitchQueen1.wav", "canonical/mWitchQueen2.wav", "canonical/mWitchQueenAttack1.wav",
     "canonical/mWitchQueenAttack2.wav", "canonical/mWitchQueenDie.wav"},
    // BladeHunter
    {"canonical/w35/bladehunter_idle1.wav", "canonical/w35/bladehunter_idle2.wav",
     "canonical/w35/bladehunter_attack1.wav", "canonical/w35/bladehunter_attack2.wav",
     "canonical/w35/bladehunter_death.wav"},
    // VarerDragon = GoldenVarerDragon
    {"canonical/mVarerDragon1.wav", "canonical/mVarerDragon2.wav", "canonical/mVarerDragonAttack1.wav",
     "canonical/mVarerDragonAttack2.wav", "canonical/mVarerDragonDie.wav"},
    // DarkMammoth = GiantMammoth = MammothPatriarch
    {"canonical/mDarkMammoth1.wav", "canonical/mDarkMammoth2.wav", "canonical/mDarkMammothAttack1.wav",
     "canonical/mDarkMammothAttack2.wav", "canonical/mDarkMammothDie.wav"},
    // DeathKnight = GoldenTitan = DungeonDarkKnight
    {"canonical/mDeathKnight1.wav", "canonical/mDeathKnight2.wav", "canonical/mDeathKnightAttack1.wav",
     "canonical/mDeathKnightAttack2.wav", "canonical/mDeathKnightDie.wav"},
    // DeathSpirit = BarracksDeathSpirit
    {"canonical/mDeathSpirit1.wav", "canonical/mDeathSpirit2.wav", "canonical/mDeathSpiritAttack1.wav",
     "canonical/mDeathSpiritAttack2.wav", "canonical/mDeathSpiritDie.wav"},
    // PhoenixLord = PhoenixOfDarkness
    {"canonical/mPhoenixLord1.wav", "canonical/mPhoenixLord2.wav", "canonical/mPhoenixLordAttack1.wav",
     "canonical/mPhoenixLordAttack2.wav", "canonical/mPhoenixLordDie.wav"},
    // PoisonGolem
    {"canonical/mPoisonGolem1.wav", "canonical/mPoisonGolem2.wav", "canonical/mPoisonGolemAttack1.wav",
     "canonical/mPoisonGolemAttack2.wav", "canonical/mPoisonGolemDie.wav"},
    // WhiteWizard
    {"canonical/mWhiteWizard1.wav", "canonical/mWhiteWizard2.wav", "canonical/mWhiteWizardAttack1.wav",
     "canonical/mWhiteWizardAttack2.wav", "canonical/mWhiteWizardDie.wav"},
    // BoneScorpion
    {"canonical/mBoneScorpion1.wav", "canonical/mBoneScorpion2.wav", "canonical/mBoneScorpionAttack1.wav",
     "canonical/mBoneScorpionAttack2.wav", "canonical/mBoneScorpionDie.wav"},
    // CursedWizard
    {"canonical/mCursedWizard1.wav", "canonical/mCursedWizard2.wav", "canonical/mCursedWizardAttack1.wav",
     "canonical/mCursedWizardAttack2.wav", "canonical/mCursedWizardDie.wav"},
    // HeroWerewolf = TiravalWerewolf
    {"canonical/w35/herowerewolf_idle1.wav", "canonical/w35/herowerewolf_idle2.wav",
     "canonical/w35/herowerewolf_attack1.wav", "canonical/w35/herowerewolf_attack2.wav",
     "canonical/w35/herowerewolf_death.wav"},
    // QueenCorvessa
    {"canonical/w64/queencorvessa_idle1.wav", "canonical/w64/queencorvessa_idle2.wav",
     "canonical/w64/queencorvessa_attack1.wav", "canonical/w64/queencorvessa_attack2.wav",
     "canonical/w64/queencorvessa_death.wav"},
    // ShadowKnight
    {"canonical/w37/shadowknight_idle1.wav", "canonical/w37/shadowknight_idle2.wav",
     "canonical/w37/shadowknight_attack1.wav", "canonical/w37/shadowknight_attack2.wav",
     "canonical/w37/shadowknight_death.wav"},
    // SplinterWolf
    {"canonical/w57/splinterwolf_idle1.wav", "canonical/w57/splinterwolf_idle2.wav",
     "canonical/w57/splinterwolf_attack1.wav", "canonical/w57/splinterwolf_attack2.wav",
     "canonical/w57/splinterwolf_death.wav"},
    // ThunderGlimor
    {"canonical/w64/thunderglimor_idle1.wav", "canonical/w64/thunderglimor_idle2.wav",
     "canonical/w64/thunderglimor_attack1.wav", "canonical/w64/thunderglimor_attack2.wav",
     "canonical/w64/thunderglimor_death.wav"},
    // QuellanDarkElf
    {"canonical/w57/quellandarkelf_idle1.wav", "canonical/w57/quellandarkelf_idle2.wav",
     "canonical/w57/quellandarkelf_attack1.wav", "canonical/w57/quellandarkelf_attack2.wav",
     "canonical/w57/quellandarkelf_death.wav"},
    // BeetleMonster
    {"canonical/w58w59/beetlemonster_idle1.wav", "canonical/w58w59/beetlemonster_idle2.wav",
     "canonical/w58w59/beetlemonster_attack1.wav", "canonical/w58w59/beetlemonster_attack2.wav",
     "canonical/w58w59/beetlemonster_death.wav"},
    // BloodAssassin
    {"canonical/mBloodAssassin1.wav", "canonical/mBloodAssassin2.wav", "canonical/mBloodAssassinAttack1.wav",
     "canonical/mBloodAssassinAttack2.wav", "canonical/mBloodAssassinDie.wav"},
    // ChainScorpion
    {"canonical/mChainScorpion1.wav", "canonical/mChainScorpion2.wav", "canonical/mChainScorpionAttack1.wav",
     "canonical/mChainScorpionAttack2.wav", "canonical/mChainScorpionDie.wav"},
    // ForestMonster
    {"canonical/mForestMonster1.wav", "canonical/mForestMonster2.wav", "canonical/mForestMonsterAttack1.wav",
     "canonical/mForestMonsterAttack2.wav", "canonical/mForestMonsterDie.wav"},
    // HideousRabbit
    {"canonical/w58w59/hideousrabbit_idle1.wav", "canonical/w58w59/hideousrabbit_idle2.wav",
     "canonical/w58w59/hideousrabbit_attack1.wav", "canonical/w58w59/hideousrabbit_attack2.wav",
     "canonical/w58w59/hideousrabbit_death.wav"},
    // LizardWarrior
    {"canonical/w57/lizardwarrior_idle1.wav", "canonical/w57/lizardwarrior_idle2.wav",
     "canonical/w57/lizardwarrior_attack1.wav", "canonical/w57/lizardwarrior_attack2.wav",
     "canonical/w57/lizardwarrior_death.wav"},
    // PhantomKnight
    {"canonical/w37/phantomknight_idle1.wav", "canonical/w37/phantomknight_idle2.wav",
     "canonical/w37/phantomknight_attack1.wav", "canonical/w37/phantomknight_attack2.wav",
     "canonical/w37/phantomknight_death.wav"},
    // StrangeRabbit
    {"canonical/w58w59/strangerabbit_idle1.wav", "canonical/w58w59/strangerabbit_idle2.wav",
     "canonical/w58w59/strangerabbit_attack1.wav", "canonical/w58w59/strangerabbit_attack2.wav",
     "canonical/w58w59/strangerabbit_death.wav"},
    // ZombieFighter = FrenziedZombieFighter
    {"canonical/Dunmere/zombiefighter_idle1.wav", "canonical/Dunmere/zombiefighter_idle2.wav",
     "canonical/Dunmere/zombiefighter_attack1.wav", "canonical/Dunmere/zombiefighter_attack2.wav",
     "canonical/Dunmere/zombiefighter_death.wav"},
    // AshSlaughterer = FrenziedAshSlaughterer
    {"canonical/Dunmere/ashslaughterer_idle1.wav", "canonical/Dunmere/ashslaughterer_idle2.wav",
     "canonical/Dunmere/ashslaughterer_attack1.wav", "canonical/Dunmere/ashslaughterer_attack2.wav",
     "canonical/Dunmere/ashslaughterer_death.wav"},
    // CaptainGrizzly
    {"canonical/w64/captaingrizzly_idle1.wav", "canonical/w64/captaingrizzly_idle2.wav",
     "canonical/w64/captaingrizzly_attack1.wav", "canonical/w64/captaingrizzly_attack2.wav",
     "canonical/w64/captaingrizzly_death.wav"},
    // DeathCenturion
    {"canonical/Dunmere/deathcenturion_idle1.wav", "canonical/Dunmere/deathcenturion_idle2.wav",
     "canonical/Dunmere/deathcenturion_attack1.wav", "canonical/Dunmere/deathcenturion_attack2.wav",
     "canonical/Dunmere/deathcenturion_death.wav"},
    // LeftHandOfUlvane = RightHandOfUlvane
    {"canonical/Dunmere/lefthandofulvane_idle1.wav", "canonical/Dunmere/lefthandofulvane_idle2.wav",
     "canonical/Dunmere/lefthandofulvane_attack1.wav", "canonical/Dunmere/lefthandofulvane_attack2.wav",
     "canonical/Dunmere/lefthandofulvane_death.wav"},
    // BurningLavaGiant
    {"canonical/Dunmere/burninglavagiant_idle1.wav", "canonical/Dunmere/burninglavagiant_idle2.wav",
     "canonical/Dunmere/burninglavagiant_attack1.wav", "canonical/Dunmere/burninglavagiant_attack2.wav",
     "canonical/Dunmere/burninglavagiant_death.wav"},
    // HollinTeluvinLord
    {"canonical/mHollinTeluvinLord1.wav", "canonical/mHollinTeluvinLord2.wav",
     "canonical/mHollinTeluvinLordAttack1.wav", "canonical/mHollinTeluvinLordAttack2.wav",
     "canonical/mHollinTeluvinLordDie.wav"},
    // FrenziedGladiator = ResurrectedGladiator
    {"canonical/Dunmere/frenziedgladiator_idle1.wav", "canonical/Dunmere/frenziedgladiator_idle2.wav",
     "canonical/Dunmere/frenziedgladiator_attack1.wav", "canonical/Dunmere/frenziedgladiator_attack2.wav",
     "canonical/Dunmere/frenziedgladiator_death.wav"},
    // PollutedButterfly
    {"canonical/w58w59/pollutedbutterfly_idle1.wav", "canonical/w58w59/pollutedbutterfly_idle2.wav",
     "canonical/w58w59/pollutedbutterfly_attack1.wav", "canonical/w58w59/pollutedbutterfly_attack2.wav",
     "canonical/w58w59/pollutedbutterfly_death.wav"},
    // RuthlessLavaGiant = EliteRuthlessLavaGiant
    {"canonical/Dunmere/ruthlesslavagiant_idle1.wav", "canonical/Dunmere/ruthlesslavagiant_idle2.wav",
     "canonical/Dunmere/ruthlesslavagiant_attack1.wav", "canonical/Dunmere/ruthlesslavagiant_attack2.wav",
     "canonical/Dunmere/ruthlesslavagiant_death.wav"},
    // CruelBloodAssassin = EliteCruelBloodAssassin
    {"canonical/Dunmere/cruelbloodassassin_idle1.wav", "canonical/Dunmere/cruelbloodassassin_idle2.wav",
     "canonical/Dunmere/cruelbloodassassin_attack1.wav", "canonical/Dunmere/cruelbloodassassin_attack2.wav",
     "canonical/Dunmere/cruelbloodassassin_death.wav"},
    // HatcherySpiderEggA = HatcherySpiderEggB = HatcherySpiderEggC
    {"canonical/mWorm1.wav", "canonical/mWorm2.wav", "canonical/mHellSpiderAttack1.wav",
     "canonical/mHellSpiderAttack1.wav", "canonical/mHellSpiderDie.wav"},
    // DestructiveOgreArcher
    {"canonical/mDestructiveOgreArcher1.wav", "canonical/mDestructiveOgreArcher2.wav",
     "canonical/mDestructiveOgreArcherAttack1.wav", "canonical/mDestructiveOgreArcherAttack2.wav",
     "canonical/mDestructiveOgreArcherDie.wav"},
    // VenomousChainScorpion
    {"canonical/mVenomousChainScorpion1.wav", "canonical/mVenomousChainScorpion2.wav",
     "canonical/mVenomousChainScorpionAttack1.wav", "canonical/mVenomousChainScorpionAttack2.wav",
     "canonical/mVenomousChainScorpionDie.wav"},
    // DestructiveOgreSoldier
    {"canonical/mHunter2.wav", "canonical/mHunter2.wav", "canonical/mOrcCapAttack1.wav",
     "canonical/mOrcCapAttack1.wav", "canonical/mBullDie.wav"},
};

// Every name with its row, in byte order for a binary search.
constexpr MonsterName kMonsterNames[] = {
    {"Agon", 0}, {"AlphaCrust", 69}, {"Ambrek", 15}, {"AshSlaughterer", 114}, {"Assassin", 40},
    {"AxWarrior", 48}, {"Bahamut", 29}, {"BarracksDeathSpirit", 93}, {"BarracksTeluvin", 83},
    {"BarracksVadaze", 41}, {"BeamKnight", 74}, {"BeetleMonster", 105}, {"Berserker", 55},
    {"BerserkerWarrior", 55}, {"BladeHunter", 89}, {"BlazeGlimor", 46}, {"BlizzardQueen", 47},
    {"BloodAssassin", 106}, {"BloodyDeathRider", 77}, {"BloodyGolem", 57}, {"BloodyOrc", 56},
    {"BloodyWitchQueen", 88}, {"BloodyWolf", 75}, {"BlueGolem", 57}, {"BoneScorpion", 97}, {"BowScout", 41},
    {"Bravund", 32}, {"BravundOverlord", 32}, {"BullFighter", 43}, {"BurningLavaGiant", 118},
    {"CanonTrap", 58}, {"CaptainGrizzly", 115}, {"ChainScorpion", 107}, {"ChiefSkeletonWarrior", 5},
    {"CruelBloodAssassin", 123}, {"Crypta", 17}, {"CursedLich", 76}, {"CursedWizard", 98}, {"Cyclops", 31},
    {"DarkGiant", 45}, {"DarkIronKnight", 82}, {"DarkMammoth", 91}, {"DarkWimbrask", 42},
    {"DeathBeamKnight", 74}, {"DeathBone", 5}, {"DeathCenturion", 116}, {"DeathCow", 43}, {"DeathGorgon", 21},
    {"DeathKing", 5}, {"DeathKnight", 92}, {"DeathRider", 77}, {"DeathSpirit", 93}, {"DeathTree", 59},
    {"DestructiveOgreArcher", 125}, {"DestructiveOgreSoldier", 127}, {"Devil", 4}, {"Dreadfear", 60},
    {"DungeonDarkKnight", 92}, {"EliteBullFighter", 43}, {"EliteCruelBloodAssassin", 123},
    {"EliteGoblin", 20}, {"EliteRuthlessLavaGiant", 122}, {"EliteYeti", 61}, {"FireGolem", 62},
    {"ForestMonster", 108}, {"ForestOrc", 56}, {"FrenziedAshSlaughterer", 114}, {"FrenziedGladiator", 120},
    {"FrenziedZombieFighter", 113}, {"Frestel", 39}, {"Ghost", 5}, {"GhostGlimor", 78}, {"Giant", 6},
    {"GiantMammoth", 91}, {"Gigantis", 44}, {"GigantisWarrior", 44}, {"GigasGolem", 79}, {"Goblin", 20},
    {"GoldenDragon", 72}, {"GoldenGoblin", 20}, {"GoldenSoldier", 84}, {"GoldenTantalos", 28},
    {"GoldenTitan", 92}, {"GoldenVarerDragon", 90}, {"Gorgon", 21}, {"GorgonEmperor", 21}, {"Graulk", 34},
    {"GreatBahamut", 29}, {"GreatPelcor", 18}, {"Grizzly", 33}, {"HammerScout", 73},
    {"HatcherySpiderEggA", 124}, {"HatcherySpiderEggB", 124}, {"HatcherySpiderEggC", 124}, {"HellHound", 7},
    {"HellSpider", 80}, {"HellVorne", 64}, {"HeroWerewolf", 99}, {"Hestrun", 28}, {"HideousRabbit", 109},
    {"HollinTeluvinLord", 119}, {"Hound", 7}, {"Hunter", 22}, {"Hydra", 8}, {"IceGiant", 45},
    {"IceGlimor", 46}, {"IceMonster", 81}, {"IceQueen", 47}, {"IceWalker", 65}, {"IllusionOfMorghast", 23},
    {"IronKnight", 82}, {"IronRider", 66}, {"IronWheel", 67}, {"Ivoril", 38}, {"Kentauros", 68},
    {"KentaurosWarrior", 68}, {"LanceScout", 83}, {"Larva", 9}, {"LeftHandOfUlvane", 117}, {"Lich", 1},
    {"LizardKing", 84}, {"LizardWarrior", 110}, {"MammothPatriarch", 91}, {"Medusa", 24}, {"MegaCrust", 69},
    {"Morghast", 23}, {"Muldeth", 16}, {"Mutant", 25}, {"Nightmare", 71}, {"Orcus", 10}, {"Pelcor", 18},
    {"Persona", 35}, {"PhantomKnight", 111}, {"PhoenixLord", 94}, {"PhoenixOfDarkness", 94},
    {"PoisonBullFighter", 43}, {"PoisonGolem", 95}, {"PoisonShadow", 26}, {"PollutedButterfly", 121},
    {"QueenBee", 48}, {"QueenCorvessa", 100}, {"QuellanDarkElf", 104}, {"Radedarar", 63},
    {"RadedararOverlord", 63}, {"RadedararWarrior", 63}, {"RedDragon", 72}, {"ResurrectedGladiator", 120},
    {"RightHandOfUlvane", 117}, {"RuthlessLavaGiant", 122}, {"ScoutHero", 73}, {"Shadow", 26},
    {"ShadowKnight", 101}, {"ShadowMaster", 86}, {"ShadowPawn", 85}, {"ShadowRook", 86},
    {"SilverValkyrie", 53}, {"Skarneth", 14}, {"SkarnethLord", 14}, {"SkeletonArcher", 5},
    {"SkeletonKing", 5}, {"SkeletonWarrior", 5}, {"Spider", 27}, {"SplinterWolf", 102}, {"StoneGolem", 79},
    {"StrangeRabbit", 112}, {"Tantalos", 28}, {"Teluvin", 11}, {"Threx", 30}, {"ThrexCommander", 30},
    {"ThunderGlimor", 103}, {"ThunderLich", 1}, {"TiravalWerewolf", 99}, {"TotemGolem", 87},
    {"TumbriDuo", 36}, {"TumbriQueen", 50}, {"TumbriTres", 49}, {"TumbriUnus", 50}, {"TwinTale", 52},
    {"Vadaze", 13}, {"Valkyrie", 53}, {"Vantheil", 51}, {"VarerDragon", 90}, {"VenomousChainScorpion", 126},
    {"Vepar", 12}, {"Voduriz", 37}, {"Werewolf", 54}, {"WerewolfHero", 54}, {"WhiteWizard", 96},
    {"Wimbrask", 42}, {"WitchQueen", 88}, {"Worm", 2}, {"Yeti", 3}, {"Yorvask", 70}, {"YorvaskQueen", 70},
    {"Zarnak", 19}, {"ZombieFighter", 113},
};

static_assert(std::size(kMonsterRows) == 128);
static_assert(std::size(kMonsterNames) == 196);
static_assert(std::ranges::is_sorted(kMonsterNames, {}, &MonsterName::name));

struct DanceClipEntry {
    std::string_view id;
    double clip_seconds = 0.0;
};

// The dances in clip order: the position is the clip index.
constexpr DanceClipEntry kDanceClips[] = {
    {"danceRunningMan", 4.0}, {"danceBrooklynUprock", 4.0}, {"danceRaiseTheRoof", 3.6},
    {"danceShoppingCart", 4.0}, {"danceYmcaAnthem", 4.0}, {"danceWiggleBounce", 4.0}, {"danceMacarena", 4.8},
    {"danceRobotPop", 4.0}, {"danceKingTutWave", 4.0}, {"danceSingleLadies", 4.0}, {"danceLetsGo", 4.0},
    {"danceZombieThriller", 4.8}, {"danceMelbourneShuffle", 4.0}, {"danceElectroShuffle", 4.0},
    {"danceHypeShoot", 4.0}, {"danceHitTheWoah", 4.0}, {"danceTikTokFever", 4.4}, {"dancePeacemaker", 4.4},
    {"danceMoonwalk", 4.4}, {"danceGangnamRide", 4.4}, {"danceBootyTwerk", 4.0}, {"danceTheFloss", 3.2},
    {"danceOrangeJustice", 3.6}, {"danceRightFootGriddy", 3.6}, {"danceBoogieDown", 4.0},
    {"danceBestMates", 3.2}, {"danceShakeItToTheMax", 3.6}, {"danceEspresso", 4.0},
    {"danceJabbaSwitchway", 3.6}, {"danceDefaultDance", 3.6}, {"danceHotToGo", 4.8}, {"danceAppleDance", 4.0},
    {"danceWednesday", 4.4}, {"danceToosieSlide", 4.0}, {"danceTshwalaBam", 4.0}, {"danceBillyBounce", 3.2},
    {"danceSmoothMoves", 4.0}, {"danceScenario", 4.0}, {"danceAnxiety", 3.6}, {"danceSodaPop", 3.2},
    {"danceGolden", 4.0}, {"danceApt", 3.2}, {"danceSixSeven", 3.2}, {"danceTakeTheL", 3.2},
};

static_assert(std::size(kDanceClips) == 44);

// A loose folder is taken when it holds one of these (the first, else the second).
constexpr std::string_view kLooseMarkers[] = {"items/JewelDropDing.wav", "music/VarnethTheme.mp3"};

// No audio file comes near this; a larger one is not read into memory.
constexpr uint64_t kMaxAudioFileBytes = 256ull * 1024 * 1024;

#if defined(ZO_DEV_BUILD)
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
#endif

bool regular_file_exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

std::filesystem::path relative_to(const std::filesystem::path& base, const std::filesystem::path& p) {
    return base.empty() ? p : base / p;
}

std::string pack_key_of(std::string_view path) {
    std::string key(kAudioPackPrefix);
    key += path;
    return normalize_asset_path(key);
}

std::optional<std::vector<uint8_t>> read_entry(const PackArchive& archive, std::string_view path) {
    auto entry = read_pack_entry(archive, pack_key_of(path));
    if (!entry || !*entry) return std::nullopt;
    return std::move(**entry);
}

std::optional<std::vector<uint8_t>> read_loose(const std::filesystem::path& folder, std::string_view path) {
    auto bytes = read_file_bytes(folder / std::filesystem::path(path), kMaxAudioFileBytes);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

AudioBytes share(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

void preload_sounds(AudioSource& source) {
    if (source.kind == AudioSourceKind::Loose) {
        for (size_t id = 0; id < kSoundCount; ++id)
            if (auto bytes = read_loose(source.location, kSoundPaths[id])) source.sounds[id] = share(std::move(*bytes));
        return;
    }
    // A damaged pack stays the source: every sound is simply silent.
    auto archive = open_pack_archive(source.location);
    if (!archive) return;
    for (size_t id = 0; id < kSoundCount; ++id)
        if (auto bytes = read_entry(*archive, kSoundPaths[id])) source.sounds[id] = share(std::move(*bytes));
}

}  // namespace

std::string_view sound_path(SoundId sound) {
    const auto id = static_cast<size_t>(sound);
    return id < kSoundCount ? kSoundPaths[id] : std::string_view{};
}

std::optional<SoundId> sound_id_from_u8(uint8_t value) {
    if (value >= kSoundCount) return std::nullopt;
    return static_cast<SoundId>(value);
}

std::optional<std::string_view> music_track_path(MusicTrack track) {
    if (track >= kMusicTrackCount) return std::nullopt;
    return kMusicTrackPaths[track];
}

std::optional<std::string_view> canonical_skill_sound(uint16_t skill) {
    if (skill == kComboSkill) return kComboSound;
    if (skill > kSkillDenseLast) return std::nullopt;
    const uint8_t file = kSkillSoundTable[skill];
    if (file == 0) return std::nullopt;
    return kSkillSoundFiles[file - 1];
}

std::optional<MonsterSounds> canonical_monster_sounds(std::string_view name) {
    const auto it = std::ranges::lower_bound(kMonsterNames, name, {}, &MonsterName::name);
    if (it == std::end(kMonsterNames) || it->name != name) return std::nullopt;
    return kMonsterRows[it->row];
}

std::optional<DanceClipChoice> dance_clip_for_emote(std::string_view name) {
    for (size_t i = 0; i < std::size(kDanceClips); ++i)
        if (kDanceClips[i].id == name) return DanceClipChoice{static_cast<uint8_t>(i), kDanceClips[i].clip_seconds};
    return std::nullopt;
}

AudioSourceSearch default_audio_source_search() {
    AudioSourceSearch search;
    // The engine library runs inside the launcher's process: this is the launcher's folder.
    const std::filesystem::path exe = executable_path();
    if (!exe.empty()) search.program_dir = exe.parent_path();
    search.development_build = kDevelopmentBuild;
    return search;
}

std::optional<AudioSource> open_audio_source() { return open_audio_source(default_audio_source_search()); }

std::optional<AudioSource> open_audio_source(const AudioSourceSearch& search) {
    const std::filesystem::path pack(kAudioPackName);
    std::vector<std::filesystem::path> packs;
    std::vector<std::filesystem::path> folders;
    if (search.program_dir) {
        const std::filesystem::path& dir = *search.program_dir;
        packs.push_back(dir / "packs" / pack);
        packs.push_back(dir / ".." / "dist" / "packs" / pack);
        packs.push_back(dir / ".." / ".." / "dist" / "packs" / pack);
        folders.push_back(dir / ".." / "assets_src" / "audio");
        folders.push_back(dir / ".." / ".." / "assets_src" / "audio");
        folders.push_back(dir / "audio");
    }
    if (search.development_build) {
        packs.push_back(relative_to(search.working_dir, std::filesystem::path("packs") / pack));
        packs.push_back(relative_to(search.working_dir, std::filesystem::path("dist") / "packs" / pack));
        folders.push_back(relative_to(search.working_dir, std::filesystem::path("assets_src") / "audio"));
        folders.push_back(relative_to(search.working_dir, std::filesystem::path("audio")));
    }

    std::optional<AudioSource> source;
    for (const auto& p : packs) {
        if (!regular_file_exists(p)) continue;
        source.emplace();
        source->kind = AudioSourceKind::Pack;
        source->location = p;
        break;
    }
    if (!source) {
        for (const auto& f : folders) {
            const bool taken = std::ranges::any_of(kLooseMarkers, [&](std::string_view m) {
                return regular_file_exists(f / std::filesystem::path(m));
            });
            if (!taken) continue;
            source.emplace();
            source->kind = AudioSourceKind::Loose;
            source->location = f;
            break;
        }
    }
    if (!source) return std::nullopt;
    source->files.reserve(448);
    source->clips.reserve(56);
    preload_sounds(*source);
    return source;
}

std::optional<std::vector<uint8_t>> read_audio_asset(const AudioSource& source, std::string_view path) {
    if (source.kind == AudioSourceKind::Loose) return read_loose(source.location, path);
    auto archive = open_pack_archive(source.location);
    if (!archive) return std::nullopt;
    return read_entry(*archive, path);
}

AudioBytes cached_audio_bytes(AudioSource& source, std::string_view path) {
    if (const auto it = source.files.find(path); it != source.files.end()) return it->second;
    auto bytes = read_audio_asset(source, path);
    if (!bytes) return nullptr;
    AudioBytes shared = share(std::move(*bytes));
    source.files.emplace(std::string(path), shared);
    return shared;
}

}  // namespace zo
