#!/usr/bin/env bash
# Builds the decoders' libFuzzer targets with clang into build-fuzz and runs
# each for a short while from its seed corpus: FUZZ_SECONDS each when set,
# else 20 s each while the targets fit a minute together (at least 10 s each
# beyond that). A crash, a sanitizer report or a leak fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTK_FUZZ=ON >/dev/null
targets=()
for src in fuzz/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

seconds="${FUZZ_SECONDS:-}"
if [ -z "$seconds" ]; then
  seconds=$((60 / ${#targets[@]}))
  if [ "$seconds" -gt 20 ]; then seconds=20; fi
  if [ "$seconds" -lt 10 ]; then seconds=10; fi
fi

for t in "${targets[@]}"; do
  work="build-fuzz/fuzz-work/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  # Seeds are copied so the committed corpus never grows by itself.
  if [ -d "fuzz/corpus/$t" ]; then cp fuzz/corpus/"$t"/* "$work/corpus/" 2>/dev/null || true; fi
  echo "== $t: ${seconds} s"
  (cd "$work" && "../../fuzz/$t" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
      -artifact_prefix=./ corpus >"$t.log" 2>&1) || {
    echo "fuzz target $t failed; see $work/$t.log"
    tail -40 "$work/$t.log"
    exit 1
  }
  grep -E "^(stat::number_of_executed_units|Done )" "$work/$t.log" || true
done
