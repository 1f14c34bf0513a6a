#include "display/DisplayTestSupport.h"
#include "display/OscilloscopeProbe.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The view's worst case, as after the editor opens on a capture that filled up: 47999 stereo
// frames ready, the view at 550 by 350 and the time slider at 5, so each trace has 2750
// points. The tick and the paint are timed apart; together they must stay well inside the
// timer's 33 ms.

namespace
{
constexpr int width = 550, height = 350;

/** A sine in both channels, crossing early so the traces get their full 2750 points. */
const DisplayTestSupport::Channels& fullCapture()
{
    static const auto channels = []
    {
        std::vector<float> left (VemorinProcessor::captureSize), right (left.size());

        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i]  = 0.8f * std::sin ((float) i * juce::MathConstants<float>::twoPi * 440.0f / 48000.0f);
            right[i] = 0.5f * std::sin ((float) i * juce::MathConstants<float>::twoPi * 1250.0f / 48000.0f);
        }

        return DisplayTestSupport::Channels { left, right };
    }();

    return channels;
}

struct WorstCase
{
    WorstCase() : processor (DisplayTestSupport::makePreparedProcessor (2)), view (*processor)
    {
        view.setSize (width, height);
        view.timeScale = 5.0f;
    }

    void fill() { DisplayTestSupport::feed (*processor, fullCapture()); }

    std::unique_ptr<VemorinProcessor> processor;
    OscilloscopeComponent view;
};

void viewTick (benchmark::State& state)
{
    WorstCase worst;

    for (auto _ : state)
    {
        state.PauseTiming();
        worst.fill();
        state.ResumeTiming();

        OscilloscopeProbe::tick (worst.view);
        benchmark::ClobberMemory();
    }

    worst.fill();
    OscilloscopeProbe::tick (worst.view);
    state.counters["points"] = (double) DisplayTestSupport::elementsOf (OscilloscopeProbe::firstTrace (worst.view)).size();
}

void viewPaint (benchmark::State& state)
{
    WorstCase worst;
    worst.fill();
    OscilloscopeProbe::tick (worst.view);

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        worst.view.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    state.counters["points"] = (double) DisplayTestSupport::elementsOf (OscilloscopeProbe::firstTrace (worst.view)).size();
}
}

BENCHMARK (viewTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (viewPaint)->Unit (benchmark::kMicrosecond);
