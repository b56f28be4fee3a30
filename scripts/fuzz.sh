#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one
# briefly (30 s), starting from its seed folder fuzz/corpus/<target>/ if any.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-fuzz
seconds=${FUZZ_SECONDS:-30}

cmake -S "$here" -B "$build" -DKALVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target fuzz -j"$(nproc)"

shopt -s nullglob
targets=("$build"/fuzz-bin/*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  corpus=("$work")
  [ -d "$here/fuzz/corpus/$name" ] && corpus+=("$here/fuzz/corpus/$name")
  mkdir -p "$build/fuzz-artifacts/$name"
  echo "== fuzzing $name for ${seconds}s"
  # A crash leaves its input in build-fuzz/fuzz-artifacts/<target>/ and fails the run.
  (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" \
    -artifact_prefix="$build/fuzz-artifacts/$name/" "${corpus[@]}" 2>&1 | tail -n 5)
  rm -rf "$work"
done
