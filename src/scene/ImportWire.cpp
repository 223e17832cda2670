/*
 * Turns an imported model into one flat byte string and builds it again from such a string,
 * refusing input that breaks a rule. encode runs the write functions over a Writer that only
 * appends; decode runs the matching read functions over a Reader that moves forward, so both sides
 * must name the same fields in the same order. The bone count, textures and meshes come before the
 * parts that refer to them, which lets a reference be checked as it is read. The first failure
 * sticks in the Reader: later reads give zeros or empty values, and decode reports that first
 * reason.
 */
#include "scene/ImportWire.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace importwire {

namespace {

// The largest side of a picture the stream may carry; the upload checks the GL's own limit.
constexpr std::uint32_t maxPictureSide = 65536;

// Appends without checking; the rules are enforced by Reader. Numbers have fixed widths: 4 bytes
// for u32, i32, f32 and boolean, 8 for u64 and count.
class Writer {
public:
    std::string bytes;

    void raw(const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); }
    void u32(std::uint32_t value)
    {
        // Shifts take the low byte first whatever the machine's own order: 0x01020304 goes out as
        // 04 03 02 01.
        unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
        raw(b, 4);
    }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void u64(std::uint64_t value)
    {
        u32(static_cast<std::uint32_t>(value));
        u32(static_cast<std::uint32_t>(value >> 32));
    }
    void f32(float value)
    {
        // memcpy moves the bit pattern without breaking the aliasing rules, so the float arrives
        // bit for bit.
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        u32(bits);
    }
    void boolean(bool value) { u32(value ? 1u : 0u); }
    // Goes out as 64 bits so that the format does not depend on the width of size_t.
    void count(std::size_t n) { u64(n); }
    void text(const std::string& s)
    {
        // The length goes first and no terminator follows, so a text may hold zero bytes: "arm"
        // takes 8 + 3 = 11 bytes, an empty text 8.
        count(s.size());
        raw(s.data(), s.size());
    }
    template <int N> void vec(const glm::vec<N, float, glm::defaultp>& v)
    {
        for (int i = 0; i < N; ++i)
            f32(v[i]);
    }
    void mat(const glm::mat4& m)
    {
        for (int c = 0; c < 4; ++c)
            vec<4>(m[c]);
    }
    void quat(const glm::quat& q)
    {
        // Components go by name, so the stream does not depend on the order in which glm stores
        // them.
        f32(q.x);
        f32(q.y);
        f32(q.z);
        f32(q.w);
    }
    // Plain records (the 88-byte vertex, indices, vectors of floats) as their bytes, as the
    // vertex buffer takes them: the reader checks every field it relies on.
    template <typename T> void records(const std::vector<T>& values)
    {
        // Copying bytes makes the layout of T part of the format: both sides must be built with
        // the same one, so a changed Vertex calls for a new version number.
        static_assert(std::is_standard_layout<T>::value, "records are copied as bytes");
        count(values.size());
        raw(values.data(), values.size() * sizeof(T));
    }
};

// Reads bytes it does not own: the string must outlive the reader and stay unchanged. offset never
// passes size, so left() cannot wrap. A failure is a state to test: a caller may read several
// fields and ask failed() once, but must ask before it relies on what they hold.
class Reader {
public:
    explicit Reader(const std::string& bytes)
        : data(reinterpret_cast<const unsigned char*>(bytes.data()))
        , size(bytes.size())
    {
    }

    bool failed() const { return !why.empty(); }
    bool atEnd() const { return offset == size; }
    std::size_t left() const { return size - offset; }
    bool fail(const char* reason)
    {
        // The first reason is kept, because later failures mostly follow from it. The false
        // returned lets callers write the refusal and their own return as one statement.
        if (why.empty())
            why = reason;
        return false;
    }

