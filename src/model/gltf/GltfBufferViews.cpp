/*
 * Gives each buffer view of a model its bytes. resolveBufferViews walks the views in order: a
 * plain one becomes a span into the model's own buffer through slice, a compressed one is decoded
 * by decodeMeshopt into storage kept beside the spans. Plain views that do not fit are merely left
 * empty, while a failed decode ends the whole call. The spans own nothing, so the model and the
 * BufferViewBytes must both stay unaltered while they are in use.
 */
#include "model/gltf/GltfBufferViews.h"

#include "model/gltf/GltfValue.h"

#include <meshoptimizer.h>

#include <limits>

namespace gltf {

namespace {

// The numbers stay doubles until checked, as they may come straight from JSON; the negated tests
// also turn away NaN. The length is compared with what the offset leaves: in a buffer of 100
// bytes, offset 90 leaves 10, so a length of 20 gives an empty span.
ByteSpan slice(const tinygltf::Model& model, int buffer, double offset, double length)
{
    if (buffer < 0 || static_cast<std::size_t>(buffer) >= model.buffers.size() || !(offset >= 0.0) || !(length >= 0.0))
        return {};
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(buffer)].data;
    if (offset > static_cast<double>(data.size()) || length > static_cast<double>(data.size()) - offset)
        return {};
    return {data.data() + static_cast<std::size_t>(offset), static_cast<std::size_t>(length)};
}

bool decodeMeshopt(const tinygltf::Model& model, const tinygltf::Value& ext, std::vector<unsigned char>& out,
    std::size_t& budget, std::string& error)
{
    const ByteSpan source = slice(model, static_cast<int>(numberOr(member(ext, "buffer"), -1)),
        numberOr(member(ext, "byteOffset"), 0), numberOr(member(ext, "byteLength"), -1));
    const double count = numberOr(member(ext, "count"), -1);
    const double stride = numberOr(member(ext, "byteStride"), -1);
    const std::string mode = stringOr(member(ext, "mode"), "");
    const std::string filter = stringOr(member(ext, "filter"), "NONE");
    // Set up front so that each early return below carries it; cleared on success.
    error = "a meshopt-compressed buffer view cannot be decoded";
    if (source.data == nullptr || !(count >= 0) || !(stride >= 1) || stride > 256 || count > 1e12)
        return false;
    const std::size_t n = static_cast<std::size_t>(count);
    const std::size_t s = static_cast<std::size_t>(stride);
    // Dividing the budget instead of multiplying n by s avoids overflow. With the full 1 << 30
    // left and a stride of 16, at most 67108864 elements pass.
    if (n > budget / s)
        return false;
    budget -= n * s;
    out.assign(n * s, 0);
    int result = -1;
    if (mode == "ATTRIBUTES") {
        // The library asserts its size rules rather than reporting them, so they are tested before
        // each call.
        if (s % 4 != 0)
            return false;
        result = meshopt_decodeVertexBuffer(out.data(), n, s, source.data, source.size);
    } else if (mode == "TRIANGLES") {
        if ((s != 2 && s != 4) || n % 3 != 0)
            return false;
        result = meshopt_decodeIndexBuffer(out.data(), n, s, source.data, source.size);
    } else if (mode == "INDICES") {
        if (s != 2 && s != 4)
            return false;
        result = meshopt_decodeIndexSequence(out.data(), n, s, source.data, source.size);
    } else {
        return false;
    }
    if (result != 0)
        return false;
    if (filter == "OCTAHEDRAL") {
        if (mode != "ATTRIBUTES" || (s != 4 && s != 8))
            return false;
        meshopt_decodeFilterOct(out.data(), n, s);
    } else if (filter == "QUATERNION") {
        if (mode != "ATTRIBUTES" || s != 8)
            return false;
        meshopt_decodeFilterQuat(out.data(), n, s);
    } else if (filter == "EXPONENTIAL") {
        if (mode != "ATTRIBUTES")
            return false;
        meshopt_decodeFilterExp(out.data(), n, s);
    } else if (filter != "NONE") {
        return false;
    }
    error.clear();
    return true;
}

} // namespace

bool resolveBufferViews(const tinygltf::Model& model, BufferViewBytes& bytes, std::string& error)
{
    bytes.views.assign(model.bufferViews.size(), ByteSpan {});
    bytes.decoded.assign(model.bufferViews.size(), {});
    std::size_t budget = maxDecodedBytes;
    for (std::size_t i = 0; i < model.bufferViews.size(); ++i) {
        const tinygltf::BufferView& view = model.bufferViews[i];
        if (const tinygltf::Value* meshopt = extension(view.extensions, "EXT_meshopt_compression")) {
            if (!decodeMeshopt(model, *meshopt, bytes.decoded[i], budget, error))
                return false;
            bytes.views[i] = {bytes.decoded[i].data(), bytes.decoded[i].size()};
            continue;
        }
        bytes.views[i] = slice(model, view.buffer, static_cast<double>(view.byteOffset), static_cast<double>(view.byteLength));
    }
    return true;
}

} // namespace gltf
