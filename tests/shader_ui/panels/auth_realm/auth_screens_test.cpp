// The delete-account confirmation and the realm-offline standby screen, through the click
// regions they register and the actions those carry.
#include "shader_ui/panels/auth_realm/auth_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/auth_realm/auth_screen_state.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_frame_update.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct AuthScreens : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    float screen_w = 1920.0f;
    float screen_h = 1080.0f;

    void SetUp() override {
        UiFixture::SetUp();
        world->net = test::make_offline_client();
        ui.auth.on_account_screens = true;
    }
    void TearDown() override { ui.auth = AuthScreenState{}; }
    void draw(glm::vec2 cursor = {-100.0f, -100.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_auth_screens(ui, quads, regions, blockers, screen_w, screen_h, *world, cursor);
    }
    std::optional<UiAction> hit(float x, float y) const {
        for (auto it = regions.rbegin(); it != regions.rend(); ++it)
            if (x >= it->x && x <= it->x + it->w && y >= it->y && y <= it->y + it->h) return it->action;
        return std::nullopt;
    }
    UiActionKind kind_at(float x, float y) const {
        const auto a = hit(x, y);
        return a ? a->kind : UiActionKind::NoAction;
    }
    void act(UiActionKind kind) { dispatch_ui_action(ui, make_ui_action(kind), 0.0f, 0.0f, *world); }
    void open_modal() {
        ui.auth.logged_in = true;
        ui.auth.characters = {PlayerRecord{}};
        act(UiActionKind::AccountDeleteOpen);
    }
    // The modal's close button: the 24 x 24 region carrying action 18.
    std::optional<ClickRegion> close_button() const {
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::AccountDeleteCancel && r.w == 24.0f && r.h == 24.0f) return r;
        return std::nullopt;
    }
};

TEST_F(AuthScreens, DeleteModalIsCentredButKeeps8FromTheEdges) {
    struct Case { float w, h, mx, my; };
    const Case cases[] = {{1024, 600, 278, 133}, {1920, 1080, 726, 373}, {483, 300, 8, 8}, {1025, 601, 279, 134}};
    open_modal();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        screen_w = c.w;
        screen_h = c.h;
        draw();
        const auto close = close_button();
        ASSERT_TRUE(close);
        EXPECT_EQ(close->x, c.mx + 436.0f);
        EXPECT_EQ(close->y, c.my + 5.0f);
        EXPECT_EQ(kind_at(c.mx + 300.0f, c.my + 270.0f), UiActionKind::AccountDeleteCancel) << "CANCEL";
        // The backdrop swallows every other click, the character screen's included.
        EXPECT_EQ(regions.front().action.kind, UiActionKind::NoAction);
        EXPECT_EQ(regions.front().w, c.w);
        EXPECT_EQ(regions.front().h, c.h);
        for (const ClickRegion& r : regions) EXPECT_NE(r.action.kind, UiActionKind::CharSelectSlot);
    }
}

TEST_F(AuthScreens, ConfirmButtonNeedsExactlyTheWordDelete) {
    struct Case { std::string_view text; bool enabled; };
    const Case cases[] = {{" DeLeTe ", true},  {"delete", true},   {"\tDELETE\xE2\x80\x83", true}, {"deleted", false},
                          {"delete x", false}, {"de lete", false}, {"", false},                    {"dElEtE!", false}};
    open_modal();
    screen_w = 1024.0f;
    screen_h = 600.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(auth_delete_confirmation_ok(c.text), c.enabled);
        ui.auth.delete_account_text = std::string(c.text);
        draw();
        EXPECT_EQ(kind_at(278.0f + 100.0f, 133.0f + 270.0f),
                  c.enabled ? UiActionKind::AccountDeleteConfirm : UiActionKind::NoAction);
    }
}

