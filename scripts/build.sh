#!/usr/bin/env bash
# Configures and builds into build/ (the scene's content is generated as part of the build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_type="${ELDVARRA_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -DCMAKE_BUILD_TYPE="$build_type" ${ELDVARRA_CMAKE_ARGS:-} >/dev/null
cmake --build build -j"$(nproc)"
