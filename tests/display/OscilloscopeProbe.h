#pragma once

#include "OscilloscopeComponent.h"

/** Reaches the view's private tick and state, which only its timer and paint would
    otherwise see. Message thread only, like the view.
*/
struct OscilloscopeProbe
{
    static void tick (OscilloscopeComponent& view)                        { view.timerCallback(); }
    static const juce::Path& firstTrace (const OscilloscopeComponent& v)  { return v.firstTrace; }
    static const juce::Path& secondTrace (const OscilloscopeComponent& v) { return v.secondTrace; }
    static bool isMono (const OscilloscopeComponent& view)                { return view.isMono; }
    static int timerInterval (const OscilloscopeComponent& view)          { return view.getTimerInterval(); }
};
