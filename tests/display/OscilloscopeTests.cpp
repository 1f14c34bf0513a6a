#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DisplayTestSupport.h"
#include "OscilloscopeProbe.h"

using namespace DisplayTestSupport;

namespace
{
constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
constexpr auto inf = std::numeric_limits<float>::infinity();

/** A view of the given size on a real processor, counting the repaints it asks for. */
struct ViewUnderTest
{
    ViewUnderTest (VemorinProcessor& processor, int width, int height)
        : view (processor)
    {
        view.setSize (width, height);
        view.setVisible (true);
        view.setCachedComponentImage (new RepaintCounter (repaints));
        repaints = 0;
    }

    void tick() { OscilloscopeProbe::tick (view); }
    std::vector<PathElement> first() const  { return elementsOf (OscilloscopeProbe::firstTrace (view)); }
    std::vector<PathElement> second() const { return elementsOf (OscilloscopeProbe::secondTrace (view)); }
    bool isMono() const { return OscilloscopeProbe::isMono (view); }

    int repaints = 0;   // declared first: the view's cached image counts into it until the end
    OscilloscopeComponent view;
};

//==============================================================================
struct TickCase
{
    const char* name;
    int preparedChannels;       // as the host prepared the processor
    Channels frames;            // the blocks fed, one vector per channel
    int channellessFrames;      // frames fed in blocks without channels instead
    int width, height;
    float gain, timeScale;
    bool repaints, isMono;
    std::vector<PathElement> first, second;
    Channels drawnFirst = {};   // fed and ticked first: what the tick under test must replace
};

void PrintTo (const TickCase& c, std::ostream* os) { *os << c.name; }

/** A level trace of `numPoints` points, spaced as the view spaces them: two at x = 0, then
    even steps out to `width`.
*/
std::vector<PathElement> levelTrace (int numPoints, float width, float y)
{
    std::vector<PathElement> elements { { juce::Path::Iterator::startNewSubPath, 0.0f, y } };

    for (int k = 1; k < numPoints; ++k)
        elements.push_back ({ juce::Path::Iterator::lineTo, (float) (k - 1) * width / (float) (numPoints - 2), y });

    return elements;
}

// Mono bands have their middle at 175 (h = 350), stereo bands at 87.5. Samples are chosen so
// every coordinate is exact in single precision.
const TickCase tickCases[] = {
    { "OneFrameGivesOnlyAStartPoint", 1, { { 0.5f } }, 0, 550, 350, 1.0f, 1.0f, true, true,
      trace ({ { 0, 87.5f } }), {} },
    { "CrossingOnTheLastSampleGivesOnlyAStartPoint", 1, { { 0.25f, -0.5f, -0.25f, 0.75f } }, 0, 550, 350, 1.0f, 1.0f, true, true,
      trace ({ { 0, 43.75f } }), {} },
    { "MinusHalfThenZeroIsACrossing", 1, { { 0.5f, -0.5f, 0.0f, 0.25f, 0.75f } }, 0, 550, 350, 1.0f, 1.0f, true, true,
      trace ({ { 0, 175 }, { 0, 131.25f }, { 550, 43.75f } }), {} },
    { "ZeroThenPositiveIsNoCrossing", 1, { { 0.0f, 0.25f, 0.5f } }, 0, 550, 350, 1.0f, 1.0f, true, true,
      trace ({ { 0, 175 }, { 0, 131.25f }, { 550, 87.5f } }), {} },
    { "NotANumberAfterANegativeSampleIsACrossing", 1, { { 0.25f, -0.5f, nan, 0.5f, -0.25f } }, 0, 550, 350, 1.0f, 1.0f, true, true,
      trace ({ { 0, 87.5f }, { 550, 218.75f } }), {} },   // the crossing itself cannot be drawn
    { "TimeScaleTimesWidthBelowOneDrawsOnlyTheStart", 1, { { 0.5f, 0.25f, 0.0f } }, 0, 5, 350, 1.0f, 0.1f, true, true,
      trace ({ { 0, 87.5f } }), {} },
    { "TimeScaleTimesWidthBelowTwoDrawsOnlyTheStart", 1, { { 0.5f, 0.25f, 0.0f } }, 0, 15, 350, 1.0f, 0.1f, true, true,
      trace ({ { 0, 87.5f } }), {} },
    { "TwoPointsEndAtTheRightEdge", 1, { { 0.5f, 0.25f, 0.0f } }, 0, 20, 350, 1.0f, 0.1f, true, true,
      trace ({ { 0, 87.5f }, { 20, 131.25f } }), {} },
    { "ThreePointsLieAtZeroZeroAndWidth", 1, { { 1.0f, 0.0f, -1.0f } }, 0, 550, 350, 1.0f, 1.0f, true, true,
      trace ({ { 0, 0 }, { 0, 175 }, { 550, 350 } }), {} },
    { "DrawLimitCapsThePointsAndSpacesThemByKMinusOne", 1,
      { { 0.5f, 0.25f, 0.0f, -0.25f, -0.5f, -0.75f, -1.0f, -1.0f } }, 0, 4, 350, 1.0f, 1.0f, true, true,
      trace ({ { 0, 87.5f }, { 0, 131.25f }, { 2, 175 }, { 4, 218.75f } }), {} },
    // 0.7f x 550 is exactly 385 in single precision, but 384.99999 in double.
    { "DrawLimitIsTakenInSinglePrecision", 1, { std::vector<float> (400, 0.25f) }, 0, 550, 350, 1.0f, 0.7f, true, true,
      levelTrace (385, 550, 131.25f), {} },
    { "GainIsNotClampedToTheBand", 1, { { 0.75f, 0.0f, -0.75f } }, 0, 550, 350, 2.0f, 1.0f, true, true,
      trace ({ { 0, -87.5f }, { 0, 175 }, { 550, 437.5f } }), {} },
    { "StereoTriggersOnChannelZeroWithItsMiddleAt87_5", 2, { { 0.0f, 0.0f, 0.0f }, { 0.5f, -0.5f, 1.0f } }, 0, 550, 350, 1.0f, 1.0f, true, false,
      trace ({ { 0, 87.5f }, { 0, 87.5f }, { 550, 87.5f } }),
      trace ({ { 0, 43.75f }, { 0, 131.25f }, { 550, 0 } }) },
    { "StereoAtAnOddHeightKeepsItsMiddleAt87_5", 2, { { 0.0f, 0.0f, 0.0f }, { 0.5f, -0.5f, 1.0f } }, 0, 550, 351, 1.0f, 1.0f, true, false,
      trace ({ { 0, 87.5f }, { 0, 87.5f }, { 550, 87.5f } }),
      trace ({ { 0, 43.75f }, { 0, 131.25f }, { 550, 0 } }) },
    { "ThreeChannelsDrawTheFirstTwo", 2,
      { { -0.5f, 0.0f, 0.5f, 1.0f }, { 0.25f, 0.5f, 0.75f, 1.0f }, { 0.9f, 0.9f, 0.9f, 0.9f } }, 0, 550, 350, 1.0f, 1.0f, true, false,
      trace ({ { 0, 87.5f }, { 0, 43.75f }, { 550, 0 } }),
      trace ({ { 0, 43.75f }, { 0, 21.875f }, { 550, 0 } }) },
    { "FramesWithoutChannelsClearTheMonoTraces", 1, {}, 256, 550, 350, 1.0f, 1.0f, true, false, {}, {},
      { { 1.0f, 0.0f, -1.0f } } },
    { "NoWidthDrawsNothingAndAsksNoRepaint", 1, { { 0.5f, 0.25f, 0.0f } }, 0, 0, 350, 1.0f, 1.0f, false, false, {}, {} },
    { "NoHeightDrawsNothingAndAsksNoRepaint", 1, { { 0.5f, 0.25f, 0.0f } }, 0, 550, 0, 1.0f, 1.0f, false, false, {}, {} },
};

struct TickTest : ::testing::TestWithParam<TickCase> {};

TEST_P (TickTest, DrainsTheCaptureAndRebuildsTheTraces)
{
    const auto& c = GetParam();
    auto processor = makePreparedProcessor (c.preparedChannels);
    ViewUnderTest v (*processor, c.width, c.height);
    v.view.gain = c.gain;
    v.view.timeScale = c.timeScale;

    if (! c.drawnFirst.empty())
    {
        feed (*processor, c.drawnFirst);
        v.tick();

        // The row must expect something else, or a tick that left the view alone would pass.
        ASSERT_NE (v.first(), c.first);
        ASSERT_NE (v.isMono(), c.isMono);
        v.repaints = 0;
    }

    if (c.frames.empty())
        feed (*processor, {}, c.channellessFrames);
    else
        feed (*processor, c.frames);

    v.tick();

    EXPECT_EQ (processor->captureFifo.getNumReady(), 0);
    EXPECT_EQ (v.repaints, c.repaints ? 1 : 0);
    EXPECT_EQ (v.isMono(), c.isMono);
    EXPECT_EQ (v.first(), c.first);
    EXPECT_EQ (v.second(), c.second);
}

INSTANTIATE_TEST_SUITE_P (Cases, TickTest, ::testing::ValuesIn (tickCases),
                          [] (const auto& tested) { return std::string (tested.param.name); });

//==============================================================================
TEST (OscilloscopeTick, NothingNewKeepsTheTracesAndAsksNoRepaint)
{
    auto processor = makePreparedProcessor (1);
    ViewUnderTest v (*processor, 550, 350);

    feed (*processor, { { 1.0f, 0.0f, -1.0f } });
    v.tick();
    const auto built = v.first();
    ASSERT_EQ (built.size(), 3u);

    // New slider values alone rebuild nothing.
    v.view.gain = 5.0f;
    v.view.timeScale = 0.1f;
    v.repaints = 0;
    v.tick();

    EXPECT_EQ (v.first(), built);
    EXPECT_TRUE (v.second().empty());
    EXPECT_TRUE (v.isMono());
    EXPECT_EQ (v.repaints, 0);
}

TEST (OscilloscopeTick, ViewWithoutSizeStillDrainsTheCaptureAndClearsItsTraces)
{
    auto processor = makePreparedProcessor (2);
    ViewUnderTest v (*processor, 550, 350);

    feed (*processor, { { 0.5f, 0.25f, 0.0f }, { 0.5f, 0.25f, 0.0f } });
    v.tick();
    ASSERT_FALSE (v.first().empty());

    v.view.setSize (0, 0);
    v.repaints = 0;
    feed (*processor, { { 0.5f, 0.25f, 0.0f }, { 0.5f, 0.25f, 0.0f } });
    v.tick();

    EXPECT_EQ (processor->captureFifo.getNumReady(), 0);
    EXPECT_TRUE (v.first().empty());
    EXPECT_TRUE (v.second().empty());
    EXPECT_EQ (v.repaints, 0);
}

TEST (OscilloscopeTick, ResizedAsksOneRepaintAndKeepsTheTraces)
{
    auto processor = makePreparedProcessor (1);
    ViewUnderTest v (*processor, 550, 350);
    feed (*processor, { { 1.0f, 0.0f, -1.0f } });
    v.tick();
    const auto built = v.first();

    for (const auto size : { juce::Point<int> (200, 100), juce::Point<int> (0, 0) })
    {
        // setSize() tells the cached image itself; count only what resized() asks for.
        v.view.setSize (size.x, size.y);
        v.repaints = 0;
        v.view.resized();

        EXPECT_EQ (v.repaints, 1);
        EXPECT_EQ (v.first(), built);
        EXPECT_TRUE (v.isMono());
    }
}

TEST (OscilloscopeTick, FirstTickDrawsTheOldestFramesOfAFullCapture)
{
    // The host has been playing with no view open: the capture filled up and dropped the rest.
    constexpr int played = 60000, capacity = VemorinProcessor::captureSize - 1, firstCrossing = 1001;
    std::vector<float> left ((size_t) played), right ((size_t) played);

    for (int i = 0; i < played; ++i)
    {
        // Below zero until the first crossing, then ramps whose every value names its frame;
        // frames the capture has no room for are all 0.75, so drawing any of them would show.
        left[(size_t) i]  = i < firstCrossing ? -0.5f : i < capacity ? (float) (i - firstCrossing) / 100000.0f : 0.75f;
        right[(size_t) i] = i < capacity ? (float) -i / 100000.0f : 0.75f;
    }

    auto processor = makePreparedProcessor (2);
    feed (*processor, { left, right });
    ASSERT_EQ (processor->captureFifo.getNumReady(), capacity);

    ViewUnderTest v (*processor, 550, 350);
    v.tick();

    EXPECT_EQ (processor->captureFifo.getNumReady(), 0);
    EXPECT_FALSE (v.isMono());

    const auto first = v.first(), second = v.second();
    ASSERT_EQ (first.size(), 550u);
    ASSERT_EQ (second.size(), 550u);

    for (size_t k = 0; k < first.size(); ++k)
    {
        const auto frame = (size_t) firstCrossing + k;
        EXPECT_FLOAT_EQ (first[k].y, 87.5f - left[frame] * 87.5f) << "point " << k;
        EXPECT_FLOAT_EQ (second[k].y, 87.5f - right[frame] * 87.5f) << "point " << k;
    }

    EXPECT_EQ (first.back().x, 550.0f);
}

//==============================================================================
// Painting, read back pixel by pixel from the framework's software renderer.

enum class Ink { black, grey, green, yellow };

struct Probe
{
    int x, y;
    Ink ink;
    float coverage;   // grey only: how much of the pixel the grid lines cover
};

/** Grid lines are one pixel wide and centred on their coordinate, so a line on a whole
    number covers two pixels by half each, and the divider, drawn twice, three quarters.
*/
::testing::AssertionResult hasInk (const juce::Image& image, const Probe& probe)
{
    const auto pixel = image.getPixelAt (probe.x, probe.y);
    const auto r = pixel.getRed(), g = pixel.getGreen(), b = pixel.getBlue();
    const auto near = [] (int value, int expected) { return std::abs (value - expected) <= 6; };

    const auto matches = [&]
    {
        switch (probe.ink)
        {
            case Ink::black:  return pixel.getARGB() == 0xff000000;
            case Ink::grey:   return r == g && g == b && near (r, juce::roundToInt (128.0f * probe.coverage));
            case Ink::green:  return near (r, 0) && near (g, 0x80) && near (b, 0);
            case Ink::yellow: return near (r, 0xff) && near (g, 0xff) && near (b, 0);
        }
        return false;
    }();

    if (matches && pixel.getAlpha() == 0xff)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << probe.x << ", " << probe.y << ") is "
                                         << pixel.toDisplayString (true) << ", expected ink "
                                         << (int) probe.ink << " at coverage " << probe.coverage;
}

juce::Image render (OscilloscopeComponent& view)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    view.paintEntireComponent (g, false);
    return image;
}

