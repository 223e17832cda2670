#include "GeneratedPack.h"

#include "AssetPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string bytesOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(DeterminismTest, SecondRunWritesIdenticalBytesForEveryFile)
{
    ASSERT_TRUE(GeneratedPack::instance().generated);
    TempDir second;
    // One thread this time: the job order must not matter either.
    ASSERT_TRUE(assetgen::AssetPack().generate(second.path().string(), 1));
    const std::vector<std::string> files = assetgen::AssetPack().files();
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files) {
        const std::string a = bytesOf(GeneratedPack::instance().file(f));
        ASSERT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == bytesOf(second.file(f))) << f << " differs between runs";
    }
    // Every file was renamed into place: nothing but the listed files is left behind.
    std::size_t written = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(second.path()))
        if (entry.is_regular_file()) ++written;
    EXPECT_EQ(written, files.size());
}

} // namespace
