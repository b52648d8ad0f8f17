// The sample content as the build wrote it (<build>/packs and <build>/SERVER/data): made again from
// the same seed it is byte for byte the same, every file reads with the client's own readers, the
// catalog names only what exists, and the offline world it makes stands on open ground, with a
// vault keeper in view of the hero's start, holds what the client's maps name, has the banks the
// QA water shot looks for, and a console open over the HUD's vessels and gauges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glm/geometric.hpp>

#include "net_protocol/net_client.h"
#include "ox_formats/character_catalog.h"
#include "ox_formats/image_decode.h"
#include "ox_formats/ox_bc_texture.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/ox_mesh.h"
#include "ox_formats/ox_rig.h"
#include "ox_formats/skills_catalog.h"
#include "platform/file_io.h"
#include "render_engine/capture/showcase/panels_auth_and_core.h"
#include "render_engine/capture/showcase/qa_shore_search.h"
#include "render_engine/hud/minimap/markers.h"
#include "shader_ui/panels/hud/action_bar.h"
#include "shader_ui/panels/inventory/npc_shop_stock.h"
#include "shader_ui/panels/master_tree_catalog.h"
#include "shader_ui/panels/npc_dialog_router.h"
#include "support/temp_dir.h"
#include "tools/sample_content/sample_content.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_set.h"
#include "world_sim/hero/animation.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/pathfinding.h"
#include "world_sim/offline_data.h"
#include "world_sim/ray_picks.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

const fs::path kBuild = ZO_BUILD_DIR;

std::map<std::string, std::vector<uint8_t>> files_under(const fs::path& root) {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() == ".stamp") continue;
        auto bytes = read_file_bytes(e.path());
        EXPECT_TRUE(bytes) << e.path();
        if (bytes) out[fs::relative(e.path(), root).generic_string()] = std::move(*bytes);
    }
    return out;
}

const PackSet& packs() {
    static const PackSet set = [] {
        auto s = open_pack_set(kBuild / "packs");
        EXPECT_TRUE(s) << error_text(s.error());
        return s ? std::move(*s) : PackSet{};
    }();
    return set;
}

template <typename T>
T read_or_fail(std::string_view path, Result<T> (*reader)(std::span<const uint8_t>)) {
    auto bytes = read_asset(packs(), path);
    EXPECT_TRUE(bytes) << path << ": " << error_text(bytes.error());
    if (!bytes) return T{};
    auto value = reader(*bytes);
    EXPECT_TRUE(value) << path << ": " << error_text(value.error());
    return value ? std::move(*value) : T{};
}

OxCharacterCatalog catalog() { return read_or_fail<OxCharacterCatalog>(sample::kCatalogPath, parse_character_catalog); }
OxMap start_map() {
    return read_or_fail<OxMap>(sample::kMapPath, [](std::span<const uint8_t> b) { return read_ox_map(b); });
}
OxRig humanoid() { return read_or_fail<OxRig>(sample::kHumanoidRigPath, read_ox_rig); }

bool walkable(const OxMap& map, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= kOxMapSide || y >= kOxMapSide) return false;
    return (map.attributes[static_cast<size_t>(y) * kOxMapSide + static_cast<size_t>(x)] & kOxMapBlockedMask) == 0;
}
bool in_town_walls(int32_t x, int32_t y) {
    return x > sample::kTownX0 && x < sample::kTownX1 && y > sample::kTownY0 && y < sample::kTownY1;
}
uint8_t attributes(const OxMap& map, glm::ivec2 cell) {
    return map.attributes[static_cast<size_t>(cell.y) * kOxMapSide + static_cast<size_t>(cell.x)];
}

TEST(SampleContent, SameSeedGivesTheSameBytesAndAnotherSeedOtherArt) {
    test::TempDir dir;
    sample::Inputs in{dir.path, ZO_SAMPLE_IMAGES, ZO_SAMPLE_CLIP, sample::kDefaultSeed};
    auto st = sample::write_sample_content(in);
    ASSERT_TRUE(st) << error_text(st.error());
    const auto built = files_under(kBuild / "packs"), again = files_under(dir / "packs");
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built, again) << "the packs differ from the build's";
    EXPECT_EQ(files_under(kBuild / "SERVER/data"), files_under(dir / "SERVER/data"));

    test::TempDir other;
    ASSERT_TRUE(sample::write_sample_content({other.path, ZO_SAMPLE_IMAGES, ZO_SAMPLE_CLIP, sample::kDefaultSeed + 1}));
    const auto varied = files_under(other / "packs");
    EXPECT_NE(varied.at("04_map_varneth.zpak"), built.at("04_map_varneth.zpak"));
    EXPECT_EQ(varied.at("37_video_boot.zpak"), built.at("37_video_boot.zpak"));
}

TEST(SampleContent, FailuresAreReportedNotHalfWritten) {
    test::TempDir dir;
    // A file where the packs folder should be.
    ASSERT_TRUE(write_file_atomic(dir / "blocked", std::string_view("x")));
    auto st = sample::write_sample_content({dir / "blocked", ZO_SAMPLE_IMAGES, ZO_SAMPLE_CLIP});
    ASSERT_FALSE(st);
    EXPECT_NE(error_text(st.error()).find("Could not create"), std::string::npos) << error_text(st.error());

    // A missing input stops it before any archive is written.
    st = sample::write_sample_content({dir / "out", ZO_SAMPLE_IMAGES, dir / "no_clip.mp4"});
    ASSERT_FALSE(st);
    EXPECT_NE(error_text(st.error()).find("no_clip.mp4"), std::string::npos) << error_text(st.error());
    EXPECT_TRUE(fs::is_empty(dir / "out/packs"));

    // So does a backdrop clip missing beside the loading clip.
    fs::create_directories(dir / "clips");
    fs::copy_file(ZO_SAMPLE_CLIP, dir / "clips/LoadingBackdropQel.mp4");
    st = sample::write_sample_content({dir / "out2", ZO_SAMPLE_IMAGES, dir / "clips/LoadingBackdropQel.mp4"});
    ASSERT_FALSE(st);
    EXPECT_NE(error_text(st.error()).find("CharacterSelectStage.mp4"), std::string::npos) << error_text(st.error());
    EXPECT_TRUE(fs::is_empty(dir / "out2/packs"));
}

