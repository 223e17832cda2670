#pragma once

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Small glTF 2.0 files written by the tests themselves: binary data goes into one buffer held
// as a base64 data URI, so a single .gltf file is the whole model.
namespace gltffixtures {

inline std::string base64(const std::string& bytes)
{
    static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8)
            | static_cast<unsigned char>(bytes[i + 2]);
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
    }
    return out;
}

inline std::string dataUri(const std::string& mime, const std::string& bytes)
{
    return "data:" + mime + ";base64," + base64(bytes);
}

// A PNG of one colour (RGBA), size x size.
inline std::string solidPng(int size, unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < size * size; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int length) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(length));
        },
        &png, size, size, 4, pixels.data(), size * 4);
    return png;
}

// A 2 x 2 PNG (RGB): its first row (the image's top) `top`, its second `bottom`.
inline std::string twoRowPng(const unsigned char top[3], const unsigned char bottom[3])
{
    const unsigned char pixels[12] = {top[0], top[1], top[2], top[0], top[1], top[2], bottom[0], bottom[1], bottom[2],
        bottom[0], bottom[1], bottom[2]};
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int length) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(length));
        },
        &png, 2, 2, 3, pixels, 6);
    return png;
}

// The start of a PNG whose header claims width x height pixels; no pixel data follows.
inline std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    auto be32 = [](std::uint32_t v) {
        return std::string {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    png += be32(13) + "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    png += be32(0) + "IEND" + be32(0);
    return png;
}

// Accessors over one buffer, then the document around them.
class GltfBuilder {
public:
    // Float data: count elements of `type` ("SCALAR", "VEC3", ...), components floats each.
    int floats(const std::vector<float>& values, const char* type, int components, bool withBounds = false)
    {
        std::string bounds;
        if (withBounds) {
            std::vector<float> low(values.begin(), values.begin() + components);
            std::vector<float> high = low;
            for (std::size_t i = 0; i < values.size(); ++i) {
                const std::size_t c = i % static_cast<std::size_t>(components);
                low[c] = std::min(low[c], values[i]);
                high[c] = std::max(high[c], values[i]);
            }
            bounds = ",\"min\":" + list(low) + ",\"max\":" + list(high);
        }
        return add(values.data(), values.size() * sizeof(float), 5126, values.size() / static_cast<std::size_t>(components),
            type, bounds);
    }
    int indices(const std::vector<std::uint16_t>& values)
    {
        return add(values.data(), values.size() * sizeof(std::uint16_t), 5123, values.size(), "SCALAR", "");
    }
    // Four joints (unsigned bytes) per vertex.
    int joints(const std::vector<std::uint8_t>& values)
    {
        return add(values.data(), values.size(), 5121, values.size() / 4, "VEC4", "");
    }

    // Any accessor over raw bytes: `extra` holds further members (",\"normalized\":true").
    int raw(const std::string& bytes, int componentType, std::size_t count, const char* type,
        const std::string& extra = "")
    {
        return add(bytes.data(), bytes.size(), componentType, count, type, extra);
    }

    // Raw bytes (an image a GLB carries) as a buffer view of their own; returns its index.
    int view(const std::string& bytes)
    {
        while (blob.size() % 4 != 0)
            blob += '\0';
        const std::size_t offset = blob.size();
        blob += bytes;
        viewJson.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":"
            + std::to_string(bytes.size()) + "}");
        return static_cast<int>(viewJson.size() - 1);
    }

    // The same document as a binary GLB: the JSON chunk, then the buffer as its BIN chunk.
    std::string glb(const std::string& rest) const
    {
        std::string json = "{\"asset\":{\"version\":\"2.0\"}," + rest + "\"buffers\":[{\"byteLength\":"
            + std::to_string(blob.size()) + "}],\"bufferViews\":[" + joined(viewJson) + "],\"accessors\":["
            + joined(accessorJson) + "]}";
        while (json.size() % 4 != 0)
            json += ' ';
        std::string bin = blob;
        while (bin.size() % 4 != 0)
            bin += '\0';
        auto le32 = [](std::size_t v) {
            return std::string {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                static_cast<char>(v >> 24)};
        };
        return "glTF" + le32(2) + le32(12 + 8 + json.size() + 8 + bin.size()) + le32(json.size()) + "JSON" + json
            + le32(bin.size()) + std::string("BIN\0", 4) + bin;
    }

    // The whole document: `rest` holds the members after the buffers and accessors ("scene",
    // "nodes", "meshes", ...), each followed by a comma.
    std::string document(const std::string& rest) const
    {
        return "{\"asset\":{\"version\":\"2.0\"}," + rest + "\"buffers\":[{\"byteLength\":" + std::to_string(blob.size())
            + ",\"uri\":\"" + dataUri("application/octet-stream", blob) + "\"}],\"bufferViews\":[" + joined(viewJson)
            + "],\"accessors\":[" + joined(accessorJson) + "]}";
    }

    std::string blob;

private:
    static std::string joined(const std::vector<std::string>& items)
    {
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i)
            out += (i ? "," : "") + items[i];
        return out;
    }

    static std::string list(const std::vector<float>& values)
    {
        std::string out = "[";
        for (std::size_t i = 0; i < values.size(); ++i)
            out += (i ? "," : "") + std::to_string(values[i]);
        return out + "]";
    }

    int add(const void* data, std::size_t size, int componentType, std::size_t count, const char* type,
        const std::string& bounds)
    {
        while (blob.size() % 4 != 0)
            blob += '\0';
        const std::size_t offset = blob.size();
        blob.append(static_cast<const char*>(data), size);
        viewJson.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":"
            + std::to_string(size) + "}");
        accessorJson.push_back("{\"bufferView\":" + std::to_string(viewJson.size() - 1) + ",\"componentType\":"
            + std::to_string(componentType) + ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\""
            + bounds + "}");
        return static_cast<int>(accessorJson.size() - 1);
    }

    std::vector<std::string> viewJson;
    std::vector<std::string> accessorJson;
};

