#pragma once

#include "gpu/GlObject.h"
#include "gpu/Shader.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

struct SceneObject;

// Marks the object programs' variant that reads bone matrices from a storage buffer instead of
// the uniform array of 100: for skins with more bones than that.
inline const char* const boneBufferDefinition = "#define BONE_BUFFER\n";

// The bone-buffer variants of the object passes' programs (lit with and without its cut, the
// sun's depth, the lamp's depth, and a debug view's), and the buffer they read. A variant is
// built from its program's own stages with the definition added, the first time an object
// needs it, and again when that program was rebuilt; it takes the program's uniform values then.
// Only objects whose skins take more than 100 matrices are drawn with one, so the town and
// every smaller skin keep the programs and uploads they always had.
class SkinningPrograms {
public:
    SkinningPrograms() = default;
    SkinningPrograms(const SkinningPrograms&) = delete;
    SkinningPrograms& operator=(const SkinningPrograms&) = delete;

    // Whether the object is drawn skinned by more matrices than the programs' array holds.
    static bool needsBoneBuffer(const SceneObject& object);
    // The program's bone-buffer variant.
    Shader& variantOf(const Shader& program);
    bool isVariant(const Shader& shader) const;
    // Puts the matrices into the bone buffer and binds it; needs a current GL context.
    void upload(const std::vector<glm::mat4>& matrices);
    // Every variant built so far.
    std::vector<Shader*> programs() const;
    // Deletes the bone buffer, whose store is as large as the largest skin drawn since it was
    // made; the next upload makes a new one. For when no object left needs it.
    void releaseBuffer() { buffer.reset(); }

    GlBuffer buffer;

private:
    struct Variant {
        const Shader* from = nullptr;
        // The program's id the variant was built from: a rebuild gives it a new one.
        unsigned fromId = 0;
        std::unique_ptr<Shader> shader;
    };
    std::vector<Variant> variants;
};
