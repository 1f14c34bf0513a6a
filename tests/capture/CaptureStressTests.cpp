#include "support/CaptureFixture.h"
#include "display/OscilloscopeProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
constexpr int counterWrap = 1 << 22;

std::chrono::milliseconds runTime()
{
    const auto* seconds = std::getenv ("VEMORIN_STRESS_SECONDS");
    return std::chrono::milliseconds (seconds != nullptr ? (int) (std::atof (seconds) * 1000.0) : 3000);
}

/** The host's audio thread: blocks of any size whose channel count wanders, each sample a
    running counter so the reader can tell order from disorder.
*/
void runAudio (VemorinProcessor& processor, const std::atomic<bool>& stop, std::atomic<long>& blocks)
{
    const int channelPattern[] = { 2, 2, 2, 2, 0, 1, 1, 2, 3, 3, 2, 1 };
    juce::AudioBuffer<float> block (3, 1024);
    juce::MidiBuffer midi;
    juce::Random random (1);
    int counter = 1;

    for (long n = 0; ! stop.load(); ++n)
    {
        const auto channels = channelPattern[(size_t) (n / 50) % std::size (channelPattern)];
        const auto samples = random.nextInt (1025);

        for (int i = 0; i < samples; ++i, counter = counter % counterWrap + 1)
            for (int c = 0; c < 3; ++c)
                block.setSample (c, i, (float) counter);

        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, samples);
        processor.processBlock (view, midi);
        blocks.fetch_add (1);

        // Far faster than any real callback rate, but a host's audio thread does pause.
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
}

/** Frames come out in the order they went in: ignoring silence (zeroed by a reshape or a
    preparation), each channel's counter only rises, but for its wrap.
*/
::testing::AssertionResult inOrder (const juce::AudioBuffer<float>& pulled)
{
    for (int c = 0; c < pulled.getNumChannels(); ++c)
    {
        float previous = 0.0f;

        for (int i = 0; i < pulled.getNumSamples(); ++i)
        {
            const auto v = pulled.getSample (c, i);

            if (v == 0.0f)
                continue;

            if (v < 1.0f || v > (float) counterWrap)
                return ::testing::AssertionFailure() << "foreign value " << v << " at " << i;

            if (previous != 0.0f && v <= previous && ! (previous > counterWrap / 2 && v < counterWrap / 2))
                return ::testing::AssertionFailure() << "channel " << c << " went back from " << previous << " to " << v;

            previous = v;
        }
    }

    return ::testing::AssertionSuccess();
}

class CaptureStress : public ::testing::TestWithParam<int> {};

// Audio, preparation and the display's reads all at once, on real threads: under
// ThreadSanitizer this must report nothing, and the frames must come out in order.
TEST_P (CaptureStress, AudioPreparationAndReaderRunTogether)
{
    CaptureFixture f (GetParam());
    OscilloscopeComponent view (f.processor);
    view.setSize (550, 350);
    juce::Image image (juce::Image::ARGB, 550, 350, true, juce::SoftwareImageType());

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, preparations { 0 };

    std::thread audio (runAudio, std::ref (f.processor), std::cref (stop), std::ref (blocks));
    std::thread preparer ([&]
    {
        while (! stop.load())
        {
            f.processor.prepareToPlay (48000.0, 1024);
            preparations.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (7));
        }
    });

    // Runs at least the set time, and on until every thread has done enough to matter: a
    // loaded machine or a sanitizer slows them all, which must not read as a fault.
    constexpr long enoughBlocks = 1000, enoughPreparations = 10, enoughPulls = 100;
    const auto start = std::chrono::steady_clock::now();
    const auto minimumEnd = start + runTime();
    const auto deadline = start + std::chrono::minutes (2);
    long pulls = 0, successfulPulls = 0;

    const auto enoughDone = [&]
    {
        return blocks.load() >= enoughBlocks && preparations.load() >= enoughPreparations
            && successfulPulls >= enoughPulls;
    };

    for (auto now = start; now < deadline && (now < minimumEnd || ! enoughDone()); now = std::chrono::steady_clock::now())
    {
        juce::AudioBuffer<float> pulled;

        if (f.processor.pullCapture (pulled))
        {
            ++successfulPulls;
            EXPECT_TRUE (inOrder (pulled));
        }

        OscilloscopeProbe::tick (view);

        if (++pulls % 16 == 0)
        {
            juce::Graphics g (image);
            view.paintEntireComponent (g, false);
        }

        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }

    stop = true;
    audio.join();
    preparer.join();

    EXPECT_GE (blocks.load(), enoughBlocks);
    EXPECT_GE (preparations.load(), enoughPreparations);
    EXPECT_GE (successfulPulls, enoughPulls) << "the reader is starved (" << pulls << " tries)";
}

INSTANTIATE_TEST_SUITE_P (Layouts, CaptureStress, ::testing::Values (1, 2),
                          [] (const auto& testInfo) { return testInfo.param == 1 ? "Mono" : "Stereo"; });
}