TEST_F(AuthScreens, DeleteFlowOpensCancelsAndIgnoresConfirmWhileBusy) {
    ui.focused_field = -1;
    open_modal();
    EXPECT_TRUE(ui.auth.delete_account_open);
    EXPECT_EQ(ui.focused_field, 25);
    EXPECT_EQ(ui.auth.status, "Type DELETE and click PERMANENTLY DELETE to erase this account.");

    // While the request is out, "DELETING..." ignores further presses.
    ui.auth.busy = true;
    ui.auth.delete_account_text = "delete";
    ui.auth.status = "Deleting account and associated data...";
    act(UiActionKind::AccountDeleteConfirm);
    EXPECT_TRUE(ui.auth.logged_in);
    EXPECT_EQ(ui.auth.status, "Deleting account and associated data...");
    EXPECT_TRUE(ui.auth.delete_account_open);

    ui.auth.status_is_error = true;
    act(UiActionKind::AccountDeleteCancel);
    EXPECT_FALSE(ui.auth.delete_account_open);
    EXPECT_TRUE(ui.auth.delete_account_text.empty());
    EXPECT_FALSE(ui.auth.status_is_error);
    EXPECT_EQ(ui.auth.status, "Account deletion cancelled.");
    EXPECT_EQ(ui.focused_field, -1);
}

TEST_F(AuthScreens, OfflineDeletionIsAnsweredInTheSameFrame) {
    open_modal();
    ui.auth.delete_account_text = " Delete ";
    act(UiActionKind::AccountDeleteConfirm);
    EXPECT_EQ(ui.auth.status, "Account and all associated characters were permanently deleted.");
    EXPECT_FALSE(ui.auth.logged_in);
    EXPECT_FALSE(ui.auth.delete_account_open);
    EXPECT_TRUE(ui.auth.characters.empty());

    // A word the modal refuses never reaches the request.
    open_modal();
    ui.auth.delete_account_text = "deleted";
    act(UiActionKind::AccountDeleteConfirm);
    EXPECT_TRUE(ui.auth.logged_in);
    EXPECT_TRUE(ui.auth.status_is_error);
    EXPECT_EQ(ui.auth.status, "Type DELETE in the box above before confirming.");
}

TEST(StandbyDots, OneMoreEveryStepOf1Over2Point2Seconds) {
    struct Case { float t; uint32_t dots; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{0.0f, 0},  {0.454f, 0}, {0.455f, 1}, {0.91f, 2}, {1.364f, 3},
                          {1.82f, 0}, {2.28f, 1},  {-1.0f, 0},  {nan, 0},   {3599.9f, 3}};
    for (const Case& c : cases) EXPECT_EQ(standby_dot_count(c.t), c.dots) << c.t;
}

TEST_F(AuthScreens, StandbyKeepsTheLoginFormInertButExitGameLive) {
    ui.auth.realm_standby = true;
    ui.auth.clock = 0.0f;
    draw({960.0f, 540.0f});
    // Only the backdrop and EXIT GAME take clicks.
    EXPECT_EQ(kind_at(960.0f, 540.0f), UiActionKind::NoAction);
    EXPECT_EQ(kind_at(screen_w - 100.0f, screen_h - 40.0f), UiActionKind::AuthExitGame);
    for (const ClickRegion& r : regions) {
        EXPECT_TRUE(r.action.kind == UiActionKind::NoAction || r.action.kind == UiActionKind::AuthExitGame)
            << static_cast<int>(r.action.kind);
    }
    // The dimmed form has its hover glow switched off; the standby panel's own quads do not.
    const size_t dimmed = static_cast<size_t>(
        std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) { return q.geom_params.z == -1.0f; }));
    EXPECT_GT(dimmed, 10u);
    EXPECT_LT(dimmed, quads.size());

    // The probe line grows a dot from 0.455 s.
    const auto glyphs = [&] { return count_shader(static_cast<float>(UiShader::Glyph)); };
    const size_t at_zero = glyphs();
    ui.auth.clock = 0.455f;
    draw({960.0f, 540.0f});
    EXPECT_EQ(glyphs(), at_zero + 1);
}

