/*
 * Registers the shared GL context, then runs the tests and returns their result.
 */
#include <gtest/gtest.h>

namespace gltest {
::testing::Environment* makeContextEnvironment();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(gltest::makeContextEnvironment());
    return RUN_ALL_TESTS();
}
