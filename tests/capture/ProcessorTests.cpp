/*
 * Tests VemorinProcessor's capture path case by case through CaptureFixture, which prepares the
 * processor, feeds it marked blocks and reads back ring positions and slots. processBlock stores
 * each block's frames in captureBuffer, a ring of captureSize frames whose read and write
 * positions live in captureFifo. pullCapture copies the ready frames out and frees them. The tests
 * cover construction and preparation, where frames land around the ring and which frames are
 * dropped when room runs out, reshaping when a block's channel count differs from the storage, and
 * that the host's audio, MIDI and floating-point mode come back untouched.
 */
#include "support/CaptureFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <xmmintrin.h>

namespace
{
// The ring cases below take this to be 48000; a full fifo holds 47999 frames, one fewer than the
// ring.
constexpr int ringSize = VemorinProcessor::captureSize;

TEST (ProcessorConstruction, StartsUnpreparedWithDisabledStereoBuses)
{
    VemorinProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");

    for (auto isInput : { true, false })
    {
        const auto* bus = processor.getBus (isInput, 0);
        // Both buses start disabled even though their default and last layouts are stereo. So the
        // processor reports no input channels and has no capture storage until it is prepared.
        EXPECT_FALSE (bus->isEnabled());
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_EQ (bus->getLastEnabledLayout(), juce::AudioChannelSet::stereo());
    }

    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.captureBuffer.getNumChannels(), 0);
    EXPECT_EQ (processor.captureBuffer.getNumSamples(), 0);
    // The fifo already has its full size at construction, while the buffer stays empty until
    // preparation.
    EXPECT_EQ (processor.captureFifo.getTotalSize(), ringSize);
    EXPECT_EQ (processor.captureFifo.getNumReady(), 0);
}

TEST (ProcessorPreparation, SizesClearsAndEmptiesWhateverWasCaptured)
{
    for (auto channels : { 1, 2 })
    {
        CaptureFixture f (channels);
        ASSERT_EQ (f.processor.captureBuffer.getNumChannels(), channels);
        ASSERT_EQ (f.processor.captureBuffer.getNumSamples(), ringSize);
        EXPECT_TRUE (f.processor.captureBuffer.hasBeenCleared());

        f.process (channels, 1000);
        ASSERT_EQ (f.processor.captureFifo.getNumReady(), 1000);

        // Preparing again at another rate and block size must empty the fifo, reset both positions
        // to zero and clear the slots the 1000 frames filled.
        f.processor.releaseResources();
        f.processor.prepareToPlay (96000.0, 64);

        EXPECT_EQ (f.processor.captureFifo.getNumReady(), 0);
        EXPECT_EQ (f.writePosition(), 0);
        EXPECT_EQ (f.readPosition(), 0);
        EXPECT_TRUE (f.processor.captureBuffer.hasBeenCleared());
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (f.slot (c, i), 0.0f);
    }
}

TEST (ProcessorPreparation, WithoutInputChannelsLetsTheBlocksSizeTheCapture)
{
    // Preparing with zero input channels still gives a ring of captureSize frames, just with no
    // channels; the first mono block then adds its channel.
    CaptureFixture f (0);
    EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), 0);
    EXPECT_EQ (f.processor.captureBuffer.getNumSamples(), ringSize);

    f.process (1, 64);
    ASSERT_EQ (f.processor.captureBuffer.getNumChannels(), 1);
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 64);
    EXPECT_EQ (f.slot (0, 63), CaptureFixture::marker (0, 63));
}

TEST (ProcessorCapture, BlocksBeforeTheFirstPreparationStoreNothing)
{
    VemorinProcessor processor;
    // The play configuration is set but prepareToPlay is never called, so blocks of 0, 1 and 2
    // channels must store nothing and leave the ring unallocated.
    processor.setPlayConfigDetails (1, 1, 48000.0, 512);

    for (auto channels : { 0, 1, 2 })
    {
        auto block = CaptureFixture::block (channels, 512);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    EXPECT_EQ (processor.captureFifo.getNumReady(), 0);
    EXPECT_EQ (processor.captureBuffer.getNumSamples(), 0);
}

// Where frames land in the ring, from a given read and write position.
struct RingCase
{
    const char* name;
    int writeBefore, readBefore, blockSize;
    int stored, writeAfter;
};

class RingCases : public ::testing::TestWithParam<RingCase> {};

TEST_P (RingCases, StoresWhatFitsInOrderAndDropsTheNewest)
{
    const auto& rc = GetParam();
    CaptureFixture f;

    // A first block of writeBefore frames, then freeing readBefore of them, puts both positions
    // where the case needs them before the block under test.
    f.process (1, rc.writeBefore, -rc.writeBefore);
    f.processor.captureFifo.finishedRead (rc.readBefore);
    ASSERT_EQ (f.writePosition(), rc.writeBefore % ringSize);
    ASSERT_EQ (f.readPosition(), rc.readBefore);

    const auto readyBefore = f.processor.captureFifo.getNumReady();
    f.process (1, rc.blockSize);

    EXPECT_EQ (f.writePosition(), rc.writeAfter);
    EXPECT_EQ (f.readPosition(), rc.readBefore);
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), readyBefore + rc.stored);

    // The stored frames must run on from the old write position, wrapping at the ring's end, and
    // must be the block's first frames; anything that did not fit was the block's newest frames.
    for (int i = 0; i < rc.stored; ++i)
        ASSERT_EQ (f.slot (0, (rc.writeBefore + i) % ringSize), CaptureFixture::marker (0, i)) << "frame " << i;
}

