// Writes a glTF of 5 x 5 spheres of one base colour: metallic from 0 to 1 across (left to
// right), roughness from 0 to 1 down (top to bottom). For looking at the opened models' shading:
//   sphere_grid_gltf OUT.gltf && eldvarra-capture --add OUT.gltf ...
// The buffer travels in the file as a data URI, so the one file is the whole model.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds one sphere in memory, packs it into a single byte buffer and prints the glTF JSON around
// it by hand. The 25 meshes point to the same three accessors and differ only in material, so the
// geometry is stored once. The order in which main appends positions, normals and indices fixes
// the offsets written in the bufferViews, so the two must change together. The base64 step needs
// the finished, padded buffer.
constexpr int grid = 5;
constexpr int segments = 32;
// Indices are 16 bits wide, so (rings + 1) * (segments + 1) must stay below 65536; here it is 17 *
// 33 = 561.
constexpr int rings = 16;
constexpr float radius = 0.4f;
constexpr float spacing = 1.0f;
constexpr float pi = 3.14159265358979f;

// Joins three bytes into a 24-bit number and emits it as four 6-bit digits. A short last group is
// filled up with zero bits and marked with '='. The single byte 77 gives digits 19 and 16, so
// "TQ=="; empty input gives an empty string.
std::string base64(const std::vector<unsigned char>& bytes)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned a = bytes[i];
        const unsigned b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const unsigned c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const unsigned triple = a << 16 | b << 8 | c;
        out += table[triple >> 18 & 63];
        out += table[triple >> 12 & 63];
        out += i + 1 < bytes.size() ? table[triple >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? table[triple & 63] : '=';
    }
    return out;
}

