// The panels review series: the account screens, the map entry ribbon and the docked windows and
// settings sections, then the skills, shop, vault and HUD shots, then the helper, hover and
// equipment shots, all on one engine state and one set of capture objects.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "net_protocol/wire/item_record.h"
#include "platform/result.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/common/account_frame.h"

namespace zo {

struct EngineState;
struct WorldState;
struct UiState;
enum class WindowKind : uint8_t;
struct HeroSkillState;
struct WorldEntity;
struct BootSplashRenderer;

inline constexpr std::string_view kPanelsCaptureName = "PanelsQA";
inline constexpr std::string_view kPanelsAuthEncoderLabel = "QA_WallpaperAuth_Encoder";
inline constexpr std::string_view kInvalidAuthCapturePixels = "Invalid pixel buffer size in auth capture";
inline constexpr std::string_view kPanelsWrittenPrefix = "  [PANELS QA] Zapisano kadr 1080p -> ";
inline constexpr std::string_view kPanelsLogoAsset = "ui/panels/icons/BadgeCrownDodiduzer.png";
inline constexpr std::string_view kPanelsLogoFileName = "DodiduzerCrownCrest.png";
inline constexpr std::string_view kPanelsNoSummary = "The panels series has no character summary to enter the world with";
inline constexpr float kPanelsFrameRate = 240.0f;
// Where the in-world shots of the series stand the hero: the start cell, clear of the townsfolk, so
// that no townsman's body and name overlap the hero's (the vault keeper stands a few steps off).
inline constexpr glm::vec2 kPanelsHeroTile{134.0f, 128.0f};
// The slot kind of an item that is not equippable.
inline constexpr uint16_t kNotEquippable = 65535;
// The four letters typed as the login and as the new character's name.
inline constexpr std::string_view kPanelsSampleLogin = "Nira";

// The online warm-up: at most 25 ticks of 0.016 s, 16 ms apart; offline one tick of 0.05 s.
inline constexpr uint32_t kPanelsOnlineTicks = 25;
inline constexpr float kPanelsOnlineTick = 0.016f;
inline constexpr uint64_t kPanelsOnlineWaitNs = 16'000'000;
inline constexpr float kPanelsOfflineTick = 0.05f;

inline constexpr uint32_t kPanelsCoreShotCount = 22;
inline constexpr std::array<std::string_view, kPanelsCoreShotCount> kPanelsCoreFiles{
    "01_Auth_SignIn_Gateway.png",
    "02_Auth_Register_Gateway.png",
    "04_RealmSelect_CastleSiege_CS20.png",
    "04B_CharacterCreate_Live3DBust.png",
    "04B_CreateClass_1_DarkWizard.png",
    "04B_CreateClass_2_FairyElf.png",
    "04B_CreateClass_3_MagicGladiator.png",
    "04B_CreateClass_4_DarkLord.png",
    "04B_CreateClass_5_Summoner.png",
    "04B_CreateClass_6_RageFighter.png",
    "04C_Varneth_MapEntryRibbon.png",
    "05_Twin_NpcShop_And_Inventory.png",
    "06_Twin_VaultStorage_And_CharacterStats.png",
    "07_Twin_PersonalStore_And_CharacterAutoReset.png",
    "08_Twin_GuildCreate_And_QuestRuvodu.png",
    "09_Twin_JewelBank_And_WorldWarp.png",
    "10_Twin_Inventory_And_SettingsDisplay.png",
    "11_Twin_Character_And_SettingsQuality_SunShafts.png",
    "12_SettingsPostFx_GoldenDusk_SunShafts.png",
    "13_SettingsSystem_AudioAndKeybindings.png",
    "14_Twin_GuildCustomLogo_And_QuestVezav.png",
    "15_Twin_GuildRosterCustomCrest_And_Inventory.png",
};
// The account shots (01 and 02) are drawn by capture_auth_frame_png, the rest by capture_frame_png.
inline constexpr uint32_t kPanelsAuthShotCount = 2;

inline constexpr uint32_t kPanelsSkillsShotCount = 7;
inline constexpr std::array<std::string_view, kPanelsSkillsShotCount> kPanelsSkillsFiles{
    "16_Skills_GrandMaster_SoulBarrier_EvilSpirit_Hotbar.png",
    "17_Skills_DimensionMaster_LearnedSkillsPicker_Orrindel.png",
    "18_ShopAndInventory_3DItems_HoverTurntable_DualComparison.png",
    "18B_ShortBow_EqualPadding_And_Helms.png",
    "19_VaultAndLevelUp_3DAscension_10SegmentXpBar.png",
    "20_DockedActionHud_EmptyClick_AssignedSkills_3DPotions.png",
    "21_HudSkillPicker_Scrollbar_Popup.png",
};

inline constexpr uint32_t kPanelsHelperShotCount = 10;
inline constexpr std::array<std::string_view, kPanelsHelperShotCount> kPanelsHelperFiles{
    "22A_ZoHelperPanel_StartBtn_Hunting_3DRangeRing.png",
    "22B_ZoHelperPanel_PauseBtn_Obtaining_3DRangeRing.png",
    "22C_ZoHelperPanel_SkillDropdown_InventoryFooter.png",
    "22D_ZoHelperPanel_WishlistLiveSearch.png",
    "23A_MonsterRedHover_DkHelperOther_Orbs.png",
    "23B_NpcBlueHover_SafeZone134_SquareBuffs.png",
    "24A_SphinxPlus3_UprightAmmo_8BuffsWrap.png",
    "24B_HelperRingRedOff_RuvoduQuestComboLocked.png",
    "24C_HelperRingGreenOn_ActiveRubyH.png",
    "24D_TabMap_LiftedBottomHint.png",
};

// One item record of the series: the fields its tables give, unlisted numbers 0 and texts empty.
// A slot kind of kNotEquippable (65535) is stored as the record's signed -1.
struct PanelsItem {
    const char* key;
    const char* code;
    const char* name;
    const char* slot_text;
    const char* model;
    int32_t type;
    int32_t group;
    uint8_t location;
    uint16_t slot_kind;
    uint16_t slot;
    uint8_t width;
    uint8_t height;
    uint8_t level;
    uint8_t durability;
    uint8_t max_durability;
};
ItemRecord panels_item_record(const PanelsItem& item);

// What every shot of the series writes with: the capture objects, the output folder and the hooks
// the frame shots render and print through.
struct PanelsCapture {
    CaptureObjects objects;
    std::filesystem::path out_dir;
    FrameCaptureHooks hooks;
};

// The warm-up before the first shot; returns the ticks run. Online: up to kPanelsOnlineTicks ticks,
// stopping once the entity list is not empty. Offline: one tick. Then an entity list still empty is
// rebuilt from the offline spawn entries, when there are any.
uint32_t warm_up_panels_world(WorldState& world);

// The hero, world and camera staging before the first shot: dusk (only the phase), the knight in
// black dragon gear at (131.5, 126.5), clock 14.2 s, the camera on it; the in-world shots then stand
// the hero at kPanelsHeroTile.
void stage_panels_opening(EngineState& engine);
// What core shot `index` (0 .. 21, in kPanelsCoreFiles order) writes on top of the shot before. Shot
// 11 (index 10) enters the world with the first character summary: an empty list is an error.
Status stage_panels_core_shot(EngineState& engine, uint32_t index);
// The two docked window slots: the first (where a window opened alone lands) and the second.
void set_window_slots(UiState& ui, WindowKind first, WindowKind second);
// After the last core shot: no custom logo, both window slots empty, the skill picker closed.
void close_panels_core(EngineState& engine);

// One account-screen shot: the backdrop and the account screens with the pointer, one frame, read
// back and written as a PNG at `path`, then "[PANELS QA]" and the path on standard output.
Status capture_auth_frame_png(const ModalCaptureTarget& target, EngineState& engine, BootSplashRenderer& splash,
                              const std::string& path);
Status capture_auth_frame_png_with(const ModalCaptureTarget& target, EngineState& engine,
                                   BootSplashRenderer& splash, const std::string& path,
                                   const FrameCaptureHooks& hooks);

// Appends `id` to the known skills when the hero's catalog holds it and it is not known yet.
void append_known_skill(HeroSkillState& skills, uint16_t id);
// Of the monsters less than 6.5 tiles from (183, 128) on both axes, in list order, the first gets the
// status list [57 for 4 s] and the second [55 for 8 s, 61 for 2.5 s]; any others keep theirs.
void mark_pack_statuses(std::span<WorldEntity> entities);
// What skills shot `index` (0 .. 6, in kPanelsSkillsFiles order) writes on top of the shot before.
void stage_panels_skills_shot(EngineState& engine, uint32_t index);

// What helper shot `index` (0 .. 9, in kPanelsHelperFiles order) writes on top of the shot before.
void stage_panels_helper_shot(EngineState& engine, uint32_t index);

// The seven skills, shop, vault and HUD shots, and the ten helper, hover and equipment shots.
Status capture_panels_skills_shop_hud(EngineState& engine, const PanelsCapture& capture);
Status capture_panels_helper_hover(EngineState& engine, const PanelsCapture& capture);

// The NPC (not a monster) nearest to (134.5, 128.5) on the ground plane; a tie keeps the earlier.
const WorldEntity* find_nearest_npc(std::span<const WorldEntity> entities);

// The whole series through the given hooks (capture_panels uses the defaults).
Status capture_panels_with(EngineState& engine, const std::string& out_dir, const FrameCaptureHooks& hooks);

}  // namespace zo
