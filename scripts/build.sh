#!/usr/bin/env bash
# Configures and builds everything (game, generated data, tests, benchmarks) into build/,
# with BUILD_JOBS compile jobs at once (default: one per core). TK_WERROR=ON or OFF
# switches stopping at a compiler warning (scripts/test.sh turns it on, scripts/play.sh
# off); unset, the build keeps what it was configured with (off at first).
set -euo pipefail
cd "$(dirname "$0")/.."
werror=()
if [ -n "${TK_WERROR:-}" ]; then werror=("-DTK_WERROR=$TK_WERROR"); fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}" >/dev/null
cmake --build build --parallel "${BUILD_JOBS:-$(nproc)}"
