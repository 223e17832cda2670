#!/usr/bin/env bash
# A large opened file against F3D on the same machine, in one run: writes the grid of
# bench/large_obj.sh (unless FILE is given), then, RUNS times in turn,
#   - f3d renders it once at 800 x 800 (--dry-run --output): its whole run's time and peak memory;
#   - the capture tool draws the town alone, then the town with the file (--add): the time the
#     file takes until it is in the town, the viewer's peak memory with and without it, and
#     the frame median with it in view;
#   - the capture tool opens it during the frames (--add-at-frame): the time until drawn, the
#     median of the frames before, the slowest frame while it arrives and the median after.
# The import process's own peak memory is measured running it alone. Prints the load before
# and after. Needs the Release build (build-release/, see bench/run.sh) and xvfb-run.
#
#   bench/large_file.sh [--runs N] [--frames N] [FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3
frames=30
while [ $# -gt 0 ] && [[ "$1" == --* ]]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
file="${1:-}"
if [ -z "$file" ]; then
  file="${TMPDIR:-/tmp}/eldvarra_large_grid.obj"
  [ -s "$file" ] || bench/large_obj.sh "$file"
fi
# Other builds to compare (an older one, say) through CAPTURE and IMPORTER.
capture="${CAPTURE:-build-release/tools/capture/eldvarra-capture}"
importer="${IMPORTER:-build-release/tools/import/eldvarra-import}"
export ELDVARRA_IMPORTER="$importer"
x=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
figure() { grep -E "^$1: " | head -1 | cut -d' ' -f2; }
echo "file: $file ($(du -m "$file" | cut -f1) MB)"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  timing="${TMPDIR:-/tmp}/eldvarra_large_time.txt"
  /usr/bin/time -o "$timing" -f 'f3d_time %e %M' "${x[@]}" f3d --dry-run --output "${TMPDIR:-/tmp}/eldvarra_f3d.png" \
    --resolution 800,800 "$file" >/dev/null 2>&1 || true
  f3d_out=$(grep f3d_time "$timing" || echo "f3d_time ? 0")
  town=$("${x[@]}" "$capture" --size 800x800 --frames "$frames" --profile-frames 0 2>/dev/null || true)
  added=$("${x[@]}" "$capture" --size 800x800 --frames "$frames" --profile-frames 0 --add "$file" 2>/dev/null || true)
  flight=$("${x[@]}" "$capture" --size 800x800 --frames "$frames" --profile-frames 0 --add "$file" --add-at-frame 10 2>/dev/null || true)
  /usr/bin/time -o "$timing" -f 'import %e %M' "$importer" "$file" >/dev/null 2>&1 || true
  import_out=$(grep '^import' "$timing" || echo "import ? 0")
  echo "run $run: f3d whole run $(echo "$f3d_out" | cut -d' ' -f2) s, $(( $(echo "$f3d_out" | cut -d' ' -f3) / 1024 )) MB"
  echo "run $run: viewer start-up $(echo "$town" | figure startup_s) s; file until in the town (--add) $(echo "$added" | figure startup_added_models_s) s"
  echo "run $run: viewer peak $(echo "$town" | figure peak_rss_mb) MB alone, $(echo "$added" | figure peak_rss_mb) MB with the file; import process alone $(echo "$import_out" | cut -d' ' -f2) s, $(( $(echo "$import_out" | cut -d' ' -f3) / 1024 )) MB"
  echo "run $run: frame median $(echo "$town" | figure frame_ms_median) ms alone, $(echo "$added" | figure frame_ms_median) ms with the file in view"
  echo "run $run: opened at frame 10: drawn after $(echo "$flight" | figure add_s_until_drawn) s (frame $(echo "$flight" | figure add_arrived_frame)); median before $(echo "$flight" | figure add_frame_ms_median_before) ms, while arriving $(echo "$flight" | figure add_frame_ms_median_arriving) ms, slowest $(echo "$flight" | figure add_frame_ms_max_arriving) ms (the frame taking it in $(echo "$flight" | figure add_frame_ms_taking_in) ms), after $(echo "$flight" | figure add_frame_ms_median_after) ms"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
