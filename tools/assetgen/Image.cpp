/*
 * Fills, shrinks and encodes 8-bit images. Float colours pass through toByte on their way into the
 * pixels. The encoders collect the finished file in memory and hand it over in one write, and if
 * encoding fails no write is attempted.
 */
#include "Image.h"

#include "FileOutput.h"

#include <stb_image_write.h>

#include <cmath>
#include <vector>

namespace assetgen {

// The negated test also sends NaN to 0, ahead of the rounding, which has no usable result for it.
// 0.5 gives 127.5, rounded to 128.
std::uint8_t toByte(float v)
{
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

void Image::setFloat(int x, int y, float r, float g, float b)
{
    std::uint8_t* p = at(x, y);
    p[0] = toByte(r);
    if (channels > 1) p[1] = toByte(g);
    if (channels > 2) p[2] = toByte(b);
    if (channels > 3) p[3] = 255;
}

void Image::setFloat(int x, int y, float v)
{
    setFloat(x, y, v, v, v);
}

// Pixels left over by the division are dropped: width 10 with factor 4 gives 2 columns from the
// first 8. A side shorter than factor still gives 1, averaged over the pixels that exist.
Image reduced(const Image& image, int factor, int channels)
{
    factor = factor < 1 ? 1 : factor;
    channels = channels < 1 || channels > image.channels ? image.channels : channels;
    const int width = image.width / factor > 0 ? image.width / factor : 1;
    const int height = image.height / factor > 0 ? image.height / factor : 1;
    Image result(width, height, channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                int sum = 0;
                int count = 0;
                for (int dy = 0; dy < factor && y * factor + dy < image.height; ++dy)
                    for (int dx = 0; dx < factor && x * factor + dx < image.width; ++dx, ++count)
                        sum += image.at(x * factor + dx, y * factor + dy)[c];
                // Half the count is added to round to nearest: 11 over 4 pixels is 13 / 4 = 3. An
                // empty source has count 0 and yields 0.
                result.at(x, y)[c] = static_cast<std::uint8_t>((sum + count / 2) / (count > 0 ? count : 1));
            }
    return result;
}

namespace {

// The encoder may deliver its output in several chunks, so data is appended.
void appendBytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

} // namespace

bool writePng(const std::string& path, const Image& image)
{
    // Level 6 packs nearly as well as the default 8 at a fraction of the time.
    stbi_write_png_compression_level = 6;
    std::vector<unsigned char> bytes;
    return stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, image.channels,
                                  image.pixels.data(), image.width * image.channels) != 0 &&
           writeWholeFile(path, bytes.data(), bytes.size());
}

bool writeJpg(const std::string& path, const Image& image, int quality)
{
    std::vector<unsigned char> bytes;
    return stbi_write_jpg_to_func(appendBytes, &bytes, image.width, image.height, image.channels,
                                  image.pixels.data(), quality) != 0 &&
           writeWholeFile(path, bytes.data(), bytes.size());
}

// The comparison is case-sensitive, and a path with another extension or none becomes PNG.
bool writeImage(const std::string& path, const Image& image)
{
    const auto dot = path.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
    if (ext == ".jpg" || ext == ".jpeg") return writeJpg(path, image);
    return writePng(path, image);
}

} // namespace assetgen
