#include "VemorinProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
TEST (HostAnswers, AreConstantsWhateverTheHostDidBefore)
{
    VemorinProcessor processor;

    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");

    EXPECT_EQ (processor.getName(), "Vemorin");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_TRUE (processor.getParameters().isEmpty());

    for (auto index : { -1, 0, 1, 99 })
        EXPECT_TRUE (processor.getProgramName (index).isEmpty()) << index;
}

TEST (HostAnswers, StateIsEmptyAndAnyStateIsIgnored)
{
    VemorinProcessor processor;
    processor.setPlayConfigDetails (1, 1, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    EXPECT_EQ (state.getSize(), 0u);

    std::vector<char> noise (1000, 'x');
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (noise.data(), (int) noise.size());

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.captureBuffer.getNumChannels(), 1);
    processor.getStateInformation (state);
    EXPECT_EQ (state.getSize(), 0u);
}

TEST (HostAnswers, EveryEditorRequestGivesANewEditorOfTheWindowSize)
{
    VemorinProcessor processor;

    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getWidth(), 600);
    EXPECT_EQ (first->getHeight(), 400);
    EXPECT_FALSE (first->isResizable());

    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());
    EXPECT_NE (first.get(), second.get());
}
}
