/*
 * Builds the model's meshes from the mesh a glTF node names, one per primitive. importNodeMesh
 * hands each primitive to importPrimitive, which reads its geometry and material and then either
 * ties the vertices to the skin's joints or bakes the node's transform into them. The order
 * matters: the material picks the coordinate set, missing normals need the assembled triangles,
 * and tangents come last. MeshContext carries what the primitives share: the source, the node
 * tree, and the model whose textures, bones and meshes grow. Failure travels up as false, with the
 * reason in error.
 */
#include "model/gltf/GltfMesh.h"

#include "model/MeshBuilder.h"
#include "model/gltf/GltfMaterial.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gltf {

namespace {

// A node matrix with a smaller determinant counts as flat, its inverse being infinite or too large
// to use. A uniform scale of 0.00005 gives about 1.25e-13 and falls below it.
constexpr float singularDeterminant = 1e-12f;

// std::clamp would let a value that is not a number through, so finiteness is tested first.
float unitOrWhite(float channel) { return std::isfinite(channel) ? std::clamp(channel, 0.0f, 1.0f) : 1.0f; }

// An attribute of the primitive as floats, one element per vertex; absent gives an empty list.
bool attribute(MeshContext& context, const std::map<std::string, int>& attributes, const std::string& name,
    std::size_t vertexCount, int minComponents, std::vector<float>& out, int& components, std::string& error)
{
    out.clear();
    const auto found = attributes.find(name);
    // Absence is no error, but components then keeps its earlier value: callers must go by whether
    // out is empty.
    if (found == attributes.end())
        return true;
    if (!readFloats(context.source, found->second, out, components, error))
        return false;
    // More components than asked for are accepted, so callers step by components, not
    // minComponents. For 10 vertices a three-component NORMAL must hold 30 floats; a two-component
    // one is refused.
    if (components < minComponents || (components != 0 && out.size() / static_cast<std::size_t>(components) != vertexCount)) {
        error = "a primitive's " + name + " does not match its positions";
        return false;
    }
    return true;
}

std::vector<glm::vec3> vec3s(const std::vector<float>& values, int components)
{
    std::vector<glm::vec3> out;
    // Also catches a width of 0, left when no attribute has been read yet, before the division
    // below.
    if (components < 3)
        return out;
    const std::size_t n = values.size() / static_cast<std::size_t>(components);
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float* v = values.data() + i * static_cast<std::size_t>(components);
        out.emplace_back(v[0], v[1], v[2]);
    }
    return out;
}

// The primitive's elements as the draw takes them; an element with a corner past the vertex
// list is left out.
void assemble(int mode, const std::vector<std::uint32_t>& source, std::size_t vertexCount, ImportedMesh& mesh)
{
    // One bad corner drops its whole element, so the index list stays in groups of one, two or
    // three.
    auto valid = [&](std::initializer_list<std::uint32_t> corners) {
        return std::all_of(corners.begin(), corners.end(), [&](std::uint32_t c) { return c < vertexCount; });
    };
    auto add = [&](std::initializer_list<std::uint32_t> corners) {
        if (valid(corners))
            mesh.indices.insert(mesh.indices.end(), corners.begin(), corners.end());
    };
    const std::size_t n = source.size();
    switch (mode) {
    case TINYGLTF_MODE_POINTS:
        mesh.primitive = MeshPrimitive::Points;
        for (std::uint32_t i : source)
            add({i});
        break;
    case TINYGLTF_MODE_LINE:
        mesh.primitive = MeshPrimitive::Lines;
        for (std::size_t i = 0; i + 1 < n; i += 2)
            add({source[i], source[i + 1]});
        break;
    case TINYGLTF_MODE_LINE_STRIP:
    case TINYGLTF_MODE_LINE_LOOP:
        mesh.primitive = MeshPrimitive::Lines;
        for (std::size_t i = 0; i + 1 < n; ++i)
            add({source[i], source[i + 1]});
        // Four points give 0-1, 1-2, 2-3 and then 3-0. With two points the closing line would
        // repeat the one already there.
        if (mode == TINYGLTF_MODE_LINE_LOOP && n > 2)
            add({source[n - 1], source[0]});
        break;
    case TINYGLTF_MODE_TRIANGLE_STRIP:
        for (std::size_t i = 0; i + 2 < n; ++i) {
            // Odd triangles swap their first two corners, or they would face the other way: points
            // 0 to 3 give 0, 1, 2 and then 2, 1, 3.
            if (i % 2 == 0)
                add({source[i], source[i + 1], source[i + 2]});
            else
                add({source[i + 1], source[i], source[i + 2]});
        }
        break;
    case TINYGLTF_MODE_TRIANGLE_FAN:
        for (std::size_t i = 1; i + 1 < n; ++i)
            add({source[0], source[i], source[i + 1]});
        break;
    default:
        // Plain triangles, and modes not named above. One or two indices left at the end are
        // dropped: 7 make two triangles.
        for (std::size_t i = 0; i + 2 < n; i += 3)
            add({source[i], source[i + 1], source[i + 2]});
        break;
    }
}

