/*
 * Checks TracePaths against cases worked out by hand: where findTrigger starts a trace, where
 * silence sits in each channel's band, that degenerate sizes empty both paths, how far or NaN
 * samples are held or skipped, and how the densest trace is spaced. Each test turns plain channel
 * vectors into an AudioBuffer with blockOf, runs TracePaths::build into two juce::Path objects,
 * and compares their elements with expected lists from DisplayTestSupport. PrintTo lets failures
 * show each case by its name.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DisplayTestSupport.h"
#include "TracePaths.h"

using namespace DisplayTestSupport;

namespace
{
constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
constexpr auto inf = std::numeric_limits<float>::infinity();

// Copies the first numSamples of every vector, so each vector must hold at least that many;
// NothingToDrawTest passes 16-sample vectors with numSamples of 0 or 16.
juce::AudioBuffer<float> blockOf (const Channels& channels, int numSamples)
{
    juce::AudioBuffer<float> block ((int) channels.size(), numSamples);

    for (size_t c = 0; c < channels.size(); ++c)
        block.copyFrom ((int) c, 0, channels[c].data(), numSamples);

    return block;
}

//==============================================================================
struct TriggerCase
{
    const char* name;
    std::vector<float> samples;
    int trigger;
};

void PrintTo (const TriggerCase& c, std::ostream* os) { *os << c.name; }

// The table fixes the rule: a sample below zero followed by one that is not below zero (NaN counts
// as not below) marks the trigger at the later index, and with no such pair the trigger is 0.
// Negative zero is not below zero, so { -0.0, 0.5 } gives 0, while { -0.5, -0.0 } gives 1.
const TriggerCase triggerCases[] = {
    { "NoSamples",                        {},                                  0 },
    { "OneSample",                        { -0.5f },                           0 },
    { "MinusHalfThenZero",                { -0.5f, 0.0f },                     1 },
    { "ZeroThenPositive",                 { 0.0f, 0.3f },                      0 },
    { "NeverBelowZero",                   { 0.0f, 0.3f, 0.9f, 0.0f },          0 },
    { "AlwaysBelowZero",                  { -0.1f, -0.9f, -0.2f },             0 },
    { "FirstOfSeveralCrossings",          { 0.3f, -0.2f, -0.1f, 0.4f, -0.3f, 0.6f }, 3 },
    { "OnTheLastSample",                  { 0.1f, -0.2f, -0.1f, 0.2f },        3 },
    { "NotANumberAfterANegative",         { -0.5f, nan, 0.5f },                1 },
    { "NotANumberBeforeANegative",        { nan, -0.5f, 0.5f },                2 },
    { "NotANumberThenPositive",           { nan, 0.5f },                       0 },
    { "NegativeZeroIsNotBelowZero",       { -0.0f, 0.5f },                     0 },
    { "NegativeThenNegativeZeroCrosses",  { -0.5f, -0.0f },                    1 },
    { "MinusThenPlusInfinityCrosses",     { -inf, inf },                       1 },
};

struct TriggerTest : ::testing::TestWithParam<TriggerCase> {};

TEST_P (TriggerTest, FindsTheFirstRisingZeroCrossing)
{
    const auto& c = GetParam();
    EXPECT_EQ (TracePaths::findTrigger (c.samples.data(), (int) c.samples.size()), c.trigger);
}

// Case names become test names, so each must be unique and a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P (Cases, TriggerTest, ::testing::ValuesIn (triggerCases),
                          [] (const auto& tested) { return std::string (tested.param.name); });

//==============================================================================
struct MiddleCase
{
    // Worked numbers: one channel at height 401 centres on 401 / 2 = 200.5; two or three channels
    // get bands of 200 pixels, centred on 100; at height 1, two channels get bands of 0 pixels,
    // centred on 0.
    int numChannels, height;
    float middle;
};

class BandMiddleTest : public ::testing::TestWithParam<MiddleCase> {};

TEST_P (BandMiddleTest, SilenceLiesOnTheBandsMiddle)
{
    const auto& c = GetParam();
    // Three samples at width 550 give points at x 0, 0 and 550, because the first two points share
    // x 0.
    const auto block = blockOf (Channels ((size_t) c.numChannels, std::vector<float> (3, 0.0f)), 3);
    juce::Path first, second;

    TracePaths::build (block, 550, c.height, 1.0f, 1.0f, first, second);

    const auto flat = trace ({ { 0, c.middle }, { 0, c.middle }, { 550, c.middle } });
    EXPECT_EQ (elementsOf (first), flat);
    // Only the first two channels are drawn, and a single channel leaves the second path empty.
    EXPECT_EQ (elementsOf (second), c.numChannels > 1 ? flat : std::vector<PathElement> {});
}

// One channel takes the whole height; two or more take half of it in whole pixels.
INSTANTIATE_TEST_SUITE_P (Cases, BandMiddleTest, ::testing::Values (MiddleCase { 1, 401, 200.5f },
                                                                    MiddleCase { 2, 401, 100.0f },
                                                                    MiddleCase { 3, 401, 100.0f },
                                                                    MiddleCase { 1, 1, 0.5f },
                                                                    MiddleCase { 2, 1, 0.0f }),
                          [] (const auto& tested)
                          {
                              return std::to_string (tested.param.numChannels) + "Channels"
                                   + std::to_string (tested.param.height) + "PixelsHigh";
                          });

//==============================================================================
struct NothingToDrawCase
{
    const char* name;
    int numChannels, numSamples, width, height;
};

void PrintTo (const NothingToDrawCase& c, std::ostream* os) { *os << c.name; }

class NothingToDrawTest : public ::testing::TestWithParam<NothingToDrawCase> {};

TEST_P (NothingToDrawTest, LeavesBothPathsEmpty)
{
    const auto& c = GetParam();
    const auto block = blockOf (Channels ((size_t) c.numChannels, std::vector<float> (16, 0.5f)), c.numSamples);

    // Paths left from an earlier tick must not survive.
    juce::Path first, second;
    // The rectangles stand for paths left over from an earlier tick, so an empty result shows that
    // build clears its outputs rather than only appending to them.
    first.addRectangle (0, 0, 10, 10);
    second.addRectangle (0, 0, 10, 10);

    TracePaths::build (block, c.width, c.height, 1.0f, 1.0f, first, second);

    EXPECT_TRUE (first.isEmpty());
    EXPECT_TRUE (elementsOf (first).empty());
    EXPECT_TRUE (elementsOf (second).empty());
}

INSTANTIATE_TEST_SUITE_P (Cases, NothingToDrawTest,
                          ::testing::Values (NothingToDrawCase { "NoChannels", 0, 16, 550, 350 },
                                             NothingToDrawCase { "NoSamples", 2, 0, 550, 350 },
                                             NothingToDrawCase { "NoWidth", 2, 16, 0, 350 },
                                             NothingToDrawCase { "NoHeight", 2, 16, 550, 0 },
                                             NothingToDrawCase { "NegativeSize", 1, 16, -5, -5 }),
                          [] (const auto& tested) { return std::string (tested.param.name); });

//==============================================================================
struct GapCase
{
    const char* name;
    std::vector<float> samples;
    float gain;
    std::vector<PathElement> trace;
};

void PrintTo (const GapCase& c, std::ostream* os) { *os << c.name; }

constexpr auto start = juce::Path::Iterator::startNewSubPath;
constexpr auto line = juce::Path::Iterator::lineTo;

// Five points across a width of 6 lie at x = 0, 0, 2, 4 and 6; the band's middle is 175.
// No case has a rising crossing, so every trace starts at the first sample. Points beyond a
// million pixels either way are held there.
constexpr auto far = 1.0e6f;

// y is 175 minus sample times gain times 175: 0.25 at gain 5 gives -43.75, 1000 at gain 5 gives
// -874825 and stays, while 10000 at gain 5 or 5800 at gain 1 lands past a million and is held at
// ±far. A NaN point is dropped and the next drawable point starts a new sub-path. 3.0e38 times 5
// overflows to infinity and is held like inf. All NaN leaves the path empty.
const GapCase gapCases[] = {
    { "AllDrawable", { 0.0f, 0.5f, 0.75f, 0.25f, -0.5f }, 1.0f,
      { { start, 0, 175 }, { line, 0, 87.5f }, { line, 2, 43.75f }, { line, 4, 131.25f }, { line, 6, 262.5f } } },
    { "NotANumberInTheMiddle", { 0.0f, 0.5f, nan, 0.25f, -0.5f }, 1.0f,
      { { start, 0, 175 }, { line, 0, 87.5f }, { start, 4, 131.25f }, { line, 6, 262.5f } } },
    { "InfinityAtTheStart", { inf, 0.5f, 0.75f, 0.25f, -0.5f }, 1.0f,
      { { start, 0, -far }, { line, 0, 87.5f }, { line, 2, 43.75f }, { line, 4, 131.25f }, { line, 6, 262.5f } } },
    { "MinusInfinityAtTheEnd", { 0.0f, 0.5f, 0.75f, 0.25f, -inf }, 1.0f,
      { { start, 0, 175 }, { line, 0, 87.5f }, { line, 2, 43.75f }, { line, 4, 131.25f }, { line, 6, far } } },
    { "HugeSamples", { 1.0e30f, 3.0e38f, 0.25f, -1.0e30f, -0.5f }, 5.0f,
      { { start, 0, -far }, { line, 0, -far }, { line, 2, -43.75f }, { line, 4, far }, { line, 6, 612.5f } } },
    { "FarButDrawableWithTheLargestGain", { 1000.0f, 0.25f, 0.0f, -0.5f, -1000.0f }, 5.0f,
      { { start, 0, -874825.0f }, { line, 0, -43.75f }, { line, 2, 175 }, { line, 4, 612.5f }, { line, 6, 875175.0f } } },
    { "TooFarWithTheLargestGain", { 10000.0f, 0.25f, 0.0f, -0.5f, -10000.0f }, 5.0f,
      { { start, 0, -far }, { line, 0, -43.75f }, { line, 2, 175 }, { line, 4, 612.5f }, { line, 6, far } } },
    { "JustPastTheBoundAtUnitGain", { 5800.0f, 0.25f, 0.0f, -0.5f, -5800.0f }, 1.0f,
      { { start, 0, -far }, { line, 0, 131.25f }, { line, 2, 175 }, { line, 4, 262.5f }, { line, 6, far } } },
    { "InfinitiesBetweenNotANumbers", { nan, inf, nan, -inf, -inf }, 1.0f,
      { { start, 0, -far }, { start, 4, far }, { line, 6, far } } },
    { "NothingButNotANumbers", { nan, nan, nan, nan, nan }, 1.0f, {} },
};

class GapTest : public ::testing::TestWithParam<GapCase> {};

TEST_P (GapTest, HoldsFarPointsToTheBoundAndLeavesOutNotANumbers)
{
    const auto& c = GetParam();
    const auto block = blockOf ({ c.samples }, (int) c.samples.size());
    juce::Path first, second;

    // One channel at height 350 puts the band's middle at 175, and width 6 gives the even x steps
    // of 2.
    TracePaths::build (block, 6, 350, c.gain, 1.0f, first, second);

    EXPECT_EQ (elementsOf (first), c.trace);
}

INSTANTIATE_TEST_SUITE_P (Cases, GapTest, ::testing::ValuesIn (gapCases),
                          [] (const auto& tested) { return std::string (tested.param.name); });

//==============================================================================
TEST (TracePaths, LongestTraceSpansTheWidthInEvenSteps)
{
    // The benchmark's worst case: timeScale 5 at 550 pixels allows 2750 points.
    const auto block = blockOf ({ std::vector<float> (4000, 0.25f), std::vector<float> (4000, -0.25f) }, 4000);
    juce::Path first, second;

    // Gain 1 keeps y at middle minus sample times the band's half height; timeScale 5 is the sixth
    // argument, which caps the 4000 samples at 2750 points.
    TracePaths::build (block, 550, 350, 1.0f, 5.0f, first, second);

    for (const auto* path : { &first, &second })
    {
        const auto elements = elementsOf (*path);
        ASSERT_EQ (elements.size(), 2750u);
        EXPECT_EQ (elements[0].type, juce::Path::Iterator::startNewSubPath);
        EXPECT_EQ (elements[1].x, 0.0f);
        EXPECT_EQ (elements.back().x, 550.0f);

        // Elements 0 and 1 both sit at x 0, so the remaining 2748 steps span 550 pixels.
        const auto step = 550.0f / 2748.0f;

        for (size_t k = 2; k < elements.size(); ++k)
        {
            ASSERT_EQ (elements[k].type, juce::Path::Iterator::lineTo);
            ASSERT_NEAR (elements[k].x - elements[k - 1].x, step, 1.0e-4f) << "point " << k;
        }
    }

    // Two channels at height 350 get bands of 175 pixels, centred on 87.5: 0.25 gives 87.5 −
    // 21.875 = 65.625 and −0.25 gives 109.375. The second path is thus drawn in its own band's
    // coordinates, not offset below the first.
    EXPECT_EQ (elementsOf (first)[5].y, 65.625f);
    EXPECT_EQ (elementsOf (second)[5].y, 109.375f);
}
} // namespace