bool isGreenish (juce::Colour c)  { return c.getGreen() > 0x20 && c.getRed() * 4 < c.getGreen() && c.getBlue() * 4 < c.getGreen(); }
bool isYellowish (juce::Colour c) { return c.getRed() > 0x20 && c.getGreen() > 0x20 && c.getBlue() * 4 < c.getRed(); }

int countPixels (const juce::Image& image, juce::Rectangle<int> area, bool (*matches) (juce::Colour))
{
    auto count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += matches (image.getPixelAt (x, y)) ? 1 : 0;

    return count;
}

// Probes in a column clear of vertical lines (x = 27) find the horizontal lines, and probes in
// a row clear of horizontal lines (y = 20) find the vertical ones at 0, 55, ..., 495.00003, 550.
const std::vector<Probe> verticalLines {
    { 0, 20, Ink::grey, 0.5f }, { 27, 20, Ink::black, 0 },
    { 54, 20, Ink::grey, 0.5f }, { 55, 20, Ink::grey, 0.5f }, { 56, 20, Ink::black, 0 },
    { 274, 20, Ink::grey, 0.5f }, { 275, 20, Ink::grey, 0.5f },
    { 494, 20, Ink::grey, 0.5f }, { 495, 20, Ink::grey, 0.5f }, { 496, 20, Ink::black, 0 },
    { 549, 20, Ink::grey, 0.5f },
};