// Normals for a file that gives none: each vertex the area-weighted mean of its triangles'.
void smoothNormals(ImportedMesh& mesh)
{
    std::vector<glm::vec3> sums(mesh.vertices.size(), glm::vec3(0.0f));
    if (mesh.primitive == MeshPrimitive::Triangles)
        for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
            const unsigned a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
            // Left unnormalised: the cross product's length is twice the triangle's area, which is
            // what weights the sums.
            const glm::vec3 face = glm::cross(mesh.vertices[b].position - mesh.vertices[a].position,
                mesh.vertices[c].position - mesh.vertices[a].position);
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const float length = glm::length(sums[i]);
        // Vertices that no triangle uses, and those of points and lines, have a zero sum and get a
        // normal straight up.
        mesh.vertices[i].normal = length > 0.0f && std::isfinite(length) ? sums[i] / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void bake(ImportedMesh& mesh, const glm::mat4& global)
{
    const glm::mat3 linear(global);
    // The inverse transpose keeps normals at right angles to the surface under uneven scale: scale
    // (2, 1, 1) doubles a position's x but halves a normal's before it is made unit length.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    auto direction = [&](const glm::vec3& n) {
        const glm::vec3 turned = normalMatrix * n;
        const float length = glm::length(turned);
        // When the result has no usable length, as with a matrix that cannot be inverted, the
        // normal stays as it came.
        return length > 0.0f && std::isfinite(length) ? turned / length : n;
    };
    for (Vertex& vertex : mesh.vertices) {
        vertex.position = glm::vec3(global * glm::vec4(vertex.position, 1.0f));
        vertex.normal = direction(vertex.normal);
    }
    for (MorphTarget& target : mesh.morphTargets) {
        // Offsets are differences between points, so the node's translation must not be added and
        // the 3x3 part is enough. Their length is the size of the move, so they are not
        // normalised.
        for (glm::vec3& offset : target.positionOffsets)
            offset = linear * offset;
        for (glm::vec3& offset : target.normalOffsets)
            offset = normalMatrix * offset;
        for (glm::vec3& offset : target.tangentOffsets)
            offset = linear * offset;
    }
    // A mirroring matrix, such as scale (-1, 1, 1) with determinant -1, turns triangles inside
    // out; swapping two corners turns them back.
    if (mesh.primitive == MeshPrimitive::Triangles && glm::determinant(linear) < 0.0f)
        for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3)
            std::swap(mesh.indices[k + 1], mesh.indices[k + 2]);
}

void bindToNode(ImportedMesh& mesh, const std::string& name, const glm::mat4& global, ImportedModel& model)
{
    if (std::fabs(glm::determinant(glm::mat3(global))) < singularDeterminant)
        return;
    // The vertices are in model space already, so the offset takes them back to the node's own:
    // with the node at x = 5, a vertex baked to 6 returns to 1. In the rest pose the node's matrix
    // times this offset is the identity.
    const BoneBinding binding {model.boneCount, glm::inverse(global)};
    if (!model.boneBindings.try_emplace(name, binding).second)
        return;
    ++model.boneCount;
    for (Vertex& vertex : mesh.vertices) {
        vertex.boneIds[0] = binding.id;
        vertex.weights[0] = 1.0f;
    }
}

