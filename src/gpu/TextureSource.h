#pragma once

#include "gpu/DdsFile.h"

#include <memory>
#include <string>
#include <vector>

// What one texture file holds, read and decoded with no GL call, so any thread can prepare it
// and the GL thread only uploads (Texture::upload). Every outcome the upload reports is kept
// here rather than printed, so the lines appear when the upload runs, in load order.
struct TextureSource {
    enum class Kind {
        Image,            // decoded by stb_image (pixels null when that failed)
        DdsOpenFailed,    // the DDS file could not be opened
        DdsHeaderTooShort,
        DdsRejected,      // header read; header.status says why it is not uploaded
        DdsSizeUnusable,  // header fine, but a size the GL cannot hold
        DdsLevels,        // header fine; levels planned from the data read
    };

    struct PixelsFree {
        void operator()(unsigned char* pixels) const;
    };

    std::string path;
    Kind kind = Kind::Image;
    // Why the file itself was refused (a pipe, a folder, over the size limit); empty when it
    // was read, even if it then failed to decode.
    std::string readFailure;
    // Image files: as decoded; file's own channel count, rows tightly packed, first row first.
    std::unique_ptr<unsigned char, PixelsFree> pixels;
    int width = 0;
    int height = 0;
    int channels = 0;
    // Some decoded texel's alpha is under the lighting program's cut (worked out here, on the
    // thread that decodes, while the pixels are at hand).
    bool hasCutTexels = false;
    // DDS files.
    dds::Header header;
    dds::LevelPlan plan;
    std::vector<unsigned char> levelData; // everything after the header

    bool isDds() const { return kind != Kind::Image; }
};

// True when the path's last extension is exactly ".dds" (case-sensitive).
bool isDdsPath(const char* path);

// Reads a texture file the way Texture::load does: DDS by its own reader, every other file by
// stb_image. maxDimension is the largest texture the GL takes (queried on the GL thread).
// Either way the file is read as all input is (see decodeImageFile).
TextureSource readTextureSource(const std::string& path, int maxDimension);
TextureSource decodeImageSource(const std::string& path, int maxDimension);
// The same decoder on a file's bytes held in memory (a texture a model file carries); path
// only names it.
TextureSource decodeImageBytesSource(const std::string& path, std::vector<unsigned char> bytes, int maxDimension);
// Texels already decoded (RGBA rows, width x height), copied; refused (no pixels) when a side
// is not positive or over maxDimension, or the bytes do not hold that many texels.
TextureSource texelSource(
    const std::string& path, const std::vector<unsigned char>& rgba, int width, int height, int maxDimension);
// One opaque white texel.
TextureSource whiteTexelSource(const std::string& path);
TextureSource readDdsSource(const std::string& path, int maxDimension);
