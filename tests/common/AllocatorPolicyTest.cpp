#include "common/AllocatorPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// glibc raises its mapping threshold to the size of the largest mapped block freed so far, so
// a decoder's 4 MB buffer, once freed, would keep every later 2 MB buffer in the heap for
// good. With the policy a buffer of a megabyte or more is always mapped and given back whole.
TEST(AllocatorPolicy, LargeBuffersStayMappedAfterALargerOneWasFreed)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only glibc's own allocator has the threshold";
#else
    applyAllocatorPolicy();
    void* large = std::malloc(4u << 20);
    ASSERT_NE(large, nullptr);
    std::free(large);
    const int mappedBefore = mallinfo2().hblks;
    void* buffer = std::malloc(2u << 20);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1) << "the 2 MB buffer came from the heap";
    std::free(buffer);
#endif
}

} // namespace
