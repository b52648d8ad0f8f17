#include "shader_ui/panels/social/friends_mail_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

S6MailMessage mail(uint64_t id, std::string subject, int64_t zen = 0) {
    S6MailMessage m;
    m.mail_id = id;
    m.sender = "Ann";
    m.recipient = "Hero";
    m.subject = std::move(subject);
    m.body = "Hello there";
    m.sent_text = "Just now";
    m.zen = zen;
    m.mail_flag_a = true;  // read
    return m;
}

struct FriendsMailTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{1'000'000'000, 1'700'000'000'000, {}};
    std::optional<Receiver<ClientPacket>> sent;
    std::vector<UiRect> blockers;
    float sw = 1920.0f, sh = 1080.0f;

    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.friends_mail_open = true;
        world->clock = manual_clock(time);
    }
    void go_online() { sent = test::go_online(*world); }
    std::vector<ClientPacket> requests() { return sent ? test::drain(*sent) : std::vector<ClientPacket>{}; }
    void draw() {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_friends_mail(ui, quads, regions, blockers, sw, sh, *world, {-1.0f, -1.0f});
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    std::vector<std::string_view> commands() const {
        std::vector<std::string_view> out;
        for (const ClickRegion* r : of(UiActionKind::WorldCommand))
            out.push_back(std::get<UiArgWorldCommand>(r->action.args).sub_command);
        return out;
    }
    const ClickRegion* command(std::string_view sub) const {
        for (const ClickRegion* r : of(UiActionKind::WorldCommand))
            if (std::get<UiArgWorldCommand>(r->action.args).sub_command == sub) return r;
        return nullptr;
    }
    void click(const ClickRegion& r) {
        const UiAction action = r.action;
        dispatch_ui_action(ui, action, r.x + 1.0f, r.y + 1.0f, *world);
    }
    const ClickRegion* focus_region(uint64_t field) const {
        for (const ClickRegion* r : of(UiActionKind::FocusTextField))
            if (std::get<UiArgFocus>(r->action.args).field_kind == field) return r;
        return nullptr;
    }
};

TEST(FriendsMailWindow, RectangleByScreen) {
    struct Case { float sw, sh; UiRect r; };
    const Case cases[] = {
        {640, 480, {12, 12, 660, 520}},
        {1920, 1080, {582, 252, 756, 576}},
        {700, 560, {12, 12, 676, 536}},
    };
    for (const Case& c : cases) {
        const UiRect r = friends_mail_window_rect(c.sw, c.sh);
        EXPECT_EQ(r.x, c.r.x) << c.sw;
        EXPECT_EQ(r.y, c.r.y) << c.sh;
        EXPECT_EQ(r.w, c.r.w);
        EXPECT_EQ(r.h, c.r.h);
    }
}

TEST(FriendsMailWindow, TabLabelsAndParcelLines) {
    S6SocialSync s;
    std::array<char, 40> buf;
    s.friends.resize(3);
    EXPECT_EQ(friends_mail_tab_label(buf, s, 0), "FRIENDS (3)");
    s.friend_requests.resize(2);
    EXPECT_EQ(friends_mail_tab_label(buf, s, 0), "FRIENDS (+2)");
    EXPECT_EQ(friends_mail_tab_label(buf, s, 1), "INBOX");
    s.mail_count = 4;
    EXPECT_EQ(friends_mail_tab_label(buf, s, 1), "INBOX (4)");
    EXPECT_EQ(friends_mail_tab_label(buf, s, 2), "SENT MAIL");
    EXPECT_EQ(friends_mail_tab_label(buf, s, 3), "COMPOSE MAIL");

    std::array<char, 200> line;
    S6MailMessage jewel = mail(1, "x");
    jewel.item_attached = 5;
    jewel.item_name = "Jewel of Bless";
    jewel.item_count = 0;
    EXPECT_EQ(mail_parcel_line(line, jewel), "0 Zen  \u2022  0 Qesh  \u2022  Jewel of Bless x1");
    S6MailMessage coins = mail(2, "x", 1234567);
    coins.qesh = -5;  // shows as 0 and still counts as no attachment of its own
    EXPECT_EQ(mail_parcel_line(line, coins), "1,234,567 Zen  \u2022  0 Qesh");
    coins.claimed = true;
    EXPECT_EQ(mail_parcel_line(line, coins), "All attachments claimed.");
    S6MailMessage negative = mail(3, "x", -100);
    EXPECT_EQ(mail_parcel_line(line, negative), "No currency or item attachments.");
}

