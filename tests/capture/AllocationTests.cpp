/*
 * Checks that capture allocates nothing on the audio thread in steady state or when a block's
 * channel count stays within storage already held. It also checks that refused allocations during
 * preparation or a reshape throw nothing, keep the ring's channels and length consistent, and let
 * capture resume. allocationsWhileProcessing counts allocations over a run of blocks;
 * ScopedFailure marks where memory is refused.
 */
#include "support/AllocationCounter.h"
#include "support/CaptureFixture.h"

#include <gtest/gtest.h>

#include <ostream>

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

// Guards the tests below: a zero count means something only if the counter registers a plain
// buffer's allocation.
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
            // One block first, so only the blocks after it are counted.
            f.process (block);

            // Nothing drains here, so 200 blocks of 256 frames (51200) overrun the 48000-frame
            // ring and reach the full-ring path; 1-frame blocks never fill it.
            EXPECT_EQ (allocationsWhileProcessing (f, block, 200), 0) << channels << "x" << samples;
        }
    }
}

TEST (Allocations, NoneWhenTheChannelCountDropsOrReturnsWithinTheStorage)
{
    CaptureFixture f (2);
    auto mono = CaptureFixture::block (1, 256);
    auto stereo = CaptureFixture::block (2, 256);
    // A zero-channel block is a reshape too, to zero channels within the two-channel storage.
    auto none = CaptureFixture::block (0, 256);

    EXPECT_EQ (allocationsWhileProcessing (f, mono, 1), 0);
    EXPECT_EQ (allocationsWhileProcessing (f, none, 1), 0);
    EXPECT_EQ (allocationsWhileProcessing (f, stereo, 1), 0);
}

TEST (Allocations, PreparingAgainWithTheSameChannelsAllocatesNothing)
{
    CaptureFixture f (2);
    AllocationCounter::ScopedCount counter;
    // Same channels and ring length, so the resize is skipped and only the clear and FIFO reset
    // run.
    f.processor.prepareToPlay (44100.0, 1024);
    EXPECT_EQ (counter.count(), 0);
}
}

namespace
{
// Without memory a preparation or a reshape must neither throw into the host nor leave a
// capture whose channel count and storage disagree, and capture resumes once memory is back.
TEST (OutOfMemory, FirstPreparationFailsAndTheBlocksSizeTheCaptureLater)
{
    VemorinProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    {
        AllocationCounter::ScopedFailure noMemory;
        EXPECT_NO_THROW (processor.prepareToPlay (48000.0, 512));
    }
    // The failed resize leaves the default empty buffer, yet prepared is already set, so later
    // blocks may size it.
    EXPECT_EQ (processor.captureBuffer.getNumChannels(), 0);
    EXPECT_EQ (processor.captureFifo.getNumReady(), 0);

    auto block = CaptureFixture::block (2, 64);
    juce::MidiBuffer midi;
    {
        AllocationCounter::ScopedFailure noMemory;
        EXPECT_NO_THROW (processor.processBlock (block, midi));
    }
    EXPECT_EQ (processor.captureBuffer.getNumChannels(), 0);
    EXPECT_EQ (processor.captureFifo.getNumReady(), 0);

    // Memory is back and storageChannels is 0, so the reshape allocates two channels and this
    // 64-frame block is stored.
    processor.processBlock (block, midi);
    ASSERT_EQ (processor.captureBuffer.getNumChannels(), 2);
    ASSERT_EQ (processor.captureBuffer.getNumSamples(), VemorinProcessor::captureSize);
    EXPECT_EQ (processor.captureFifo.getNumReady(), 64);
    EXPECT_EQ (processor.captureBuffer.getSample (1, 63), CaptureFixture::marker (1, 63));
}

TEST (OutOfMemory, PreparationForMoreChannelsKeepsTheOldCaptureWhole)
{
    CaptureFixture f (1);
    f.process (1, 100);
    f.processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    {
        AllocationCounter::ScopedFailure noMemory;
        EXPECT_NO_THROW (f.processor.prepareToPlay (48000.0, 512));
    }

    // The failed preparation keeps the mono ring at full length, but still clears it and resets
    // the FIFO.
    EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), 1);
    EXPECT_EQ (f.processor.captureBuffer.getNumSamples(), VemorinProcessor::captureSize);
    EXPECT_TRUE (f.processor.captureBuffer.hasBeenCleared());
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 0);

    juce::AudioBuffer<float> pulled;
    // This stereo block reshapes on the audio thread, where the allocation now succeeds.
    f.process (2, 10);
    ASSERT_TRUE (f.processor.pullCapture (pulled));
    ASSERT_EQ (pulled.getNumChannels(), 2);
    ASSERT_EQ (pulled.getNumSamples(), 10);
    EXPECT_EQ (pulled.getSample (1, 9), CaptureFixture::marker (1, 9));
}

// A block whose channel storage cannot be had on the audio thread is dropped alone: the
// capture keeps its channels and frames, and the next block that fits in memory is stored.
struct ReshapeFailureCase
{
    const char* name;
    int channels, samples;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo (const ReshapeFailureCase& rc, std::ostream* os) { *os << rc.name; }

class ReshapeWithoutMemory : public ::testing::TestWithParam<ReshapeFailureCase> {};

TEST_P (ReshapeWithoutMemory, DropsOnlyThatBlock)
{
    const auto& rc = GetParam();
    CaptureFixture f (1);
    f.process (1, 100);
    auto refused = CaptureFixture::block (rc.channels, rc.samples, 100);
    {
        AllocationCounter::ScopedFailure noMemory;
        EXPECT_NO_THROW (f.process (refused));
    }
    EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), 1);
    EXPECT_EQ (f.processor.captureBuffer.getNumSamples(), VemorinProcessor::captureSize);
    // The refused block added nothing: only the 100 earlier frames are ready.
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 100);

    f.process (2, 50, 100);
    ASSERT_EQ (f.processor.captureBuffer.getNumChannels(), 2);
    // The reshape kept the FIFO's indices, so the 50 new frames follow the 100 earlier ones and
    // the last lands in slot 149.
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 150);
    EXPECT_EQ (f.slot (1, 149), CaptureFixture::marker (1, 149));
}

// Both cases need more channels than the mono storage holds, so the refused block cannot reuse it.
INSTANTIATE_TEST_SUITE_P (OutOfMemory, ReshapeWithoutMemory, ::testing::Values (
    ReshapeFailureCase { "TheSameBlockFitsLater", 2, 50 },
    ReshapeFailureCase { "ManyChannelsThenAStereoBlock", 64, 16 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
}
