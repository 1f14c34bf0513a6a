/*
 * Hands the JUCE wrapper a new processor, which the caller then owns.
 */
#include "VemorinProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VemorinProcessor();
}
