// What a click means: the UI action enumeration that click regions carry and the dispatcher
// consumes, and the scroll offsets the UI keeps per scrollable list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "shader_ui/panels/chat/chat_view.h"

namespace zo {

// Payload shapes. A text marked "fixed" is a borrowed view of a literal that lives for the whole
// run (a sub-command or key name); an owned text is copied with the action.
struct UiArgU8 { uint8_t value = 0; };
struct UiArgU16 { uint16_t value = 0; };
struct UiArgU32 { uint32_t value = 0; };
struct UiArgU64 { uint64_t value = 0; };
struct UiArgI8 { int8_t value = 0; };
struct UiArgI32 { int32_t value = 0; };
struct UiArgF32 { float value = 0.0f; };
struct UiArgText { std::string text; };                 // an item uid or a typed text
struct UiArgKey { std::string_view key; };              // fixed
struct UiArgBytePair { uint8_t a = 0; uint8_t b = 0; };  // grid cell; shader and slot mask; filter
struct UiArgDeltaIndex { int32_t delta = 0; uint8_t index = 0; };  // settings row, helper number, scroll region
struct UiArgValueRow { uint32_t value = 0; uint8_t row = 0; };
struct UiArgSliderPress {
    float track_x = 0.0f;
    float track_width = 0.0f;
    int32_t min = 0;
    int32_t max = 0;
    int32_t step = 0;
    uint8_t row = 0;
};
struct UiArgSkillSlot { uint16_t skill_id = 0; uint8_t slot = 0; };
struct UiArgCellRowColumn { uint64_t row = 0; uint64_t column = 0; };
struct UiArgPrompt { uint64_t prompt_id = 0; uint8_t accept = 0; };
struct UiArgSocial { std::string target_name; int32_t target_id = 0; uint8_t menu_entry = 0; };
struct UiArgWorldCommand {
    std::string argument;
    std::string_view sub_command;  // fixed
    uint64_t value_a = 0;
    uint64_t value_b = 0;
};
struct UiArgContent {
    std::string_view kind;         // fixed
    std::string_view sub_command;  // fixed
    int32_t number = 0;
    uint8_t a = 0, b = 0, c = 0, d = 0;
};
struct UiArgNoticePair { std::string_view title; std::string_view body; };  // fixed
struct UiArgFactionCommand { std::string argument; std::string_view sub_command; uint8_t byte = 0; };
struct UiArgTierClaim { uint16_t tier = 0; uint8_t track = 0; };  // track 0 free, 1 VIP
struct UiArgNodeCommand { std::string_view sub_command; uint16_t node = 0; };
struct UiArgTrace { uint16_t map = 0; uint8_t x = 0; uint8_t y = 0; };
struct UiArgIndexAmount { uint64_t index = 0; int32_t amount = 0; };  // stat amount, stat target delta, jewel delta
struct UiArgFocus { uint64_t field_kind = 0; uint64_t field_index = 0; };
struct UiArgItemCell { std::string uid; uint16_t cell = 0; };  // bag or vault click
struct UiArgShopBuy { std::string code; int32_t a = 0; int32_t b = 0; };
struct UiArgArenaCommand { std::string_view sub_command; std::string_view argument; uint8_t a = 0; uint8_t b = 0; };
struct UiArgRefineryCommand { std::string_view sub_command; uint8_t byte = 0; };
struct UiArgScrollbarV {
    uint64_t max_offset = 0;
    float track_top = 0.0f;
    float track_height = 0.0f;
    uint8_t region = 0;
};
struct UiArgScrollbarH {
    uint64_t max_offset = 0;
    float track_left = 0.0f;
    float track_width = 0.0f;
    float thumb_width = 0.0f;
    uint8_t region = 0;
};

// The payload alternatives after std::monostate, in this order; UiActionShape numbers them.
#define ZO_UI_ACTION_PAYLOADS(X) X(UiArgU8) X(UiArgU16) X(UiArgU32) X(UiArgU64) X(UiArgI8) X(UiArgI32) \
    X(UiArgF32) X(UiArgText) X(UiArgKey) X(UiArgBytePair) X(UiArgDeltaIndex) X(UiArgValueRow) \
    X(UiArgSliderPress) X(UiArgSkillSlot) X(UiArgCellRowColumn) X(UiArgPrompt) X(UiArgSocial) \
    X(UiArgWorldCommand) X(UiArgContent) X(UiArgNoticePair) X(UiArgFactionCommand) X(UiArgTierClaim) \
    X(UiArgNodeCommand) X(UiArgTrace) X(UiArgIndexAmount) X(UiArgFocus) X(UiArgItemCell) X(UiArgShopBuy) \
    X(UiArgArenaCommand) X(UiArgRefineryCommand) X(UiArgScrollbarV) X(UiArgScrollbarH) X(ChatEvent)

#define ZO_UI_ACTION_PAYLOAD_ALTERNATIVE(type) , type
using UiActionArgsVariant = std::variant<std::monostate ZO_UI_ACTION_PAYLOADS(ZO_UI_ACTION_PAYLOAD_ALTERNATIVE)>;
#undef ZO_UI_ACTION_PAYLOAD_ALTERNATIVE

// The variant with its constructors, assignments and destructor compiled once, in ui_actions.cpp:
// click regions are copied and destroyed in nearly every UI file, and an inline copy of the
// variant's visit tables in each of them cost seconds of compile time apiece.
struct UiActionArgs : UiActionArgsVariant {
    UiActionArgs() noexcept;
    UiActionArgs(std::monostate none) noexcept;
#define ZO_UI_ACTION_PAYLOAD_CONSTRUCTOR(type) UiActionArgs(type payload);
    ZO_UI_ACTION_PAYLOADS(ZO_UI_ACTION_PAYLOAD_CONSTRUCTOR)
#undef ZO_UI_ACTION_PAYLOAD_CONSTRUCTOR
    UiActionArgs(const UiActionArgs& other);
    UiActionArgs(UiActionArgs&& other) noexcept;
    UiActionArgs& operator=(const UiActionArgs& other);
    UiActionArgs& operator=(UiActionArgs&& other) noexcept;
    ~UiActionArgs();
};

enum class UiActionShape : uint8_t {
    None, U8, U16, U32, U64, I8, I32, F32, Text, Key, BytePair, DeltaIndex, ValueRow, SliderPress, SkillSlot,
    CellRowColumn, Prompt, Social, WorldCommand, Content, NoticePair, FactionCommand, TierClaim, NodeCommand,
    Trace, IndexAmount, Focus, ItemCell, ShopBuy, ArenaCommand, RefineryCommand, ScrollbarV, ScrollbarH, Chat,
};
static_assert(std::variant_size_v<UiActionArgsVariant> == static_cast<size_t>(UiActionShape::Chat) + 1);

// Every variant: number, name, payload shape. The number is the variant's identity everywhere.
#define ZO_UI_ACTIONS(X) \
    X(0, NoAction, None) \
    X(1, CloseWindow, U8) \
    X(2, ToggleWindow, U8) \
    X(3, OpenBesideInventory, U8) \
    X(4, AuthSetRegisterMode, U64) \
    X(5, AuthToggleShowPassword, None) \
    X(6, AuthToggleRememberLogin, None) \
    X(7, AuthSignIn, None) \
    X(8, AuthCreateAccount, None) \
    X(9, AuthExitGame, None) \
    X(10, AuthLogOut, None) \
    X(11, CharSelectSlot, U32) \
    X(12, CharOpenCreate, U32) \
    X(13, CharCancelCreate, None) \
    X(14, CharSelectClass, U64) \
    X(15, CharConfirmCreate, None) \
    X(16, CharDelete, None) \
    X(17, AccountDeleteOpen, None) \
    X(18, AccountDeleteCancel, None) \
    X(19, AccountDeleteConfirm, None) \
    X(20, CharEnterWorld, None) \
    X(21, EquipDrop, U64) \
    X(22, BagDrop, U64) \
    X(23, EquipSlotClick, U16) \
    X(24, BagItemClick, ItemCell) \
    X(25, RepairModeToggle, None) \
    X(26, DestroyModeToggle, None) \
    X(27, BagSort, None) \
    X(28, VaultSort, None) \
    X(29, IncinerateConfirm, None) \
    X(30, IncinerateCancel, None) \
    X(31, SaleConfirm, None) \
    X(32, SaleCancel, None) \
    X(33, BagPageSelect, U64) \
    X(34, BagBuy, None) \
    X(35, RemoteVaultDenied, None) \
    X(36, RemoteRepairDenied, None) \
    X(37, CharacterTab, U64) \
    X(38, FocusTextField, Focus) \
    X(39, StatAllocateFromInput, U64) \
    X(40, StatAllocate, IndexAmount) \
    X(41, StatAllocateAll, None) \
    X(42, AutoStatTarget, IndexAmount) \
    X(43, AutoStatToggleA, None) \
    X(44, AutoStatToggleB, None) \
    X(45, CharacterPanelToggle, None) \
    X(46, CharacterReset, None) \
    X(47, CharacterGrandReset, None) \
    X(48, ShopTab, U64) \
    X(49, ShopSellHeld, None) \
    X(50, ShopBuy, ShopBuy) \
    X(51, ShopBuyback, Text) \
    X(52, ShopFilter, U8) \
    X(53, ShopRepairAll, None) \
    X(54, VaultPageSelect, U64) \
    X(55, VaultBuy, None) \
    X(56, VaultDrop, U64) \
    X(57, VaultItemClick, ItemCell) \
    X(58, VaultZenDirection, U8) \
    X(59, VaultTransferZen, None) \
    X(60, GuildSetTab, U64) \
    X(61, GuildSelectMember, U64) \
    X(62, GuildRefresh, None) \
    X(63, GuildSaveNotice, None) \
    X(64, GuildSetAlliance, None) \
    X(65, GuildSetHostile, None) \
    X(66, GuildWarChallenge, None) \
    X(67, GuildPromoteMember, None) \
    X(68, GuildKickMember, None) \
    X(69, GuildLeaveOrDisband, None) \
    X(70, GuildPickColour, U8) \
    X(71, GuildPaintCell, CellRowColumn) \
    X(72, GuildApplyPreset, U8) \
    X(73, GuildUploadLogo, None) \
    X(74, GuildUploadLogoAlt, None) \
    X(75, GuildSetEmblemMode, U8) \
    X(76, GuildSaveCharter, None) \
    X(77, EvolutionSelectStage, U64) \
    X(78, EvolutionListValue, U64) \
    X(79, EvolutionListValueB, U64) \
    X(80, ClassEvolution, None) \
    X(81, ChaosSelectRecipe, U64) \
    X(82, ChaosListValue, U64) \
    X(83, ChaosPlaceHeld, BytePair) \
    X(84, ChaosMix, None) \
    X(85, ChaosRemove, Text) \
    X(86, JewelBankAutoStoreDenied, None) \
    X(87, JewelBankToggleAutoStore, None) \
    X(88, JewelBankAdjust, IndexAmount) \
    X(89, JewelBankDepositAll, None) \
    X(90, TeleportOpenHere, U8) \
    X(91, TeleportSelect, U64) \
    X(92, TeleportClose, None) \
    X(93, TeleportWarp, None) \
    X(94, SettingsSelectTab, U64) \
    X(95, SettingsAdjustRow, DeltaIndex) \
    X(96, SettingsSetRow, ValueRow) \
    X(97, SettingsSliderPress, SliderPress) \
    X(98, SettingsSelectSection, U64) \
    X(99, SettingsToggleCategory, U64) \
    X(100, SettingsResetSection, None) \
    X(101, SettingsResetAll, None) \
    X(102, SettingsClearSearch, None) \
    X(103, SettingsApplyPreset, U8) \
    X(104, SettingsResetCalibration, None) \
    X(105, SettingsResetPostFx, None) \
    X(106, SettingsSetSolarTime, U32) \
    X(107, SettingsShowSaved, None) \
    X(108, SettingsSaveAndClose, None) \
    X(109, SettingsClose, None) \
    X(110, LogOutToLogin, None) \
    X(111, MenuExitGame, None) \
    X(112, MenuOpenGamePanel, None) \
    X(113, MenuOpenWorldContent, None) \
    X(114, MenuOpenRankings, None) \
    X(115, MenuSwitchCharacter, None) \
    X(116, MenuOpenSettings, None) \
    X(117, MenuClose, None) \
    X(118, PremiumShopToggle, None) \
    X(119, PremiumShopOpenTab, U32) \
    X(120, PremiumShopClose, None) \
    X(121, PremiumShopSelectTab, U32) \
    X(122, NickFxSelect, U8) \
    X(123, NameplateSelect, U8) \
    X(124, VipPurchase, I32) \
    X(125, NickFxBuyOrEquip, U8) \
    X(126, NickFxEquip, U8) \
    X(127, NameplateBuyOrEquip, U8) \
    X(128, NameplateEquip, U8) \
    X(129, GearShaderSelect, U8) \
    X(130, DanceSelect, U8) \
    X(131, GearSlotToggle, U8) \
    X(132, GearSlotMaskSet, U8) \
    X(133, GearShaderBuyOrEquip, U8) \
    X(134, GearShaderEquip, BytePair) \
    X(135, ShopPreviewToggleSpin, None) \
    X(136, ShopPreviewResetView, None) \
    X(137, ShopPreviewToggleEquipped, None) \
    X(138, ShopPreviewZoom, I8) \
    X(139, ShopPreviewRotate, I8) \
    X(140, ShopPreviewSetAngle, U32) \
    X(141, ShopGearShaderShortcut, I8) \
    X(142, ResetInteractionState, None) \
    X(143, QuickBeltBind, U64) \
    X(144, SkillPickerExtra, None) \
    X(145, SkillPickerOpen, U64) \
    X(146, SkillPickerToggle, None) \
    X(147, SkillPickerSlot, U64) \
    X(148, SkillPickerAssign, U16) \
    X(149, BuffCancel, U16) \
    X(150, HelperSelectTab, U64) \
    X(151, HelperStartStop, None) \
    X(152, HelperStartOffline, None) \
    X(153, OfflineHelperExitGame, None) \
    X(154, OfflineHelperCancel, None) \
    X(155, HelperSave, None) \
    X(156, HelperOptimizeSkills, None) \
    X(157, HelperReset, None) \
    X(158, HelperComboLocked, None) \
    X(159, HelperToggleOption, U8) \
    X(160, HelperAdjustNumber, DeltaIndex) \
    X(161, HelperSelectBuffSlot, U8) \
    X(162, HelperToggleSkillPicker, U8) \
    X(163, HelperCloseSkillPicker, None) \
    X(164, HelperAssignAttackSlot, SkillSlot) \
    X(165, HelperCycleBuffSlot, U64) \
    X(166, HelperWishlistAdd, I32) \
    X(167, HelperWishlistRemove, U64) \
    X(168, HelperWishlistClear, None) \
    X(169, ChatEvent, Chat) \
    X(170, HudTogglePetsPanel, None) \
    X(171, HudCycleRavenMode, None) \
    X(172, HudToggleSectionA, None) \
    X(173, HudToggleSectionB, None) \
    X(174, FactionWidgetToggle, None) \
    X(175, WorldContentToggle, None) \
    X(176, InvasionPage, I32) \
    X(177, WorldContentTab, U8) \
    X(178, InvasionOpen, U64) \
    X(179, InvasionToggleAlert, U8) \
    X(180, InvasionWarp, U8) \
    X(181, WorldContentClose, None) \
    X(182, SplitStep, I32) \
    X(183, SplitSetAmount, U16) \
    X(184, SplitConfirm, U16) \
    X(185, BundleAction, U8) \
    X(186, SplitClose, None) \
    X(187, PartyMatchingToggle, None) \
    X(188, PartyMatchingClose, None) \
    X(189, PartyMatchingTab, U64) \
    X(190, PartyToggleOption, U8) \
    X(191, PartyToggleClass, U8) \
    X(192, PartySetRangeMax, U8) \
    X(193, PartySaveSettings, None) \
    X(194, PartyJoinByName, None) \
    X(195, PartyRefresh, None) \
    X(196, PartyCycleSort, None) \
    X(197, PartySelect, I32) \
    X(198, PartyJoinSelected, None) \
    X(199, PartyFrameTarget, I32) \
    X(200, PartyFrameLeaveOrKick, I32) \
    X(201, SocialMenuClose, None) \
    X(202, SocialMenuAction, Social) \
    X(203, FollowStop, None) \
    X(204, SocialPromptReply, Prompt) \
    X(205, TradeOfferHeld, None) \
    X(206, TradeRemoveItem, Text) \
    X(207, TradeSetZen, None) \
    X(208, TradeToggleLock, None) \
    X(209, TradeAccept, None) \
    X(210, TradeCancel, None) \
    X(211, DuelSurrender, None) \
    X(212, GamePanelToggle, None) \
    X(213, GamePanelClose, None) \
    X(214, ShortcutTogglePin, Key) \
    X(215, SwitchCharacter, None) \
    X(216, ExitGame, None) \
    X(217, OpenSettings, None) \
    X(218, OpenWorldContent, None) \
    X(219, OpenPartyMatching, None) \
    X(220, OpenMarket, None) \
    X(221, OpenJewelBank, None) \
    X(222, OpenQuests, None) \
    X(223, OpenGuild, None) \
    X(224, OpenBattlePass, None) \
    X(225, OpenKeyBindings, None) \
    X(226, OpenStronghold, None) \
    X(227, OpenCharacter, None) \
    X(228, OpenInventory, None) \
    X(229, OpenWorldMap, None) \
    X(230, OpenHelper, None) \
    X(231, OpenAccountVault, None) \
    X(232, StrongholdToggle, None) \
    X(233, StrongholdClose, None) \
    X(234, StrongholdDismissNotice, None) \
    X(235, StrongholdTab, U8) \
    X(236, StrongholdFacility, U8) \
    X(237, StrongholdScroll, F32) \
    X(238, StrongholdNotice, NoticePair) \
    X(239, StrongholdDismissGoblin, I32) \
    X(240, CameraToggleWide, None) \
    X(241, TrialsSelect, U8) \
    X(242, TrialsTier, U8) \
    X(243, BastionTab, U8) \
    X(244, BastionSelect, U8) \
    X(245, BastionSelectPlinth, U16) \
    X(246, RiftTab, U8) \
    X(247, RiftSelect, U8) \
    X(248, WorldContentPage, U8) \
    X(249, WorldContentOverview, U8) \
    X(250, LootResultsClose, None) \
    X(251, ContentAction, Content) \
    X(252, HallOfFameToggle, None) \
    X(253, HallOfFameClose, None) \
    X(254, HallOfFameFilter, BytePair) \
    X(255, TitleEquip, Text) \
    X(256, BadgePin, U8) \
    X(257, TitlePage, I32) \
    X(258, CharacterSubTab, U8) \
    X(259, CharacterTitleTab, U8) \
    X(260, FriendsMailToggle, None) \
    X(261, EmoteConfiguratorToggle, None) \
    X(262, EmoteConfiguratorClose, None) \
    X(263, EmotePlay, U8) \
    X(264, DanceCatalogSelect, U8) \
    X(265, EmoteWheelSelectSlot, U8) \
    X(266, EmoteWheelBind, U16) \
    X(267, EmoteWheelClearSlot, U8) \
    X(268, EmoteWheelReset, None) \
    X(269, EmoteWheelClose, None) \
    X(270, FriendsMailClose, None) \
    X(271, FriendsMailTab, U8) \
    X(272, MailRead, U64) \
    X(273, WorldCommand, WorldCommand) \
    X(274, MailCompose, Text) \
    X(275, MasterTreeToggle, None) \
    X(276, MasterTreeClose, None) \
    X(277, MasterTreeSelect, U16) \
    X(278, MasterTreeCommand, NodeCommand) \
    X(279, CovenantToggle, None) \
    X(280, CovenantClose, None) \
    X(281, CovenantTab, U8) \
    X(282, CovenantToggleView, None) \
    X(283, ArenaCommand, ArenaCommand) \
    X(284, FactionToggle, None) \
    X(285, FactionClose, None) \
    X(286, FactionTab, U8) \
    X(287, FactionCommand, FactionCommand) \
    X(288, FactionContractTarget, Text) \
    X(289, RefineryToggle, None) \
    X(290, RefineryClose, None) \
    X(291, RefineryTab, U8) \
    X(292, RefinerySelectA, Text) \
    X(293, RefinerySelectB, Text) \
    X(294, RefineryOption, U8) \
    X(295, RefineryCommand, RefineryCommand) \
    X(296, ReliquaryClose, None) \
    X(297, ReliquarySelectCase, U8) \
    X(298, ReliquaryToggleFastSpin, None) \
    X(299, ReliquaryOpenCase, None) \
    X(300, KeyBindingsToggle, None) \
    X(301, HotkeysClose, None) \
    X(302, HotkeySelect, U8) \
    X(303, HotkeysResetDefaults, None) \
    X(304, BattlePassToggle, None) \
    X(305, BattlePassClose, None) \
    X(306, BattlePassBuyVip, None) \
    X(307, BattlePassBuyTier, None) \
    X(308, BattlePassClaimTier, TierClaim) \
    X(309, BattlePassClaimAll, None) \
    X(310, BattlePassOpenQuests, None) \
    X(311, QuestTrackerToggleMapOnly, None) \
    X(312, QuestTrackerToggleCollapsed, None) \
    X(313, QuestTrack, I32) \
    X(314, QuestTrackAll, U8) \
    X(315, QuestTab, U8) \
    X(316, QuestSelect, I32) \
    X(317, QuestClaim, I32) \
    X(318, QuestClaimAll, None) \
    X(319, QuestTrackerDrag, F32) \
    X(320, QuestTrace, Trace) \
    X(321, HelperStatsReset, None) \
    X(322, MarketToggle, None) \
    X(323, MarketClose, None) \
    X(324, MarketTab, U8) \
    X(325, MarketOwnOnly, U8) \
    X(326, MarketCategory, U8) \
    X(327, MarketCurrency, U8) \
    X(328, MarketCycleSort, None) \
    X(329, MarketRefresh, None) \
    X(330, MarketBrowsePage, I32) \
    X(331, MarketMyPage, I32) \
    X(332, MarketToggleFilter, U8) \
    X(333, MarketBuy, U64) \
    X(334, MarketTake, U64) \
    X(335, MarketSelectSale, Text) \
    X(336, MarketSellHeld, None) \
    X(337, MarketClearSale, None) \
    X(338, MarketSaleCurrency, U8) \
    X(339, MarketList, None) \
    X(340, PurchaseConfirm, None) \
    X(341, PurchaseCancel, None) \
    X(342, ScrollList, DeltaIndex) \
    X(343, DragScrollbarV, ScrollbarV) \
    X(344, DragScrollbarH, ScrollbarH) \
    X(345, StrongholdSelectScout, I32)

enum class UiActionKind : uint16_t {
#define ZO_UI_ACTION_ENUM(n, name, shape) name = n,
    ZO_UI_ACTIONS(ZO_UI_ACTION_ENUM)
#undef ZO_UI_ACTION_ENUM
};

inline constexpr size_t kUiActionCount = 346;

// A value: copied into a click region when registered, copied out on a hit, consumed by the
// dispatcher. Variant 0 (NoAction) only swallows the click.
struct UiAction {
    UiActionKind kind = UiActionKind::NoAction;
    UiActionArgs args;
};

UiActionShape ui_action_shape(UiActionKind kind);
std::string_view ui_action_name(UiActionKind kind);
// The payload is the one the variant carries.
bool ui_action_well_formed(const UiAction& action);
// Builds an action; the payload must be the variant's shape (checked in checked builds).
UiAction make_ui_action(UiActionKind kind, UiActionArgs args = {});

// ---- scroll lists ----------------------------------------------------------------------------

// Ids of the scrollable lists whose offsets the UI state keeps (0 and 13 store nothing).
enum class ScrollRegion : uint8_t {
    None = 0,
    JewelBank = 1,
    WorldMapDestinations = 2,
    GuildList = 3,
    QuestDetail = 4,
    SettingsFourthTab = 5,
    SettingsFirstTab = 6,
    SettingsSecondTab = 7,
    SettingsThirdTab = 8,
    SkillPicker = 9,
    HelperWishlist = 10,
    HelperSkillPicker = 11,
    HelperWishlistSearch = 12,
    Unstored = 13,
    PartyMatching = 14,
    MarketGrid = 15,
    MarketSellList = 16,
    GamePanel = 17,
    KeyBindings = 18,
    BattlePass = 19,
    QuestList = 20,
    QuestTracker = 21,
    WorldContentListA = 22,
    WorldContentListB = 23,
    WorldContentListC = 24,
    NpcShop = 25,
    WorldContentTabs = 26,
    HallOfFame = 27,
    FriendsMail = 28,
    Faction = 29,
    WorldContentRequests = 30,
    Refinery = 31,
    CharacterThirdPage = 32,
    WorldContentSubList = 33,
    SettingsBody = 34,  // in pixels
    ChatLog = 35,       // counted back from the newest line
    PremiumShopColumnA = 36,
    PremiumShopColumnB = 37,
    PremiumShopColumnC = 38,
    PremiumShopColumnD = 39,
    PremiumShopList = 40,
    PremiumShopListHeld = 41,  // never pulled below its current offset
    WorldContentDefault = 42,
    PremiumShopColumnE = 43,
    PremiumShopColumnF = 44,
    EmoteConfigurator = 45,
};

inline constexpr size_t kScrollRegionCount = 46;
// Ids from here on keep their own maximum beside the offset.
inline constexpr uint8_t kFirstScrollRegionWithMax = 26;

enum class ScrollAxis : uint8_t { Vertical = 0, Horizontal = 1, None = 2 };

// The scrollbar thumb being dragged.
struct ScrollbarDrag {
    uint8_t region = 0;
    ScrollAxis axis = ScrollAxis::None;
    uint64_t max_offset = 0;
    float track_start = 0.0f;
    float track_length = 0.0f;
    float thumb_length = 0.0f;
};

// Offsets and maxima by id; unused ids stay 0. Panels refresh the maxima of ids 26 and up while
// they draw.
struct ScrollOffsets {
    std::array<uint64_t, kScrollRegionCount> offset{};
    std::array<uint64_t, kScrollRegionCount> maximum{};
};

struct UiState;

// Stores a new offset by the region's rule: plain; capped at its own maximum; never below its
// current offset (41); counted back from the newest chat line (35); or not at all (0, 13, > 45).
void ui_set_scroll_offset(UiState& ui, uint8_t region, uint64_t offset);
// clamp(current + delta, 0, max), stored as above. A negative max is not valid input.
void ui_scroll_by(UiState& ui, uint8_t region, int32_t delta, int32_t max);
// 0 for an id that stores nothing.
uint64_t ui_scroll_offset(const UiState& ui, uint8_t region);

}  // namespace zo