TEST_F(FriendsMailTest, InboxButtonsFollowTheSelectedMail) {
    ui.actions.friends_tab = 1;
    auto& inbox = world->s6.social.inbox;
    inbox = {mail(1, "claimable", 500), mail(2, "plain"), mail(3, "other claimable", 10)};
    struct Case { uint64_t selected; std::vector<std::string_view> commands; };
    const Case cases[] = {
        {1, {"CLAIM_MAIL", "DELETE_MAIL"}},                // CLAIM ALL never beside CLAIM PARCEL
        {2, {"CLAIM_ALL_MAIL", "DELETE_MAIL"}},            // another mail is claimable
        {99, {"CLAIM_MAIL", "DELETE_MAIL"}},               // a stale id shows the first mail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        ui.actions.selected_mail_id = c.selected;
        draw();
        EXPECT_EQ(commands(), c.commands);
        EXPECT_EQ(of(UiActionKind::MailCompose).size(), 1u);  // REPLY
        EXPECT_EQ(of(UiActionKind::MailRead).size(), 3u);
    }
    ui.actions.friends_tab = 2;
    world->s6.social.sent_mail = inbox;
    draw();
    EXPECT_TRUE(commands().empty()) << "SENT MAIL has no buttons";
    EXPECT_TRUE(of(UiActionKind::MailCompose).empty());
}

TEST_F(FriendsMailTest, ClickingAnUnreadMailSendsReadEveryTime) {
    go_online();
    ui.actions.friends_tab = 1;
    world->s6.social.inbox = {mail(1, "read"), mail(2, "unread")};
    world->s6.social.inbox[1].mail_flag_a = false;
    draw();
    const auto rows = of(UiActionKind::MailRead);
    ASSERT_EQ(rows.size(), 2u);
    const ClickRegion unread = *rows[1];
    click(unread);
    click(unread);
    click(*rows[0]);
    EXPECT_EQ(ui.actions.selected_mail_id, 1u);
    const auto out = requests();
    ASSERT_EQ(out.size(), 2u);
    for (const ClientPacket& p : out) {
        ASSERT_TRUE(p.s6_payload && p.s6_payload->friend_mail);
        EXPECT_EQ(p.s6_payload->friend_mail->command, "READ_MAIL");
        EXPECT_EQ(p.s6_payload->friend_mail->value_b, 2u);
    }
}

TEST_F(FriendsMailTest, PagingKeepsTheOffsetInRangeAndCostDoesNotGrowWithTheList) {
    ui.actions.friends_tab = 1;
    auto& inbox = world->s6.social.inbox;
    for (uint64_t i = 1; i <= 200; ++i) inbox.push_back(mail(i, "m"));
    ui.scroll.offset[kFriendsMailScrollRegion] = 100000;
    draw();
    const uint64_t max = ui.scroll.maximum[kFriendsMailScrollRegion];
    EXPECT_GT(max, 0u);
    const auto rows = of(UiActionKind::MailRead);
    ASSERT_FALSE(rows.empty());
    // The last rows are shown, and the first visible one is drawn selected with no selection.
    EXPECT_EQ(std::get<UiArgU64>(rows.back()->action.args).value, 200u);
    EXPECT_EQ(std::get<UiArgU64>(rows.front()->action.args).value, max + 1);
    EXPECT_EQ(of(UiActionKind::DragScrollbarV).size(), 1u);
    const size_t drawn = quads.size();
    for (uint64_t i = 201; i <= 5000; ++i) inbox.push_back(mail(i, "m"));
    ui.scroll.offset[kFriendsMailScrollRegion] = 0;
    draw();
    EXPECT_EQ(quads.size(), drawn);
}

