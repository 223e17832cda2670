#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/ and fuzzes each input reader from a seed corpus made from the generated asset pack
# and the small files under fuzz/seeds/. Fails when a target crashes, leaks, hangs or reports
# undefined behaviour in our code (the input is kept under build-fuzz/artifacts/<target>/).
#
#   scripts/fuzz.sh [--runs N] [--seconds N] [--seed N] [--jobs N] [target...]
#
# Two modes:
# - the gate (the default, what CI runs): a fixed number of inputs per target (--runs N for all
#   targets, else each target's own count below) from seed 1 (or --seed) and a fresh corpus, so
#   two runs of the same commit execute the same inputs and give the same result whatever the
#   machine's speed or how many targets share its cores; then every saved regression input
#   (fuzz/regressions/<target>/, and tests/regression/data/ for the image reader) and every
#   corpus file is replayed once.
# - exploring (--seconds N): each target runs for N seconds with a new seed each run (unless
#   --seed) and keeps its corpus in build-fuzz/corpus/ from run to run. Run it by hand, for as long
#   as you like; copy each input it finds into fuzz/regressions/<target>/ once the fault is mended.
# --jobs  targets fuzzed at the same time (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

seconds=""
runs_for_all=""
jobs="$(nproc)"
seed=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs_for_all="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all_targets=(fuzz_dds fuzz_image fuzz_settings fuzz_camera_path fuzz_layout fuzz_model_obj fuzz_model_dae fuzz_model_gltf
  fuzz_import_wire)
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

# Inputs per target in the gate, each about half a minute's work on a 2-core machine; a model
# target starts again at most this many times after third-party faults.
declare -A gate_runs=([fuzz_dds]=2000000 [fuzz_image]=30000 [fuzz_settings]=200000 [fuzz_camera_path]=150000
  [fuzz_layout]=150000 [fuzz_model_obj]=300 [fuzz_model_dae]=2000 [fuzz_model_gltf]=2000
  [fuzz_import_wire]=100000)
gate_attempts=12
if [ -n "$seconds" ]; then
  mode=explore
  seed_option=()
  [ -z "$seed" ] || seed_option=(-seed="$seed")
else
  mode=gate
  seed_option=(-seed="${seed:-1}")
fi

scripts/setup.sh
build=build-fuzz
start_time=$SECONDS
# Source paths in the fuzzers' strings (__FILE__) would move their code with the checkout's
# folder, and with it the addresses that steer mutation: the gate's inputs would depend on where
# the clone lies. The debug information keeps the real paths, for the reports; line tables are
# all a report needs, and compile faster than full debug information (the code is the same).
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_FLAGS="-fmacro-prefix-map=$root/=" -DCMAKE_CXX_FLAGS="-fmacro-prefix-map=$root/=" \
  -DELDVARRA_FUZZ=ON -DELDVARRA_SANITIZE=ON -DELDVARRA_TESTS=OFF -DELDVARRA_BENCH=OFF >/dev/null
build_targets=("${targets[@]}")
# The import stream's seeds are what the import process sends for the model seeds.
[[ " ${targets[*]} " != *" fuzz_import_wire "* ]] || build_targets+=(eldvarra-import)
cmake --build "$build" -j"$(nproc)" --target "${build_targets[@]}"
build_seconds=$((SECONDS - start_time))

# The generated pack: the one in assets/ when a build has written it, else a fresh one.
pack="$root/assets"
if [ ! -f "$pack/hm2.png" ]; then
  cmake --build "$build" -j"$(nproc)" --target assetgen
  pack="$root/$build/pack"
  "$build/tools/assetgen/assetgen" "$pack" >/dev/null
fi

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_dds,fuzz_image,fuzz_settings,fuzz_camera_path,fuzz_layout,fuzz_model_obj,fuzz_model_dae,fuzz_model_gltf,fuzz_import_wire}

