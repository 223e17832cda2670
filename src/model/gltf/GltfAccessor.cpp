/*
 * Decodes a glTF accessor into one flat array of floats or unsigned integers, the components of an
 * element side by side. Both public functions pass a reader for one component to decode, which
 * checks the layout before it sizes the output or reads a byte. It then copies the buffer view, or
 * leaves zeros where there is none, and writes the sparse elements over that. A failure returns
 * false with a message in error; when the sparse part fails, the output already holds the dense
 * values, so callers must go by the result.
 */
#include "model/gltf/GltfAccessor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace gltf {

namespace {

// a * b + c without wrapping round; false when it would.
bool mulAdd(std::size_t a, std::size_t b, std::size_t c, std::size_t& out)
{
    // Dividing the room left after c by b tests the product without computing it. The test for
    // zero keeps the division valid.
    if (b != 0 && a > (std::numeric_limits<std::size_t>::max() - c) / b)
        return false;
    out = a * b + c;
    return true;
}

// Whether `count` elements of `elementSize` bytes, `stride` apart from `offset`, lie in the view.
bool fits(const ByteSpan& view, std::size_t offset, std::size_t stride, std::size_t count, std::size_t elementSize)
{
    // Handled apart because count - 1 would wrap round. An empty range may start right at the
    // view's end, and its data may be null.
    if (count == 0)
        return offset <= view.size;
    std::size_t end = 0;
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes, 16
    // apart, end at 2 * 16 + 12 = 44, not 48. The second test keeps offset + end below from
    // wrapping.
    if (!mulAdd(count - 1, stride, elementSize, end) || end > std::numeric_limits<std::size_t>::max() - offset)
        return false;
    return view.data != nullptr && offset + end <= view.size;
}

// Copies the bytes because a file's offsets need not be aligned for T, and reading through a cast
// pointer would then be undefined. The bytes are taken in the machine's own order.
template <typename T>
T load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Normalized signed values have one step more below zero than above: -128 / 127 is about -1.008,
// so it is raised to -1.
float component(const unsigned char* at, int type, bool normalized)
{
    switch (type) {
    case componentByte: {
        const float v = static_cast<float>(load<std::int8_t>(at));
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case componentUnsignedByte: {
        const float v = static_cast<float>(load<std::uint8_t>(at));
        return normalized ? v / 255.0f : v;
    }
    case componentShort: {
        const float v = static_cast<float>(load<std::int16_t>(at));
        return normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    case componentUnsignedShort: {
        const float v = static_cast<float>(load<std::uint16_t>(at));
        return normalized ? v / 65535.0f : v;
    }
    case componentUnsignedInt: {
        // A float holds only 24 significant bits, so the division is done in double and rounded
        // once at the end.
        const double v = static_cast<double>(load<std::uint32_t>(at));
        return static_cast<float>(normalized ? v / 4294967295.0 : v);
    }
    // Only floats get here, since checkLayout has refused the types componentBytes does not know.
    // They are never rescaled.
    default:
        return load<float>(at);
    }
}

std::uint32_t unsignedComponent(const unsigned char* at, int type)
{
    switch (type) {
    case componentUnsignedByte:
        return load<std::uint8_t>(at);
    case componentUnsignedShort:
        return load<std::uint16_t>(at);
    // Reads four bytes for whatever type is left, so callers must first limit the type to the
    // three unsigned ones, as decodeUnsigned and sparseIndices do.
    default:
        return load<std::uint32_t>(at);
    }
}

// Sets stride for decode's loop. The limits on components and count come first, so that the sizes
// computed from them later start from bounded numbers.
bool checkLayout(const AccessorLayout& layout, std::size_t& stride, std::string& error)
{
    const std::size_t size = componentBytes(layout.componentType);
    if (size == 0) {
        error = "an accessor has component type " + std::to_string(layout.componentType);
        return false;
    }
    if (layout.components < 1 || layout.components > 16) {
        error = "an accessor has an unknown element type";
        return false;
    }
    if (layout.count > maxAccessorElements) {
        error = "an accessor holds more than " + std::to_string(maxAccessorElements) + " elements";
        return false;
    }
    // With no view there are no bytes to measure the count against, so a tiny file could ask for a
    // huge block of zeros; hence a limit of its own.
    if (!layout.hasView && layout.count > maxZeroedElements) {
        error = "an accessor without data claims more than " + std::to_string(maxZeroedElements) + " elements";
        return false;
    }
    const std::size_t elementSize = size * static_cast<std::size_t>(layout.components);
    // A stride of 0 means tightly packed: three floats then lie 12 bytes apart.
    stride = layout.byteStride != 0 ? layout.byteStride : elementSize;
    if (stride < elementSize) {
        error = "an accessor's stride is shorter than its elements";
        return false;
    }
    if (layout.hasView && !fits(layout.view, layout.byteOffset, stride, layout.count, elementSize)) {
        error = "an accessor reaches past the end of its buffer view";
        return false;
    }
    return true;
}

// The sparse part's element indices, each checked against the accessor's count.
bool sparseIndices(const AccessorLayout& layout, std::vector<std::uint32_t>& indices, std::string& error)
{
    const int type = layout.sparseIndexType;
    if (type != componentUnsignedByte && type != componentUnsignedShort && type != componentUnsignedInt) {
        error = "a sparse accessor's indices are not unsigned integers";
        return false;
    }
    if (layout.sparseCount > layout.count) {
        error = "a sparse accessor replaces more elements than it has";
        return false;
    }
    const std::size_t size = componentBytes(type);
    // Sparse indices are packed, so their stride is their own size.
    if (!fits(layout.sparseIndexView, layout.sparseIndexOffset, size, layout.sparseCount, size)) {
        error = "a sparse accessor's indices reach past their buffer view";
        return false;
    }
    indices.resize(layout.sparseCount);
    for (std::size_t i = 0; i < layout.sparseCount; ++i) {
        indices[i] = unsignedComponent(layout.sparseIndexView.data + layout.sparseIndexOffset + i * size, type);
        // decode writes at these positions unchecked, so an index equal to the count must already
        // fail here. Order and duplicates are not checked; for a repeated index the later value
        // wins.
        if (indices[i] >= layout.count) {
            error = "a sparse accessor replaces an element past its end";
            return false;
        }
    }
    return true;
}

template <typename T, typename Read>
bool decode(const AccessorLayout& layout, std::vector<T>& out, std::string& error, Read read)
{
    std::size_t stride = 0;
    if (!checkLayout(layout, stride, error))
        return false;
    const std::size_t components = static_cast<std::size_t>(layout.components);
    const std::size_t size = componentBytes(layout.componentType);
    // The zeros are the result for an accessor without a view, and the base its sparse elements
    // are written over.
    out.assign(layout.count * components, T(0));
    if (layout.hasView) {
        for (std::size_t i = 0; i < layout.count; ++i) {
            const unsigned char* element = layout.view.data + layout.byteOffset + i * stride;
            for (std::size_t c = 0; c < components; ++c)
                out[i * components + c] = read(element + c * size);
        }
    }
    if (!layout.sparse)
        return true;
    std::vector<std::uint32_t> indices;
    if (!sparseIndices(layout, indices, error))
        return false;
    // Sparse values are packed in their own view; the accessor's byteStride does not apply to
    // them.
    const std::size_t elementSize = size * components;
    if (!fits(layout.sparseValueView, layout.sparseValueOffset, elementSize, layout.sparseCount, elementSize)) {
        error = "a sparse accessor's values reach past their buffer view";
        return false;
    }
    // With 3 components, a sparse index of 5 replaces out[15] to out[17].
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const unsigned char* element = layout.sparseValueView.data + layout.sparseValueOffset + k * elementSize;
        for (std::size_t c = 0; c < components; ++c)
            out[indices[k] * components + c] = read(element + c * size);
    }
    return true;
}

} // namespace

std::size_t componentBytes(int componentType)
{
    switch (componentType) {
    case componentByte:
    case componentUnsignedByte:
        return 1;
    case componentShort:
    case componentUnsignedShort:
        return 2;
    case componentUnsignedInt:
    case componentFloat:
        return 4;
    // Zero marks an unknown type, which checkLayout turns into an error.
    default:
        return 0;
    }
}

bool decodeFloats(const AccessorLayout& layout, std::vector<float>& out, std::string& error)
{
    const int type = layout.componentType;
    const bool normalized = layout.normalized;
    return decode(layout, out, error, [&](const unsigned char* at) { return component(at, type, normalized); });
}

bool decodeUnsigned(const AccessorLayout& layout, std::vector<std::uint32_t>& out, std::string& error)
{
    const int type = layout.componentType;
    // Checked before decode, whose own layout check also lets signed and float types through;
    // their bits would be read as unsigned numbers. The normalized flag plays no part here.
    if (type != componentUnsignedByte && type != componentUnsignedShort && type != componentUnsignedInt) {
        error = "an index or joint accessor is not unsigned integers";
        return false;
    }
    return decode(layout, out, error, [&](const unsigned char* at) { return unsignedComponent(at, type); });
}

} // namespace gltf
