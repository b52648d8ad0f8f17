#include "zo_audio/audio_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "audio_fixture.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using test::AudioFile;
using test::write_audio_pack;
using test::write_file;
using test::write_loose_folder;
using ::testing::StartsWith;

// The monster names as the sound table lists them: groups joined by ", ", names sharing one row
// joined by " = " (copied from the table's description, not from our code).
constexpr std::string_view kMonsterGroups =
    "Agon, Lich = ThunderLich, Worm, Yeti, Devil, Ghost = DeathBone = DeathKing = SkeletonKing = "
    "SkeletonArcher = SkeletonWarrior = ChiefSkeletonWarrior, Giant, Hound = HellHound, Hydra, "
    "Larva, Orcus, Teluvin, Vepar, Vadaze, Skarneth = SkarnethLord, Ambrek, Muldeth, Crypta, Pelcor "
    "= GreatPelcor, Zarnak, Goblin = EliteGoblin = GoldenGoblin, Gorgon = DeathGorgon = "
    "GorgonEmperor, Hunter, Morghast = IllusionOfMorghast, Medusa, Mutant, Shadow = PoisonShadow, "
    "Spider, Hestrun = Tantalos = GoldenTantalos, Bahamut = GreatBahamut, Threx = ThrexCommander, "
    "Cyclops, Bravund = BravundOverlord, Grizzly, Graulk, Persona, TumbriDuo, Voduriz, Ivoril, "
    "Frestel, Assassin, BowScout = BarracksVadaze, Wimbrask = DarkWimbrask, DeathCow = BullFighter = "
    "EliteBullFighter = PoisonBullFighter, Gigantis = GigantisWarrior, IceGiant = DarkGiant, "
    "IceGlimor = BlazeGlimor, IceQueen = BlizzardQueen, QueenBee = AxWarrior, TumbriTres, TumbriUnus "
    "= TumbriQueen, Vantheil, TwinTale, Valkyrie = SilverValkyrie, Werewolf = WerewolfHero, "
    "Berserker = BerserkerWarrior, BloodyOrc = ForestOrc, BlueGolem = BloodyGolem, CanonTrap, "
    "DeathTree, Dreadfear, EliteYeti, FireGolem, Radedarar = RadedararWarrior = RadedararOverlord, "
    "HellVorne, IceWalker, IronRider, IronWheel, Kentauros = KentaurosWarrior, MegaCrust = "
    "AlphaCrust, Yorvask = YorvaskQueen, Nightmare, RedDragon = GoldenDragon, ScoutHero = "
    "HammerScout, BeamKnight = DeathBeamKnight, BloodyWolf, CursedLich, DeathRider = "
    "BloodyDeathRider, GhostGlimor, GigasGolem = StoneGolem, HellSpider, IceMonster, IronKnight = "
    "DarkIronKnight, LanceScout = BarracksTeluvin, LizardKing = GoldenSoldier, ShadowPawn, "
    "ShadowRook = ShadowMaster, TotemGolem, WitchQueen = BloodyWitchQueen, BladeHunter, VarerDragon "
    "= GoldenVarerDragon, DarkMammoth = GiantMammoth = MammothPatriarch, DeathKnight = GoldenTitan = "
    "DungeonDarkKnight, DeathSpirit = BarracksDeathSpirit, PhoenixLord = PhoenixOfDarkness, "
    "PoisonGolem, WhiteWizard, BoneScorpion, CursedWizard, HeroWerewolf = TiravalWerewolf, "
    "QueenCorvessa, ShadowKnight, SplinterWolf, ThunderGlimor, QuellanDarkElf, BeetleMonster, "
    "BloodAssassin, ChainScorpion, ForestMonster, HideousRabbit, LizardWarrior, PhantomKnight, "
    "StrangeRabbit, ZombieFighter = FrenziedZombieFighter, AshSlaughterer = FrenziedAshSlaughterer, "
    "CaptainGrizzly, DeathCenturion, LeftHandOfUlvane = RightHandOfUlvane, BurningLavaGiant, "
    "HollinTeluvinLord, FrenziedGladiator = ResurrectedGladiator, PollutedButterfly, "
    "RuthlessLavaGiant = EliteRuthlessLavaGiant, CruelBloodAssassin = EliteCruelBloodAssassin, "
    "HatcherySpiderEggA = HatcherySpiderEggB = HatcherySpiderEggC, DestructiveOgreArcher, "
    "VenomousChainScorpion, DestructiveOgreSoldier.";

