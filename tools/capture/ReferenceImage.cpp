/*
 * Loads a reference picture as RGB and measures how much of a frame departs from it. Reading
 * passes through checks of file size, header and side lengths before the full decode, and each
 * failure returns false with a reason. The comparison relies on the result's defaults, which
 * already describe a mismatch, and overwrites them only when both images are valid and equal in
 * size.
 */
#include "ReferenceImage.h"

#include "common/InputFile.h"
#include "gpu/ImageDecoding.h"

#include <stb_image.h>

#include <climits>
#include <vector>

namespace {

// Larger than any frame the tool draws (8192 x 8192 RGBA, compressed or not).
constexpr std::size_t referenceFileLimit = std::size_t(512) << 20;
// Inclusive, for each side; at the limit the RGB pixels take 8192 x 8192 x 3 = 201326592 bytes.
constexpr int referenceSideLimit = 8192;

} // namespace

ReferenceComparison compareWithReference(const RgbImage& frame, const RgbImage& reference, double threshold)
{
    ReferenceComparison result;
    result.sameSize = frame.valid() && reference.valid() && frame.width == reference.width &&
        frame.height == reference.height;
    if (!result.sameSize)
        return result;
    result.differingFraction = changedPixels(frame, reference, referenceChannelLimit).fraction();
    // A share equal to the threshold still passes: 0.01 against 0.01 is the same look.
    result.differs = result.differingFraction > threshold;
    return result;
}

bool readReferenceImage(const std::string& path, RgbImage& image, std::string& error)
{
    const InputFile file = readInputFile(path, referenceFileLimit);
    if (!file.read()) {
        error = file.reason;
        return false;
    }
    std::vector<unsigned char> bytes(file.text.begin(), file.text.end());
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) || !prepareImageBytes(bytes)) {
        error = "not an image the decoder takes";
        return false;
    }
    const int size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header first, so a hostile size is refused before any pixel memory is taken.
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) || width <= 0 || height <= 0 ||
        width > referenceSideLimit || height > referenceSideLimit) {
        error = "not an image the decoder takes";
        return false;
    }
    // The final 3 asks for RGB whatever the file holds; channels still reports the file's own
    // count.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 3);
    if (pixels == nullptr) {
        error = std::string("cannot decode it: ") + stbi_failure_reason();
        return false;
    }
    // The caller's image is touched only from here on, so a failed read leaves it as it was.
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(pixels);
    return true;
}
