/*
 * Loads the plug-in module once per test suite into state shared by every test, and builds one
 * fresh `Instance` per test the way a host would. `SetUp` fails the test with the load error when
 * no module is loaded; otherwise it calls `makeInstance`. `makeInstance` creates the component and
 * controller, switches on the default-active buses and hands the component's state to the
 * controller. `Instance::start` and `Instance::stop` bracket audio processing, with the `running`
 * flag pairing them. The destructor calls `stop` first, so a test that leaves audio running is
 * still wound down before its interfaces are released.
 */
#include "HostFixture.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/utility/stringconvert.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vemorin {

namespace {
// Null when loading failed; `SetUp` checks it before any test reaches `factory()`, which
// dereferences it.
VST3::Hosting::Module::Ptr loadedModule;
// Filled by `Module::create` on failure and reported by `SetUp`; cleared first so a message from
// an earlier suite is not shown again.
std::string loadError;
} // namespace

std::string bundlePath()
{
    return VEMORIN_BUNDLE_PATH;
}

ClassId toClassId(const TUID id)
{
    ClassId result {};
    // Copies the 16 identifier bytes as they are stored, so the result compares directly with the
    // byte arrays the tests declare.
    std::memcpy(result.data(), id, result.size());
    return result;
}

std::string toUtf8(const TChar* text)
{
    return VST3::StringConvert::convert(text);
}

tresult Instance::setupProcessing(double sampleRate, int32 maxBlock)
{
    ProcessSetup setup {kRealtime, kSample32, maxBlock, sampleRate};
    return processor->setupProcessing(setup);
}

tresult Instance::setArrangements(std::vector<SpeakerArrangement> ins,
                                  std::vector<SpeakerArrangement> outs)
{
    // The vectors are taken by value and live until the call returns, so the pointers stay valid
    // for the whole call; the counts tell the processor how many buses each side names, for
    // example 2 for the two-input case.
    return processor->setBusArrangements(ins.data(), static_cast<int32>(ins.size()),
                                         outs.data(), static_cast<int32>(outs.size()));
}

SpeakerArrangement Instance::arrangement(BusDirection dir)
{
    SpeakerArrangement result = 0;
    // Only bus 0 is read. A failed call is recorded without aborting the test, and the caller then
    // gets 0.
    EXPECT_EQ(processor->getBusArrangement(dir, 0, result), kResultTrue);
    return result;
}

int32 Instance::channelCount(BusDirection dir)
{
    BusInfo info {};
    EXPECT_EQ(component->getBusInfo(kAudio, dir, 0, info), kResultTrue);
    return info.channelCount;
}

std::vector<char> Instance::state()
{
    auto stream = owned(new MemoryStream);
    EXPECT_EQ(component->getState(stream), kResultOk);
    // Copies the stream's bytes out so callers can compare two saved states with plain vector
    // equality.
    return {stream->getData(), stream->getData() + stream->getSize()};
}

void Instance::start(double sampleRate, int32 maxBlock)
{
    // The order is fixed: processing setup, then activation, then `setProcessing`. An `ASSERT`
    // here only leaves this function, so callers wrap `start` in `ASSERT_NO_FATAL_FAILURE`.
    ASSERT_EQ(setupProcessing(sampleRate, maxBlock), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    // Set as soon as activation succeeds, so a failed `setProcessing` check still leaves `stop`
    // with a component to deactivate.
    running = true;
    // kNotImplemented is allowed: the call is optional for a plug-in.
    auto processing = processor->setProcessing(true);
    ASSERT_TRUE(processing == kResultOk || processing == kNotImplemented) << processing;
}

void Instance::stop()
{
    // Makes `stop` safe to call twice: once from a test and again from the destructor.
    if (!running)
        return;
    running = false;
    // Its result is not checked.
    processor->setProcessing(false);
    EXPECT_EQ(component->setActive(false), kResultOk);
}

Instance::~Instance()
{
    // A host stops audio before it releases a plug-in, whatever the test did.
    stop();
    // The processor was queried from the component, so it is released first; the provider, which
    // created both, goes last.
    processor = nullptr;
    component = nullptr;
    controller = nullptr;
    provider = nullptr;
}

void HostTest::SetUpTestSuite()
{
    // A host hands its IHostApplication to the factory and to every instance.
    static auto host = owned(new HostApplication);
    PluginContextFactory::instance().setPluginContext(host);

    loadError.clear();
    loadedModule = VST3::Hosting::Module::create(bundlePath(), loadError);
    if (loadedModule)
        loadedModule->getFactory().setHostContext(host);
}

void HostTest::TearDownTestSuite()
{
    // Runs after every test's `TearDown` has already released its instance.
    loadedModule.reset();
}

const VST3::Hosting::PluginFactory& HostTest::factory()
{
    return loadedModule->getFactory();
}

void HostTest::SetUp()
{
    ASSERT_TRUE(loadedModule) << "cannot load " << bundlePath() << ": " << loadError;
    plugin = makeInstance();
    ASSERT_TRUE(plugin) << "cannot create the plug-in's component and controller";
}

void HostTest::TearDown()
{
    plugin.reset();
}

std::unique_ptr<Instance> HostTest::makeInstance()
{
    auto classes = factory().classInfos();
    // The first class whose category is the audio effect class is used; with none, no instance is
    // made.
    auto info = std::find_if(classes.begin(), classes.end(), [](const auto& c) {
        return c.category() == kVstAudioEffectClass;
    });
    if (info == classes.end())
        return nullptr;

    auto result = std::make_unique<Instance>();
    result->provider = owned(new PlugProvider(factory(), *info, true));
    // An initialisation failure, or a missing interface below, yields null, which `SetUp` turns
    // into a failed test.
    if (!result->provider->initialize())
        return nullptr;
    result->component = result->provider->getComponentPtr();
    result->controller = result->provider->getControllerPtr();
    result->processor = FUnknownPtr<IAudioProcessor>(result->component).getInterface();
    if (!result->component || !result->controller || !result->processor)
        return nullptr;

    // Hosts switch on the buses the plug-in marks as active by default; a JUCE plug-in
    // leaves the outputs of buses the host never activated untouched.
    for (auto dir : {kInput, kOutput}) {
        for (int32 i = 0; i < result->component->getBusCount(kAudio, dir); ++i) {
            BusInfo bus {};
            // A bus is activated only if its info can be read and it carries the default-active
            // flag; a refused activation fails the whole instance.
            if (result->component->getBusInfo(kAudio, dir, i, bus) == kResultTrue
                && (bus.flags & BusInfo::kDefaultActive)
                && result->component->activateBus(kAudio, dir, i, true) != kResultTrue)
                return nullptr;
        }
    }

    // Hosts hand the processor's state to a new controller before using it.
    auto stream = owned(new MemoryStream);
    if (result->component->getState(stream) == kResultOk) {
        // Writing the state left the stream at its end, so it is rewound before the controller
        // reads it; the controller's result is not checked.
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        result->controller->setComponentState(stream);
    }
    return result;
}

} // namespace vemorin