TEST(SampleContent, EveryFileReadsWithTheClientsReaders) {
    const auto all = list_assets_with_prefix(packs(), "");
    ASSERT_FALSE(all.empty());
    std::map<std::string, int> kinds;
    for (const std::string& path : all) {
        SCOPED_TRACE(path);
        const std::string ext = fs::path(path).extension().string();
        auto bytes = read_asset(packs(), path);
        ASSERT_TRUE(bytes) << error_text(bytes.error());
        if (ext == ".oxmap") {
            auto m = read_ox_map(*bytes);
            EXPECT_TRUE(m) << error_text(m.error());
        } else if (ext == ".oxmesh") {
            auto m = read_ox_mesh(*bytes);
            ASSERT_TRUE(m) << error_text(m.error());
            EXPECT_FALSE(m->indices.empty());
            for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
        } else if (ext == ".oxrig") {
            auto r = read_ox_rig(*bytes);
            ASSERT_TRUE(r) << error_text(r.error());
            EXPECT_FALSE(r->clips.empty());
        } else if (ext == ".png" || ext == ".jpg") {
            auto image = decode_texture_rgba8(*bytes);
            EXPECT_TRUE(image) << error_text(image.error());
        } else if (ext == ".json") {
            EXPECT_EQ(path, "characters/catalog.json");
            auto c = parse_character_catalog(*bytes);
            EXPECT_TRUE(c) << error_text(c.error());
        } else {
            EXPECT_TRUE(ext == ".wav" || ext == ".mp3" || ext == ".mp4") << "a file of no known kind";
        }
        ++kinds[ext];
    }
    EXPECT_EQ(kinds[".oxmap"], 1);
    EXPECT_GT(kinds[".oxrig"], 8);
    EXPECT_GT(kinds[".oxmesh"], 100);

    // What the boot reads by name, and what it reads eagerly.
    for (const char* cursor : {"Default", "Attack", "DontMove", "GetItem", "Loot", "Push", "TalkNpc", "SitDown", "LeanAgainst"})
        EXPECT_TRUE(asset_exists(packs(), fmt::format("ui/cursors/Cursor{}.png", cursor))) << cursor;
    for (const char* fx : {"ItemChromeGold", "ItemChromeCyan", "MagicSparkle", "NebulaCosmos", "TorchFireStrip",
                           "TorchSmokePuff", "EmberSpark", "AurvekZoFx"})
        EXPECT_TRUE(asset_exists(packs(), fmt::format("vfx/textures/{}.png", fx))) << fx;
    for (const char* water : {"WaterCaustics", "WaterFoam", "WaterWaveNormals"})
        EXPECT_TRUE(asset_exists(packs(), fmt::format("maps/Varneth/Water/{}.png", water))) << water;
    const OxMap map = start_map();
    EXPECT_EQ(map.map_name, "Varneth");
    for (const auto& layer : map.terrain_layers) EXPECT_TRUE(asset_exists(packs(), layer.material.albedo_path));
    std::set<std::string> eager_textures;
    for (const std::string& path : list_assets_with_prefix(packs(), "maps/varneth/"))
        if (path.ends_with(".oxmesh"))
            for (const auto& sub : read_or_fail<OxMesh>(path, read_ox_mesh).submeshes) eager_textures.insert(sub.material.albedo_path);
    for (const auto& o : map.placed_objects) EXPECT_TRUE(asset_exists(packs(), o.mesh_path)) << o.mesh_path;
    for (const auto& t : eager_textures) EXPECT_TRUE(asset_exists(packs(), t)) << t;
    // The UI pictures live in the first pack, which the client demands when it cannot update (the
    // boot clip has an archive of its own).
    auto ui = open_pack_archive(kBuild / "packs/01_shaders_ui.zpak");
    ASSERT_TRUE(ui) << error_text(ui.error());
    for (const std::string& path : all)
        if (path.starts_with("ui/") && !path.ends_with(".mp4")) {
            EXPECT_TRUE(ui->entries.contains(path)) << path;
        }
}

TEST(SampleContent, CatalogNamesOnlyWhatThePacksHold) {
    const OxCharacterCatalog cat = catalog();
    std::vector<std::string> codes;
    for (const auto& c : cat.classes) codes.push_back(c.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"DarkKnight", "DarkWizard", "FairyElf", "MagicGladiator", "DarkLord",
                                               "Summoner", "RageFighter"}));
    EXPECT_FALSE(cat.armor_sets.empty() || cat.wings.empty() || cat.weapons.empty() || cat.offhands.empty() ||
                 cat.emotes.empty());

    auto has = [](const auto& list, const std::string& code) {
        return std::any_of(list.begin(), list.end(), [&](const auto& d) { return d.code == code; });
    };
    std::set<std::string> meshes;
    for (const OxClassDef& c : cat.classes) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(has(cat.armor_sets, c.default_armor_code)) << c.default_armor_code;
        EXPECT_TRUE(has(cat.wings, c.default_wing_code)) << c.default_wing_code;
        EXPECT_TRUE(has(cat.weapons, c.default_weapon_code)) << c.default_weapon_code;
        if (c.default_offhand_code) {
            EXPECT_TRUE(has(cat.offhands, *c.default_offhand_code));
        }
        EXPECT_FALSE(c.tier1_name.empty() || c.tier2_name.empty() || c.tier3_name.empty());
        EXPECT_GT(c.model_scale, 0.5f);
        for (const OxBaseBodySlots* b : {&c.tier1_base, &c.tier2_base, &c.tier3_base})
            for (const std::string* m : {&b->helm_mesh, &b->armor_mesh, &b->pants_mesh, &b->gloves_mesh, &b->boots_mesh})
                meshes.insert(*m);
    }
    auto add = [&](const std::optional<std::string>& p) {
        if (p) meshes.insert(*p);
    };
    for (const auto& a : cat.armor_sets) add(a.helm_mesh), add(a.armor_mesh), add(a.pants_mesh), add(a.gloves_mesh), add(a.boots_mesh);
    for (const auto& w : cat.weapons) add(w.right_hand_mesh), add(w.left_hand_mesh);
    for (const auto& o : cat.offhands) meshes.insert(o.mesh_path);
    for (const auto& w : cat.wings) {
        add(w.mesh_path);
        if (w.rig_path) {
            EXPECT_TRUE(asset_exists(packs(), *w.rig_path)) << *w.rig_path;
        }
        for (const auto& strip : w.cape_strips) EXPECT_TRUE(asset_exists(packs(), strip.albedo_path)) << strip.albedo_path;
    }
    EXPECT_GT(meshes.size(), 100u);
    for (const std::string& m : meshes) {
        EXPECT_TRUE(asset_exists(packs(), m)) << m;
        // Every body and armour mesh is skinned to the shared skeleton.
        if (m.starts_with("characters/") || m.starts_with("items/armor_sets/")) {
            const OxMesh mesh = read_or_fail<OxMesh>(m, read_ox_mesh);
            EXPECT_TRUE(mesh.is_skinned) << m;
            EXPECT_EQ(mesh.bind_poses.size(), humanoid().bones.size()) << m;
        }
    }
    const OxRig rig = humanoid();
    for (const auto& e : cat.emotes) EXPECT_NE(ox_rig_find_clip(rig, e.clip_name), nullptr) << e.clip_name;
}

// The gear the capture shots dress the showcase hero in is in the catalog (the test above checks its
// meshes are in the packs): without it each shot kept the class's starting set under its rarity
// tint, one flat colour all over.
TEST(SampleContent, CatalogHoldsTheGearTheCaptureShotsWear) {
    const OxCharacterCatalog cat = catalog();
    auto has = [](const auto& list, std::string_view code) {
        return std::any_of(list.begin(), list.end(), [&](const auto& d) { return d.code == code; });
    };
    for (const char* code : {"BlackDragon", "DarkPhoenix", "Plate", "DragonKnight", "DarkSoul", "RedWing", "SylphidRay",
                             "Sphinx", "VenomMist", "Scale"})
        EXPECT_TRUE(has(cat.armor_sets, code)) << code;
    for (const char* code : {"DualKnightBlades", "DualBoneBlades", "DualLightingSwords", "BoneBlade", "Daybreak",
                             "GrandViperStaff", "SylphWindBow", "AngelicStaff", "MorghastStaff", "LightingSword"})
        EXPECT_TRUE(has(cat.weapons, code)) << code;
    for (const char* code :
         {"WingOfStorm", "WingsOfDragon", "WingsOfEternal", "WingsOfDimension", "WingOfIllusion", "WingOfEternal"})
        EXPECT_TRUE(has(cat.wings, code)) << code;
    EXPECT_TRUE(has(cat.offhands, "DragonSlayerShield"));
    // Each set glows in colours of its own, not the format's default pair.
    for (const OxArmorSetDef& a : cat.armor_sets) {
        SCOPED_TRACE(a.code);
        EXPECT_NE(a.part_color1, kOxDefaultPartColor1);
        EXPECT_NE(a.part_color1, a.part_color2);
    }
}