# Little-endian 32-bit words as raw bytes.
le32() { local v; for v in "$@"; do printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $(((v >> 8) & 255)))\\x$(printf %02x $(((v >> 16) & 255)))\\x$(printf %02x $(((v >> 24) & 255)))"; done; }
# A DDS header (124 bytes after the magic) for width x height, a level count and a FourCC.
dds_header() {
  local width="$1" height="$2" levels="$3" fourcc="$4"
  printf 'DDS '
  le32 124 0x000A1007 "$height" "$width" 0 0 "$levels"
  le32 0 0 0 0 0 0 0 0 0 0 0
  le32 32 4
  printf '%s' "$fourcc"
  le32 0 0 0 0 0
  le32 0x401008 0 0 0 0
}
# Header plus a data part of the given size, filled with a repeating pattern.
dds_file() { { dds_header "$1" "$2" "$3" "$4"; head -c "$5" /dev/zero | tr '\0' '\125'; } > "$6"; }
dds_file 4 4 1 DXT1 8 "$seeds/fuzz_dds/dxt1_4x4.dds"
dds_file 8 8 4 DXT5 96 "$seeds/fuzz_dds/dxt5_8x8_mips.dds"
dds_file 256 64 9 DXT5 4096 "$seeds/fuzz_dds/dxt5_256x64_cut.dds"
dds_file 5 3 0 DXT3 32 "$seeds/fuzz_dds/dxt3_5x3_nocount.dds"
dds_file 16 16 5 DX10 64 "$seeds/fuzz_dds/dx10.dds"
dds_file 4 4 1 DXT1 8 "$seeds/fuzz_dds/short_header.dds"
truncate -s 100 "$seeds/fuzz_dds/short_header.dds"
# Pack files keep their header and the start of their chain.
for file in "$pack"/textures/*/*.dds; do
  cut="$seeds/fuzz_dds/pack_$(basename "$(dirname "$file")")_$(basename "$file")"
  cp "$file" "$cut"
  truncate -s 2048 "$cut"
done

# Pack images shrunk to a few pixels in every channel layout the loaders meet. Without the
# time stamps that ImageMagick writes into PNG files, the same pack gives the same seeds.
image_index=0
for file in "$pack/hm2.png" "$pack"/textures/sky/top.png "$pack"/models/well/textures/stone_diffuse.jpg \
            "$pack"/models/backpack/textures/leather_normal.png; do
  [ -f "$file" ] || continue
  image_index=$((image_index + 1))
  convert "$file" -strip -define png:exclude-chunks=date,time -resize 6x5! -type Grayscale "$seeds/fuzz_image/pack${image_index}_grey.png"
  convert "$file" -strip -define png:exclude-chunks=date,time -resize 5x3! -alpha on -channel A -evaluate set 50% +channel -type GrayscaleAlpha "$seeds/fuzz_image/pack${image_index}_grey_alpha.png"
  convert "$file" -strip -define png:exclude-chunks=date,time -resize 7x4! -type TrueColor "$seeds/fuzz_image/pack${image_index}_rgb.png"
  convert "$file" -strip -define png:exclude-chunks=date,time -resize 3x3! -alpha on -type TrueColorAlpha "$seeds/fuzz_image/pack${image_index}_rgba.png"
  convert "$file" -strip -define png:exclude-chunks=date,time -resize 9x9! -quality 80 "$seeds/fuzz_image/pack${image_index}.jpg"
  convert "$file" -strip -define png:exclude-chunks=date,time -resize 8x8! -interlace Plane "$seeds/fuzz_image/pack${image_index}_progressive.jpg"
done

cp "$pack/settings.ini" "$seeds/fuzz_settings/pack_settings.ini" 2>/dev/null || cp assets/settings.ini "$seeds/fuzz_settings/"
cp fuzz/seeds/settings/* "$seeds/fuzz_settings/"
cp fuzz/seeds/camera_path/* "$seeds/fuzz_camera_path/"
cp fuzz/seeds/layout/* "$seeds/fuzz_layout/"
cp fuzz/seeds/model_obj/*.obj "$seeds/fuzz_model_obj/"
for file in "$pack"/models/*/*.obj; do cp "$file" "$seeds/fuzz_model_obj/pack_$(basename "$file")"; done
cp fuzz/seeds/model_dae/*.dae "$seeds/fuzz_model_dae/"
cp fuzz/seeds/model_gltf/* "$seeds/fuzz_model_gltf/"
if [ -x "$build/tools/import/eldvarra-import" ]; then
  for file in fuzz/seeds/model_gltf/* fuzz/seeds/model_obj/*.obj; do
    "$build/tools/import/eldvarra-import" --max-texture 64 "$file" >"$seeds/fuzz_import_wire/$(basename "$file").eimp" 2>/dev/null || true
  done
fi
# The smallest pack file, the tower (the buildings, characters and clips are far larger and
# would make every input slow).
for file in "$pack/models/Medieval tower/Medieval tower_High/Medieval tower_mid.dae"; do
  if [ -f "$file" ]; then cp "$file" "$seeds/fuzz_model_dae/pack_$(basename "$file" | tr ' ' _)"; fi
done

# Model files name their material libraries relative to the working directory of the run.
workdir="$build/workdir"
rm -rf "$workdir"
mkdir -p "$workdir"
cp fuzz/seeds/model_obj/*.mtl "$workdir/"
for file in "$pack"/models/*/*.mtl; do cp "$file" "$workdir/"; done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

