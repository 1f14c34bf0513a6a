// What a host reads from the plug-in factory before creating anything.

#include "HostFixture.h"

#include "pluginterfaces/base/ipluginbase.h"

using namespace Steinberg;
using namespace vemorin;

namespace {

IPluginFactory* rawFactory(const VST3::Hosting::PluginFactory& factory)
{
    return factory.get().get();
}

} // namespace

class FactoryTest : public HostTest
{
};

TEST_F(FactoryTest, InfoAndClassCount)
{
    auto* factory = rawFactory(this->factory());
    PFactoryInfo info {};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "TELVARIK");
    EXPECT_STREQ(info.url, "telvarik.example");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode); // 16, and no other flag
    EXPECT_TRUE(FUnknownPtr<IPluginFactory3>(factory).getInterface());
    EXPECT_EQ(factory->countClasses(), 3);
}

TEST_F(FactoryTest, ComponentNamesItsController)
{
    TUID id {};
    ASSERT_EQ(plugin->component->getControllerClassId(id), kResultTrue);
    EXPECT_EQ(toClassId(id), kControllerId);
}

class ClassInfoTest : public HostTest, public ::testing::WithParamInterface<int>
{
protected:
    const ExpectedClass& expected() const { return kClasses[GetParam()]; }
};

TEST_P(ClassInfoTest, PlainInfo)
{
    PClassInfo info {};
    ASSERT_EQ(rawFactory(factory())->getClassInfo(GetParam(), &info), kResultOk);
    EXPECT_EQ(toClassId(info.cid), expected().id);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, expected().category);
    EXPECT_STREQ(info.name, "Vemorin");
}

TEST_P(ClassInfoTest, Info2)
{
    FUnknownPtr<IPluginFactory2> factory2(rawFactory(factory()));
    ASSERT_TRUE(factory2.getInterface());
    PClassInfo2 info {};
    ASSERT_EQ(factory2->getClassInfo2(GetParam(), &info), kResultOk);
    EXPECT_EQ(toClassId(info.cid), expected().id);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, expected().category);
    EXPECT_STREQ(info.name, "Vemorin");
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_STREQ(info.subCategories, expected().subCategories);
    EXPECT_STREQ(info.vendor, "TELVARIK");
    EXPECT_STREQ(info.version, "0.0.1");
    EXPECT_STREQ(info.sdkVersion, "VST 3.7.12");
}

TEST_P(ClassInfoTest, UnicodeInfo)
{
    FUnknownPtr<IPluginFactory3> factory3(rawFactory(factory()));
    ASSERT_TRUE(factory3.getInterface());
    PClassInfoW info {};
    ASSERT_EQ(factory3->getClassInfoUnicode(GetParam(), &info), kResultOk);
    EXPECT_EQ(toClassId(info.cid), expected().id);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, expected().category);
    EXPECT_EQ(toUtf8(info.name), "Vemorin");
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_STREQ(info.subCategories, expected().subCategories);
    EXPECT_EQ(toUtf8(info.vendor), "TELVARIK");
    EXPECT_EQ(toUtf8(info.version), "0.0.1");
    EXPECT_EQ(toUtf8(info.sdkVersion), "VST 3.7.12");
}

INSTANTIATE_TEST_SUITE_P(Classes, ClassInfoTest, ::testing::Range(0, 3),
                         [](const auto& param) { return kClasses[param.param].label; });