// Copies the values' raw memory in host byte order, so T must be trivially copyable.
template <typename T> void append(std::vector<unsigned char>& bytes, const std::vector<T>& values)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + values.size() * sizeof(T));
    std::memcpy(bytes.data() + at, values.data(), values.size() * sizeof(T));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: sphere_grid_gltf OUT.gltf" << std::endl;
        return 2;
    }
    // One unit sphere; its normals are its positions over the radius.
    std::vector<float> positions;
    std::vector<float> normals;
    for (int ring = 0; ring <= rings; ++ring) {
        const float theta = pi * static_cast<float>(ring) / rings;
        // The last column repeats the first one's place, so a quad's right edge is simply the next
        // index, with no wrap back to segment 0.
        for (int segment = 0; segment <= segments; ++segment) {
            const float phi = 2.0f * pi * static_cast<float>(segment) / segments;
            const float x = std::sin(theta) * std::cos(phi);
            const float y = std::cos(theta);
            // The minus sign makes phi run to the right as seen from outside, so the index order
            // below gives counter-clockwise, outward-facing triangles.
            const float z = -std::sin(theta) * std::sin(phi);
            positions.insert(positions.end(), {x * radius, y * radius, z * radius});
            normals.insert(normals.end(), {x, y, z});
        }
    }
    std::vector<std::uint16_t> indices;
    const int across = segments + 1;
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment) {
            const auto a = static_cast<std::uint16_t>(ring * across + segment);
            const auto b = static_cast<std::uint16_t>(a + across);
            // The first quad has a = 0 and b = 33, giving (0, 33, 1) and (1, 33, 34). At the poles
            // one triangle of each quad has no real area.
            indices.insert(indices.end(), {a, b, static_cast<std::uint16_t>(a + 1)});
            indices.insert(indices.end(), {static_cast<std::uint16_t>(a + 1), b, static_cast<std::uint16_t>(b + 1)});
        }
    std::vector<unsigned char> buffer;
    append(buffer, positions);
    append(buffer, normals);
    // Positions and normals take 561 * 12 = 6732 bytes each, so the indices start at 13464.
    const std::size_t indexOffset = buffer.size();
    append(buffer, indices);
    // Padding would count in the buffer's byteLength but not in the index view's, which is
    // indices.size() * 2.
    while (buffer.size() % 4 != 0)
        buffer.push_back(0);
    const std::size_t vertexCount = positions.size() / 3;
    const std::size_t vertexBytes = positions.size() * sizeof(float);

    std::ostringstream materials;
    std::ostringstream meshes;
    std::ostringstream nodes;
    std::ostringstream children;
    for (int row = 0; row < grid; ++row)
        for (int column = 0; column < grid; ++column) {
            // For example, i = 7 is row 1, column 2: metallic 0.5, roughness 0.25, centre at x =
            // 0, y = 3.4. The bottom row's centres lie at y = radius, so those spheres rest on y =
            // 0.
            const int i = row * grid + column;
            // Dividing by grid - 1 makes the last column exactly 1, and needs a grid of at least
            // 2.
            const float metallic = static_cast<float>(column) / (grid - 1);
            const float roughness = static_cast<float>(row) / (grid - 1);
            const char* comma = i == 0 ? "" : ",";
            materials << comma << "{\"name\":\"m" << metallic << "_r" << roughness
                      << "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.9,0.45,0.2,1],\"metallicFactor\":"
                      << metallic << ",\"roughnessFactor\":" << roughness << "}}";
            meshes << comma << "{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1},\"indices\":2,"
                   << "\"material\":" << i << "}]}";
            // Roughness grows downwards: the top row (row 0) stands highest.
            nodes << ",{\"mesh\":" << i << ",\"translation\":[" << (column - (grid - 1) * 0.5f) * spacing << ","
                  << ((grid - 1) - row) * spacing + radius << ",0]}";
            // Node 0 is the parent, so sphere i is node i + 1, and every sphere node can start
            // with a comma.
            children << comma << i + 1;
        }

    std::ofstream out(argv[1], std::ios::binary);
    // glTF requires min and max for positions. Plus and minus radius fit while rings is even and
    // segments a multiple of 4, which puts vertices at both ends of each axis.
    out << "{\"asset\":{\"version\":\"2.0\",\"generator\":\"eldvarra sphere_grid_gltf\"},\"scene\":0,"
        << "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"grid\",\"children\":[" << children.str() << "]}"
        << nodes.str() << "],\"meshes\":[" << meshes.str() << "],\"materials\":[" << materials.str() << "],"
        << "\"accessors\":["
        << "{\"bufferView\":0,\"componentType\":5126,\"count\":" << vertexCount << ",\"type\":\"VEC3\",\"min\":[" << -radius
        << "," << -radius << "," << -radius << "],\"max\":[" << radius << "," << radius << "," << radius << "]},"
        << "{\"bufferView\":1,\"componentType\":5126,\"count\":" << vertexCount << ",\"type\":\"VEC3\"},"
        << "{\"bufferView\":2,\"componentType\":5123,\"count\":" << indices.size() << ",\"type\":\"SCALAR\"}],"
        << "\"bufferViews\":["
        << "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" << vertexBytes << ",\"target\":34962},"
        << "{\"buffer\":0,\"byteOffset\":" << vertexBytes << ",\"byteLength\":" << vertexBytes << ",\"target\":34962},"
        << "{\"buffer\":0,\"byteOffset\":" << indexOffset << ",\"byteLength\":" << indices.size() * 2
        << ",\"target\":34963}],"
        << "\"buffers\":[{\"byteLength\":" << buffer.size() << ",\"uri\":\"data:application/octet-stream;base64,"
        << base64(buffer) << "\"}]}\n";
    // A failed open also lands here, as it sets the stream's fail state and the output above then
    // does nothing.
    if (!out) {
        std::cerr << "cannot write " << argv[1] << std::endl;
        return 1;
    }
    std::cout << "wrote " << argv[1] << ": " << grid * grid << " spheres, metallic across, roughness down" << std::endl;
    return 0;
}