    bool raw(void* out, std::size_t n)
    {
        // n is compared with what is left instead of being added to offset, so a huge n cannot
        // wrap. On failure neither out nor offset changes.
        if (failed() || n > left())
            return fail("the stream ends early");
        std::memcpy(out, data + offset, n);
        offset += n;
        return true;
    }
    std::uint32_t u32()
    {
        // Zeroed because raw leaves b alone when it fails: the result is then 0, not stray memory.
        unsigned char b[4] = {};
        raw(b, 4);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64()
    {
        // Two statements fix the order of the reads; within one expression the compiler could read
        // the high half first.
        const std::uint64_t low = u32();
        return low | std::uint64_t(u32()) << 32;
    }
    float f32()
    {
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    float finite()
    {
        const float value = f32();
        // The value is returned even when refused, so a caller must test failed() before using it.
        if (!std::isfinite(value))
            fail("a number is not finite");
        return value;
    }
    bool boolean()
    {
        const std::uint32_t value = u32();
        if (value > 1)
            fail("a flag is neither 0 nor 1");
        return value == 1;
    }
    // A count of elements of at least minBytes each: never more than the bytes left could hold,
    // so no count makes the reader allocate beyond the stream's own size.
    std::size_t count(std::size_t minBytes)
    {
        const std::uint64_t n = u64();
        if (failed())
            return 0;
        // Keeps the division below from dividing by zero.
        if (minBytes == 0)
            minBytes = 1;
        // Dividing avoids the overflow that n * minBytes could have. With 100 bytes left and 16 a
        // element, 100 / 16 = 6, so a count of 6 passes and 7 is refused. The 0 returned makes the
        // caller's resize and loop do nothing.
        if (n > left() / minBytes) {
            fail("a count is larger than the stream");
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    std::string text()
    {
        const std::size_t n = count(1);
        std::string s(n, '\0');
        if (n > 0)
            raw(&s[0], n);
        return s;
    }
    template <int N> glm::vec<N, float, glm::defaultp> vec()
    {
        glm::vec<N, float, glm::defaultp> v(0.0f);
        for (int i = 0; i < N; ++i)
            v[i] = finite();
        return v;
    }
    glm::mat4 mat()
    {
        glm::mat4 m(1.0f);
        for (int c = 0; c < 4; ++c)
            m[c] = vec<4>();
        return m;
    }
    glm::quat quat()
    {
        glm::quat q;
        q.x = finite();
        q.y = finite();
        q.z = finite();
        q.w = finite();
        return q;
    }
    template <typename T> std::vector<T> records()
    {
        // count has already shown that n * sizeof(T) bytes are there, so the product cannot
        // overflow and the copy below cannot run short.
        const std::size_t n = count(sizeof(T));
        std::vector<T> values(n);
        if (n > 0)
            raw(values.data(), n * sizeof(T));
        return values;
    }

    // Empty as long as nothing has failed; failed() tests only this, so a reason passed to fail
    // must not be empty.
    std::string why;

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t offset = 0;
};

// What a texture carries: pixels, nothing (its decoding failed: the upload reports it), or its
// origin's bytes for the viewer to decode with its own reader (DDS).
enum class Pixels : std::uint32_t { Failed = 0, Decoded = 1, DecodeInViewer = 2 };

// The roles the meshes bind their maps by (none for the default map a model does not need).
bool knownTextureRole(const std::string& role)
{
    if (role.empty())
        return true;
    for (const char* known : {"diffuseTexture", "specularTexture", "normalTexture", "emissionTexture",
             "metallicRoughnessTexture", "occlusionTexture"})
        if (role == known)
            return true;
    return false;
}

// Writes the common fields, then a tail that depends on the pixel kind: size and pixels, origin
// bytes, or nothing. readTexture chooses its branch by the same number.
void writeTexture(Writer& out, const ImportedTexture& texture)
{
    out.text(texture.path);
    out.text(texture.type);
    out.u32(static_cast<std::uint32_t>(texture.origin));
    out.text(texture.report);
    const TextureSource& source = texture.source;
    // These tests match what readTexture accepts, apart from the largest side. An image that
    // misses one, say with no pixels or 5 channels, is not sent as decoded.
    const bool decoded = source.kind == TextureSource::Kind::Image && source.pixels && source.width > 0
        && source.height > 0 && source.channels >= 1 && source.channels <= 4;
    // Pixels already decoded win; the DDS test matters only without them.
    const Pixels pixels = decoded ? Pixels::Decoded : source.isDds() ? Pixels::DecodeInViewer : Pixels::Failed;
    out.u32(static_cast<std::uint32_t>(pixels));
    out.text(source.path);
    if (decoded) {
        out.u32(static_cast<std::uint32_t>(source.width));
        out.u32(static_cast<std::uint32_t>(source.height));
        out.u32(static_cast<std::uint32_t>(source.channels));
        out.boolean(source.hasCutTexels);
        // Widened before multiplying, since an int would overflow: 32768 x 32768 x 4 is 4294967296
        // bytes. Rows follow each other without padding.
        out.raw(source.pixels.get(),
            static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height) * source.channels);
    } else if (pixels == Pixels::DecodeInViewer) {
        // The viewer decodes it from its origin, so that origin's bytes come along.
        out.records(texture.bytes);
        out.i32(texture.texelWidth);
        out.i32(texture.texelHeight);
    }
}

// Fills texture and sets decodeInViewer when its pixels are still to be decoded. It returns false
// only once the reader has failed, so a caller may stop on either sign.
bool readTexture(Reader& in, ImportedTexture& texture, bool& decodeInViewer)
{
    decodeInViewer = false;
    texture.path = in.text();
    texture.type = in.text();
    if (!in.failed() && !knownTextureRole(texture.type))
        return in.fail("a texture's role is unknown");
    const std::uint32_t origin = in.u32();
    // Checked as a number before the cast, so no value outside the enum reaches a switch or
    // comparison. White must stay the last origin for this bound to hold.
    if (origin > static_cast<std::uint32_t>(ImportedTexture::Origin::White))
        return in.fail("a texture's origin is unknown");
    texture.origin = static_cast<ImportedTexture::Origin>(origin);
    texture.report = in.text();
    const std::uint32_t pixels = in.u32();
    if (pixels > static_cast<std::uint32_t>(Pixels::DecodeInViewer))
        return in.fail("a texture's pixel kind is unknown");
    // Starts from an empty source, so a texture sent as Failed ends with its path and no pixels.
    texture.source = TextureSource();
    texture.source.path = in.text();
    if (static_cast<Pixels>(pixels) == Pixels::Decoded) {
        const std::uint32_t width = in.u32();
        const std::uint32_t height = in.u32();
        const std::uint32_t channels = in.u32();
        texture.source.hasCutTexels = in.boolean();
        if (in.failed())
            return false;
        if (width == 0 || height == 0 || width > maxPictureSide || height > maxPictureSide || channels == 0
            || channels > 4)
            return in.fail("a picture's size is out of range");
        // 64-bit arithmetic holds the largest size the test above lets through: 65536 x 65536 x 4
        // = 2^34 bytes, too much for 32 bits.
        const std::uint64_t bytes = std::uint64_t(width) * height * channels;
        // Must come before the allocation: otherwise a few bytes of header could ask for 16 GiB.
        if (bytes > in.left())
            return in.fail("a picture is larger than the stream");
        // Freed by the source's own deleter, which gives back what the image decoder allocates.
        auto* memory = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bytes)));
        if (memory == nullptr)
            return in.fail("no memory for a picture");
        // The source owns the memory from here on, so a later refusal frees it with the texture.
        texture.source.pixels.reset(memory);
        in.raw(memory, static_cast<std::size_t>(bytes));
        texture.source.kind = TextureSource::Kind::Image;
        texture.source.width = static_cast<int>(width);
        texture.source.height = static_cast<int>(height);
        texture.source.channels = static_cast<int>(channels);
    } else if (static_cast<Pixels>(pixels) == Pixels::DecodeInViewer) {
        texture.bytes = in.records<unsigned char>();
        texture.texelWidth = in.i32();
        texture.texelHeight = in.i32();
        decodeInViewer = true;
    }
    return !in.failed();
}