// Every dance id with its clip index and loop length, as the clip table lists them.
constexpr std::string_view kDances =
    "danceRunningMan=0/4.0 danceBrooklynUprock=1/4.0 danceRaiseTheRoof=2/3.6 danceShoppingCart=3/4.0 "
    "danceYmcaAnthem=4/4.0 danceWiggleBounce=5/4.0 danceMacarena=6/4.8 danceRobotPop=7/4.0 "
    "danceKingTutWave=8/4.0 danceSingleLadies=9/4.0 danceLetsGo=10/4.0 danceZombieThriller=11/4.8 "
    "danceMelbourneShuffle=12/4.0 danceElectroShuffle=13/4.0 danceHypeShoot=14/4.0 "
    "danceHitTheWoah=15/4.0 danceTikTokFever=16/4.4 dancePeacemaker=17/4.4 danceMoonwalk=18/4.4 "
    "danceGangnamRide=19/4.4 danceBootyTwerk=20/4.0 danceTheFloss=21/3.2 danceOrangeJustice=22/3.6 "
    "danceRightFootGriddy=23/3.6 danceBoogieDown=24/4.0 danceBestMates=25/3.2 "
    "danceShakeItToTheMax=26/3.6 danceEspresso=27/4.0 danceJabbaSwitchway=28/3.6 "
    "danceDefaultDance=29/3.6 danceHotToGo=30/4.8 danceAppleDance=31/4.0 danceWednesday=32/4.4 "
    "danceToosieSlide=33/4.0 danceTshwalaBam=34/4.0 danceBillyBounce=35/3.2 danceSmoothMoves=36/4.0 "
    "danceScenario=37/4.0 danceAnxiety=38/3.6 danceSodaPop=39/3.2 danceGolden=40/4.0 danceApt=41/3.2 "
    "danceSixSeven=42/3.2 danceTakeTheL=43/3.2 ";

std::vector<std::vector<std::string>> monster_groups() {
    std::vector<std::vector<std::string>> groups;
    std::string text(kMonsterGroups);
    text.pop_back();  // the closing full stop
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(", ", start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> names;
        const std::string group = text.substr(start, end - start);
        for (size_t p = 0;;) {
            const size_t q = group.find(" = ", p);
            names.push_back(group.substr(p, q == std::string::npos ? std::string::npos : q - p));
            if (q == std::string::npos) break;
            p = q + 3;
        }
        groups.push_back(std::move(names));
        start = end + 2;
    }
    return groups;
}

std::tuple<std::string_view, std::string_view, std::string_view, std::string_view, std::string_view> fields(
    const MonsterSounds& m) {
    return {m.idle_1, m.idle_2, m.attack_1, m.attack_2, m.death};
}

TEST(AudioCatalog, SoundAndMusicPaths) {
    EXPECT_EQ(sound_path(SoundId::ButtonClick), "ui/ButtonClick.wav");
    EXPECT_EQ(sound_path(static_cast<SoundId>(8)), "items/JewelDropDing.wav");
    EXPECT_EQ(sound_path(static_cast<SoundId>(54)), "monsters/WhiteWizard_Attack.wav");
    EXPECT_EQ(sound_path(static_cast<SoundId>(84)), "ambient/VarnethWind.wav");
    EXPECT_EQ(sound_path(SoundId::TavernHarp), "ambient/TavernHarp.wav");
    std::set<std::string_view> distinct;
    for (int id = 0; id < 256; ++id) {
        const auto sound = sound_id_from_u8(static_cast<uint8_t>(id));
        ASSERT_EQ(sound.has_value(), id < 90) << id;
        if (sound) distinct.insert(sound_path(*sound));
    }
    EXPECT_EQ(distinct.size(), kSoundCount);

    EXPECT_EQ(music_track_path(0), "music/LoginTheme.mp3");
    EXPECT_EQ(music_track_path(1), "music/VarnethTheme.mp3");
    EXPECT_EQ(music_track_path(33), "music/ZoClassicTheme.mp3");
    EXPECT_EQ(music_track_path(34), std::nullopt);
    EXPECT_EQ(music_track_path(kNoMusic), std::nullopt);
}