struct PaintCase
{
    const char* name;
    int channels;          // 0: painted before any tick
    float sample;          // every sample fed
    std::vector<Probe> probes;
    int height = 350;
};

void PrintTo (const PaintCase& c, std::ostream* os) { *os << c.name; }

const PaintCase paintCases[] = {
    { "BeforeAnyTickShowsTheStereoGridAndNoTrace", 0, 0.0f, {
        { 27, 0, Ink::grey, 0.5f }, { 27, 1, Ink::black, 0 },
        { 27, 43, Ink::grey, 0.75f }, { 27, 44, Ink::grey, 0.25f },
        { 27, 87, Ink::grey, 1.0f },
        { 27, 130, Ink::grey, 0.25f }, { 27, 131, Ink::grey, 0.75f },
        { 27, 173, Ink::black, 0 }, { 27, 174, Ink::grey, 0.75f }, { 27, 175, Ink::grey, 0.75f }, { 27, 176, Ink::black, 0 },
        { 27, 218, Ink::grey, 0.75f }, { 27, 219, Ink::grey, 0.25f },
        { 27, 262, Ink::grey, 1.0f },
        { 27, 305, Ink::grey, 0.25f }, { 27, 306, Ink::grey, 0.75f },
        { 27, 348, Ink::black, 0 }, { 27, 349, Ink::grey, 0.5f } } },
    { "MonoShowsFiveLinesAndTheGreenTraceAtTheMiddle", 1, 0.0f, {
        { 27, 0, Ink::grey, 0.5f }, { 27, 43, Ink::black, 0 }, { 27, 87, Ink::grey, 1.0f },
        { 27, 173, Ink::black, 0 }, { 27, 174, Ink::green, 0 }, { 27, 175, Ink::green, 0 }, { 27, 176, Ink::black, 0 },
        { 400, 174, Ink::green, 0 }, { 400, 175, Ink::green, 0 },
        { 27, 218, Ink::black, 0 }, { 27, 262, Ink::grey, 1.0f }, { 27, 349, Ink::grey, 0.5f } } },
    { "StereoShowsTenLinesWithTheYellowTraceInTheLowerBand", 2, 0.0f, {
        { 27, 0, Ink::grey, 0.5f }, { 27, 43, Ink::grey, 0.75f },
        { 27, 87, Ink::green, 0 }, { 400, 87, Ink::green, 0 },
        { 27, 174, Ink::grey, 0.75f }, { 27, 175, Ink::grey, 0.75f },
        { 27, 218, Ink::grey, 0.75f },
        { 27, 262, Ink::yellow, 0 }, { 400, 262, Ink::yellow, 0 },
        { 27, 306, Ink::grey, 0.75f }, { 27, 349, Ink::grey, 0.5f } } },
    // The upper band keeps its 175 whole pixels; the lower one takes the remaining 176, with
    // lines at 175, 219, 263, 307 and 351, and the second trace moves down by 175.
    { "StereoAtAnOddHeightGivesTheLowerBandTheOddPixel", 2, 0.0f, {
        { 27, 0, Ink::grey, 0.5f }, { 27, 43, Ink::grey, 0.75f }, { 27, 44, Ink::grey, 0.25f },
        { 27, 87, Ink::green, 0 }, { 400, 87, Ink::green, 0 },
        { 27, 130, Ink::grey, 0.25f }, { 27, 131, Ink::grey, 0.75f },
        { 27, 173, Ink::black, 0 }, { 27, 174, Ink::grey, 0.75f }, { 27, 175, Ink::grey, 0.75f }, { 27, 176, Ink::black, 0 },
        { 27, 217, Ink::black, 0 }, { 27, 218, Ink::grey, 0.5f }, { 27, 219, Ink::grey, 0.5f }, { 27, 220, Ink::black, 0 },
        { 27, 262, Ink::yellow, 0 }, { 400, 262, Ink::yellow, 0 },
        { 27, 305, Ink::black, 0 }, { 27, 306, Ink::grey, 0.5f }, { 27, 307, Ink::grey, 0.5f }, { 27, 308, Ink::black, 0 },
        { 27, 349, Ink::black, 0 }, { 27, 350, Ink::grey, 0.5f } }, 351 },
};

