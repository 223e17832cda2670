/*
 * Turns an imported model into drawable meshes and textures, and passes draw, morph and release
 * calls on to them. A path goes through import, texture decoding and upload; a caller that already
 * holds an import enters at the upload step. That step consumes the import, moving its vertices,
 * indices and texture sources out. Textures are shared by pointer between the meshes and the
 * model's own list, so replacing a mesh's textures does not free the loaded ones.
 */
#include "model/Model.h"

#include "common/Console.h"
#include "gpu/ObjectLabel.h"
#include "gpu/TextureSource.h"

namespace {

std::shared_ptr<Texture> uploadTexture(TextureSource&& source, const std::string& type, bool srgb = false)
{
    auto texture = std::make_shared<Texture>();
    if (srgb)
        texture->uploadSrgb(std::move(source));
    else
        texture->upload(std::move(source));
    texture->type = type;
    return texture;
}

} // namespace

Model::Model(const std::string& path, bool flipUVs) { loadModel(path, flipUVs); }

// Decoding is not done here: the texture sources must be filled in before the import is handed
// over.
Model::Model(ImportedModel&& imported) { upload(std::move(imported)); }

void Model::draw(Shader& shader)
{
    for (Mesh& mesh : meshes)
        mesh.draw(shader);
}

// Leaves out meshes of lines and points. The result counts meshes drawn, not triangles.
unsigned Model::drawTriangles(Shader& shader)
{
    unsigned drawn = 0;
    for (Mesh& mesh : meshes) {
        if (mesh.primitive != MeshPrimitive::Triangles)
            continue;
        mesh.draw(shader);
        ++drawn;
    }
    return drawn;
}

void Model::showMorphWeights(const std::vector<MeshMorphWeights>& weights)
{
    if (!morphs)
        return;
    for (Mesh& mesh : meshes) {
        if (!mesh.hasMorphTargets())
            continue;
        // A mesh with no entry in weights goes back to its default weights; if several entries
        // name the same mesh, the last one wins.
        const std::vector<float>* chosen = &mesh.defaultMorphWeights;
        for (const MeshMorphWeights& entry : weights)
            if (entry.mesh == mesh.importIndex)
                chosen = &entry.weights;
        mesh.showMorphWeights(*chosen);
    }
}

// The sum of the meshes' counters, 3 and 5 giving 8 for example: a value that differs from an
// earlier one tells that some mesh's counter has moved.
unsigned Model::morphRevision() const
{
    unsigned revision = 0;
    for (const Mesh& mesh : meshes)
        revision += mesh.morphRevision;
    return revision;
}

void Model::releaseCpuCopies()
{
    for (Mesh& mesh : meshes) {
        mesh.releaseCpuCopies(morphs);
        for (const std::shared_ptr<Texture>& texture : mesh.textures)
            if (texture)
                texture->releasePixels();
    }
    // Walked as well as the meshes' lists, because after setCustomTextures the loaded textures may
    // hang on no mesh. A texture in both places is released more than once.
    for (const std::shared_ptr<Texture>& texture : loadedTextures)
        texture->releasePixels();
    if (defaultDiffuseTexture)
        defaultDiffuseTexture->releasePixels();
}

void Model::loadModel(const std::string& path, bool flipUVs)
{
    ImportedModel imported = importModel(path, flipUVs);
    decodeTextures(imported, Texture::maxSize());
    upload(std::move(imported));
}