logs="$build/logs"
rm -rf "$logs"
mkdir -p "$logs"
# Assimp is a Debian library without our instrumentation. Each input a model target keeps (a
# crash, hang or memory exhaustion) is sorted afterwards: a fault whose stack reaches our code (or
# breaks one of its promises) fails the run; one that lies wholly inside libassimp is listed as a
# third-party fault with its input. Exploring keeps fuzzing past such faults (fork mode); the gate
# cannot (fork mode times its jobs, so what it reaches depends on the machine's speed) and instead
# starts again from the next seed after a third-party fault, at most three times.
is_model_target() { [[ "$1" == fuzz_model_* ]]; }
model_environment=(LSAN_OPTIONS="suppressions=$root/fuzz/lsan-assimp.supp:print_suppressions=0")
# A single block of half a gigabyte is already a runaway count in a file of a few hundred
# kilobytes; stopping there keeps such inputs from eating the run.
model_limits=(-malloc_limit_mb=512)

# Saved inputs that once found a fault: each is replayed once by the gate.
regression_dirs() {
  local target="$1"
  [ ! -d "fuzz/regressions/$target" ] || echo "$root/fuzz/regressions/$target"
  [ "$target" != fuzz_image ] || echo "$root/tests/regression/data"
}

fuzz_binary() { echo "$root/$build/fuzz/$1"; }
fixed_addresses=(setarch "$(uname -m)" --addr-no-randomize)

run_target() {
  local target="$1"
  local artifacts="$root/$build/artifacts/$target" log="$logs/$target.log"
  local environment=() limits=()
  if is_model_target "$target"; then
    environment=("${model_environment[@]}")
    limits=("${model_limits[@]}")
  fi
  rm -rf "$artifacts" "$artifacts.third-party"
  mkdir -p "$artifacts"
  if [ "$mode" = explore ]; then
    local corpus="$root/$build/corpus/$target" fork=()
    mkdir -p "$corpus"
    is_model_target "$target" && fork=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    (cd "$workdir" && env "${environment[@]}" "$(fuzz_binary "$target")" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 "${seed_option[@]}" "${fork[@]}" "${limits[@]}" \
        -artifact_prefix="$artifacts/" "$corpus" "$root/$seeds/$target") >"$log" 2>&1
    return
  fi

  # The gate: a fresh corpus, a fixed count of inputs, a generous per-input time limit so that
  # only a real hang (not a slow machine) counts as one, no slow-input reports, no corpus reloads
  # on a timer, and the same addresses every run: the fuzzer files the values its code compares
  # by their address, so with randomised addresses the same seed mutates differently each run.
  local corpus="$root/$build/gate-corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  local runs="${runs_for_all:-${gate_runs[$target]}}" first_seed="${seed:-1}" attempt=0 status done_runs=0
  : >"$log"
  while :; do
    status=0
    (cd "$workdir" && env "${environment[@]}" "${fixed_addresses[@]}" "$(fuzz_binary "$target")" \
        -runs=$((runs - done_runs)) -seed=$((first_seed + attempt)) -reload=0 -timeout=120 -report_slow_units=100000 \
        -rss_limit_mb=2048 -print_final_stats=1 "${limits[@]}" -artifact_prefix="$artifacts/" \
        "$corpus" "$root/$seeds/$target") >>"$log" 2>&1 || status=$?
    done_runs="$(executed_units "$log")"
    attempt=$((attempt + 1))
    # A third-party fault ends a model target's run; the rest of its inputs come from the next
    # seed and the corpus gathered so far.
    [ "$status" -ne 0 ] && is_model_target "$target" && ! kept_faults_are_ours "$target" || break
    [ "$attempt" -lt "$gate_attempts" ] && [ "$done_runs" -lt "$runs" ] || { status=0; break; }
    echo "=== third-party fault; going on from seed $((first_seed + attempt))" >>"$log"
  done
  [ "$status" -eq 0 ] || return "$status"

  # Replay: every regression input and every corpus file, once each.
  local replay=("$corpus" "$root/$seeds/$target") dir
  while read -r dir; do [ -z "$dir" ] || replay+=("$dir"); done < <(regression_dirs "$target")
  echo "=== replay of ${replay[*]}" >>"$log"
  (cd "$workdir" && env "${environment[@]}" "$(fuzz_binary "$target")" -runs=0 -timeout=120 -report_slow_units=100000 \
      -rss_limit_mb=2048 "${limits[@]}" -artifact_prefix="$artifacts/" "${replay[@]}") >>"$log" 2>&1
}