struct PaintTest : ::testing::TestWithParam<PaintCase> {};

TEST_P (PaintTest, DrawsBackgroundGridAndTraces)
{
    const auto& c = GetParam();
    auto processor = makePreparedProcessor (juce::jmax (1, c.channels));
    OscilloscopeComponent view (*processor);
    view.setSize (550, c.height);

    if (c.channels > 0)
    {
        feed (*processor, Channels ((size_t) c.channels, std::vector<float> (600, c.sample)));
        OscilloscopeProbe::tick (view);
    }

    const auto image = render (view);

    for (const auto& probe : c.probes)
        EXPECT_TRUE (hasInk (image, probe));

    for (const auto& probe : verticalLines)
        EXPECT_TRUE (hasInk (image, probe));

    EXPECT_EQ (countPixels (image, image.getBounds(), isYellowish) > 0, c.channels == 2);
    EXPECT_EQ (countPixels (image, image.getBounds(), isGreenish) > 0, c.channels > 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, PaintTest, ::testing::ValuesIn (paintCases),
                          [] (const auto& tested) { return std::string (tested.param.name); });

TEST (OscilloscopePaint, StereoTracesStayInTheirOwnBands)
{
    constexpr int numFrames = 2000;
    std::vector<float> left (numFrames), right (numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        left[(size_t) i]  = 0.5f * std::sin ((float) i * juce::MathConstants<float>::twoPi / 97.0f);
        right[(size_t) i] = 0.5f * std::cos ((float) i * juce::MathConstants<float>::twoPi / 41.0f);
    }

    auto processor = makePreparedProcessor (2);
    feed (*processor, { left, right });
    OscilloscopeComponent view (*processor);
    view.setSize (550, 350);
    OscilloscopeProbe::tick (view);
    const auto image = render (view);

    // Half-scale samples keep a trace within a quarter band of its middle (87.5 above, and
    // 262.5 once shifted down by 175), widened by half the stroke and its joints.
    for (int x = 2; x < 548; ++x)
    {
        auto greenInColumn = false, yellowInColumn = false;

        for (int y = 0; y < 350; ++y)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (isGreenish (pixel))
            {
                greenInColumn = true;
                EXPECT_TRUE (y >= 40 && y <= 135) << "green at (" << x << ", " << y << ")";
            }

            if (isYellowish (pixel))
            {
                yellowInColumn = true;
                EXPECT_TRUE (y >= 215 && y <= 310) << "yellow at (" << x << ", " << y << ")";
            }
        }

        EXPECT_TRUE (greenInColumn) << "no green in column " << x;
        EXPECT_TRUE (yellowInColumn) << "no yellow in column " << x;
    }
}

