// Feeds arbitrary bytes to stb_image as the texture loader decodes them (the file's own
// channel count), then reads the kept pixels the way the terrain's height query does.
#include "FuzzCheck.h"
#include "gpu/ImageDecoding.h"
#include "gpu/PixelValue.h"

#include <stb_image.h>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The loaders refuse or mend the files that meet known faults of the decoder itself before
    // decoding (see prepareImageBytes); tests/regression holds the inputs that found them.
    std::vector<unsigned char> file(data, data + size);
    if (!prepareImageBytes(file))
        return 0;
    data = file.data();
    const int length = static_cast<int>(file.size());
    int infoWidth = 0, infoHeight = 0, infoChannels = 0;
    // As the loaders do, refuse from the header what has no pixels or cannot be read; images far
    // beyond any texture the GL takes only measure the allocator, not the decoder.
    if (stbi_info_from_memory(data, length, &infoWidth, &infoHeight, &infoChannels) == 0 || infoWidth <= 0
        || infoHeight <= 0 || static_cast<long long>(infoWidth) * infoHeight > (1LL << 22))
        return 0;

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 0);
    if (pixels == nullptr)
        return 0;
    FUZZ_REQUIRE(width > 0 && height > 0);
    FUZZ_REQUIRE(channels >= 1 && channels <= 4);

    // Every pixel the height query can reach lies inside the decoded buffer: the corners, the
    // centre, and the edges it clamps to for points outside.
    float sum = 0.0f;
    const int xs[] = {0, width / 2, width - 1};
    const int ys[] = {0, height / 2, height - 1};
    for (int y : ys)
        for (int x : xs) {
            const float value = pixelValueAt(pixels, width, height, channels, x, y);
            FUZZ_REQUIRE(value >= 0.0f && value <= 1.0f);
            sum += value;
        }
    FUZZ_REQUIRE(pixelValueAt(pixels, width, height, channels, width, 0) == 0.0f);
    FUZZ_REQUIRE(pixelValueAt(pixels, width, height, channels, -1, height - 1) == 0.0f);
    // The upload reads width x channels bytes per row, tightly packed (alignment 1).
    const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    sum += pixels[pixelBytes - 1];
    stbi_image_free(pixels);

    // The sky asks for four channels whatever the file holds.
    int skyWidth = 0, skyHeight = 0, skyChannels = 0;
    unsigned char* face = stbi_load_from_memory(data, length, &skyWidth, &skyHeight, &skyChannels, 4);
    if (face != nullptr) {
        FUZZ_REQUIRE(skyWidth == width && skyHeight == height);
        sum += face[static_cast<size_t>(skyWidth) * static_cast<size_t>(skyHeight) * 4 - 1];
        stbi_image_free(face);
    }
    volatile float sink = sum;
    (void)sink;
    return 0;
}
