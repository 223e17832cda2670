#include "gpu/Texture.h"

#include "common/Console.h"
#include "gpu/DdsFile.h"
#include "gpu/ImageDecoding.h"
#include "gpu/PixelValue.h"

#include <GL/glew.h>
#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool isDdsPath(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && std::strcmp(dot, ".dds") == 0;
}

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

// Reads the whole file into memory in at most two reads; false when it cannot be opened.
bool readRest(std::FILE* file, std::vector<unsigned char>& buffer)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    if (end < static_cast<long>(dds::headerSize) || std::fseek(file, static_cast<long>(dds::headerSize), SEEK_SET) != 0)
        return false;
    buffer.resize(static_cast<std::size_t>(end) - dds::headerSize);
    // Only what was actually read counts, should the file shrink meanwhile.
    buffer.resize(std::fread(buffer.data(), 1, buffer.size(), file));
    return true;
}

} // namespace

Texture::~Texture()
{
    if (data != nullptr)
        stbi_image_free(data);
}

void Texture::load(const char* path)
{
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    if (isDdsPath(path))
        loadDDS(path);
    else
        loadImage(path);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture::loadImage(const char* path)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    unsigned char* pixels = decodeImageFile(path, &width, &height, &channels, 0, maxSize);
    if (pixels == nullptr) {
        outLine("Failed to load texture: ", path);
        return;
    }
    const PixelLayout layout = layoutFor(channels);

    // stb_image rows are tightly packed; the default alignment of 4 would read past the
    // last row whenever width x channels is not a multiple of 4.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.format), width, height, 0, layout.format,
        GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);

    if (channels == 1 || channels == 2)
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, layout.swizzle);
    glGenerateMipmap(GL_TEXTURE_2D);
    outLine("Loaded texture from: ", path, " size: ", height, "x", width, " with ", channels, " channels");

    if (data != nullptr)
        stbi_image_free(data);
    data = pixels;
}

void Texture::loadDDS(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        outLine("Failed to open DDS file: ", path);
        return;
    }
    unsigned char headerBytes[dds::headerSize] = {};
    const std::size_t headerRead = std::fread(headerBytes, 1, sizeof headerBytes, file);
    const dds::Header header = dds::parseHeader(headerBytes, headerRead);

    switch (header.status) {
    case dds::HeaderStatus::TooShort:
        outLine("DDS file too short for its header: ", path);
        std::fclose(file);
        return;
    case dds::HeaderStatus::BadSignature:
        outLine("Invalid DDS file signature");
        std::fclose(file);
        return;
    default:
        break;
    }
    // Sizes beyond what an int holds are not stored; such a file is rejected below anyway.
    width = header.width <= 0x7fffffffu ? static_cast<int>(header.width) : 0;
    height = header.height <= 0x7fffffffu ? static_cast<int>(header.height) : 0;

    if (header.status == dds::HeaderStatus::UnsupportedCompression) {
        outLine("Unsupported DDS compression");
        std::fclose(file);
        return;
    }
    if (header.status == dds::HeaderStatus::UnsupportedFormat) {
        outLine("Unsupported DDS format");
        std::fclose(file);
        return;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!dds::dimensionsUsable(header, static_cast<std::uint32_t>(maxSize > 0 ? maxSize : 0))) {
        outLine("Unsupported DDS size ", header.width, "x", header.height, " in: ", path);
        std::fclose(file);
        return;
    }

    std::vector<unsigned char> buffer;
    const bool measured = readRest(file, buffer);
    std::fclose(file);
    const dds::LevelPlan plan = dds::planLevels(header, measured ? buffer.size() : 0);
    if (plan.cutShort)
        outLine("DDS file shorter than its mip chain: ", path);
    if (plan.levels.empty())
        return;

    for (const dds::Level& level : plan.levels)
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level.level), header.format,
            static_cast<GLsizei>(level.width), static_cast<GLsizei>(level.height), 0,
            static_cast<GLsizei>(level.size), buffer.data() + level.offset);
    // A chain that stops before 1 x 1 (a non-square image, a short count or a cut file) is
    // only complete, and samples as stored rather than black, when it ends at its last level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(plan.levels.back().level));

    outLine("Loaded DDS texture ", header.width, "x", header.height, " with ", header.mipMapCount, " mipmaps");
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
