#pragma once

namespace gltest {

// A framebuffer with an RGBA8 colour renderbuffer (and a 24-bit depth one when asked) that GL
// tests draw into and read back, instead of the hidden window's own framebuffer. Made bound;
// the window's framebuffer is bound again when it goes.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height, bool withDepth = false);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    unsigned framebuffer() const { return framebufferName; }
    bool complete() const;

private:
    unsigned framebufferName = 0;
    unsigned renderbuffers[2] = {0, 0};
};

} // namespace gltest
