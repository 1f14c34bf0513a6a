#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

/** Builds the view's traces from one pulled block: finds the trigger and lays the samples
    after it across the view's width. Pure, so it can be checked without a view.
*/
namespace TracePaths
{
    /** Index of the first rising zero crossing on `samples`, or 0 when there is none. */
    int findTrigger (const float* samples, int numSamples) noexcept;

    /** Clears both paths and, for a view of some size with at least one channel, rebuilds
        `first` from channel 0 and, with two or more channels, `second` from channel 1, both
        in the coordinates of the top band.
    */
    void build (const juce::AudioBuffer<float>& pulled, int width, int height,
                float gain, float timeScale, juce::Path& first, juce::Path& second);
}
