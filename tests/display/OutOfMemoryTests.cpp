#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "OscilloscopeProbe.h"
#include "support/AllocationCounter.h"

using namespace DisplayTestSupport;

namespace
{
// A tick that finds no memory must not throw out of the timer into the message loop, and must
// leave the frames for the next tick, which draws them once memory is back.
TEST (OutOfMemory, TickLeavesTheFramesAndTracesForTheNextTick)
{
    auto processor = makePreparedProcessor (2);
    OscilloscopeComponent view (*processor);
    view.setSize (550, 350);

    feed (*processor, { { 1.0f, 0.0f, -1.0f }, { -1.0f, 0.0f, 1.0f } });
    OscilloscopeProbe::tick (view);
    const auto first = elementsOf (OscilloscopeProbe::firstTrace (view));
    const auto second = elementsOf (OscilloscopeProbe::secondTrace (view));
    ASSERT_EQ (first.size(), 3u);

    feed (*processor, { { 0.5f, 0.25f, 0.0f, -0.25f }, { 0.0f, 0.25f, 0.5f, 0.75f } });
    ASSERT_EQ (processor->captureFifo.getNumReady(), 4);

    auto escaped = false;

    {
        AllocationCounter::ScopedFailure noMemory;

        try
        {
            OscilloscopeProbe::tick (view);
        }
        catch (...)
        {
            escaped = true;
        }
    }

    EXPECT_FALSE (escaped);
    EXPECT_EQ (processor->captureFifo.getNumReady(), 4);
    EXPECT_EQ (elementsOf (OscilloscopeProbe::firstTrace (view)), first);
    EXPECT_EQ (elementsOf (OscilloscopeProbe::secondTrace (view)), second);

    OscilloscopeProbe::tick (view);

    EXPECT_EQ (processor->captureFifo.getNumReady(), 0);
    EXPECT_EQ (elementsOf (OscilloscopeProbe::firstTrace (view)),
               trace ({ { 0, 43.75f }, { 0, 65.625f }, { 275, 87.5f }, { 550, 109.375f } }));
    EXPECT_EQ (elementsOf (OscilloscopeProbe::secondTrace (view)),
               trace ({ { 0, 87.5f }, { 0, 65.625f }, { 275, 43.75f }, { 550, 21.875f } }));
}
} // namespace
