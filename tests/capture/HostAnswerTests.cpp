/*
 * Checks the fixed answers VemorinProcessor gives a host, its empty saved state and its editors.
 * Program calls must leave every answer unchanged, any restored state must be ignored, and each
 * editor request must produce a new editor. isWholeEditor is the shared check that the editor test
 * runs on every editor still open, after each create and each close.
 */
#include "VemorinProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
/** What a host needs of each editor it is handed: bound to this processor, at the fixed
    window size, with the view and both sliders placed and showing.
*/
::testing::AssertionResult isWholeEditor (const juce::AudioProcessorEditor* editor, const juce::AudioProcessor& processor)
{
    // Each check returns at its first failure with a message naming what it found, so the later
    // checks never touch a null editor.
    if (editor == nullptr)
        return ::testing::AssertionFailure() << "no editor";

    if (editor->getAudioProcessor() != &processor)
        return ::testing::AssertionFailure() << "an editor of another processor";

    // The editor must sit at the origin, exactly 600 by 400, and must not be resizable; the
    // message prints the bounds found and adds the resizable flag only when it is set.
    if (editor->getBounds() != juce::Rectangle<int> (0, 0, 600, 400) || editor->isResizable())
        return ::testing::AssertionFailure() << "bounds " << editor->getBounds().toString().toStdString()
                                             << (editor->isResizable() ? ", resizable" : "");

    // Exactly three children are expected, the view and both sliders, and each must be visible and
    // have bounds that are not empty.
    if (editor->getNumChildComponents() != 3)
        return ::testing::AssertionFailure() << editor->getNumChildComponents() << " children";

    for (auto* child : editor->getChildren())
        if (! child->isVisible() || child->getBounds().isEmpty())
            return ::testing::AssertionFailure() << "a child hidden or without bounds";

    return ::testing::AssertionSuccess();
}

TEST (HostAnswers, AreConstantsWhateverTheHostDidBefore)
{
    VemorinProcessor processor;

    // Index 3 is outside the single program, and slot 0 is renamed; both calls come first so the
    // checks below show that neither changes any answer.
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

    // The out-of-range indices -1 and 99 are asked along with 0 and 1, so the renamed program 0
    // must come back empty too.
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
    // A null, zero-length state and 1000 bytes of noise are both restored. Neither may change the
    // program, the mono capture set up by the preparation, or the empty saved state.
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
    ASSERT_TRUE (isWholeEditor (first.get(), processor));

    // Owned only once known to be new: an editor handed out twice would be deleted twice.
    auto* answer = processor.createEditor();
    ASSERT_NE (answer, first.get()) << "the open editor was handed out again";
    std::unique_ptr<juce::AudioProcessorEditor> second (answer);

    EXPECT_TRUE (isWholeEditor (second.get(), processor));
    EXPECT_TRUE (isWholeEditor (first.get(), processor)) << "once the second was made";

    // A host closes and opens windows in any order: what stays open must stay whole.
    first.reset();
    EXPECT_TRUE (isWholeEditor (second.get(), processor)) << "once the first was closed";

    // A third editor, made after the first one was closed, must also come out whole.
    first.reset (processor.createEditor());
    EXPECT_TRUE (isWholeEditor (first.get(), processor)) << "opened again after a close";
}
}
