// The audio buses a host sees, and which layouts it may and may not negotiate.

#include "HostFixture.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <tuple>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vemorin;

namespace {

// Both bus directions, in the order every per-direction loop walks them.
constexpr BusDirection kDirections[] {kInput, kOutput};

const char* directionName(BusDirection dir)
{
    // Serves both as the trace label and as the bus name the plug-in is expected to report.
    return dir == kInput ? "Input" : "Output";
}

} // namespace

class BusTest : public HostTest
{
protected:
    // Checks the arrangement and the channel count on both sides, so a test catches a layout
    // change that updated one without the other.
    void expectLayout(SpeakerArrangement arrangement, int32 channels)
    {
        for (auto dir : kDirections) {
            // Labels each failure with the direction it came from.
            SCOPED_TRACE(directionName(dir));
            EXPECT_EQ(plugin->arrangement(dir), arrangement);
            EXPECT_EQ(plugin->channelCount(dir), channels);
        }
    }
};

TEST_F(BusTest, OneMonoMainBusEachWay)
{
    for (auto dir : kDirections) {
        SCOPED_TRACE(directionName(dir));
        ASSERT_EQ(plugin->component->getBusCount(kAudio, dir), 1);
        BusInfo info {};
        ASSERT_EQ(plugin->component->getBusInfo(kAudio, dir, 0, info), kResultTrue);
        EXPECT_EQ(info.mediaType, kAudio);
        EXPECT_EQ(info.direction, dir);
        EXPECT_EQ(info.channelCount, 1);
        EXPECT_EQ(toUtf8(info.name), directionName(dir));
        EXPECT_EQ(info.busType, kMain);
        // The flags must equal default-active alone; any extra flag fails.
        EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
        EXPECT_EQ(plugin->arrangement(dir), SpeakerArr::kMono);
    }
}

TEST_F(BusTest, NoEventBuses)
{
    EXPECT_EQ(plugin->component->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(plugin->component->getBusCount(kEvent, kOutput), 0);
}

TEST_F(BusTest, StereoAndBackToMono)
{
    ASSERT_EQ(plugin->setArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}), kResultTrue);
    expectLayout(SpeakerArr::kStereo, 2);
    // Switching back to mono shows the change works in both directions, not just once.
    ASSERT_EQ(plugin->setArrangements({SpeakerArr::kMono}, {SpeakerArr::kMono}), kResultTrue);
    expectLayout(SpeakerArr::kMono, 1);
}

TEST_F(BusTest, RefusedWhileActive)
{
    ASSERT_NO_FATAL_FAILURE(plugin->start(48000, 512));
    // Mono is refused too, even though it is the current layout: while active, no request is
    // taken.
    for (auto layout : {SpeakerArr::kStereo, SpeakerArr::kMono}) {
        EXPECT_EQ(plugin->setArrangements({layout}, {layout}), kResultFalse) << layout;
        expectLayout(SpeakerArr::kMono, 1);
    }
    // After stopping, the layout is still the mono one it was before `start`.
    plugin->stop();
    expectLayout(SpeakerArr::kMono, 1);
}

struct RefusedCase
{
    const char* label;
    std::vector<SpeakerArrangement> ins, outs;
};

// Five requests: mismatched input and output layouts, a 5.1 layout, and more than one bus on
// either side.
const RefusedCase kRefused[] {
    {"MonoToStereo", {SpeakerArr::kMono}, {SpeakerArr::kStereo}},
    {"StereoToMono", {SpeakerArr::kStereo}, {SpeakerArr::kMono}},
    {"Surround51", {SpeakerArr::k51}, {SpeakerArr::k51}},
    {"TwoInputBuses", {SpeakerArr::kMono, SpeakerArr::kMono}, {SpeakerArr::kMono}},
    {"TwoOutputBuses", {SpeakerArr::kMono}, {SpeakerArr::kMono, SpeakerArr::kMono}},
};

// Each refusal is tried from both layouts the plug-in does accept.
class RefusedLayoutTest : public BusTest,
                          public ::testing::WithParamInterface<std::tuple<int32, RefusedCase>>
{
};

TEST_P(RefusedLayoutTest, LeavesLayoutUnchanged)
{
    const auto [channels, request] = GetParam();
    // A channel count of 1 starts from mono, and 2 from stereo.
    const auto start = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    ASSERT_EQ(plugin->setArrangements({start}, {start}), kResultTrue);

    // A refusal must leave the starting layout in place, as `expectLayout` checks next.
    EXPECT_EQ(plugin->setArrangements(request.ins, request.outs), kResultFalse);
    expectLayout(start, channels);
}

// Two starting layouts times five requests give 10 tests, named like "MonoToStereo_FromStereo".
INSTANTIATE_TEST_SUITE_P(Layouts, RefusedLayoutTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::ValuesIn(kRefused)),
                         [](const auto& param) {
                             return std::string(std::get<1>(param.param).label) + "_From"
                                    + (std::get<0>(param.param) == 1 ? "Mono" : "Stereo");
                         });
