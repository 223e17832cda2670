#!/usr/bin/env bash
# Opens each model file of a corpus twice, in the town with the capture tool and alone with
# Debian's f3d (a separate viewer, installed here when missing), and writes for people to look at:
# a table (opened, visible, seconds until the image is written, peak memory, for each viewer) and
# contact sheets of the two images side by side. Not a pass/fail test: it fails only when a
# viewer's run cannot be made at all.
#
#   bench/peer_survey.sh [--no-build] [--size WxH] [--out DIR] [--list FILE] [FILE|FOLDER ...]
#
# Without files the corpus is: the glTF 2.0, FBX, OBJ and COLLADA files of assimp-testmodels,
# the glTF files of qt3d5-examples, 20 OBJ models of sweethome3d-furniture, and gltfpack's
# output (default and -c) of those 20. Eldvarra's image is compared with the town's own first
# frame, f3d's with its background colour; a viewer whose image differs in fewer than 0.1 % of
# the pixels does not show the file. Needs an X display; without one it runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
arguments=("$@")
build=1
size=400x400
out=out/peer-survey
list=""
inputs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0; shift ;;
    --size) size="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --list) list="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) inputs+=("$1"); shift ;;
  esac
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "${arguments[@]}"
fi
need=()
for tool in f3d gltfpack montage; do command -v "$tool" >/dev/null || need+=("$tool"); done
if [ ${#need[@]} -gt 0 ]; then
  packages=(f3d gltfpack imagemagick fonts-dejavu-core assimp-testmodels qt3d5-examples sweethome3d-furniture unzip)
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}"
fi
if [ "$build" -eq 1 ]; then
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DELDVARRA_TESTS=OFF >/dev/null
  cmake --build build-release -j"$(nproc)" --target eldvarra-capture assetgen_pack >/dev/null
fi
capture="$PWD/build-release/tools/capture/eldvarra-capture"
width="${size%x*}"; height="${size#*x}"
rm -rf "$out"
mkdir -p "$out/images" "$out/corpus"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The corpus, one path a line.
corpus="$out/corpus.txt"
: >"$corpus"
model_files() { find "$@" -type f \( -iname '*.gltf' -o -iname '*.glb' -o -iname '*.fbx' -o -iname '*.obj' -o -iname '*.dae' \) | sort; }
if [ -n "$list" ]; then
  cat "$list" >>"$corpus"
fi
for input in "${inputs[@]}"; do
  if [ -d "$input" ]; then model_files "$input" >>"$corpus"; else echo "$input" >>"$corpus"; fi
done
if [ ! -s "$corpus" ]; then
  model_files /usr/share/assimp/models/glTF2 /usr/share/assimp/models/FBX /usr/share/assimp/models/OBJ \
    /usr/share/assimp/models/Collada >>"$corpus"
  model_files /usr/lib/x86_64-linux-gnu/qt5/examples/qt3d/exampleresources/assets/gltf >>"$corpus"
  furniture="$out/corpus/furniture"
  mkdir -p "$furniture"
  (cd "$furniture" && unzip -q -o /usr/share/sweethome3d/furniture/BlendSwap-CC-0.sh3f)
  model_files "$furniture" -iname '*.obj' | head -n 20 >"$work/furniture.txt"
  cat "$work/furniture.txt" >>"$corpus"
  packed="$out/corpus/gltfpack"
  mkdir -p "$packed"
  while IFS= read -r file; do
    base="$(basename "$file" .obj)"
    gltfpack -i "$file" -o "$packed/$base.glb" >/dev/null 2>&1 && echo "$packed/$base.glb" >>"$corpus"
    gltfpack -c -i "$file" -o "$packed/${base}_c.glb" >/dev/null 2>&1 && echo "$packed/${base}_c.glb" >>"$corpus"
  done <"$work/furniture.txt"
fi

# The fraction of an image's pixels that differ from a reference image, or from its own corner's
# colour when there is none, at a small tolerance for the rasterizers' edges.
changed_fraction() {
  local image="$1" reference="${2:-}" pixels
  if [ -z "$reference" ]; then
    reference="$work/background.png"
    convert "$image" -fill "$(convert "$image" -format '%[pixel:p{0,0}]' info:)" -colorize 100 "$reference"
  fi
  pixels="$(compare -metric AE -fuzz 2% "$image" "$reference" null: 2>&1 || true)"
  awk -v p="${pixels%% *}" -v n="$((width * height))" 'BEGIN { printf "%.4f", p / n }'
}
# Runs a command with /usr/bin/time; prints "seconds peak_MB".
timed() { /usr/bin/time -f '%e %M' -o "$work/time" "$@"; }
time_figures() { tail -n 1 "$work/time" | awk '{ printf "%s %.0f\n", $1, $2 / 1024 }'; }
visible() { awk -v f="$1" 'BEGIN { exit !(f >= 0.001) }'; }

"$capture" --size "$size" --frames 1 --warmup 0 --profile-frames 0 --out "$work/town" >/dev/null 2>&1
town="$work/town/frame_00001.png"
[ -s "$town" ] || { echo "the town alone did not render" >&2; exit 1; }

table="$out/table.tsv"
printf 'file\teldvarra\teldvarra_changed\teldvarra_s\teldvarra_peak_mb\tf3d\tf3d_changed\tf3d_s\tf3d_peak_mb\teldvarra_refusal\teldvarra_maps_failed\n' >"$table"
index=0
ours_shown=0; peer_shown=0; both=0; peer_only=(); total=0
while IFS= read -r file; do
  [ -n "$file" ] || continue
  index=$((index + 1)); total=$((total + 1))
  tag="$(printf '%03d' "$index")"
  rm -rf "$work/frames"
  ours_state=refused; ours_changed=0; ours_reason=""
  timed "$capture" --size "$size" --frames 1 --warmup 0 --profile-frames 0 --add "$file" --out "$work/frames" \
    >"$work/out" 2>"$work/err" || true
  read -r ours_s ours_mb < <(time_figures)
  # Maps the import could not read (white stands in), distinct paths.
  maps_failed="$({ grep -h '^Failed to load texture: ' "$work/out" "$work/err" || true; } | sort -u | wc -l)"
  if [ -s "$work/frames/frame_00001.png" ]; then
    cp "$work/frames/frame_00001.png" "$out/images/${tag}_eldvarra.png"
    # Why it was refused, as the capture tool's line says.
    refusal="$(grep -m 1 -F "Cannot open $file: " "$work/err" | tr '\t' ' ' || true)"
    ours_reason="${refusal#"Cannot open $file: "}"
    if [ -z "$ours_reason" ]; then
      ours_changed="$(changed_fraction "$out/images/${tag}_eldvarra.png" "$town")"
      if visible "$ours_changed"; then ours_state=visible; else ours_state=unseen; fi
    fi
  else
    ours_state=failed
    convert -size "$size" xc:black "$out/images/${tag}_eldvarra.png"
  fi
  peer_state=refused; peer_changed=0
  rm -f "$work/peer.png"
  timed f3d --dry-run --output "$work/peer.png" --resolution "$width,$height" "$file" >/dev/null 2>&1 || true
  read -r peer_s peer_mb < <(time_figures)
  if [ -s "$work/peer.png" ]; then
    cp "$work/peer.png" "$out/images/${tag}_f3d.png"
    peer_changed="$(changed_fraction "$out/images/${tag}_f3d.png")"
    if visible "$peer_changed"; then peer_state=visible; else peer_state=unseen; fi
  else
    convert -size "$size" xc:black "$out/images/${tag}_f3d.png"
  fi
  [ "$ours_state" = visible ] && ours_shown=$((ours_shown + 1))
  [ "$peer_state" = visible ] && peer_shown=$((peer_shown + 1))
  if [ "$ours_state" = visible ] && [ "$peer_state" = visible ]; then both=$((both + 1)); fi
  if [ "$ours_state" != visible ] && [ "$peer_state" = visible ]; then peer_only+=("$file ($ours_state${ours_reason:+: $ours_reason})"); fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$ours_state" "$ours_changed" "$ours_s" "$ours_mb" \
    "$peer_state" "$peer_changed" "$peer_s" "$peer_mb" "$ours_reason" "$maps_failed" >>"$table"
  printf '%s  eldvarra %-8s f3d %-8s %s\n' "$tag" "$ours_state" "$peer_state" "$file"
done <"$corpus"

# Contact sheets: twelve files a page, Eldvarra's image left of f3d's, each labelled.
pairs=()
for image in "$out"/images/*_eldvarra.png; do
  tag="$(basename "$image" _eldvarra.png)"
  pairs+=(-label "$tag eldvarra" "$image" -label "$tag f3d" "$out/images/${tag}_f3d.png")
done
page=0
for ((i = 0; i < ${#pairs[@]}; i += 72)); do
  page=$((page + 1))
  montage "${pairs[@]:i:72}" -font DejaVu-Sans -tile 4x -geometry 200x200+3+3 -pointsize 11 "$out/sheet_$(printf '%02d' "$page").png"
done

{
  echo "files: $total"
  echo "shown by Eldvarra: $ours_shown, by f3d: $peer_shown, by both: $both"
  echo "shown by f3d but not by Eldvarra: ${#peer_only[@]}"
  for entry in "${peer_only[@]}"; do echo "  $entry"; done
  awk -F'\t' 'NR > 1 && $2 == "visible" && $6 == "visible" { os += $4; ps += $8; if ($5 > om) om = $5; if ($9 > pm) pm = $9; n++ }
    END { if (n) printf "files both show: seconds in all %.1f (Eldvarra) and %.1f (f3d); largest peak %d MB and %d MB\n", os, ps, om, pm }' "$table"
  echo "table: $table; contact sheets: $out/sheet_*.png"
} | tee "$out/summary.txt"
