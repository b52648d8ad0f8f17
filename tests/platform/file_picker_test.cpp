// The open-file dialog's answer and the Linux dialog's argument vector.
#include "platform/file_picker.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

TEST(FilePicker, PathIsTheBufferTextUpToTheFirstNul) {
    const std::u16string full(kOpenFileNameUnits, u'a');  // the whole buffer, no NUL at all
    struct Case {
        std::u16string buffer;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {full, std::string(kOpenFileNameUnits, 'a')},
        {std::u16string(u"C:\\crest.png\0junk", 17), "C:\\crest.png"},
        {std::u16string(kOpenFileNameUnits, u'\0'), std::nullopt},  // nothing chosen
        {u"", std::nullopt},
        {u"\u00e9\U0001F600.png", "\xC3\xA9\xF0\x9F\x98\x80.png"},  // a pair becomes one character
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},  // a lone surrogate: U+FFFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffer.size());
        EXPECT_EQ(dialog_buffer_path(c.buffer), c.path);
    }
}

TEST(FilePicker, ZenityGetsEachFilterAsOneArgument) {
    OpenFileRequest request;
    request.title = "Pick; $(rm -rf /)";
    request.filters = {{"Images (*.png;*.gif)", {"*.png", "*.gif"}}, {"All Files (*.*)", {"*.*"}}};
    EXPECT_EQ(zenity_arguments(request),
              (std::vector<std::string>{"--file-selection", "--title=Pick; $(rm -rf /)",
                                        "--file-filter=Images (*.png;*.gif) | *.png *.gif",
                                        "--file-filter=All Files (*.*) | *.*"}));
}

}  // namespace
}  // namespace zo
