/*
 * Turns meshes, materials, a skeleton and clips into complete COLLADA documents held in one
 * string; nothing is written to disk here. The three public builders append libraries in document
 * order and share small helpers for float sources, materials, geometry and joint nodes. Elements
 * find each other through id strings, often assembled again in a second place, so both spellings
 * must change together. Matrices are written row by row, and skins refer to joints by their index
 * in the skeleton.
 */
#include "ColladaWriter.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <map>

namespace assetgen {

namespace {

// Leaves the COLLADA element open; sceneFooter closes it, so a document must begin with one and
// end with the other.
std::string header(bool zUp)
{
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                       "  <asset>\n    <contributor><authoring_tool>assetgen</authoring_tool></contributor>\n"
                       "    <unit name=\"meter\" meter=\"1\"/>\n    <up_axis>") +
           (zUp ? "Z_UP" : "Y_UP") + "</up_axis>\n  </asset>\n";
}

std::string floatArray(const std::string& id, const std::vector<float>& values)
{
    std::string out = "<float_array id=\"" + id + "\" count=\"" + std::to_string(values.size()) + "\">";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ' ';
        out += formatNumber(values[i]);
    }
    return out + "</float_array>";
}

// Wraps the array in an accessor that reads it stride floats at a time: 12 values with stride 3
// give a count of 4. The division drops a remainder, so the number of values must be a multiple of
// the stride.
std::string source(const std::string& id, const std::vector<float>& values, std::size_t stride,
                   const std::vector<std::string>& params, const std::string& type = "float")
{
    std::string out = "        <source id=\"" + id + "\">\n          " + floatArray(id + "-array", values) + "\n";
    out += "          <technique_common><accessor source=\"#" + id + "-array\" count=\"" +
           std::to_string(values.size() / stride) + "\" stride=\"" + std::to_string(stride) + "\">";
    for (const std::string& p : params) out += "<param name=\"" + p + "\" type=\"" + type + "\"/>";
    return out + "</accessor></technique_common>\n        </source>\n";
}

// UV0 is tied to the mesh's texture coordinates by bindMaterial, so the name must be the same
// there.
std::string textureRef(const std::string& sampler)
{
    return "<texture texture=\"" + sampler + "\" texcoord=\"UV0\"/>";
}

// Images, effects and materials for a list of material definitions.
std::string materialLibraries(const std::vector<MaterialDef>& materials)
{
    // Materials that share a file share one image id. The map answers the lookup, while order
    // keeps the files in order of first use, since the map itself would iterate by file name.
    std::map<std::string, std::string> imageIds;
    std::vector<std::string> order;
    auto imageId = [&](const std::string& file) {
        auto it = imageIds.find(file);
        if (it != imageIds.end()) return it->second;
        const std::string id = "image" + std::to_string(imageIds.size());
        imageIds[file] = id;
        order.push_back(file);
        return id;
    };
    // Effects are built before the images because imageId fills the image list as the slots are
    // visited; the return statement puts the images first again.
    std::string effects = "  <library_effects>\n";
    for (const MaterialDef& m : materials) {
        effects += "    <effect id=\"" + m.name + "-fx\">\n      <profile_COMMON>\n";
        struct Slot { const char* role; const std::string* file; };
        const Slot slots[] = {{"diffuse", &m.diffuse}, {"specular", &m.specular}, {"normal", &m.normal}, {"emission", &m.emission}};
        for (const Slot& s : slots) {
            // An empty slot gets no surface or sampler. Only emission may be empty, because the
            // diffuse, specular and normal samplers are referenced further down without a check.
            if (s.file->empty()) continue;
            const std::string base = m.name + "-" + s.role;
            // A texture is reached in three hops: the texture element names the sampler, the
            // sampler names the surface and the surface names the image id. The sids made from
            // base must therefore match those passed to textureRef.
            effects += "        <newparam sid=\"" + base + "-surface\"><surface type=\"2D\"><init_from>" + imageId(*s.file) +
                       "</init_from></surface></newparam>\n";
            effects += "        <newparam sid=\"" + base + "-sampler\"><sampler2D><source>" + base +
                       "-surface</source></sampler2D></newparam>\n";
        }
        effects += "        <technique sid=\"common\">\n          <phong>\n";
        if (!m.emission.empty()) effects += "            <emission>" + textureRef(m.name + "-emission-sampler") + "</emission>\n";
        effects += "            <diffuse>" + textureRef(m.name + "-diffuse-sampler") + "</diffuse>\n";
        effects += "            <specular>" + textureRef(m.name + "-specular-sampler") + "</specular>\n";
        effects += "            <shininess><float>" + formatNumber(m.shininess) + "</float></shininess>\n";
        effects += "          </phong>\n";
        // The common phong profile has no element for a normal map, so it goes into an extra
        // technique.
        effects += "          <extra><technique profile=\"FCOLLADA\"><bump>" + textureRef(m.name + "-normal-sampler") +
                   "</bump></technique></extra>\n";
        effects += "        </technique>\n      </profile_COMMON>\n    </effect>\n";
    }
    effects += "  </library_effects>\n";

    std::string images = "  <library_images>\n";
    for (const std::string& file : order)
        images += "    <image id=\"" + imageIds[file] + "\" name=\"" + imageIds[file] + "\"><init_from>" + file + "</init_from></image>\n";
    images += "  </library_images>\n";

    std::string mats = "  <library_materials>\n";
    for (const MaterialDef& m : materials)
        mats += "    <material id=\"" + m.name + "-mat\" name=\"" + m.name + "\"><instance_effect url=\"#" + m.name + "-fx\"/></material>\n";
    mats += "  </library_materials>\n";
    return images + effects + mats;
}

