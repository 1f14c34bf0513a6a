#pragma once

// Loads Vemorin.vst3 the way a host does and hands tests the plug-in's interfaces.

#include "public.sdk/source/vst/hosting/module.h"
#include "public.sdk/source/vst/hosting/plugprovider.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vemorin {

using Steinberg::IPtr;
using ClassId = std::array<uint8_t, 16>;

// Class IDs in the byte order the factory hands to the host.
inline constexpr ClassId kProcessorId {0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                       'Z',  'e',  'l',  'k',  'V',  'm',  'r',  'n'};
inline constexpr ClassId kControllerId {0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD,
                                        'Z',  'e',  'l',  'k',  'V',  'm',  'r',  'n'};
inline constexpr ClassId kCompatibilityId {0xAB, 0xCD, 0xEF, 0x01, 0xC0, 0xDE, 0xF0, 0x0D,
                                           'Z',  'e',  'l',  'k',  'V',  'm',  'r',  'n'};

struct ExpectedClass
{
    const char* label;
    const char* category;
    const char* subCategories;
    ClassId id;
};

// The factory's classes, in the order it lists them.
inline constexpr ExpectedClass kClasses[] {
    {"Processor", "Audio Module Class", "Fx|Analyzer", kProcessorId},
    {"Controller", "Component Controller Class", "Fx|Analyzer", kControllerId},
    {"Compatibility", "Plugin Compatibility Class", "", kCompatibilityId},
};

inline constexpr Steinberg::Vst::ParamID kBypassId = 1652125811; // 'byps'
inline constexpr Steinberg::Vst::ProgramListID kProgramListId = 1886548852; // 'prst'

std::string bundlePath();
ClassId toClassId(const Steinberg::TUID id);
std::string toUtf8(const Steinberg::Vst::TChar* text);

// One plug-in instance: component and controller created, initialised and connected.
struct Instance
{
    IPtr<Steinberg::Vst::PlugProvider> provider;
    IPtr<Steinberg::Vst::IComponent> component;
    IPtr<Steinberg::Vst::IAudioProcessor> processor;
    IPtr<Steinberg::Vst::IEditController> controller;

    Steinberg::tresult setupProcessing(double sampleRate, Steinberg::int32 maxBlock);
    // setupProcessing, setActive(true), setProcessing(true): how a host starts audio.
    void start(double sampleRate, Steinberg::int32 maxBlock);
    void stop();
    Steinberg::tresult setArrangements(std::vector<Steinberg::Vst::SpeakerArrangement> ins,
                                       std::vector<Steinberg::Vst::SpeakerArrangement> outs);
    Steinberg::Vst::SpeakerArrangement arrangement(Steinberg::Vst::BusDirection dir);
    Steinberg::int32 channelCount(Steinberg::Vst::BusDirection dir);
    std::vector<char> state();
    ~Instance();

private:
    bool running = false;
};

// The module is loaded once per suite; every test gets a fresh instance.
class HostTest : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    static const VST3::Hosting::PluginFactory& factory();
    std::unique_ptr<Instance> makeInstance();

    std::unique_ptr<Instance> plugin;
};

} // namespace vemorin
