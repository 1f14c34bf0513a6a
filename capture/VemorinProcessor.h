#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "CaptureGate.h"

/** Passes audio through untouched and copies every block into a lock-free capture FIFO
    that the display drains.
*/
class VemorinProcessor final : public juce::AudioProcessor
{
public:
    static constexpr int captureSize = 48000;

    VemorinProcessor();
    ~VemorinProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Message thread only: the display's one way into the capture.

        Moves every frame ready out of the FIFO into `destination`, which becomes one
        channel per captured channel by the number of frames read, and frees their slots.
        Returns false, having read and changed nothing, while the capture is being prepared
        or reshaped for a new channel count; the caller simply tries again later.
        May throw std::bad_alloc while sizing `destination`; the FIFO is then untouched.
    */
    bool pullCapture (juce::AudioBuffer<float>& destination);

    /** The capture store and its index. The audio thread writes them; read them from
        another thread only through pullCapture(), which keeps clear of a reshape.
    */
    juce::AudioBuffer<float> captureBuffer;
    juce::AbstractFifo captureFifo { captureSize };

private:
    bool reshapeCapture (CaptureGate::AudioScope&, int numChannels) noexcept;
    void resizeStorage (int numChannels, bool reuseStorage);

    CaptureGate gate;
    int storageChannels = 0;   // channels the current storage was allocated for
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemorinProcessor)
};