// Every clip the hero's animation choice can ask for on foot is in the shared skeleton, whatever
// the class, weapon, place and action.
TEST(SampleContent, HumanoidHasEveryClipTheHeroPlaysOnFoot) {
    const OxCharacterCatalog cat = catalog();
    const OxRig rig = humanoid();
    EXPECT_EQ(rig.head_bone, std::optional<size_t>(6));
    ASSERT_GE(rig.bones.size(), 48u);
    WorldState world = ws_world_state_new(start_map(), cat, OxSkillsCatalog{}, net_client_connect("127.0.0.1:0"), {});
    HeroState& hero = world.hero;
    std::set<std::string> missing, seen;
    for (const OxClassDef& c : cat.classes) {
        ws_hero_set_class(hero, c.code);
        std::vector<std::string> weapons = {"none"};
        for (const auto& w : cat.weapons) weapons.push_back(w.code);
        for (const std::string& w : weapons) {
            ws_hero_equip_weapon_by_code(hero, w);
            for (uint8_t state : {0, 1, 2, 5, 6, 7, 8})
                for (bool safe : {true, false}) {
                    hero.action_state = state;
                    const AnimClipChoice choice = ws_hero_anim_clip(hero, safe);
                    seen.insert(std::string(choice.clip));
                    if (!ox_rig_find_clip(rig, choice.clip)) missing.insert(std::string(choice.clip));
                }
        }
    }
    EXPECT_TRUE(missing.empty()) << fmt::format("{}", fmt::join(missing, ", "));
    EXPECT_GE(seen.size(), 25u) << "the classes and weapons reach few clips: " << fmt::format("{}", fmt::join(seen, ", "));
    for (const char* clip : {"hitShock", "attackOneHandRight2", "die1", "flyWings", "runSwim", "walkSwim"})
        EXPECT_NE(ox_rig_find_clip(rig, clip), nullptr) << clip;
}

// Every texture the boot asks for before the first frame, from the map, the catalog's capes and the
// meshes it decodes at once (the start map's and the effects'): none of them falls back.
TEST(SampleContent, EveryTextureTheBootRequestsIsInThePacks) {
    std::set<std::string> wanted;
    auto want = [&](const OxMaterialDesc& m) {
        if (!m.albedo_path.empty()) wanted.insert(m.albedo_path);
        if (m.normal_path) wanted.insert(*m.normal_path);
        if (m.mask_path) wanted.insert(*m.mask_path);
    };
    const OxMap map = start_map();
    for (const auto& layer : map.terrain_layers) want(layer.material);
    for (const auto& grass : map.grass_batches)
        if (!grass.instances.empty()) want(grass.material);
    for (const auto& wing : catalog().wings)
        for (const auto& strip : wing.cape_strips) {
            wanted.insert(strip.albedo_path);
            if (strip.normal_path) wanted.insert(*strip.normal_path);
            if (strip.mask_path) wanted.insert(*strip.mask_path);
        }
    size_t eager = 0;
    for (const char* prefix : {"maps/varneth/", "vfx/"})
        for (const std::string& path : list_assets_with_prefix(packs(), prefix))
            if (path.ends_with(".oxmesh")) {
                ++eager;
                for (const auto& sub : read_or_fail<OxMesh>(path, read_ox_mesh).submeshes) want(sub.material);
            }
    EXPECT_GT(eager, 0u);
    for (const char* path : {"maps/Varneth/Water/WaterCaustics.png", "maps/Varneth/Water/WaterFoam.png",
                             "maps/Varneth/Water/WaterWaveNormals.png", "vfx/textures/NebulaCosmos.png", "vfx/textures/AurvekZoFx.png"})
        wanted.insert(path);
    for (const std::string& path : wanted) EXPECT_TRUE(asset_exists(packs(), path)) << path;
}

// The pictures the boot puts into the interface atlas by name, file by file (its sprite table).
std::vector<std::string> boot_sprite_paths() {
    struct Group {
        std::string_view folder;
        std::vector<std::string_view> files;
    };
    const Group groups[] = {
        {"ui/minimap/icons/", {"MarkerNavChevron", "MarkerPlayer", "MarkerParty", "MarkerSpot", "MarkerPortal", "MarkerGuard",
                               "MarkerBlacksmith", "MarkerPotion", "MarkerNpc", "MarkerWaypoint"}},
        {"ui/panels/", {"MasterPanelFrame", "PanelDivider", "PanelTabActive", "RecessedField", "ListRowSelected", "StatRowPlaque",
                        "BtnSquareSlot", "MiniChip"}},
        {"ui/panels/content/", {"ArtRedDragon", "ArtWhiteWizard", "ArtSkeletonKing", "ArtGoldenSanctum", "ArtBloodArena",
                                "ArtCrimsonEclipse", "ArtSilverVigil", "ArtHollinBastion", "ArtEclipseRoyale", "ArtGoblinEstate",
                                "ArtFactionWar", "ArtVarnethCitadel"}},
        {"ui/panels/estate/", {"EstatePlot0", "EstatePlot1", "EstatePlot2", "EstatePlot3", "EstatePlot4", "EstatePlot5", "EstatePlot6"}},
        {"ui/panels/icons/", {"StarGold", "StarEmpty", "IconCloseX", "IconRepair", "IconSort", "IconDestroy", "BattlePass",
                              "IconJewel", "IconStore", "IconQuest", "IconAuto", "IconExpand", "IconGuild", "IconVault", "IconShop",
                              "IconWarp", "IconSettings", "IconHotkeys", "BadgeCrownDodiduzer", "BadgeRoyaleCaldera",
                              "BadgeArenaBlades", "BadgeHunterVigil", "BadgeAssassinShroud", "BadgeGreatGuilds",
                              "BadgeConquestWealth", "BadgeVipDodiduzer", "BadgeOffDodiduzer", "IconFriendsMail"}},
        {"ui/panels/qel_icons/", {"QelIconVault", "QelIconShop", "QelIconContent", "QelIconRankings", "QelIconCovenant",
                                  "QelIconFriends", "QelIconMaster", "QelIconRefinery", "QelIconBattlePass", "QelIconMarket",
                                  "QelIconQuests", "QelIconStronghold", "QelIconParty", "QelIconJewel", "QelIconGuild",
                                  "QelIconSettings", "QelIconHotkeys", "QelIconEmotes", "QelIconPve", "QelIconPvp",
                                  "QelIconWorkers", "QelIconAlchemy", "QelIconDecrees", "QelIconOutlaws", "QelIconWorldContent",
                                  "QelIconCharacter", "QelIconShadowVigil", "QelIconInventory", "QelIconWorldMap",
                                  "QelIconZoHelper"}},
        {"ui/panels/paperdoll/", {"SlotIcon_Pet", "SlotIcon_Helm", "SlotIcon_Wings", "SlotIcon_Pendant", "SlotIcon_Weapon",
                                  "SlotIcon_Armor", "SlotIcon_Shield", "SlotIcon_Gloves", "SlotIcon_Ring", "SlotIcon_Pants",
                                  "SlotIcon_Boots", "SlotIcon_Quiver", "SlotIcon_DlHorse", "SlotIcon_DlRaven", "SlotIcon_Cape",
                                  "SlotIcon_Staff", "SlotIcon_Scepter", "SlotIcon_Bow", "SlotIcon_Stick", "SlotIcon_Book",
                                  "SlotIcon_Claws", "SlotIcon_SwordDual", "SlotIcon_HelmHood", "SlotIcon_HelmCrown",
                                  "SlotIcon_HelmTiara", "SlotIcon_ArmorRobe"}},
        {"ui/reliquary/", {"case_0_tavern_jewel", "case_1_warlords_380", "case_2_dodiduzer_socket", "case_3_travelers_supply",
                           "case_4_alchemists_forge", "case_5_emperors_reliquary"}},
        {"ui/hud/", {"HudBattlePassBar", "HudBattlePassBarActive", "HudActionBar", "HudActionBarActive", "HudIconShopDragon",
                     "HudIconSettingsRune", "HudDragonSlotFrame", "SlotIcon_HudSkill", "SlotIcon_HudPotion", "SlotIcon_HudActive"}},
        {"ui/panels/relics/", {"RelicScrollEmperor", "RelicBrokenSword", "RelicRingOfHonor", "RelicDarkStone"}},
        {"ui/avatars/", {"Avatar_DarkWizard", "Avatar_DarkKnight", "Avatar_FairyElf", "Avatar_MagicGladiator", "Avatar_DarkLord",
                         "Avatar_Summoner", "Avatar_RageFighter", "Avatar_GameMaster"}},
        {"ui/classes/", {"Portrait_DarkKnight", "Portrait_DarkWizard", "Portrait_FairyElf", "Portrait_MagicGladiator",
                         "Portrait_DarkLord", "Portrait_Summoner", "Portrait_RageFighter"}},
    };
    std::vector<std::string> out;
    for (const Group& g : groups)
        for (std::string_view f : g.files) out.push_back(fmt::format("{}{}.png", g.folder, f));
    for (int i = 1; i <= 20; ++i) out.push_back(fmt::format("ui/nameplates/frames/NameplateFrame{:02}.png", i));
    for (int i = 1; i <= 16; ++i) out.push_back(fmt::format("ui/shop/gear_shaders/GearShader{:02}.png", i));
    return out;
}

