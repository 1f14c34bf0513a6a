// Hosts may list the plug-in from Contents/Resources/moduleinfo.json without loading it,
// so the file must describe the same classes as the factory.

#include "HostFixture.h"

#include "public.sdk/source/vst/moduleinfo/moduleinfoparser.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace vemorin;

namespace {

// The file's form of a class ID: its 16 bytes as upper-case hex, in order.
std::string hex(const ClassId& id)
{
    // Example: a first byte of `0xAB` becomes "AB"; 16 bytes give 32 characters.
    std::string result;
    // Two hex digits plus the terminator that `snprintf` writes.
    char digits[3];
    for (auto byte : id) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        result += digits;
    }
    return result;
}

std::string join(const std::vector<std::string>& parts)
{
    std::string result;
    for (const auto& part : parts)
        result += (result.empty() ? "" : "|") + part;
    return result;
}

} // namespace

TEST(ModuleInfo, DescribesTheFactory)
{
    // Empty when the bundle has no module-info file, which the next line reports.
    auto path = VST3::Hosting::Module::getModuleInfoPath(bundlePath());
    ASSERT_TRUE(path) << "the bundle has no Contents/Resources/moduleinfo.json";

    std::ifstream file(*path);
    ASSERT_TRUE(file) << *path;
    std::stringstream text, errors;
    text << file.rdbuf();
    // Parse problems are written to `errors` and shown if parsing yields nothing.
    auto info = Steinberg::ModuleInfoLib::parseJson(text.str(), &errors);
    ASSERT_TRUE(info) << *path << ": " << errors.str();

    EXPECT_EQ(info->name, "Vemorin");
    EXPECT_EQ(info->version, "0.0.1");
    EXPECT_EQ(info->factoryInfo.vendor, "TELVARIK");
    EXPECT_EQ(info->factoryInfo.url, "telvarik.example");
    EXPECT_EQ(info->factoryInfo.email, "");
    EXPECT_EQ(info->factoryInfo.flags, Steinberg::PFactoryInfo::kUnicode);

    // Same count and same order as the factory's classes, so entry i is compared with
    // `kClasses[i]`.
    ASSERT_EQ(info->classes.size(), std::size(kClasses));
    for (size_t i = 0; i < info->classes.size(); ++i) {
        SCOPED_TRACE(kClasses[i].label);
        const auto& entry = info->classes[i];
        EXPECT_EQ(entry.cid, hex(kClasses[i].id));
        EXPECT_EQ(entry.category, kClasses[i].category);
        EXPECT_EQ(join(entry.subCategories), kClasses[i].subCategories);
        EXPECT_EQ(entry.name, "Vemorin");
        EXPECT_EQ(entry.vendor, "TELVARIK");
        EXPECT_EQ(entry.version, "0.0.1");
        EXPECT_EQ(entry.sdkVersion, "VST 3.7.12");
        EXPECT_EQ(entry.cardinality, 0x7FFFFFFF);
        EXPECT_EQ(entry.flags, 0u);
    }
}
