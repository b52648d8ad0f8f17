#include "shader_ui/panels/input_and_scroll/ui_actions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shader_ui/ui_draw_list.h"

namespace zo {
namespace {

TEST(UiActions, EveryVariantHasANumberANameAndAPayloadShape) {
    std::set<std::string_view> names;
    for (size_t n = 0; n < kUiActionCount; ++n) {
        const auto kind = static_cast<UiActionKind>(n);
        names.insert(ui_action_name(kind));
    }
    EXPECT_EQ(names.size(), 346u) << "names are unique";
    EXPECT_EQ(ui_action_name(UiActionKind::NoAction), "NoAction");
    EXPECT_EQ(static_cast<int>(UiActionKind::WorldCommand), 273);
    EXPECT_EQ(static_cast<int>(UiActionKind::DragScrollbarH), 344);
    EXPECT_EQ(static_cast<int>(UiActionKind::StrongholdSelectScout), 345);
    EXPECT_EQ(ui_action_name(static_cast<UiActionKind>(346)), "?");
}

TEST(UiActions, PayloadsFollowTheVariant) {
    // A sample across the routers, with the payload widths the variants carry.
    struct Case {
        UiActionKind kind;
        UiActionShape shape;
    };
    const Case cases[] = {
        {UiActionKind::NoAction, UiActionShape::None},
        {UiActionKind::CloseWindow, UiActionShape::U8},
        {UiActionKind::CharSelectSlot, UiActionShape::U32},
        {UiActionKind::EquipSlotClick, UiActionShape::U16},
        {UiActionKind::BagDrop, UiActionShape::U64},
        {UiActionKind::BagItemClick, UiActionShape::ItemCell},
        {UiActionKind::GuildPaintCell, UiActionShape::CellRowColumn},
        {UiActionKind::SettingsSliderPress, UiActionShape::SliderPress},
        {UiActionKind::ShopPreviewZoom, UiActionShape::I8},
        {UiActionKind::HelperAssignAttackSlot, UiActionShape::SkillSlot},
        {UiActionKind::ChatEvent, UiActionShape::Chat},
        {UiActionKind::StrongholdScroll, UiActionShape::F32},
        {UiActionKind::ContentAction, UiActionShape::Content},
        {UiActionKind::EmoteWheelBind, UiActionShape::U16},
        {UiActionKind::WorldCommand, UiActionShape::WorldCommand},
        {UiActionKind::QuestTrace, UiActionShape::Trace},
        {UiActionKind::MarketBuy, UiActionShape::U64},
        {UiActionKind::ScrollList, UiActionShape::DeltaIndex},
        {UiActionKind::DragScrollbarV, UiActionShape::ScrollbarV},
        {UiActionKind::DragScrollbarH, UiActionShape::ScrollbarH},
    };
    for (const auto& c : cases) EXPECT_EQ(ui_action_shape(c.kind), c.shape) << ui_action_name(c.kind);

    EXPECT_TRUE(ui_action_well_formed(make_ui_action(UiActionKind::ScrollList, UiArgDeltaIndex{-1, 35})));
    EXPECT_FALSE(ui_action_well_formed(UiAction{UiActionKind::ScrollList, UiArgU8{1}}));
    EXPECT_FALSE(ui_action_well_formed(UiAction{UiActionKind::CloseWindow, {}}));
    EXPECT_TRUE(ui_action_well_formed(UiAction{}));
}

TEST(UiActions, ARegionCarriesACopyOfItsActionWithOwnedText) {
    std::vector<ClickRegion> regions;
    {
        std::string argument = "Mira";
        regions.push_back(ClickRegion{
            make_ui_action(UiActionKind::WorldCommand, UiArgWorldCommand{argument, "ADD_FRIEND", 7, 0}), 1, 2, 3, 4});
        argument = "changed";
    }
    const ClickRegion hit = regions.back();
    const auto& args = std::get<UiArgWorldCommand>(hit.action.args);
    EXPECT_EQ(args.argument, "Mira");
    EXPECT_EQ(args.sub_command, "ADD_FRIEND");
    EXPECT_EQ(args.value_a, 7u);
    EXPECT_EQ(hit.w, 3.0f);
}

}  // namespace
}  // namespace zo