void writeMaterial(Writer& out, const MeshMaterial& material)
{
    out.vec<4>(material.baseColorFactor);
    out.f32(material.specularStrength);
    out.vec<3>(material.emissiveFactor);
    out.f32(material.alphaCutoff);
    out.f32(material.metallicFactor);
    out.f32(material.roughnessFactor);
    out.f32(material.normalScale);
    out.f32(material.occlusionStrength);
    out.u32(static_cast<std::uint32_t>(material.alphaMode));
    out.boolean(material.doubleSided);
}

// Has no result of its own: a bad number or mode shows in in.failed(), which readMesh tests at its
// end.
void readMaterial(Reader& in, MeshMaterial& material)
{
    material.baseColorFactor = in.vec<4>();
    material.specularStrength = in.finite();
    material.emissiveFactor = in.vec<3>();
    material.alphaCutoff = in.finite();
    material.metallicFactor = in.finite();
    material.roughnessFactor = in.finite();
    material.normalScale = in.finite();
    material.occlusionStrength = in.finite();
    const std::uint32_t mode = in.u32();
    // Blend must stay the last mode, as this bound takes it for the highest valid number.
    if (mode > static_cast<std::uint32_t>(AlphaMode::Blend)) {
        in.fail("a material's alpha mode is unknown");
        return;
    }
    material.alphaMode = static_cast<AlphaMode>(mode);
    material.doubleSided = in.boolean();
}

