// The frame timer on both clocks, and the frame-rate step that feeds the camera and the shown
// rate.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scripted/scripted.h"
#include "view/frame_timer.h"

namespace {

// The scripted clocks are shared by the tests, so they are reset before each one.
class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override { scripted::reset(); }
};

TEST_F(FrameTimerTest, UsesTheCounterWhenThereIsOne) {
    // The clocks are set before the timer is built, since its constructor picks the clock and
    // takes the start. The millisecond clock gets a nonzero value so that an msStart of 0 shows it
    // was not used.
    scripted::setPerformanceFrequency(3000000);
    scripted::setPerformanceCounter(123456789);
    scripted::setMilliseconds(777);
    FrameTimer timer;
    EXPECT_TRUE(timer.highRes);
    EXPECT_EQ(timer.frequency.QuadPart, 3000000);
    EXPECT_EQ(timer.resolution, float(1.0 / 3000000.0));
    EXPECT_EQ(timer.counterStart.QuadPart, 123456789);
    EXPECT_EQ(timer.msStart, 0u);

    scripted::advancePerformanceCounter(50000);  // 1/60 s
    EXPECT_NEAR(timer.elapsed(), 1.0 / 60, 1e-7);
    EXPECT_NEAR(timer.elapsed(), 1.0 / 60, 1e-7) << "elapsed does not restart the interval";
    timer.reset();
    EXPECT_EQ(timer.counterStart.QuadPart, 123456789 + 50000);
    EXPECT_EQ(timer.elapsed(), 0.0);
    // From the restarted interval, 6000000 ticks at 3000000 a second are 2 s; without the reset
    // the earlier 50000 ticks would count too.
    scripted::advancePerformanceCounter(3000000 * 2);
    EXPECT_NEAR(timer.elapsed(), 2.0, 1e-6);
}

TEST_F(FrameTimerTest, FallsBackToTheMillisecondClock) {
    // A frequency of zero stands for a machine without a counter. The timer then counts 1000 ticks
    // a second, so 17 ticks make 0.017 s.
    scripted::setPerformanceFrequency(0);
    scripted::setPerformanceCounter(5000);
    scripted::setMilliseconds(1000);
    FrameTimer timer;
    EXPECT_FALSE(timer.highRes);
    EXPECT_EQ(timer.frequency.QuadPart, 1000);
    EXPECT_EQ(timer.resolution, 0.001f);
    EXPECT_EQ(timer.msStart, 1000u);
    EXPECT_EQ(timer.counterStart.QuadPart, 0);

    scripted::setMilliseconds(1017);
    EXPECT_NEAR(timer.elapsed(), 0.017, 1e-7);
    timer.reset();
    EXPECT_EQ(timer.msStart, 1017u);
    EXPECT_EQ(timer.elapsed(), 0.0);
}

TEST_F(FrameTimerTest, MillisecondClockWrapGivesTheSmallPeriod) {
    scripted::setPerformanceFrequency(0);
    // The first two starts wrap past zero: 0xFFFFFFF0 + 32 is 0x10, and the unsigned difference is
    // still 32. The third has just the top bit set, which a signed reading would take for
    // negative. The subtraction must come before any conversion to float, whose values near 2^32
    // lie 256 apart.
    const DWORD starts[] = {0xFFFFFFF0u, 0xFFFFFFFFu, 0x80000000u};
    for (DWORD start : starts) {
        scripted::setMilliseconds(start);
        FrameTimer timer;
        scripted::setMilliseconds(DWORD(start + 32));
        EXPECT_NEAR(timer.elapsed(), 0.032, 1e-7) << "start " << start;
    }
}

// The frame-rate fields of the viewer, at their initial values.
struct Rates {
    // step measures the period with a timer, while afterFrame passes a rate straight in, so the
    // threshold tests need no clock.
    float fps = 200.0f;
    float fpsTime = 0;
    float fpsFrames = 0;
    float shownFps = 0;
    void step(FrameTimer& timer) { frameRateStep(timer, fps, fpsTime, fpsFrames, shownFps); }
    void afterFrame(float frameFps) { updateShownFps(frameFps, fpsTime, fpsFrames, shownFps); }
};

