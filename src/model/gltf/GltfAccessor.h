#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reading a glTF accessor's elements out of the bytes of its buffer views: every component
// type, normalized or not, interleaved or packed, sparse or not. Pure: no tinygltf, no GL; the
// caller hands in the views' bytes and the layout the file claims, and every claim is checked
// against the bytes before one is read.
namespace gltf {

// Bytes some buffer view holds (its slice of a buffer, or what a compressed view decoded to).
struct ByteSpan {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

constexpr int componentByte = 5120;
constexpr int componentUnsignedByte = 5121;
constexpr int componentShort = 5122;
constexpr int componentUnsignedShort = 5123;
constexpr int componentUnsignedInt = 5125;
constexpr int componentFloat = 5126;

// More elements than any model the viewer could draw: a hostile count is refused before
// anything is allocated for it.
constexpr std::size_t maxAccessorElements = std::size_t(1) << 24;
// An accessor without a buffer view costs its file nothing however many elements it claims.
constexpr std::size_t maxZeroedElements = std::size_t(1) << 20;

struct AccessorLayout {
    int componentType = componentFloat;
    int components = 1; // 1 (SCALAR) to 16 (MAT4)
    bool normalized = false;
    std::size_t count = 0;
    // Without a view every element is zero (then only the sparse part gives values).
    bool hasView = false;
    ByteSpan view;
    std::size_t byteOffset = 0;
    // 0: the elements are packed.
    std::size_t byteStride = 0;

    bool sparse = false;
    std::size_t sparseCount = 0;
    int sparseIndexType = componentUnsignedInt;
    ByteSpan sparseIndexView;
    std::size_t sparseIndexOffset = 0;
    ByteSpan sparseValueView;
    std::size_t sparseValueOffset = 0;
};

// Bytes in one component of the type; 0 for a type glTF does not have.
std::size_t componentBytes(int componentType);

// Every component as a float (count x components): a normalized integer maps to [0, 1] or
// [-1, 1] as glTF says, any other integer keeps its value. False (with the reason) when the
// layout does not fit its bytes or its numbers are not glTF's.
bool decodeFloats(const AccessorLayout& layout, std::vector<float>& out, std::string& error);

// The same for an unsigned integer accessor (indices, joints), values exact.
bool decodeUnsigned(const AccessorLayout& layout, std::vector<std::uint32_t>& out, std::string& error);

} // namespace gltf