void writeOffsets(Writer& out, const std::vector<glm::vec3>& offsets) { out.records(offsets); }

bool readOffsets(Reader& in, std::vector<glm::vec3>& offsets, std::size_t vertexCount)
{
    offsets = in.records<glm::vec3>();
    // Empty means the target does not move this attribute; otherwise there must be one offset a
    // vertex. For a mesh of 100 vertices, 0 or 100 entries pass and 99 do not.
    if (!offsets.empty() && offsets.size() != vertexCount)
        return in.fail("a morph target's size is not the mesh's");
    for (const glm::vec3& v : offsets)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return in.fail("a morph offset is not finite");
    return !in.failed();
}

void writeMesh(Writer& out, const ImportedMesh& mesh)
{
    out.text(mesh.skippedReport);
    out.boolean(mesh.drawn);
    out.u32(static_cast<std::uint32_t>(mesh.primitive));
    out.records(mesh.vertices);
    out.records(mesh.indices);
    out.count(mesh.textures.size());
    for (std::size_t texture : mesh.textures)
        out.u64(texture);
    out.boolean(mesh.needsDefaultDiffuse);
    out.f32(mesh.shininess);
    writeMaterial(out, mesh.material);
    out.records(mesh.colors);
    out.count(mesh.morphTargets.size());
    for (const MorphTarget& target : mesh.morphTargets) {
        writeOffsets(out, target.positionOffsets);
        writeOffsets(out, target.normalOffsets);
        writeOffsets(out, target.tangentOffsets);
    }
    out.records(mesh.morphWeights);
}

// textureCount and boneCount must come from the same stream, already read, as they bound the
// mesh's references. Vertices are read before indices, colours and morph offsets because these are
// checked against the vertex count.
bool readMesh(Reader& in, ImportedMesh& mesh, std::size_t textureCount, int boneCount)
{
    mesh.skippedReport = in.text();
    mesh.drawn = in.boolean();
    const std::uint32_t primitive = in.u32();
    if (primitive > static_cast<std::uint32_t>(MeshPrimitive::Points))
        return in.fail("a mesh's primitive is unknown");
    mesh.primitive = static_cast<MeshPrimitive>(primitive);
    mesh.vertices = in.records<Vertex>();
    mesh.indices = in.records<unsigned>();
    if (in.failed())
        return false;
    for (const Vertex& vertex : mesh.vertices) {
        for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot) {
            const int id = vertex.boneIds[slot];
            // -1 passes as naming no bone. With a boneCount of 3 the range is -1 to 2; with 0 only
            // -1 is left.
            if (id < -1 || id >= boneCount)
                return in.fail("a vertex names a bone the model does not have");
            if (!std::isfinite(vertex.weights[slot]))
                return in.fail("a bone weight is not finite");
        }
    }
    // Refuses an index equal to the vertex count too; a mesh without vertices can therefore have
    // no indices.
    for (unsigned index : mesh.indices)
        if (index >= mesh.vertices.size())
            return in.fail("an index lies past the mesh's vertices");
    // 3 indices make a triangle, 2 a line, 1 a point: 7 indices are refused for triangles and for
    // lines but pass for points.
    const std::size_t corners = mesh.primitive == MeshPrimitive::Triangles ? 3 : mesh.primitive == MeshPrimitive::Lines ? 2 : 1;
    if (mesh.indices.size() % corners != 0)
        return in.fail("a mesh's indices do not make whole primitives");
    // Each position was written as a u64, hence 8 bytes.
    const std::size_t textures = in.count(8);
    mesh.textures.resize(textures);
    for (std::size_t& texture : mesh.textures) {
        const std::uint64_t position = in.u64();
        if (position >= textureCount)
            return in.fail("a mesh names a texture the model does not have");
        texture = static_cast<std::size_t>(position);
    }
    mesh.needsDefaultDiffuse = in.boolean();
    mesh.shininess = in.finite();
    readMaterial(in, mesh.material);
    mesh.colors = in.records<glm::vec4>();
    // After a failed read colors is empty and passes this test; the failure is still caught by the
    // return at the end.
    if (!mesh.colors.empty() && mesh.colors.size() != mesh.vertices.size())
        return in.fail("a mesh's colours are not one a vertex");
    // A target takes at least 24 bytes: three offset lists, whose counts are 8 bytes each.
    const std::size_t targets = in.count(24);
    mesh.morphTargets.resize(targets);
    for (MorphTarget& target : mesh.morphTargets) {
        if (!readOffsets(in, target.positionOffsets, mesh.vertices.size())
            || !readOffsets(in, target.normalOffsets, mesh.vertices.size())
            || !readOffsets(in, target.tangentOffsets, mesh.vertices.size()))
            return false;
    }
    mesh.morphWeights = in.records<float>();
    if (!mesh.morphWeights.empty() && mesh.morphWeights.size() != mesh.morphTargets.size())
        return in.fail("a mesh's morph weights are not one a target");
    return !in.failed();
}

