#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VemorinProcessor;

/** The waveform view: every 33 ms it drains the capture, triggers on the first rising
    zero crossing of channel 0 and redraws one trace (mono) or two (stereo) over a grid.
    Message thread only.
*/
class OscilloscopeComponent final : public juce::Component,
                                    private juce::Timer
{
public:
    explicit OscilloscopeComponent (VemorinProcessor&);
    ~OscilloscopeComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    VemorinProcessor& processorRef;
    juce::Path firstTrace;
    juce::Path secondTrace;

public:
    /** Written by the editor's sliders; used from the next tick that reads samples. */
    float gain = 1.0f;
    float timeScale = 1.0f;

private:
    bool isMono = false;

    friend struct OscilloscopeProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscilloscopeComponent)
};
