/*
 * Builds the opened models' two programs from one list of stages, the second differing only by a
 * definition put before each stage's own.
 */
#include "render/PbrPrograms.h"

#include "gpu/Shader.h"
#include "gpu/ShaderLog.h"

#include <GL/glew.h>

#include <vector>

void buildPbrPrograms(Shader& withCut, Shader& withoutCut, const std::string& definitions, bool skyLight)
{
    ReportedLines reported;
    const std::string fragmentDefinitions = skyLight ? "#define SKY_LIGHT\n" + definitions : definitions;
    std::vector<ShaderStage> stages = {{GL_VERTEX_SHADER, "src/Shader/lighting_vert.shader", definitions},
        {GL_FRAGMENT_SHADER, "src/Shader/pbr_frag.shader", fragmentDefinitions}};
    // GL links several shaders of one stage into a program; added before the copy below, this one
    // reaches both programs.
    if (skyLight)
        stages.push_back({GL_FRAGMENT_SHADER, "src/Shader/sky_light_frag.shader", definitions});
    buildProgram(withCut, stages, &reported);
    std::vector<ShaderStage> variant = stages;
    for (ShaderStage& stage : variant)
        stage.definitions = noAlphaCutDefinition + stage.definitions;
    buildProgram(withoutCut, variant, &reported);
}