TEST(AudioCatalog, SkillSounds) {
    const struct {
        uint16_t skill;
        std::optional<std::string_view> file;
    } cases[] = {
        {0, std::nullopt},
        {1, "canonical/sEvil.wav"},
        {25, std::nullopt},  // inside the dense range, no entry
        {59, "canonical/eCombo.wav"},
        {264, "canonical/sMagic.wav"},
        {268, "canonical/sMagic.wav"},
        {269, "canonical/sKnightSkill3.wav"},
        {905, "canonical/eSummon.wav"},
        {1013, "canonical/sMagic.wav"},
        {1014, std::nullopt},
        {9998, std::nullopt},
        {9999, "canonical/eCombo.wav"},
        {10000, std::nullopt},
        {65535, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(canonical_skill_sound(c.skill), c.file) << c.skill;

    // The whole table: 194 ids over 42 files.
    std::set<std::string_view> files;
    int ids = 0;
    for (uint32_t skill = 0; skill <= 65535; ++skill) {
        if (auto f = canonical_skill_sound(static_cast<uint16_t>(skill))) {
            ++ids;
            files.insert(*f);
            EXPECT_THAT(std::string(*f), StartsWith("canonical/"));
        }
    }
    EXPECT_EQ(ids, 194);
    EXPECT_EQ(files.size(), 42u);
}

TEST(AudioCatalog, MonsterSoundsMatchWholeNamesExactly) {
    const auto goblin = canonical_monster_sounds("Goblin");
    ASSERT_TRUE(goblin);
    EXPECT_EQ(fields(*goblin), fields(MonsterSounds{"canonical/mGoblin1.wav", "canonical/mGoblin2.wav",
                                                    "canonical/mGoblinAttack1.wav", "canonical/mGoblinAttack2.wav",
                                                    "canonical/mGoblinDie.wav"}));
    for (std::string_view name : {"goblin", "Goblin ", " Goblin", "GoblinX", "Gob", "GOBLIN", ""})
        EXPECT_FALSE(canonical_monster_sounds(name)) << '"' << name << '"';

    const auto egg = canonical_monster_sounds("HatcherySpiderEggB");
    ASSERT_TRUE(egg);
    EXPECT_EQ(fields(*egg), fields(MonsterSounds{"canonical/mWorm1.wav", "canonical/mWorm2.wav",
                                                 "canonical/mHellSpiderAttack1.wav",
                                                 "canonical/mHellSpiderAttack1.wav", "canonical/mHellSpiderDie.wav"}));
    const auto werewolf = canonical_monster_sounds("WerewolfHero");
    ASSERT_TRUE(werewolf);
    EXPECT_EQ(werewolf->idle_1, "canonical/w35/ww_attack1.wav");
    EXPECT_EQ(werewolf->attack_2, "canonical/w35/ww_attack2.wav");
    EXPECT_EQ(canonical_monster_sounds("Spider")->death, "canonical/mSpider1.wav");
    EXPECT_EQ(canonical_monster_sounds("DestructiveOgreSoldier")->death, "canonical/mBullDie.wav");
}

TEST(AudioCatalog, EveryListedMonsterHasItsGroupsRow) {
    const auto groups = monster_groups();
    ASSERT_EQ(groups.size(), 128u);
    size_t names = 0;
    std::set<std::tuple<std::string_view, std::string_view, std::string_view, std::string_view, std::string_view>>
        rows;
    for (const auto& group : groups) {
        const auto first = canonical_monster_sounds(group.front());
        ASSERT_TRUE(first) << group.front();
        rows.insert(fields(*first));
        for (const auto& name : group) {
            ++names;
            const auto row = canonical_monster_sounds(name);
            ASSERT_TRUE(row) << name;
            EXPECT_EQ(fields(*row), fields(*first)) << name;
            for (std::string_view path : {row->idle_1, row->idle_2, row->attack_1, row->attack_2, row->death}) {
                EXPECT_THAT(std::string(path), StartsWith("canonical/")) << name;
                EXPECT_THAT(std::string(path), ::testing::EndsWith(".wav")) << name;
            }
        }
    }
    EXPECT_EQ(names, 196u);
    EXPECT_EQ(rows.size(), 128u);  // no two groups share a row
}

TEST(AudioCatalog, DanceClipsMapOneToOneOntoTheClipIndices) {
    const auto apt = dance_clip_for_emote("danceApt");
    ASSERT_TRUE(apt);
    EXPECT_EQ(apt->clip, 41);
    EXPECT_EQ(apt->clip_seconds, 3.2);
    for (std::string_view name : {"danceapt", "DanceApt", "DANCEAPT", "danceApt ", "danceAp", "", "dance"})
        EXPECT_FALSE(dance_clip_for_emote(name)) << '"' << name << '"';

    std::istringstream in{std::string(kDances)};
    std::string item;
    std::set<int> clips;
    while (in >> item) {
        const size_t eq = item.find('='), slash = item.find('/');
        const std::string id = item.substr(0, eq);
        const int clip = std::stoi(item.substr(eq + 1, slash - eq - 1));
        const double seconds = std::stod(item.substr(slash + 1));
        const auto found = dance_clip_for_emote(id);
        ASSERT_TRUE(found) << id;
        EXPECT_EQ(found->clip, clip) << id;
        EXPECT_EQ(found->clip_seconds, seconds) << id;
        clips.insert(found->clip);
    }
    EXPECT_EQ(clips.size(), 44u);
    EXPECT_EQ(*clips.begin(), 0);
    EXPECT_EQ(*clips.rbegin(), 43);
}

// A program folder and a working directory side by side in one temporary folder.
struct SourceFixture {
    test::TempDir dir;
    std::filesystem::path program = dir / "game" / "bin";
    std::filesystem::path work = dir / "work";
    SourceFixture() {
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(work);
    }
    AudioSourceSearch search(bool development = false) const { return {program, work, development}; }
};

const std::vector<uint8_t> kClick = test::tone_wav(22050, 1, 0.01, 880.0);
const std::vector<uint8_t> kJewel = test::tone_wav(22050, 1, 0.02, 660.0);

TEST(AudioSource, SearchOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> packs;   // relative to the fixture folder
        std::vector<std::string> loose;   // folders, each given the marker file below
        std::string marker;
        bool development;
        std::optional<AudioSourceKind> kind;
        std::string location;  // relative to the fixture folder
    };
    const Case cases[] = {
        {"pack beside the program wins over a loose folder", {"game/bin/packs/36_audio.zpak"},
         {"game/assets_src/audio"}, "items/JewelDropDing.wav", false, AudioSourceKind::Pack,
         "game/bin/packs/36_audio.zpak"},
        {"first pack candidate wins", {"game/bin/packs/36_audio.zpak", "game/dist/packs/36_audio.zpak"}, {}, "",
         false, AudioSourceKind::Pack, "game/bin/packs/36_audio.zpak"},
        {"dist two levels up", {"dist/packs/36_audio.zpak"}, {}, "", false, AudioSourceKind::Pack,
         "game/bin/../../dist/packs/36_audio.zpak"},
        {"loose folder with the music marker only", {}, {"game/assets_src/audio"}, "music/VarnethTheme.mp3", false,
         AudioSourceKind::Loose, "game/bin/../assets_src/audio"},
        {"loose folder beside the program", {}, {"game/bin/audio"}, "items/JewelDropDing.wav", false,
         AudioSourceKind::Loose, "game/bin/audio"},
        {"loose folder without a marker", {}, {"game/bin/audio"}, "ui/ButtonClick.wav", false, std::nullopt, ""},
        {"working-directory pack in a development build", {"work/packs/36_audio.zpak"}, {}, "", true,
         AudioSourceKind::Pack, "work/packs/36_audio.zpak"},
        {"working-directory pack in a release build", {"work/packs/36_audio.zpak"}, {}, "", false, std::nullopt,
         ""},
        {"working-directory dist pack, development", {"work/dist/packs/36_audio.zpak"}, {}, "", true,
         AudioSourceKind::Pack, "work/dist/packs/36_audio.zpak"},
        {"working-directory loose folder, development", {}, {"work/audio"}, "items/JewelDropDing.wav", true,
         AudioSourceKind::Loose, "work/audio"},
        {"working-directory loose folder, release", {}, {"work/audio"}, "items/JewelDropDing.wav", false,
         std::nullopt, ""},
        {"nothing anywhere", {}, {}, "", true, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SourceFixture f;
        for (const auto& p : c.packs) write_audio_pack(f.dir.path / p, {{"ui/ButtonClick.wav", kClick}});
        for (const auto& l : c.loose) write_file(f.dir.path / l / c.marker, kJewel);
        const auto source = open_audio_source(f.search(c.development));
        ASSERT_EQ(source.has_value(), c.kind.has_value());
        if (!source) continue;
        EXPECT_EQ(source->kind, *c.kind);
        EXPECT_EQ(source->location.lexically_normal(), (f.dir.path / c.location).lexically_normal());
    }
}

TEST(AudioSource, ProgramCandidatesNeedAKnownProgramFolder) {
    SourceFixture f;
    write_audio_pack(f.program / "packs" / "36_audio.zpak", {});
    AudioSourceSearch search = f.search(false);
    search.program_dir.reset();
    EXPECT_FALSE(open_audio_source(search));
}

TEST(AudioSource, PackSourcePreloadsCatalogSoundsUnderTheAudioPrefix) {
    SourceFixture f;
    const auto pack = f.program / "packs" / "36_audio.zpak";
    write_audio_pack(pack, {{"ui/ButtonClick.wav", kClick}, {"ambient/VarnethWind.wav", kJewel}});
    // The key is the normalised form: all lower case.
    auto archive = open_pack_archive(pack);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->entries.contains("audio/ui/buttonclick.wav"));

    auto source = open_audio_source(f.search());
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->sounds[0]);
    EXPECT_EQ(*source->sounds[0], kClick);
    ASSERT_TRUE(source->sounds[84]);
    EXPECT_EQ(*source->sounds[84], kJewel);
    EXPECT_FALSE(source->sounds[1]);
    EXPECT_EQ(read_audio_asset(*source, "ui/ButtonClick.wav"), kClick);
    EXPECT_EQ(read_audio_asset(*source, "UI\\buttonclick.WAV"), kClick);  // normalised like any asset path
    EXPECT_EQ(read_audio_asset(*source, "ui/Missing.wav"), std::nullopt);
}