void writeBindings(Writer& out, const BoneBindingMap& bindings)
{
    out.count(bindings.size());
    for (const auto& entry : bindings) {
        out.text(entry.first);
        out.i32(entry.second.id);
        out.mat(entry.second.offsetMatrix);
    }
}

// Rebuilds the bone map from name, slot and matrix, with slots held to 0 up to boneCount - 1.
// decode may ignore the result because the failure stays in the reader.
bool readBindings(Reader& in, BoneBindingMap& bindings, int boneCount)
{
    bindings.clear();
    // The least an entry can take: 8 for the name's length, 4 for the slot, 64 for the matrix, 76
    // in all.
    const std::size_t n = in.count(8 + 4 + 64);
    for (std::size_t i = 0; i < n && !in.failed(); ++i) {
        std::string name = in.text();
        BoneBinding binding;
        binding.id = in.i32();
        binding.offsetMatrix = in.mat();
        if (in.failed())
            return false;
        if (binding.id < 0 || binding.id >= boneCount)
            return in.fail("a bone's slot lies outside the model's bones");
        // The map's own order, as the writer lists it: a name out of order, or twice, is not ours.
        if (!bindings.empty() && !(bindings.rbegin()->first < name))
            return in.fail("the bones are not in the order of their names");
        // The order test proves that name sorts after the last key, so the end is the right place
        // to insert. It also rules out a repeated name, which emplace_hint would drop in silence.
        bindings.emplace_hint(bindings.end(), std::move(name), binding);
    }
    return !in.failed();
}

// Writes the value before its time stamp, the order readClip expects. A position or scale key is
// 12 + 4 = 16 bytes and a rotation key 16 + 4 = 20, the minimums readClip counts by.
template <typename Key, typename WriteValue>
void writeKeys(Writer& out, const std::vector<Key>& keys, WriteValue writeValue)
{
    out.count(keys.size());
    for (const Key& key : keys) {
        writeValue(key);
        out.f32(key.timeStamp);
    }
}

// Parents go before their children, depth first, so readNode can rebuild the tree in one pass.
void writeNode(Writer& out, const SkeletonNode& node)
{
    out.mat(node.transform);
    out.text(node.name);
    out.count(node.children.size());
    for (const SkeletonNode& child : node.children)
        writeNode(out, child);
}

bool readNode(Reader& in, SkeletonNode& node, int depth)
{
    // Bounds the recursion, so a deeply nested stream cannot use up the stack. The root is depth
    // 0; a node at maxNodeDepth itself still passes.
    if (depth > maxNodeDepth)
        return in.fail("the node tree is deeper than the import allows");
    node.transform = in.mat();
    node.name = in.text();
    // An empty node is 80 bytes: its matrix, the length of its name and its child count.
    const std::size_t children = in.count(64 + 8 + 8);
    // childCount is not in the stream; taking it from the same number as the resize keeps the two
    // equal.
    node.childCount = static_cast<int>(children);
    node.children.resize(children);
    for (SkeletonNode& child : node.children)
        if (!readNode(in, child, depth + 1))
            return false;
    return !in.failed();
}