TEST_F(FrameTimerTest, SteadySixtyFramesSetTheShownRateAboutFiveTimesASecond) {
    scripted::setPerformanceFrequency(600000);
    FrameTimer timer;
    Rates rates;
    std::vector<float> framesPerSetting;
    float lastFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        scripted::advancePerformanceCounter(10000);  // 1/60 s
        rates.step(timer);
        EXPECT_NEAR(rates.fps, 60.0f, 1e-3f);
        // A count of zero after a step means that the rate was just set and the sums cleared. The
        // frame that did it is no longer in the count, hence lastFrames + 1.
        if (rates.fpsFrames == 0) {
            framesPerSetting.push_back(lastFrames + 1);
            EXPECT_NEAR(rates.shownFps, 60.0f, 1e-3f);
        }
        lastFrames = rates.fpsFrames;
    }
    // Twelve periods of 1/60 s make 0.2 s, the window itself, so rounding decides whether the 12th
    // or the 13th frame passes it. Over 120 frames that gives 120 / 12 = 10 settings or 120 / 13,
    // rounded down to 9.
    EXPECT_GE(framesPerSetting.size(), 9u);
    EXPECT_LE(framesPerSetting.size(), 10u);
    for (float frames : framesPerSetting) {
        EXPECT_GE(frames, 12);
        EXPECT_LE(frames, 13);
    }
}

TEST_F(FrameTimerTest, ASlowFrameShowsItsOwnRateAndDiscardsTheRest) {
    Rates rates;
    for (int i = 0; i < 5; ++i) rates.afterFrame(100);
    ASSERT_EQ(rates.fpsFrames, 5);
    // The period of 0.1 s is over the slow threshold of 0.04 s, so the rate shown is 10 and not
    // the average of 6 frames in 0.15 s, which would be 40.
    rates.afterFrame(10);
    EXPECT_FLOAT_EQ(rates.shownFps, 10);
    EXPECT_EQ(rates.fpsTime, 0);
    EXPECT_EQ(rates.fpsFrames, 0);
}

TEST_F(FrameTimerTest, APeriodOfExactlyTheSlowThresholdIsAccumulated) {
    // The boundary is tested just if the float quotient equals the threshold to the last bit, so
    // this is asserted first.
    ASSERT_EQ(1.0f / 25.0f, 0.04f);
    Rates rates;
    rates.afterFrame(25);
    EXPECT_EQ(rates.fpsFrames, 1);
    EXPECT_EQ(rates.fpsTime, 0.04f);
    EXPECT_EQ(rates.shownFps, 0);

    rates.afterFrame(24.99f);  // just slower: shown at once
    EXPECT_FLOAT_EQ(rates.shownFps, 24.99f);
    EXPECT_EQ(rates.fpsFrames, 0);
}

TEST_F(FrameTimerTest, AnAccumulatedTimeOfExactlyTheWindowDoesNotYetSetTheRate) {
    Rates rates;
    rates.fpsTime = 0.2f - 0.03125f;  // exact: 1/32 is a multiple of the spacing near 0.2
    rates.fpsFrames = 4;
    ASSERT_EQ(rates.fpsTime + 0.03125f, 0.2f);
    // A rate of 32 has a period of exactly 0.03125 s, which brings the sum to the window without
    // passing it.
    rates.afterFrame(32);
    EXPECT_EQ(rates.fpsTime, 0.2f);
    EXPECT_EQ(rates.fpsFrames, 5);
    EXPECT_EQ(rates.shownFps, 0);

    // Another 0.01 s passes the window, and the rate becomes 6 frames over 0.21 s, about 28.6.
    rates.afterFrame(100);
    EXPECT_FLOAT_EQ(rates.shownFps, 6 / (0.2f + 0.01f));
    EXPECT_EQ(rates.fpsTime, 0);
    EXPECT_EQ(rates.fpsFrames, 0);
}

TEST_F(FrameTimerTest, AFramePeriodOfZeroIsAnInfiniteRateCountedWithZeroDuration) {
    scripted::setPerformanceFrequency(0);
    scripted::setMilliseconds(40);
    FrameTimer timer;
    Rates rates;
    rates.fpsTime = 0.1f;
    rates.fpsFrames = 3;
    // The elapsed time of 0 gives an infinite rate, whose reciprocal is again 0, so the frame is
    // counted and the summed time stays as it was.
    rates.step(timer);  // the clock has not moved
    EXPECT_TRUE(std::isinf(rates.fps));
    EXPECT_EQ(rates.fpsFrames, 4);
    EXPECT_EQ(rates.fpsTime, 0.1f);
    EXPECT_EQ(rates.shownFps, 0);
}

TEST_F(FrameTimerTest, TheStepRestartsTheTimerSoTheNextPeriodStartsThere) {
    scripted::setPerformanceFrequency(1000000);
    FrameTimer timer;
    scripted::advancePerformanceCounter(2500000);  // loading: 2.5 s
    Rates rates;
    rates.step(timer);
    EXPECT_FLOAT_EQ(rates.fps, 0.4f);
    EXPECT_FLOAT_EQ(rates.shownFps, 0.4f);
    // The new period is 20000 / 1000000 = 0.02 s, a rate of 50. Had the step not restarted the
    // timer, it would be 2.52 s and the rate about 0.4.
    scripted::advancePerformanceCounter(20000);
    rates.step(timer);
    EXPECT_FLOAT_EQ(rates.fps, 50);
}

}  // namespace
