/*
 * Copies the window's left part into an offscreen texture and later blits it back over a newer
 * frame, then clears a narrow band as the divider. keepLeft has to run between the two frames and
 * compose after the second, with the same size. A scissor guard spans the GL work of both.
 */
#include "render/SplitComposite.h"

#include "gpu/ObjectLabel.h"

#include <GL/glew.h>

#include <algorithm>

namespace {

// Blits and clears obey the scissor test; each is made with the whole window open and the
// scissor put back as it was found.
class ScissorSaved {
public:
    ScissorSaved()
        : enabled(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE)
    {
        // The box is saved as well as the switch, because compose narrows it to draw the line.
        glGetIntegerv(GL_SCISSOR_BOX, box);
    }
    ~ScissorSaved()
    {
        glScissor(box[0], box[1], box[2], box[3]);
        if (enabled)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    }
    ScissorSaved(const ScissorSaved&) = delete;
    ScissorSaved& operator=(const ScissorSaved&) = delete;

private:
    bool enabled;
    GLint box[4] {};
};

} // namespace

SplitComposite::~SplitComposite()
{
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
}

void SplitComposite::keepLeft(int width, int height, int lineBegin)
{
    // Zeroed before the early returns, so that a call that keeps nothing leaves no older count for
    // compose to blit.
    keptColumns = 0;
    if (width <= 0 || height <= 0)
        return;
    if (!kept || keptWidth != width || keptHeight != height) {
        // Storage from glTextureStorage2D is immutable: a new size needs a new texture, attached
        // to the framebuffer again.
        kept = GlTexture::create();
        glTextureStorage2D(kept, 1, GL_RGBA8, width, height);
        labelObject(GL_TEXTURE, kept, "split view: left frame");
        if (framebuffer == 0)
            glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, kept, 0);
        labelObject(GL_FRAMEBUFFER, framebuffer, "split view: left frame");
        keptWidth = width;
        keptHeight = height;
    }
    keptColumns = std::clamp(lineBegin, 0, width);
    if (keptColumns == 0)
        return;
    ScissorSaved scissor;
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(0, framebuffer, 0, 0, keptColumns, height, 0, 0, keptColumns, height,
        GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void SplitComposite::compose(int width, int height, int lineBegin, int lineEnd)
{
    if (!kept || keptWidth != width || keptHeight != height)
        return;
    ScissorSaved scissor;
    glDisable(GL_SCISSOR_TEST);
    // If the line moved from 400 to 500 between the calls, only the 400 kept columns go back;
    // moved to 300, only 300 do.
    const int columns = std::min(keptColumns, std::clamp(lineBegin, 0, width));
    if (columns > 0)
        glBlitNamedFramebuffer(framebuffer, 0, 0, 0, columns, height, 0, 0, columns, height,
            GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const int begin = std::clamp(lineBegin, 0, width);
    // The lower bound is begin, so a reversed span is empty; 800 wide, [798, 802) draws two
    // columns.
    const int end = std::clamp(lineEnd, begin, width);
    if (end > begin) {
        GLboolean mask[4] {};
        glGetBooleani_v(GL_COLOR_WRITEMASK, 0, mask);
        // Clears obey the colour mask too, so it is opened for draw buffer 0 and then put back.
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_SCISSOR_TEST);
        glScissor(begin, 0, end - begin, height);
        glClearNamedFramebufferfv(0, GL_COLOR, 0, lineColour);
        glColorMaski(0, mask[0], mask[1], mask[2], mask[3]);
    }
}
