// What a host reads from the plug-in factory before creating anything.

#include "HostFixture.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <string>
#include <tuple>

using namespace Steinberg;
using namespace vemorin;

namespace {

IPluginFactory* rawFactory(const VST3::Hosting::PluginFactory& factory)
{
    // Unwraps the hosting wrapper to the raw factory interface the info calls need.
    return factory.get().get();
}

// The three structures a factory describes a class in, read into one shape. The plain one
// stops at the name.
struct SeenClassInfo
{
    // Left as false and empty by `readPlain`, so the checks that need the extended fields are
    // skipped for that structure.
    ClassId id {};
    int32 cardinality = 0;
    std::string category, name;
    bool extended = false;
    uint32 classFlags = 0;
    std::string subCategories, vendor, version, sdkVersion;
};

// What every structure has, named as it names it.
template <typename Info>
void readCommon(const Info& info, SeenClassInfo& seen)
{
    // Works on all three info structures, since each names these three fields the same way.
    seen.id = toClassId(info.cid);
    seen.cardinality = info.cardinality;
    seen.category = info.category;
}

template <typename Info>
void readExtended(const Info& info, SeenClassInfo& seen)
{
    seen.extended = true;
    seen.classFlags = info.classFlags;
    seen.subCategories = info.subCategories;
}

tresult readPlain(IPluginFactory* factory, int32 index, SeenClassInfo& seen)
{
    PClassInfo info {};
    // The fields are read even if the call fails; the result is returned for the caller to assert
    // on.
    auto result = factory->getClassInfo(index, &info);
    readCommon(info, seen);
    seen.name = info.name;
    return result;
}

// The two extended structures differ only in how their strings are stored.
template <typename Info, typename ToText>
void readNamed(const Info& info, SeenClassInfo& seen, ToText text)
{
    readCommon(info, seen);
    readExtended(info, seen);
    seen.name = text(info.name);
    seen.vendor = text(info.vendor);
    seen.version = text(info.version);
    seen.sdkVersion = text(info.sdkVersion);
}

tresult readInfo2(IPluginFactory* factory, int32 index, SeenClassInfo& seen)
{
    FUnknownPtr<IPluginFactory2> factory2(factory);
    // Reports `kNoInterface` when the factory does not support this structure, which fails the
    // calling test's `kResultOk` check.
    if (!factory2.getInterface())
        return kNoInterface;
    PClassInfo2 info {};
    auto result = factory2->getClassInfo2(index, &info);
    // In this structure the strings are already 8-bit and are copied as they are.
    readNamed(info, seen, [](const char8* s) { return std::string(s); });
    return result;
}

tresult readUnicode(IPluginFactory* factory, int32 index, SeenClassInfo& seen)
{
    FUnknownPtr<IPluginFactory3> factory3(factory);
    if (!factory3.getInterface())
        return kNoInterface;
    PClassInfoW info {};
    auto result = factory3->getClassInfoUnicode(index, &info);
    // In this structure the strings are UTF-16 and are converted to UTF-8 before comparison.
    readNamed(info, seen, [](const char16* s) { return toUtf8(s); });
    return result;
}

struct InfoStructure
{
    const char* name;
    tresult (*read)(IPluginFactory*, int32, SeenClassInfo&);
};

// Indexed by the first test parameter, so the order here decides which reader each test uses.
constexpr InfoStructure kStructures[] {
    {"Plain", readPlain},
    {"Info2", readInfo2},
    {"Unicode", readUnicode},
};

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
    // Equality with `kUnicode` rules out any other factory flag.
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode); // 16, and no other flag
    EXPECT_TRUE(FUnknownPtr<IPluginFactory3>(factory).getInterface());
    // Three classes: processor, controller and compatibility, matching `kClasses`.
    EXPECT_EQ(factory->countClasses(), 3);
}

TEST_F(FactoryTest, ComponentNamesItsController)
{
    TUID id {};
    ASSERT_EQ(plugin->component->getControllerClassId(id), kResultTrue);
    EXPECT_EQ(toClassId(id), kControllerId);
}

class ClassInfoTest : public HostTest, public ::testing::WithParamInterface<std::tuple<int, int>>
{
};

TEST_P(ClassInfoTest, DescribesTheClass)
{
    // The first parameter picks the reader and the second the class index, so every structure is
    // checked against every class.
    const auto& structure = kStructures[std::get<0>(GetParam())];
    const auto index = std::get<1>(GetParam());
    const auto& expected = kClasses[index];

    SeenClassInfo info;
    ASSERT_EQ(structure.read(rawFactory(factory()), index, info), kResultOk);
    EXPECT_EQ(info.id, expected.id);
    // The largest `int32` value.
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(info.category, expected.category);
    EXPECT_EQ(info.name, "Vemorin");

    // True only for the Info2 and Unicode readers.
    if (info.extended) {
        EXPECT_EQ(info.classFlags, 0u);
        EXPECT_EQ(info.subCategories, expected.subCategories);
        EXPECT_EQ(info.vendor, "TELVARIK");
        EXPECT_EQ(info.version, "0.0.1");
        EXPECT_EQ(info.sdkVersion, "VST 3.7.12");
    }
}

// 3 structures times 3 classes give 9 tests, named like "Unicode_Controller".
INSTANTIATE_TEST_SUITE_P(Classes, ClassInfoTest,
                         ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, 3)),
                         [](const auto& param) {
                             return std::string(kStructures[std::get<0>(param.param)].name) + "_"
                                    + kClasses[std::get<1>(param.param)].label;
                         });