//==============================================================================
TEST (OscilloscopePaint, DrawsAroundSamplesThatAreNotNumbersInfiniteOrHuge)
{
    // A quiet sine broken every 37 frames by a burst of what a faulty source might send.
    const float bursts[] = { nan, inf, -inf, 1.0e30f, -1.0e30f, 3.0e38f };
    std::vector<float> samples (6000);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 37 < 3 ? bursts[(i / 37 + i % 37) % 6] : 0.1f * std::sin ((float) i * 0.05f);

    for (const auto numChannels : { 1, 2 })
    {
        SCOPED_TRACE (numChannels);
        auto processor = makePreparedProcessor (numChannels);
        OscilloscopeComponent view (*processor);
        view.setSize (550, 350);
        view.gain = 5.0f;
        view.timeScale = 5.0f;
        feed (*processor, Channels ((size_t) numChannels, samples));
        OscilloscopeProbe::tick (view);
        const auto image = render (view);

        for (const auto* path : { &OscilloscopeProbe::firstTrace (view), &OscilloscopeProbe::secondTrace (view) })
            for (const auto& e : elementsOf (*path))
                ASSERT_TRUE (std::isfinite (e.y) && std::abs (e.y) < 1.0e7f) << e.y;

        // The sound stretches between the bursts are still drawn, in the right colours.
        const auto green = countPixels (image, image.getBounds(), isGreenish);
        const auto yellow = countPixels (image, image.getBounds(), isYellowish);

        EXPECT_GT (green, 2000);
        EXPECT_EQ (yellow > 2000, numChannels == 2);
    }
}