# "ours" or "assimp" for one kept input of a model target.
classify() {
  local target="$1" input="$2" report
  report="$(cd "$workdir" && env LSAN_OPTIONS="suppressions=$root/fuzz/lsan-assimp.supp:print_suppressions=0" \
      timeout 150 "$(fuzz_binary "$target")" -timeout=120 -rss_limit_mb=2048 "${model_limits[@]}" "$input" 2>&1 || true)"
  # Frames before the fuzzer's entry point: where the fault happened. The innermost frame that
  # is either ours or Assimp's decides, since our import calls Assimp from src/ too.
  local frames innermost
  frames="$(printf '%s\n' "$report" | sed -n '/^ *#[0-9]/p' | sed '/LLVMFuzzerTestOneInput/,$d')"
  innermost="$(printf '%s\n' "$frames" | grep -m1 -F -e "libassimp.so" -e "$root/src/" || true)"
  if printf '%s\n' "$report" | grep -q "broken promise" || [[ "$innermost" == *"$root/src/"* ]]; then
    echo ours
  elif [[ "$innermost" == *libassimp.so* ]] || ! printf '%s\n' "$report" | grep -qE "ERROR: |runtime error"; then
    echo assimp
  else
    echo ours
  fi
}

# Whether any input kept so far by a model target is a fault of ours; each is sorted once.
kept_faults_are_ours() {
  local input sorted="$root/$build/artifacts/$1.third-party"
  touch "$sorted"
  for input in "$root/$build/artifacts/$1"/*; do
    [ -f "$input" ] && ! grep -qxF "$input" "$sorted" || continue
    [ "$(classify "$1" "$input")" = assimp ] || return 0
    echo "$input" >>"$sorted"
  done
  return 1
}

# Inputs a log's runs executed, added up over the times the gate started again.
executed_units() { sed -n 's/^stat::number_of_executed_units: *//p' "$1" | awk '{ n += $1 } END { print n + 0 }'; }

fuzz_start=$SECONDS
pids=()
names=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_target "$target" &
  pids+=($!)
  names+=("$target")
done

failed=0
third_party=0
for i in "${!pids[@]}"; do
  target="${names[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  executed="$(executed_units "$logs/$target.log")"
  [ "$executed" -gt 0 ] || executed=""
  # Fork mode reports the running total on its progress lines instead.
  [ -n "$executed" ] || executed="$(sed -n 's/^#\([0-9][0-9]*\): cov.*/\1/p' "$logs/$target.log" | tail -n 1)"
  ours=()
  if is_model_target "$target"; then
    for input in "$build/artifacts/$target"/*; do
      [ -f "$input" ] || continue
      if [ "$(classify "$target" "$root/$input")" = ours ]; then
        ours+=("$input")
      else
        third_party=$((third_party + 1))
        echo "  third-party (libassimp) fault kept: $input"
      fi
    done
    [ ${#ours[@]} -eq 0 ] && status=0
  else
    for input in "$build/artifacts/$target"/*; do [ -f "$input" ] && ours+=("$input"); done
  fi
  if [ "$status" -ne 0 ] || [ ${#ours[@]} -gt 0 ]; then
    failed=1
    echo "FAIL $target: status $status, inputs executed ${executed:-?}, faults: ${ours[*]:-see log}"
    grep -E "ERROR: |runtime error|broken promise|SUMMARY" "$logs/$target.log" | head -n 10 || true
    echo "  log: $logs/$target.log"
  elif [ "$mode" = gate ]; then
    replayed="$(sed -n 's/^INFO: seed corpus: files: \([0-9]*\).*/\1/p' "$logs/$target.log" | tail -n 1)"
    echo "$target: inputs executed: ${executed:-?} from seed ${seed:-1}, corpus $(ls "$build/gate-corpus/$target" | wc -l) files, replayed ${replayed:-?} inputs"
  else
    echo "$target: inputs executed: ${executed:-?} in ${seconds}s, corpus $(ls "$build/corpus/$target" | wc -l) files"
  fi
done
[ "$third_party" -eq 0 ] || echo "third-party faults inside libassimp: $third_party (inputs under $build/artifacts/)"
echo "fuzz build: ${build_seconds}s, fuzzing: $((SECONDS - fuzz_start))s, total: $((SECONDS - start_time))s"
exit "$failed"
