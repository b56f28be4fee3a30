#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs every
# program in build-fuzz/fuzz-bin/ briefly (FUZZ_SECONDS, default 30), starting
# from its seed folder fuzz/corpus/<target>/ if any. Up to FUZZ_JOBS targets
# (default: half the cores) run at once. A crash or a leak fails the run and
# leaves its input in build-fuzz/fuzz-artifacts/<target>/.
# Targets that start the GUI are marked by a file fuzz-bin/<target>.gui
# (option GUI of kalvo_fuzz_target in fuzz/CMakeLists.txt); only they run
# with full stacks, which the toolkit's leak suppressions need.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-fuzz
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 ))}
[ "$jobs" -ge 1 ] || jobs=1

cmake -S "$here" -B "$build" -DKALVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target fuzz -j"$(nproc)"

targets=()
for target in "$build"/fuzz-bin/*; do
  case "$target" in *.gui) continue ;; esac
  [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Leaks fail a run too; the toolkit's own are listed in scripts/lsan.supp.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$here/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One target in a work folder of its own, which is also its TMPDIR: what a
# target leaves behind, even after a crash, goes with the folder.
fuzz_one() {
  local target=$1 name work rc=0
  name=$(basename "$target")
  work=$(mktemp -d)
  local corpus=("$work/corpus")
  mkdir -p "$work/corpus" "$work/tmp" "$build/fuzz-artifacts/$name"
  [ -d "$here/fuzz/corpus/$name" ] && corpus+=("$here/fuzz/corpus/$name")
  # The toolkit's leaks from starting the GUI are known in scripts/lsan.supp
  # by frames that only full stacks show; they cost speed, so only targets
  # marked as starting the GUI get them.
  local unwind=1
  [ -f "$target.gui" ] && unwind=0
  (cd "$work" && TMPDIR="$work/tmp" ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=$unwind" \
    "$target" -max_total_time="$seconds" \
    -artifact_prefix="$build/fuzz-artifacts/$name/" "${corpus[@]}") >"$logs/$name.log" 2>&1 || rc=$?
  rm -rf "$work"
  return "$rc"
}

declare -A running=() # pid -> target name
failed=()
# Waits for any one run to end and reports it.
finish_one() {
  local pid rc=0
  wait -n -p pid "${!running[@]}" || rc=$?
  local name=${running[$pid]}
  unset "running[$pid]"
  if [ "$rc" -eq 0 ]; then
    echo "== $name: ok"
    tail -n 2 "$logs/$name.log"
  else
    echo "== $name: FAILED ($rc), input in build-fuzz/fuzz-artifacts/$name/"
    tail -n 60 "$logs/$name.log"
    failed+=("$name")
  fi
}

echo "== fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at once"
for target in "${targets[@]}"; do
  [ ${#running[@]} -lt "$jobs" ] || finish_one
  fuzz_one "$target" &
  running[$!]=$(basename "$target")
done
while [ ${#running[@]} -gt 0 ]; do
  finish_one
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