// Room is 47999 minus the ready count. In WrapsInTwoPieces, 47890 frames are ready, which leaves
// room for 109, so all 16 fit: 10 go to slots 47990 to 47999 and 6 go to slots 0 to 5, leaving the
// write position at 6. In EndOfTheRing, 46990 are ready and 1009 fit, so 1000 frames carry the
// write position to 48000, which wraps to 0.
INSTANTIATE_TEST_SUITE_P (Ring, RingCases, ::testing::Values (
    RingCase { "FirstBlockOfTheRingSizeDropsItsLastFrame", 0, 0, 48000, 47999, 47999 },
    RingCase { "FullFifoDropsTheWholeBlock", 47999, 0, 512, 0, 47999 },
    RingCase { "TooLittleRoomStoresWhatFits", 100, 0, 47950, 47899, 47999 },
    RingCase { "WrapsInTwoPieces", 47990, 100, 16, 16, 6 },
    RingCase { "EndOfTheRingWrapsTheWritePositionToZero", 47000, 10, 1000, 1000, 0 },
    RingCase { "EmptyBlockStoresNothing", 300, 0, 0, 0, 300 },
    RingCase { "BlockLargerThanTheRing", 0, 0, 100000, 47999, 47999 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (ProcessorCapture, StereoBlockAfterMonoPreparationZeroesReadyFramesAndKeepsPositions)
{
    CaptureFixture f (1);
    f.process (1, 300);

    // The two-channel block reshapes the mono storage. The 300 frames still ready become zeros in
    // both channels, and both positions stay put, so the new frames land at slot 300.
    f.process (2, 10);

    ASSERT_EQ (f.processor.captureBuffer.getNumChannels(), 2);
    ASSERT_EQ (f.processor.captureBuffer.getNumSamples(), ringSize);
    EXPECT_EQ (f.readPosition(), 0);
    EXPECT_EQ (f.writePosition(), 310);

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (f.slot (c, i), 0.0f);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ (f.slot (c, 300 + i), CaptureFixture::marker (c, i));
    }
}

TEST (ProcessorCapture, ChannelCountFollowsTheBlocksBothWays)
{
    CaptureFixture f (2);

    // The channel count follows each block up or down, down to none, while the ring length stays
    // at captureSize.
    for (auto channels : { 1, 2, 3, 1, 0, 2 })
    {
        f.process (channels, 64);
        EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), channels);
        EXPECT_EQ (f.processor.captureBuffer.getNumSamples(), ringSize);
    }
}

TEST (ProcessorCapture, BlockWithoutChannelsCountsFramesWithoutSamples)
{
    CaptureFixture f (1);
    // With no channels the fifo still counts the 256 frames, and a pull returns them as a
    // zero-channel buffer of that length and frees them.
    f.process (0, 256);

    EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), 0);
    EXPECT_TRUE (f.processor.captureBuffer.hasBeenCleared());
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 256);

    juce::AudioBuffer<float> pulled;
    ASSERT_TRUE (f.processor.pullCapture (pulled));
    EXPECT_EQ (pulled.getNumChannels(), 0);
    EXPECT_EQ (pulled.getNumSamples(), 256);
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 0);
}

TEST (ProcessorCapture, FlaggedClearBlockOverwritesOldSamplesWithZeros)
{
    CaptureFixture f (1);
    // Filling the fifo to its 47999-frame limit and pulling it all leaves the write position at
    // 47999. The silent block's 100 frames then land on slot 47999 and on slots 0 to 98.
    f.process (1, 47999);

    juce::AudioBuffer<float> pulled;
    ASSERT_TRUE (f.processor.pullCapture (pulled));

    // The next frames land on slots that still hold the old, non-zero samples.
    juce::AudioBuffer<float> silent (1, 100);
    // clear() flags the buffer as cleared; the capture must still write the zeros into the slots
    // rather than skip a block flagged this way.
    silent.clear();
    f.process (silent);

    ASSERT_TRUE (f.processor.pullCapture (pulled));
    ASSERT_EQ (pulled.getNumSamples(), 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (pulled.getSample (0, i), 0.0f);
}

TEST (ProcessorCapture, PullReadsAcrossTheWrapInOrderAndFreesTheSlots)
{
    CaptureFixture f (2);
    // After 47990 frames are written and 47980 of them freed, the write position is 47990 and the
    // read position is 47980. The next 20 frames, marked from 47990 so the count runs on, fill
    // slots 47990 to 47999 and 0 to 9, so the pull returns 30 frames and leaves the read position
    // at 10.
    f.process (2, 47990);
    f.processor.captureFifo.finishedRead (47980);
    f.process (2, 20, 47990);

    juce::AudioBuffer<float> pulled;
    ASSERT_TRUE (f.processor.pullCapture (pulled));

    ASSERT_EQ (pulled.getNumChannels(), 2);
    ASSERT_EQ (pulled.getNumSamples(), 30);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ (pulled.getSample (c, i), CaptureFixture::marker (c, 47980 + i)) << c << " " << i;

    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 0);
    EXPECT_EQ (f.readPosition(), 10);

    // A pull with nothing ready still succeeds and gives zero samples.
    ASSERT_TRUE (f.processor.pullCapture (pulled));
    EXPECT_EQ (pulled.getNumSamples(), 0);
}