// The skin's joints as bone ids of the model, made on first use.
bool jointIds(MeshContext& context, const tinygltf::Skin& skin, std::vector<int>& ids, std::string& error)
{
    std::vector<float> inverseBinds;
    int components = 0;
    if (skin.inverseBindMatrices >= 0) {
        if (!readFloats(context.source, skin.inverseBindMatrices, inverseBinds, components, error))
            return false;
        // Extra matrices are tolerated, missing ones are not: the copy below reads 16 floats per
        // joint without a further check.
        if (components != 16 || inverseBinds.size() / 16 < skin.joints.size()) {
            error = "a skin has fewer inverse bind matrices than joints";
            return false;
        }
    }
    // Ends up with one id per joint in the skin's order, because the JOINTS_n values are positions
    // in this list.
    ids.clear();
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int node = skin.joints[j];
        if (node < 0 || static_cast<std::size_t>(node) >= context.tree.names.size()) {
            error = "a skin names node " + std::to_string(node) + ", which the file does not have";
            return false;
        }
        glm::mat4 offset(1.0f);
        // The floats lie column by column, as in glm: joint 1's x translation, column 3 row 0, is
        // float 16 + 12 + 0 = 28. Without inverse bind matrices the offset stays the identity.
        if (!inverseBinds.empty())
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    offset[c][r] = inverseBinds[j * 16 + static_cast<std::size_t>(c * 4 + r)];
        const BoneBinding next {context.model.boneCount, offset};
        // A name already bound, for instance by an earlier primitive of the same skin, gives back
        // its existing id. boneCount rises only for a new name, so no id is passed over.
        const auto [binding, added] = context.model.boneBindings.try_emplace(context.tree.names[static_cast<std::size_t>(node)], next);
        if (added)
            ++context.model.boneCount;
        ids.push_back(binding->second.id);
    }
    return true;
}

