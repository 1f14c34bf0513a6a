#include "support/AllocationCounter.h"
#include "support/CaptureFixture.h"

#include <gtest/gtest.h>

namespace
{
long allocationsWhileProcessing (CaptureFixture& f, juce::AudioBuffer<float>& block, int blocks)
{
    juce::MidiBuffer midi;
    AllocationCounter::ScopedCount counter;

    for (int i = 0; i < blocks; ++i)
        f.processor.processBlock (block, midi);

    return counter.count();
}

TEST (AllocationCounter, SeesAllocations)
{
    AllocationCounter::ScopedCount counter;
    juce::AudioBuffer<float> buffer (2, 1000);
    EXPECT_GT (counter.count(), 0);
}

// Steady state: the same channel count block after block, through the wrap and a full FIFO.
TEST (Allocations, NoneWhileTheChannelCountStaysTheSame)
{
    for (auto channels : { 1, 2 })
    {
        for (auto samples : { 1, 256, 4096 })
        {
            CaptureFixture f (channels);
            auto block = CaptureFixture::block (channels, samples);
            f.process (block);

            EXPECT_EQ (allocationsWhileProcessing (f, block, 200), 0) << channels << "x" << samples;
        }
    }
}

TEST (Allocations, NoneWhenTheChannelCountDropsOrReturnsWithinTheStorage)
{
    CaptureFixture f (2);
    auto mono = CaptureFixture::block (1, 256);
    auto stereo = CaptureFixture::block (2, 256);
    auto none = CaptureFixture::block (0, 256);

    EXPECT_EQ (allocationsWhileProcessing (f, mono, 1), 0);
    EXPECT_EQ (allocationsWhileProcessing (f, none, 1), 0);
    EXPECT_EQ (allocationsWhileProcessing (f, stereo, 1), 0);
}

TEST (Allocations, PreparingAgainWithTheSameChannelsAllocatesNothing)
{
    CaptureFixture f (2);
    AllocationCounter::ScopedCount counter;
    f.processor.prepareToPlay (44100.0, 1024);
    EXPECT_EQ (counter.count(), 0);
}
}
