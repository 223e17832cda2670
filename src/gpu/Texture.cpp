#include "gpu/Texture.h"

#include "common/Console.h"
#include "gpu/DdsFile.h"
#include "gpu/ObjectLabel.h"
#include "gpu/TextureSource.h"
#include "gpu/PixelValue.h"

#include <GL/glew.h>
#include <stb_image.h>

#include <algorithm>
#include <utility>
#include <vector>


namespace {

struct PixelLayout {
    GLenum format;
    GLint swizzle[4];
};

// One channel samples as opaque grey, two as grey with alpha.
PixelLayout layoutFor(int channels)
{
    switch (channels) {
    case 1:
        return {GL_RED, {GL_RED, GL_RED, GL_RED, GL_ONE}};
    case 2:
        return {GL_RG, {GL_RED, GL_RED, GL_RED, GL_GREEN}};
    case 3:
        return {GL_RGB, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    default:
        return {GL_RGBA, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    }
}

} // namespace

Texture::~Texture() { releasePixels(); }

Texture::Texture(Texture&& other) noexcept
    : id(std::move(other.id))
    , type(std::move(other.type))
    , width(other.width)
    , height(other.height)
    , channels(other.channels)
    , data(std::exchange(other.data, nullptr))
    , hasCutTexels(other.hasCutTexels)
    , srgb(other.srgb)
{
}

Texture& Texture::operator=(Texture&& other) noexcept
{
    if (this == &other)
        return *this;
    releasePixels();
    id = std::move(other.id);
    type = std::move(other.type);
    width = other.width;
    height = other.height;
    channels = other.channels;
    data = std::exchange(other.data, nullptr);
    hasCutTexels = other.hasCutTexels;
    srgb = other.srgb;
    return *this;
}

void Texture::releasePixels()
{
    if (data != nullptr)
        stbi_image_free(data);
    data = nullptr;
}

int Texture::maxSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

void Texture::load(const char* path) { upload(readTextureSource(path, maxSize())); }

void Texture::upload(TextureSource&& source)
{
    // A second upload replaces the first; the owner deletes the old texture.
    GLuint name = 0;
    glGenTextures(1, &name);
    id = GlTexture(name);
    glBindTexture(GL_TEXTURE_2D, id);
    labelObject(GL_TEXTURE, id, source.path);
    if (source.isDds())
        uploadDds(std::move(source));
    else
        uploadImage(std::move(source));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture::uploadSrgb(TextureSource&& source)
{
    srgb = true;
    upload(std::move(source));
}

void Texture::uploadImage(TextureSource&& source)
{
    if (!source.pixels) {
        outLine("Failed to load texture: ", source.path);
        return;
    }
    width = source.width;
    height = source.height;
    channels = source.channels;
    hasCutTexels = source.hasCutTexels;
    const PixelLayout layout = layoutFor(channels);

    // stb_image rows are tightly packed; the default alignment of 4 would read past the
    // last row whenever width x channels is not a multiple of 4.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    constexpr GLint defaultMaxLevel = 1000;
    // Told up front how deep the chain goes, Mesa lays out storage for every level with the
    // first; otherwise glGenerateMipmap allocates it all again and copies level 0 across (about
    // a sixth fewer pages touched at start-up). The default comes back after the generation.
    GLint lastLevel = 0;
    while ((std::max(width, height) >> lastLevel) > 1)
        ++lastLevel;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, lastLevel);
    if (srgb) {
        // Grey is encoded like colour; a grey-alpha image is spread to RGBA since its alpha
        // must stay linear and there is no two-channel sRGB format.
        std::vector<unsigned char> spread;
        const unsigned char* texels = source.pixels.get();
        if (channels == 2) {
            const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            spread.resize(count * 4);
            for (std::size_t i = 0; i < count; ++i) {
                spread[i * 4 + 0] = spread[i * 4 + 1] = spread[i * 4 + 2] = texels[i * 2];
                spread[i * 4 + 3] = texels[i * 2 + 1];
            }
            texels = spread.data();
        }
        const bool alpha = channels == 2 || channels == 4;
        const GLenum format = channels == 2 ? GL_RGBA : layout.format;
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_SRGB8_ALPHA8 : GL_SRGB8, width, height, 0, format, GL_UNSIGNED_BYTE,
            texels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.format), width, height, 0, layout.format,
            GL_UNSIGNED_BYTE, source.pixels.get());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);

    if (channels == 1 || (channels == 2 && !srgb))
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, layout.swizzle);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, defaultMaxLevel);
    outLine("Loaded texture from: ", source.path, " size: ", height, "x", width, " with ", channels, " channels");

    if (data != nullptr)
        stbi_image_free(data);
    data = source.pixels.release();
}

void Texture::uploadDds(TextureSource&& source)
{
    hasCutTexels = true;
    const dds::Header& header = source.header;
    switch (source.kind) {
    case TextureSource::Kind::DdsOpenFailed:
        outLine("Failed to open DDS file: ", source.path);
        return;
    case TextureSource::Kind::DdsHeaderTooShort:
        outLine("DDS file too short for its header: ", source.path);
        return;
    default:
        break;
    }
    if (header.status == dds::HeaderStatus::BadSignature) {
        outLine("Invalid DDS file signature");
        return;
    }
    // Sizes beyond what an int holds are not stored; such a file is rejected below anyway.
    width = header.width <= 0x7fffffffu ? static_cast<int>(header.width) : 0;
    height = header.height <= 0x7fffffffu ? static_cast<int>(header.height) : 0;

    if (header.status == dds::HeaderStatus::UnsupportedCompression) {
        outLine("Unsupported DDS compression");
        return;
    }
    if (header.status == dds::HeaderStatus::UnsupportedFormat) {
        outLine("Unsupported DDS format");
        return;
    }
    if (source.kind == TextureSource::Kind::DdsSizeUnusable) {
        outLine("Unsupported DDS size ", header.width, "x", header.height, " in: ", source.path);
        return;
    }
    const dds::LevelPlan& plan = source.plan;
    if (plan.cutShort)
        outLine("DDS file shorter than its mip chain: ", source.path);
    if (plan.levels.empty())
        return;

    for (const dds::Level& level : plan.levels)
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level.level), header.format,
            static_cast<GLsizei>(level.width), static_cast<GLsizei>(level.height), 0,
            static_cast<GLsizei>(level.size), source.levelData.data() + level.offset);
    // A chain that stops before 1 x 1 (a non-square image, a short count or a cut file) is
    // only complete, and samples as stored rather than black, when it ends at its last level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(plan.levels.back().level));

    outLine("Loaded DDS texture ", header.width, "x", header.height, " with ", header.mipMapCount, " mipmaps");
    // The compressed levels now live in the GL; the file's copy goes at once.
    source.levelData = std::vector<unsigned char>();
}

void Texture::bind(unsigned unit) const
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
}

float Texture::pixelValue(int x, int y) const
{
    return pixelValueAt(data, width, height, channels, x, y);
}
