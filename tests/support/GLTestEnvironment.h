#pragma once

#include <gtest/gtest.h>

struct GLFWwindow;

// One hidden window with an OpenGL 4.5 core debug context for a whole GL test program.
// Every GL_DEBUG_TYPE_ERROR message of the API that the driver reports is counted.
namespace gltest {

GLFWwindow* window();
int errorCount();
// The text of the last error message, for failure output.
const char* lastError();

// Base fixture: a GL test fails when the driver reported an error while it ran.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    int errorsBefore = 0;
};

} // namespace gltest
