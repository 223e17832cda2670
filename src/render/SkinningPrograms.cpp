/*
 * Builds and keeps variants of programs that read bone matrices from a storage buffer, for skins
 * too large for the uniform array. variantOf supplies the program and upload fills the one buffer
 * all variants share, so an object's upload has to come right before its own draw.
 */
#include "render/SkinningPrograms.h"

#include "animation/Animator.h"
#include "gpu/Bindings.h"
#include "gpu/UniformCopy.h"
#include "model/SceneObject.h"

#include <GL/glew.h>

bool SkinningPrograms::needsBoneBuffer(const SceneObject& object)
{
    return object.animated && object.animator
        && object.animator->finalBoneMatrices.size() > static_cast<std::size_t>(bindings::maxBoneMatrices);
}

Shader& SkinningPrograms::variantOf(const Shader& program)
{
    Variant* slot = nullptr;
    for (Variant& variant : variants)
        if (variant.from == &program)
            slot = &variant;
    // Same address and same id means the variant is current. A new id refills the slot, which
    // destroys the old variant and leaves references to it dangling.
    if (slot && slot->fromId == program.id)
        return *slot->shader;
    if (!slot) {
        variants.emplace_back();
        slot = &variants.back();
        slot->from = &program;
    }
    std::vector<ShaderStage> stages = program.stages;
    for (ShaderStage& stage : stages)
        stage.definitions += boneBufferDefinition;
    slot->shader = std::make_unique<Shader>();
    buildProgram(*slot->shader, stages);
    // Uniform values belong to one GL program, so the new build would otherwise start without
    // them.
    copyUniformValues(program.id, slot->shader->id);
    slot->fromId = program.id;
    return *slot->shader;
}

bool SkinningPrograms::isVariant(const Shader& shader) const
{
    for (const Variant& variant : variants)
        if (variant.shader.get() == &shader)
            return true;
    return false;
}

// Replaces the whole store, sized to this skin: 150 matrices of 64 bytes take 9600.
void SkinningPrograms::upload(const std::vector<glm::mat4>& matrices)
{
    if (buffer == 0)
        buffer = GlBuffer::create();
    // A new store per upload: the draws of the previous object may still read the old one.
    glNamedBufferData(buffer, static_cast<GLsizeiptr>(matrices.size() * sizeof(glm::mat4)), matrices.data(),
        GL_STREAM_DRAW);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, bindings::boneMatrixBinding, buffer);
}

std::vector<Shader*> SkinningPrograms::programs() const
{
    std::vector<Shader*> list;
    for (const Variant& variant : variants)
        list.push_back(variant.shader.get());
    return list;
}
