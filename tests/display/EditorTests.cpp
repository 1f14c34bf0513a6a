/*
 * Tests the editor the processor creates: its fixed 600 by 400 size, its three children in
 * back-to-front order, how it lays them out at any size, how the sliders are set up, and how
 * slider moves reach the oscilloscope view's gain and timeScale. EditorUnderTest reaches the
 * children by index 0, 1 and 2, so these tests depend on that child order. Slider notifications
 * and timer ticks that arrive as posted messages only show up after deliverPendingMessages() has
 * pumped the platform queue. Tests that need no posted message use sendNotificationSync instead,
 * which runs onValueChange at once.
 */
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "OscilloscopeProbe.h"
#include "VemorinEditor.h"

using namespace DisplayTestSupport;

#if JUCE_MAC
 #include <CoreFoundation/CoreFoundation.h>
#else
// The framework's own step of its message loop. runDispatchLoopUntil() is compiled out of
// builds without modal loops, and stopping runDispatchLoop() would refuse every later message.
namespace juce::detail
{
// The loop in deliverPendingMessages() keeps calling this until it returns false, which is how it
// stops once nothing is pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#endif

namespace
{
/** Delivers every message posted so far, as one turn of the host's message loop would. */
void deliverPendingMessages()
{
   #if JUCE_MAC
    // With a zero timeout and returnAfterSourceHandled set, each call handles at most one source
    // and never waits. The loop ends on the first call that handled none, so messages posted
    // during delivery are delivered too.
    while (CFRunLoopRunInMode (kCFRunLoopDefaultMode, 0.0, true) == kCFRunLoopRunHandledSource)
   #else
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
   #endif
    {
    }
}

/** An editor as the framework gets it from the processor, with its children by position. */
struct EditorUnderTest
{
    // The processor is declared before the editor, so it is built first and destroyed last; the
    // editor refers to it for its whole life.
    EditorUnderTest() : processor (makePreparedProcessor (1)), editor (processor->createEditor()) {}

    // A reference dynamic_cast throws std::bad_cast, so if the children are reordered or retyped
    // the test fails loudly instead of misreading another child.
    juce::Slider& gainSlider() const  { return dynamic_cast<juce::Slider&> (*editor->getChildComponent (0)); }
    juce::Slider& timeSlider() const  { return dynamic_cast<juce::Slider&> (*editor->getChildComponent (1)); }
    OscilloscopeComponent& view() const { return dynamic_cast<OscilloscopeComponent&> (*editor->getChildComponent (2)); }

