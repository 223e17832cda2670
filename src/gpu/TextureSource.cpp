/*
 * Prepares texture files in memory for Texture::upload without touching the GL. readTextureSource
 * picks a route by extension: images are decoded to pixels and scanned for texels under the alpha
 * cut, while DDS files keep their compressed bytes together with a parsed header and a level plan.
 * Failures are not thrown or printed here but left in the returned TextureSource, as null pixels
 * or as a kind that the upload later turns into its message.
 */
#include "gpu/TextureSource.h"

#include "gpu/AlphaCoverage.h"
#include "gpu/Bindings.h"
#include "common/InputFile.h"
#include "gpu/ImageDecoding.h"

#include <stb_image.h>

#include <cstdlib>
#include <cstring>

void TextureSource::PixelsFree::operator()(unsigned char* pixels) const { stbi_image_free(pixels); }

bool isDdsPath(const char* path)
{
    // Only the text from the last dot is compared, so "a.dds.png" and "a.DDS" both go to the image
    // decoder.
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
    source.pixels.reset(
        decodeImageFile(path, &source.width, &source.height, &source.channels, 0, maxDimension, &source.readFailure));
    source.hasCutTexels =
        hasTexelBelowAlpha(source.pixels.get(), source.width, source.height, source.channels, bindings::alphaCut);
    return source;
}

TextureSource decodeImageBytesSource(const std::string& path, std::vector<unsigned char> bytes, int maxDimension)
{
    TextureSource source;
    source.path = path;
    source.kind = TextureSource::Kind::Image;
    // No readFailure is filled in on this route, since no file is opened; a failed decode shows
    // only as null pixels.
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
    // The side checks come first so the division never sees a zero width. Dividing the byte count
    // avoids a product that could overflow: 3 x 2 texels need 24 bytes, and 20 bytes give 20 / 4 /
    // 3 = 1, under 2, so they are refused.
    if (width <= 0 || height <= 0 || width > maxDimension || height > maxDimension
        || rgba.size() / 4 / static_cast<std::size_t>(width) < static_cast<std::size_t>(height))
        return source;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // Freed by stbi_image_free like the decoder's own pixels: its allocator is the C library's.
    auto* pixels = static_cast<unsigned char*>(std::malloc(size));
    if (pixels == nullptr)
        return source;
    std::memcpy(pixels, rgba.data(), size);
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

// Each path out of here must set kind, because it starts as Image and isDds() would otherwise send
// the source to uploadImage.
TextureSource readDdsSource(const std::string& path, int maxDimension)
{
    TextureSource source;
    source.path = path;
    const OpenedInputFile file = openInputFile(path, maxTextureFileBytes);
    if (!file.open()) {
        source.kind = TextureSource::Kind::DdsOpenFailed;
        source.readFailure = file.reason;
        return source;
    }
    unsigned char headerBytes[dds::headerSize] = {};
    source.header = dds::parseHeader(headerBytes, file.readAt(0, headerBytes, sizeof headerBytes));
    switch (source.header.status) {
    case dds::HeaderStatus::TooShort:
        source.kind = TextureSource::Kind::DdsHeaderTooShort;
        break;
    case dds::HeaderStatus::Ok:
        // A negative maxDimension would turn into a huge unsigned limit, so it is passed as 0
        // instead.
        if (!dds::dimensionsUsable(source.header, static_cast<std::uint32_t>(maxDimension > 0 ? maxDimension : 0))) {
            source.kind = TextureSource::Kind::DdsSizeUnusable;
        } else {
            source.kind = TextureSource::Kind::DdsLevels;
            // Only what was actually read counts, should the file shrink meanwhile.
            source.levelData.resize(file.size - dds::headerSize);
            source.levelData.resize(file.readAt(dds::headerSize, source.levelData.data(), source.levelData.size()));
            // Planned from the trimmed length rather than file.size, because uploadDds hands the
            // driver pointers into levelData at the offsets planned here.
            source.plan = dds::planLevels(source.header, source.levelData.size());
        }
        break;
    default:
        // The header stays in the source, since uploadDds chooses its message from header.status.
        source.kind = TextureSource::Kind::DdsRejected;
        break;
    }
    return source;
}
