// The processor state a host saves with a project, and the bypass it must bring back.

#include "HostFixture.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/processdata.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vemorin;

namespace {

IPtr<MemoryStream> streamOf(const std::vector<char>& bytes)
{
    auto stream = owned(new MemoryStream);
    int32 written = 0;
    stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

bool endsWithJucePrivateData(const std::vector<char>& state)
{
    static constexpr char kTag[] = "JUCEPrivateData";
    constexpr size_t length = sizeof kTag - 1;
    return state.size() >= length
           && std::equal(state.end() - length, state.end(), kTag);
}

} // namespace

class StateTest : public HostTest
{
protected:
    // Moves the bypass both ways a host does: through the edit controller, and as a
    // parameter change delivered with an audio block, which is what the processor reads.
    void setBypass(Instance& instance, bool on)
    {
        const ParamValue value = on ? 1.0 : 0.0;
        ASSERT_EQ(instance.controller->setParamNormalized(kBypassId, value), kResultOk);

        auto changes = owned(new ParameterChanges(1));
        int32 index = 0;
        auto* queue = changes->addParameterData(kBypassId, index);
        ASSERT_TRUE(queue);
        ASSERT_EQ(queue->addPoint(0, value, index), kResultOk);

        constexpr int32 block = 64;
        ASSERT_NO_FATAL_FAILURE(instance.start(48000, block));
        HostProcessData data;
        ASSERT_TRUE(data.prepare(*instance.component, block, kSample32));
        std::fill_n(data.inputs[0].channelBuffers32[0], block, 0.0f);
        data.numSamples = block;
        data.inputParameterChanges = changes;
        EXPECT_EQ(instance.processor->process(data), kResultOk);
        instance.stop();
    }
};

TEST_F(StateTest, EndsWithJucePrivateData)
{
    EXPECT_TRUE(endsWithJucePrivateData(plugin->state()));
}

TEST_F(StateTest, RestoresBypass)
{
    ASSERT_NO_FATAL_FAILURE(setBypass(*plugin, true));
    const auto bypassed = plugin->state();
    ASSERT_NO_FATAL_FAILURE(setBypass(*plugin, false));
    const auto active = plugin->state();
    EXPECT_TRUE(endsWithJucePrivateData(bypassed));
    EXPECT_TRUE(endsWithJucePrivateData(active));
    ASSERT_NE(bypassed, active) << "the saved state does not record the bypass";
    ASSERT_EQ(plugin->controller->getParamNormalized(kBypassId), 0.0);

    // A host restores into the same instance (undo, preset recall) or a new one (project load).
    auto fresh = makeInstance();
    ASSERT_TRUE(fresh);
    for (auto* target : {plugin.get(), fresh.get()}) {
        SCOPED_TRACE(target == fresh.get() ? "new instance" : "same instance");
        EXPECT_EQ(target->component->setState(streamOf(bypassed)), kResultOk);
        EXPECT_EQ(target->state(), bypassed);
        EXPECT_EQ(target->controller->setComponentState(streamOf(bypassed)), kResultOk);
        EXPECT_EQ(target->controller->getParamNormalized(kBypassId), 1.0);
    }
}