TEST_F(FriendsMailTest, FriendsTabRowsRequestCardAndAddFriend) {
    go_online();
    auto& s = world->s6.social;
    s.friend_requests = {S6FriendRequest{31, "Dax", 0, 250, ""}, S6FriendRequest{32, "Eve", 0, 10, ""}};
    S6Friend f;
    f.friend_id = 8;
    f.name = "Bob";
    f.online = true;
    s.friends = {f};
    ui.text_inputs.friend_name = "   ";
    draw();
    EXPECT_EQ(command("ADD_FRIEND"), nullptr) << "a blank name locks the button";
    const std::vector<std::string_view> row = {"ACCEPT_FRIEND", "DECLINE_FRIEND", "WHISPER_UI", "PARTY_UI",
                                               "REMOVE_FRIEND"};
    EXPECT_EQ(commands(), row);
    EXPECT_EQ(std::get<UiArgWorldCommand>(command("ACCEPT_FRIEND")->action.args).value_a, 31u);
    EXPECT_EQ(std::get<UiArgWorldCommand>(command("REMOVE_FRIEND")->action.args).value_a, 8u);
    ASSERT_NE(focus_region(31), nullptr);

    ui.text_inputs.friend_name = " Zed ";
    draw();
    const ClickRegion* add = command("ADD_FRIEND");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(std::get<UiArgWorldCommand>(add->action.args).argument, "Zed");
    click(*add);
    EXPECT_TRUE(ui.text_inputs.friend_name.empty());
    const auto out = requests();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].s6_payload->friend_mail->command, "ADD_FRIEND");
    EXPECT_EQ(out[0].s6_payload->friend_mail->target, "Zed");
}

TEST_F(FriendsMailTest, ComposeSendsThroughItsButton) {
    ui.actions.friends_tab = 3;
    ui.text_inputs.mail_recipient = " \t";
    draw();
    EXPECT_EQ(command("SEND_MAIL"), nullptr);
    for (uint64_t field : {32u, 33u, 34u, 35u}) EXPECT_NE(focus_region(field), nullptr) << field;

    struct Case { bool online; };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.online);
        world = std::make_unique<WorldState>();
        world->clock = manual_clock(time);
        sent.reset();
        if (c.online) go_online();
        ui.text_inputs.mail_recipient = "Bob";
        ui.text_inputs.mail_subject.clear();
        ui.text_inputs.mail_body = "hi";
        ui.text_inputs.mail_zen = "0000000001";
        draw();
        const ClickRegion* send = command("SEND_MAIL");
        ASSERT_NE(send, nullptr);
        click(*send);
        EXPECT_EQ(ui.text_inputs.mail_recipient, "Bob");
        EXPECT_TRUE(ui.text_inputs.mail_subject.empty());
        EXPECT_TRUE(ui.text_inputs.mail_body.empty());
        EXPECT_TRUE(ui.text_inputs.mail_zen.empty());
        if (c.online) {
            const auto out = requests();
            ASSERT_EQ(out.size(), 1u);
            const S6FriendMail& m = *out[0].s6_payload->friend_mail;
            EXPECT_EQ(m.command, "SEND_MAIL");
            EXPECT_EQ(m.amount, 1);
            EXPECT_EQ(m.text_a, "ZO Dispatch");
        } else {
            ASSERT_TRUE(world->center_banner);
            EXPECT_EQ(world->center_banner->text, "ZO Mail dispatched.");
            EXPECT_FLOAT_EQ(world->center_banner->seconds_left, 3.2f);
            ASSERT_EQ(world->s6.social.inbox.size(), 1u) << "the offline world delivers the mail";
            EXPECT_EQ(world->s6.social.inbox[0].subject, "ZO Dispatch");
            EXPECT_EQ(world->s6.social.inbox[0].zen, 1);
        }
    }
}

