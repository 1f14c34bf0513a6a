/*
 * Lays the view out beside a gain slider and above a time slider, each slider writing its value
 * straight into one of the view's public fields.
 */
#include "VemorinEditor.h"
#include "VemorinProcessor.h"

VemorinEditor::VemorinEditor (VemorinProcessor& p)
    : AudioProcessorEditor (p),
      oscilloscope (p),
      processorRef (p)
{
    setUpSlider (gainSlider, juce::Slider::LinearVertical, oscilloscope.gain);
    setUpSlider (timeSlider, juce::Slider::LinearHorizontal, oscilloscope.timeScale);
    addAndMakeVisible (oscilloscope);
    setSize (600, 400);
}

VemorinEditor::~VemorinEditor() = default;

void VemorinEditor::setUpSlider (juce::Slider& slider, juce::Slider::SliderStyle style, float& target)
{
    // The range is 0.1f widened to double, not the double 0.1.
    slider.setRange ((double) 0.1f, 5.0, (double) 0.1f);
    // The range is set first so that 1.0, the view's default for both fields, lies inside it.
    slider.setValue (1.0, juce::sendNotificationAsync);
    slider.setSliderStyle (style);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.onValueChange = [&slider, &target] { target = (float) slider.getValue(); };
    addAndMakeVisible (slider);
}

void VemorinEditor::paint (juce::Graphics&)
{
}

void VemorinEditor::resized()
{
    auto area = getLocalBounds();
    // The left strip is taken first, so the time slider and the view share the remaining width: at
    // 600 by 400 the view is 550 by 350.
    gainSlider.setBounds (area.removeFromLeft (50));
    timeSlider.setBounds (area.removeFromBottom (50));
    oscilloscope.setBounds (area);
}
