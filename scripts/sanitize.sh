#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (-O1 -g) and runs the whole suite: any memory
# error, leak or undefined behaviour fails the run. The compiler comes from
# CC/CXX as usual (CXX=clang++ CC=clang for clang); the build folder is the
# first argument, by default build-asan (build-asan-clang for clang).
# Further arguments go to ctest (e.g. -R 'Settings'); with --one-process
# first, the whole test binary runs in one process instead (from an empty
# folder that must stay empty), the arguments after it going to the binary
# (e.g. --gtest_repeat=3). A full build takes a
# while: every file is compiled again with the sanitizers. It is built without
# -fwrapv (both compilers drop the signed-overflow check under it), so a signed
# overflow fails the run; wrapping the game means is written as unsigned.
# Leaks inside the system's OpenGL driver are not ours: scripts/lsan.supp
# lists them. BUILD_JOBS sets the compile jobs (default: one per core) and
# TEST_JOBS the tests ctest runs at once (default: one per core), as for
# scripts/test.sh (SANITIZE_JOBS, the older name of BUILD_JOBS here, still works).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

build=""
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
  build=$1
  shift
fi
if [ -z "$build" ]; then
  case "${CXX:-}" in
    *clang*) build=build-asan-clang ;;
    *) build=build-asan ;;
  esac
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTK_WRAPV=OFF "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$repo/scripts/lsan.supp:print_suppressions=0"

cmake --build "$build" --parallel "${BUILD_JOBS:-${SANITIZE_JOBS:-$(nproc)}}" --target tumkins_tests

# Mesa unloads its driver when the last context goes, and SDL its EGL library
# when the video subsystem stops; a leak inside an unloaded library cannot be
# named, so its suppression would not match: keep the software driver and
# Mesa's EGL loaded for the whole process.
keep_loaded=()
for lib in /usr/lib/*/dri/swrast_dri.so /usr/lib/*/libEGL_mesa.so.0; do
  if [ -e "$lib" ]; then keep_loaded+=("$lib"); fi
done
if [ ${#keep_loaded[@]} -gt 0 ]; then
  preload=$(IFS=:; echo "${keep_loaded[*]}")
  export LD_PRELOAD="$preload${LD_PRELOAD:+:$LD_PRELOAD}"
  ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
fi

xvfb_pid=""
trap 'if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi' EXIT
if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_xvfb 1280x720x24 || { echo "sanitize: Xvfb did not start" >&2; exit 1; }
fi

if [ "${1:-}" = "--one-process" ]; then
  shift
  bash scripts/check-clean-cwd.sh "$build/tumkins_tests" "$@"
else
  ctest --test-dir "$build" --output-on-failure --parallel "${TEST_JOBS:-$(nproc)}" "$@"
fi
