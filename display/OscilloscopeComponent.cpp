/*
 * Runs the view's refresh about 30 times a second: each tick pulls what the processor captured,
 * rebuilds the traces and repaints. paint draws a grid of one band for mono or two stacked bands
 * for stereo, then strokes the traces.
 */
#include "OscilloscopeComponent.h"
#include "TracePaths.h"
#include "VemorinProcessor.h"

OscilloscopeComponent::OscilloscopeComponent (VemorinProcessor& p)
    : processorRef (p)
{
    startTimer (33);
}

OscilloscopeComponent::~OscilloscopeComponent()
{
    stopTimer();
}

void OscilloscopeComponent::resized()
{
    repaint();
}

void OscilloscopeComponent::timerCallback()
{
    juce::AudioBuffer<float> pulled;

    try
    {
        if (! processorRef.pullCapture (pulled))
            return;
    }
    catch (const std::bad_alloc&)
    {
        // Nothing was read; the frames wait for the next tick.
        return;
    }

    // An empty pull keeps the previous traces on screen.
    if (pulled.getNumSamples() <= 0)
        return;

    // Clears both traces, and rebuilds them only for a view with a size.
    TracePaths::build (pulled, getWidth(), getHeight(), gain, timeScale, firstTrace, secondTrace);

    // With no size there is nothing to show, so isMono and the repaint wait for a tick with a
    // sized view.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    isMono = pulled.getNumChannels() == 1;
    repaint();
}

namespace
{
    void drawBand (juce::Graphics& g, float top, float height, float width)
    {
        for (auto fraction : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            const auto y = top + fraction * height;
            g.drawLine (0.0f, y, width, y);
        }
    }
}

void OscilloscopeComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::grey);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Integer halving, as in TracePaths: a height of 351 gives bands of 175 and 176.
    const auto hh = (float) (getHeight() / 2);

    for (int i = 0; i <= 10; ++i)
    {
        const auto x = ((float) i * 0.1f) * w;
        g.drawLine (x, 0.0f, x, h);
    }

    if (isMono)
    {
        drawBand (g, 0.0f, h, w);
    }
    else
    {
        drawBand (g, 0.0f, hh, w);
        drawBand (g, hh, h - hh, w);
    }

    const juce::PathStrokeType stroke (2.0f);

    g.setColour (juce::Colours::green);
    g.strokePath (firstTrace, stroke, {});

    if (! isMono)
    {
        g.setColour (juce::Colours::yellow);
        // The second trace is built in the top band's coordinates; translating by hh moves it into
        // the lower band.
        g.strokePath (secondTrace, stroke, juce::AffineTransform::translation (0.0f, hh));
    }
}