TEST(SampleContent, BootFindsEveryPictureItPutsInTheAtlas) {
    auto ui = open_pack_archive(kBuild / "packs/01_shaders_ui.zpak");
    ASSERT_TRUE(ui) << error_text(ui.error());
    auto picture = [&](std::string_view path) -> RgbaImage {
        auto bytes = read_pack_entry(*ui, normalize_asset_path(path));
        EXPECT_TRUE(bytes && *bytes) << path << " is not in the interface pack";
        if (!bytes || !*bytes) return {};
        auto image = decode_texture_rgba8(**bytes);
        EXPECT_TRUE(image) << path << ": " << error_text(image.error());
        if (!image) return RgbaImage{};
        // The client refuses a pack image over 1024 pixels a side from its header.
        EXPECT_TRUE(image->width <= 1024 && image->height <= 1024) << path << " is " << image->width << " x " << image->height;
        return std::move(*image);
    };
    const auto sprites = boot_sprite_paths();
    ASSERT_EQ(sprites.size(), 192u);
    for (const std::string& path : sprites) {
        const RgbaImage image = picture(path);
        EXPECT_TRUE(image.width > 0 && image.height > 0) << path;
        // Each picture shows something: not a blank, fully transparent sheet.
        bool drawn = false;
        for (size_t i = 3; i < image.pixels.size() && !drawn; i += 4) drawn = image.pixels[i] != 0;
        EXPECT_TRUE(drawn) << path;
    }

    // The login crest keeps the loading logo's shape at no more than the client takes (the boot
    // scales it to 128 wide); the cursors all read, the talk cursor a sheet the boot cuts to its
    // first 64 x 64 frame.
    const RgbaImage crest = picture("ui/loading/AuthLogoQel.png");
    EXPECT_GE(crest.width, 128u);
    EXPECT_NEAR(static_cast<double>(crest.width) / crest.height, 1390.0 / 892.0, 0.01);
    for (const char* cursor : {"Default", "Attack", "DontMove", "GetItem", "Loot", "Push", "SitDown", "LeanAgainst"})
        EXPECT_GT(picture(fmt::format("ui/cursors/Cursor{}.png", cursor)).width, 0u) << cursor;
    const RgbaImage talk = picture("ui/cursors/CursorTalkNpc.png");
    EXPECT_TRUE(talk.width >= 64 && talk.height >= 64);

    // Every skill and buff icon the built-in catalog names, under the folders the boot lists, and
    // the two buffs the HUD shows on its own.
    auto catalog = parse_skills_catalog(embedded_skills_catalog());
    ASSERT_TRUE(catalog) << error_text(catalog.error());
    std::set<std::string> icons = {"ui/skills/buffs/CatchUpExp.png", "ui/skills/buffs/VipStatus.png"};
    for (const OxSkillDef& d : catalog->skills) icons.insert(d.iconPath);
    for (const OxBuffDef& d : catalog->buffs) icons.insert(d.statusIconPath);
    for (const std::string& path : icons) {
        EXPECT_TRUE(path.starts_with("ui/skills/icons/") || path.starts_with("ui/skills/buffs/")) << path;
        EXPECT_GT(picture(path).width, 0u) << path;
    }
    // The master tree shows "mskill:m<icon>" for each of its nodes.
    ASSERT_FALSE(master_tree_catalog().skills.empty());
    for (const CanonicalMasterSkillDef& d : master_tree_catalog().skills)
        EXPECT_GT(picture(fmt::format("ui/skills/master/m{}.png", d.magicIcon)).width, 0u) << d.name;
    EXPECT_GT(list_assets_with_prefix(packs(), "ui/skills/icons/").size(), 50u);

    // The class-creation pictures the backdrops show before a class's clip has a frame.
    for (const char* cls : {"DarkKnight", "DarkWizard", "FairyElf", "MagicGladiator", "DarkLord", "Summoner", "RageFighter"}) {
        const RgbaImage art = picture(fmt::format("ui/classes/ClassArt_{}.jpg", cls));
        EXPECT_EQ(art.width * 9, art.height * 16) << cls;
    }
}

// The size of the first video track of an MP4 file whose top-level boxes exactly fill it, with the
// movie header ahead of the media data; nullopt otherwise. (Sample entries: ISO/IEC 14496-12 and
// 14496-15, the width at 24 bytes into an 'avc1' entry's body.)
std::optional<std::pair<uint32_t, uint32_t>> mp4_video_size(std::span<const uint8_t> b) {
    auto be32 = [&](size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    size_t at = 0, moov = 0, mdat = 0;
    std::vector<std::string> order;
    while (at + 8 <= b.size()) {
        const uint32_t size = be32(at);
        if (size < 8 || size > b.size() - at) return std::nullopt;
        const std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
        if (type == "moov") moov = at;
        if (type == "mdat") mdat = at;
        order.push_back(type);
        at += size;
    }
    if (at != b.size() || order.empty() || order.front() != "ftyp" || moov == 0 || mdat == 0 || moov > mdat) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(b.data()) + moov, mdat - moov);
    const size_t avc1 = text.find("avc1");
    if (avc1 == std::string_view::npos || moov + avc1 + 32 > b.size()) return std::nullopt;
    const size_t body = moov + avc1 + 4;
    return std::pair<uint32_t, uint32_t>{uint32_t(b[body + 24]) << 8 | b[body + 25], uint32_t(b[body + 26]) << 8 | b[body + 27]};
}