TEST(AudioSource, DamagedPackStaysTheSourceAndIsSilent) {
    SourceFixture f;
    const auto pack = f.program / "packs" / "36_audio.zpak";
    write_audio_pack(pack, {{"ui/ButtonClick.wav", kClick}});
    auto bytes = read_file_bytes(pack);
    ASSERT_TRUE(bytes);
    bytes->resize(40);  // shorter than the header
    write_file(pack, *bytes);
    write_loose_folder(f.program / "audio", {{"items/JewelDropDing.wav", kJewel}});

    auto source = open_audio_source(f.search());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->kind, AudioSourceKind::Pack);
    for (const auto& s : source->sounds) EXPECT_FALSE(s);
    EXPECT_EQ(read_audio_asset(*source, "ui/ButtonClick.wav"), std::nullopt);
    EXPECT_FALSE(cached_audio_bytes(*source, "ui/ButtonClick.wav"));
}

TEST(AudioSource, LooseSourcePreloadsWhatItFinds) {
    SourceFixture f;
    write_loose_folder(f.program / "audio", {{"items/JewelDropDing.wav", kJewel}, {"ui/ButtonClick.wav", kClick}});
    auto source = open_audio_source(f.search());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->kind, AudioSourceKind::Loose);
    ASSERT_TRUE(source->sounds[0] && source->sounds[8]);
    EXPECT_EQ(*source->sounds[0], kClick);
    EXPECT_EQ(*source->sounds[8], kJewel);
    EXPECT_EQ(std::count_if(source->sounds.begin(), source->sounds.end(), [](const auto& s) { return s != nullptr; }),
              2);
}

