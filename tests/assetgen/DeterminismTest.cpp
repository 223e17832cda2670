#include "GeneratedPack.h"

#include "AssetPack.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(DeterminismTest, SecondRunWritesIdenticalBytesForEveryFile)
{
    ASSERT_TRUE(GeneratedPack::instance().generated);
    TempDir second;
    // One thread this time: the job order must not matter either.
    ASSERT_TRUE(assetgen::AssetPack().generate(second.path().string(), 1));
    const std::vector<std::string> files = assetgen::AssetPack().files();
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files) {
        const std::string a = readWholeFile(GeneratedPack::instance().file(f));
        ASSERT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == readWholeFile(second.file(f))) << f << " differs between runs";
    }
    // Every file was renamed into place: nothing but the listed files is left behind.
    std::size_t written = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(second.path()))
        if (entry.is_regular_file()) ++written;
    EXPECT_EQ(written, files.size());
}

} // namespace
