#pragma once

struct PreviewMarks;

// Draws the two shadow maps into plain RGBA8 images for the debugging panel, which can only show
// colour textures through its own sampler. Row 0 of each image is row 0 of the map (GL's bottom
// row), so an upright picture uses uv0 = (0, 1), uv1 = (1, 0).
//
// Grey levels: the lamp's face shows the stored distance over the far plane straight, black at
// the lamp and white at the far plane (or where nothing was drawn). The sun's depths cluster in a
// thin band of its long box, so its image is stretched: the nearest depth shown is black, the
// farthest one below the cleared depth is sunStretchTop, and texels holding the cleared depth
// (nothing there) are white.
class ShadowMapPreview {
public:
    static constexpr float sunStretchTop = 0.8f;

    explicit ShadowMapPreview(int size = 256); // needs a current context
    ~ShadowMapPreview();
    ShadowMapPreview(const ShadowMapPreview&) = delete;
    ShadowMapPreview& operator=(const ShadowMapPreview&) = delete;

    // Draws the sun's depth map and face `face` (0..5: +X, -X, +Y, -Y, +Z, -Z, clamped) of the
    // lamp's depth cube map into the two images; sets and restores the GL state it uses.
    void update(unsigned directionalDepthMap, unsigned pointDepthCubeMap, int face);
    // The same, then outlines on each image the rectangles the marks name (the regions this
    // frame's shadow redraw cleared), one pixel wide in markColour; no marks draws none.
    void update(unsigned directionalDepthMap, unsigned pointDepthCubeMap, int face, const PreviewMarks* marks);

    static constexpr float markColour[4] = {1.0f, 0.1f, 0.8f, 1.0f};

    unsigned directionalImage() const { return images[0]; }
    unsigned pointFaceImage() const { return images[1]; }
    int size() const { return imageSize; }

private:
    void drawSun(unsigned depthMap);
    void drawFace(unsigned cubeMap, int face);
    void drawMarks(const PreviewMarks& marks);

    int imageSize;
    unsigned images[2] = {0, 0};
    unsigned framebuffers[2] = {0, 0};
    unsigned vertexArray = 0;
    unsigned sampler = 0;
    unsigned rangeBuffer = 0;
    unsigned rangeProgram = 0;
    unsigned sunProgram = 0;
    unsigned faceProgram = 0;
};
