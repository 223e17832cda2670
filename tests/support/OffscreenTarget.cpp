/*
 * Builds a framebuffer from one or two renderbuffers and leaves it bound, so a test can draw
 * straight after making it. The destructor binds framebuffer 0, whatever was bound before, and
 * needs the GL context to be still current.
 */
#include "support/OffscreenTarget.h"

#include <GL/glew.h>

namespace gltest {

OffscreenTarget::OffscreenTarget(int width, int height, bool withDepth)
{
    glGenFramebuffers(1, &framebufferName);
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferName);
    glGenRenderbuffers(withDepth ? 2 : 1, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    if (withDepth) {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    }
}

OffscreenTarget::~OffscreenTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebufferName);
    // The second name stays 0 unless depth was asked for, so it tells how many there are to
    // delete.
    glDeleteRenderbuffers(renderbuffers[1] != 0 ? 2 : 1, renderbuffers);
}

bool OffscreenTarget::complete() const
{
    // The status call looks at the bound framebuffer, so this one is bound for the check and the
    // earlier one put back.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferName);
    const bool isComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return isComplete;
}

} // namespace gltest
