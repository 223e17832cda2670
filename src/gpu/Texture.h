#pragma once

#include "gpu/GlObject.h"

#include <string>

struct TextureSource;

// One OpenGL 2D texture loaded from an image file (decoded by stb_image, pixels kept for
// CPU reads) or a DDS file (DXT1/3/5 mip chains uploaded as stored), with its material role.
// The texture owns its GL texture and its pixels and lets both go when it goes. A move hands
// them over and leaves an empty texture behind, which deletes nothing.
class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    // Reading and decoding (readTextureSource) then upload: the two steps apart let other
    // threads prepare the file while the GL thread uploads in order.
    void load(const char* path);
    // The GL half of load: creates the texture, uploads what the source holds, prints the
    // line load would print and keeps decoded pixels. GL thread only.
    void upload(TextureSource&& source);
    // The same for a colour map whose texels are sRGB-encoded (an opened model's base colour or
    // emission): the GL decodes them to linear when sampled. DDS files upload as stored.
    void uploadSrgb(TextureSource&& source);
    // The largest texture size the current context takes, for decoding off the GL thread.
    static int maxSize();
    void bind(unsigned unit) const;
    // First channel of the kept pixel at (x, y) divided by 255; 0 outside or without pixels.
    float pixelValue(int x, int y) const;
    // Frees the kept pixels (the GL texture stays): for a texture nothing reads back on the CPU.
    // pixelValue then reads 0; the size and hasCutTexels stay as they were.
    void releasePixels();

    void uploadImage(TextureSource&& source);
    void uploadDds(TextureSource&& source);

    GlTexture id;
    std::string type;
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* data = nullptr;
    // Whether the lighting program's alpha cut can remove anything where this texture is the
    // diffuse map: some texel of a decoded image is under the cut; a DDS file is not looked into
    // and counts as cut. An image that failed to load samples opaque black.
    bool hasCutTexels = false;
    // Sampled as sRGB (decoded to linear light).
    bool srgb = false;
};