TEST (ProcessorCapture, PullBeforeAnyPreparationReadsNothing)
{
    VemorinProcessor processor;
    juce::AudioBuffer<float> pulled (2, 10);

    // Before any preparation a pull still succeeds, but it resizes the destination to nothing,
    // dropping its two channels of ten samples.
    ASSERT_TRUE (processor.pullCapture (pulled));
    EXPECT_EQ (pulled.getNumChannels(), 0);
    EXPECT_EQ (pulled.getNumSamples(), 0);
}

// The host's audio must come back bit for bit, whatever it holds and whether it fit or not.
TEST (ProcessorPassThrough, LeavesEveryBlockBitIdentical)
{
    // The special values fill the first seven samples of every 97; the rest are random values
    // between -1 and 1.
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min(),
                               -1.0e-40f, 1.0e30f, -0.0f };

    for (auto channels : { 0, 1, 2, 3 })
    {
        // The preparation is for one or two channels, so 0-channel and 3-channel blocks differ
        // from the storage, and the 96001-frame blocks overflow the ring.
        CaptureFixture f (juce::jmax (1, juce::jmin (2, channels)));
        juce::Random random (channels);

        for (auto samples : { 0, 1, 64, 4096, 48000, 96001 })
        {
            juce::AudioBuffer<float> block (channels, samples);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < samples; ++i)
                    block.setSample (c, i, i % 97 < 7 ? specials[i % 97] : random.nextFloat() * 2.0f - 1.0f);

            juce::AudioBuffer<float> original (block);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
            f.processor.processBlock (block, midi);

            // The MIDI buffer must also come back with its one event.
            EXPECT_EQ (midi.getNumEvents(), 1);
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ (std::memcmp (block.getReadPointer (c), original.getReadPointer (c),
                                        sizeof (float) * (size_t) samples), 0)
                    << channels << " channels, " << samples << " samples, channel " << c;
        }
    }
}

// Flushing denormals is the block's own business: the caller's floating-point mode, with
// flush-to-zero and denormals-are-zero off or on, must come back as it went in.
TEST (ProcessorPassThrough, LeavesTheCallersDenormalModeAsItFound)
{
    // These are the MXCSR flush-to-zero and denormals-are-zero bits.
    constexpr unsigned flushToZero = 0x8000, denormalsAreZero = 0x0040;
    const auto saved = _mm_getcsr();

    for (auto mode : { 0u, flushToZero, denormalsAreZero, flushToZero | denormalsAreZero })
    {
        CaptureFixture f (1);

        // Each kind of block: one captured as it is, one that reshapes the capture first.
        for (auto channels : { 1, 2 })
        {
            auto block = CaptureFixture::block (channels, 64);
            // Only the two bits under test change; the rest of the saved control word is kept, and
            // it is restored right after the block so no mode leaks into later checks.
            _mm_setcsr ((saved & ~(flushToZero | denormalsAreZero)) | mode);
            f.process (block);
            const auto after = _mm_getcsr() & (flushToZero | denormalsAreZero);
            _mm_setcsr (saved);

            EXPECT_EQ (after, mode) << channels << " channels";
        }

        // By the end, the stereo block has reshaped the mono capture.
        EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), 2);
    }
}

TEST (ProcessorCapture, CapturesSpecialValuesAsTheyCame)
{
    CaptureFixture f (1);
    const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             1.0e30f, -0.0f };
    juce::AudioBuffer<float> block (1, 4);
    for (int i = 0; i < 4; ++i)
        block.setSample (0, i, values[i]);
    f.process (block);

    juce::AudioBuffer<float> pulled;
    ASSERT_TRUE (f.processor.pullCapture (pulled));
    // NaN never equals itself and -0.0 equals 0.0, so those two values are checked with isnan and
    // signbit instead of equality.
    EXPECT_TRUE (std::isnan (pulled.getSample (0, 0)));
    EXPECT_EQ (pulled.getSample (0, 1), values[1]);
    EXPECT_EQ (pulled.getSample (0, 2), values[2]);
    EXPECT_TRUE (std::signbit (pulled.getSample (0, 3)));
}
}
