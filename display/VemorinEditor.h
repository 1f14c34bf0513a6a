#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "OscilloscopeComponent.h"

class VemorinProcessor;

/** The plug-in's 600 by 400 window: the view, a gain slider down the left edge and a
    time-span slider along the bottom. Message thread only.
*/
class VemorinEditor final : public juce::AudioProcessorEditor
{
public:
    explicit VemorinEditor (VemorinProcessor&);
    ~VemorinEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setUpSlider (juce::Slider&, juce::Slider::SliderStyle, float& target);

    // The view comes first and the sliders last, so the sliders (whose callbacks write
    // into the view) are destroyed before it.
    OscilloscopeComponent oscilloscope;
    VemorinProcessor& processorRef;
    juce::Slider gainSlider;
    juce::Slider timeSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemorinEditor)
};