TEST(SampleContent, BackdropClipsSitInTheVideoPacks) {
    struct Clip {
        const char* archive;
        const char* path;
        uint32_t width, height;
    };
    const Clip clips[] = {
        {"37_video_boot.zpak", "ui/loading/LoadingBackdropQel.mp4", 1280, 720},
        {"38_video_scenes.zpak", "ui/loading/CharacterSelectStage.mp4", 960, 540},
        {"38_video_scenes.zpak", "ui/loading/WorldMapContinent.mp4", 960, 540},
        {"38_video_scenes.zpak", "ui/classes/ClassVideo_DarkKnight.mp4", 640, 360},
        {"38_video_scenes.zpak", "ui/classes/ClassVideo_DarkWizard.mp4", 640, 360},
        {"38_video_scenes.zpak", "ui/classes/ClassVideo_FairyElf.mp4", 640, 360},
        {"38_video_scenes.zpak", "ui/classes/ClassVideo_MagicGladiator.mp4", 640, 360},
        {"38_video_scenes.zpak", "ui/classes/ClassVideo_DarkLord.mp4", 640, 360},
        {"38_video_scenes.zpak", "ui/classes/ClassVideo_Summoner.mp4", 640, 360},
        {"38_video_scenes.zpak", "ui/classes/ClassVideo_RageFighter.mp4", 640, 360},
    };
    std::set<std::string> seen;
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.path);
        auto archive = open_pack_archive(kBuild / "packs" / c.archive);
        ASSERT_TRUE(archive) << error_text(archive.error());
        auto bytes = read_pack_entry(*archive, normalize_asset_path(c.path));
        ASSERT_TRUE(bytes && *bytes);
        // The player passes over anything of 1024 bytes or less as absent.
        EXPECT_GT((*bytes)->size(), 1024u);
        EXPECT_EQ(mp4_video_size(**bytes), (std::pair<uint32_t, uint32_t>{c.width, c.height}));
        seen.insert(std::string(c.archive) + ":" + normalize_asset_path(c.path));
    }
    // Nothing else rides in the video packs.
    for (const char* name : {"37_video_boot.zpak", "38_video_scenes.zpak"}) {
        auto archive = open_pack_archive(kBuild / "packs" / name);
        ASSERT_TRUE(archive);
        for (const auto& [path, entry] : archive->entries) EXPECT_TRUE(seen.contains(std::string(name) + ":" + path)) << path;
    }
}

struct OfflineFiles {
    std::vector<std::string> texts;
};
OfflineFiles offline_files() {
    OfflineFiles f;
    for (std::string_view name : kOfflineDataFiles) {
        auto text = read_file_text(kBuild / "SERVER/data" / name);
        EXPECT_TRUE(text) << name;
        f.texts.push_back(text ? *text : std::string());
    }
    return f;
}

TEST(SampleContent, OfflineWorldStandsOnOpenGroundAroundTheTown) {
    const OfflineFiles f = offline_files();
    auto spawns = build_offline_spawn_list(f.texts[0], f.texts[1], f.texts[2], f.texts[3], f.texts[4], f.texts[5]);
    ASSERT_TRUE(spawns) << error_text(spawns.error());
    const OxMap map = start_map();
    // The realm address scripts/run stages gives an offline client, which fills the world at once.
    NetClient net = net_client_connect("127.0.0.1:0");
    ASSERT_FALSE(net.requests.has_value());
    WorldState world = ws_world_state_new(map, catalog(), OxSkillsCatalog{}, std::move(net), *spawns);
    ASSERT_EQ(world.entities.entities.size(), spawns->size());
    size_t monsters = 0, npcs = 0;
    for (const WorldEntity& e : world.entities.entities) {
        const auto x = static_cast<int32_t>(std::floor(e.position.x)), y = static_cast<int32_t>(std::floor(e.position.z));
        EXPECT_TRUE(walkable(map, x, y)) << e.code_name << " at (" << x << ", " << y << ")";
        const bool safe = (attributes(map, {x, y}) & kOxMapSafeZoneBit) != 0;
        (e.is_monster ? ++monsters : ++npcs);
        if (e.is_monster) {
            EXPECT_FALSE(safe) << e.code_name << ": monsters live outside the town";
        }
        // Townsfolk inside the walls are in the safe zone; the guards and merchants outside stand
        // on the roads or the open meadow.
        if (!e.is_monster && in_town_walls(x, y)) {
            EXPECT_TRUE(safe) << e.code_name;
        }
        const char* kind = e.is_monster ? "monsters" : "npcs";
        for (const char* ext : {"oxmesh", "oxrig"})
            EXPECT_TRUE(asset_exists(packs(), fmt::format("{}/Varneth/{}/{}.{}", kind, e.code_name, e.code_name, ext)))
                << e.code_name;
    }
    EXPECT_GE(npcs, 4u);
    EXPECT_GE(monsters, 20u);
    // Monsters are placed without a look at the map: their whole widened grounds must be open.
    const auto spots = parse_offline_mon_spots(f.texts[4]);
    ASSERT_TRUE(spots);
    for (const OfflineMonSpot& s : spots->spots) {
        const int32_t w = std::max(s.wanderRange, 1);
        for (int32_t y = std::min(s.beginPosY, s.endPosY) - w; y <= std::max(s.beginPosY, s.endPosY) + w; ++y)
            for (int32_t x = std::min(s.beginPosX, s.endPosX) - w; x <= std::max(s.beginPosX, s.endPosX) + w; ++x)
                ASSERT_TRUE(walkable(map, x, y)) << "spot " << s.spotId << " at (" << x << ", " << y << ")";
    }

    const glm::vec3 hero = world.hero.position;
    EXPECT_EQ(glm::ivec2(std::floor(hero.x), std::floor(hero.z)), sample::kHeroStartCell);
    EXPECT_TRUE(attributes(map, sample::kHeroStartCell) & kOxMapSafeZoneBit);
    // The town's wall is closed but for the gate, and the gate leads to the centre.
    EXPECT_EQ(attributes(map, {sample::kTownX0, 128}) & kOxMapBlockedMask, kOxMapBlockedMask);
    EXPECT_TRUE(walkable(map, sample::kGateCell.x, sample::kGateCell.y));
    const glm::vec2 gate(sample::kGateCell.x + 0.5f, sample::kGateCell.y + 1.5f);
    const glm::vec2 centre(sample::kHeroStartCell.x + 0.5f, sample::kHeroStartCell.y + 0.5f);
    const auto path = ws_find_path(map, gate, centre);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), centre);
    // Walled in: from outside, the only way to the centre runs through the gate.
    const auto around = ws_path_astar(map.attributes, sample::kTownX0 - 3, 128, static_cast<uint8_t>(centre.x),
                                      static_cast<uint8_t>(centre.y));
    ASSERT_FALSE(around.empty());
    EXPECT_TRUE(std::any_of(around.begin(), around.end(), [](glm::vec2 p) {
        return static_cast<int>(p.y) == sample::kTownY1 && p.x >= sample::kGateX0 && p.x < sample::kGateX1 + 1;
    }));
}