// A drop on the login form puts the standby over it until the connection thread tries again (1.2 s
// with nothing held): a SIGN IN click in that moment is taken, held for the connection, and the
// form shows it under way. The UI's clock steps at most 0.1 s a frame, so a slow machine gets
// as many frames for it. Later in the standby, or at a start with the realm away, the click stays
// with the inert form.
TEST_F(AuthScreens, ASignInClickRightAfterADropIsTakenAndWaitsForTheConnection) {
    struct Case { const char* name; uint32_t sessions; int frames; float dt; bool taken; };
    const Case cases[] = {
        {"just after a drop", 1, 0, 0.1f, true},
        {"1.5 s into the standby", 1, 15, 0.1f, true},
        {"2.5 s into the standby", 1, 25, 0.1f, false},
        {"the tenth frame of a machine drawing one a second", 1, 9, 1.0f, true},
        {"its twenty-sixth frame", 1, 25, 1.0f, false},
        {"a start with the realm away", 0, 0, 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.auth = AuthScreenState{};
        ui.auth.on_account_screens = true;
        ui.auth.login = "player1";
        ui.auth.password = "secret1";
        auto client = test::make_online_client(true);
        world->net = std::move(client.net);
        world->net.sessions->store(c.sessions);
        ui_update_frame(ui, 0.016f, *world);
        draw();
        std::optional<ClickRegion> button;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::AuthSignIn) button = r;
        ASSERT_TRUE(button);
        const float x = button->x + button->w * 0.5f, y = button->y + button->h * 0.5f;

        world->net.connected->store(false);
        for (int i = 0; i <= c.frames; ++i) ui_update_frame(ui, c.dt, *world);
        ASSERT_TRUE(ui.auth.realm_standby);
        draw();
        EXPECT_EQ(kind_at(960.0f, 300.0f), UiActionKind::NoAction) << "the panel";
        if (!c.taken) {
            EXPECT_EQ(kind_at(x, y), UiActionKind::NoAction);
            continue;
        }
        ASSERT_EQ(kind_at(x, y), UiActionKind::AuthSignIn);
        act(UiActionKind::AuthSignIn);
        const auto sent = test::drain(client.sent);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, kActionAuthLogin);
        // The connection thread holds it: the standby makes way for the form, which waits.
        world->net.link->request_held.store(true);
        ui_update_frame(ui, 0.016f, *world);
        EXPECT_FALSE(ui.auth.realm_standby);
        EXPECT_TRUE(ui.auth.busy);
        EXPECT_NE(ui.auth.status, kLoginServerOnline);
        draw();
        EXPECT_EQ(kind_at(x, y), UiActionKind::AuthSignIn) << "the form again";
    }
}

// The realm's message that ended the session (an eviction, a refused automatic sign-in) is drawn
// again over the standby's backdrop, undimmed, where the form shows it; an ordinary status is not.
TEST_F(AuthScreens, StandbyKeepsAMessageThatEndedTheSessionReadable) {
    ui.auth.realm_standby = true;
    ui.auth.status = "Invalid login or password.";
    ui.auth.status_is_error = true;
    // The form's status line: centred on y0 + 336 of a 362-px form.
    const float line_y = std::round((screen_h - 362.0f) / 2.0f) + 336.0f;
    const auto bright_glyphs_on_the_line = [&] {
        size_t backdrop = 0;
        for (size_t i = 0; i < quads.size(); ++i)
            if (quads[i].rect.z >= screen_w && quads[i].rect.w >= screen_h) backdrop = i;
        size_t n = 0;
        for (size_t i = backdrop + 1; i < quads.size(); ++i) {
            const UiQuad& q = quads[i];
            if (q.geom_params.w == static_cast<float>(UiShader::Glyph) && q.geom_params.z != -1.0f &&
                q.rect.y <= line_y + 8.0f && q.rect.y + q.rect.w >= line_y - 8.0f)
                ++n;
        }
        return n;
    };
    draw();
    EXPECT_EQ(bright_glyphs_on_the_line(), 0u) << "an ordinary status stays dimmed";
    ui.auth.session_ended_message = true;
    draw();
    EXPECT_GE(bright_glyphs_on_the_line(), 20u) << "the message's letters over the backdrop";
}

TEST_F(AuthScreens, EveryScreenDrawsTheVersionLabelFirst) {
    struct Case { const char* name; bool logged_in, modal, standby; };
    const Case cases[] = {{"login", false, false, false}, {"characters", true, false, false},
                          {"delete modal", true, true, false}, {"standby", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.auth.logged_in = c.logged_in;
        ui.auth.delete_account_open = c.modal;
        ui.auth.realm_standby = c.standby;
        draw();
        ASSERT_FALSE(quads.empty());
        EXPECT_EQ(quads.front().geom_params.w, static_cast<float>(UiShader::Glyph));
        EXPECT_LT(quads.front().rect.x, 40.0f);
        EXPECT_GT(quads.front().rect.y, screen_h - 50.0f);
    }
}

}  // namespace
}  // namespace zo