    std::unique_ptr<VemorinProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Exact EXPECT_EQ needs the float step as the slider holds it. The start value is 1.0 snapped to
// that grid: 0.10000000149011612 + 9 × 0.10000000149011612 = 1.0000000149011612.
constexpr double sliderStep = 0.10000000149011612;   // 0.1f widened to double
constexpr double sliderStartValue = 1.0000000149011612;

//==============================================================================
TEST (Editor, OpensAt600By400WithGainSliderTimeSliderAndViewFromBackToFront)
{
    EditorUnderTest e;

    ASSERT_NE (dynamic_cast<VemorinEditor*> (e.editor.get()), nullptr);
    EXPECT_EQ (e.editor->getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
    EXPECT_FALSE (e.editor->isResizable());
    // ASSERT rather than EXPECT, so the accessors below never index a child that isn't there.
    ASSERT_EQ (e.editor->getNumChildComponents(), 3);

    EXPECT_EQ (e.gainSlider().getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (e.timeSlider().getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (e.gainSlider().getBounds(), juce::Rectangle<int> (0, 0, 50, 400));
    EXPECT_EQ (e.timeSlider().getBounds(), juce::Rectangle<int> (50, 350, 550, 50));
    EXPECT_EQ (e.view().getBounds(), juce::Rectangle<int> (50, 0, 550, 350));

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (e.editor->getChildComponent (i)->isVisible()) << "child " << i;
}

TEST (Editor, EveryOpeningIsANewEditor)
{
    auto processor = makePreparedProcessor (1);
    EXPECT_TRUE (processor->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> first (processor->createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor->createEditor());

    EXPECT_EQ (first->getAudioProcessor(), static_cast<juce::AudioProcessor*> (processor.get()));
    EXPECT_EQ (second->getAudioProcessor(), static_cast<juce::AudioProcessor*> (processor.get()));

    // Each opening has a view of its own: moving one editor's gain leaves the other's alone.
    dynamic_cast<juce::Slider&> (*first->getChildComponent (0)).setValue (5.0, juce::sendNotificationSync);

    // sendNotificationSync ran the first editor's onValueChange right away, so no message loop is
    // needed before reading gain.
    EXPECT_EQ (dynamic_cast<OscilloscopeComponent&> (*first->getChildComponent (2)).gain, 5.0f);
    EXPECT_EQ (dynamic_cast<OscilloscopeComponent&> (*second->getChildComponent (2)).gain, 1.0f);
}

//==============================================================================
TEST (OscilloscopeTimer, TicksEvery33MillisecondsEvenInAViewNeverShown)
{
    auto processor = makePreparedProcessor (1);
    OscilloscopeComponent view (*processor);   // no parent, never visible, so no peer
    view.setSize (550, 350);

    // 33 ms gives roughly thirty ticks a second, and the timer runs even with no peer.
    EXPECT_EQ (OscilloscopeProbe::timerInterval (view), 33);

    feed (*processor, { { 1.0f, 0.0f, -1.0f } });
    ASSERT_EQ (processor->captureFifo.getNumReady(), 3);

    // The timer thread posts each callback as a message: keep the loop turning until one
    // has come. The deadline only stops a broken timer from hanging the run.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    // The fifo being empty is the sign that a tick has drained it; a tick that never comes ends at
    // the deadline and fails below.
    while (processor->captureFifo.getNumReady() > 0 && juce::Time::getMillisecondCounter() < deadline)
    {
        deliverPendingMessages();
        juce::Thread::sleep (1);
    }

    EXPECT_EQ (processor->captureFifo.getNumReady(), 0);
    // At height 350 the mono middle is 175, and y = 175 − sample × 175: 1 gives 0, 0 gives 175 and
    // −1 gives 350. The first two points share x = 0.
    EXPECT_EQ (elementsOf (OscilloscopeProbe::firstTrace (view)), trace ({ { 0, 0 }, { 0, 175 }, { 550, 350 } }));
}

//==============================================================================
struct LayoutCase
{
    int width, height;
    juce::Rectangle<int> gainSlider, timeSlider, view;
};

void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (LayoutTest, GivesEachChildItsStrip)
{
    const auto& c = GetParam();
    EditorUnderTest e;

    e.editor->setSize (c.width, c.height);

    EXPECT_EQ (e.gainSlider().getBounds(), c.gainSlider);
    EXPECT_EQ (e.timeSlider().getBounds(), c.timeSlider);
    EXPECT_EQ (e.view().getBounds(), c.view);
}

// The gain slider takes the left 50 pixels (or the whole width if narrower), and the time slider
// the bottom 50 pixels of the rest. The view gets what remains, clipped to zero. For example, at
// 600 by 20 the time slider fills the 550 by 20 strip at y 0 and the view has no height.
INSTANTIATE_TEST_SUITE_P (Sizes, LayoutTest, ::testing::Values (
    LayoutCase { 600, 400, { 0, 0, 50, 400 }, { 50, 350, 550, 50 }, { 50, 0, 550, 350 } },
    LayoutCase {  30, 400, { 0, 0, 30, 400 }, { 30, 350,   0, 50 }, { 30, 0,   0, 350 } },
    LayoutCase {  50, 400, { 0, 0, 50, 400 }, { 50, 350,   0, 50 }, { 50, 0,   0, 350 } },
    LayoutCase { 600,  20, { 0, 0, 50,  20 }, { 50,   0, 550, 20 }, { 50, 0, 550,   0 } },
    LayoutCase {  50,  50, { 0, 0, 50,  50 }, { 50,   0,   0, 50 }, { 50, 0,   0,   0 } },
    LayoutCase {   0,   0, { 0, 0,  0,   0 }, {  0,   0,   0,  0 }, {  0, 0,   0,   0 } }),
    [] (const auto& tested) { return std::to_string (tested.param.width) + "x" + std::to_string (tested.param.height); });

//==============================================================================
TEST (EditorSliders, AreSetUpAndEachReportsOneOnceTheMessageLoopHasRun)
{
    EditorUnderTest e;
    int gainCalls = 0, timeCalls = 0;

    for (auto* slider : { &e.gainSlider(), &e.timeSlider() })
    {
        // The range and interval both start at the float step, so the slider runs from 0.1f to 5
        // in steps of 0.1f.
        EXPECT_EQ (slider->getMinimum(), sliderStep);
        EXPECT_EQ (slider->getMaximum(), 5.0);
        EXPECT_EQ (slider->getInterval(), sliderStep);
        EXPECT_EQ (slider->getSkewFactor(), 1.0);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (slider->getTextBoxWidth(), 0);
        EXPECT_EQ (slider->getTextBoxHeight(), 0);
        EXPECT_TRUE (slider->isTextBoxEditable());
        EXPECT_EQ (slider->getValue(), sliderStartValue);
    }

    // Count the calls the value posted by the constructor brings.
    for (auto [slider, calls] : { std::pair { &e.gainSlider(), &gainCalls }, std::pair { &e.timeSlider(), &timeCalls } })
        slider->onValueChange = [calls, original = slider->onValueChange] { ++*calls; original(); };

    // The constructor posts one value change per slider. Delivering it runs each wrapper once, and
    // the wrapper still calls the original handler so the view gets updated.
    deliverPendingMessages();

    EXPECT_EQ (gainCalls, 1);
    EXPECT_EQ (timeCalls, 1);
    EXPECT_EQ (e.gainSlider().getValue(), sliderStartValue);
    EXPECT_EQ (e.timeSlider().getValue(), sliderStartValue);
    // 1.0000000149011612 narrowed to float is exactly 1.0f, since it lies well within half a float
    // step of 1.
    EXPECT_EQ (e.view().gain, 1.0f);
    EXPECT_EQ (e.view().timeScale, 1.0f);
}

struct MoveCase
{
    const char* name;
    bool gainSlider;
    double value;
    // The value the view should hold after the move.
    float stored;
};

void PrintTo (const MoveCase& c, std::ostream* os) { *os << c.name; }

class SliderMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P (SliderMoveTest, WritesTheValueIntoTheView)
{
    const auto& c = GetParam();
    EditorUnderTest e;
    // Consumes the constructor's posted notification first, so only the synchronous move below
    // acts on the view.
    deliverPendingMessages();

    auto& moved = c.gainSlider ? e.gainSlider() : e.timeSlider();
    moved.setValue (c.value, juce::sendNotificationSync);

    EXPECT_EQ (c.gainSlider ? e.view().gain : e.view().timeScale, c.stored);
    EXPECT_EQ (c.gainSlider ? e.view().timeScale : e.view().gain, 1.0f) << "the other slider's value moved";
}

// The slider clamps out-of-range values to its ends (0 gives 0.1f, 9 gives 5) and snaps to the
// nearest step. For example, 2.53 becomes 0.1000000015 + 24 × 0.1000000015 ≈ 2.5000000373, which
// is 2.5f as a float.
INSTANTIATE_TEST_SUITE_P (Cases, SliderMoveTest, ::testing::Values (
    MoveCase { "GainToItsTop",         true,  5.0,  5.0f },
    MoveCase { "GainBelowItsBottom",   true,  0.0,  0.1f },
    MoveCase { "GainBetweenSteps",     true,  2.53, 2.5f },
    MoveCase { "TimeToItsTop",         false, 5.0,  5.0f },
    MoveCase { "TimeToItsBottom",      false, 0.1,  0.1f },
    MoveCase { "TimeAboveItsTop",      false, 9.0,  5.0f }),
    [] (const auto& tested) { return std::string (tested.param.name); });

TEST (EditorSliders, NewValuesShapeTheTracesBuiltAtTheNextTick)
{
    EditorUnderTest e;
    deliverPendingMessages();

    e.gainSlider().setValue (2.0, juce::sendNotificationSync);
    e.timeSlider().setValue (0.1, juce::sendNotificationSync);
    // The samples are far more than the 55 points the time scale allows, so the tick draws the
    // full cap.
    feed (*e.processor, { std::vector<float> (1000, 0.25f) });
    OscilloscopeProbe::tick (e.view());

    // 0.1 x 550 pixels allows 55 points; gain 2 puts 0.25 at half the way to the top.
    const auto points = elementsOf (OscilloscopeProbe::firstTrace (e.view()));
    ASSERT_EQ (points.size(), 55u);
    EXPECT_EQ (points.front().y, 87.5f);
    // The last point lands on the right edge whatever the point count.
    EXPECT_EQ (points.back().x, 550.0f);
}

TEST (EditorSliders, ReopeningStartsBothAtOneAgain)
{
    auto processor = makePreparedProcessor (1);

    for (int opening = 0; opening < 2; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto& gain = dynamic_cast<juce::Slider&> (*editor->getChildComponent (0));
        auto& time = dynamic_cast<juce::Slider&> (*editor->getChildComponent (1));
        deliverPendingMessages();

        EXPECT_EQ (gain.getValue(), sliderStartValue) << "opening " << opening;
        EXPECT_EQ (time.getValue(), sliderStartValue) << "opening " << opening;

        // Leaves both sliders at 5 so that the second opening proves values are not carried from
        // one editor to the next.
        gain.setValue (5.0, juce::sendNotificationSync);
        time.setValue (5.0, juce::sendNotificationSync);
    }
}
} // namespace