// The account vault opens at an NPC whose name says so, or by its key for a VIP hero only; the
// offline hero has no VIP. The sample town has such an NPC, standing still in the open a few steps from the hero's start, where the
// camera shows him at entry: the panel-keys end-to-end session clicks his body there.
TEST(SampleContent, AVaultKeeperStandsInViewOfTheHerosStart) {
    const OfflineFiles f = offline_files();
    auto spawns = build_offline_spawn_list(f.texts[0], f.texts[1], f.texts[2], f.texts[3], f.texts[4], f.texts[5]);
    ASSERT_TRUE(spawns) << error_text(spawns.error());
    const OxMap map = start_map();
    WorldState world = ws_world_state_new(map, catalog(), OxSkillsCatalog{}, net_client_connect("127.0.0.1:0"), *spawns);
    std::vector<const EntitySpawn*> keepers;
    for (const EntitySpawn& s : *spawns) {
        const auto row = npc_route_match(s.display_name);
        if (row && npc_route_rows()[*row].route == NpcRoute::Vault && s.display_name == "Vault Keeper") keepers.push_back(&s);
    }
    ASSERT_EQ(keepers.size(), 1u) << "a vault keeper whose name opens the vault";
    const EntitySpawn& keeper = *keepers[0];
    EXPECT_EQ(glm::ivec2(keeper.tile_x, keeper.tile_y), sample::kVaultKeeperCell);
    EXPECT_EQ(keeper.wander_range, 0) << "he stands where the camera shows him";
    EXPECT_TRUE(attributes(map, sample::kVaultKeeperCell) & kOxMapSafeZoneBit);
    const glm::vec2 start(sample::kHeroStartCell.x + 0.5f, sample::kHeroStartCell.y + 0.5f);
    const glm::vec2 at(sample::kVaultKeeperCell.x + 0.5f, sample::kVaultKeeperCell.y + 0.5f);
    EXPECT_FALSE(ws_find_path(map, start, at).empty());

    // On the 1280 x 720 screen of the end-to-end session, with the camera as the hero enters, the
    // ray through the point it clicks (in the open world view: left of the docked windows, right of
    // the side panels, above the action bar) meets his body.
    const glm::vec2 screen(1280.0f, 720.0f), body(382.0f, 328.0f);
    const auto it = std::find_if(world.entities.entities.begin(), world.entities.entities.end(),
                                 [&](const WorldEntity& e) { return e.id == keeper.entity_id; });
    ASSERT_NE(it, world.entities.entities.end());
    const ScreenProjection centre = ws_camera_project(world.camera, it->position + glm::vec3(0, 0.95f, 0), screen);
    ASSERT_TRUE(centre.visible);
    EXPECT_LT(glm::distance(centre.point, body), 16.0f) << centre.point.x << ", " << centre.point.y;
    const Ray ray = ws_camera_screen_ray(world.camera, body, screen);
    const EntityRayHit hit =
        ws_pick_entity_on_ray(world.entities.entities, glm::vec2(world.hero.position.x, world.hero.position.z), ray);
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(hit.id, keeper.entity_id);
}

// The panels series stands its hero in the town: on a townsman's cell, or beside one, their bodies
// and names drew over each other (the hero's name over the vault keeper's).
TEST(SampleContent, ThePanelsHeroStandsClearOfTheTownsfolk) {
    const OfflineFiles f = offline_files();
    auto spawns = build_offline_spawn_list(f.texts[0], f.texts[1], f.texts[2], f.texts[3], f.texts[4], f.texts[5]);
    ASSERT_TRUE(spawns) << error_text(spawns.error());
    size_t npcs = 0;
    for (const EntitySpawn& s : *spawns) {
        if (s.kind != "NPC") continue;
        ++npcs;
        const glm::vec2 at(static_cast<float>(s.tile_x) + 0.5f, static_cast<float>(s.tile_y) + 0.5f);
        EXPECT_GE(glm::distance(at, kPanelsHeroTile), 2.5f + static_cast<float>(s.wander_range)) << s.display_name;
    }
    EXPECT_GT(npcs, 0u);
}

// A picture of the packs as RGBA bytes; empty, with the failure reported, when it cannot be read.
std::vector<uint8_t> pack_image_pixels(const char* path) {
    auto bytes = read_asset(packs(), path);
    if (!bytes) {
        ADD_FAILURE() << error_text(bytes.error());
        return {};
    }
    auto image = decode_image_pixels(*bytes);
    if (!image) {
        ADD_FAILURE() << error_text(image.error());
        return {};
    }
    return std::move(image->pixels);
}

// Upgraded gear glows where its chrome reflection is bright: one flat colour would light a whole
// body evenly and wash its shading out, so the chrome pictures hold dark metal and bright streaks.
TEST(SampleContent, TheGearChromeHasDarkAndBrightTexels) {
    for (const char* path : {"vfx/textures/ItemChromeGold.png", "vfx/textures/ItemChromeCyan.png",
                             "vfx/textures/MagicSparkle.png"}) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> pixels = pack_image_pixels(path);
        ASSERT_FALSE(pixels.empty());
        size_t dark = 0, bright = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const uint8_t peak = std::max({pixels[i], pixels[i + 1], pixels[i + 2]});
            dark += peak < 64 ? 1 : 0;
            bright += peak > 192 ? 1 : 0;
        }
        const size_t n = pixels.size() / 4;
        EXPECT_GT(dark, n / 4) << "mostly dark metal";
        EXPECT_GT(bright, n / 50) << "with bright streaks";
    }
}

// Gear in one flat colour leaves lighting and the upgrade glow nothing to follow: a glowing hero
// turned into one washed-out shape. Its textures carry dark seams and bright bevels and rivets.
TEST(SampleContent, TheGearTexturesHaveSeamsAndHighlights) {
    for (const char* path : {"items/armor_sets/DarkKnightNovice/DarkKnightNovice.png", "items/weapons/TrainingSword.png",
                             "items/armor_sets/DragonKnight/DragonKnightArmor.png",
                             "items/shields/DragonSlayerShield/DragonSlayerShield.png"}) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> pixels = pack_image_pixels(path);
        ASSERT_FALSE(pixels.empty());
        std::vector<int> luma;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) luma.push_back((pixels[i] * 3 + pixels[i + 1] * 6 + pixels[i + 2]) / 10);
        std::vector<int> sorted = luma;
        std::sort(sorted.begin(), sorted.end());
        const int median = sorted[sorted.size() / 2];
        const size_t seams = static_cast<size_t>(std::count_if(luma.begin(), luma.end(), [&](int l) { return l * 2 < median; }));
        const size_t lit = static_cast<size_t>(std::count_if(luma.begin(), luma.end(), [&](int l) { return l * 4 > median * 5; }));
        EXPECT_GT(seams, luma.size() / 10) << "seams darker than half the plate";
        EXPECT_GT(lit, luma.size() / 20) << "bevels and rivets brighter than the plate";
        // The seams frame each face: the corner texel is a seam.
        EXPECT_LT(luma[0] * 2, median);
    }
}

