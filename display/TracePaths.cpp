#include "TracePaths.h"

#include <cmath>

namespace TracePaths
{
namespace
{
    // Measured with JUCE's software renderer: finite coordinates draw faithfully out to about
    // 1e15, but a single infinite point costs tens of milliseconds and a few megabytes per
    // paint and garbles or wipes the whole trace, and NaNs break it up. So a blown-up signal
    // is held a million pixels out, where it still draws the steep lines that show something
    // is wrong, and only NaNs are left out.
    constexpr float farthestDrawable = 1.0e6f;

    void buildTrace (juce::Path& trace, const float* samples, int trigger, int numPoints,
                     float width, float mid, float gain)
    {
        const auto y = [mid, gain] (float v) { return mid - (v * mid) * gain; };
        auto afterGap = true;

        const auto addPoint = [&trace, &afterGap] (float x, float pointY)
        {
            if (std::isnan (pointY))
            {
                afterGap = true;
                return;
            }

            pointY = juce::jlimit (-farthestDrawable, farthestDrawable, pointY);

            if (afterGap)
                trace.startNewSubPath (x, pointY);
            else
                trace.lineTo (x, pointY);

            afterGap = false;
        };

        addPoint (0.0f, y (samples[trigger]));

        if (numPoints == 2)
        {
            // One line point would sit at both the left and the right edge: take the right,
            // so the trace still spans the view.
            addPoint (width, y (samples[trigger + 1]));
            return;
        }

        // Points are spread by k - 1, so the first line point shares x = 0 with the start.
        const auto spacing = (float) (numPoints - 1) - 1.0f;

        for (int k = 1; k < numPoints; ++k)
            addPoint (((float) k - 1.0f) * width / spacing, y (samples[trigger + k]));
    }
}

int findTrigger (const float* samples, int numSamples) noexcept
{
    for (int i = 1; i < numSamples; ++i)
        if (samples[i - 1] < 0.0f && ! (samples[i] < 0.0f))
            return i;

    return 0;
}

void build (const juce::AudioBuffer<float>& pulled, int width, int height,
            float gain, float timeScale, juce::Path& first, juce::Path& second)
{
    first.clear();
    second.clear();

    const auto numChannels = pulled.getNumChannels();
    const auto numSamples = pulled.getNumSamples();

    if (width <= 0 || height <= 0 || numChannels == 0 || numSamples <= 0)
        return;

    const auto w = (float) width;
    const auto drawLimit = timeScale * w;
    const auto limit = drawLimit >= (float) numSamples ? numSamples : (int) drawLimit;

    const auto* channel0 = pulled.getReadPointer (0);
    const auto trigger = findTrigger (channel0, numSamples);
    const auto numPoints = juce::jmin (numSamples - trigger, limit);
    const auto mid = numChannels == 1 ? (float) height * 0.5f
                                      : (float) (height / 2) * 0.5f;

    buildTrace (first, channel0, trigger, numPoints, w, mid, gain);

    if (numChannels > 1)
        buildTrace (second, pulled.getReadPointer (1), trigger, numPoints, w, mid, gain);
}
}
