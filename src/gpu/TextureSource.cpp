/*
 * Prepares texture data away from the GL: the path's extension picks the DDS reader or the image
 * decoder, and each producer returns a TextureSource. Failures are not thrown or printed here;
 * they are recorded in kind, in header.status or as null pixels for the upload to act on. Image
 * sources also get their alpha test done here, against the same cut value. The DDS path reads the
 * header first and the level data only once the header and its size are accepted.
 */
#include "gpu/TextureSource.h"

#include "gpu/AlphaCoverage.h"
#include "gpu/Bindings.h"
#include "gpu/ImageDecoding.h"

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads everything after the header, in at most two reads; false when it cannot be measured.
bool readRest(std::FILE* file, std::vector<unsigned char>& buffer)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    // This also catches ftell's -1. On either failure the buffer is left as it came, and the
    // caller plans with 0 bytes.
    if (end < static_cast<long>(dds::headerSize) || std::fseek(file, static_cast<long>(dds::headerSize), SEEK_SET) != 0)
        return false;
    buffer.resize(static_cast<std::size_t>(end) - dds::headerSize);
    // Only what was actually read counts, should the file shrink meanwhile.
    buffer.resize(std::fread(buffer.data(), 1, buffer.size(), file));
    return true;
}

} // namespace

void TextureSource::PixelsFree::operator()(unsigned char* pixels) const { stbi_image_free(pixels); }

bool isDdsPath(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && std::strcmp(dot, ".dds") == 0;
}

TextureSource readTextureSource(const std::string& path, int maxDimension)
{
    return isDdsPath(path.c_str()) ? readDdsSource(path, maxDimension) : decodeImageSource(path, maxDimension);
}

TextureSource decodeImageSource(const std::string& path, int maxDimension)
{
    TextureSource source;
    source.path = path;
    source.kind = TextureSource::Kind::Image;
    source.pixels.reset(decodeImageFile(path, &source.width, &source.height, &source.channels, 0, maxDimension));
    // Runs after a failed decode too, with null pixels.
    source.hasCutTexels =
        hasTexelBelowAlpha(source.pixels.get(), source.width, source.height, source.channels, bindings::alphaCut);
    return source;
}

TextureSource decodeImageBytesSource(const std::string& path, std::vector<unsigned char> bytes, int maxDimension)
{
    TextureSource source;
    source.path = path;
    source.kind = TextureSource::Kind::Image;
    source.pixels.reset(
        decodeImageBytes(bytes, &source.width, &source.height, &source.channels, 0, maxDimension));
    source.hasCutTexels =
        hasTexelBelowAlpha(source.pixels.get(), source.width, source.height, source.channels, bindings::alphaCut);
    return source;
}

TextureSource texelSource(
    const std::string& path, const std::vector<unsigned char>& rgba, int width, int height, int maxDimension)
{
    TextureSource source;
    source.path = path;
    source.kind = TextureSource::Kind::Image;
    // The sign tests come first because width is a divisor. Dividing instead of multiplying keeps
    // the check from overflowing: 2 x 2 texels need 16 bytes, and 15 bytes give 15 / 4 / 2 = 1,
    // less than 2, so they are refused. Surplus bytes are accepted and not copied.
    if (width <= 0 || height <= 0 || width > maxDimension || height > maxDimension
        || rgba.size() / 4 / static_cast<std::size_t>(width) < static_cast<std::size_t>(height))
        return source;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // Freed by stbi_image_free like the decoder's own pixels: its allocator is the C library's.
    auto* pixels = static_cast<unsigned char*>(std::malloc(size));
    if (pixels == nullptr)
        return source;
    std::memcpy(pixels, rgba.data(), size);
    // Ownership passes to the source here; the raw pointer stays valid for the alpha test below.
    source.pixels.reset(pixels);
    source.width = width;
    source.height = height;
    source.channels = 4;
    source.hasCutTexels = hasTexelBelowAlpha(pixels, width, height, 4, bindings::alphaCut);
    return source;
}

TextureSource whiteTexelSource(const std::string& path)
{
    const std::vector<unsigned char> white = {255, 255, 255, 255};
    return texelSource(path, white, 1, 1, 1);
}

TextureSource readDdsSource(const std::string& path, int maxDimension)
{
    TextureSource source;
    source.path = path;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        source.kind = TextureSource::Kind::DdsOpenFailed;
        return source;
    }
    unsigned char headerBytes[dds::headerSize] = {};
    const std::size_t headerRead = std::fread(headerBytes, 1, sizeof headerBytes, file);
    // The count actually read goes along, so a short file can be told from a header of zeros.
    source.header = dds::parseHeader(headerBytes, headerRead);
    switch (source.header.status) {
    case dds::HeaderStatus::TooShort:
        source.kind = TextureSource::Kind::DdsHeaderTooShort;
        break;
    case dds::HeaderStatus::Ok:
        // A negative limit becomes 0 first; cast directly, -1 would turn into 4294967295 and admit
        // nearly any size.
        if (!dds::dimensionsUsable(source.header, static_cast<std::uint32_t>(maxDimension > 0 ? maxDimension : 0))) {
            source.kind = TextureSource::Kind::DdsSizeUnusable;
        } else {
            source.kind = TextureSource::Kind::DdsLevels;
            // The data has to be read before planning, since the plan depends on how many bytes
            // there are.
            const bool measured = readRest(file, source.levelData);
            source.plan = dds::planLevels(source.header, measured ? source.levelData.size() : 0);
        }
        break;
    default:
        // Any other status lands here, and uploadDds picks its message from header.status.
        source.kind = TextureSource::Kind::DdsRejected;
        break;
    }
    // The switch cases break rather than return, so the file is closed on every path that opened
    // it.
    std::fclose(file);
    return source;
}
