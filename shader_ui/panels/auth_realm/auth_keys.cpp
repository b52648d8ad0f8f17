#include "shader_ui/panels/auth_realm/auth_keys.h"

#include <array>

#include "shader_ui/panels/action_dispatcher/helper_actions.h"

namespace zo {
namespace {

// Focus kinds of the account inputs: login and password; the four registration inputs.
constexpr std::array<int64_t, 2> kLoginFields{18, 19};
constexpr std::array<int64_t, 4> kRegisterFields{20, 21, 22, 23};
constexpr int64_t kCreateNameField = 24;
constexpr uint8_t kCharacterSlots = 5;

template <size_t N>
void focus_next(UiState& ui, const std::array<int64_t, N>& fields) {
    size_t next = 0;
    for (size_t i = 0; i < N; ++i) {
        if (ui.focused_field == fields[i]) next = (i + 1) % N;
    }
    ui.focused_field = fields[next];
    ui.focused_index = 0;
}

}  // namespace

void auth_screen_key_input(UiState& ui, bool tab, bool enter, WorldState& world) {
    AuthScreenState& a = ui.auth;
    if (!a.account_screen_shown) return;
    if (enter) {
        UiActionKind kind = UiActionKind::CharEnterWorld;
        if (!a.logged_in) {
            kind = a.register_mode ? UiActionKind::AuthCreateAccount : UiActionKind::AuthSignIn;
        } else if (a.delete_account_open) {
            return;  // the removal asks for its typed confirmation and its own button
        } else if (a.create_form_open) {
            kind = UiActionKind::CharConfirmCreate;
        }
        dispatch_ui_action(ui, make_ui_action(kind), 0.0f, 0.0f, world);
        return;
    }
    if (!tab) return;
    if (!a.logged_in) {
        if (a.register_mode) {
            focus_next(ui, kRegisterFields);
        } else {
            focus_next(ui, kLoginFields);
        }
    } else if (a.create_form_open) {
        ui.focused_field = kCreateNameField;
    } else if (!a.delete_account_open) {
        const uint8_t next = static_cast<uint8_t>((a.selected_slot + 1) % kCharacterSlots);
        dispatch_ui_action(ui, make_ui_action(UiActionKind::CharSelectSlot, UiArgU32{next}), 0.0f, 0.0f, world);
    }
}

}  // namespace zo
