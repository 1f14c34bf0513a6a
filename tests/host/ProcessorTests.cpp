// What the processor reports to the host's delay compensation and sample format choice.

#include "HostFixture.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vemorin;

class LatencyTest : public HostTest, public ::testing::WithParamInterface<double>
{
};

TEST_P(LatencyTest, NoLatencyAndNoTail)
{
    // Latency is read after `setupProcessing`, since it may depend on the sample rate; the maximum
    // block size is 4096.
    ASSERT_EQ(plugin->setupProcessing(GetParam(), 4096), kResultOk);
    EXPECT_EQ(plugin->processor->getLatencySamples(), 0u);
    EXPECT_EQ(plugin->processor->getTailSamples(), 0u);
}

// Names like "44100", cast to int because a test name cannot contain a decimal point.
INSTANTIATE_TEST_SUITE_P(SampleRates, LatencyTest, ::testing::Values(44100.0, 96000.0),
                         [](const auto& param) { return std::to_string(int(param.param)); });

class ProcessorTest : public HostTest
{
};

TEST_F(ProcessorTest, Only32BitSamples)
{
    EXPECT_EQ(plugin->processor->canProcessSampleSize(kSample32), kResultTrue);
    // 64-bit samples must be refused.
    EXPECT_EQ(plugin->processor->canProcessSampleSize(kSample64), kResultFalse);
}
