#!/usr/bin/env bash
# Writes a large OBJ for the import and frame benchmarks: a grid of N x N quads (default 1000,
# so 2,000,000 triangles, about 73 MB) over a gentle wave, each corner with its normal and
# texture coordinates, faces as quads (the importer triangulates them).
#
#   bench/large_obj.sh [--quads N] OUTPUT.obj
set -euo pipefail
quads=1000
while [ $# -gt 1 ]; do
  case "$1" in
    --quads) quads="$2"; shift 2 ;;
    *) echo "usage: bench/large_obj.sh [--quads N] OUTPUT.obj" >&2; exit 2 ;;
  esac
done
if [ $# -ne 1 ] || ! [[ "$quads" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/large_obj.sh [--quads N] OUTPUT.obj" >&2
  exit 2
fi
awk -v n="$quads" 'BEGIN {
  size = 20.0; s = n + 1
  printf "# %d x %d quads\n", n, n
  for (j = 0; j <= n; ++j) for (i = 0; i <= n; ++i) {
    x = (i / n - 0.5) * size; z = (j / n - 0.5) * size
    y = 0.3 * sin(x * 0.9) * cos(z * 0.7)
    printf "v %.4f %.4f %.4f\n", x, y, z
  }
  for (j = 0; j <= n; ++j) for (i = 0; i <= n; ++i) {
    x = (i / n - 0.5) * size; z = (j / n - 0.5) * size
    dx = 0.27 * cos(x * 0.9) * cos(z * 0.7); dz = -0.21 * sin(x * 0.9) * sin(z * 0.7)
    l = sqrt(dx * dx + 1 + dz * dz)
    printf "vn %.4f %.4f %.4f\n", -dx / l, 1 / l, -dz / l
  }
  for (j = 0; j <= n; ++j) for (i = 0; i <= n; ++i)
    printf "vt %.4f %.4f\n", i / n, j / n
  for (j = 0; j < n; ++j) for (i = 0; i < n; ++i) {
    a = j * s + i + 1; b = a + 1; c = a + s + 1; d = a + s
    printf "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, d, d, d, c, c, c, b, b, b
  }
}' > "$1"
