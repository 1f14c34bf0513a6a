/*
 * Captures every block's input into a fixed 48000-frame ring guarded by a CaptureGate, and lets
 * the display drain it. prepareToPlay sizes and empties the ring off the audio thread;
 * processBlock copies each block in, reshaping the ring on the spot when the block's channel count
 * differs; pullCapture copies out what is ready.
 */
#include "VemorinProcessor.h"
#include "VemorinEditor.h"

// Both buses are stereo and not active by default; processBlock never writes to the block, so the
// output is the input.
VemorinProcessor::VemorinProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), false))
{
}

VemorinProcessor::~VemorinProcessor() = default;

const juce::String VemorinProcessor::getName() const
{
    return "Vemorin";
}

void VemorinProcessor::prepareToPlay (double, int)
{
    const CaptureGate::PreparationScope preparation (gate);
    const auto numChannels = getTotalNumInputChannels();

    // From here on blocks may size the capture themselves, so a preparation that finds no
    // memory still lets capture resume once memory is there again.
    prepared = true;

    // Skipped when the shape already matches, so preparing again with the same channels allocates
    // nothing.
    if (captureBuffer.getNumChannels() != numChannels || captureBuffer.getNumSamples() != captureSize)
    {
        try
        {
            // Without reuse the storage is rebuilt at exactly numChannels, so storageChannels
            // falls too when a preparation needs fewer.
            resizeStorage (numChannels, false);
        }
        catch (const std::bad_alloc&)
        {
            // The old storage is still whole; the next block tries again.
        }
    }

    // Runs even after a failed resize: the old ring is zeroed and setTotalSize also resets the
    // FIFO, so nothing stale is left ready.
    captureBuffer.clear();
    captureFifo.setTotalSize (captureSize);
}

void VemorinProcessor::releaseResources()
{
}

void VemorinProcessor::processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    CaptureGate::AudioScope scope (gate);

    // Before the first preparation, or while one holds the gate, the block passes through
    // uncaptured.
    if (! scope.isEntered() || ! prepared)
        return;

    const auto numChannels = block.getNumChannels();

    // Any mismatch, a block of zero channels included, goes through reshapeCapture; if that fails
    // the block is dropped and the ring stays as it was.
    if ((captureBuffer.getNumChannels() != numChannels || captureBuffer.getNumSamples() != captureSize)
        && ! reshapeCapture (scope, numChannels))
        return;

    int start1, size1, start2, size2;
    // Grants at most the free space, so once nobody drains, frames that do not fit are dropped;
    // size2 is the part that wraps to index 0.
    captureFifo.prepareToWrite (block.getNumSamples(), start1, size1, start2, size2);

    if (size1 > 0)
        for (int channel = 0; channel < numChannels; ++channel)
            captureBuffer.copyFrom (channel, start1, block, channel, 0, size1);

    if (size2 > 0)
        for (int channel = 0; channel < numChannels; ++channel)
            captureBuffer.copyFrom (channel, 0, block, channel, size1, size2);

    captureFifo.finishedWrite (size1 + size2);
}

bool VemorinProcessor::reshapeCapture (CaptureGate::AudioScope& scope, int numChannels) noexcept
{
    // A read under way holds the storage: drop this block rather than wait for it.
    if (! scope.tryBeginReshape())
        return false;

    auto reshaped = true;

    try
    {
        resizeStorage (numChannels, true);
        // Only the storage is cleared: the FIFO keeps its indices, so frames already ready stay
        // counted but now read as zeros.
        captureBuffer.clear();
    }
    catch (const std::bad_alloc&)
    {
        reshaped = false;
    }

    scope.endReshape();
    return reshaped;
}

void VemorinProcessor::resizeStorage (int numChannels, bool reuseStorage)
{
    // Reuse allocates nothing: with storage for 2 channels, a mono block sets 1 channel and a
    // later stereo block returns to 2 in place, since storageChannels is left unchanged.
    if (reuseStorage && numChannels <= storageChannels && captureBuffer.getNumSamples() == captureSize)
    {
        captureBuffer.setSize (numChannels, captureSize, false, false, true);
        return;
    }

    // Built aside, so a failed allocation leaves the old buffer whole: its channel count
    // and its storage never disagree.
    juce::AudioBuffer<float> resized;
    resized.setSize (numChannels, captureSize);
    captureBuffer = std::move (resized);
    storageChannels = numChannels;
}

bool VemorinProcessor::pullCapture (juce::AudioBuffer<float>& destination)
{
    const CaptureGate::ReaderScope reader (gate);

    if (! reader.isEntered())
        return false;

    const auto numChannels = captureBuffer.getNumChannels();
    // A snapshot: frames the audio thread adds during the copy are left for the next call.
    const auto numReady = captureFifo.getNumReady();
    destination.setSize (numChannels, numReady);

    int start1, size1, start2, size2;
    captureFifo.prepareToRead (numReady, start1, size1, start2, size2);

    // Raw copies: the store's clear flag belongs to the writer, and a flagged store holds
    // zeros anyway.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        if (size1 > 0)
            juce::FloatVectorOperations::copy (destination.getWritePointer (channel, 0),
                                               captureBuffer.getReadPointer (channel, start1), size1);
        if (size2 > 0)
            juce::FloatVectorOperations::copy (destination.getWritePointer (channel, size1),
                                               captureBuffer.getReadPointer (channel, start2), size2);
    }

    captureFifo.finishedRead (size1 + size2);
    return true;
}

double VemorinProcessor::getTailLengthSeconds() const { return 0.0; }
bool VemorinProcessor::acceptsMidi() const { return false; }
bool VemorinProcessor::producesMidi() const { return false; }
bool VemorinProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* VemorinProcessor::createEditor()
{
    return new VemorinEditor (*this);
}

bool VemorinProcessor::hasEditor() const { return true; }

int VemorinProcessor::getNumPrograms() { return 1; }
int VemorinProcessor::getCurrentProgram() { return 0; }
void VemorinProcessor::setCurrentProgram (int) {}
const juce::String VemorinProcessor::getProgramName (int) { return {}; }
void VemorinProcessor::changeProgramName (int, const juce::String&) {}

void VemorinProcessor::getStateInformation (juce::MemoryBlock&) {}
void VemorinProcessor::setStateInformation (const void*, int) {}