void writeClip(Writer& out, const Animation& clip)
{
    out.f32(clip.duration);
    out.i32(clip.ticksPerSecond);
    out.count(clip.bones.size());
    for (const Bone& bone : clip.bones) {
        out.text(bone.getName());
        out.i32(bone.getId());
        writeKeys(out, bone.positions, [&](const PositionKey& key) { out.vec<3>(key.position); });
        writeKeys(out, bone.rotations, [&](const RotationKey& key) { out.quat(key.orientation); });
        writeKeys(out, bone.scales, [&](const ScaleKey& key) { out.vec<3>(key.scale); });
    }
    out.count(clip.morphTracks.size());
    for (const MorphWeightTrack& track : clip.morphTracks) {
        out.count(track.meshes.size());
        for (std::size_t mesh : track.meshes)
            out.u64(mesh);
        out.count(track.keys.size());
        for (const MorphWeightKey& key : track.keys) {
            out.records(key.weights);
            out.f32(key.timeStamp);
        }
    }
    writeNode(out, clip.rootNode);
    writeBindings(out, clip.boneBindings);
}

// Appends to clip.bones, so clip must come in empty. meshCount and boneCount bound what morph
// tracks and bones may name, so the meshes have to be read first.
bool readClip(Reader& in, Animation& clip, std::size_t meshCount, int boneCount)
{
    clip.duration = in.finite();
    clip.ticksPerSecond = in.i32();
    if (clip.duration < 0.0f || clip.ticksPerSecond < 0)
        return in.fail("a clip's length or rate is negative");
    // The 36 bytes are the name's length, the slot and three key counts.
    const std::size_t bones = in.count(8 + 4 + 8 * 3);
    clip.bones.reserve(bones);
    for (std::size_t i = 0; i < bones && !in.failed(); ++i) {
        std::string name = in.text();
        const int id = in.i32();
        if (id < 0 || id >= boneCount)
            return in.fail("a clip's bone lies outside the model's bones");
        std::vector<PositionKey> positions(in.count(16));
        for (PositionKey& key : positions) {
            key.position = in.vec<3>();
            key.timeStamp = in.finite();
        }
        std::vector<RotationKey> rotations(in.count(20));
        for (RotationKey& key : rotations) {
            key.orientation = in.quat();
            key.timeStamp = in.finite();
        }
        std::vector<ScaleKey> scales(in.count(16));
        for (ScaleKey& key : scales) {
            key.scale = in.vec<3>();
            key.timeStamp = in.finite();
        }
        // Stops before a Bone is built from keys that were only partly read.
        if (in.failed())
            return false;
        clip.bones.emplace_back(name, id, std::move(positions), std::move(rotations), std::move(scales));
    }
    // 16 is the two counts of an empty track; a key below takes at least 12, a count and its time
    // stamp.
    const std::size_t tracks = in.count(16);
    clip.morphTracks.resize(tracks);
    for (MorphWeightTrack& track : clip.morphTracks) {
        track.meshes.resize(in.count(8));
        for (std::size_t& mesh : track.meshes) {
            const std::uint64_t position = in.u64();
            if (position >= meshCount)
                return in.fail("a morph track names a mesh the model does not have");
            mesh = static_cast<std::size_t>(position);
        }
        track.keys.resize(in.count(12));
        for (MorphWeightKey& key : track.keys) {
            key.weights = in.records<float>();
            key.timeStamp = in.finite();
            for (float weight : key.weights)
                if (!std::isfinite(weight))
                    return in.fail("a morph weight is not finite");
        }
    }
    if (!readNode(in, clip.rootNode, 0))
        return false;
    return readBindings(in, clip.boneBindings, boneCount);
}

} // namespace

// The order of these writes is the format. A field added, removed or moved here needs the same
// change in decode and a new version.
std::string encode(const UserModelImport& import)
{
    Writer out;
    // The meshes are nearly all of a large import's stream: room for them at once spares the
    // string's copies as it grows.
    std::size_t meshBytes = 0;
    for (const ImportedMesh& mesh : import.model.meshes)
        meshBytes += mesh.vertices.size() * sizeof(Vertex) + mesh.indices.size() * sizeof(unsigned)
            + mesh.colors.size() * sizeof(glm::vec4);
    // Only an estimate: pictures and clips are not in the sum, and the string still grows when
    // they need more.
    out.bytes.reserve(meshBytes + 4096);
    out.u32(magic);
    out.u32(version);
    out.text(import.name);
    out.text(import.error);
    const ImportedModel& model = import.model;
    out.boolean(model.imported);
    out.text(model.error);
    out.text(model.directory);
    out.i32(model.boneCount);
    writeBindings(out, model.boneBindings);
    out.boolean(model.userModel);
    out.u32(model.animationCount);
    out.boolean(model.animationDropped);
    out.count(model.reports.size());
    for (const std::string& report : model.reports)
        out.text(report);
    out.count(model.textures.size());
    for (const ImportedTexture& texture : model.textures)
        writeTexture(out, texture);
    out.boolean(model.needsDefaultDiffuse);
    writeTexture(out, model.defaultDiffuse);
    out.count(model.meshes.size());
    for (const ImportedMesh& mesh : model.meshes)
        writeMesh(out, mesh);
    out.count(import.clipNames.size());
    for (const std::string& name : import.clipNames)
        out.text(name);
    out.count(import.boundClips.size());
    for (const Animation& clip : import.boundClips)
        writeClip(out, clip);
    out.vec<3>(import.boundsMin);
    out.vec<3>(import.boundsMax);
    // bytes is a member, so returning it plainly would copy the whole stream; the move hands over
    // its buffer.
    return std::move(out.bytes);
}

