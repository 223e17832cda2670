/*
 * Creates the depth textures of both lights and a depth-only framebuffer around each. The sun gets
 * one 2D texture and the lamp a cube, and other code reaches them through the public names and
 * sizes.
 */
#include "render/ShadowMaps.h"

#include "gpu/Bindings.h"
#include "gpu/ObjectLabel.h"

#include <GL/glew.h>

// Needs a current GL context and is meant to run once: a second call would overwrite the names of
// the first objects.
void ShadowMaps::init()
{
    glGenFramebuffers(1, &depthMapFBO);
    glGenTextures(1, &depthMap);
    glBindTexture(GL_TEXTURE_2D, depthMap);
    labelObject(GL_TEXTURE, depthMap, "sun shadow map");
    // Null data allocates the texels without defined contents, so the map must be cleared before
    // its first use.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, shadowWidth, shadowHeight, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
        nullptr);
    // Nearest filtering returns a stored depth, not a blend of neighbours that belongs to no
    // surface.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Outside the sun's box every lookup reads the far depth, so nothing there is shadowed.
    const GLfloat border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // A generated name becomes an object at its first bind, so labelling has to follow the bind.
    glBindFramebuffer(GL_FRAMEBUFFER, depthMapFBO);
    labelObject(GL_FRAMEBUFFER, depthMapFBO, "sun shadow pass");
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthMap, 0);
    // There is no colour attachment, so colour writes and reads are switched off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenFramebuffers(1, &depthCubeMapFBO);
    glGenTextures(1, &depthCubeMap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, depthCubeMap);
    labelObject(GL_TEXTURE, depthCubeMap, "lamp shadow cube map");
    // The six face targets are consecutive constants from positive X on, and a cube map is
    // complete only if all faces are square and equally large.
    for (int face = 0; face < bindings::cubeFaceCount; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT, pointShadowSize, pointShadowSize, 0,
            GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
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
    // Restores the default framebuffer; both textures stay bound on the active unit.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
