#!/usr/bin/env bash
# Builds one fuzz target with clang (libFuzzer, AddressSanitizer with leak
# detection, UndefinedBehaviorSanitizer) into ./build-fuzz and runs it.
#
#   fuzz/run.sh TARGET [SECONDS] [libFuzzer options...]
#
# TARGET is backup_checker, record_json or collection; SECONDS defaults to
# 600. The seeds in fuzz/seeds/TARGET start the run; what the fuzzer finds new
# goes to build-fuzz/corpus/TARGET, and an input that fails is written to
# build-fuzz/artifacts/ (add it to fuzz/seeds/TARGET once mended, so that the
# replay test in the normal build keeps it checked). It runs in one process,
# on one core: two targets may run side by side on a two-core machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: fuzz/run.sh TARGET [SECONDS] [libFuzzer options...]}"
seconds="${2:-600}"
shift $(($# < 2 ? $# : 2))
seeds="$root/fuzz/seeds/$target"
[ -d "$seeds" ] || { echo "no seeds for $target" >&2; exit 2; }

"$root/scripts/install-deps.sh" --sanitizers
cd "$root"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELDRA_FUZZ=ON -DVELDRA_BUILD_TESTS=OFF -DVELDRA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "fuzz_$target"

corpus="build-fuzz/corpus/$target"
mkdir -p "$corpus" build-fuzz/artifacts
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer || true)"
export ASAN_SYMBOLIZER_PATH
exec "build-fuzz/fuzz/fuzz_$target" "$corpus" "$seeds" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ "$@"