TEST(AudioSource, CachedBytesAreReadOnceAndFailuresAreRetried) {
    for (bool pack : {false, true}) {
        SCOPED_TRACE(pack ? "pack" : "loose");
        SourceFixture f;
        const auto pack_path = f.program / "packs" / "36_audio.zpak";
        const auto folder = f.program / "audio";
        if (pack)
            write_audio_pack(pack_path, {{"canonical/mGoblin1.wav", kClick}});
        else
            write_loose_folder(folder, {{"items/JewelDropDing.wav", kJewel}, {"canonical/mGoblin1.wav", kClick}});
        auto source = open_audio_source(f.search());
        ASSERT_TRUE(source);

        // Present: the second request is served from memory even though the file has changed.
        const auto first = cached_audio_bytes(*source, "canonical/mGoblin1.wav");
        ASSERT_TRUE(first);
        EXPECT_EQ(*first, kClick);
        if (pack)
            write_audio_pack(pack_path, {});
        else
            std::filesystem::remove(folder / "canonical" / "mGoblin1.wav");
        EXPECT_EQ(cached_audio_bytes(*source, "canonical/mGoblin1.wav"), first);

        // Missing: nothing is remembered, so a file that appears later is found.
        EXPECT_FALSE(cached_audio_bytes(*source, "canonical/mSpider1.wav"));
        if (pack)
            write_audio_pack(pack_path, {{"canonical/mSpider1.wav", kJewel}});
        else
            write_file(folder / "canonical" / "mSpider1.wav", kJewel);
        const auto later = cached_audio_bytes(*source, "canonical/mSpider1.wav");
        ASSERT_TRUE(later);
        EXPECT_EQ(*later, kJewel);
    }
}

}  // namespace
}  // namespace zo
