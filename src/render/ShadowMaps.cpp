#include "render/ShadowMaps.h"

#include "gpu/Bindings.h"
#include "gpu/ObjectLabel.h"
#include "render/ShadowRedraw.h"

#include <GL/glew.h>

#include <algorithm>

namespace {

// Storage of the bound sun map and of the bound cube's six faces, nothing uploaded.
void specifySunMap(int width, int height)
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
}

void specifyCubeFaces(int size)
{
    for (int face = 0; face < bindings::cubeFaceCount; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT,
            GL_FLOAT, nullptr);
}

} // namespace

void ShadowMaps::init()
{
    glGenFramebuffers(1, &depthMapFBO);
    glGenTextures(1, &depthMap);
    glBindTexture(GL_TEXTURE_2D, depthMap);
    labelObject(GL_TEXTURE, depthMap, "sun shadow map");
    specifySunMap(shadowWidth, shadowHeight);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Outside the sun's box every lookup reads the far depth, so nothing there is shadowed.
    const GLfloat border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glBindFramebuffer(GL_FRAMEBUFFER, depthMapFBO);
    labelObject(GL_FRAMEBUFFER, depthMapFBO, "sun shadow pass");
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthMap, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenFramebuffers(1, &depthCubeMapFBO);
    glGenTextures(1, &depthCubeMap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, depthCubeMap);
    labelObject(GL_TEXTURE, depthCubeMap, "lamp shadow cube map");
    specifyCubeFaces(pointShadowSize);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // The whole cube as one layered attachment: the geometry stage picks the face per triangle.
    glBindFramebuffer(GL_FRAMEBUFFER, depthCubeMapFBO);
    labelObject(GL_FRAMEBUFFER, depthCubeMapFBO, "lamp shadow pass");
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthCubeMap, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool ShadowMaps::resize(int sunSide, int lampSide)
{
    sunSide = std::max(sunSide, 1);
    lampSide = std::max(lampSide, 1);
    const bool sunChanges = sunSide != shadowWidth || sunSide != shadowHeight;
    const bool lampChanges = lampSide != pointShadowSize;
    shadowWidth = shadowHeight = sunSide;
    pointShadowSize = lampSide;
    if (depthMap == 0 || (!sunChanges && !lampChanges))
        return false;
    // Mid-frame: the active unit's bindings are put back, and no unpack buffer may turn the
    // null data into an offset into it.
    GLint texture2D = 0, textureCube = 0, unpackBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture2D);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &textureCube);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    if (sunChanges) {
        glBindTexture(GL_TEXTURE_2D, depthMap);
        specifySunMap(shadowWidth, shadowHeight);
    }
    if (lampChanges) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, depthCubeMap);
        specifyCubeFaces(pointShadowSize);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture2D));
    glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(textureCube));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
    return true;
}

namespace {

shadow::MapRedraw wholeRedraw()
{
    shadow::MapRedraw plan;
    plan.whole = true;
    return plan;
}

} // namespace

void ShadowMaps::beginDirectionalPass() const { beginDirectionalPass(wholeRedraw()); }

void ShadowMaps::beginDirectionalPass(const shadow::MapRedraw& plan) const
{
    glViewport(0, 0, shadowWidth, shadowHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, depthMapFBO);
    if (plan.whole) {
        // Whether or not the scissor test is on, the clear reaches every texel.
        glScissor(0, 0, shadowWidth, shadowHeight);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (const shadow::TexelRect& region : plan.regions) {
            if (region.empty())
                continue;
            glScissor(region.x0, region.y0, region.width(), region.height());
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    }
    glDisable(GL_CULL_FACE);
}

void ShadowMaps::beginPointPass() const { beginPointPass(wholeRedraw()); }

void ShadowMaps::beginPointPass(const shadow::MapRedraw& plan) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pointShadowSize, pointShadowSize);
    glBindFramebuffer(GL_FRAMEBUFFER, depthCubeMapFBO);
    if (plan.whole) {
        // Every scissor box at once; with the whole cube attached the clear reaches all faces.
        glScissor(0, 0, pointShadowSize, pointShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        // A framebuffer clear would take one box for every layer; each face clears its own.
        const float farDepth = 1.0f;
        const size_t faces = std::min(plan.regions.size(), static_cast<size_t>(bindings::cubeFaceCount));
        for (size_t face = 0; face < faces; ++face) {
            const shadow::TexelRect& region = plan.regions[face];
            if (!region.empty())
                glClearTexSubImage(depthCubeMap, 0, region.x0, region.y0, static_cast<GLint>(face), region.width(),
                    region.height(), 1, GL_DEPTH_COMPONENT, GL_FLOAT, &farDepth);
        }
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
}

void ShadowMaps::endShadowPasses(int width, int height) const
{
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A negative size is no window size; it is taken as a minimised window.
    glViewport(0, 0, std::max(width, 0), std::max(height, 0));
    // The shadow passes' scissor boxes must not cut the window's clear.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + bindings::directionalShadowUnit);
    glBindTexture(GL_TEXTURE_2D, depthMap);
    glActiveTexture(GL_TEXTURE0 + bindings::pointShadowUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, depthCubeMap);
}