// Writes positions, normals and uvs as parallel arrays, so one index picks the same entry from all
// three. A quad of 4 vertices and 2 triangles gives 12 position floats, 8 uv floats and 6 indices.
std::string geometry(const std::string& id, const MeshPart& part, const ExportOptions& options)
{
    std::vector<float> positions, normals, uvs;
    for (const MeshVertex& v : part.vertices) {
        const glm::vec3 p = exportPosition(v.position, options);
        const glm::vec3 n = exportDirection(v.normal, options);
        const glm::vec2 t = exportUv(v.uv, options);
        positions.insert(positions.end(), {p.x, p.y, p.z});
        normals.insert(normals.end(), {n.x, n.y, n.z});
        uvs.insert(uvs.end(), {t.x, t.y});
    }
    std::string out = "    <geometry id=\"" + id + "\" name=\"" + id + "\">\n      <mesh>\n";
    out += source(id + "-positions", positions, 3, {"X", "Y", "Z"});
    out += source(id + "-normals", normals, 3, {"X", "Y", "Z"});
    out += source(id + "-uvs", uvs, 2, {"S", "T"});
    out += "        <vertices id=\"" + id + "-vertices\"><input semantic=\"POSITION\" source=\"#" + id + "-positions\"/></vertices>\n";
    out += "        <triangles material=\"" + part.material + "-symbol\" count=\"" + std::to_string(part.triangleCount()) + "\">\n";
    // All three inputs use offset 0, so p holds one index per triangle corner, not three.
    out += "          <input semantic=\"VERTEX\" source=\"#" + id + "-vertices\" offset=\"0\"/>\n";
    out += "          <input semantic=\"NORMAL\" source=\"#" + id + "-normals\" offset=\"0\"/>\n";
    out += "          <input semantic=\"TEXCOORD\" source=\"#" + id + "-uvs\" offset=\"0\" set=\"0\"/>\n          <p>";
    for (std::size_t i = 0; i < part.indices.size(); ++i) {
        if (i) out += ' ';
        out += std::to_string(part.indices[i]);
    }
    out += "</p>\n        </triangles>\n      </mesh>\n    </geometry>\n";
    return out;
}

// Resolves the symbol set in geometry to the material id from materialLibraries, and UV0 to
// TEXCOORD set 0.
std::string bindMaterial(const MeshPart& part)
{
    return "<bind_material><technique_common><instance_material symbol=\"" + part.material + "-symbol\" target=\"#" +
           part.material + "-mat\"><bind_vertex_input semantic=\"UV0\" input_semantic=\"TEXCOORD\" input_set=\"0\"/>"
           "</instance_material></technique_common></bind_material>";
}

