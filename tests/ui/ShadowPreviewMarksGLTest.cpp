/*
 * Draws the shadow map preview from small hand-made depth textures and reads its images back to
 * look for pixels in the mark colour. Each test gets a fresh sun map and cube map from the
 * fixture, filled with the far depth, so a mark can only come from the marks handed to update. One
 * test passes a cleared region and checks its outline pixel by pixel, the other passes no marks
 * and expects none.
 */
#include "ui/ShadowMapPreview.h"

#include "ui/PreviewMarks.h"

#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

// Works for a 2D texture or a cube map, with every image at depth 1.0. The caller owns the
// returned name and has to delete it.
GLuint emptyDepthTexture(GLenum target, int size)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(target, texture);
    const std::vector<float> far(static_cast<size_t>(size * size), 1.0f);
    // The six cube face targets are consecutive enum values, so the loop below reaches them by
    // adding i to the first.
    const int images = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    for (int i = 0; i < images; ++i)
        glTexImage2D(target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + i : target, 0,
            GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, far.data());
    // Only level 0 exists, and the default minifying filter expects mipmaps, so without this the
    // texture would be incomplete and could not be sampled properly.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(target, 0);
    return texture;
}

// Compares red, green and blue and ignores alpha. The tolerance of 0.01 allows for rounding to
// bytes: 2 steps of 255 pass, 3 do not. x and y must lie inside the image.
bool isMark(const std::vector<unsigned char>& image, int size, int x, int y)
{
    const unsigned char* p = &image[static_cast<size_t>((y * size + x) * 4)];
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] / 255.0f - ShadowMapPreview::markColour[c]) > 0.01f)
            return false;
    return true;
}

class ShadowPreviewMarks : public GLTest {
protected:
    void TearDown() override
    {
        glDeleteTextures(1, &sun);
        glDeleteTextures(1, &cube);
        GLTest::TearDown();
    }

    std::vector<unsigned char> read(unsigned texture)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(size * size * 4));
        glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()), pixels.data());
        return pixels;
    }

    static constexpr int size = 64;
    // These initialisers run while gtest constructs the fixture, before SetUp, so a GL context has
    // to be current by then.
    GLuint sun = emptyDepthTexture(GL_TEXTURE_2D, 256);
    GLuint cube = emptyDepthTexture(GL_TEXTURE_CUBE_MAP, 16);
};

// A sun region of a quarter of the map's side becomes a 16-pixel square outline on the 64-pixel
// image; the face kept what it held and gets no outline. The scissor is handed back off.
TEST_F(ShadowPreviewMarks, OutlinesTheClearedRegionsOnly)
{
    ShadowMapPreview preview(size);
    PreviewMarks marks;
    marks.sunMapSize = 256;
    // Map texels shrink by 256 / 64 = 4, so x 64 to 128 becomes pixels 16 to 31 and y 128 to 192
    // becomes 32 to 47. The upper bounds are exclusive.
    marks.sun = {shadow::TexelRect {64, 128, 128, 192}};
    marks.cubeFaceSize = 16;
    preview.update(sun, cube, 0, &marks);
    glFinish();

    const std::vector<unsigned char> sunImage = read(preview.directionalImage());
    for (int i = 16; i < 32; ++i) {
        EXPECT_TRUE(isMark(sunImage, size, i, 32)) << "bottom edge at " << i;
        EXPECT_TRUE(isMark(sunImage, size, i, 47)) << "top edge at " << i;
        EXPECT_TRUE(isMark(sunImage, size, 16, 32 + i - 16)) << "left edge at " << i;
        EXPECT_TRUE(isMark(sunImage, size, 31, 32 + i - 16)) << "right edge at " << i;
    }
    // The inside of the square stays unmarked, as do the pixel just left of its corner and one far
    // away.
    EXPECT_FALSE(isMark(sunImage, size, 24, 40));
    EXPECT_FALSE(isMark(sunImage, size, 15, 32));
    EXPECT_FALSE(isMark(sunImage, size, 40, 10));

    const std::vector<unsigned char> faceImage = read(preview.pointFaceImage());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ASSERT_FALSE(isMark(faceImage, size, x, y)) << x << ", " << y;
    EXPECT_FALSE(glIsEnabledi(GL_SCISSOR_TEST, 0));
}

TEST_F(ShadowPreviewMarks, NoMarksDrawNone)
{
    ShadowMapPreview preview(size);
    preview.update(sun, cube, 0, nullptr);
    glFinish();
    const std::vector<unsigned char> sunImage = read(preview.directionalImage());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ASSERT_FALSE(isMark(sunImage, size, x, y)) << x << ", " << y;
}

} // namespace
