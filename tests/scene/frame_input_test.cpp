// One frame's input: keys down from the key table and, when kept, the quick taps; keys that act
// once written back to the table; the pointer and its wheel and clicks as the frame began.
#include <gtest/gtest.h>

#include "state/globals.h"
#include "view/frame_input.h"

namespace {

// GoogleTest builds a new fixture for each test, so the key tables start at zero every time. An
// input writes consumed keys and taken actions back to the table and record, so these must outlive
// it.
class FrameInputTest : public ::testing::Test {
protected:
    unsigned char table[256] = {};
    bool tapped[256] = {};
    MouseRecord record;
};

TEST_F(FrameInputTest, AKeyIsDownWhenHeldOrTappedWithTapsKept) {
    struct Case {
        bool held;
        bool tapped;
        bool tapsKept;
        bool down;
    };
    // The columns are held, tapped, taps kept, down. A held key is down in any case, and a tap
    // counts just when taps are kept: {false, true, false} is up, {false, true, true} is down.
    const Case cases[] = {
        {false, false, true, false}, {true, false, true, true},  {false, true, true, true},
        {true, true, true, true},    {false, true, false, false}, {true, true, false, true},
        {true, false, false, true},
    };
    for (const Case& c : cases) {
        table['E'] = c.held ? 1 : 0;
        tapped['E'] = c.tapped;
        // A null tap array means that taps are not kept. The input is built anew for each case
        // because it takes the keys at construction.
        FrameInput input(table, c.tapsKept ? tapped : nullptr, record);
        SCOPED_TRACE(testing::Message() << "held " << c.held << ", tapped " << c.tapped
                                        << ", taps kept " << c.tapsKept);
        EXPECT_EQ(c.down, input.down('E'));
        EXPECT_FALSE(input.down('F')) << "another key";
    }
}

TEST_F(FrameInputTest, AConsumedKeyIsUpInTheInputAndInTheTableAndOthersStay) {
    table['L'] = 1;
    table[VK_UP] = 1;
    FrameInput input(table, nullptr, record);
    EXPECT_TRUE(input.consume('L'));
    EXPECT_FALSE(input.down('L'));
    EXPECT_EQ(0, table['L']) << "the next frame sees the key up until its next key-down";
    EXPECT_FALSE(input.consume('L')) << "acts once";
    EXPECT_TRUE(input.down(VK_UP));
    EXPECT_EQ(1, table[VK_UP]);
}

TEST_F(FrameInputTest, ATappedKeyIsConsumedOnceAndNeverSetInTheTable) {
    tapped[VK_SPACE] = true;
    FrameInput input(table, tapped, record);
    EXPECT_TRUE(input.consume(VK_SPACE));
    EXPECT_FALSE(input.consume(VK_SPACE));
    // A 1 written here would read as a held key in the next frame's input, although the tap is
    // already over.
    EXPECT_EQ(0, table[VK_SPACE]);
}

TEST_F(FrameInputTest, MessagesAfterTheInputWasTakenWaitForTheNextFrame) {
    record.x = 10;
    record.y = 20;
    record.wheel = 120;
    FrameInput input(table, nullptr, record);
    // These writes come after construction, so the old values below show that the input holds
    // copies and does not look at the table or record again.
    table['P'] = 1;
    record.x = 99;
    record.wheel = 240;
    EXPECT_FALSE(input.down('P'));
    EXPECT_EQ(10, input.pointerX());
    EXPECT_EQ(20, input.pointerY());
    EXPECT_EQ(120, input.wheel());
}

TEST_F(FrameInputTest, TakenWheelTurnsAndMiddleClicksAreGoneHereAndInTheRecord) {
    record.x = 5;
    record.wheel = -240;
    record.middleClicks = 2;
    FrameInput input(table, nullptr, record);
    // Clearing the input alone would not do: the next input built from the record would find the
    // same turns and clicks and act on them twice.
    input.takePointerActions();
    EXPECT_EQ(0, input.wheel());
    EXPECT_EQ(0, input.middleClicks());
    EXPECT_EQ(0, record.wheel);
    EXPECT_EQ(0, record.middleClicks);
    EXPECT_EQ(5, record.x) << "the position stays";
    EXPECT_EQ(5, input.pointerX());
}

TEST_F(FrameInputTest, AnInputOfNothingHasNoKeyDownAndOutOfRangeKeysAreUp) {
    // A default input has no table or record to write back to, so consuming and taking must work
    // without them.
    FrameInput nothing;
    EXPECT_FALSE(nothing.down('R'));
    EXPECT_FALSE(nothing.consume('R'));
    nothing.takePointerActions();
    EXPECT_EQ(0, nothing.wheel());
    // Code 255 is the last valid one. It is set so that a -1 wrapped to a byte would land on it
    // and wrongly read as down.
    table[255] = 1;
    FrameInput input(table, nullptr, record);
    EXPECT_TRUE(input.down(255));
    EXPECT_FALSE(input.down(-1));
    EXPECT_FALSE(input.down(256));
    EXPECT_FALSE(input.consume(256));
}

}  // namespace