// True means the stream is well formed, not that the model was imported: import.error and
// model.error are carried as data and not judged here. why is set only on false.
bool decode(const std::string& bytes, UserModelImport& import, std::string& why,
    std::vector<std::size_t>* decodeInViewer)
{
    if (decodeInViewer != nullptr)
        decodeInViewer->clear();
    bool viewerDecodes = false;
    // Refused before a single field is read.
    if (bytes.size() > maxStreamBytes) {
        why = "the stream is larger than any import";
        return false;
    }
    Reader in(bytes);
    // A stream shorter than 4 bytes reads as 0 and is refused here as well.
    if (in.u32() != magic || in.failed()) {
        why = "not an import stream";
        return false;
    }
    if (in.u32() != version) {
        why = "an import stream of another version";
        return false;
    }
    import.name = in.text();
    import.error = in.text();
    ImportedModel& model = import.model;
    model = ImportedModel();
    model.imported = in.boolean();
    model.error = in.text();
    model.directory = in.text();
    model.boneCount = in.i32();
    // A negative count would make the range checks on bone slots meaningless, so it is refused
    // before anything uses it.
    if (!in.failed() && model.boneCount < 0)
        in.fail("the bone count is negative");
    if (!in.failed())
        readBindings(in, model.boneBindings, model.boneCount);
    model.userModel = in.boolean();
    model.animationCount = in.u32();
    model.animationDropped = in.boolean();
    model.reports.resize(in.count(8));
    for (std::string& report : model.reports)
        report = in.text();
    // After a failure count gives 0, so this and the later resizes allocate nothing and the
    // function can run on to its one exit.
    model.textures.resize(in.count(48));
    for (std::size_t i = 0; i < model.textures.size(); ++i) {
        if (!readTexture(in, model.textures[i], viewerDecodes))
            break;
        if (viewerDecodes && decodeInViewer != nullptr)
            decodeInViewer->push_back(i);
    }
    model.needsDefaultDiffuse = in.boolean();
    // The position one past the last texture stands for the default map. A mesh cannot name it,
    // since readMesh refuses positions from textures.size() up.
    if (!in.failed() && readTexture(in, model.defaultDiffuse, viewerDecodes) && viewerDecodes && decodeInViewer)
        decodeInViewer->push_back(model.textures.size());
    model.meshes.resize(in.count(64));
    for (ImportedMesh& mesh : model.meshes)
        if (in.failed() || !readMesh(in, mesh, model.textures.size(), model.boneCount))
            break;
    import.clipNames.resize(in.count(8));
    for (std::string& name : import.clipNames)
        name = in.text();
    import.boundClips.clear();
    const std::size_t clips = in.count(64);
    import.boundClips.reserve(clips);
    for (std::size_t i = 0; i < clips && !in.failed(); ++i) {
        import.boundClips.emplace_back();
        // The result can be dropped: a failure ends the loop through in.failed().
        readClip(in, import.boundClips.back(), model.meshes.size(), model.boneCount);
    }
    // Clips and names are paired by position, so 3 clips with 2 names would leave one unnamed.
    if (!in.failed() && import.boundClips.size() != import.clipNames.size())
        in.fail("the clips and their names differ in number");
    import.boundsMin = in.vec<3>();
    import.boundsMax = in.vec<3>();
    // Left-over bytes mean that writer and reader disagree about the layout, even if each field
    // passed.
    if (!in.failed() && !in.atEnd())
        in.fail("bytes follow the import");
    if (in.failed()) {
        why = in.why;
        return false;
    }
    return true;
}

} // namespace importwire
