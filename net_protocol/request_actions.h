// The action texts of the client requests (field 1) and the fixed sub-commands the builders set.
#pragma once

#include <string_view>

namespace zo {

inline constexpr std::string_view kActionAccBuyEmote = "ACC_BUY_EMOTE";
inline constexpr std::string_view kActionAccBuyVipDays = "ACC_BUY_VIP_DAYS";
inline constexpr std::string_view kActionAccBuyNickStyle = "ACC_BUY_NICK_STYLE";
inline constexpr std::string_view kActionAccBuyGearShader = "ACC_BUY_GEAR_SHADER";
inline constexpr std::string_view kActionAccBuyNameplateFrame = "ACC_BUY_NAMEPLATE_FRAME";
inline constexpr std::string_view kActionAccUnlockVaultTab = "ACC_UNLOCK_VAULT_TAB";
inline constexpr std::string_view kActionAuthLogin = "AUTH_LOGIN";
inline constexpr std::string_view kActionAuthRegister = "AUTH_REGISTER";
inline constexpr std::string_view kActionAuthDeleteAccount = "AUTH_DELETE_ACCOUNT";
inline constexpr std::string_view kActionQueryWorldStatus = "QUERY_WORLD_STATUS";

inline constexpr std::string_view kActionCharCreate = "CHAR_CREATE";
inline constexpr std::string_view kActionCharDelete = "CHAR_DELETE";
inline constexpr std::string_view kActionCharEnterGame = "CHAR_ENTER_GAME";
inline constexpr std::string_view kActionCharLeaveWorld = "CHAR_LEAVE_WORLD";
inline constexpr std::string_view kActionPlayerSyncRequest = "PLAYER_SYNC_REQUEST";
inline constexpr std::string_view kActionCharAllocateStats = "CHAR_ALLOCATE_STATS";
inline constexpr std::string_view kActionCharUpdateAutoConfig = "CHAR_UPDATE_AUTO_CONFIG";
inline constexpr std::string_view kActionCharPerformReset = "CHAR_PERFORM_RESET";
inline constexpr std::string_view kActionCharPerformGrandReset = "CHAR_PERFORM_GRAND_RESET";
inline constexpr std::string_view kActionCharUnlockInvTab = "CHAR_UNLOCK_INV_TAB";
inline constexpr std::string_view kActionCharEquipNickStyle = "CHAR_EQUIP_NICK_STYLE";
inline constexpr std::string_view kActionCharEquipGearShader = "CHAR_EQUIP_GEAR_SHADER";
inline constexpr std::string_view kActionCharEquipNameplateFrame = "CHAR_EQUIP_NAMEPLATE_FRAME";

inline constexpr std::string_view kActionItemMove = "ITEM_MOVE";
inline constexpr std::string_view kActionItemEquip = "ITEM_EQUIP";
inline constexpr std::string_view kActionItemUnequip = "ITEM_UNEQUIP";
inline constexpr std::string_view kActionItemRepairSingle = "ITEM_REPAIR_SINGLE";
inline constexpr std::string_view kActionItemRepairAll = "ITEM_REPAIR_ALL";
inline constexpr std::string_view kActionItemApplyJewel = "ITEM_APPLY_JEWEL";
inline constexpr std::string_view kActionItemDestroy = "ITEM_DESTROY";
inline constexpr std::string_view kActionItemUseConsumable = "ITEM_USE_CONSUMABLE";
inline constexpr std::string_view kActionItemDropGround = "ITEM_DROP_GROUND";
inline constexpr std::string_view kActionItemSplitStack = "ITEM_SPLIT_STACK";
inline constexpr std::string_view kActionItemSort = "ITEM_SORT";
inline constexpr std::string_view kActionVaultItemSort = "VAULT_ITEM_SORT";
inline constexpr std::string_view kActionLootPickup = "LOOT_PICKUP";
inline constexpr std::string_view kActionShopBuyItem = "SHOP_BUY_ITEM";
inline constexpr std::string_view kActionShopSellItem = "SHOP_SELL_ITEM";
inline constexpr std::string_view kActionShopBuybackItem = "SHOP_BUYBACK_ITEM";
inline constexpr std::string_view kActionVaultMoveItem = "VAULT_MOVE_ITEM";
inline constexpr std::string_view kActionVaultDepositItem = "VAULT_DEPOSIT_ITEM";
inline constexpr std::string_view kActionVaultWithdrawItem = "VAULT_WITHDRAW_ITEM";
inline constexpr std::string_view kActionVaultTransferZen = "VAULT_TRANSFER_ZEN";
inline constexpr std::string_view kActionJewelBankAction = "JEWEL_BANK_ACTION";

inline constexpr std::string_view kActionPlayerState = "PLAYER_STATE";
inline constexpr std::string_view kActionPlayerAttack = "PLAYER_ATTACK";
inline constexpr std::string_view kActionNpcInteract = "NPC_INTERACT";
inline constexpr std::string_view kActionPlayerWarp = "PLAYER_WARP";
inline constexpr std::string_view kActionCancelBuff = "CANCEL_BUFF";
inline constexpr std::string_view kActionSetDarkRavenMode = "SET_DARK_RAVEN_MODE";
inline constexpr std::string_view kActionHelperControl = "HELPER_CONTROL";
inline constexpr std::string_view kHelperSubSaveQuiet = "SAVE_QUIET";

inline constexpr std::string_view kActionChatSend = "CHAT_SEND";
inline constexpr std::string_view kActionPartyAction = "PARTY_ACTION";
inline constexpr std::string_view kActionGuildAction = "GUILD_ACTION";
inline constexpr std::string_view kActionTradeAction = "TRADE_ACTION";
inline constexpr std::string_view kActionDuelAction = "DUEL_ACTION";
inline constexpr std::string_view kActionSocialPromptReply = "SOCIAL_PROMPT_REPLY";
inline constexpr std::string_view kActionMarketAction = "MARKET_ACTION";

inline constexpr std::string_view kActionContentAction = "CONTENT_ACTION";
inline constexpr std::string_view kActionS6Action = "S6_ACTION";
inline constexpr std::string_view kActionBattlePassAction = "BATTLE_PASS_ACTION";
inline constexpr std::string_view kBattlePassSubChaosMix = "CHAOS_MIX";
inline constexpr std::string_view kBattlePassSubChaosPreview = "CHAOS_PREVIEW";

// A request that opens a session: the realm knows the account from it on.
constexpr bool net_is_sign_in_action(std::string_view action) {
    return action == kActionAuthLogin || action == kActionAuthRegister;
}

// A request of the account and character screens, which a session may send before it has entered
// the world; every other request is a world request and needs a session in the world.
constexpr bool net_is_account_action(std::string_view action) {
    return net_is_sign_in_action(action) || action == kActionAuthDeleteAccount || action == kActionQueryWorldStatus ||
           action == kActionCharCreate || action == kActionCharDelete || action == kActionCharEnterGame ||
           action == kActionCharLeaveWorld || action == "SELECT_WORLD";
}

}  // namespace zo
