#include "environment/TerrainBatches.h"

#include <cmath>

namespace terrain {

unsigned maxVerticesPerPatch(float maxLevel)
{
    // GL clamps levels to its own limit (64 here); the cap only keeps the square in range.
    float level = maxLevel > 1.0f ? maxLevel : 1.0f;
    level = level < 1024.0f ? level : 1024.0f;
    const unsigned segments = 2u * static_cast<unsigned>(std::ceil(level / 2.0f));
    return (segments + 1) * (segments + 1);
}

unsigned patchesPerDraw(float maxLevel)
{
    const unsigned fit = maxTessellatedVerticesPerDraw / maxVerticesPerPatch(maxLevel);
    unsigned batch = 1;
    while (batch * 2 <= fit)
        batch *= 2;
    return batch;
}

} // namespace terrain
