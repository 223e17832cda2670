#pragma once

// Content written by the scene tests themselves: a flat or patterned heightmap, a box and a
// ground plane as Wavefront OBJ files with one-colour textures, and six sky faces.
#include <stb_image_write.h>

#include "support/TempDir.h"

#include <string>
#include <vector>

namespace scenefixtures {

// Grey level whose height, value / 255 * 100 - 100, is the y of the sun's shadow box centre.
constexpr unsigned char townGroundLevel = 40;
constexpr float townGroundHeight = 40.0f / 255.0f * 100.0f - 100.0f;

inline bool writeGreyPng(const std::string& path, int width, int height, const std::vector<unsigned char>& pixels)
{
    return stbi_write_png(path.c_str(), width, height, 1, pixels.data(), width) != 0;
}

inline bool writeSolidPng(const std::string& path, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 4 * 4; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    return stbi_write_png(path.c_str(), 4, 4, 3, pixels.data(), 4 * 3) != 0;
}

// A material with a white diffuse texture and a black specular one, plus an optional emission.
inline std::string writeMaterial(const TempDir& dir, const std::string& name, const char* emissionFile = nullptr)
{
    writeSolidPng(dir.file("white.png"), 255, 255, 255);
    writeSolidPng(dir.file("black.png"), 0, 0, 0);
    std::string mtl = "newmtl " + name + "\nKd 1 1 1\nNs 16\nmap_Kd white.png\nmap_Ks black.png\n";
    if (emissionFile)
        mtl += std::string("map_Ke ") + emissionFile + "\n";
    dir.write(name + ".mtl", mtl);
    return name + ".mtl";
}

// A unit box standing on y = 0, centred on the y axis, faces wound counter-clockwise outward.
inline std::string writeBox(const TempDir& dir, const std::string& name = "box", const char* emissionFile = nullptr)
{
    const std::string mtl = writeMaterial(dir, name, emissionFile);
    std::string obj = "mtllib " + mtl + "\nusemtl " + name + "\n";
    obj += "v -0.5 0 -0.5\nv 0.5 0 -0.5\nv 0.5 1 -0.5\nv -0.5 1 -0.5\n";
    obj += "v -0.5 0 0.5\nv 0.5 0 0.5\nv 0.5 1 0.5\nv -0.5 1 0.5\n";
    obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    obj += "vn 0 0 -1\nvn 0 0 1\nvn -1 0 0\nvn 1 0 0\nvn 0 -1 0\nvn 0 1 0\n";
    obj += "f 2/1/1 1/2/1 4/3/1 3/4/1\n";  // back (-z)
    obj += "f 5/1/2 6/2/2 7/3/2 8/4/2\n";  // front (+z)
    obj += "f 1/1/3 5/2/3 8/3/3 4/4/3\n";  // left (-x)
    obj += "f 6/1/4 2/2/4 3/3/4 7/4/4\n";  // right (+x)
    obj += "f 1/1/5 2/2/5 6/3/5 5/4/5\n";  // bottom
    obj += "f 8/1/6 7/2/6 3/3/6 4/4/6\n";  // top
    return dir.write(name + ".obj", obj);
}

// A unit square in the x-z plane at y = 0 facing up.
inline std::string writePlane(const TempDir& dir, const std::string& name = "plane")
{
    const std::string mtl = writeMaterial(dir, name);
    std::string obj = "mtllib " + mtl + "\nusemtl " + name + "\n";
    obj += "v -0.5 0 -0.5\nv 0.5 0 -0.5\nv 0.5 0 0.5\nv -0.5 0 0.5\n";
    obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 1 0\n";
    obj += "f 1/1/1 4/4/1 3/3/1 2/2/1\n";
    return dir.write(name + ".obj", obj);
}

// A flat heightmap at the given grey level.
inline std::string writeFlatHeightmap(const TempDir& dir, int size, unsigned char level)
{
    const std::string path = dir.file("flat.png");
    writeGreyPng(path, size, size, std::vector<unsigned char>(static_cast<size_t>(size * size), level));
    return path;
}

// Six one-colour sky faces in their own directory.
inline std::string writeSky(const TempDir& dir)
{
    std::filesystem::create_directories(dir.path() / "sky");
    for (const char* face : {"right", "left", "top", "bottom", "front", "back"})
        writeSolidPng(dir.file(std::string("sky/") + face + ".png"), 90, 140, 220);
    return dir.file("sky");
}

} // namespace scenefixtures
