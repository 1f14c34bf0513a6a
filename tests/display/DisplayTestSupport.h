#pragma once

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "VemorinProcessor.h"

namespace DisplayTestSupport
{
    using Channels = std::vector<std::vector<float>>;

    /** A processor prepared the way a host prepares it for `numChannels` in and out (1 or 2). */
    inline std::unique_ptr<VemorinProcessor> makePreparedProcessor (int numChannels)
    {
        auto processor = std::make_unique<VemorinProcessor>();
        processor->setPlayConfigDetails (numChannels, numChannels, 48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        return processor;
    }

    /** Runs `numFrames` frames of `channels` (one vector per channel, or none at all) through
        the processor's block processing, in blocks of at most 512 frames as a host would.
    */
    inline void feed (VemorinProcessor& processor, const Channels& channels, int numFrames)
    {
        constexpr int blockSize = 512;
        const auto numChannels = (int) channels.size();
        juce::AudioBuffer<float> block;
        juce::MidiBuffer midi;

        for (int start = 0; start < numFrames; start += blockSize)
        {
            const auto length = juce::jmin (blockSize, numFrames - start);
            block.setSize (numChannels, length);

            for (int c = 0; c < numChannels; ++c)
                block.copyFrom (c, 0, channels[(size_t) c].data() + start, length);

            processor.processBlock (block, midi);
        }
    }

    inline void feed (VemorinProcessor& processor, const Channels& channels)
    {
        feed (processor, channels, channels.empty() ? 0 : (int) channels.front().size());
    }

    /** One element of a path as juce::Path::Iterator reports it. */
    struct PathElement
    {
        juce::Path::Iterator::PathElementType type;
        float x, y;

        bool operator== (const PathElement& other) const
        {
            const auto same = [] (float a, float b) { return a == b || (std::isnan (a) && std::isnan (b)); };
            return type == other.type && same (x, other.x) && same (y, other.y);
        }

        friend void PrintTo (const PathElement& e, std::ostream* os)
        {
            *os << (e.type == juce::Path::Iterator::startNewSubPath ? "start" :
                    e.type == juce::Path::Iterator::lineTo ? "line" : "other")
                << " (" << e.x << ", " << e.y << ")";
        }
    };

    inline std::vector<PathElement> elementsOf (const juce::Path& path)
    {
        std::vector<PathElement> elements;

        for (juce::Path::Iterator it (path); it.next();)
            elements.push_back ({ it.elementType, it.x1, it.y1 });

        return elements;
    }

    /** A trace as built: a start point followed by line points. */
    inline std::vector<PathElement> trace (std::initializer_list<juce::Point<float>> points)
    {
        std::vector<PathElement> elements;

        for (auto p : points)
            elements.push_back ({ elements.empty() ? juce::Path::Iterator::startNewSubPath
                                                   : juce::Path::Iterator::lineTo, p.x, p.y });
        return elements;
    }

    /** Stands in for a component's cached image only to count the repaints asked of it:
        juce::Component::repaint() tells the cached image before anything else, even with
        no peer, no parent and no area.
    */
    struct RepaintCounter final : juce::CachedComponentImage
    {
        explicit RepaintCounter (int& countToUse) : count (countToUse) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override                        { ++count; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
        void releaseResources() override {}

        int& count;
    };
}