TEST_F(FriendsMailTest, HostileTextsDrawBounded) {
    ui.actions.friends_tab = 1;
    S6MailMessage m = mail(1, std::string(1 << 20, 'S'));
    m.body = std::string(1 << 20, 'b');
    m.sender = std::string(1 << 20, 'n');
    m.zen = std::numeric_limits<int64_t>::min();
    world->s6.social.inbox = {m};
    ui.actions.selected_mail_id = 77;
    draw();
    EXPECT_LT(quads.size(), 4000u);
    ui.actions.friends_tab = 3;
    ui.focused_field = 34;
    ui.text_inputs.mail_body = std::string(1 << 20, 'w');
    draw();
    EXPECT_LT(quads.size(), 4000u);
}

TEST_F(FriendsMailTest, SteadyFrameDrawsTheSame) {
    ui.actions.friends_tab = 1;
    world->s6.social.inbox = {mail(1, "a", 5), mail(2, "b")};
    draw();
    const std::vector<UiQuad> first = quads;
    draw();
    EXPECT_TRUE(test::same_quads(first, quads));
}

// ---- notice cards ------------------------------------------------------------------------------

struct NoticeCardsTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.right_window = ui.left_window = WindowKind::Empty;
    }
    void push(uint8_t kind, float timer = 5.5f) {
        S6Notice n;
        n.title = "Friend";
        n.body = "Online";
        n.kind = kind;
        s6_push_toast(world->s6, n);
        world->s6.toasts.back().timer = timer;
    }
    // The card backgrounds: solid quads 52 px high with a 1 px border.
    std::vector<UiQuad> cards(float sw, float sh) {
        quads.clear();
        std::vector<UiRect> blockers;
        ui_panel_friend_notices(ui, quads, regions, blockers, sw, sh, *world, {});
        EXPECT_TRUE(regions.empty());
        EXPECT_TRUE(blockers.empty());
        std::vector<UiQuad> out;
        for (const UiQuad& q : quads)
            if (q.rect.z > 3.0f && q.rect.w == 52.0f && q.geom_params.y == 1.0f) out.push_back(q);
        return out;
    }
};

TEST_F(NoticeCardsTest, StackAndLimits) {
    for (int i = 0; i < 4; ++i) push(1);
    struct Case { float sw, sh; std::vector<float> tops; };
    const Case cases[] = {{1280, 720, {248, 306, 364}}, {1280, 400, {248, 306}}, {1280, 350, {248}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sh);
        const auto got = cards(c.sw, c.sh);
        ASSERT_EQ(got.size(), c.tops.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].rect.y, c.tops[i]);
            EXPECT_EQ(got[i].rect.x, c.sw - 336.0f);
            EXPECT_EQ(got[i].rect.z, 320.0f);
        }
    }
    ui.map_hud_rect = {1584, 250, 320, 158};
    auto got = cards(1920, 1080);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].rect, glm::vec4(1584, 414, 320, 52));
    ui.map_hud_rect = {1000, 600, 200, 158};
    got = cards(1280, 720);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].rect.y, 640.0f);  // clamped to max(720 - 80, 248)
}

TEST_F(NoticeCardsTest, AccentAndFade) {
    EXPECT_EQ(friend_notice_accent(7), glm::vec3(0.863f, 0.694f, 0.361f));
    EXPECT_EQ(friend_notice_accent(0), friend_notice_accent(7));
    EXPECT_EQ(friend_notice_accent(2), glm::vec3(0.95f, 0.28f, 0.3f));
    push(7, 5.0f);
    push(1, 0.275f);
    push(1, std::numeric_limits<float>::quiet_NaN());
    const auto got = cards(1280, 720);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FLOAT_EQ(got[0].color.a, 0.94f);
    EXPECT_FLOAT_EQ(got[1].color.a, 0.47f);
    EXPECT_EQ(got[2].color.a, 0.0f) << "a NaN timer counts as expired";
    EXPECT_FLOAT_EQ(got[0].border_color.r, 0.65f * 0.863f);
}

TEST_F(NoticeCardsTest, ShiftLeftOfARightDockedWindow) {
    push(1);
    ui.right_window = WindowKind::Inventory;
    const auto got = cards(1920, 1080);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rect.x, 1920.0f - 670.0f);
}

}  // namespace
}  // namespace zo
