#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Tests that need a
# display get a virtual one (Xvfb) when none is set. TEST_JOBS tests run at
# once (default: one per core); BUILD_JOBS goes to the build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Any compiler warning fails the build, so none lands unseen.
bash scripts/build.sh
# Clang warns where GCC does not: the tests and benchmarks are parsed again
# with clang, syntax only, with the build's flags and -Werror (the fuzz build
# below compiles the game's own sources with clang, -Werror too).
CLANG_CHECK_JOBS="${BUILD_JOBS:-$(nproc)}" python3 scripts/clang-check.py build

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_xvfb 1280x720x24 || { echo "test: Xvfb did not start" >&2; exit 1; }
fi

ctest --test-dir build --output-on-failure --parallel "${TEST_JOBS:-$(nproc)}" "$@"

# One whole run played with the mouse and keys on the real game, under its own
# virtual screen; its screenshots land in build/playthrough/.
# Each start makes a new map; when the script finds no place to build on one
# (status 3; an input that does not take is tried again within the start, and
# fails it with status 1) it plays again on a fresh map, at most three times.
# A start removes what the failed start before it left; the last one's stays.
for attempt in 1 2 3; do
  status=0
  bash scripts/playthrough.sh build/playthrough || status=$?
  [ "$status" -eq 3 ] || break
  if [ "$attempt" -lt 3 ]; then
    echo "playthrough: no place to build found on this map (start $attempt), starting again"
  else
    echo "playthrough: no place to build found on the maps of 3 starts" >&2
  fi
done
[ "$status" -eq 0 ]

# The decoders under the fuzzer for a short while (clang, libFuzzer, AddressSanitizer).
bash scripts/fuzz-smoke.sh
