/*
 * Turns an accessor index into decoded numbers. Both public readers go through layoutOf, which
 * checks the index against the model and gathers element type, count, offsets, stride and view
 * bytes into one AccessorLayout, and then hand that to decodeFloats or decodeUnsigned. The layout
 * holds spans, not copies, so the model's buffers and the resolved views must stay in place until
 * the call returns.
 */
#include "model/gltf/GltfAccessorRead.h"

namespace gltf {

namespace {

// Empty for a negative or too large index, so a null data pointer marks a view that cannot be
// used.
ByteSpan viewBytes(const AccessorSource& source, int view)
{
    if (view < 0 || static_cast<std::size_t>(view) >= source.views.views.size())
        return {};
    return source.views.views[static_cast<std::size_t>(view)];
}

std::size_t viewStride(const AccessorSource& source, int view)
{
    if (view < 0 || static_cast<std::size_t>(view) >= source.model.bufferViews.size())
        return 0;
    return source.model.bufferViews[static_cast<std::size_t>(view)].byteStride;
}

bool layoutOf(const AccessorSource& source, int index, AccessorLayout& layout, std::string& error)
{
    if (index < 0 || static_cast<std::size_t>(index) >= source.model.accessors.size()) {
        error = "a primitive names accessor " + std::to_string(index) + ", which the file does not have";
        return false;
    }
    const tinygltf::Accessor& accessor = source.model.accessors[static_cast<std::size_t>(index)];
    // tinygltf answers -1 for a type it does not know, which the test below catches before the
    // number serves as a width.
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    if (components < 1) {
        error = "an accessor has an unknown element type";
        return false;
    }
    layout.componentType = accessor.componentType;
    layout.components = components;
    layout.normalized = accessor.normalized;
    layout.count = accessor.count;
    layout.hasView = accessor.bufferView >= 0;
    layout.view = viewBytes(source, accessor.bufferView);
    layout.byteOffset = accessor.byteOffset;
    layout.byteStride = viewStride(source, accessor.bufferView);
    // An accessor that names no view passes, since hasView is then false; only a named view
    // without bytes is refused.
    if (layout.hasView && layout.view.data == nullptr) {
        error = "an accessor's buffer view lies outside its buffer";
        return false;
    }
    if (accessor.sparse.isSparse) {
        // Checked while still signed: cast to size_t, a count of -1 would become a huge positive
        // one.
        if (accessor.sparse.count < 0 || accessor.sparse.indices.byteOffset < 0 || accessor.sparse.values.byteOffset < 0) {
            error = "a sparse accessor has a negative count or offset";
            return false;
        }
        layout.sparse = true;
        layout.sparseCount = static_cast<std::size_t>(accessor.sparse.count);
        layout.sparseIndexType = accessor.sparse.indices.componentType;
        layout.sparseIndexView = viewBytes(source, accessor.sparse.indices.bufferView);
        layout.sparseIndexOffset = static_cast<std::size_t>(accessor.sparse.indices.byteOffset);
        layout.sparseValueView = viewBytes(source, accessor.sparse.values.bufferView);
        layout.sparseValueOffset = static_cast<std::size_t>(accessor.sparse.values.byteOffset);
    }
    return true;
}

} // namespace

bool readFloats(const AccessorSource& source, int accessor, std::vector<float>& out, int& components, std::string& error)
{
    AccessorLayout layout;
    if (!layoutOf(source, accessor, layout, error))
        return false;
    // Set before decoding, so it may be filled in even when the result is false.
    components = layout.components;
    return decodeFloats(layout, out, error);
}

bool readUnsigned(
    const AccessorSource& source, int accessor, std::vector<std::uint32_t>& out, int& components, std::string& error)
{
    AccessorLayout layout;
    if (!layoutOf(source, accessor, layout, error))
        return false;
    components = layout.components;
    return decodeUnsigned(layout, out, error);
}

} // namespace gltf
