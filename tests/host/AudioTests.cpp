// Vemorin only watches the signal: whatever comes in must go out untouched, bit for bit.

#include "HostFixture.h"

#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/processdata.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <limits>
#include <tuple>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vemorin;

namespace {

constexpr int32 kMaxBlock = 48001; // more than a second at 48 kHz
constexpr int kBlocks = 3;

float fromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t toBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Deterministic noise salted with values that any processing would give away: NaN payloads,
// infinities, denormals (flush-to-zero), huge values and negative zero.
std::vector<float> noise(uint32_t seed, int32 length)
{
    const float edgeValues[] {
        std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
        fromBits(0x7FC12345), // NaN with a payload
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
        1e-40f, 1e30f, -1e30f, FLT_MAX, -0.0f,
    };
    std::vector<float> samples(static_cast<size_t>(length));
    uint32_t x = seed * 2654435761u + 1;
    for (auto& sample : samples) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        sample = x % 8 == 0 ? edgeValues[(x >> 3) % std::size(edgeValues)]
                            : static_cast<int32_t>(x) / 2147483648.0f;
    }
    return samples;
}

std::string hexBits(float value)
{
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(toBits(value)));
    return text;
}

::testing::AssertionResult sameBits(const std::vector<float>& expected, const float* actual)
{
    for (size_t i = 0; i < expected.size(); ++i)
        if (toBits(expected[i]) != toBits(actual[i]))
            return ::testing::AssertionFailure() << "first difference at sample " << i << ": in "
                                                 << hexBits(expected[i]) << ", out "
                                                 << hexBits(actual[i]);
    return ::testing::AssertionSuccess();
}

// Separate input and output buffers of the bus width the plug-in now has, allocated by the
// SDK's host helper.
void prepareBuffers(HostProcessData& data, IComponent& component, int32 channels, int32 capacity)
{
    ASSERT_TRUE(data.prepare(component, capacity, kSample32));
    ASSERT_EQ(data.numInputs, 1);
    ASSERT_EQ(data.numOutputs, 1);
    ASSERT_EQ(data.inputs[0].numChannels, channels);
    ASSERT_EQ(data.outputs[0].numChannels, channels);
}

// Gives each input channel noise of its own and returns it; fills each output with a
// signalling NaN the noise never holds, so stale output cannot pass for a copy.
std::vector<std::vector<float>> loadBlock(HostProcessData& data, uint32_t seed, int32 samples,
                                          int32 capacity)
{
    std::vector<std::vector<float>> inputs;
    for (int32 c = 0; c < data.inputs[0].numChannels; ++c) {
        inputs.push_back(noise(seed + static_cast<uint32_t>(c), samples));
        std::copy(inputs[c].begin(), inputs[c].end(), data.inputs[0].channelBuffers32[c]);
        std::fill_n(data.outputs[0].channelBuffers32[c], capacity, fromBits(0x7FBADBAD));
    }
    return inputs;
}

} // namespace

class PassThroughTest : public HostTest,
                        public ::testing::WithParamInterface<std::tuple<int32, int32>>
{
};

TEST_P(PassThroughTest, OutputIsInputBitForBit)
{
    const auto [channels, block] = GetParam();
    if (channels == 2) {
        ASSERT_EQ(plugin->setArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}),
                  kResultTrue);
    }
    ASSERT_NO_FATAL_FAILURE(plugin->start(48000, kMaxBlock));

    HostProcessData data;
    ASSERT_NO_FATAL_FAILURE(prepareBuffers(data, *plugin->component, channels, kMaxBlock));

    auto inChanges = owned(new ParameterChanges);
    auto outChanges = owned(new ParameterChanges(1));
    ProcessContext context {};
    context.sampleRate = 48000;
    data.inputParameterChanges = inChanges;
    data.outputParameterChanges = outChanges;
    data.processContext = &context;
    data.numSamples = block;

    for (int b = 0; b < kBlocks; ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        auto inputs = loadBlock(data, static_cast<uint32_t>(b * 16), block, kMaxBlock);
        outChanges->clearQueue();

        ASSERT_EQ(plugin->processor->process(data), kResultOk);
        for (int32 c = 0; c < channels; ++c)
            EXPECT_TRUE(sameBits(inputs[c], data.outputs[0].channelBuffers32[c])) << "channel " << c;

        context.projectTimeSamples += block;
        context.continousTimeSamples += block;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, PassThroughTest,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::Values(0, 1, 64, 512, 4096, 48001)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param) == 1 ? "Mono" : "Stereo")
                                    + "_" + std::to_string(std::get<1>(param.param));
                         });

class NoBuffersTest : public HostTest, public ::testing::WithParamInterface<int32>
{
};

// Hosts flush parameters this way, and Steinberg's validator sends it in its bypass test.
TEST_P(NoBuffersTest, ProcessWithoutAudioBuffers)
{
    if (GetParam() == 2) {
        ASSERT_EQ(plugin->setArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}),
                  kResultTrue);
    }
    ASSERT_NO_FATAL_FAILURE(plugin->start(48000, 4096));

    ProcessData data {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = 64;
    for (int b = 0; b < kBlocks; ++b)
        EXPECT_EQ(plugin->processor->process(data), kResultOk);

    // Audio carries on as if nothing had happened. (Whether the capture does too is not
    // visible through VST3; the unit tests check that.)
    HostProcessData ordinary;
    ASSERT_NO_FATAL_FAILURE(prepareBuffers(ordinary, *plugin->component, GetParam(), 4096));
    ordinary.numSamples = 64;
    auto inputs = loadBlock(ordinary, 1000, 64, 4096);
    ASSERT_EQ(plugin->processor->process(ordinary), kResultOk);
    for (int32 c = 0; c < GetParam(); ++c)
        EXPECT_TRUE(sameBits(inputs[c], ordinary.outputs[0].channelBuffers32[c])) << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P(Layouts, NoBuffersTest, ::testing::Values(1, 2),
                         [](const auto& param) { return param.param == 1 ? "Mono" : "Stereo"; });