void Model::upload(ImportedModel&& imported)
{
    // A failed import ends here with its error printed, leaving the model without meshes, so
    // drawing it does nothing.
    if (!imported.imported) {
        outLine("ERROR::ASSIMP:: ", imported.error);
        return;
    }
    directory = imported.directory;
    boneBindings = std::move(imported.boneBindings);
    boneCount = imported.boneCount;
    outLine("Model directory: ", directory);
    for (const std::string& report : imported.reports)
        outLine(report);

    // Each texture is uploaded where the serial import first met it, so the lines keep their order.
    std::vector<std::shared_ptr<Texture>> uploaded(imported.textures.size());
    for (std::size_t meshIndex = 0; meshIndex < imported.meshes.size(); ++meshIndex) {
        ImportedMesh& mesh = imported.meshes[meshIndex];
        if (!mesh.skippedReport.empty())
            outLine(mesh.skippedReport);
        if (!mesh.drawn)
            continue;
        std::vector<std::shared_ptr<Texture>> textures;
        for (std::size_t index : mesh.textures) {
            ImportedTexture& file = imported.textures[index];
            // The source is moved out on first use, so a later mesh naming the same index has to
            // take the texture from this list. Textures that only undrawn meshes name are not
            // uploaded.
            if (!uploaded[index]) {
                if (!file.report.empty())
                    outLine(file.report);
                // An opened model's colour maps are sRGB as glTF defines them; the town's are
                // drawn as their values stand.
                const bool colourMap = file.type == "diffuseTexture" || file.type == "emissionTexture";
                uploaded[index] = uploadTexture(std::move(file.source), file.type, imported.userModel && colourMap);
                loadedTextures.push_back(uploaded[index]);
                loadedTexturePaths.push_back(file.path);
            }
            textures.push_back(uploaded[index]);
        }
        if (mesh.needsDefaultDiffuse) {
            outLine("No diffuse texture found for mesh. Using default texture");
            // Loaded for the first mesh that needs it and shared by the rest: a model of many
            // untextured parts would otherwise hold one decoded copy per part.
            if (!defaultDiffuseTexture)
                defaultDiffuseTexture = uploadTexture(std::move(imported.defaultDiffuse.source), "diffuseTexture");
            textures.push_back(defaultDiffuseTexture);
        }
        meshes.emplace_back(std::move(mesh.vertices), std::move(mesh.indices), std::move(textures));
        meshes.back().shininess = mesh.shininess;
        meshes.back().material = mesh.material;
        meshes.back().colors = std::move(mesh.colors);
        meshes.back().primitive = mesh.primitive;
        // Undrawn meshes are skipped, so places in meshes can fall behind those in the import: if
        // import mesh 0 is not drawn, mesh 1 becomes meshes[0] with importIndex 1. Morph weights
        // are matched by this number.
        meshes.back().importIndex = meshIndex;
        if (!mesh.morphTargets.empty()) {
            meshes.back().setMorphTargets(std::move(mesh.morphTargets), std::move(mesh.morphWeights));
            morphs = true;
        }
        meshes.back().setupMesh();
        // Numbered by place among the kept meshes, not by importIndex.
        const std::string meshLabel = directory + " mesh " + std::to_string(meshes.size() - 1);
        labelObject(GL_VERTEX_ARRAY, meshes.back().vao, meshLabel);
        labelObject(GL_BUFFER, meshes.back().vbo, meshLabel + " vertices");
        labelObject(GL_BUFFER, meshes.back().ebo, meshLabel + " indices");
    }
}

void Model::setCustomTextures(
    const std::string& diffusePath, const std::optional<std::string>& specularPath, const std::optional<std::string>& normalPath)
{
    const int maxSize = Texture::maxSize();
    std::optional<TextureSource> specular;
    std::optional<TextureSource> normal;
    TextureSource diffuse = readTextureSource(diffusePath, maxSize);
    if (specularPath)
        specular = readTextureSource(*specularPath, maxSize);
    if (normalPath)
        normal = readTextureSource(*normalPath, maxSize);
    setCustomTextures(std::move(diffuse), std::move(specular), std::move(normal));
}

void Model::setCustomTextures(
    TextureSource&& diffuse, std::optional<TextureSource> specular, std::optional<TextureSource> normal)
{
    std::vector<std::shared_ptr<Texture>> textures;
    textures.push_back(uploadTexture(std::move(diffuse), "diffuseTexture"));
    if (specular)
        textures.push_back(uploadTexture(std::move(*specular), "specularTexture"));
    if (normal)
        textures.push_back(uploadTexture(std::move(*normal), "normalTexture"));
    // Replaces each mesh's whole list, so a map not given here is dropped rather than kept from
    // the import. The meshes all share the same textures.
    for (Mesh& mesh : meshes)
        mesh.textures = textures;
    outLine("Set custom textures for ", meshes.size(), " meshes");
}