bool readSkinWeights(MeshContext& context, const tinygltf::Primitive& primitive, const std::vector<int>& ids,
    ImportedMesh& mesh, std::string& error)
{
    const std::size_t n = mesh.vertices.size();
    struct Influence {
        int id;
        float weight;
    };
    // Both sets are gathered first, up to eight influences per vertex, because the strongest may
    // come from either.
    std::vector<std::vector<Influence>> influences(n);
    for (int set = 0; set < 2; ++set) {
        const auto joints = primitive.attributes.find("JOINTS_" + std::to_string(set));
        const auto weights = primitive.attributes.find("WEIGHTS_" + std::to_string(set));
        // Joints and weights count as a pair; a set with one half alone is skipped.
        if (joints == primitive.attributes.end() || weights == primitive.attributes.end())
            continue;
        std::vector<std::uint32_t> jointValues;
        std::vector<float> weightValues;
        int jointWidth = 0;
        int weightWidth = 0;
        if (!readUnsigned(context.source, joints->second, jointValues, jointWidth, error)
            || !readFloats(context.source, weights->second, weightValues, weightWidth, error))
            return false;
        // Both lists must hold four values per vertex, or the index v * 4 + k could run past an
        // end.
        if (jointWidth != 4 || weightWidth != 4 || jointValues.size() != n * 4 || weightValues.size() != n * 4) {
            error = "a primitive's joints or weights do not match its positions";
            return false;
        }
        for (std::size_t v = 0; v < n; ++v)
            for (std::size_t k = 0; k < 4; ++k) {
                const std::uint32_t joint = jointValues[v * 4 + k];
                const float weight = weightValues[v * 4 + k];
                // A joint the skin does not have, or no weight: no influence.
                if (joint < ids.size() && weight > 0.0f && std::isfinite(weight))
                    influences[v].push_back({ids[joint], weight});
            }
    }
    for (std::size_t v = 0; v < n; ++v) {
        std::vector<Influence>& list = influences[v];
        // Strongest first, so the cut below drops the weakest; equal weights keep the file's
        // order.
        std::stable_sort(list.begin(), list.end(), [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
        if (list.size() > MAX_BONE_INFLUENCE)
            list.resize(MAX_BONE_INFLUENCE);
        // Summed after the cut, so that the kept weights add up to 1: 0.6 and 0.2 become 0.75 and
        // 0.25.
        float total = 0.0f;
        for (const Influence& influence : list)
            total += influence.weight;
        // With no usable weight the vertex's bone slots are left untouched.
        if (!(total > 0.0f) || !std::isfinite(total))
            continue;
        for (std::size_t k = 0; k < list.size(); ++k) {
            mesh.vertices[v].boneIds[k] = list[k].id;
            mesh.vertices[v].weights[k] = list[k].weight / total;
        }
    }
    return true;
}

bool readMorphTargets(MeshContext& context, const tinygltf::Primitive& primitive, ImportedMesh& mesh, std::string& error)
{
    const std::size_t n = mesh.vertices.size();
    for (const std::map<std::string, int>& target : primitive.targets) {
        MorphTarget morph;
        std::vector<float> values;
        int components = 0;
        // Pairs each attribute name with the member it fills, so one loop serves all three. A kind
        // the target lacks gives an empty list.
        const std::pair<const char*, std::vector<glm::vec3> MorphTarget::*> kinds[] = {
            {"POSITION", &MorphTarget::positionOffsets}, {"NORMAL", &MorphTarget::normalOffsets},
            {"TANGENT", &MorphTarget::tangentOffsets}};
        for (const auto& [name, list] : kinds) {
            if (!attribute(context, target, name, n, 3, values, components, error))
                return false;
            morph.*list = vec3s(values, components);
        }
        mesh.morphTargets.push_back(std::move(morph));
    }
    return true;
}

bool importPrimitive(MeshContext& context, int nodeIndex, const tinygltf::Mesh& gltfMesh,
    const tinygltf::Primitive& primitive, ImportedMesh& mesh, std::string& error)
{
    const tinygltf::Node& node = context.gltf.nodes[static_cast<std::size_t>(nodeIndex)];
    const auto positionEntry = primitive.attributes.find("POSITION");
    if (positionEntry == primitive.attributes.end()) {
        // Nothing to draw, yet no failure: importNodeMesh still adds the mesh, marked as not
        // drawn.
        mesh.drawn = false;
        return true;
    }
    std::vector<float> positions;
    int positionWidth = 0;
    if (!readFloats(context.source, positionEntry->second, positions, positionWidth, error))
        return false;
    if (positionWidth != 3) {
        error = "a primitive's positions are not three-component";
        return false;
    }
    // The positions set the vertex count that the other attributes are checked against.
    const std::size_t n = positions.size() / 3;
    mesh.vertices.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        mesh.vertices[i].position = glm::vec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);

    // Read before the coordinates, because baseColorSet names the TEXCOORD attribute to load. The
    // call may also add textures to the model.
    const PrimitiveMaterial material = readMaterial(context.gltf, primitive.material, context.model);
    context.otherMapsDiffer |= material.otherMapsDiffer;
    mesh.material = material.factors;
    mesh.shininess = material.shininess;
    mesh.textures = material.textures;

    std::vector<float> values;
    int width = 0;
    if (!attribute(context, primitive.attributes, "TEXCOORD_" + std::to_string(material.baseColorSet), n, 2, values, width, error))
        return false;
    for (std::size_t i = 0; i < n && !values.empty(); ++i) {
        const glm::vec2 uv(values[i * static_cast<std::size_t>(width)], values[i * static_cast<std::size_t>(width) + 1]);
        mesh.vertices[i].texCoords = applyTextureTransform(material.baseColorTransform, uv);
    }
    if (!attribute(context, primitive.attributes, "COLOR_0", n, 3, values, width, error))
        return false;
    // The colour list is either empty or holds one entry per vertex; three-component colours get
    // an alpha of 1.
    if (!values.empty()) {
        mesh.colors.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const float* c = values.data() + i * static_cast<std::size_t>(width);
            mesh.colors.emplace_back(unitOrWhite(c[0]), unitOrWhite(c[1]), unitOrWhite(c[2]), width >= 4 ? unitOrWhite(c[3]) : 1.0f);
        }
    }

    std::vector<std::uint32_t> order;
    if (primitive.indices >= 0) {
        int indexWidth = 0;
        if (!readUnsigned(context.source, primitive.indices, order, indexWidth, error))
            return false;
    } else {
        // Without an index accessor the vertices are taken in order: 0, 1, 2 and on.
        order.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            order[i] = static_cast<std::uint32_t>(i);
    }
    assemble(primitive.mode, order, n, mesh);

    if (!attribute(context, primitive.attributes, "NORMAL", n, 3, values, width, error))
        return false;
    // Works from mesh.indices, so assemble has to run first. It also comes before the bake, so
    // computed normals are in the same space as ones the file gives.
    if (values.empty())
        smoothNormals(mesh);
    else
        for (std::size_t i = 0; i < n; ++i)
            mesh.vertices[i].normal = glm::vec3(values[i * static_cast<std::size_t>(width)],
                values[i * static_cast<std::size_t>(width) + 1], values[i * static_cast<std::size_t>(width) + 2]);

    if (!readMorphTargets(context, primitive, mesh, error))
        return false;
    if (!mesh.morphTargets.empty()) {
        // The node's weights override the mesh's when their count fits: with 3 targets and 2 node
        // weights, the mesh's are used. Targets left without a weight stay at 0.
        const std::vector<double>& weights = node.weights.size() == mesh.morphTargets.size() ? node.weights : gltfMesh.weights;
        mesh.morphWeights.assign(mesh.morphTargets.size(), 0.0f);
        for (std::size_t t = 0; t < mesh.morphWeights.size() && t < weights.size(); ++t) {
            const float w = static_cast<float>(weights[t]);
            mesh.morphWeights[t] = std::isfinite(w) ? w : 0.0f;
        }
    }

    const std::size_t nodeSlot = static_cast<std::size_t>(nodeIndex);
    // A skin index past the file's skins, or a primitive without JOINTS_0, takes the unskinned
    // path.
    const bool skinned = node.skin >= 0 && static_cast<std::size_t>(node.skin) < context.gltf.skins.size()
        && primitive.attributes.count("JOINTS_0") > 0;
    // Skinned vertices are not baked: in glTF the joints place them, and the transform of the node
    // that holds the mesh is ignored.
    if (skinned) {
        std::vector<int> ids;
        if (!jointIds(context, context.gltf.skins[static_cast<std::size_t>(node.skin)], ids, error)
            || !readSkinWeights(context, primitive, ids, mesh, error))
            return false;
    } else {
        // Has to come before bindToNode, whose offset undoes this very transform.
        bake(mesh, context.tree.global[nodeSlot]);
        if (context.tree.animatedAbove[nodeSlot])
            bindToNode(mesh, context.tree.names[nodeSlot], context.tree.global[nodeSlot], context.model);
    }
    // Runs last, when positions, normals and corner order are final. Points and lines pass an
    // empty list, having no triangles to take tangents from.
    meshbuilder::computeTangents(
        mesh.vertices, mesh.primitive == MeshPrimitive::Triangles ? mesh.indices : std::vector<unsigned>());
    return true;
}

} // namespace

bool importNodeMesh(MeshContext& context, int node, std::vector<std::size_t>& made, std::string& error)
{
    // node must be a position in the file's node list. A node without a mesh succeeds and adds
    // nothing.
    const int meshIndex = context.gltf.nodes[static_cast<std::size_t>(node)].mesh;
    if (meshIndex < 0)
        return true;
    if (static_cast<std::size_t>(meshIndex) >= context.gltf.meshes.size()) {
        error = "a node names mesh " + std::to_string(meshIndex) + ", which the file does not have";
        return false;
    }
    const tinygltf::Mesh& mesh = context.gltf.meshes[static_cast<std::size_t>(meshIndex)];
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
        // Built apart and moved in once complete, so a failed primitive adds no mesh, while those
        // before it stay in the model and in made. A mesh named by two nodes is built for each,
        // since the transform and the skin come from the node.
        ImportedMesh built;
        if (!importPrimitive(context, node, mesh, primitive, built, error))
            return false;
        made.push_back(context.model.meshes.size());
        context.model.meshes.push_back(std::move(built));
    }
    return true;
}

} // namespace gltf