// The upgrade glow and the lighting follow the mask (r metallic, g AO, b height, a smoothness) and
// the normal map: without them the glow lay evenly over whole plates, tinted by the format's default
// orange, and every upgraded hero drew as one peach shape. Each plated piece names both, and its
// trims are brighter in AO, metal and height than its faces; each class's set has colours of its own.
TEST(SampleContent, PlatedGearCarriesMasksThatHoldTheGlowToItsTrims) {
    const OxCharacterCatalog cat = catalog();
    std::set<std::pair<float, float>> set_colours;
    for (const OxArmorSetDef& set : cat.armor_sets) {
        SCOPED_TRACE(set.code);
        EXPECT_NE(set.part_color1, kOxDefaultPartColor1);
        set_colours.insert({set.part_color1.r * 7.0f + set.part_color1.g, set.part_color1.b});
    }
    EXPECT_EQ(set_colours.size(), cat.armor_sets.size()) << "each set glows in its own colour";

    for (const char* path : {"items/armor_sets/DarkKnightNovice/DarkKnightNovice_Armor.oxmesh",
                             "items/weapons/swords/TrainingSword.oxmesh",
                             "items/shields/DragonSlayerShield/DragonSlayerShield.oxmesh"}) {
        SCOPED_TRACE(path);
        const OxMesh mesh = read_or_fail<OxMesh>(path, read_ox_mesh);
        ASSERT_FALSE(mesh.submeshes.empty());
        const OxMaterialDesc& m = mesh.submeshes[0].material;
        ASSERT_TRUE(m.mask_path && m.normal_path);
        EXPECT_GT(m.bump_scale, 0.0f);
        const std::vector<uint8_t> mask = pack_image_pixels(m.mask_path->c_str());
        const std::vector<uint8_t> normal = pack_image_pixels(m.normal_path->c_str());
        ASSERT_EQ(mask.size(), 64u * 64u * 4u);
        ASSERT_EQ(normal.size(), mask.size());
        // (3, 20) lies on a plate's trim, (20, 16) on its face, (0, 20) in the seam.
        const auto at = [](const std::vector<uint8_t>& px, int x, int y, int c) { return px[(y * 64 + x) * 4 + c]; };
        for (int c : {0, 1, 2}) EXPECT_GT(at(mask, 3, 20, c), at(mask, 20, 16, c)) << "channel " << c;
        EXPECT_LT(at(mask, 0, 20, 1), at(mask, 20, 16, 1)) << "the seam is the most occluded";
        // The faces are flat; the bevel between face and seam tilts the normal along u.
        EXPECT_NEAR(at(normal, 20, 16, 0), 128, 2);
        EXPECT_NEAR(at(normal, 20, 16, 1), 128, 2);
        EXPECT_GT(std::abs(at(normal, 2, 20, 0) - 128), 20);
    }
}

// The upgrade glow samples its chrome by the surface normal and the NPC hover glow is a rim over
// the silhouette: on a box every face has one normal, so a face glowed in one colour all over and
// no rim showed. The capture shots' gear and the townsfolk are rounded: most normals lean off the
// axes, each triangle winds the way its normals face, and every normal points away from the middle
// of its piece (one piece per bone); the starting sets stay boxes.
TEST(SampleContent, ShowcaseGearAndTownsfolkAreRoundedWithOutwardNormals) {
    struct Case {
        const char* path;
        bool rounded;
        bool piece_per_bone = true;  // else the outward test is left to the winding
    };
    const Case cases[] = {
        {"items/armor_sets/BlackDragon/BlackDragonArmor.oxmesh", true},
        {"items/armor_sets/DarkSoul/DarkSoulHelm.oxmesh", true},
        {"items/armor_sets/Plate/PlatePants.oxmesh", true},
        {"items/armor_sets/DragonKnight/DragonKnightHelm.oxmesh", true},  // a loose worn piece
        {"items/weapons/swords/KnightBlade/KnightBlade.oxmesh", true, false},  // the dual blades' mesh
        {"npcs/Varneth/VaultKeeper/VaultKeeper.oxmesh", true},
        {"items/armor_sets/DarkKnightNovice/DarkKnightNovice_Armor.oxmesh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const OxMesh mesh = read_or_fail<OxMesh>(c.path, read_ox_mesh);
        ASSERT_FALSE(mesh.vertices.empty());
        std::map<uint16_t, std::pair<glm::vec3, float>> pieces;  // bone: (sum of positions, count)
        size_t on_axis = 0;
        for (const OxMeshVertex& v : mesh.vertices) {
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            const glm::vec3 a = glm::abs(v.normal);
            if (std::max({a.x, a.y, a.z}) > 0.999f) ++on_axis;
            auto& [sum, count] = pieces[v.joints[0]];
            sum += v.pos;
            count += 1.0f;
        }
        if (!c.rounded) {
            EXPECT_EQ(on_axis, mesh.vertices.size());
            continue;
        }
        EXPECT_LT(on_axis * 5, mesh.vertices.size()) << on_axis << " of " << mesh.vertices.size() << " on an axis";
        for (const OxMeshVertex& v : mesh.vertices) {
            if (!c.piece_per_bone) break;
            const auto& [sum, count] = pieces[v.joints[0]];
            ASSERT_GT(glm::dot(v.normal, v.pos - sum / count), 0.0f) << "bone " << v.joints[0];
        }
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const OxMeshVertex& p = mesh.vertices[mesh.indices[i]];
            const OxMeshVertex& q = mesh.vertices[mesh.indices[i + 1]];
            const OxMeshVertex& r = mesh.vertices[mesh.indices[i + 2]];
            const glm::vec3 face = glm::cross(q.pos - p.pos, r.pos - p.pos);
            ASSERT_GT(glm::dot(face, p.normal + q.normal + r.normal), 0.0f) << "triangle " << i / 3;
        }
    }
}

// Wings drawn as two plain grey boards do not read as wings: their texture is the outline of a
// wing, cut out, laid from the root to the tip on both faces of each panel.
TEST(SampleContent, WingsAreCutOutFeatheredPanels) {
    for (const char* path : {"items/wings/NoviceWings/NoviceWings.oxmesh", "items/wings/WingOfStorm/WingOfStorm.oxmesh"}) {
        SCOPED_TRACE(path);
        const OxMesh mesh = read_or_fail<OxMesh>(path, read_ox_mesh);
        ASSERT_FALSE(mesh.submeshes.empty());
        const OxMaterialDesc& m = mesh.submeshes[0].material;
        EXPECT_EQ(m.render_mode, OxRenderMode::AlphaCutout);
        EXPECT_TRUE(m.double_sided);
        const std::vector<uint8_t> px = pack_image_pixels(m.albedo_path.c_str());
        ASSERT_EQ(px.size(), 64u * 64u * 4u);
        const auto alpha = [&](int x, int y) { return px[(y * 64 + x) * 4 + 3]; };
        EXPECT_EQ(alpha(4, 32), 255) << "the root is solid";
        EXPECT_EQ(alpha(60, 62), 0) << "the tip is narrower than the root";
        EXPECT_EQ(alpha(32, 0), 0) << "above the leading edge is open";
        // Root at u = 0 on both faces of both panels: the left panel's u grows away from the body,
        // the right one's towards it.
        for (size_t v = 0; v < mesh.vertices.size(); v += 4) {
            const OxMeshVertex& a = mesh.vertices[v];
            const OxMeshVertex& b = mesh.vertices[v + 1];
            if (std::abs(a.normal.z) < 0.9f || std::abs(a.pos.x - b.pos.x) < 1e-4f) continue;  // the broad faces
            const float outward = std::abs(b.pos.x) - std::abs(a.pos.x);
            EXPECT_GT((b.uv.x - a.uv.x) * outward, 0.0f) << "vertex " << v;
        }
    }
}

// A shop or bag cell draws its item's model: a path the packs lack leaves the cell an empty frame.
TEST(SampleContent, EveryItemTheOfflineShopSellsHasItsModel) {
    const std::vector<ItemRecord> stock = npc_shop_offline_catalog();
    ASSERT_FALSE(stock.empty());
    for (const ItemRecord& item : stock) {
        SCOPED_TRACE(item.display_name);
        ASSERT_FALSE(item.model_path.empty());
        const OxMesh mesh = read_or_fail<OxMesh>(normalize_asset_path(item.model_path), read_ox_mesh);
        EXPECT_FALSE(mesh.indices.empty());
        ASSERT_FALSE(mesh.submeshes.empty());
        for (const OxSubMesh& sub : mesh.submeshes)
            EXPECT_TRUE(asset_exists(packs(), normalize_asset_path(sub.material.albedo_path))) << sub.material.albedo_path;
    }
}