const std::string identityText = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// Writes a joint and, by recursion, the subtree below it. Children are found by scanning the whole
// list, so joints need no particular order here. The name is the id that animation channels target
// and the sid that the skin's joint list refers to, so it must be unique.
std::string jointNodes(const Skeleton& skeleton, int joint, const std::vector<glm::mat4>& locals, int depth)
{
    const Joint& j = skeleton.joints[static_cast<std::size_t>(joint)];
    const std::string pad(static_cast<std::size_t>(4 + depth * 2), ' ');
    std::string out = pad + "<node id=\"" + j.name + "\" name=\"" + j.name + "\" sid=\"" + j.name + "\" type=\"JOINT\">\n";
    out += pad + "  <matrix sid=\"transform\">" + matrixText(locals[static_cast<std::size_t>(joint)]) + "</matrix>\n";
    for (std::size_t c = 0; c < skeleton.joints.size(); ++c)
        if (skeleton.joints[c].parent == joint) out += jointNodes(skeleton, static_cast<int>(c), locals, depth + 1);
    return out + pad + "</node>\n";
}

// Gives local matrices for a default JointPose, in joint order. skinnedDae inverts the globals of
// the same pose at the same scale, so the node tree and the inverse bind matrices describe one
// bind pose.
std::vector<glm::mat4> bindLocals(const Skeleton& skeleton, float scale)
{
    std::vector<glm::mat4> locals;
    for (std::size_t i = 0; i < skeleton.joints.size(); ++i)
        locals.push_back(jointLocalMatrix(skeleton, static_cast<int>(i), JointPose{}, scale));
    return locals;
}

std::string skeletonNodes(const Skeleton& skeleton, const std::vector<glm::mat4>& locals)
{
    std::string out;
    for (std::size_t i = 0; i < skeleton.joints.size(); ++i)
        if (skeleton.joints[i].parent < 0) out += jointNodes(skeleton, static_cast<int>(i), locals, 0);
    return out;
}

std::string sceneFooter()
{
    return "  <scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
}

} // namespace

// glm indexes by column first, so m[c][r] with r in the outer loop gives row order. A pure
// translation by 1, 2, 3 becomes 1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1.
std::string matrixText(const glm::mat4& m)
{
    std::string out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            if (r || c) out += ' ';
            out += formatNumber(m[c][r]);
        }
    return out;
}

std::string staticDae(const std::vector<MeshPart>& parts, const std::vector<MaterialDef>& materials, const ExportOptions& options)
{
    std::string out = header(options.zUp) + materialLibraries(materials) + "  <library_geometries>\n";
    // The index keeps ids unique when parts share a material: two parts using stone become
    // mesh0_stone and mesh1_stone. The node loop below rebuilds the same string for its url.
    for (std::size_t i = 0; i < parts.size(); ++i) out += geometry("mesh" + std::to_string(i) + "_" + parts[i].material, parts[i], options);
    out += "  </library_geometries>\n  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string id = "mesh" + std::to_string(i) + "_" + parts[i].material;
        out += "      <node id=\"" + id + "_node\" name=\"" + id + "_node\" type=\"NODE\"><matrix sid=\"transform\">" + identityText +
               "</matrix><instance_geometry url=\"#" + id + "\">" + bindMaterial(parts[i]) + "</instance_geometry></node>\n";
    }
    out += "    </visual_scene>\n  </library_visual_scenes>\n" + sceneFooter();
    return out;
}

