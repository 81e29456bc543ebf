// The console backend of the command-line tools: boxes are collected, windows never appear.
#include <gtest/gtest.h>

#include "platform/console/console.h"

namespace {

TEST(ConsoleBackend, CollectsBoxesInOrderAndHandsThemOverOnce) {
    // Collected boxes outlive a single test, so leftovers are dropped first; otherwise the count
    // of 2 below could come out too high.
    console::takeBoxes();
    EXPECT_EQ(MessageBoxA(nullptr, "first", "Error", MB_OK), IDOK);
    // With nobody there to ask, a yes/no question is answered with no.
    EXPECT_EQ(MessageBoxA(nullptr, "second?", "Chyba", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
    std::vector<console::Box> boxes = console::takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[1].caption, "Chyba");
    EXPECT_EQ(boxes[1].style, MB_YESNO | MB_ICONEXCLAMATION);
    EXPECT_TRUE(console::takeBoxes().empty());
}

TEST(ConsoleBackend, WindowingFailsPlainly) {
    WNDCLASSEXA windowClass = {};
    EXPECT_EQ(RegisterClassExA(&windowClass), 0);
    EXPECT_EQ(CreateWindowExA(0, "c", "t", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(wglCreateContext(nullptr), nullptr);
    DEVMODEA mode = {};
    // Any failure code will do; what matters is that the mode switch does not report success.
    EXPECT_NE(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(ConsoleBackend, CountersRunForward) {
    LARGE_INTEGER frequency, first, second;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // A tick is one nanosecond, 1,000,000,000 to the second.
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    // Equality is allowed, since both readings can fall within one tick.
    EXPECT_GE(second.QuadPart, first.QuadPart);
    EXPECT_GT(first.QuadPart, 0);
}

}  // namespace