// A unit square in the xy plane (corners 0..1) facing +z, with texture coordinates; corners
// scaled by `scale` (NaN or huge values make hostile files). Returns the "primitives" entry.
inline std::string squarePrimitive(GltfBuilder& builder, float scale = 1.0f, const char* extraAttributes = "")
{
    // glTF wants bounds on positions; a value that is not a number has none to write.
    const int position
        = builder.floats({0, 0, 0, scale, 0, 0, scale, scale, 0, 0, scale, 0}, "VEC3", 3, std::isfinite(scale));
    const int normal = builder.floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    const int uv = builder.floats({0, 1, 1, 1, 1, 0, 0, 0}, "VEC2", 2);
    const int index = builder.indices({0, 1, 2, 0, 2, 3});
    return "{\"attributes\":{\"POSITION\":" + std::to_string(position) + ",\"NORMAL\":" + std::to_string(normal)
        + ",\"TEXCOORD_0\":" + std::to_string(uv) + extraAttributes + "},\"indices\":" + std::to_string(index)
        + ",\"material\":0}";
}

// One square, one material, the given nodes (the square is mesh 0; the scene's roots are
// `roots`) and any further members (each followed by a comma).
inline std::string squareScene(const std::string& material, const std::string& nodes, const std::string& roots = "[0]",
    const std::string& more = "", float scale = 1.0f)
{
    GltfBuilder builder;
    const std::string primitive = squarePrimitive(builder, scale);
    return builder.document("\"scene\":0,\"scenes\":[{\"nodes\":" + roots + "}],\"nodes\":" + nodes
        + ",\"meshes\":[{\"primitives\":[" + primitive + "]}],\"materials\":[" + material + "]," + more);
}

} // namespace gltffixtures