// Writes one geometry and one skin controller per part, then the joint tree, then the nodes that
// instance the controllers. The header is fixed at Y up while geometry still follows options.zUp,
// so the caller must leave zUp false.
std::string skinnedDae(const std::vector<MeshPart>& parts, const std::vector<MaterialDef>& materials, const Skeleton& skeleton,
                       const ExportOptions& options)
{
    const float scale = options.placementScale;
    std::string out = header(false) + materialLibraries(materials) + "  <library_geometries>\n";
    for (std::size_t i = 0; i < parts.size(); ++i) out += geometry("body" + std::to_string(i), parts[i], options);
    out += "  </library_geometries>\n  <library_controllers>\n";

    const std::vector<glm::mat4> globals = jointGlobalMatrices(skeleton, std::vector<JointPose>(skeleton.joints.size()), scale);
    std::vector<float> inverseBinds;
    for (const glm::mat4& g : globals) {
        const glm::mat4 inv = glm::inverse(g);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) inverseBinds.push_back(inv[c][r]);
    }
    std::string names;
    // Joint indices in the skin are positions in this list, so it keeps skeleton order. The
    // separator is a space, so a joint name cannot contain one.
    for (std::size_t j = 0; j < skeleton.joints.size(); ++j) names += (j ? " " : "") + skeleton.joints[j].name;

    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string id = "body" + std::to_string(i);
        const MeshPart& part = parts[i];
        // v lists pairs of joint index and weight index, and vcount tells how many pairs belong to
        // each vertex. If vertex 0 uses joint 2 at 0.75 and joint 5 at 0.25, and vertex 1 uses
        // joint 2 at 1, vcount is 2 1 and v is 2 0 5 1 2 2.
        std::vector<float> weights;
        std::string vcount, v;
        for (std::size_t k = 0; k < part.vertices.size(); ++k) {
            const MeshVertex& vert = part.vertices[k];
            int n = 0;
            for (int s = 0; s < 4; ++s) {
                // Unused slots are skipped wherever they sit among the four. The remaining weights
                // are written as they are, without being scaled to a sum of 1.
                if (vert.joints[s] < 0 || vert.weights[s] <= 0.0f) continue;
                // The weight index is the array's size before the push below, so these two lines
                // must keep their order.
                v += (v.empty() ? "" : " ") + std::to_string(vert.joints[s]) + " " + std::to_string(weights.size());
                weights.push_back(vert.weights[s]);
                ++n;
            }
            // A vertex with no influence still gets a 0, since vcount needs one entry per vertex.
            vcount += (k ? " " : "") + std::to_string(n);
        }
        out += "    <controller id=\"" + id + "-skin\" name=\"" + id + "-skin\">\n      <skin source=\"#" + id + "\">\n";
        out += "        <bind_shape_matrix>" + identityText + "</bind_shape_matrix>\n";
        out += "        <source id=\"" + id + "-joints\"><Name_array id=\"" + id + "-joints-array\" count=\"" +
               std::to_string(skeleton.joints.size()) + "\">" + names + "</Name_array><technique_common><accessor source=\"#" + id +
               "-joints-array\" count=\"" + std::to_string(skeleton.joints.size()) +
               "\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>\n";
        out += source(id + "-bind-poses", inverseBinds, 16, {"TRANSFORM"}, "float4x4");
        out += source(id + "-weights", weights, 1, {"WEIGHT"});
        out += "        <joints><input semantic=\"JOINT\" source=\"#" + id + "-joints\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#" + id +
               "-bind-poses\"/></joints>\n";
        out += "        <vertex_weights count=\"" + std::to_string(part.vertices.size()) + "\">\n";
        out += "          <input semantic=\"JOINT\" source=\"#" + id + "-joints\" offset=\"0\"/>\n";
        out += "          <input semantic=\"WEIGHT\" source=\"#" + id + "-weights\" offset=\"1\"/>\n";
        out += "          <vcount>" + vcount + "</vcount>\n          <v>" + v + "</v>\n        </vertex_weights>\n";
        out += "      </skin>\n    </controller>\n";
    }
    out += "  </library_controllers>\n  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n";
    out += skeletonNodes(skeleton, bindLocals(skeleton, scale));
    // Joint 0 is the only root the controllers name, so the skeleton must not be empty and the
    // joints used by the skin must hang below it.
    const std::string root = skeleton.joints.front().name;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string id = "body" + std::to_string(i);
        out += "    <node id=\"" + id + "_node\" name=\"" + id + "_node\" type=\"NODE\"><matrix sid=\"transform\">" + identityText +
               "</matrix><instance_controller url=\"#" + id + "-skin\"><skeleton>#" + root + "</skeleton>" + bindMaterial(parts[i]) +
               "</instance_controller></node>\n";
    }
    out += "    </visual_scene>\n  </library_visual_scenes>\n" + sceneFooter();
    return out;
}

