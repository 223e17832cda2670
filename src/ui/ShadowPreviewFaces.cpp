#include "ui/ShadowPreviewFaces.h"

#include <algorithm>

namespace {

// The inverse of the GL's face selection for a cube map lookup: on +X, s runs along -z and t
// along -y, and each other face has its own pair of directions, as a cube map lookup picks them.
const CubeFaceBasis faceBases[6] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
    {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {{0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
};

} // namespace

int clampCubeFace(int face) { return std::clamp(face, 0, 5); }

CubeFaceBasis cubeFaceBasis(int face) { return faceBases[clampCubeFace(face)]; }
