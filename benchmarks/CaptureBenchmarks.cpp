/*
 * Times the processor's block capture against a bare two-part memcpy into a ring of the same
 * length, over six channel and frame shapes, and records each one's seconds per frame for the
 * ratio table. processBlock drives a prepared processor and drains its FIFO every iteration;
 * copyBlock keeps its own write position and wraps at the ring's end.
 */
#include "VemorinProcessor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// Block processing against the floor it cannot beat: copying the same frames with memcpy.
// The ring is drained after every block, so every block is stored in full.

namespace
{
// Seconds per frame; the report prints it in nanoseconds.
void setFramesCounter (benchmark::State& state, int frames)
{
    // The invariant-rate flag divides frames times iterations by the elapsed seconds, giving
    // frames per second, and kInvert turns that into seconds per frame: 256 frames at 1 µs per
    // iteration give 2.56e8 frames/s, inverted to about 3.9e-9 s.
    state.counters["per_frame"] = benchmark::Counter ((double) frames,
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

void processBlock (benchmark::State& state)
{
    const auto channels = (int) state.range (0);
    const auto frames = (int) state.range (1);

    VemorinProcessor processor;
    // Set before prepareToPlay, which sizes the capture from the input channel count.
    processor.setPlayConfigDetails (channels, channels, 48000.0, frames);
    processor.prepareToPlay (48000.0, frames);

    juce::AudioBuffer<float> block (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, (float) ((i * 7 + c) % 101) / 101.0f);

    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (block, midi);
        processor.captureFifo.finishedRead (processor.captureFifo.getNumReady());
        benchmark::ClobberMemory();
    }

    setFramesCounter (state, frames);
}

void copyBlock (benchmark::State& state)
{
    const auto channels = (int) state.range (0);
    const auto frames = (size_t) state.range (1);
    constexpr size_t ringSize = VemorinProcessor::captureSize;

    std::vector<std::vector<float>> ring ((size_t) channels, std::vector<float> (ringSize));
    std::vector<std::vector<float>> block ((size_t) channels, std::vector<float> (frames, 0.25f));
    size_t position = 0;

    for (auto _ : state)
    {
        // Frames that fit before the ring's end, the rest going to its start: with 256 frames at
        // position 47872, 128 land at the end, 128 at index 0, and position becomes 128.
        const auto first = std::min (frames, ringSize - position);

        for (size_t c = 0; c < (size_t) channels; ++c)
        {
            std::memcpy (ring[c].data() + position, block[c].data(), first * sizeof (float));
            std::memcpy (ring[c].data(), block[c].data() + first, (frames - first) * sizeof (float));
        }

        position = (position + frames) % ringSize;
        benchmark::ClobberMemory();
    }

    setFramesCounter (state, (int) frames);
}

void blockShapes (benchmark::internal::Benchmark* b)
{
    for (auto channels : { 1, 2 })
        for (auto frames : { 32, 256, 4096 })
            b->Args ({ channels, frames });
}
}

BENCHMARK (processBlock)->Apply (blockShapes);
BENCHMARK (copyBlock)->Apply (blockShapes);
