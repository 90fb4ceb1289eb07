#!/usr/bin/env bash
# Configures and builds everything (game, generated data, tests, benchmarks) into build/,
# with BUILD_JOBS compile jobs at once (default: one per core). A compiler warning stops
# the build, so none goes unseen; TK_WERROR=OFF builds past warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DTK_WERROR=${TK_WERROR:-ON}" >/dev/null
cmake --build build --parallel "${BUILD_JOBS:-$(nproc)}"
