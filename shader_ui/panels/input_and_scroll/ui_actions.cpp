#include "shader_ui/panels/input_and_scroll/ui_actions.h"

#include <cassert>
#include <iterator>
#include <utility>

namespace zo {
namespace {

constexpr UiActionShape kShapes[] = {
#define ZO_UI_ACTION_SHAPE(n, name, shape) UiActionShape::shape,
    ZO_UI_ACTIONS(ZO_UI_ACTION_SHAPE)
#undef ZO_UI_ACTION_SHAPE
};
static_assert(std::size(kShapes) == kUiActionCount);

constexpr std::string_view kNames[] = {
#define ZO_UI_ACTION_NAME(n, name, shape) #name,
    ZO_UI_ACTIONS(ZO_UI_ACTION_NAME)
#undef ZO_UI_ACTION_NAME
};

// The list is in number order, without gaps.
constexpr bool numbered_in_order() {
    size_t i = 0;
#define ZO_UI_ACTION_CHECK(n, name, shape) \
    if (n != i++) return false;
    ZO_UI_ACTIONS(ZO_UI_ACTION_CHECK)
#undef ZO_UI_ACTION_CHECK
    return true;
}
static_assert(numbered_in_order());

}  // namespace

UiActionShape ui_action_shape(UiActionKind kind) {
    const auto n = static_cast<size_t>(kind);
    return n < kUiActionCount ? kShapes[n] : UiActionShape::None;
}

std::string_view ui_action_name(UiActionKind kind) {
    const auto n = static_cast<size_t>(kind);
    return n < kUiActionCount ? kNames[n] : std::string_view("?");
}

bool ui_action_well_formed(const UiAction& action) {
    return static_cast<size_t>(action.kind) < kUiActionCount &&
           action.args.index() == static_cast<size_t>(ui_action_shape(action.kind));
}

UiActionArgs::UiActionArgs() noexcept = default;
UiActionArgs::UiActionArgs(std::monostate none) noexcept : UiActionArgsVariant(none) {}
#define ZO_UI_ACTION_PAYLOAD_CONSTRUCTOR(type) \
    UiActionArgs::UiActionArgs(type payload) : UiActionArgsVariant(std::in_place_type<type>, std::move(payload)) {}
ZO_UI_ACTION_PAYLOADS(ZO_UI_ACTION_PAYLOAD_CONSTRUCTOR)
#undef ZO_UI_ACTION_PAYLOAD_CONSTRUCTOR
UiActionArgs::UiActionArgs(const UiActionArgs& other) = default;
UiActionArgs::UiActionArgs(UiActionArgs&& other) noexcept = default;
UiActionArgs& UiActionArgs::operator=(const UiActionArgs& other) = default;
UiActionArgs& UiActionArgs::operator=(UiActionArgs&& other) noexcept = default;
UiActionArgs::~UiActionArgs() = default;

UiAction make_ui_action(UiActionKind kind, UiActionArgs args) {
    UiAction action{kind, std::move(args)};
    assert(ui_action_well_formed(action));
    return action;
}

}  // namespace zo