TEST(SampleContent, StagedProgramFindsTheBuildsOfflineData) {
    // scripts/run starts the client in <build>/run; the folder is made here when it has not run yet.
    fs::create_directories(kBuild / "run");
    const OfflineDataSources staged{kBuild / "run/ZoClient", kBuild / "run"};
    const auto candidates = offline_data_candidates(staged);
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), kBuild / "run/../SERVER/data"), candidates.end());
    const OfflineFiles f = offline_files();
    const auto expected = build_offline_spawn_list(f.texts[0], f.texts[1], f.texts[2], f.texts[3], f.texts[4], f.texts[5]);
    ASSERT_TRUE(expected);
    const auto loaded = load_offline_server_data(staged);
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded.size(), expected->size());
    for (size_t i = 0; i < std::min(loaded.size(), expected->size()); ++i) {
        EXPECT_EQ(loaded[i].code_name, (*expected)[i].code_name);
        EXPECT_EQ(loaded[i].tile_x, (*expected)[i].tile_x);
        EXPECT_EQ(loaded[i].tile_y, (*expected)[i].tile_y);
    }
}

// The minimap and the TAB map draw the client's built-in spot data: every NPC they name stands at
// their place in the offline world, and every monster group they label lives there, as many as the
// label says, of that name and level. Only the vault keeper is the world's own.
TEST(SampleContent, TheMapsNameWhatTheWorldHolds) {
    auto markers = parse_spot_markers(default_monster_spots_text(), default_monster_index_text(), default_npc_spots_text());
    ASSERT_TRUE(markers) << error_text(markers.error());
    const OfflineFiles f = offline_files();
    auto spawns = build_offline_spawn_list(f.texts[0], f.texts[1], f.texts[2], f.texts[3], f.texts[4], f.texts[5]);
    ASSERT_TRUE(spawns) << error_text(spawns.error());
    std::vector<const EntitySpawn*> npcs, monsters;
    for (const EntitySpawn& s : *spawns) (s.kind == "NPC" ? npcs : monsters).push_back(&s);

    ASSERT_FALSE(markers->npcs.empty());
    for (const NpcMarker& m : markers->npcs) {
        if (m.map_id != 0) continue;
        const glm::ivec2 at(static_cast<int>(m.position.x), static_cast<int>(m.position.y));
        EXPECT_TRUE(std::any_of(npcs.begin(), npcs.end(), [&](const EntitySpawn* s) {
            return s->display_name == m.name && glm::ivec2(s->tile_x, s->tile_y) == at;
        })) << m.name << " at (" << at.x << ", " << at.y << ") is on the map but not in the world";
    }
    for (const EntitySpawn* s : npcs) {
        if (s->display_name == "Vault Keeper") continue;
        EXPECT_TRUE(std::any_of(markers->npcs.begin(), markers->npcs.end(), [&](const NpcMarker& m) {
            return m.name == s->display_name &&
                   glm::ivec2(static_cast<int>(m.position.x), static_cast<int>(m.position.y)) == glm::ivec2(s->tile_x, s->tile_y);
        })) << s->display_name << " stands in the world but not on the map";
    }

    ASSERT_FALSE(markers->monsters.empty());
    size_t labelled = 0;
    for (const MonsterMarker& m : markers->monsters) {
        if (m.map_id != 0) continue;
        labelled += m.quantity;
        // The group's spawns lie within its ground around the label (three tiles each way in the
        // data), widened by at most the wander range the data gives (six).
        const auto near = std::count_if(monsters.begin(), monsters.end(), [&](const EntitySpawn* s) {
            const glm::vec2 d = glm::abs(glm::vec2(s->tile_x, s->tile_y) - m.position);
            return s->display_name == m.name && static_cast<uint32_t>(s->level) == m.level && std::max(d.x, d.y) <= 9.0f;
        });
        EXPECT_EQ(static_cast<uint32_t>(near), m.quantity) << m.name << " (Lv." << m.level << ") at " << m.position.x << ", "
                                                           << m.position.y;
    }
    EXPECT_EQ(labelled, monsters.size()) << "monsters no label names";
}

// The QA suite's water shot looks for a grassy bank with deep water in front, and the town's river
// and lake lie by the roads out of town: the east road crosses the river at the town bridge, the
// lake is a few steps from the gate.
TEST(SampleContent, TheBanksTheWaterShotLooksForLieByTheRoads) {
    const OxMap map = start_map();
    ASSERT_FALSE(map.water_vertices.empty());
    ASSERT_FALSE(map.grass_batches.empty());
    EXPECT_TRUE(asset_exists(packs(), map.grass_batches[0].mesh_path));
    const ShoreChoice shore = find_shore({&map, {}, {}, 60.0f});
    EXPECT_GT(shore.score, 0.0f) << "no bank found";
    const auto water_within = [&](glm::ivec2 c, int reach) {
        for (int y = c.y - reach; y <= c.y + reach; ++y)
            for (int x = c.x - reach; x <= c.x + reach; ++x)
                if (attributes(map, {x, y}) & 0x04) return true;
        return false;
    };
    EXPECT_TRUE(water_within(sample::kGateCell, 12)) << "by the gate";
    EXPECT_TRUE(water_within({164, 124}, 3)) << "north of the town bridge";
    EXPECT_TRUE(water_within({164, 131}, 3)) << "south of the town bridge";
    EXPECT_TRUE(walkable(map, 164, 127)) << "the bridge itself";
}

// The action bar draws its console over the vessels and gauges: the console picture is open over
// each of them (in the bar's own layout) and solid on the plate between them.
TEST(SampleContent, TheConsoleIsOpenOverTheVesselsAndGauges) {
    const HudBarGeometry g = hud_bar_geometry(1068.0f, 720.0f, 0);
    for (const char* path : {"ui/hud/HudActionBar.png", "ui/hud/HudActionBarActive.png"}) {
        SCOPED_TRACE(path);
        auto bytes = read_asset(packs(), path);
        ASSERT_TRUE(bytes) << error_text(bytes.error());
        auto image = decode_texture_rgba8(*bytes);
        ASSERT_TRUE(image) << error_text(image.error());
        const float scale = static_cast<float>(image->width) / 1068.0f;
        const auto alpha = [&](float bx, float by) {
            const auto x = static_cast<uint32_t>((bx - g.bar_x) * scale), y = static_cast<uint32_t>((by - g.bar_y) * scale);
            return image->pixels[(static_cast<size_t>(y) * image->width + x) * 4 + 3];
        };
        const struct {
            const char* name;
            float x, y;
        } open[] = {
            {"health vessel", g.hp_x, g.vessel_y},          {"mana vessel", g.mp_x, g.vessel_y},
            {"health vessel's foot", g.hp_x, g.vessel_y + 44.0f}, {"shield gauge", g.sd_x + 129.0f, g.gauge_y + 8.0f},
            {"shield gauge's end", g.sd_x + 6.0f, g.gauge_y + 8.0f}, {"ability gauge", g.ag_x + 250.0f, g.gauge_y + 8.0f},
        };
        for (const auto& o : open) EXPECT_EQ(alpha(o.x, o.y), 0) << o.name;
        EXPECT_GT(alpha(g.centre_x, g.bar_y + 150.0f), 200) << "the plate under the skill row";
        EXPECT_GT(alpha(g.sd_x + 129.0f, g.gauge_y + 40.0f), 200) << "the plate under the shield gauge";
    }
}

}  // namespace
}  // namespace zo