// Each joint gets its own sources, sampler and channel, even if it never moves. Each key must hold
// a pose for every joint, in skeleton order. Of the options only placementScale is read.
std::string clipDae(const Skeleton& skeleton, const Clip& clip, const ExportOptions& options)
{
    const float scale = options.placementScale;
    std::string out = header(false);
    // The small mesh that makes the file a complete scene for the importer.
    out += "  <library_geometries>\n    <geometry id=\"marker\" name=\"marker\"><mesh>\n";
    out += source("marker-positions", {0.0f, 0.0f, 0.0f, 0.01f, 0.0f, 0.0f, 0.0f, 0.01f, 0.0f}, 3, {"X", "Y", "Z"});
    out += "        <vertices id=\"marker-vertices\"><input semantic=\"POSITION\" source=\"#marker-positions\"/></vertices>\n";
    out += "        <triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#marker-vertices\" offset=\"0\"/><p>0 1 2</p></triangles>\n";
    out += "    </mesh></geometry>\n  </library_geometries>\n";

    std::vector<float> times;
    for (std::size_t k = 0; k < clip.keys.size(); ++k) times.push_back(clip.keyTime(k));
    out += "  <library_animations>\n    <animation id=\"" + clip.name + "\" name=\"" + clip.name + "\">\n";
    for (std::size_t j = 0; j < skeleton.joints.size(); ++j) {
        const std::string name = skeleton.joints[j].name;
        std::vector<float> matrices;
        for (std::size_t k = 0; k < clip.keys.size(); ++k) {
            // The channel replaces the node's whole matrix, so a key stores the full local matrix
            // and not a difference from the bind pose.
            const glm::mat4 m = jointLocalMatrix(skeleton, static_cast<int>(j), clip.keys[k][j], scale);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) matrices.push_back(m[c][r]);
        }
        std::string interpolation;
        // One word per key, because the sampler pairs times, matrices and interpolation by
        // position: 3 keys give LINEAR LINEAR LINEAR.
        for (std::size_t k = 0; k < clip.keys.size(); ++k) interpolation += (k ? " LINEAR" : "LINEAR");
        out += "      <animation id=\"" + name + "-anim\">\n";
        out += source(name + "-time", times, 1, {"TIME"});
        out += source(name + "-matrix", matrices, 16, {"TRANSFORM"}, "float4x4");
        out += "        <source id=\"" + name + "-interp\"><Name_array id=\"" + name + "-interp-array\" count=\"" +
               std::to_string(clip.keys.size()) + "\">" + interpolation + "</Name_array><technique_common><accessor source=\"#" + name +
               "-interp-array\" count=\"" + std::to_string(clip.keys.size()) +
               "\" stride=\"1\"><param name=\"INTERPOLATION\" type=\"name\"/></accessor></technique_common></source>\n";
        out += "        <sampler id=\"" + name + "-sampler\"><input semantic=\"INPUT\" source=\"#" + name +
               "-time\"/><input semantic=\"OUTPUT\" source=\"#" + name + "-matrix\"/><input semantic=\"INTERPOLATION\" source=\"#" + name +
               "-interp\"/></sampler>\n";
        out += "        <channel source=\"#" + name + "-sampler\" target=\"" + name + "/transform\"/>\n      </animation>\n";
    }
    out += "    </animation>\n  </library_animations>\n";

    out += "  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n";
    out += skeletonNodes(skeleton, bindLocals(skeleton, scale));
    out += "    <node id=\"marker_node\" name=\"marker_node\" type=\"NODE\"><matrix sid=\"transform\">" + identityText +
           "</matrix><instance_geometry url=\"#marker\"/></node>\n";
    out += "    </visual_scene>\n  </library_visual_scenes>\n" + sceneFooter();
    return out;
}

} // namespace assetgen
