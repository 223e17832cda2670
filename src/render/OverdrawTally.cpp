/*
 * Turns running totals in the window into the share of each pass. afterPass reads the red channel
 * and addReading subtracts the mean left by the pass before, kept in totalBefore, so the window
 * passes must be tallied in the order they are drawn, starting with the lit pass.
 */
#include "render/OverdrawTally.h"

#include <GL/glew.h>

void OverdrawTally::afterPass(Pass pass, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    reading.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    // Rows are packed without padding to fit the buffer: at the default alignment of 4, a row 5
    // pixels wide would take 8 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, reading.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    addReading(pass, reading);
}

void OverdrawTally::addReading(Pass pass, const std::vector<std::uint8_t>& counts)
{
    if (counts.empty())
        return;
    // The shadow passes draw into their maps, not into the window.
    if (pass == Pass::DirectionalShadow || pass == Pass::PointShadow)
        return;
    double total = 0.0;
    for (std::uint8_t count : counts)
        total += count;
    total /= static_cast<double>(counts.size());
    // The lit pass clears the window before it counts.
    if (pass == Pass::Lit)
        totalBefore = 0.0;
    const size_t index = static_cast<size_t>(pass);
    // If the mean is 1.5 after the lit pass and 1.75 after the terrain, the terrain adds 0.25.
    sums[index] += total - totalBefore;
    ++tallied[index];
    totalBefore = total;
}

double OverdrawTally::meanPerPixel(Pass pass) const
{
    const size_t index = static_cast<size_t>(pass);
    // A pass that was not tallied gives 0, so the frame's sum can include it.
    return tallied[index] > 0 ? sums[index] / tallied[index] : 0.0;
}

double OverdrawTally::framePerPixel() const
{
    double frame = 0.0;
    for (Pass pass : {Pass::Lit, Pass::Terrain, Pass::Sky})
        frame += meanPerPixel(pass);
    return frame;
}
