// The chat, trading, interface and presentation review series through the staged client, each whole: minutes of software
// rendering with validation, so they run only in the long entry (ZO_LONG_TESTS, ctest -L long).
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "e2e/client_fixture.h"
#include "platform/file_io.h"

namespace zo::e2e {
namespace {

struct ChatTradeSeries {
    const char* option;
    std::vector<std::string> files;
};

struct ClientChatTradeSeries : ClientEndToEnd {
    void SetUp() override {
        if (std::getenv("ZO_LONG_TESTS") == nullptr) GTEST_SKIP() << "a long run: ctest -L long";
        ClientEndToEnd::SetUp();
    }

    std::filesystem::path out_dir() const { return dir / "qa_out" / "chat_trade"; }

    // A file of the first name is there before the run: the series replaces it.
    void run_series(const ChatTradeSeries& s) {
        std::filesystem::create_directories(out_dir());
        std::ofstream(out_dir() / s.files.front()) << "old";
        launch({}, {s.option, out_dir().string()});
        const auto status = wait_exit(1500s * kTimeScale);
        ASSERT_TRUE(status) << s.option << " still running\n" << log();
        EXPECT_EQ(*status, 0) << log();
        const std::string printed = read_text_file(dir / "stdout.log");
        size_t lines = 0;
        for (size_t at = printed.find("  [SHOWCASE] Zapisano kadr 1080p -> "); at != std::string::npos;
             at = printed.find("  [SHOWCASE] Zapisano kadr 1080p -> ", at + 1))
            ++lines;
        EXPECT_EQ(lines, s.files.size()) << printed;
        std::set<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(out_dir())) {
            written.insert(entry.path().filename().string());
            auto bytes = read_file_bytes(entry.path());
            ASSERT_TRUE(bytes) << entry.path();
            int w = 0, h = 0, channels = 0;
            ASSERT_EQ(stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels), 1)
                << entry.path();
            EXPECT_EQ(w, 1920) << entry.path();
            EXPECT_EQ(h, 1080) << entry.path();
            EXPECT_EQ(channels, 4) << entry.path();
        }
        EXPECT_EQ(written, std::set<std::string>(s.files.begin(), s.files.end()));
        EXPECT_TRUE(boxes_shown().empty());
        expect_no_validation_message();
    }
};

TEST_F(ClientChatTradeSeries, LongChatQaWritesItsTwoPictures) {
    stage();
    run_series({"--capture-chat-qa",
                {"01_Elf_TopLeft_Panel_Companions_CleanBubble_And_SymmetricalChat.png",
                 "02_DarkLord_TopLeft_HorseRaven_LiftedChat_ResizeGrip_And_Invasion.png"}});
}

TEST_F(ClientChatTradeSeries, LongMarketQaWritesItsTenPictures) {
    stage();
    run_series({"--capture-market-qa",
                {"01_CommandPanel_And_TopLeftIcons.png", "01B_CommandPanel_Scrolled_Guild.png",
                 "02_ItemMarket_BuyTab_3DCards.png", "03_ItemMarket_Currencies_And_Tooltip.png",
                 "04_ItemMarket_SellTab_All10Currencies.png", "05_WorldInvasions_RewardsLore_FixedOrder.png",
                 "06_VarnethInvasion_3DBosses_24KGold_And_Weapons.png", "07_Inventory_Vault_Sort_And_DestroyModal.png",
                 "08_Elf_Bow_BackQuiver_And_ShoulderPet.png", "09_ZoHelper_NoHealSpell_Badge.png"}});
}

// No shot 06: nine files.
TEST_F(ClientChatTradeSeries, LongUiFixesWritesItsNinePictures) {
    stage();
    run_series({"--capture-ui-fixes",
                {"01_TopLeft_Panel_Invasion_ZeroPets_And_HelperH_Off.png",
                 "02_TopLeft_ActiveInvasions_UnderPanel_And_HelperH_On.png",
                 "03_WorldInvasions_CenteredModal_Schedule.png", "03b_WorldInvasions_CenteredModal_AlertsSwitches.png",
                 "04_JewelBank_SortedDescending_And_EventBoxTooltip.png",
                 "05_GM_3DCrest_ElevatedNameplate_Rediro_And_TopButtons.png",
                 "07_PartyStack_UnderPets_ClassAvatars_PartySearch_And_Minimap.png",
                 "08_RemotePlayer_ContextMenu_ChatToolbarFit_And_LinkedItemTooltip.png",
                 "09_TradeWindow_GuildPanel_And_Inventory.png"}});
}

TEST_F(ClientChatTradeSeries, LongWebEngineWritesItsFourteenPictures) {
    stage();
    run_series({"--capture-web-engine",
                {"01_Full_Gameplay_Live_HUD.png", "02_Minimap_TabMap_AutoTracking.png", "03_Settings_Quality_Panel.png",
                 "04_Settings_PostFX_Panel.png", "05_Twin_AutoStats_And_ZoHelper.png",
                 "06_Modal_Stronghold_Sanctuary.png", "07_Modal_Bastion_Defense.png", "08_Modal_Abyssal_Survivor.png",
                 "09_Modal_Eclipse_Royale.png", "10_Modal_Master_Skill_Tree.png", "11_Twin_JewelBank_And_WorldWarp.png",
                 "12_Twin_Vault_And_Inventory.png", "13_World_Ithmar_Snow_Warmup.png",
                 "13_World_Ithmar_Snow_Footprints.png"}});
}

}  // namespace
}  // namespace zo::e2e
