// Names as shown on a terminal: no byte of a name reaches it raw.
#include <gtest/gtest.h>

#include <string>

#include "platform/shown_text.h"

namespace {

struct Case {
    std::string bytes;
    const char* text;
    const char* json;
};

TEST(ShownText, EscapesEveryByteThatCouldActOnATerminal) {
    const Case cases[] = {
        {"horse.3ds", "horse.3ds", "horse.3ds"},
        {"a\r\nvertiko: b", "a\\x0d\\x0avertiko: b", "a\\u000d\\u000avertiko: b"},
        {"\033]0;T\007", "\\x1b]0;T\\x07", "\\u001b]0;T\\u0007"},
        {"\b\x7f\x9b\x96", "\\x08\\x7f\\x9b\\x96", "\\u0008\\u007f\\u009b\\u0096"},
        {"say \"x\\y\"", "say \\\"x\\\\y\\\"", "say \\\"x\\\\y\\\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::escapedText(c.bytes), c.text);
        EXPECT_EQ(platform::escapedText(c.bytes, true), c.json);
        EXPECT_EQ(platform::quotedText(c.bytes), std::string("\"") + c.text + "\"");
    }
}

TEST(ShownText, StopsAtTheLengthOrTheFirstNul) {
    const char name[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    EXPECT_EQ(platform::escapedText(name, sizeof name), "abcdef");
    EXPECT_EQ(platform::escapedText("ab\0cd", 5), "ab");
    EXPECT_EQ(platform::escapedText(nullptr, 4), "");
}

TEST(ShownText, TitlesAreValidUtf8WithoutControlCharacters) {
    const std::string unknown = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"horse.3ds", "horse.3ds"},
        {"ko\xC5\x88.3ds", "ko\xC5\x88.3ds"},                     // valid UTF-8 stays
        {"a\x96" "b", "a" + unknown + "b"},                          // a byte that starts nothing
        {"\x9B" "2J", unknown + "2J"},                              // C1 CSI as one byte
        {"\xC2\x9B" "2J", unknown + "2J"},                          // C1 CSI in UTF-8
        {"\033]0;T\007", unknown + "]0;T" + unknown},               // ESC and BEL
        {"a\r\nb\x7F", "a" + unknown + unknown + "b" + unknown},
        {"\xE2\x82", unknown + unknown},                            // a sequence cut short
        {"\xC0\xAF", unknown + unknown},                            // an overlong form
        {"\xF0\x9F\x90\x8E", "\xF0\x9F\x90\x8E"},                   // past the first plane
    };
    for (const auto& c : cases) EXPECT_EQ(platform::titleText(c.first), c.second) << platform::escapedText(c.first);
}

}  // namespace
