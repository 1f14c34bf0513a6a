#pragma once

#include "VemorinProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A processor prepared as a host would prepare it, with helpers that read the FIFO's
    positions and build blocks whose every sample says where it came from.
*/
struct CaptureFixture
{
    explicit CaptureFixture (int channels = 1)
    {
        prepare (channels);
    }

    void prepare (int channels)
    {
        processor.setPlayConfigDetails (channels, channels, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    /** Sample i of channel c is 1 + c * 100000 + first + i: never zero, and unique. */
    static juce::AudioBuffer<float> block (int channels, int samples, int first = 0)
    {
        juce::AudioBuffer<float> b (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                b.setSample (c, i, marker (c, first + i));
        return b;
    }

    static float marker (int channel, int index) { return (float) (1 + channel * 100000 + index); }

    void process (juce::AudioBuffer<float>& b)
    {
        juce::MidiBuffer midi;
        processor.processBlock (b, midi);
    }

    void process (int channels, int samples, int first = 0)
    {
        auto b = block (channels, samples, first);
        process (b);
    }

    // The FIFO names its positions only through a grant of at least one slot.
    int writePosition()
    {
        auto& fifo = processor.captureFifo;

        if (fifo.getFreeSpace() == 0)
            return (readPosition() + fifo.getNumReady()) % fifo.getTotalSize();

        int s1, n1, s2, n2;
        fifo.prepareToWrite (1, s1, n1, s2, n2);
        return s1;
    }

    int readPosition()
    {
        auto& fifo = processor.captureFifo;

        if (fifo.getNumReady() == 0)
            return writePosition();

        int s1, n1, s2, n2;
        fifo.prepareToRead (1, s1, n1, s2, n2);
        return s1;
    }

    float slot (int channel, int index) const { return processor.captureBuffer.getSample (channel, index); }

    VemorinProcessor processor;
};
