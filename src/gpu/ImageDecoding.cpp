/*
 * Turns an image file, or its bytes in memory, into 8-bit pixels. decodeImageFile reads the bytes
 * and passes them to decodeImageBytes, which prepares them, checks the size in their header and
 * only then lets stb_image decode them.
 */
#include "gpu/ImageDecoding.h"

#include "gpu/JpegHuffmanCheck.h"
#include "gpu/PngDataChunks.h"
#include "gpu/PnmHeaderCheck.h"

#include "common/InputFile.h"

#include <stb_image.h>

#include <climits>
#include <vector>

bool prepareImageBytes(std::vector<unsigned char>& bytes)
{
    // stb_image takes the length as an int, hence the upper limit.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX) || !jpegHuffmanTablesFit(bytes.data(), bytes.size())
        || !pnmHeaderNumbersFit(bytes.data(), bytes.size()))
        return false;
    dropEmptyPngDataChunks(bytes);
    return true;
}

unsigned char* decodeImageFile(const std::string& path, int* width, int* height, int* channels, int desiredChannels,
    int maxDimension, std::string* readFailure)
{
    // Measured at the open: a file over the limit is not read at all.
    const OpenedInputFile file = openInputFile(path, maxTextureFileBytes);
    if (!file.open()) {
        // Only a failed open fills this; a file that opens but does not decode leaves it as it
        // was.
        if (readFailure != nullptr)
            *readFailure = file.reason;
        return nullptr;
    }
    std::vector<unsigned char> bytes(file.size);
    // Cut to the count readAt returns, so a short read leaves no tail of zeros.
    bytes.resize(file.readAt(0, bytes.data(), bytes.size()));
    return decodeImageBytes(bytes, width, height, channels, desiredChannels, maxDimension);
}

unsigned char* decodeImageBytes(std::vector<unsigned char>& bytes, int* width, int* height, int* channels,
    int desiredChannels, int maxDimension)
{
    if (!prepareImageBytes(bytes))
        return nullptr;
    // Taken after preparing, which may have shortened the vector by 12 bytes per dropped chunk.
    const int size = static_cast<int>(bytes.size());
    int declaredWidth = 0;
    int declaredHeight = 0;
    int declaredChannels = 0;
    // The decoder hands back a pixel buffer for a PNM header without a width or height.
    if (!stbi_info_from_memory(bytes.data(), size, &declaredWidth, &declaredHeight, &declaredChannels) ||
        declaredWidth <= 0 || declaredHeight <= 0 || declaredWidth > maxDimension || declaredHeight > maxDimension)
        return nullptr;
    return stbi_load_from_memory(bytes.data(), size, width, height, channels, desiredChannels);
}
