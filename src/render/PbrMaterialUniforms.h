#pragma once

class Mesh;
class Shader;

// The opened models' program's own material uniforms for one mesh (Mesh::draw sets the rest and
// binds the maps): metallic, roughness, normal scale, occlusion strength, alpha mode and which
// data maps the mesh has. The program is current.
void setPbrMaterialUniforms(Shader& shader, const Mesh& mesh);