TEST (OscilloscopePaint, BlownUpSignalDrawsSteepLinesAcrossTheWholeView)
{
    // At gain 1, +-6000 lies millions of pixels out: held to the bound, every step between
    // the two still crosses the view from top to bottom.
    std::vector<float> samples (1200);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 2 == 0 ? 6000.0f : -6000.0f;

    auto processor = makePreparedProcessor (1);
    feed (*processor, { samples });
    OscilloscopeComponent view (*processor);
    view.setSize (550, 350);
    OscilloscopeProbe::tick (view);
    const auto image = render (view);

    for (const auto row : { 0, 349 })
        EXPECT_EQ (countPixels (image, image.getBounds().withY (row).withHeight (1), isGreenish), image.getWidth())
            << "green pixels in row " << row;
}

TEST (OscilloscopePaint, StrokesWithMiteredJointsAndButtEnds)
{
    // At gain 1.5 the 13 points lie 50 pixels apart, level ones at y = 109.375, so the stroke
    // fills row 109. Gaps end a level run at x = 100 and start one at x = 400; between them
    // a V from above the view down to (250, 175) and back is sharp enough for its miter to
    // reach about 5 pixels below that corner, where a rounded joint would stop at 1.
    const std::vector<float> samples { 0.25f, 0.25f, 0.25f, 0.25f, nan, 1.0f, 0.0f, 1.0f, nan, 0.25f, 0.25f, 0.25f, 0.25f };

    auto processor = makePreparedProcessor (1);
    feed (*processor, { samples });
    OscilloscopeComponent view (*processor);
    view.setSize (550, 350);
    view.gain = 1.5f;
    OscilloscopeProbe::tick (view);
    const auto image = render (view);

    for (const auto& probe : { Probe { 99, 109, Ink::green, 0 }, Probe { 100, 109, Ink::black, 0 },
                               Probe { 399, 109, Ink::black, 0 }, Probe { 400, 109, Ink::green, 0 } })
        EXPECT_TRUE (hasInk (image, probe));

    for (const auto& corner : { juce::Point<int> (249, 177), juce::Point<int> (250, 177),
                                juce::Point<int> (249, 178), juce::Point<int> (250, 178) })
        EXPECT_TRUE (isGreenish (image.getPixelAt (corner.x, corner.y)))
            << "below the corner at " << corner.toString() << ": " << image.getPixelAt (corner.x, corner.y).toDisplayString (true);
}
} // namespace
