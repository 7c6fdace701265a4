#!/usr/bin/env bash
# Builds everything with AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer into ./build-sanitize, then runs every test under
# them. Any report stops the test that meets it, so the run fails.
# Arguments are passed to ctest (for example: -R test_core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --sanitizers
cd "$root"
# The benchmarks are left out: CTest does not run them and the sanitizers
# would only distort what they measure.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELDRA_SANITIZE=ON -DVELDRA_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize-leaks.supp:print_suppressions=0"
ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer || true)"
export ASAN_SYMBOLIZER_PATH
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" "$@"
