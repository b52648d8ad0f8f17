// The fixture's stand-in for a window manager: it must close every message box a run shows.
#include <gtest/gtest.h>

#include "e2e/client_fixture.h"

namespace zo::e2e {
namespace {

TEST_F(ClientEndToEnd, ClosesASecondBoxThatReusesTheFirstBoxsWindowId) {
    const std::string first_title = std::string(kBoxTitlePrefix) + "Launch Error";
    const std::string second_title = std::string(kBoxTitlePrefix) + "Client Launch Error";
    WindowHandle first_id = 0;
    {
        auto first = open_client_window(*screen, first_title);
        ASSERT_TRUE(first) << error_text(first.error());
        first_id = (*first)->window;
        close_message_boxes();
        ASSERT_TRUE(close_requested(**first, 5s));
        close_message_boxes();  // still showing: neither counted nor lost again
    }
    const auto deadline = Clock::now() + 5s;
    while (!find_windows(*screen, first_title).empty() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(find_windows(*screen, first_title).empty());
    // Its connection gone, the next client of the X server gets the same ids, as the launcher's
    // box gets the engine's.
    auto second = open_client_window(*screen, second_title);
    ASSERT_TRUE(second) << error_text(second.error());
    ASSERT_EQ((*second)->window, first_id) << "the X server did not reuse the id; this case did not arise";
    close_message_boxes();
    EXPECT_TRUE(close_requested(**second, 5s)) << "the second box was left open";
    EXPECT_EQ(boxes, (std::vector<std::string>{first_title, second_title}));
}

}  // namespace
}  // namespace zo::e2e
