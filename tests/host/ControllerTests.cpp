// The controller's parameters and program list, as a host's generic editor shows them.

#include "HostFixture.h"

#include "pluginterfaces/vst/ivstunits.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vemorin;

class ControllerTest : public HostTest
{
};

TEST_F(ControllerTest, OnlyABypassParameter)
{
    // Exactly one parameter, the bypass; `stepCount` 1 means it has two states, on and off.
    ASSERT_EQ(plugin->controller->getParameterCount(), 1);
    ParameterInfo info {};
    ASSERT_EQ(plugin->controller->getParameterInfo(0, info), kResultTrue);
    EXPECT_EQ(info.id, kBypassId);
    EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate) << info.flags;
    EXPECT_TRUE(info.flags & ParameterInfo::kIsBypass) << info.flags;
    EXPECT_EQ(info.stepCount, 1);
    EXPECT_EQ(toUtf8(info.title), "Bypass");
}

TEST_F(ControllerTest, OneFactoryProgramWithoutName)
{
    // The program list is reached through `IUnitInfo`, queried from the controller; a null
    // interface fails the test.
    FUnknownPtr<IUnitInfo> units(plugin->controller);
    ASSERT_TRUE(units.getInterface());

    ASSERT_EQ(units->getProgramListCount(), 1);
    ProgramListInfo list {};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultTrue);
    EXPECT_EQ(list.id, kProgramListId);
    EXPECT_EQ(toUtf8(list.name), "Factory Presets");
    EXPECT_EQ(list.programCount, 1);

    // Pre-filled with "x", so an untouched buffer would not pass the empty-name check.
    String128 name {'x', 0};
    ASSERT_EQ(units->getProgramName(kProgramListId, 0, name), kResultTrue);
    EXPECT_EQ(toUtf8(name), "");
}

TEST_F(ControllerTest, RootUnitUsesTheProgramList)
{
    FUnknownPtr<IUnitInfo> units(plugin->controller);
    ASSERT_TRUE(units.getInterface());
    // The first unit must be the root: it has no parent and points at the program list above.
    ASSERT_GE(units->getUnitCount(), 1);
    UnitInfo root {};
    ASSERT_EQ(units->getUnitInfo(0, root), kResultTrue);
    EXPECT_EQ(root.id, kRootUnitId);
    EXPECT_EQ(root.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(toUtf8(root.name), "Root Unit");
    EXPECT_EQ(root.programListId, kProgramListId);
}
